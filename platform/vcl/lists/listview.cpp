/*
 * Wraps the native list-view window. TCustomListView holds columns, groups and items as objects
 * and mirrors each change into the window through Send, which does nothing while no window exists.
 * TListItems keeps raw item pointers and deletes them; an item's destructor removes it from the
 * list and the window. CreateWnd pushes the stored styles, image lists, columns, groups and items
 * into a new window, and DestroyWnd first reads selection, focus, state images and column widths
 * back so a re-created window gets them again. Notifications become events through NotifyMessage,
 * and custom drawing goes through CustomDrawMessage. In owner-data mode the program supplies the
 * texts, so pushes, sorts and inserts are skipped or refused.
 */
#include "vcl/lists/listview.h"

#include "vcl/sysutils.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace qelo::vcl {
namespace {

using namespace win;

int ColumnFormat(TAlignment alignment) {
  // Any alignment other than right or centre maps to left.
  switch (alignment) {
    case taRightJustify: return LVCFMT_RIGHT;
    case taCenter: return LVCFMT_CENTER;
    default: return LVCFMT_LEFT;
  }
}

// Handed to the window's sort and passed back to NativeCompare. It lives on CustomSort's stack,
// which holds because LVM_SORTITEMS is sent and handled before Send returns.
struct SortContext {
  TLVCompare compare;
  intptr_t data;
};

int NativeCompare(LPARAM a, LPARAM b, LPARAM context) {
  const auto* c = reinterpret_cast<const SortContext*>(context);
  // The window passes each item's lParam, which PushItem set to the TListItem pointer, so the
  // comparer gets the objects back.
  return c->compare(reinterpret_cast<TListItem*>(a), reinterpret_cast<TListItem*>(b), c->data);
}

}  // namespace

const EnumInfo kViewStyleInfo{"TViewStyle", {"vsIcon", "vsSmallIcon", "vsList", "vsReport"}};
const EnumInfo kSortTypeInfo{"TSortType", {"stNone", "stData", "stText", "stBoth"}};

// ---- columns -------------------------------------------------------------------

const ClassInfo& TListColumn::StaticClass() {
  // Published properties and their accessors, as form files read and write them.
  static const ClassInfo info =
      ClassBuilder<TListColumn>("TListColumn", TPersistent::StaticClass())
          .String("Caption", &TListColumn::Caption, &TListColumn::SetCaption)
          .Integer("Width", &TListColumn::Width, &TListColumn::SetWidth)
          .Enum("Alignment", kAlignmentInfo, &TListColumn::Alignment, &TListColumn::SetAlignment)
          .Integer("ImageIndex", &TListColumn::ImageIndex, &TListColumn::SetImageIndex)
          .Done();
  return info;
}

const ClassInfo& TListColumns::StaticClass() {
  static const ClassInfo info = ClassBuilder<TListColumns>("TListColumns", TCollection::StaticClass()).Done();
  return info;
}

TListColumn::TListColumn(TCustomListView* owner, int index) : owner_(owner), index_(index) {}

LVCOLUMN TListColumn::Native(UINT mask) const {
  LVCOLUMN c;
  c.mask = mask;
  // LVCFMT_IMAGE is added only when an image index is set (0 or more), so -1 shows no image.
  c.fmt = ColumnFormat(alignment_) | (imageIndex_ >= 0 ? LVCFMT_IMAGE : 0);
  c.cx = width_;
  // Points into caption_; each caller sends the struct at once, before caption_ can change.
  c.pszText = const_cast<char*>(caption_.c_str());
  c.iSubItem = index_;
  c.iImage = imageIndex_;
  return c;
}

void TListColumn::Push(UINT mask) {
  LVCOLUMN c = Native(mask);
  // Sends only the fields in mask for this column's index; with no window the values stay stored
  // for CreateWnd.
  owner_->Send(LVM_SETCOLUMN, static_cast<WPARAM>(index_), reinterpret_cast<LPARAM>(&c));
}

void TListColumn::SetCaption(const std::string& caption) {
  if (caption == caption_) return;
  caption_ = caption;
  Push(LVCF_TEXT);
}

int TListColumn::Width() const {
  if (!owner_->HandleAllocated()) return width_;
  // With a window the live width is read, since the user may have dragged the column; DestroyWnd
  // copies it back into width_ before the window goes.
  return static_cast<int>(owner_->Send(LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(index_)));
}

void TListColumn::SetWidth(int width) {
  // Negative widths become 0. There is no equality check, so the window always gets the width
  // again.
  width_ = std::max(width, 0);
  owner_->Send(LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(index_), width_);
}

void TListColumn::SetAlignment(TAlignment alignment) {
  if (alignment == alignment_) return;
  alignment_ = alignment;
  Push(LVCF_FMT);
}

void TListColumn::SetImageIndex(int index) {
  if (index == imageIndex_) return;
  imageIndex_ = index;
  // LVCF_FMT goes too, because Native sets the image flag in fmt from imageIndex_.
  Push(LVCF_FMT | LVCF_IMAGE);
}

TListColumn* TListColumns::Add() {
  const int index = Count();
  columns_.push_back(std::make_unique<TListColumn>(owner_, index));
  // The new column is inserted with all its fields at index Count before the push, so it lands
  // last.
  LVCOLUMN c = columns_.back()->Native(LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM | LVCF_IMAGE);
  owner_->Send(LVM_INSERTCOLUMN, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&c));
  return columns_.back().get();
}

TListColumn* TListColumns::Items(int index) const {
  if (index < 0 || index >= Count()) throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  return columns_[static_cast<size_t>(index)].get();
}

void TListColumns::Delete(int index) {
  // Validates the index and throws EListError before the window or the list is touched.
  Items(index);
  owner_->Send(LVM_DELETECOLUMN, static_cast<WPARAM>(index));
  columns_.erase(columns_.begin() + index);
  // Later columns move down one place, so their stored indexes are renumbered to keep Push and
  // Width aimed at the right column.
  for (int i = index; i < Count(); ++i) columns_[static_cast<size_t>(i)]->index_ = i;
}

void TListColumns::Clear() {
  while (Count() > 0) Delete(Count() - 1);
}

// ---- items ---------------------------------------------------------------------

TListItem::TListItem(TListItems* owner) : owner_(owner), subItems_(std::make_unique<TStringList>()) {
  // Any edit of the sub-item strings is mirrored into the window through SubItemsChanged.
  subItems_->OnChange = [this](TObject*) { SubItemsChanged(); };
}

TListItem::~TListItem() {
  // Remove clears owner_, so an item that has already left its list does nothing more here.
  if (owner_) owner_->Remove(this);
}

TCustomListView* TListItem::ListView() const { return owner_ ? owner_->Owner() : nullptr; }

int TListItem::Index() const {
  // dataIndex_ of 0 or more marks an item that stands for an owner-data row; otherwise the index
  // is found by a linear search of the list.
  if (dataIndex_ >= 0) return dataIndex_;
  return owner_ ? owner_->IndexOf(this) : -1;
}

// An owner-data list asks for its texts; nothing is pushed.
void TListItem::PushText(int subItem) const {
  TCustomListView* view = ListView();
  if (!view || !view->HandleAllocated() || view->ownerData_) return;
  // Sub-item n lives at subItems_[n-1]; one past the count gives empty text, which clears that
  // column in the window (with 2 sub-items, subItem 3 is sent as "").
  const std::string text = subItem == 0 ? caption_
                           : subItem <= subItems_->Count() ? subItems_->Get(subItem - 1)
                                                           : std::string();
  LVITEM item;
  item.iSubItem = subItem;
  item.pszText = const_cast<char*>(text.c_str());
  view->Send(LVM_SETITEMTEXT, static_cast<WPARAM>(Index()), reinterpret_cast<LPARAM>(&item));
}

void TListItem::SetCaption(const std::string& caption) {
  if (caption == caption_) return;
  caption_ = caption;
  PushText(0);
  TCustomListView* view = ListView();
  // Re-sorts only for text sorting and outside BeginUpdate/EndUpdate; EndUpdate sorts once at the
  // end instead.
  if (view && !view->ownerData_ && (view->sortType_ == stText || view->sortType_ == stBoth) && owner_->updateCount_ == 0)
    view->AlphaSort();
}

void TListItem::SubItemsChanged() {
  const size_t count = static_cast<size_t>(subItems_->Count());
  // Texts of sub-items that went are cleared in the window too.
  for (size_t i = 0; i < std::max(count, pushedSubItems_); ++i) PushText(static_cast<int>(i) + 1);
  // Remembers how many were sent, so a later shrink knows how far to clear: going from 3 to 1
  // pushes sub-items 1 to 3, and 2 and 3 get empty text.
  pushedSubItems_ = count;
}

void TListItem::SetImageIndex(int index) {
  if (index == imageIndex_) return;
  imageIndex_ = index;
  TCustomListView* view = ListView();
  // With no window, or in owner-data mode, the index is only stored; PushItem sends it when the
  // item is inserted.
  if (!view || !view->HandleAllocated() || view->ownerData_) return;
  LVITEM item;
  item.mask = LVIF_IMAGE;
  item.iItem = Index();
  item.iImage = index;
  view->Send(LVM_SETITEM, 0, reinterpret_cast<LPARAM>(&item));
}

bool TListItem::HasState(UINT bit) const {
  TCustomListView* view = ListView();
  // Without a window the answer comes from states_, which SaveStates fills and PushItem sends
  // again.
  if (!view || !view->HandleAllocated()) return (states_ & bit) != 0;
  return (view->Send(LVM_GETITEMSTATE, static_cast<WPARAM>(Index()), bit) & bit) != 0;
}

void TListItem::SetState(UINT bit, bool on) {
  TCustomListView* view = ListView();
  if (!view || !view->HandleAllocated()) {
    // Only the given bit is set or cleared in the stored states; the others keep their values.
    states_ = on ? (states_ | bit) : (states_ & ~bit);
    return;
  }
  LVITEM item;
  item.stateMask = bit;
  item.state = on ? bit : 0;
  // stateMask limits the change to the given bit, so other states of the item stay as they are.
  view->Send(LVM_SETITEMSTATE, static_cast<WPARAM>(Index()), reinterpret_cast<LPARAM>(&item));
}

int TListItem::StateIndex() const {
  TCustomListView* view = ListView();
  if (!view || !view->HandleAllocated()) return stateIndex_;
  const auto state = static_cast<UINT>(view->Send(LVM_GETITEMSTATE, static_cast<WPARAM>(Index()), LVIS_STATEIMAGEMASK));
  // The window keeps a 1-based state image number in bits 12 to 15, 0 meaning none. So number 2
  // gives index 1, and none gives -1, the same convention as stateIndex_.
  return static_cast<int>((state & LVIS_STATEIMAGEMASK) >> 12) - 1;
}

void TListItem::SetStateIndex(int index) {
  TCustomListView* view = ListView();
  if (!view || !view->HandleAllocated()) {
    stateIndex_ = index;
    return;
  }
  LVITEM item;
  item.stateMask = LVIS_STATEIMAGEMASK;
  // Index 0 (the first state image) is sent as number 1; index -1 sends 0 and removes the state
  // image.
  item.state = INDEXTOSTATEIMAGEMASK(index + 1);
  view->Send(LVM_SETITEMSTATE, static_cast<WPARAM>(Index()), reinterpret_cast<LPARAM>(&item));
}

void TListItem::SaveStates() {
  // Called by DestroyWnd while the window still exists, so the getters read the window's values
  // into the fields PushItem will use.
  states_ = (Selected() ? LVIS_SELECTED : 0) | (Focused() ? LVIS_FOCUSED : 0);
  stateIndex_ = StateIndex();
}

TRect TListItem::DisplayRect(TDisplayCode code) const {
  TCustomListView* view = ListView();
  RECT r{};
  // LVM_GETITEMRECT reads the kind of rectangle from left on input. A failed call, or no view,
  // gives an empty rectangle.
  r.left = static_cast<int>(code);  // drBounds..drSelectBounds are LVIR_BOUNDS..LVIR_SELECTBOUNDS
  if (!view || !view->Send(LVM_GETITEMRECT, static_cast<WPARAM>(Index()), reinterpret_cast<LPARAM>(&r))) return {};
  return Rect(r.left, r.top, r.right, r.bottom);
}

void TListItem::MakeVisible() {
  if (TCustomListView* view = ListView()) view->Send(LVM_ENSUREVISIBLE, static_cast<WPARAM>(Index()), 0);
}

bool TListItem::EditCaption() {
  TCustomListView* view = ListView();
  return view && view->Send(LVM_EDITLABEL, static_cast<WPARAM>(Index())) != 0;
}

// The destructor removes the item from its list and the window; the pointer is invalid afterwards.
void TListItem::Delete() { delete this; }

// Deletes every item it still holds.
TListItems::~TListItems() { Clear(); }

TListItem* TListItems::Insert(int index) {
  // Owner-data rows have no item objects, so inserting is refused with an exception.
  if (owner_->ownerData_) throw EListError("An owner-data list holds no items of its own: set Items.Count");
  // index may equal Count, which appends.
  if (index < 0 || index > Count()) throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  auto* item = new TListItem(this);
  // With check boxes on, a new item starts at state image 0 so the window shows its box.
  if (owner_->checkboxes_) item->stateIndex_ = 0;
  items_.insert(items_.begin() + index, item);
  // The item is in items_ before PushItem, which reads it from there; OnInsert runs after it is in
  // the window.
  PushItem(index);
  if (owner_->OnInsert) owner_->OnInsert(owner_, item);
  return item;
}

void TListItems::PushItem(int index) const {
  if (!owner_->HandleAllocated()) return;
  TListItem* item = items_[static_cast<size_t>(index)];
  LVITEM native;
  // LVIF_PARAM stores the item pointer, which sorting and ReadOrderBack rely on to map window rows
  // back to objects.
  native.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM | LVIF_STATE | LVIF_GROUPID;
  native.iItem = index;
  native.iGroupId = item->groupId_ < 0 ? I_GROUPIDNONE : item->groupId_;
  native.pszText = const_cast<char*>(item->caption_.c_str());
  native.iImage = item->imageIndex_;
  native.lParam = reinterpret_cast<LPARAM>(item);
  // The state image is sent only when the item has one, so items without one keep the window's
  // default.
  native.stateMask = LVIS_SELECTED | LVIS_FOCUSED | (item->stateIndex_ >= 0 ? LVIS_STATEIMAGEMASK : 0);
  native.state = item->states_ | (item->stateIndex_ >= 0 ? INDEXTOSTATEIMAGEMASK(item->stateIndex_ + 1) : 0);
  // While this flag is set, ItemChanging and ItemChanged raise no events for the window's own
  // insert notifications.
  owner_->creatingItems_ = true;
  owner_->Send(LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&native));
  owner_->creatingItems_ = false;
  // A new window row has no sub-item texts, so the count sent so far is reset and every sub-item
  // is pushed.
  item->pushedSubItems_ = 0;
  item->SubItemsChanged();
}


int TListItems::IndexOf(const TListItem* item) const {
  auto it = std::find(items_.begin(), items_.end(), item);
  // Returns -1 for a pointer not in the list.
  return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

// Deleting the object is enough: its destructor calls Remove.
void TListItems::Delete(int index) { delete Item(index); }

void TListItems::Clear() {
  // Owner-data lists hold no objects, so only the count is set to zero.
  if (owner_->ownerData_) return SetCount(0);
  // The update bracket keeps SetCaption from sorting during the loop; EndUpdate sorts once and
  // repaints. Deleting from the end avoids shifting the rest of the vector.
  BeginUpdate();
  while (Count() > 0) Delete(Count() - 1);
  EndUpdate();
}

// An item that is being deleted leaves the list and the window.
void TListItems::Remove(TListItem* item) {
  const int index = IndexOf(item);
  // An item that is not in the list is ignored, so a second call does nothing.
  if (index < 0) return;
  // OnDeletion is not raised while the control itself is being destroyed.
  if (owner_->OnDeletion && !owner_->ComponentState().Contains(csDestroying)) owner_->OnDeletion(owner_, item);
  owner_->Send(LVM_DELETEITEM, static_cast<WPARAM>(index));
  items_.erase(items_.begin() + index);
  // Cleared so the item's destructor does not call Remove again.
  item->owner_ = nullptr;
}

void TListItems::BeginUpdate() { ++updateCount_; }

void TListItems::EndUpdate() {
  // A call with no matching BeginUpdate is ignored, and only the outermost one acts: after two
  // BeginUpdate calls, the first EndUpdate just drops the count to 1.
  if (updateCount_ == 0 || --updateCount_ > 0) return;
  if (owner_->sortType_ != stNone) owner_->AlphaSort();
  owner_->Invalidate();
}

// ---- the control ---------------------------------------------------------------------

const ClassInfo& TCustomListView::StaticClass() {
  // Published properties and events of the list view, as form files name them.
  static const ClassInfo info =
      ClassBuilder<TCustomListView>("TCustomListView", TWinControl::StaticClass())
          .Enum("ViewStyle", kViewStyleInfo, &TCustomListView::ViewStyle, &TCustomListView::SetViewStyle)
          .Boolean("MultiSelect", &TCustomListView::MultiSelect, &TCustomListView::SetMultiSelect)
          .Boolean("ReadOnly", &TCustomListView::ReadOnly, &TCustomListView::SetReadOnly)
          .Boolean("RowSelect", &TCustomListView::RowSelect, &TCustomListView::SetRowSelect)
          .Boolean("Checkboxes", &TCustomListView::Checkboxes, &TCustomListView::SetCheckboxes)
          .Boolean("GridLines", &TCustomListView::GridLines, &TCustomListView::SetGridLines)
          .Boolean("FullDrag", &TCustomListView::FullDrag, &TCustomListView::SetFullDrag)
          .Enum("BorderStyle", kBorderStyleInfo, &TCustomListView::BorderStyle, &TCustomListView::SetBorderStyle)
          .Object<TListColumns>("Columns", &TCustomListView::Columns)
          .Object<TListGroups>("Groups", &TCustomListView::Groups)
          .Boolean("GroupView", &TCustomListView::GroupView, &TCustomListView::SetGroupView)
          .Component("GroupHeaderImages", &TCustomListView::GroupHeaderImages, &TCustomListView::SetGroupHeaderImages)
          .Boolean("OwnerData", &TCustomListView::OwnerData, &TCustomListView::SetOwnerData)
          .Integer("HoverTime", &TCustomListView::HoverTime, &TCustomListView::SetHoverTime)
          .Boolean("HideSelection", &TCustomListView::HideSelection, &TCustomListView::SetHideSelection)
          .Boolean("OwnerDraw", &TCustomListView::OwnerDraw, &TCustomListView::SetOwnerDraw)
          .Boolean("ColumnClick", &TCustomListView::ColumnClick, &TCustomListView::SetColumnClick)
          .Boolean("ShowColumnHeaders", &TCustomListView::ShowColumnHeaders, &TCustomListView::SetShowColumnHeaders)
          .Enum("SortType", kSortTypeInfo, &TCustomListView::SortType, &TCustomListView::SetSortType)
          .Component("SmallImages", &TCustomListView::SmallImages, &TCustomListView::SetSmallImages)
          .Component("StateImages", &TCustomListView::StateImages, &TCustomListView::SetStateImages)
          .Event("OnChanging", &TCustomListView::OnChanging)
          .Event("OnChange", &TCustomListView::OnChange)
          .Event("OnSelectItem", &TCustomListView::OnSelectItem)
          .Event("OnItemChecked", &TCustomListView::OnItemChecked)
          .Event("OnDeletion", &TCustomListView::OnDeletion)
          .Event("OnInsert", &TCustomListView::OnInsert)
          .Event("OnColumnClick", &TCustomListView::OnColumnClick)
          .Event("OnColumnDragged", &TCustomListView::OnColumnDragged)
          .Event("OnDataStateChange", &TCustomListView::OnDataStateChange)
          .Event("OnEditing", &TCustomListView::OnEditing)
          .Event("OnEdited", &TCustomListView::OnEdited)
          .Event("OnInfoTip", &TCustomListView::OnInfoTip)
          .Event("OnCompare", &TCustomListView::OnCompare)
          .Event("OnDrawItem", &TCustomListView::OnDrawItem)
          .Event("OnCustomDraw", &TCustomListView::OnCustomDraw)
          .Event("OnCustomDrawItem", &TCustomListView::OnCustomDrawItem)
          .Event("OnCustomDrawSubItem", &TCustomListView::OnCustomDrawSubItem)
          .Event("OnAdvancedCustomDraw", &TCustomListView::OnAdvancedCustomDraw)
          .Event("OnAdvancedCustomDrawItem", &TCustomListView::OnAdvancedCustomDrawItem)
          .Event("OnAdvancedCustomDrawSubItem", &TCustomListView::OnAdvancedCustomDrawSubItem)
          .Event("OnColumnRightClick", &TCustomListView::OnColumnRightClick)
          .Event("OnData", &TCustomListView::OnData)
          .Event("OnDataHint", &TCustomListView::OnDataHint)
          .Event("OnDataFind", &TCustomListView::OnDataFind)
          .Done();
  return info;
}

TCustomListView::TCustomListView(TComponent* owner)
    : TWinControl(owner),
      columns_(std::make_unique<TListColumns>(this)),
      groups_(std::make_unique<TListGroups>(this)),
      items_(this),
      canvas_(std::make_unique<TCanvas>()) {
  // Default size 250 by 150, a tab stop, and the window colour rather than the parent's.
  SetBounds(Left(), Top(), 250, 150);
  SetTabStop(true);
  SetParentColor(false);
  SetColor(clWindow);
  // All three image list links send changes to ImageListChange, which works out which list changed
  // from the sender.
  smallLink_.OnChange = [this](TObject* s) { ImageListChange(s); };
  stateLink_.OnChange = [this](TObject* s) { ImageListChange(s); };
  groupHeaderLink_.OnChange = [this](TObject* s) { ImageListChange(s); };
}

TCustomListView::~TCustomListView() {
  // Items go first while the control and its window are still there, so Remove can send deletions
  // and raise OnDeletion.
  items_.Clear();
  // Unregistered so image lists that live on do not call back into a destroyed control.
  if (smallImages_) smallImages_->UnRegisterChanges(&smallLink_);
  if (stateImages_) stateImages_->UnRegisterChanges(&stateLink_);
  if (groupHeaderImages_) groupHeaderImages_->UnRegisterChanges(&groupHeaderLink_);
}

LRESULT TCustomListView::Send(UINT msg, WPARAM w, LPARAM l) const {
  // Returns 0 with no window; the getters below use that as "no result" and fall back to stored
  // values.
  return HandleAllocated() ? win::SendMessage(WindowHandle(), msg, w, l) : 0;
}

void TCustomListView::CreateParams(TCreateParams& p) {
  TWinControl::CreateParams(p);
  // Indexed by the viewStyle_ ordinal, in the order vsIcon, vsSmallIcon, vsList, vsReport.
  static constexpr DWORD kViewStyles[] = {LVS_ICON, LVS_SMALLICON, LVS_LIST, LVS_REPORT};
  p.WinClassName = WC_LISTVIEW;
  // These window styles are read only when the window is made, which is why their setters
  // re-create it.
  p.Style |= kViewStyles[viewStyle_];
  if (borderStyle_ == bsSingle) p.ExStyle |= WS_EX_CLIENTEDGE;
  if (!multiSelect_) p.Style |= LVS_SINGLESEL;
  if (!readOnly_) p.Style |= LVS_EDITLABELS;
  if (!hideSelection_) p.Style |= LVS_SHOWSELALWAYS;
  if (ownerDraw_) p.Style |= LVS_OWNERDRAWFIXED;
  if (!columnClick_) p.Style |= LVS_NOSORTHEADER;
  if (!showColumnHeaders_) p.Style |= LVS_NOCOLUMNHEADER;
  if (ownerData_) p.Style |= LVS_OWNERDATA;
}

DWORD TCustomListView::ExStyle() const {
  // LVS_EX_INFOTIP is always on, so the window asks for tips through LVN_GETINFOTIP; the other
  // bits follow their flags.
  return LVS_EX_INFOTIP | (rowSelect_ ? LVS_EX_FULLROWSELECT : 0) | (checkboxes_ ? LVS_EX_CHECKBOXES : 0) |
         (gridLines_ ? LVS_EX_GRIDLINES : 0) | (fullDrag_ ? LVS_EX_HEADERDRAGDROP : 0);
}

void TCustomListView::CreateWnd() {
  const INITCOMMONCONTROLSEX classes{sizeof(INITCOMMONCONTROLSEX), ICC_LISTVIEW_CLASSES};
  InitCommonControlsEx(&classes);
  TWinControl::CreateWnd();
  // Stored settings are pushed in order: font, extended styles, colours, image lists, hover time,
  // then columns, groups and items, so items are inserted after the columns and groups they refer
  // to.
  Send(WM_SETFONT, reinterpret_cast<WPARAM>(Font()->Handle()), 0);
  Send(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<LPARAM>(ExStyle()));
  Send(LVM_SETBKCOLOR, 0, static_cast<LPARAM>(ColorToRGB(Color())));
  Send(LVM_SETTEXTBKCOLOR, 0, static_cast<LPARAM>(ColorToRGB(Color())));
  PushImageList(LVSIL_SMALL, smallImages_);
  PushImageList(LVSIL_STATE, stateImages_);
  PushImageList(LVSIL_GROUPHEADER, groupHeaderImages_);
  Send(LVM_SETHOVERTIME, 0, hoverTime_);
  for (const auto& column : columns_->columns_) {
    LVCOLUMN c = column->Native(LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM | LVCF_IMAGE);
    Send(LVM_INSERTCOLUMN, static_cast<WPARAM>(column->index_), reinterpret_cast<LPARAM>(&c));
  }
  PushGroups();
  // An owner-data window is only told how many rows there are; texts come later through
  // LVN_GETDISPINFO.
  if (ownerData_) Send(LVM_SETITEMCOUNT, static_cast<WPARAM>(items_.dataCount_));
  else
    for (int i = 0; i < items_.Count(); ++i) items_.PushItem(i);
}

void TCustomListView::DestroyWnd() {
  // The window's state is read back into the objects before the base class destroys the window, so
  // CreateWnd can restore it.
  for (TListItem* item : items_.items_) item->SaveStates();
  for (const auto& column : columns_->columns_) column->width_ = column->Width();
  TWinControl::DestroyWnd();
}

void TCustomListView::SetStyleFlag(bool& field, bool value) {
  if (field == value) return;
  field = value;
  // The flag is a creation style, so the window is rebuilt to apply it.
  RecreateWnd();
}

void TCustomListView::SetExFlag(bool& field, bool value) {
  if (field == value) return;
  field = value;
  // Items made before the window get their check box state image with it.
  if (&field == &checkboxes_ && !HandleAllocated())
    for (TListItem* item : items_.items_) item->stateIndex_ = value ? std::max(item->stateIndex_, 0) : -1;
  // Extended styles change live, so no re-creation is needed; with no window nothing is sent.
  Send(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<LPARAM>(ExStyle()));
}

void TCustomListView::SetBorderStyle(TBorderStyle style) {
  if (style == borderStyle_) return;
  borderStyle_ = style;
  RecreateWnd();
}

win::HWND TCustomListView::HeaderHandle() const {
  // Gives a null handle while the list has no window, since Send returns 0.
  return reinterpret_cast<win::HWND>(Send(LVM_GETHEADER));
}

void TCustomListView::SetViewStyle(TViewStyle style) {
  if (style == viewStyle_) return;
  viewStyle_ = style;
  RecreateWnd();
}

void TCustomListView::PushImageList(int which, TImageList* list) const {
  // A null list sends a null handle, which removes the list of that kind from the window.
  Send(LVM_SETIMAGELIST, static_cast<WPARAM>(which), reinterpret_cast<LPARAM>(list ? list->Handle() : nullptr));
}

void TCustomListView::SetImageList(TImageList*& field, TChangeLink& link, TImageList* list, int which) {
  // The window is updated only when ChangeImageList reports that the field changed.
  if (ChangeImageList(field, list, link, *this)) PushImageList(which, field);
}

void TCustomListView::SetSmallImages(TImageList* images) { SetImageList(smallImages_, smallLink_, images, LVSIL_SMALL); }
void TCustomListView::SetStateImages(TImageList* images) { SetImageList(stateImages_, stateLink_, images, LVSIL_STATE); }

// A list whose size or images changed is given to the window again, so the
// rows take the new height.
void TCustomListView::ImageListChange(TObject* sender) {
  if (sender == smallImages_) PushImageList(LVSIL_SMALL, smallImages_);
  if (sender == stateImages_) PushImageList(LVSIL_STATE, stateImages_);
  if (sender == groupHeaderImages_) PushImageList(LVSIL_GROUPHEADER, groupHeaderImages_);
}

void TCustomListView::Notification(TComponent* component, TOperation operation) {
  TWinControl::Notification(component, operation);
  if (operation != opRemove) return;
  // A list that goes is told last, when only its component part is left
  // (its links were already let go): forget it without calling it.
  if (component == smallImages_) {
    smallImages_ = nullptr;
    PushImageList(LVSIL_SMALL, nullptr);
  }
  if (component == stateImages_) {
    stateImages_ = nullptr;
    PushImageList(LVSIL_STATE, nullptr);
  }
  if (component == groupHeaderImages_) {
    groupHeaderImages_ = nullptr;
    PushImageList(LVSIL_GROUPHEADER, nullptr);
  }
}

TListItem* TCustomListView::ItemOf(int index) const {
  // Returns null for any index out of range, including the -1 the window gives for "none".
  return index >= 0 && index < items_.Count() ? items_.Item(index) : nullptr;
}

TListItem* TCustomListView::Selected() const {
  if (HandleAllocated())
    return ItemOf(static_cast<int>(Send(LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED)));
  for (TListItem* item : items_.items_)
    if (item->Selected()) return item;
  return nullptr;
}

void TCustomListView::SetSelected(TListItem* item) {
  // Clearing first leaves at most this one item selected.
  ClearSelection();
  if (item) item->SetSelected(true);
}

void TCustomListView::ClearSelection() {
  if (ownerData_) {
    LVITEM none;
    none.stateMask = LVIS_SELECTED;
    // Index -1 sends the state to every row, since an owner-data list has no item objects to walk.
    Send(LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&none));
    return;
  }
  for (TListItem* item : items_.items_)
    if (item->Selected()) item->SetSelected(false);
}

int TCustomListView::SelCount() const {
  // With a window the count comes from it; otherwise the stored states of the items are counted.
  if (HandleAllocated()) return static_cast<int>(Send(LVM_GETSELECTEDCOUNT));
  return static_cast<int>(std::count_if(items_.items_.begin(), items_.items_.end(),
                                        [](const TListItem* i) { return i->Selected(); }));
}

TListItem* TCustomListView::ItemFocused() const {
  if (HandleAllocated())
    return ItemOf(static_cast<int>(Send(LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED)));
  for (TListItem* item : items_.items_)
    if (item->Focused()) return item;
  return nullptr;
}

void TCustomListView::SetItemFocused(TListItem* item) {
  // The old item is unfocused only when it differs from the new one.
  if (TListItem* old = ItemFocused(); old && old != item) old->SetFocused(false);
  if (item) item->SetFocused(true);
}

TListItem* TCustomListView::GetItemAt(int x, int y) const {
  LVHITTESTINFO info;
  info.pt = POINT{x, y};
  const int index = static_cast<int>(Send(LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)));
  // The index is used only when the flags say the point is on an item.
  return (info.flags & LVHT_ONITEM) ? ItemOf(index) : nullptr;
}

THitTests TCustomListView::GetHitTestInfoAt(int x, int y) const {
  LVHITTESTINFO info;
  info.pt = POINT{x, y};
  Send(LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info));
  THitTests tests;
  static constexpr std::pair<UINT, THitTest> kFlags[] = {
      {LVHT_ABOVE, htAbove},          {LVHT_BELOW, htBelow},        {LVHT_NOWHERE, htNowhere},
      {LVHT_ONITEMICON, htOnIcon},    {LVHT_ONITEMLABEL, htOnLabel}, {LVHT_ONITEMSTATEICON, htOnStateIcon},
      {LVHT_TOLEFT, htToLeft},        {LVHT_TORIGHT, htToRight}};
  for (const auto& [flag, test] : kFlags)
    if (info.flags & flag) tests.Include(test);
  // LVHT_ONITEM is the icon, label and state icon flags together, so htOnItem is added when any of
  // them is set.
  if (info.flags & LVHT_ONITEM) tests.Include(htOnItem);
  return tests;
}

// dx and dy are passed to LVM_SCROLL as they are.
void TCustomListView::Scroll(int dx, int dy) { Send(LVM_SCROLL, static_cast<WPARAM>(dx), dy); }

void TCustomListView::SetSortType(TSortType type) {
  if (type == sortType_) return;
  sortType_ = type;
  // Setting stNone leaves the current order as it is.
  if (type != stNone) AlphaSort();
}

bool TCustomListView::AlphaSort() {
  return CustomSort(
      [](TListItem* a, TListItem* b, intptr_t) {
        // The view comes from the first item, so both items must belong to a list view.
        TCustomListView* view = a->ListView();
        int result = 0;
        if (view->OnCompare) {
          // An OnCompare handler decides on its own; result starts at 0, meaning equal.
          view->OnCompare(view, a, b, 0, result);
          return result;
        }
        // stText and stBoth compare captions; for stBoth, and for stData, equal results fall back
        // to Data. Equal captions with Data 5 and 9 give -1.
        if (view->sortType_ != stData) result = CompareText(a->Caption(), b->Caption());
        if (result == 0 && view->sortType_ != stText && a->Data() != b->Data()) result = a->Data() < b->Data() ? -1 : 1;
        return result;
      },
      0);
}

// The program keeps an owner-data list's order.
bool TCustomListView::CustomSort(TLVCompare compare, intptr_t data) {
  // Refused with no comparer or in owner-data mode.
  if (!compare || ownerData_) return false;
  if (!HandleAllocated()) {
    // With no window the vector is sorted directly; stable_sort keeps equal items in their
    // previous order.
    std::stable_sort(items_.items_.begin(), items_.items_.end(),
                     [&](TListItem* a, TListItem* b) { return compare(a, b, data) < 0; });
    return true;
  }
  SortContext context{compare, data};
  // The context pointer goes in wParam and the callback in lParam.
  if (!Send(LVM_SORTITEMS, reinterpret_cast<WPARAM>(&context), reinterpret_cast<LPARAM>(&NativeCompare))) return false;
  // The window sorted its rows, not items_, so the order is read back to keep list indexes
  // matching window rows.
  ReadOrderBack();
  return true;
}

void TCustomListView::ReadOrderBack() {
  for (int i = 0; i < items_.Count(); ++i) {
    LVITEM item;
    item.mask = LVIF_PARAM;
    item.iItem = i;
    Send(LVM_GETITEM, 0, reinterpret_cast<LPARAM>(&item));
    // Each row's lParam is the item pointer PushItem stored, so items_ gets the window's order.
    items_.items_[static_cast<size_t>(i)] = reinterpret_cast<TListItem*>(item.lParam);
  }
}

bool TCustomListView::CanEdit(TListItem* item) {
  // A read-only list refuses without asking OnEditing.
  bool allow = !readOnly_;
  if (allow && OnEditing) OnEditing(this, item, allow);
  return allow;
}

bool TCustomListView::CanChange(TListItem* item, TItemChange change) {
  bool allow = true;
  // OnChanging vetoes the change by clearing allow.
  if (OnChanging) OnChanging(this, item, change, allow);
  return allow;
}

void TCustomListView::Change(TListItem* item, TItemChange change) {
  if (OnChange) OnChange(this, item, change);
}

void TCustomListView::ColClick(TListColumn* column) {
  if (OnColumnClick) OnColumnClick(this, column);
}

void TCustomListView::ColRightClick(TListColumn* column, TPoint point) {
  if (OnColumnRightClick) OnColumnRightClick(this, column, point);
}

void TCustomListView::ColumnDragged() {
  if (OnColumnDragged) OnColumnDragged(this);
}

void TCustomListView::DataStateChange(int startIndex, int endIndex, TItemStates oldState, TItemStates newState) {
  if (OnDataStateChange) OnDataStateChange(this, startIndex, endIndex, oldState, newState);
}

void TCustomListView::DoInfoTip(TListItem* item, std::string& infoTip) {
  if (OnInfoTip) OnInfoTip(this, item, infoTip);
}

// ---- notifications ---------------------------------------------------------------

namespace {

TItemStates ItemStatesOf(UINT state) {
  TItemStates states;
  // Only cut, drop-highlight, focus and selection are mapped; other state bits are dropped.
  if (state & LVIS_CUT) states.Include(isCut);
  if (state & LVIS_DROPHILITED) states.Include(isDropHilited);
  if (state & LVIS_FOCUSED) states.Include(isFocused);
  if (state & LVIS_SELECTED) states.Include(isSelected);
  return states;
}

TItemChange ChangeOf(UINT changed) {
  // Text wins over image, which wins over state: a change with LVIF_TEXT and LVIF_STATE is
  // reported as ctText.
  if (changed & LVIF_TEXT) return ctText;
  if (changed & LVIF_IMAGE) return ctImage;
  return ctState;
}

}  // namespace

LRESULT TCustomListView::ItemChanging(const NMLISTVIEW& n) {
  // Changes made while PushItem inserts a row are let through without asking OnChanging.
  if (creatingItems_) return 0;
  // The window takes 1 as a veto and 0 as consent.
  return CanChange(ItemOf(n.iItem), ChangeOf(n.uChanged)) ? 0 : 1;
}

void TCustomListView::ItemChanged(const NMLISTVIEW& n) {
  if (creatingItems_) return;
  TListItem* item = ItemOf(n.iItem);
  const TItemChange change = ChangeOf(n.uChanged);
  Change(item, change);
  if (change != ctState) return;
  // XOR gives the bits that flipped. A row going from selected to not selected raises OnSelectItem
  // with false.
  const UINT flipped = n.uNewState ^ n.uOldState;
  if ((flipped & LVIS_SELECTED) && OnSelectItem) OnSelectItem(this, item, (n.uNewState & LVIS_SELECTED) != 0);
  // A check box toggle changes the state image bits, so OnItemChecked is raised only when check
  // boxes are on.
  if ((flipped & LVIS_STATEIMAGEMASK) && checkboxes_ && OnItemChecked) OnItemChecked(this, item);
}

LRESULT TCustomListView::EndLabelEdit(NMLVDISPINFO& info) {
  TListItem* item = ItemOf(info.item.iItem);
  if (!item || !info.item.pszText) return 0;  // cancelled
  std::string text = info.item.pszText;
  // The handler may change the text before it becomes the caption, which also re-sorts when
  // sorting by text.
  if (OnEdited) OnEdited(this, item, text);
  item->SetCaption(text);
  return 0;  // the caption was pushed as the handler left it
}

void TCustomListView::NotifyMessage(TMessage& m) {
  auto* header = reinterpret_cast<NMHDR*>(m.LParam);
  // Unhandled codes answer 0.
  m.Result = 0;
  // What the window reports while the control goes is no user's change.
  if (ComponentState().Contains(csDestroying)) return;
  switch (header->code) {
    case LVN_ITEMCHANGING: m.Result = ItemChanging(*reinterpret_cast<NMLISTVIEW*>(header)); return;
    case LVN_ITEMCHANGED: return ItemChanged(*reinterpret_cast<NMLISTVIEW*>(header));
    case LVN_COLUMNCLICK: {
      const int column = reinterpret_cast<NMLISTVIEW*>(header)->iSubItem;
      // Only clicks on known columns raise OnColumnClick.
      if (column >= 0 && column < columns_->Count()) ColClick(columns_->Items(column));
      return;
    }
    case LVN_BEGINLABELEDIT: {
      TListItem* item = ItemOf(reinterpret_cast<NMLVDISPINFO*>(header)->item.iItem);
      // 1 stops the edit; rows with no item object are never edited.
      m.Result = item && CanEdit(item) ? 0 : 1;
      return;
    }
    case LVN_ENDLABELEDIT: m.Result = EndLabelEdit(*reinterpret_cast<NMLVDISPINFO*>(header)); return;
    case LVN_GETINFOTIP: {
      auto* tip = reinterpret_cast<NMLVGETINFOTIP*>(header);
      TListItem* item = ItemOf(tip->iItem);
      // With no handler the window keeps its own tip.
      if (!item || !OnInfoTip) return;
      std::string text = item->Caption();
      DoInfoTip(item, text);
      // The tip is cut to the window's buffer, which CopyText never overruns.
      CopyText(text, tip->pszText, tip->cchTextMax);
      return;
    }
    case NM_CUSTOMDRAW: m.Result = CustomDrawMessage(*reinterpret_cast<NMLVCUSTOMDRAW*>(header)); return;
    case LVN_GETDISPINFO: return GetDispInfo(*reinterpret_cast<NMLVDISPINFO*>(header));
    case LVN_ODCACHEHINT: {
      const auto* hint = reinterpret_cast<NMLVCACHEHINT*>(header);
      // The range of rows the window is about to show.
      return OwnerDataHint(hint->iFrom, hint->iTo);
    }
    case LVN_ODFINDITEM: m.Result = FindItemMessage(*reinterpret_cast<NMLVFINDITEM*>(header)); return;
    case LVN_ODSTATECHANGED: {
      const auto* change = reinterpret_cast<NMLVODSTATECHANGE*>(header);
      // Owner-data rows have no objects, so a range state change is passed on as start and end
      // indexes with old and new states.
      DataStateChange(change->iFrom, change->iTo, ItemStatesOf(change->uOldState), ItemStatesOf(change->uNewState));
      return;
    }
    default: return;
  }
}

// ---- drawing -----------------------------------------------------------------------

// The plain drawing events come at the pre-paint stages, the advanced ones
// at every stage.
bool TCustomListView::IsCustomDrawn(TCustomDrawTarget target, TCustomDrawStage stage) const {
  const bool prePaint = stage == cdPrePaint;
  switch (target) {
    // A stage is custom drawn when the plain handler is set and it is pre-paint, or an advanced
    // handler is set. With only OnCustomDraw set, cdPostPaint gives false.
    case dtControl: return (prePaint && OnCustomDraw) || OnAdvancedCustomDraw;
    case dtItem:
      // Sub-item handlers count for the item stage too, since sub-item notifications are only
      // asked for at item stages.
      return (prePaint && (OnCustomDrawItem || OnCustomDrawSubItem)) || OnAdvancedCustomDrawItem ||
             OnAdvancedCustomDrawSubItem;
    default: return (prePaint && OnCustomDrawSubItem) || OnAdvancedCustomDrawSubItem;
  }
}

bool TCustomListView::CustomDraw(const TRect& rect, TCustomDrawStage stage) {
  bool defaultDraw = true;
  if (stage == cdPrePaint && OnCustomDraw) OnCustomDraw(this, rect, defaultDraw);
  // Both handlers may run at pre-paint; the advanced one sees the defaultDraw the plain one left.
  if (OnAdvancedCustomDraw) OnAdvancedCustomDraw(this, rect, stage, defaultDraw);
  return defaultDraw;
}

bool TCustomListView::CustomDrawItem(TListItem* item, TCustomDrawState state, TCustomDrawStage stage) {
  bool defaultDraw = true;
  if (stage == cdPrePaint && OnCustomDrawItem) OnCustomDrawItem(this, item, state, defaultDraw);
  if (OnAdvancedCustomDrawItem) OnAdvancedCustomDrawItem(this, item, state, stage, defaultDraw);
  return defaultDraw;
}

bool TCustomListView::CustomDrawSubItem(TListItem* item, int subItem, TCustomDrawState state, TCustomDrawStage stage) {
  bool defaultDraw = true;
  if (stage == cdPrePaint && OnCustomDrawSubItem) OnCustomDrawSubItem(this, item, subItem, state, defaultDraw);
  if (OnAdvancedCustomDrawSubItem) OnAdvancedCustomDrawSubItem(this, item, subItem, state, stage, defaultDraw);
  return defaultDraw;
}

// Control stages ask for item stages when those are drawn; item stages lend
// the canvas (the control's font and colour) and pass changed colours on to
// the window as a new font and text colours.
LRESULT TCustomListView::CustomDrawMessage(NMLVCUSTOMDRAW& draw) {
  const DWORD stage = draw.nmcd.dwDrawStage;
  const TCustomDrawStage cdStage = CustomDrawStage(stage);
  const RECT& rc = draw.nmcd.rc;
  LRESULT result = CDRF_DODEFAULT;
  if (!(stage & CDDS_ITEM)) {
    // Item notifications are asked for at the control's pre-paint only when some item or sub-item
    // handler exists.
    if (stage == CDDS_PREPAINT && IsCustomDrawn(dtItem, cdPrePaint)) result |= CDRF_NOTIFYITEMDRAW;
    if (stage == CDDS_PREPAINT && IsCustomDrawn(dtControl, cdPostPaint)) result |= CDRF_NOTIFYPOSTPAINT;
    // With no handler for this control stage, only the flags gathered so far are returned and no
    // canvas is lent.
    if (!IsCustomDrawn(dtControl, cdStage)) return result;
    TCanvasOnDC lent(*canvas_, draw.nmcd.hdc);
    // The handler cleared defaultDraw, so the window skips its own drawing at this stage.
    if (!CustomDraw(Rect(rc.left, rc.top, rc.right, rc.bottom), cdStage)) result |= CDRF_SKIPDEFAULT;
    return result;
  }
  const bool subItemStage = (stage & CDDS_SUBITEM) != 0;
  if (!IsCustomDrawn(subItemStage ? dtSubItem : dtItem, cdStage)) return result;
  // An item stage asks for sub-item stages when a sub-item handler exists.
  if (!subItemStage && IsCustomDrawn(dtSubItem, cdPrePaint)) result |= CDRF_NOTIFYSUBITEMDRAW;
  if (cdStage == cdPrePaint && IsCustomDrawn(subItemStage ? dtSubItem : dtItem, cdPostPaint))
    result |= CDRF_NOTIFYPOSTPAINT;
  // dwItemSpec is the row index; a row without an item object gives null.
  TListItem* item = ItemOf(static_cast<int>(draw.nmcd.dwItemSpec));
  const TCustomDrawState state = CustomDrawState(draw.nmcd.uItemState);
  // The handler runs with the canvas lent to the DC; ItemDrawStage turns its result and any font
  // or colour changes into flags added to those gathered here.
  return result | ItemDrawStage(*canvas_, *this, draw.nmcd.hdc, draw.clrText, draw.clrTextBk, [&] {
           return subItemStage ? CustomDrawSubItem(item, draw.iSubItem, state, cdStage)
                               : CustomDrawItem(item, state, cdStage);
         });
}

void TCustomListView::DrawItem(TListItem* item, TRect rect, TOwnerDrawState state) {
  if (OnDrawItem) return OnDrawItem(this, item, rect, state);
  // With no OnDrawItem, the row is filled with the brush and the caption written 2 pixels in.
  canvas_->FillRect(rect);
  if (item) canvas_->TextOut(rect.left + 2, rect.top, item->Caption());
}

void TCustomListView::DrawItemMessage(TMessage& m) {
  auto* d = reinterpret_cast<DRAWITEMSTRUCT*>(m.LParam);
  TCanvasOnDC lent(*canvas_, d->hDC);
  canvas_->Font()->Assign(Font());
  // Selected rows get highlight colours; the others get the control's colour and font.
  canvas_->Brush()->SetColor((d->itemState & ODS_SELECTED) ? clHighlight : Color());
  if (d->itemState & ODS_SELECTED) canvas_->Font()->SetColor(clHighlightText);
  DrawItem(ItemOf(static_cast<int>(d->itemID)), Rect(d->rcItem.left, d->rcItem.top, d->rcItem.right, d->rcItem.bottom),
           OwnerDrawState(d->itemState));
  // Tells the window the row was drawn.
  m.Result = 1;
}

// The header's notifications come to the list's own window. A column
// drag that the list lets end is told once the header has taken its new
// place, which happens after HDN_ENDDRAG returns.
void TCustomListView::HeaderNotifyMessage(TMessage& m) {
  const auto* n = reinterpret_cast<const NMHDR*>(m.LParam);
  // The column is found before the base class sees the message.
  if (n->code == NM_RCLICK) HeaderRightClick();
  TWinControl::Dispatch(m);
  // A result of 0 means the drag was allowed; the message is posted so ColumnDragged runs after
  // the header has moved the column.
  if (n->code == HDN_ENDDRAG && m.Result == 0) win::PostMessage(WindowHandle(), CM_COLUMNDRAGGED, 0, 0);
}

void TCustomListView::Dispatch(TMessage& m) {
  switch (m.Msg) {
    case CN_NOTIFY: return NotifyMessage(m);
    case WM_NOTIFY:
      // Only notifications from this list's own header go to HeaderNotifyMessage; others go to the
      // base class.
      if (m.LParam && reinterpret_cast<NMHDR*>(m.LParam)->hwndFrom == HeaderHandle()) return HeaderNotifyMessage(m);
      return TWinControl::Dispatch(m);
    case CM_COLUMNDRAGGED: return ColumnDragged();
    case CN_DRAWITEM: return DrawItemMessage(m);
    case CM_COLORCHANGED:
      // Both backgrounds follow the control colour, so text cells match the rest of the list.
      Send(LVM_SETBKCOLOR, 0, static_cast<LPARAM>(ColorToRGB(Color())));
      Send(LVM_SETTEXTBKCOLOR, 0, static_cast<LPARAM>(ColorToRGB(Color())));
      return TWinControl::Dispatch(m);
    case CM_FONTCHANGED:
      // Passing 1 asks the window to redraw with the new font.
      Send(WM_SETFONT, reinterpret_cast<WPARAM>(Font()->Handle()), 1);
      return TWinControl::Dispatch(m);
    default: return TWinControl::Dispatch(m);
  }
}

// The column under the mouse; the point in the list's client coordinates.
void TCustomListView::HeaderRightClick() {
  const HWND header = HeaderHandle();
  POINT cursor;
  GetCursorPos(&cursor);
  HDHITTESTINFO hit;
  hit.pt = cursor;
  // HDM_HITTEST needs header coordinates, while the event gets list client coordinates.
  win::ScreenToClient(header, &hit.pt);
  const auto column = static_cast<int>(SendMessage(header, HDM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
  // Clicks beside the columns, where the hit test gives -1, raise no event.
  if (column < 0 || column >= columns_->Count()) return;
  POINT client = cursor;
  win::ScreenToClient(WindowHandle(), &client);
  ColRightClick(columns_->Items(column), Point(client.x, client.y));
}

const ClassInfo& TListView::StaticClass() {
  // Registers TListView under its own name so form files can name it.
  static const ClassInfo info = ClassBuilder<TListView>("TListView", TCustomListView::StaticClass()).Done();
  return info;
}

}  // namespace qelo::vcl
