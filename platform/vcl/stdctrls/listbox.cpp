/*
 * Wraps the native list box. Its items live in a TNativeListStrings, and the selection, caret
 * index and item height are kept in fields while no window is live. Sorting, multi-selection and
 * owner drawing only take effect through CreateParams, so their setters recreate the window.
 * DestroyWnd saves the item index, selection flags and items, and CreateWnd replays them with the
 * items first, so the selection indices refer to items that exist. Owner-draw messages reach the
 * shared helpers through Dispatch and call back into DrawItem and MeasureItem.
 */
#include "vcl/stdctrls/listbox.h"

#include <algorithm>

#include "win/controls/listbox.h"

namespace qelo::vcl {

const EnumInfo kListBoxStyleInfo{"TListBoxStyle", {"lbStandard", "lbOwnerDrawFixed"}};

const ClassInfo& TCustomListBox::StaticClass() {
  static const ClassInfo info = ClassBuilder<TCustomListBox>("TCustomListBox", TWinControl::StaticClass()).Done();
  return info;
}

const ClassInfo& TListBox::StaticClass() {
  static const ClassInfo info =
      ClassBuilder<TListBox>("TListBox", TCustomListBox::StaticClass())
          .Object<TStrings>("Items", &TListBox::Items)
          .Integer("ItemIndex", &TListBox::ItemIndex, &TListBox::SetItemIndex)
          .Boolean("MultiSelect", &TListBox::MultiSelect, &TListBox::SetMultiSelect)
          .Boolean("ExtendedSelect", &TListBox::ExtendedSelect, &TListBox::SetExtendedSelect)
          .Boolean("Sorted", &TListBox::Sorted, &TListBox::SetSorted)
          .Enum("Style", kListBoxStyleInfo, &TListBox::Style, &TListBox::SetStyle)
          .Integer("ItemHeight", &TListBox::ItemHeight, &TListBox::SetItemHeight)
          .Event("OnDrawItem", static_cast<TDrawItemEvent TListBox::*>(&TListBox::OnDrawItem))
          .Event("OnMeasureItem", static_cast<TMeasureItemEvent TListBox::*>(&TListBox::OnMeasureItem))
          .Skip("IntegralHeight")
          .Done();
  return info;
}

// Both items_ and canvas_ are owned here and deleted in the destructor.
TCustomListBox::TCustomListBox(TComponent* owner)
    : TWinControl(owner), items_(new TNativeListStrings(*this, kListBoxMessages)), canvas_(new TCanvas) {
  // Clicks come from the window's selection changes, not from the mouse.
  SetControlStyle(TControlStyle{csSetCaption, csDoubleClicks});
  SetBounds(0, 0, 121, 97);
  SetTabStop(true);
  SetParentColor(false);  // its own clWindow, not the parent's colour
}

TCustomListBox::~TCustomListBox() {
  // The window is torn down before items_ is deleted, so its items can still be saved into the
  // strings object.
  DestroyHandle();
  delete items_;
  delete canvas_;
}

LRESULT TCustomListBox::Send(UINT msg, WPARAM w, LPARAM l) const {
  return win::SendMessage(WindowHandle(), msg, w, l);
}

void TCustomListBox::CreateParams(TCreateParams& p) {
  TWinControl::CreateParams(p);
  p.WinClassName = win::WC_LISTBOX;
  // LBS_NOTIFY provides the LBN_SELCHANGE that becomes Click. LBS_HASSTRINGS keeps item text
  // readable when owner-drawn. LBS_NOINTEGRALHEIGHT keeps the height the control was given.
  p.Style |= win::LBS_NOTIFY | win::LBS_HASSTRINGS | win::LBS_NOINTEGRALHEIGHT | win::WS_VSCROLL;
  if (sorted_) p.Style |= win::LBS_SORT;
  // ExtendedSelect only matters when MultiSelect is on.
  if (multiSelect_) p.Style |= extendedSelect_ ? win::LBS_EXTENDEDSEL : win::LBS_MULTIPLESEL;
  if (style_ == lbOwnerDrawFixed) p.Style |= win::LBS_OWNERDRAWFIXED;
  p.ExStyle |= win::WS_EX_CLIENTEDGE;
}

void TCustomListBox::CreateWnd() {
  const win::INITCOMMONCONTROLSEX classes{sizeof(win::INITCOMMONCONTROLSEX), win::ICC_STANDARD_CLASSES};
  win::InitCommonControlsEx(&classes);
  TWinControl::CreateWnd();
  SendFontToWindow(*this, false);
  // The stored item height applies only to owner-drawn fixed windows.
  if (style_ == lbOwnerDrawFixed) Send(win::LB_SETITEMHEIGHT, 0, itemHeight_);
  // Items are replayed before the selection, since LB_SETSEL and SetItemIndex need the items to
  // exist.
  items_->WindowMade();
  if (multiSelect_) {
    for (size_t i = 0; i < selected_.size(); ++i)
      if (selected_[i]) Send(win::LB_SETSEL, 1, static_cast<LPARAM>(i));
  }
  // The window now holds the selection, so the saved flags are dropped.
  selected_.clear();
  // In multi-select mode this restores the caret rather than a single selection.
  if (itemIndex_ >= 0) SetItemIndex(itemIndex_);
}

void TCustomListBox::DestroyWnd() {
  if (Live()) {
    // These reads happen while the window is live, so ItemIndex and Selected query the window.
    itemIndex_ = ItemIndex();
    // The flags are sized to the item count and stay all false unless multi-select is on.
    selected_.assign(static_cast<size_t>(items_->Count()), false);
    if (multiSelect_)
      for (int i = 0; i < items_->Count(); ++i) selected_[static_cast<size_t>(i)] = Selected(i);
    // Items are saved last, after the selection reads that depend on the window's items.
    items_->WindowGoing();
  }
  TWinControl::DestroyWnd();
}

void TCustomListBox::CheckIndex(int index) const {
  if (index < 0 || index >= items_->Count())
    throw EStringListError("List index out of bounds (" + std::to_string(index) + ")");
}

int TCustomListBox::ItemIndex() const {
  if (!Live()) return itemIndex_;
  // With multi-select on, the caret index serves as ItemIndex.
  return static_cast<int>(Send(multiSelect_ ? win::LB_GETCARETINDEX : win::LB_GETCURSEL));
}

void TCustomListBox::SetItemIndex(int index) {
  // An out-of-range index becomes -1, meaning none: 5 in a three-item list gives -1.
  if (index < -1 || index >= items_->Count()) index = -1;
  if (!Live()) {
    itemIndex_ = index;
    return;
  }
  if (multiSelect_) Send(win::LB_SETCARETINDEX, static_cast<WPARAM>(index));
  else Send(win::LB_SETCURSEL, static_cast<WPARAM>(index));
}

void TCustomListBox::SetMultiSelect(bool value) {
  if (value == multiSelect_) return;
  multiSelect_ = value;
  RecreateWnd();
}

void TCustomListBox::SetExtendedSelect(bool value) {
  if (value == extendedSelect_) return;
  extendedSelect_ = value;
  RecreateWnd();
}

// Without MultiSelect an item is selected exactly when it is the chosen one.
bool TCustomListBox::Selected(int index) const {
  CheckIndex(index);
  if (!multiSelect_) return ItemIndex() == index;
  // With no window, an index beyond the saved flags reads as unselected.
  if (!Live()) return static_cast<size_t>(index) < selected_.size() && selected_[static_cast<size_t>(index)];
  return Send(win::LB_GETSEL, static_cast<WPARAM>(index)) > 0;
}

void TCustomListBox::SetSelected(int index, bool value) {
  CheckIndex(index);
  if (!multiSelect_) {
    if (value) SetItemIndex(index);
    else if (ItemIndex() == index) SetItemIndex(-1);
    return;
  }
  if (!Live()) {
    // The flags grow to the item count, padded with false; CheckIndex has already kept index below
    // that count.
    selected_.resize(std::max(selected_.size(), static_cast<size_t>(items_->Count())), false);
    selected_[static_cast<size_t>(index)] = value;
    return;
  }
  // LB_SETSEL takes the flag in wParam and the item index in lParam.
  Send(win::LB_SETSEL, value ? 1 : 0, index);
}

int TCustomListBox::SelCount() const {
  // With single selection, the count is 1 when an item is chosen and 0 otherwise.
  if (!multiSelect_) return ItemIndex() >= 0 ? 1 : 0;
  if (Live()) return static_cast<int>(Send(win::LB_GETSELCOUNT));
  return static_cast<int>(std::count(selected_.begin(), selected_.end(), true));
}

void TCustomListBox::SetSorted(bool value) {
  if (value == sorted_) return;
  sorted_ = value;
  // The strings object and the window style both follow the flag.
  items_->SetSorted(value);
  RecreateWnd();
}

void TCustomListBox::SetStyle(TListBoxStyle style) {
  if (style == style_) return;
  style_ = style;
  RecreateWnd();
}

int TCustomListBox::ItemHeight() const {
  return Live() ? static_cast<int>(Send(win::LB_GETITEMHEIGHT)) : itemHeight_;
}

void TCustomListBox::SetItemHeight(int value) {
  // Values below 1 are ignored.
  if (value < 1 || value == itemHeight_) return;
  itemHeight_ = value;
  // Other styles leave the window's height alone; CreateWnd applies the stored value when an
  // owner-drawn window is made.
  if (Live() && style_ == lbOwnerDrawFixed) Send(win::LB_SETITEMHEIGHT, 0, value);
}

// With no window the top index is 0.
int TCustomListBox::TopIndex() const { return Live() ? static_cast<int>(Send(win::LB_GETTOPINDEX)) : 0; }

TRect TCustomListBox::ItemRect(int index) const {
  TRect r{};
  // With no window the rectangle stays all zeros.
  if (Live()) Send(win::LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
  return r;
}

void TCustomListBox::DrawItem(int index, const TRect& rect, TOwnerDrawState state) {
  if (OnDrawItem) OnDrawItem(this, index, rect, state);
  else DrawItemText(*canvas_, rect, items_->Get(index));
}

void TCustomListBox::MeasureItem(int index, int& height) {
  // Without a handler the height stays at the itemHeight_ default passed in.
  if (OnMeasureItem) OnMeasureItem(this, index, height);
}

void TCustomListBox::Dispatch(TMessage& m) {
  if (brush_.AnswerColorRequest(*this, m)) return;
  switch (m.Msg) {
    case CN_COMMAND:
      // Selection changes made in the window become Click.
      if (win::HIWORD(m.WParam) == win::LBN_SELCHANGE) Click();
      return;
    case CN_DRAWITEM:
      PaintOwnerDrawnItem(*this, *canvas_, *reinterpret_cast<const win::DRAWITEMSTRUCT*>(m.LParam),
                          [this](int index, const TRect& r, TOwnerDrawState state) { DrawItem(index, r, state); });
      // A result of 1 reports the message as handled.
      m.Result = 1;
      return;
    case CN_MEASUREITEM:
      // itemHeight_ is the height each item gets unless OnMeasureItem changes it.
      MeasureOwnerDrawnItem(*reinterpret_cast<win::MEASUREITEMSTRUCT*>(m.LParam), itemHeight_,
                            [this](int index, int& height) { MeasureItem(index, height); });
      m.Result = 1;
      return;
    case CM_FONTCHANGED:
      SendFontToWindow(*this, true);
      TWinControl::Dispatch(m);
      return;
    default: TWinControl::Dispatch(m);
  }
}

}  // namespace qelo::vcl
