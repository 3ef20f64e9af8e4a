/*
 * Turns mouse and keyboard input into tree actions. A press expands, toggles a check box, selects,
 * or arms a label edit. A release sends NM_CLICK or NM_RCLICK and may start the edit, and a move
 * past the drag distance with a button held sends a begin-drag notification. The press handlers
 * set leftDown_ or rightDown_, downItem_ and downPoint_ and take the mouse capture; the release
 * and move handlers read and clear that state, so a release without a matching press does nothing.
 * KeyDown maps keys to row moves through SelectRow and to expand, collapse, check and edit
 * actions. EditLabel opens the box through labelEdit_ and lets the parent refuse or accept the
 * edit.
 */
#include <algorithm>
#include <utility>

#include "controls/lists/label_edit.h"
#include "controls/lists/treeview_state.h"

namespace qelo::win::lists {
namespace {

// These are the values of VK_F2, VK_ADD and VK_SUBTRACT, the keypad + and - keys.
constexpr int kF2 = 0x71;
constexpr int kAdd = 0x6B;
constexpr int kSubtract = 0x6D;

}  // namespace

// A press on a button expands or collapses, on a check box toggles it,
// on an item selects it; a second press on the selected label edits it
// (on release) when labels are editable.
void TreeView::ButtonDown(POINT p, bool doubleClick) {
  // A press first closes any open label edit and keeps its text.
  labelEdit_.End(true);
  if (GetFocus() != window_) SetFocus(window_);
  const TVHITTESTINFO hit = HitTest(p);
  TreeNode* node = hit.hItem;
  // With TVS_FULLROWSELECT, a press to the right of the label also counts as a press on the item.
  const bool onItem = hit.flags & (TVHT_ONITEM | ((Style() & TVS_FULLROWSELECT) ? TVHT_ONITEMRIGHT : 0u));
  editOnUp_ = false;
  if (node && (hit.flags & TVHT_ONITEMBUTTON)) {
    Expand(node, TVE_TOGGLE);
  } else if (node && (hit.flags & TVHT_ONITEMSTATEICON) && (Style() & TVS_CHECKBOXES)) {
    ToggleCheck(node);
  } else if (node && onItem) {
    // This is read before Select changes selected_, so only a press on the node that was already
    // selected arms editing.
    const bool wasSelected = node == selected_;
    if (doubleClick) {
      NMHDR n;
      // A double-click on an item toggles it unless the parent answers NM_DBLCLK with nonzero.
      // Valid is checked again because the handler may have deleted the node. Returning here takes
      // no capture, so no NM_CLICK follows.
      if (Notify(NM_DBLCLK, &n) == 0 && Valid(node)) Expand(node, TVE_TOGGLE);
      return;
    }
    Select(node, TVC_BYMOUSE);
    editOnUp_ = wasSelected && (Style() & TVS_EDITLABELS) && (hit.flags & TVHT_ONITEMLABEL);
  } else if (doubleClick) {
    NMHDR n;
    Notify(NM_DBLCLK, &n);
    return;
  }
  // Capture keeps ButtonUp and MouseMove arriving when the mouse leaves the control. downItem_ is
  // set only for a press on an item, which is what a drag needs.
  leftDown_ = true;
  downItem_ = node && onItem ? node : nullptr;
  downPoint_ = p;
  SetCapture(window_);
}

void TreeView::ButtonUp() {
  if (!leftDown_) return;
  // The edit flag is read and cleared in one step. NM_CLICK goes out before the edit begins, and
  // downItem_ is checked again because the click handler may have removed it.
  const bool edit = std::exchange(editOnUp_, false);
  leftDown_ = false;
  if (GetCapture() == window_) ReleaseCapture();
  NMHDR n;
  Notify(NM_CLICK, &n);
  if (edit && Valid(downItem_)) EditLabel(downItem_);
}

void TreeView::RightButtonDown(POINT p) {
  // Unlike a left press, this selects nothing; it only records the item under the point for a
  // right drag and for RightButtonUp.
  labelEdit_.End(true);
  if (GetFocus() != window_) SetFocus(window_);
  const TVHITTESTINFO hit = HitTest(p);
  rightDown_ = true;
  downItem_ = (hit.flags & TVHT_ONITEM) ? hit.hItem : nullptr;
  downPoint_ = p;
  SetCapture(window_);
}

// NM_RCLICK, then, unless the parent answered it, WM_CONTEXTMENU to the
// control itself.
void TreeView::RightButtonUp(POINT p) {
  if (!rightDown_) return;
  rightDown_ = false;
  if (GetCapture() == window_) ReleaseCapture();
  NMHDR n;
  // The point is converted by ScreenPointParam, and Handle passes the resulting WM_CONTEXTMENU on
  // through ForwardContextMenu.
  if (Notify(NM_RCLICK, &n) == 0)
    SendMessage(window_, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(window_), ScreenPointParam(window_, p));
}

// Moving a node with a button held starts a drag (TVN_BEGINDRAG for the
// left button, TVN_BEGINRDRAG for the right) unless TVS_DISABLEDRAGDROP;
// the drag ends the click.
void TreeView::MouseMove(POINT p, WPARAM keys) {
  // A button counts only if its press began here and keys shows it is still held.
  // BeyondDragDistance decides how far the mouse must move before the press becomes a drag.
  const bool left = leftDown_ && (keys & MK_LBUTTON);
  const bool right = rightDown_ && (keys & MK_RBUTTON);
  if (!(left || right) || !Valid(downItem_) || (Style() & TVS_DISABLEDRAGDROP) ||
      !BeyondDragDistance(downPoint_, p))
    return;
  // Clearing these flags first means the coming button up sends no NM_CLICK and starts no edit.
  leftDown_ = rightDown_ = editOnUp_ = false;
  ReleaseCapture();
  NMTREEVIEW n;
  n.action = TVC_BYMOUSE;
  n.itemNew = Describe(downItem_);
  // ptDrag is the point of the press, not the current point.
  n.ptDrag = downPoint_;
  Notify(left ? TVN_BEGINDRAG : TVN_BEGINRDRAG, &n.hdr);
}

// Out-of-range rows are clamped to the first or last visible row, so Page Down near the end lands
// on the last row. Nothing happens when no row shows.
void TreeView::SelectRow(int row) {
  const auto& rows = VisibleRows();
  if (rows.empty()) return;
  row = std::clamp(row, 0, static_cast<int>(rows.size()) - 1);
  Select(rows[static_cast<size_t>(row)], TVC_BYKEYBOARD);
}

void TreeView::KeyDown(int key) {
  NMTVKEYDOWN n;
  n.wVKey = static_cast<uint16_t>(key);
  // The parent hears TVN_KEYDOWN for every key before the control acts on it; the parent's answer
  // is not used.
  Notify(TVN_KEYDOWN, &n.hdr);
  // With no selection, row is -1, so Down selects row 0, and Up (-2) is clamped to row 0 as well.
  const int row = selected_ ? Row(selected_) : -1;
  // A page step is one row less than the rows per page, and at least 1: 10 rows per page gives a
  // step of 9.
  const int page = std::max(1, RowsPerPage() - 1);
  switch (key) {
    case VK_UP: SelectRow(row - 1); break;
    case VK_DOWN: SelectRow(row + 1); break;
    case VK_HOME: SelectRow(0); break;
    case VK_END: SelectRow(static_cast<int>(VisibleRows().size()) - 1); break;
    case VK_PRIOR: SelectRow(row - page); break;
    case VK_NEXT: SelectRow(row + page); break;
    case VK_LEFT:
      // Left collapses an expanded node, otherwise moves to its parent; a collapsed top-level node
      // stays where it is.
      if (selected_ && (selected_->state & TVIS_EXPANDED)) Expand(selected_, TVE_COLLAPSE);
      else if (selected_ && selected_->parent != &root_) Select(selected_->parent, TVC_BYKEYBOARD);
      break;
    case VK_RIGHT:
      // Right expands a collapsed node that has or may have children (HasChildren may ask the
      // parent), otherwise moves to the first child.
      if (selected_ && !(selected_->state & TVIS_EXPANDED) && HasChildren(selected_)) Expand(selected_, TVE_EXPAND);
      else if (selected_ && !selected_->children.empty()) Select(selected_->children.front().get(), TVC_BYKEYBOARD);
      break;
    case kAdd: if (selected_) Expand(selected_, TVE_EXPAND); break;
    case kSubtract: if (selected_) Expand(selected_, TVE_COLLAPSE); break;
    // ToggleCheck ignores a null selection and trees without TVS_CHECKBOXES.
    case VK_SPACE: ToggleCheck(selected_); break;
    case kF2: if (Style() & TVS_EDITLABELS) EditLabel(selected_); break;
    default: AnswerCommonKey(window_, key); break;
  }
}

// The edit box exists (hidden) while the parent hears TVN_BEGINLABELEDIT,
// so that the parent may put another text into it (TVM_GETEDITCONTROL).
HWND TreeView::EditLabel(HTREEITEM item) {
  // Opening an edit closes any current one and keeps its text.
  labelEdit_.End(true);
  if (!Valid(item)) return nullptr;
  EnsureVisible(item);
  const std::string text = Text(item);
  RECT where = TextRect(item);
  RECT client;
  GetClientRect(window_, &client);
  where.right = std::max(where.right + 40, std::min<int>(client.right, where.left + 80));
  // The parent gets a buffer holding a copy of the text, sized to the text plus its terminator.
  // Editing goes on only if the parent answers 0 and the item still exists.
  auto begun = [this, item, offered = text]() mutable {  // the parent may read it, not grow it
    NMTVDISPINFO begin;
    begin.item = Describe(item);
    begin.item.mask |= TVIF_TEXT;
    begin.item.pszText = offered.data();
    begin.item.cchTextMax = static_cast<int>(offered.size() + 1);
    return Notify(TVN_BEGINLABELEDIT, &begin.hdr) == 0 && Valid(item);
  };
  // The parent gets the edited text, or null when the edit was cancelled. A nonzero answer to an
  // accepted edit stores the text as plain text with no callback and forces a new measurement.
  auto ended = [this](TreeNode* node, bool accepted, std::string edited) {
    if (!Valid(node)) return;
    NMTVDISPINFO end;
    end.item = Describe(node);
    end.item.mask |= TVIF_TEXT;
    end.item.pszText = accepted ? edited.data() : nullptr;
    end.item.cchTextMax = static_cast<int>(edited.size() + 1);
    if (Notify(TVN_ENDLABELEDIT, &end.hdr) != 0 && accepted && Valid(node)) {
      node->text = edited;
      node->textCallback = false;
      node->textWidth = TreeNode::kUnmeasured;
      LayoutChanged();
    }
  };
  // labelEdit_ remembers the item, which lets Delete cancel an edit on a node it removes.
  return labelEdit_.Begin(window_, where, text, ControlFont(font_), item, begun, ended);
}

}  // namespace qelo::win::lists
