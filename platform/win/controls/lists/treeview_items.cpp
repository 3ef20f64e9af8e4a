/*
 * Keeps the tree of nodes and answers the item requests: insert, delete, read and write fields,
 * expand, select, check, walk and sort. Each node is owned through unique_ptr by its parent's
 * children vector, with root_ as the hidden top, and nodes_ holds every live node: Insert adds to
 * it and Forget removes from it. Callback fields (text, images, children) are asked of the parent
 * with TVN_GETDISPINFO, and the answer is stored only when the parent sets TVIF_DI_SETITEM. Parent
 * handlers may delete nodes, so many methods check Valid again after each notification, and
 * changes that move rows end in LayoutChanged.
 */
#include <algorithm>
#include <cctype>

#include "controls/lists/label_edit.h"
#include "controls/lists/treeview_state.h"

namespace qelo::win::lists {
namespace {

// Compares byte by byte after tolower, so "apple" sorts before "Banana". The cast keeps bytes
// above 127 from reaching tolower as negative values.
bool LessNoCase(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
  });
}

// Copies only the fields named in mask. Text given as LPSTR_TEXTCALLBACK marks the node as asking
// the parent, and any new text drops the measured width.
void ApplyFields(TreeNode* node, const TVITEM& in) {
  if (in.mask & TVIF_TEXT) {
    node->textCallback = in.pszText == LPSTR_TEXTCALLBACK;
    node->text = ReadText(in.pszText);
    node->textWidth = TreeNode::kUnmeasured;
  }
  if (in.mask & TVIF_IMAGE) node->image = in.iImage;
  if (in.mask & TVIF_SELECTEDIMAGE) node->selectedImage = in.iSelectedImage;
  if (in.mask & TVIF_CHILDREN) node->childrenFlag = in.cChildren;
  if (in.mask & TVIF_PARAM) node->param = in.lParam;
  if (in.mask & TVIF_STATE) {
    // Selection is the caret's: it changes through selecting only.
    const UINT mask = in.stateMask & ~TVIS_SELECTED;
    // With a stateMask of TVIS_BOLD | TVIS_SELECTED, only the bold bit changes.
    node->state = (node->state & ~mask) | (in.state & mask);
  }
}

}  // namespace

HTREEITEM TreeView::Insert(const TVINSERTSTRUCT* in) {
  if (in == nullptr) return nullptr;
  // A null or TVI_ROOT parent means the top level, and an unknown parent fails with null.
  TreeNode* parent = (in->hParent == nullptr || in->hParent == TVI_ROOT) ? &root_ : in->hParent;
  if (parent != &root_ && !Valid(parent)) return nullptr;
  auto node = std::make_unique<TreeNode>();
  node->parent = parent;
  ApplyFields(node.get(), in->item);
  // With check boxes every node starts unchecked (state image 1).
  if ((Style() & TVS_CHECKBOXES) && !(node->state & TVIS_STATEIMAGEMASK)) node->state |= 1u << 12;
  auto& siblings = parent->children;
  auto at = siblings.end();
  // TVI_FIRST puts the node first. TVI_SORT puts it before the first sibling whose stored text
  // sorts after it, ignoring case, so equal texts keep their insertion order. A named sibling puts
  // it right after that sibling. TVI_LAST, null, or a handle that is not a sibling appends it.
  if (in->hInsertAfter == TVI_FIRST) {
    at = siblings.begin();
  } else if (in->hInsertAfter == TVI_SORT) {
    at = std::find_if(siblings.begin(), siblings.end(), [&](const auto& s) {
      return LessNoCase(node->text, s->text);
    });
  } else if (in->hInsertAfter != TVI_LAST && in->hInsertAfter != nullptr) {
    auto after = std::find_if(siblings.begin(), siblings.end(),
                              [&](const auto& s) { return s.get() == in->hInsertAfter; });
    if (after != siblings.end()) at = after + 1;
  }
  // insert returns an iterator to the moved unique_ptr, and its pointer becomes the new handle.
  TreeNode* made = siblings.insert(at, std::move(node))->get();
  nodes_.insert(made);
  LayoutChanged();
  return made;
}

void TreeView::Forget(TreeNode* node) {
  // Children are handled first, so TVN_DELETEITEM goes out bottom-up while each parent still
  // exists. Forget does not unlink nodes; the caller erases the vector afterwards, which frees
  // them.
  for (auto& child : node->children) Forget(child.get());
  NMTREEVIEW n;
  n.itemOld = Describe(node);
  Notify(TVN_DELETEITEM, &n.hdr);
  nodes_.erase(node);
  if (dropHilite_ == node) dropHilite_ = nullptr;
  if (downItem_ == node) downItem_ = nullptr;
}

void TreeView::DeleteChildren(TreeNode* node) {
  for (auto& child : node->children) Forget(child.get());
  node->children.clear();
  LayoutChanged();
}

bool TreeView::Delete(HTREEITEM item) {
  // Null or TVI_ROOT empties the whole tree: the edit is cancelled, the selection is dropped
  // without TVN_SELCHANGING, and the scroll returns to the top.
  if (item == nullptr || item == TVI_ROOT) {
    labelEdit_.End(false);
    selected_ = nullptr;
    DeleteChildren(&root_);
    top_ = 0;
    return true;
  }
  if (!Valid(item)) return false;
  // True when n is the item itself or lies below it.
  auto inside = [item](const TreeNode* n) {
    for (; n; n = n->parent)
      if (n == item) return true;
    return false;
  };
  // An edit within the removed subtree is cancelled before its nodes go.
  if (TreeNode* edited = labelEdit_.EditedItem(); edited && inside(edited)) labelEdit_.End(false);
  if (selected_ && inside(selected_)) {
    // The selection moves to the next sibling, else the previous one, else
    // the parent, as the platform does.
    auto& siblings = item->parent->children;
    const size_t at = IndexInParent(item);
    TreeNode* heir = at + 1 < siblings.size() ? siblings[at + 1].get()
                     : at > 0                 ? siblings[at - 1].get()
                     : item->parent != &root_ ? item->parent
                                              : nullptr;
    // If the parent refuses the move, the selection is cleared anyway, since the node is going.
    if (!Select(heir, TVC_UNKNOWN)) selected_ = nullptr;
  }
  if (!Valid(item)) return true;  // a handler removed it meanwhile
  Forget(item);
  auto& siblings = item->parent->children;
  // Erasing the unique_ptr frees the item and its whole subtree.
  siblings.erase(siblings.begin() + static_cast<ptrdiff_t>(IndexInParent(item)));
  LayoutChanged();
  return true;
}

// Searched from the end, where nodes are mostly added and removed.
size_t TreeView::IndexInParent(const TreeNode* node) {
  // The node must be among its parent's children. For 5 siblings with the node last, the search
  // stops at its first reverse step, so rend - found is 5 and the index is 4.
  const auto& siblings = node->parent->children;
  const auto found = std::find_if(siblings.rbegin(), siblings.rend(), [node](const auto& s) { return s.get() == node; });
  return static_cast<size_t>(siblings.rend() - found) - 1;
}

int TreeView::Level(const TreeNode* node) const {
  int level = 0;
  // Counts the ancestors below root_: a top-level node is 0 and its child is 1.
  for (const TreeNode* n = node->parent; n && n != &root_; n = n->parent) ++level;
  return level;
}

TVITEM TreeView::Describe(HTREEITEM item) const {
  TVITEM t;
  if (item == nullptr) return t;
  // The mask names only the handle, state and param, and a stateMask of 0xFFFF offers every state
  // bit.
  t.mask = TVIF_HANDLE | TVIF_STATE | TVIF_PARAM;
  t.hItem = item;
  t.state = item->state;
  t.stateMask = 0xFFFF;
  t.lParam = item->param;
  return t;
}

std::string TreeView::Text(HTREEITEM item) {
  if (!Valid(item)) return {};
  // Plain text is returned as stored. Callback text is asked of the parent in dispText_, which is
  // cleared first so that a parent writing nothing leaves no old text.
  if (!item->textCallback) return item->text;
  NMTVDISPINFO info;
  info.item = Describe(item);
  info.item.mask = TVIF_TEXT | TVIF_HANDLE | TVIF_PARAM;
  dispText_[0] = '\0';
  info.item.pszText = dispText_;
  info.item.cchTextMax = sizeof dispText_;
  Notify(TVN_GETDISPINFO, &info.hdr);
  // The parent may point pszText at its own buffer, and ReadText reads whatever it points to. The
  // answer is kept only with TVIF_DI_SETITEM and if the node survived.
  std::string text = ReadText(info.item.pszText);
  if ((info.item.mask & TVIF_DI_SETITEM) && Valid(item)) {
    item->text = text;
    item->textCallback = false;
    item->textWidth = TreeNode::kUnmeasured;
  }
  return text;
}

int TreeView::Image(HTREEITEM item, bool selected) {
  if (!Valid(item)) return -1;
  // stored is a reference into the node, so a TVIF_DI_SETITEM answer replaces the callback there.
  int& stored = selected ? item->selectedImage : item->image;
  if (stored != I_IMAGECALLBACK) return stored;
  NMTVDISPINFO info;
  info.item = Describe(item);
  info.item.mask = (selected ? TVIF_SELECTEDIMAGE : TVIF_IMAGE) | TVIF_HANDLE | TVIF_PARAM;
  // Both images start at -1, so a parent that fills nothing gets -1.
  info.item.iImage = info.item.iSelectedImage = -1;
  Notify(TVN_GETDISPINFO, &info.hdr);
  const int answer = selected ? info.item.iSelectedImage : info.item.iImage;
  if ((info.item.mask & TVIF_DI_SETITEM) && Valid(item)) stored = answer;
  return answer;
}

bool TreeView::HasChildren(HTREEITEM item) {
  if (!Valid(item)) return false;
  // Real children win. Otherwise childrenFlag above 0 means yes, and I_CHILDRENCALLBACK asks the
  // parent.
  if (!item->children.empty()) return true;
  if (item->childrenFlag != I_CHILDRENCALLBACK) return item->childrenFlag > 0;
  NMTVDISPINFO info;
  info.item = Describe(item);
  info.item.mask = TVIF_CHILDREN | TVIF_HANDLE | TVIF_PARAM;
  Notify(TVN_GETDISPINFO, &info.hdr);
  if ((info.item.mask & TVIF_DI_SETITEM) && Valid(item)) item->childrenFlag = info.item.cChildren;
  return info.item.cChildren > 0;
}

LRESULT TreeView::GetItem(TVITEM* out) {
  if (out == nullptr || !Valid(out->hItem)) return 0;
  HTREEITEM item = out->hItem;
  if (out->mask & TVIF_TEXT) CopyText(Text(item), out->pszText, out->cchTextMax);
  if (out->mask & TVIF_IMAGE) out->iImage = Image(item, false);
  if (out->mask & TVIF_SELECTEDIMAGE) out->iSelectedImage = Image(item, true);
  if (out->mask & TVIF_CHILDREN) out->cChildren = HasChildren(item) ? 1 : 0;
  // Text, images and children may call the parent, which can delete the item, so Valid is checked
  // again before param and state are read. In that case the answer is 0, though the earlier fields
  // were already filled.
  if (!Valid(item)) return 0;
  if (out->mask & TVIF_PARAM) out->lParam = item->param;
  if (out->mask & TVIF_STATE) out->state = item->state & out->stateMask;
  return 1;
}

LRESULT TreeView::SetItem(const TVITEM* in) {
  if (in == nullptr || !Valid(in->hItem)) return 0;
  ApplyFields(in->hItem, *in);
  LayoutChanged();
  return 1;
}

// Expanding or collapsing asks the parent first; collapsing a node that
// holds the selection moves the selection to that node.
bool TreeView::Expand(HTREEITEM item, UINT code) {
  if (!Valid(item)) return false;
  const bool expanded = item->state & TVIS_EXPANDED;
  // The low two bits of code pick the action, and TVE_TOGGLE is resolved against the current
  // state. Any other value, such as 0, fails.
  const UINT action = (code & 0x3) == TVE_TOGGLE ? (expanded ? TVE_COLLAPSE : TVE_EXPAND) : (code & 0x3);
  if (action != TVE_EXPAND && action != TVE_COLLAPSE) return false;
  // When the node is already in the asked state, the answer is true with no notification.
  // Collapsing an already collapsed node with TVE_COLLAPSERESET still drops its children.
  if ((action == TVE_EXPAND) == expanded) {
    if (action == TVE_COLLAPSE && (code & TVE_COLLAPSERESET)) {
      DeleteChildren(item);
      item->state &= ~TVIS_EXPANDEDONCE;
    }
    return true;
  }
  NMTREEVIEW n;
  n.action = action;
  n.itemNew = Describe(item);
  if (Notify(TVN_ITEMEXPANDING, &n.hdr) != 0 || !Valid(item)) return false;
  // When the selection lies below the collapsing node, it moves to that node first. If Select is
  // refused, the collapse still goes on.
  if (action == TVE_COLLAPSE && selected_ && selected_ != item) {
    for (TreeNode* up = selected_->parent; up; up = up->parent)
      if (up == item) {
        Select(item, TVC_UNKNOWN);
        break;
      }
  }
  if (!Valid(item)) return false;
  if (action == TVE_EXPAND) item->state |= TVIS_EXPANDED | TVIS_EXPANDEDONCE;
  else item->state &= ~TVIS_EXPANDED;
  if (action == TVE_COLLAPSE && (code & TVE_COLLAPSERESET)) {
    DeleteChildren(item);
    item->state &= ~TVIS_EXPANDEDONCE;
  }
  LayoutChanged();
  // itemNew is described again so that TVN_ITEMEXPANDED shows the new state.
  n.itemNew = Describe(item);
  Notify(TVN_ITEMEXPANDED, &n.hdr);
  return true;
}

bool TreeView::Select(HTREEITEM item, UINT action) {
  // Null clears the selection, and choosing the current item answers true without notifying.
  if (item != nullptr && !Valid(item)) return false;
  if (item == selected_) return true;
  NMTREEVIEW n;
  n.action = action;
  n.itemOld = Describe(selected_);
  n.itemNew = Describe(item);
  if (Notify(TVN_SELCHANGING, &n.hdr) != 0) return false;
  if (item != nullptr && !Valid(item)) return false;
  // Valid is checked because the old selection may have been deleted by a handler.
  if (selected_ && Valid(selected_)) selected_->state &= ~TVIS_SELECTED;
  selected_ = item;
  if (item) {
    item->state |= TVIS_SELECTED;
    EnsureVisible(item);
  }
  InvalidateRect(window_, nullptr, 1);
  // itemOld was described before the change, so its TVIS_SELECTED bit is cleared to show the old
  // item as no longer selected.
  n.itemOld.state &= ~TVIS_SELECTED;
  n.itemNew = Describe(item);
  Notify(TVN_SELCHANGED, &n.hdr);
  return true;
}

void TreeView::ToggleCheck(HTREEITEM item) {
  if (!Valid(item) || !(Style() & TVS_CHECKBOXES)) return;
  // The state image index sits in bits 12 to 15. Image 2 goes to 1, and anything else (1, or 0 on
  // a node without one) goes to 2.
  const UINT image = (item->state & TVIS_STATEIMAGEMASK) >> 12;
  item->state = (item->state & ~TVIS_STATEIMAGEMASK) | ((image == 2 ? 1u : 2u) << 12);
  InvalidateRect(window_, nullptr, 1);
}

HTREEITEM TreeView::Next(UINT code, HTREEITEM item) {
  const auto& rows = VisibleRows();
  const bool valid = Valid(item);
  // Sibling steps count by index within the parent's children, and a step outside them gives null.
  auto sibling = [&](int step) -> HTREEITEM {
    if (!valid) return nullptr;
    const auto& siblings = item->parent->children;
    const auto at = static_cast<ptrdiff_t>(IndexInParent(item)) + step;
    return at >= 0 && at < static_cast<ptrdiff_t>(siblings.size()) ? siblings[static_cast<size_t>(at)].get()
                                                                    : nullptr;
  };
  switch (code) {
    case TVGN_ROOT: return root_.children.empty() ? nullptr : root_.children.front().get();
    case TVGN_NEXT: return sibling(1);
    case TVGN_PREVIOUS: return sibling(-1);
    case TVGN_PARENT: return valid && item->parent != &root_ ? item->parent : nullptr;
    case TVGN_CHILD: {
      // TVGN_CHILD of null or TVI_ROOT is the first top-level node.
      const TreeNode* of = item == nullptr || item == TVI_ROOT ? &root_ : (valid ? item : nullptr);
      return of && !of->children.empty() ? of->children.front().get() : nullptr;
    }
    // This is the row at top_, or null when top_ is past the last row.
    case TVGN_FIRSTVISIBLE: return top_ < static_cast<int>(rows.size()) ? rows[static_cast<size_t>(top_)] : nullptr;
    case TVGN_LASTVISIBLE: return rows.empty() ? nullptr : rows.back();
    case TVGN_NEXTVISIBLE: case TVGN_PREVIOUSVISIBLE: {
      // Visible steps walk the flattened rows, and an item with no row gives null.
      const int row = valid ? Row(item) : -1;
      const int to = row + (code == TVGN_NEXTVISIBLE ? 1 : -1);
      return row >= 0 && to >= 0 && to < static_cast<int>(rows.size()) ? rows[static_cast<size_t>(to)] : nullptr;
    }
    case TVGN_CARET: return selected_;
    case TVGN_DROPHILITE: return dropHilite_;
    default: return nullptr;
  }
}

bool TreeView::Sort(HTREEITEM parent, bool recurse, const TVSORTCB* callback) {
  // Null or TVI_ROOT sorts the top level. stable_sort keeps equal nodes in their order.
  TreeNode* node = parent == nullptr || parent == TVI_ROOT ? &root_ : parent;
  if (node != &root_ && !Valid(node)) return false;
  std::stable_sort(node->children.begin(), node->children.end(), [&](const auto& a, const auto& b) {
    // With a callback, the compare gets both params and the callback's lParam, and a negative
    // answer puts a first. Without one, the texts come from Text, which may ask the parent on each
    // comparison.
    if (callback) return callback->lpfnCompare(a->param, b->param, callback->lParam) < 0;
    return LessNoCase(Text(a.get()), Text(b.get()));
  });
  if (recurse)
    for (auto& child : node->children) Sort(child.get(), true, callback);
  LayoutChanged();
  return true;
}

}  // namespace qelo::win::lists
