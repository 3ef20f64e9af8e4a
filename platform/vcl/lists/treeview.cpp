/*
 * Keeps a tree of TTreeNode objects and mirrors it into a native tree-view window. TTreeNodes owns
 * the nodes through the roots_ vector and each node's children_ vector, frees them in Release, and
 * inserts them into the window with PushNode. Each window item carries its node's pointer in
 * lParam, so GetNode and the notification handlers can map a window item back to its node. Node
 * setters store the value and push it only when the node has a handle. DestroyWnd saves expansion
 * and selection and clears the handles, CreateWnd pushes the tree back, and the pushing_ flag
 * keeps notifications caused by that work from reaching the On* events.
 */
#include "vcl/lists/treeview.h"

#include <algorithm>
#include <unordered_map>

namespace qelo::vcl {
namespace {

using namespace win;

// Casts an item handle to the LPARAM that item messages expect.
LPARAM ItemParam(HTREEITEM item) { return reinterpret_cast<LPARAM>(item); }

}  // namespace

// ---- nodes ---------------------------------------------------------------------

TCustomTreeView* TTreeNode::TreeView() const { return owner_->Owner(); }

// Returns the live vector that holds this node, either the parent's children or the collection's
// roots, so callers may insert into it or erase from it.
std::vector<TTreeNode*>& TTreeNode::Siblings() const { return parent_ ? parent_->children_ : owner_->roots_; }

// Only the cut and overlay state bits are ever written by PushFields; the expanded bit is sent
// only when a node is inserted.
constexpr UINT kNodeStateMask = TVIS_CUT | TVIS_OVERLAYMASK;

UINT TTreeNode::StateBits() const {
  UINT state = cut_ ? TVIS_CUT : 0;
  // Overlay numbers in the state bits are one-based starting at bit 8, so index 0 is stored as 1
  // << 8 and index 2 as 3 << 8, while -1 stores no overlay bits.
  if (overlayIndex_ >= 0) state |= static_cast<UINT>(overlayIndex_ + 1) << 8;
  return state;
}

// Without a handle nothing is sent, because the stored fields go to the window when the node is
// inserted. All fields are filled, but mask selects which ones the window takes, and TVIF_HANDLE
// makes hItem name the item.
void TTreeNode::PushFields(UINT mask) const {
  if (!handle_) return;
  TVITEM item;
  item.mask = mask | TVIF_HANDLE;
  item.hItem = handle_;
  item.pszText = const_cast<char*>(text_.c_str());
  item.cChildren = HasChildren() ? 1 : 0;
  item.state = StateBits();
  item.stateMask = kNodeStateMask;
  TreeView()->Send(TVM_SETITEM, 0, reinterpret_cast<LPARAM>(&item));
}

void TTreeNode::SetText(const std::string& text) {
  if (text == text_) return;
  text_ = text;
  PushFields(TVIF_TEXT);
}

// Images are asked for when drawn (OnGetImageIndex), so a new index only
// needs a repaint.
void TTreeNode::SetImageIndex(int index) {
  if (index == imageIndex_) return;
  imageIndex_ = index;
  if (handle_) TreeView()->Invalidate();
}

void TTreeNode::SetSelectedIndex(int index) {
  if (index == selectedIndex_) return;
  selectedIndex_ = index;
  if (handle_) TreeView()->Invalidate();
}

void TTreeNode::SetHasChildren(bool value) {
  if (value == hasChildren_) return;
  hasChildren_ = value;
  PushFields(TVIF_CHILDREN);
}

void TTreeNode::SetCut(bool value) {
  if (value == cut_) return;
  cut_ = value;
  PushFields(TVIF_STATE);
}

void TTreeNode::SetOverlayIndex(int index) {
  // Values are clamped into -1..kOverlayCount-1, so -5 becomes -1 (no overlay) before the change
  // check.
  index = std::clamp(index, -1, TImageList::kOverlayCount - 1);
  if (index == overlayIndex_) return;
  overlayIndex_ = index;
  PushFields(TVIF_STATE);
}

// Counts the nodes that come before this one in depth-first order, walking from the first node
// through GetNext.
int TTreeNode::AbsoluteIndex() const {
  int index = 0;
  for (TTreeNode* node = owner_->GetFirstNode(); node && node != this; node = node->GetNext()) ++index;
  return index;
}

bool TTreeNode::CustomSort(const TTVCompare& compare, bool recurse) {
  // An empty comparer sorts nothing and returns false.
  if (!compare) return false;
  TreeView()->SortChildren(this, children_, compare, recurse);
  return true;
}

bool TTreeNode::Expanded() const {
  // With a window, the state is read from it, since the user may have expanded or collapsed the
  // item there; otherwise the saved flag is used.
  if (!handle_) return expanded_;
  return (TreeView()->Send(TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(handle_), TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
}

void TTreeNode::Expand(bool recurse) {
  if (handle_)
    TreeView()->Send(TVM_EXPAND, TVE_EXPAND, ItemParam(handle_));
  else if (HasChildren())
    expanded_ = true;
  // The recursion runs whether or not this node has a handle, so flags are set throughout a tree
  // that is not yet in a window.
  if (recurse)
    for (TTreeNode* child : children_) child->Expand(true);
}

void TTreeNode::Collapse(bool recurse) {
  if (handle_)
    TreeView()->Send(TVM_EXPAND, TVE_COLLAPSE, ItemParam(handle_));
  else
    expanded_ = false;
  if (recurse)
    for (TTreeNode* child : children_) child->Collapse(true);
}

bool TTreeNode::Selected() const { return TreeView()->Selected() == this; }

void TTreeNode::SetSelected(bool value) {
  if (value) return TreeView()->SetSelected(this);
  // Deselecting clears the view's selection only when this node holds it; deselecting any other
  // node does nothing.
  if (Selected()) TreeView()->SetSelected(nullptr);
}

TTreeNode* TTreeNode::Item(int index) const {
  // Out-of-range indexes throw ETreeViewError.
  if (index < 0 || index >= Count()) throw ETreeViewError("Tree view index out of bounds (" + std::to_string(index) + ")");
  return children_[static_cast<size_t>(index)];
}

int TTreeNode::Index() const {
  const auto& siblings = Siblings();
  // A linear search for this node among its siblings.
  return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

int TTreeNode::Level() const {
  int level = 0;
  // A root is level 0, and each parent above adds one.
  for (TTreeNode* up = parent_; up; up = up->parent_) ++level;
  return level;
}

TTreeNode* TTreeNode::getNextSibling() const {
  const auto& siblings = Siblings();
  // Index is a linear search, so walking siblings this way costs time in proportion to their
  // number.
  const size_t next = static_cast<size_t>(Index()) + 1;
  return next < siblings.size() ? siblings[next] : nullptr;
}

TTreeNode* TTreeNode::getPrevSibling() const {
  const int index = Index();
  return index > 0 ? Siblings()[static_cast<size_t>(index) - 1] : nullptr;
}

TTreeNode* TTreeNode::GetNext() const {
  // Pre-order step: first child if there is one, otherwise the nearest following sibling of this
  // node or of an ancestor. With root A holding A1 and A2, followed by root B, the step after A2
  // finds no sibling after A2 and returns A's sibling B.
  if (!children_.empty()) return children_.front();
  for (const TTreeNode* node = this; node; node = node->parent_)
    if (TTreeNode* next = node->getNextSibling()) return next;
  return nullptr;
}

TRect TTreeNode::DisplayRect(bool textOnly) const {
  RECT r{};
  // TVM_GETITEMRECT reads the item handle from the rect it is given, so the handle is put there
  // before the call.
  PutItemInRect(&r, handle_);
  // No handle, or a failed request from the window, gives an empty rect; textOnly asks for the
  // label's box alone.
  if (!handle_ || !TreeView()->Send(TVM_GETITEMRECT, textOnly ? 1 : 0, reinterpret_cast<LPARAM>(&r))) return {};
  return Rect(r.left, r.top, r.right, r.bottom);
}

bool TTreeNode::EditText() {
  // Editing needs a window item, so this returns false without a handle.
  return handle_ && TreeView()->Send(TVM_EDITLABEL, 0, ItemParam(handle_)) != 0;
}

void TTreeNode::MakeVisible() {
  if (handle_) TreeView()->Send(TVM_ENSUREVISIBLE, 0, ItemParam(handle_));
}

// Goes through the collection so the window item, the OnDeletion event and the parent's children
// flag are all handled.
void TTreeNode::Delete() { owner_->Delete(this); }

// Children are removed from the back, so the remaining ones keep their places while the loop runs.
void TTreeNode::DeleteChildren() {
  while (!children_.empty()) owner_->Delete(children_.back());
}

// ---- the node collection -------------------------------------------------------------

TTreeNodes::~TTreeNodes() { Clear(); }

TTreeNode* TTreeNodes::InsertAt(TTreeNode* parent, size_t position, const std::string& text, void* data) {
  // The node is a raw allocation owned by the collection and freed in Release; position must lie
  // within 0..number of siblings.
  auto* node = new TTreeNode(this);
  node->parent_ = parent;
  node->text_ = text;
  node->data_ = data;
  auto& siblings = parent ? parent->children_ : roots_;
  siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(position), node);
  PushNode(node);
  // When the parent gets its first child, its children flag is sent again so that the window shows
  // it can expand.
  if (parent && siblings.size() == 1) parent->PushFields(TVIF_CHILDREN);
  return node;
}

TTreeNode* TTreeNodes::AddObject(TTreeNode* sibling, const std::string& text, void* data) {
  // A new node becomes the last sibling of the given node, or the last root when sibling is null.
  TTreeNode* parent = sibling ? sibling->parent_ : nullptr;
  return AddChildObject(parent, text, data);
}

TTreeNode* TTreeNodes::AddChildObject(TTreeNode* parent, const std::string& text, void* data) {
  const size_t end = parent ? parent->children_.size() : roots_.size();
  return InsertAt(parent, end, text, data);
}

TTreeNode* TTreeNodes::Insert(TTreeNode* sibling, const std::string& text) {
  if (!sibling) return AddChild(nullptr, text);
  // The new node takes the sibling's index, which moves the sibling one place back; a null sibling
  // appends at the root.
  return InsertAt(sibling->parent_, static_cast<size_t>(sibling->Index()), text, nullptr);
}

// Puts a node and its children in the window after its previous sibling,
// expanded as it was; the window's notifications are not events here.
void TTreeNodes::PushNode(TTreeNode* node) const {
  // Nodes are left out of the window when there is none or when their parent is not in it yet;
  // CreateWnd pushes the whole tree later.
  if (!owner_->HandleAllocated() || (node->parent_ && !node->parent_->handle_)) return;
  TVINSERTSTRUCT insert;
  insert.hParent = node->parent_ ? node->parent_->handle_ : TVI_ROOT;
  // A node appended (as fills do) goes last without a search for its place.
  const auto& siblings = node->Siblings();
  // The previous sibling is looked up only when the node is not last.
  TTreeNode* previous = siblings.back() == node ? nullptr : node->getPrevSibling();
  // A last node goes after all others (TVI_LAST), a node with a previous sibling goes after that
  // sibling's item, and a first node among several goes in front (TVI_FIRST).
  insert.hInsertAfter = siblings.back() == node ? TVI_LAST : previous ? previous->handle_ : TVI_FIRST;
  TVITEM& item = insert.item;
  item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM | TVIF_CHILDREN | TVIF_STATE;
  item.pszText = const_cast<char*>(node->text_.c_str());
  // Both images are callbacks, so the window asks DispInfoMessage for them each time it draws.
  item.iImage = I_IMAGECALLBACK;
  item.iSelectedImage = I_IMAGECALLBACK;
  // The node's pointer rides in lParam; GetNode and DispInfoMessage read it back.
  item.lParam = reinterpret_cast<LPARAM>(node);
  item.cChildren = node->HasChildren() ? 1 : 0;
  item.stateMask = TVIS_EXPANDED | kNodeStateMask;
  item.state = (node->expanded_ ? TVIS_EXPANDED : 0) | node->StateBits();
  // The old flag is saved and restored rather than cleared, so the recursive pushes of the
  // children do not end the outer push's quiet period too early.
  const bool outer = owner_->pushing_;
  owner_->pushing_ = true;
  node->handle_ = reinterpret_cast<HTREEITEM>(owner_->Send(TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&insert)));
  // Children follow their parent, so each child sees a parent that already has a handle.
  for (TTreeNode* child : node->children_) PushNode(child);
  owner_->pushing_ = outer;
}

// Frees a node's children, then the node; the window has let go of them.
void TTreeNodes::Release(TTreeNode* node) {
  while (!node->children_.empty()) Release(node->children_.back());
  // OnDeletion runs through owner_->Delete except while the control is being destroyed.
  if (!owner_->ComponentState().Contains(csDestroying)) owner_->Delete(node);
  // The saved selection is dropped so that CreateWnd never selects a freed node.
  if (owner_->savedSelection_ == node) owner_->savedSelection_ = nullptr;
  // Nodes mostly go from the end (children are freed last first).
  auto& siblings = node->Siblings();
  // The search runs from the back, and base() - 1 turns the reverse match back into a forward
  // iterator for erase.
  siblings.erase(std::find(siblings.rbegin(), siblings.rend(), node).base() - 1);
  delete node;
}

void TTreeNodes::Delete(TTreeNode* node) {
  // A null node is ignored.
  if (!node) return;
  TTreeNode* parent = node->parent_;
  // The window lets go first, so its selection notifications still see
  // live nodes.
  if (node->handle_) owner_->Send(TVM_DELETEITEM, 0, ItemParam(node->handle_));
  Release(node);
  // When the last child goes, the parent's children flag is sent again.
  if (parent && parent->children_.empty()) parent->PushFields(TVIF_CHILDREN);
}

void TTreeNodes::Clear() {
  // Redraw stays off while the whole tree is deleted, with roots taken from the back.
  BeginUpdate();
  while (!roots_.empty()) Delete(roots_.back());
  EndUpdate();
}

// The window lays itself out once, when the last update ends.
void TTreeNodes::BeginUpdate() {
  // Updates nest: only the first BeginUpdate turns redraw off.
  if (updateCount_++ == 0) owner_->Send(WM_SETREDRAW, 0, 0);
}

void TTreeNodes::EndUpdate() {
  // An unmatched EndUpdate at a count of 0 is ignored; only the call that brings the count back to
  // 0 turns redraw on and repaints.
  if (updateCount_ == 0 || --updateCount_ > 0) return;
  owner_->Send(WM_SETREDRAW, 1, 0);
  owner_->Invalidate();
}

int TTreeNodes::Count() const {
  int count = 0;
  // Walks the whole tree, so the cost grows with the number of nodes.
  for (TTreeNode* node = GetFirstNode(); node; node = node->GetNext()) ++count;
  return count;
}

TTreeNode* TTreeNodes::Item(int index) const {
  int i = 0;
  // Counts through the tree in pre-order; negative indexes never match, and so they throw like
  // indexes past the end.
  for (TTreeNode* node = GetFirstNode(); node; node = node->GetNext(), ++i)
    if (i == index) return node;
  throw ETreeViewError("Tree view index out of bounds (" + std::to_string(index) + ")");
}

TTreeNode* TTreeNodes::GetNode(HTREEITEM handle) const {
  // A null handle, or a handle the window cannot report on, gives nullptr; otherwise the lParam
  // stored by PushNode is returned as the node.
  if (!handle) return nullptr;
  TVITEM item;
  item.mask = TVIF_PARAM | TVIF_HANDLE;
  item.hItem = handle;
  if (!owner_->Send(TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&item))) return nullptr;
  return reinterpret_cast<TTreeNode*>(item.lParam);
}

// ---- the control ---------------------------------------------------------------------

const ClassInfo& TCustomTreeView::StaticClass() {
  static const ClassInfo info =
      ClassBuilder<TCustomTreeView>("TCustomTreeView", TWinControl::StaticClass())
          .Component("Images", &TCustomTreeView::Images, &TCustomTreeView::SetImages)
          .Boolean("ShowLines", &TCustomTreeView::ShowLines, &TCustomTreeView::SetShowLines)
          .Enum("BorderStyle", kBorderStyleInfo, &TCustomTreeView::BorderStyle, &TCustomTreeView::SetBorderStyle)
          .Boolean("ShowButtons", &TCustomTreeView::ShowButtons, &TCustomTreeView::SetShowButtons)
          .Boolean("ShowRoot", &TCustomTreeView::ShowRoot, &TCustomTreeView::SetShowRoot)
          .Boolean("ReadOnly", &TCustomTreeView::ReadOnly, &TCustomTreeView::SetReadOnly)
          .Boolean("HideSelection", &TCustomTreeView::HideSelection, &TCustomTreeView::SetHideSelection)
          .Boolean("AutoExpand", &TCustomTreeView::AutoExpand, &TCustomTreeView::SetAutoExpand)
          .Boolean("RightClickSelect", &TCustomTreeView::RightClickSelect, &TCustomTreeView::SetRightClickSelect)
          .Integer("Indent", &TCustomTreeView::Indent, &TCustomTreeView::SetIndent)
          .Event("OnChanging", &TCustomTreeView::OnChanging)
          .Event("OnChange", &TCustomTreeView::OnChange)
          .Event("OnExpanding", &TCustomTreeView::OnExpanding)
          .Event("OnExpanded", &TCustomTreeView::OnExpanded)
          .Event("OnCollapsing", &TCustomTreeView::OnCollapsing)
          .Event("OnCollapsed", &TCustomTreeView::OnCollapsed)
          .Event("OnEditing", &TCustomTreeView::OnEditing)
          .Event("OnEdited", &TCustomTreeView::OnEdited)
          .Event("OnGetImageIndex", &TCustomTreeView::OnGetImageIndex)
          .Event("OnGetSelectedIndex", &TCustomTreeView::OnGetSelectedIndex)
          .Event("OnDeletion", &TCustomTreeView::OnDeletion)
          .Event("OnCustomDraw", &TCustomTreeView::OnCustomDraw)
          .Event("OnCustomDrawItem", &TCustomTreeView::OnCustomDrawItem)
          .Done();
  return info;
}

TCustomTreeView::TCustomTreeView(TComponent* owner)
    : TWinControl(owner), items_(this), canvas_(std::make_unique<TCanvas>()) {
  // Sets the control's starting size and look; the image link pushes the list again whenever it
  // reports a change.
  SetBounds(Left(), Top(), 121, 97);
  SetTabStop(true);
  SetParentColor(false);
  SetColor(clWindow);
  imageLink_.OnChange = [this](TObject*) { PushImages(); };
}

TCustomTreeView::~TCustomTreeView() {
  // The nodes are freed first, and then the image list stops reporting changes to this control.
  items_.Clear();
  if (images_) images_->UnRegisterChanges(&imageLink_);
}

LRESULT TCustomTreeView::Send(UINT msg, WPARAM w, LPARAM l) const {
  // Without a window every message is dropped and 0 is returned, so setters can send
  // unconditionally and their values are applied at CreateWnd.
  return HandleAllocated() ? win::SendMessage(WindowHandle(), msg, w, l) : 0;
}

// The style bits come from the fields; changing any of them goes through RecreateWnd.
void TCustomTreeView::CreateParams(TCreateParams& p) {
  TWinControl::CreateParams(p);
  p.WinClassName = WC_TREEVIEW;
  if (borderStyle_ == bsSingle) p.ExStyle |= WS_EX_CLIENTEDGE;
  if (showLines_) p.Style |= TVS_HASLINES;
  if (showButtons_) p.Style |= TVS_HASBUTTONS;
  if (showRoot_) p.Style |= TVS_LINESATROOT;
  if (!readOnly_) p.Style |= TVS_EDITLABELS;
  if (!hideSelection_) p.Style |= TVS_SHOWSELALWAYS;
  if (autoExpand_) p.Style |= TVS_SINGLEEXPAND;
}

void TCustomTreeView::CreateWnd() {
  const INITCOMMONCONTROLSEX classes{sizeof(INITCOMMONCONTROLSEX), ICC_TREEVIEW_CLASSES};
  InitCommonControlsEx(&classes);
  // The window exists from here on; the font, color, images and indent are sent to it before the
  // nodes are inserted.
  TWinControl::CreateWnd();
  Send(WM_SETFONT, reinterpret_cast<WPARAM>(Font()->Handle()), 0);
  Send(TVM_SETBKCOLOR, 0, static_cast<LPARAM>(ColorToRGB(Color())));
  PushImages();
  Send(TVM_SETINDENT, static_cast<WPARAM>(indent_), 0);
  for (TTreeNode* root : items_.roots_) items_.PushNode(root);
  if (savedSelection_) {
    // The saved selection is restored with pushing_ set, so OnChanging and OnChange do not fire
    // for it.
    pushing_ = true;
    Send(TVM_SELECTITEM, TVGN_CARET, ItemParam(savedSelection_->handle_));
    pushing_ = false;
    savedSelection_ = nullptr;
  }
}

void TCustomTreeView::SaveStates(TTreeNode* node) {
  // Expanded is read while the handle is still set, so it reports the window's state; the handle
  // is cleared only after the children are done.
  node->expanded_ = node->Expanded();
  for (TTreeNode* child : node->children_) SaveStates(child);
  node->handle_ = nullptr;
}

void TCustomTreeView::DestroyWnd() {
  // The selection is read before SaveStates clears the handles, because Selected asks the window
  // for it.
  savedSelection_ = Selected();
  for (TTreeNode* root : items_.roots_) SaveStates(root);
  TWinControl::DestroyWnd();
}

void TCustomTreeView::SetBorderStyle(TBorderStyle style) {
  if (style == borderStyle_) return;
  borderStyle_ = style;
  RecreateWnd();
}

// Shared by the boolean style setters; any change rebuilds the window so that CreateParams applies
// it.
void TCustomTreeView::SetStyleFlag(bool& field, bool value) {
  if (field == value) return;
  field = value;
  RecreateWnd();
}

void TCustomTreeView::PushImages() const {
  Send(TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(images_ ? images_->Handle() : nullptr));
}

void TCustomTreeView::SetImages(TImageList* images) {
  // Images are pushed again only when ChangeImageList reports a change.
  if (ChangeImageList(images_, images, imageLink_, *this)) PushImages();
}

void TCustomTreeView::Notification(TComponent* component, TOperation operation) {
  TWinControl::Notification(component, operation);
  if (operation != opRemove || component != images_) return;
  // A list that goes is told last, when only its component part is left
  // (its links were already let go): forget it without calling it.
  images_ = nullptr;
  PushImages();
}

TTreeNode* TCustomTreeView::Selected() const {
  // Without a window the selection is the one saved for CreateWnd.
  if (!HandleAllocated()) return savedSelection_;
  return items_.GetNode(reinterpret_cast<HTREEITEM>(Send(TVM_GETNEXTITEM, TVGN_CARET, 0)));
}

void TCustomTreeView::SetSelected(TTreeNode* node) {
  if (!HandleAllocated()) {
    // Without a window the node is remembered and selected when CreateWnd runs.
    savedSelection_ = node;
    return;
  }
  Send(TVM_SELECTITEM, TVGN_CARET, ItemParam(node ? node->handle_ : nullptr));
}

TTreeNode* TCustomTreeView::GetNodeAt(int x, int y) const {
  TVHITTESTINFO info;
  info.pt = POINT{x, y};
  Send(TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info));
  // Only hits on an item's icon or label, right of it, in its indent or on its button count;
  // anywhere else gives nullptr.
  return (info.flags & (TVHT_ONITEM | TVHT_ONITEMRIGHT | TVHT_ONITEMINDENT | TVHT_ONITEMBUTTON))
             ? items_.GetNode(info.hItem)
             : nullptr;
}

TTreeNode* TCustomTreeView::DropTarget() const {
  return items_.GetNode(reinterpret_cast<HTREEITEM>(Send(TVM_GETNEXTITEM, TVGN_DROPHILITE, 0)));
}

void TCustomTreeView::SetDropTarget(TTreeNode* node) {
  Send(TVM_SELECTITEM, TVGN_DROPHILITE, ItemParam(node ? node->handle_ : nullptr));
}

// True while the window has an edit box open, and false without a window, since Send then returns
// 0.
bool TCustomTreeView::IsEditing() const { return Send(TVM_GETEDITCONTROL) != 0; }

void TCustomTreeView::SetIndent(int value) {
  if (value == indent_) return;
  indent_ = value;
  Send(TVM_SETINDENT, static_cast<WPARAM>(value), 0);
}

bool TCustomTreeView::CustomSort(const TTVCompare& compare, bool recurse) {
  // An empty comparer sorts nothing and returns false.
  if (!compare) return false;
  SortChildren(nullptr, items_.roots_, compare, recurse);
  return true;
}

namespace {

// The window's order follows the nodes' new places.
int CompareByRank(LPARAM a, LPARAM b, LPARAM ranks) {
  // ranks maps each node pointer to its new position, so the window's callback compares positions;
  // a node at rank 2 against one at rank 0 gives 2, placing it later.
  const auto& rank = *reinterpret_cast<const std::unordered_map<LPARAM, int>*>(ranks);
  return rank.at(a) - rank.at(b);
}

}  // namespace

void TCustomTreeView::SortChildren(TTreeNode* parent, std::vector<TTreeNode*>& nodes, const TTVCompare& compare,
                                   bool recurse) {
  // A stable sort keeps nodes the comparer finds equal in their previous order; a negative result
  // from compare puts a before b.
  std::stable_sort(nodes.begin(), nodes.end(), [&](TTreeNode* a, TTreeNode* b) { return compare(a, b) < 0; });
  // The window is sorted only when there is one and the parent, if any, has an item in it, and it
  // is given the vector's new order.
  if (HandleAllocated() && (!parent || parent->handle_)) {
    std::unordered_map<LPARAM, int> ranks;
    ranks.reserve(nodes.size());
    for (size_t i = 0; i < nodes.size(); ++i) ranks[reinterpret_cast<LPARAM>(nodes[i])] = static_cast<int>(i);
    TVSORTCB sort;
    sort.hParent = parent ? parent->handle_ : TVI_ROOT;
    sort.lpfnCompare = &CompareByRank;
    sort.lParam = reinterpret_cast<LPARAM>(&ranks);
    Send(TVM_SORTCHILDRENCB, 0, reinterpret_cast<LPARAM>(&sort));
  }
  // Each child's own children are then sorted the same way.
  if (recurse)
    for (TTreeNode* child : nodes) SortChildren(child, child->children_, compare, true);
}

// ---- events ------------------------------------------------------------------------

bool TCustomTreeView::CanChange(TTreeNode* node) {
  // Each Can* event starts by allowing the change, and the handler may set allow to false.
  bool allow = true;
  if (OnChanging) OnChanging(this, node, allow);
  return allow;
}

void TCustomTreeView::Change(TTreeNode* node) {
  if (OnChange) OnChange(this, node);
}

bool TCustomTreeView::CanExpand(TTreeNode* node) {
  bool allow = true;
  if (OnExpanding) OnExpanding(this, node, allow);
  return allow;
}

void TCustomTreeView::Expand(TTreeNode* node) {
  if (OnExpanded) OnExpanded(this, node);
}

bool TCustomTreeView::CanCollapse(TTreeNode* node) {
  bool allow = true;
  if (OnCollapsing) OnCollapsing(this, node, allow);
  return allow;
}

void TCustomTreeView::Collapse(TTreeNode* node) {
  if (OnCollapsed) OnCollapsed(this, node);
}

bool TCustomTreeView::CanEdit(TTreeNode* node) {
  // A read-only view refuses edits without asking the handler.
  bool allow = !readOnly_;
  if (allow && OnEditing) OnEditing(this, node, allow);
  return allow;
}

void TCustomTreeView::Edit(TTreeNode* node, std::string& text) {
  // The handler may change text, and the result is stored through SetText, which also pushes it to
  // the window.
  if (OnEdited) OnEdited(this, node, text);
  node->SetText(text);
}

void TCustomTreeView::Delete(TTreeNode* node) {
  if (OnDeletion) OnDeletion(this, node);
}

void TCustomTreeView::GetImageIndex(TTreeNode* node) {
  if (OnGetImageIndex) OnGetImageIndex(this, node);
}

void TCustomTreeView::GetSelectedIndex(TTreeNode* node) {
  if (OnGetSelectedIndex) OnGetSelectedIndex(this, node);
}

bool TCustomTreeView::CustomDraw(const TRect& rect) {
  bool defaultDraw = true;
  if (OnCustomDraw) OnCustomDraw(this, rect, defaultDraw);
  return defaultDraw;
}

bool TCustomTreeView::CustomDrawItem(TTreeNode* node, TCustomDrawState state) {
  bool defaultDraw = true;
  if (OnCustomDrawItem) OnCustomDrawItem(this, node, state, defaultDraw);
  return defaultDraw;
}

// ---- notifications ---------------------------------------------------------------

LRESULT TCustomTreeView::ExpandingMessage(const NMTREEVIEW& n) {
  TTreeNode* node = items_.GetNode(n.itemNew.hItem);
  // Expansions caused by the framework, and items that map to no node, are allowed without asking.
  if (pushing_ || !node) return 0;
  const bool allow = n.action == TVE_EXPAND ? CanExpand(node) : CanCollapse(node);
  // A nonzero result stops the expansion or collapse.
  return allow ? 0 : 1;
}

void TCustomTreeView::DispInfoMessage(NMTVDISPINFO& info) {
  // The node pointer is taken straight from lParam, the value set by PushNode.
  TTreeNode* node = reinterpret_cast<TTreeNode*>(info.item.lParam);
  if (!node) return;
  if (info.item.mask & TVIF_IMAGE) {
    // The handler may set the node's image index, which is then read back for the window.
    GetImageIndex(node);
    info.item.iImage = node->imageIndex_;
  }
  if (info.item.mask & TVIF_SELECTEDIMAGE) {
    GetSelectedIndex(node);
    info.item.iSelectedImage = node->selectedIndex_;
  }
}

LRESULT TCustomTreeView::EndEditMessage(NMTVDISPINFO& info) {
  TTreeNode* node = items_.GetNode(info.item.hItem);
  // A null text means the user cancelled the edit.
  if (!node || !info.item.pszText) return 0;  // cancelled
  std::string text = info.item.pszText;
  Edit(node, text);
  return 0;  // the text was pushed as the handler left it
}

LRESULT TCustomTreeView::CustomDrawMessage(NMTVCUSTOMDRAW& draw) {
  const DWORD stage = draw.nmcd.dwDrawStage;
  const RECT& rc = draw.nmcd.rc;
  if (stage == CDDS_PREPAINT) {
    // The window is asked for per-item notifications only when an item handler exists.
    LRESULT result = OnCustomDrawItem ? CDRF_NOTIFYITEMDRAW : CDRF_DODEFAULT;
    if (!OnCustomDraw) return result;
    // The canvas draws on the window's DC only for the duration of the handler call.
    TCanvasOnDC lent(*canvas_, draw.nmcd.hdc);
    // A handler that clears defaultDraw makes the window skip its own drawing.
    if (!CustomDraw(Rect(rc.left, rc.top, rc.right, rc.bottom))) result |= CDRF_SKIPDEFAULT;
    return result;
  }
  // Only the item pre-paint stage reaches the item handler; all other stages draw by default.
  if (stage != CDDS_ITEMPREPAINT || !OnCustomDrawItem) return CDRF_DODEFAULT;
  TTreeNode* node = items_.GetNode(reinterpret_cast<HTREEITEM>(draw.nmcd.dwItemSpec));
  const TCustomDrawState state = CustomDrawState(draw.nmcd.uItemState);
  return ItemDrawStage(*canvas_, *this, draw.nmcd.hdc, draw.clrText, draw.clrTextBk,
                       [&] { return CustomDrawItem(node, state); });
}

void TCustomTreeView::RightClick() {
  if (!rightClickSelect_) return;
  POINT p{};
  // The cursor's screen position is turned into client coordinates for the hit test.
  GetCursorPos(&p);
  win::ScreenToClient(WindowHandle(), &p);
  if (TTreeNode* node = GetNodeAt(p.x, p.y)) SetSelected(node);
}

void TCustomTreeView::NotifyMessage(TMessage& m) {
  auto* header = reinterpret_cast<NMHDR*>(m.LParam);
  // Result 0 is the default for every notification.
  m.Result = 0;
  // What the window reports while the control goes is no user's change.
  if (ComponentState().Contains(csDestroying)) return;
  switch (header->code) {
    case TVN_SELCHANGING: {
      TTreeNode* node = items_.GetNode(reinterpret_cast<NMTREEVIEW*>(header)->itemNew.hItem);
      // Selections made by the framework go through without asking; a vetoed change returns 1,
      // which stops it.
      m.Result = pushing_ || CanChange(node) ? 0 : 1;
      return;
    }
    case TVN_SELCHANGED:
      if (!pushing_) Change(items_.GetNode(reinterpret_cast<NMTREEVIEW*>(header)->itemNew.hItem));
      return;
    case TVN_ITEMEXPANDING: m.Result = ExpandingMessage(*reinterpret_cast<NMTREEVIEW*>(header)); return;
    case TVN_ITEMEXPANDED: {
      const auto* n = reinterpret_cast<NMTREEVIEW*>(header);
      TTreeNode* node = items_.GetNode(n->itemNew.hItem);
      if (pushing_ || !node) return;
      // The action reported by the window decides whether OnExpanded or OnCollapsed fires.
      n->action == TVE_EXPAND ? Expand(node) : Collapse(node);
      return;
    }
    case TVN_BEGINLABELEDIT: {
      TTreeNode* node = items_.GetNode(reinterpret_cast<NMTVDISPINFO*>(header)->item.hItem);
      // Editing an item that maps to no node is refused, as is any edit CanEdit denies.
      m.Result = node && CanEdit(node) ? 0 : 1;
      return;
    }
    case TVN_ENDLABELEDIT: m.Result = EndEditMessage(*reinterpret_cast<NMTVDISPINFO*>(header)); return;
    case TVN_GETDISPINFO: return DispInfoMessage(*reinterpret_cast<NMTVDISPINFO*>(header));
    case NM_CUSTOMDRAW: m.Result = CustomDrawMessage(*reinterpret_cast<NMTVCUSTOMDRAW*>(header)); return;
    case NM_RCLICK: return RightClick();
    default: return;
  }
}

void TCustomTreeView::Dispatch(TMessage& m) {
  switch (m.Msg) {
    case CN_NOTIFY: return NotifyMessage(m);
    case CM_COLORCHANGED:
      // Color and font changes are sent to the window before the base class handles the message;
      // the font is sent with redraw on.
      Send(TVM_SETBKCOLOR, 0, static_cast<LPARAM>(ColorToRGB(Color())));
      return TWinControl::Dispatch(m);
    case CM_FONTCHANGED:
      Send(WM_SETFONT, reinterpret_cast<WPARAM>(Font()->Handle()), 1);
      return TWinControl::Dispatch(m);
    default: return TWinControl::Dispatch(m);
  }
}

const ClassInfo& TTreeView::StaticClass() {
  // Registers the class under its own name with no properties beyond those of TCustomTreeView.
  static const ClassInfo info = ClassBuilder<TTreeView>("TTreeView", TCustomTreeView::StaticClass()).Done();
  return info;
}

}  // namespace qelo::vcl
