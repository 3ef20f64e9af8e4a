/*
 * Presents the items of a native list box or combo box as a TStrings. Each operation either sends
 * a message to the control's window or, while no window is live, works on the saved_ list. A
 * NativeListMessages table names the message for each operation, so one class serves both kinds of
 * control. WindowMade moves saved_ into a newly made window and WindowGoing copies the window's
 * items back, which lets items survive window recreation. The file also holds helpers shared by
 * owner-drawn controls for painting and measuring items.
 */
#include "vcl/stdctrls/list_strings.h"

#include <algorithm>

#include "win/controls/combobox.h"
#include "win/controls/listbox.h"

namespace qelo::vcl {

// The messages are in the member order of NativeListMessages: add, insert, remove, reset, count,
// getText, getTextLength, getData, setData, findExact.
const NativeListMessages kListBoxMessages{win::LB_ADDSTRING,  win::LB_INSERTSTRING, win::LB_DELETESTRING,
                                          win::LB_RESETCONTENT, win::LB_GETCOUNT,   win::LB_GETTEXT,
                                          win::LB_GETTEXTLEN, win::LB_GETITEMDATA,  win::LB_SETITEMDATA,
                                          win::LB_FINDSTRINGEXACT};
// Combo boxes read item text with CB_GETLBTEXT and CB_GETLBTEXTLEN, not the plain text messages.
const NativeListMessages kComboBoxMessages{win::CB_ADDSTRING,  win::CB_INSERTSTRING, win::CB_DELETESTRING,
                                           win::CB_RESETCONTENT, win::CB_GETCOUNT,   win::CB_GETLBTEXT,
                                           win::CB_GETLBTEXTLEN, win::CB_GETITEMDATA, win::CB_SETITEMDATA,
                                           win::CB_FINDSTRINGEXACT};

const ClassInfo& TNativeListStrings::StaticClass() {
  static const ClassInfo info = ClassBuilder<TNativeListStrings>("TNativeListStrings", TStrings::StaticClass()).Done();
  return info;
}

// The control is held by reference and has to outlive this object; its window handle is read on
// every send.
TNativeListStrings::TNativeListStrings(TWinControl& control, const NativeListMessages& messages)
    : control_(control), messages_(messages) {}

LRESULT TNativeListStrings::Send(UINT msg, WPARAM w, LPARAM l) const {
  return win::SendMessage(control_.WindowHandle(), msg, w, l);
}

void TNativeListStrings::CheckIndex(int index, int limit) const {
  // The limit is exclusive, so Insert passes Count()+1 to allow inserting at the end.
  if (index < 0 || index >= limit) IndexError(index);
}

int TNativeListStrings::Count() const {
  return Live() ? static_cast<int>(Send(messages_.count, 0, 0)) : saved_.Count();
}

std::string TNativeListStrings::Get(int index) const {
  if (!Live()) return saved_.Get(index);
  CheckIndex(index, Count());
  // The buffer is one byte longer for the terminating null the window writes: a length of 5 gives
  // 6 bytes, trimmed back to 5.
  std::string text(static_cast<size_t>(Send(messages_.getTextLength, static_cast<WPARAM>(index), 0)) + 1, '\0');
  Send(messages_.getText, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  text.resize(text.size() - 1);
  return text;
}

TObject* TNativeListStrings::GetObject(int index) const {
  if (!Live()) return saved_.GetObject(index);
  CheckIndex(index, Count());
  // An item's data value holds the object pointer that PutObject stored.
  return reinterpret_cast<TObject*>(Send(messages_.getData, static_cast<WPARAM>(index), 0));
}

void TNativeListStrings::PutObject(int index, TObject* object) {
  if (!Live()) return saved_.PutObject(index, object);
  CheckIndex(index, Count());
  Send(messages_.setData, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(object));
}

// The window's answer to an insertion: the index, or a failure.
int TNativeListStrings::Placed(LRESULT result) const {
  // The window's error results, LB_ERR and LB_ERRSPACE and their CB_ counterparts, are negative.
  if (result < 0) throw EStringListError("The list cannot take another item");
  return static_cast<int>(result);
}

void TNativeListStrings::Insert(int index, const std::string& text) { InsertObject(index, text, nullptr); }

void TNativeListStrings::InsertObject(int index, const std::string& text, TObject* object) {
  if (!Live()) return saved_.InsertObject(index, text, object);
  // An index equal to Count() is allowed and appends at the end.
  CheckIndex(index, Count() + 1);
  const int at = Placed(Send(messages_.insert, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.c_str())));
  // The object goes to the index the window reports; a null object skips the extra message.
  if (object) PutObject(at, object);
}

int TNativeListStrings::Add(const std::string& text) { return AddObject(text, nullptr); }

int TNativeListStrings::AddObject(const std::string& text, TObject* object) {
  if (!Live()) return saved_.AddObject(text, object);
  // In a sorted window the returned index is where the item landed, not necessarily the end.
  const int at = Placed(Send(messages_.add, 0, reinterpret_cast<LPARAM>(text.c_str())));
  if (object) PutObject(at, object);
  return at;
}

void TNativeListStrings::Delete(int index) {
  if (!Live()) return saved_.Delete(index);
  CheckIndex(index, Count());
  Send(messages_.remove, static_cast<WPARAM>(index), 0);
}

void TNativeListStrings::Clear() {
  if (!Live()) return saved_.Clear();
  Send(messages_.reset, 0, 0);
}

int TNativeListStrings::IndexOf(const std::string& text) const {
  if (!Live()) return saved_.IndexOf(text);
  // The window finds case-insensitively, as the list's IndexOf does.
  return static_cast<int>(Send(messages_.findExact, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text.c_str())));
}

void TNativeListStrings::WindowMade() {
  for (int i = 0; i < saved_.Count(); ++i) {
    // Each item is added again with the add message, so a sorted window places the items itself.
    const int at = Placed(Send(messages_.add, 0, reinterpret_cast<LPARAM>(saved_.Get(i).c_str())));
    if (TObject* object = saved_.GetObject(i)) Send(messages_.setData, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(object));
  }
  // The window now holds the items, so the saved copy is emptied.
  saved_.Clear();
}

void TNativeListStrings::WindowGoing() {
  // Called while the window is still live, so Count, Get and GetObject read from the window into
  // the freshly cleared saved_.
  saved_.Clear();
  const int n = Count();
  for (int i = 0; i < n; ++i) saved_.AddObject(Get(i), GetObject(i));
}

// ---- owner-drawn items --------------------------------------------------------------

void PaintOwnerDrawnItem(TWinControl& control, TCanvas& canvas, const win::DRAWITEMSTRUCT& item,
                         const std::function<void(int, const TRect&, TOwnerDrawState)>& draw) {
  const TOwnerDrawState state = OwnerDrawState(item.itemState);
  // For the duration of this scope the canvas draws on the item's device context.
  TCanvasContextScope context(canvas, item.hDC);
  canvas.Font()->Assign(control.Font());
  canvas.Brush()->SetColor(control.Color());
  const auto index = static_cast<int>(item.itemID);
  // A negative item ID, such as -1 for an empty list, means there is no item: only the background
  // is filled.
  if (index >= 0 && state.Contains(odSelected)) {
    canvas.Brush()->SetColor(clHighlight);
    canvas.Font()->SetColor(clHighlightText);
  }
  if (index >= 0) draw(index, item.rcItem, state);
  else canvas.FillRect(item.rcItem);
  // The focus rectangle is drawn last, over the item.
  if (state.Contains(odFocused)) canvas.DrawFocusRect(item.rcItem);
}

void MeasureOwnerDrawnItem(win::MEASUREITEMSTRUCT& item, int defaultHeight,
                           const std::function<void(int, int&)>& measure) {
  int height = defaultHeight;
  measure(static_cast<int>(item.itemID), height);
  // The height is clamped to at least 1, so a handler that sets 0 gets 1.
  item.itemHeight = static_cast<UINT>(std::max(height, 1));
}

void DrawItemText(TCanvas& canvas, const TRect& rect, const std::string& text) {
  canvas.FillRect(rect);
  // The text is inset 2 pixels from the left edge.
  canvas.TextOut(rect.left + 2, rect.top, text);
}

}  // namespace qelo::vcl
