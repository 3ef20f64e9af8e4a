/*
 * Wraps the native edit window as a published component, with the masked variants layered on top.
 * Each setter stores its value in a field. It then either sends the value to a live window with a
 * message or, for values that only a window style can carry, recreates the window. CreateParams
 * turns the fields into styles, and CreateWnd replays the message-held values onto every new
 * window. DestroyWnd reads the modified flag back before the window goes. Text typed into the
 * window arrives through EN_CHANGE, passes through TakeWindowText and then reaches OnChange.
 */
#include "vcl/stdctrls/edit.h"

#include "win/codepage.h"
#include "win/controls/edit.h"

namespace qelo::vcl {

const EnumInfo kEditCharCaseInfo{"TEditCharCase", {"ecNormal", "ecUpperCase", "ecLowerCase"}};


const ClassInfo& TCustomEdit::StaticClass() {
  // The function-local static builds the class info once, on first call, after the base class info
  // it names as parent.
  static const ClassInfo info = ClassBuilder<TCustomEdit>("TCustomEdit", TWinControl::StaticClass()).Done();
  return info;
}

const ClassInfo& TEdit::StaticClass() {
  // A lambda lets the static be initialised with several statements, since PublishEditProperties
  // works on a named builder.
  static const ClassInfo info = [] {
    ClassBuilder<TEdit> b("TEdit", TCustomEdit::StaticClass());
    return PublishEditProperties(b).Done();
  }();
  return info;
}

const ClassInfo& TCustomMaskEdit::StaticClass() {
  static const ClassInfo info = ClassBuilder<TCustomMaskEdit>("TCustomMaskEdit", TCustomEdit::StaticClass()).Done();
  return info;
}

const ClassInfo& TMaskEdit::StaticClass() {
  static const ClassInfo info = [] {
    ClassBuilder<TMaskEdit> b("TMaskEdit", TCustomMaskEdit::StaticClass());
    // TMaskEdit publishes the shared edit properties plus EditMask, whose setter accepts only an
    // empty mask.
    return PublishEditProperties(b).String("EditMask", &TMaskEdit::EditMask, &TMaskEdit::SetEditMask).Done();
  }();
  return info;
}

TCustomEdit::TCustomEdit(TComponent* owner) : TWinControl(owner) {
  SetControlStyle(TControlStyle{csClickEvents, csSetCaption, csDoubleClicks});
  SetBounds(0, 0, 121, 21);
  SetTabStop(true);
  SetParentColor(false);  // its own clWindow, not the parent's colour
}

LRESULT TCustomEdit::Send(UINT msg, WPARAM w, LPARAM l) const {
  return win::SendMessage(WindowHandle(), msg, w, l);
}

void TCustomEdit::CreateParams(TCreateParams& p) {
  TWinControl::CreateParams(p);
  p.WinClassName = win::WC_EDIT;
  // ES_AUTOHSCROLL is always set, so text longer than the width scrolls instead of stopping at the
  // edge.
  p.Style |= win::ES_AUTOHSCROLL;
  if (readOnly_) p.Style |= win::ES_READONLY;
  // charCase_ holds a single value, so at most one of the two casing styles is ever set.
  if (charCase_ == ecUpperCase) p.Style |= win::ES_UPPERCASE;
  if (charCase_ == ecLowerCase) p.Style |= win::ES_LOWERCASE;
  if (!hideSelection_) p.Style |= win::ES_NOHIDESEL;
  // Any border other than bsNone gives the sunken client edge; SetBorderStyle folds every such
  // value to bsSingle.
  if (borderStyle_ != bsNone) p.ExStyle |= win::WS_EX_CLIENTEDGE;
}

void TCustomEdit::CreateWnd() {
  // The standard window classes are registered before the base creates the window of class
  // WC_EDIT.
  const win::INITCOMMONCONTROLSEX classes{sizeof(win::INITCOMMONCONTROLSEX), win::ICC_STANDARD_CLASSES};
  win::InitCommonControlsEx(&classes);
  TWinControl::CreateWnd();
  // Length limit, password character, hint and modified flag live in the window, not in its
  // styles, so they are lost with each window and replayed here; a RecreateWnd from a style setter
  // keeps them this way.
  SendFontToWindow(*this, false);
  // A maxLength_ of 0 makes EM_LIMITTEXT use the control's largest limit.
  Send(win::EM_LIMITTEXT, static_cast<WPARAM>(maxLength_));
  // A passwordChar_ of 0 shows the text as typed.
  Send(win::EM_SETPASSWORDCHAR, passwordChar_);
  if (!textHint_.empty()) DoSetTextHint(textHint_);
  Send(win::EM_SETMODIFY, modified_ ? 1 : 0);
}

// The window's modified flag outlives the window.
void TCustomEdit::DestroyWnd() {
  // Without a window there is nothing to read, and the stored flag is kept as it is.
  if (HandleAllocated()) modified_ = Send(win::EM_GETMODIFY) != 0;
  TWinControl::DestroyWnd();
}

void TCustomEdit::SetBorderStyle(TBorderStyle value) {
  // Folding every bordered value to bsSingle avoids recreating the window when one bordered style
  // is swapped for another.
  if (value != bsNone) value = bsSingle;
  if (value == borderStyle_) return;
  borderStyle_ = value;
  // The border is an extended style fixed at creation, so the window has to be rebuilt.
  RecreateWnd();
}

void TCustomEdit::SetHideSelection(bool value) {
  if (value == hideSelection_) return;
  hideSelection_ = value;
  RecreateWnd();
}

void TCustomEdit::SetMaxLength(int value) {
  // A negative length is clamped, so -5 becomes 0, which CreateWnd and this setter send as no
  // explicit limit.
  if (value < 0) value = 0;
  if (value == maxLength_) return;
  maxLength_ = value;
  if (HandleAllocated()) Send(win::EM_LIMITTEXT, static_cast<WPARAM>(value));
}

void TCustomEdit::SetPasswordChar(char16_t value) {
  if (value == passwordChar_) return;
  passwordChar_ = value;
  if (HandleAllocated()) Send(win::EM_SETPASSWORDCHAR, value);
}

std::string TCustomEdit::PasswordCharText() const {
  // Zero means no password character and gives an empty string; otherwise the single UTF-16 unit
  // is converted to UTF-8.
  return passwordChar_ ? win::Utf16ToUtf8(std::u16string(1, passwordChar_)) : std::string();
}

void TCustomEdit::SetPasswordCharText(const std::string& text) {
  const std::u16string units = win::Utf8ToUtf16(text);
  // Only one UTF-16 unit fits: "ab" is rejected, and so is a character outside the Basic
  // Multilingual Plane, which takes two units. Empty text clears the character to 0.
  if (units.size() > 1) throw EPropertyError("PasswordChar takes one character, not '" + text + "'");
  SetPasswordChar(units.empty() ? 0 : units[0]);
}

void TCustomEdit::SetReadOnly(bool value) {
  if (value == readOnly_) return;
  readOnly_ = value;
  // Read-only can change on a live window, unlike the casing styles; CreateParams sets ES_READONLY
  // for windows made later.
  if (HandleAllocated()) Send(win::EM_SETREADONLY, value ? 1 : 0);
}

void TCustomEdit::SetTextHint(const std::string& value) {
  if (value == textHint_) return;
  textHint_ = value;
  if (HandleAllocated()) DoSetTextHint(textHint_);
}

void TCustomEdit::DoSetTextHint(const std::string& text) {
  Send(win::EM_SETCUEBANNER, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

void TCustomEdit::SetCharCase(TEditCharCase value) {
  if (value == charCase_) return;
  charCase_ = value;
  RecreateWnd();
}

// While a window exists, its own flag is the answer; the field only holds it between windows.
bool TCustomEdit::Modified() const { return HandleAllocated() ? Send(win::EM_GETMODIFY) != 0 : modified_; }

void TCustomEdit::SetModified(bool value) {
  modified_ = value;
  if (HandleAllocated()) Send(win::EM_SETMODIFY, value ? 1 : 0);
}

int TCustomEdit::SelStart() const {
  if (!HandleAllocated()) return 0;
  win::DWORD start = 0;
  // Only the start position is asked for; the end pointer is left null.
  Send(win::EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
  return static_cast<int>(start);
}

int TCustomEdit::SelLength() const {
  if (!HandleAllocated()) return 0;
  win::DWORD start = 0, end = 0;
  Send(win::EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  // For a selection from 3 to 7 this gives 4.
  return static_cast<int>(end - start);
}

void TCustomEdit::SetSelStart(int value) {
  // A window is made if needed, so the selection can be set before the control is shown.
  HandleNeeded();
  // Equal start and end collapse the selection to a caret at value.
  Send(win::EM_SETSEL, static_cast<WPARAM>(value), value);
}

void TCustomEdit::SetSelLength(int value) {
  HandleNeeded();
  const int start = SelStart();
  // The current start is kept and the end moved: start 2 and value 3 select 2 to 5.
  Send(win::EM_SETSEL, static_cast<WPARAM>(start), start + value);
}

std::string TCustomEdit::SelText() const {
  // Selection positions count UTF-16 units, so the text is sliced in UTF-16 and only then turned
  // back into UTF-8.
  const std::u16string units = win::Utf8ToUtf16(Text());
  const auto start = static_cast<size_t>(SelStart());
  // A start at or past the end gives empty text; substr itself trims a length that runs past the
  // end.
  if (start >= units.size()) return {};
  return win::Utf16ToUtf8(units.substr(start, static_cast<size_t>(SelLength())));
}

void TCustomEdit::SetSelText(const std::string& text) {
  HandleNeeded();
  Send(win::EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

void TCustomEdit::SelectAll() {
  // Start 0 with end -1 selects the whole text.
  if (HandleAllocated()) Send(win::EM_SETSEL, 0, -1);
}

void TCustomEdit::CopyToClipboard() {
  // The clipboard operations act only on a live window and do nothing without one.
  if (HandleAllocated()) Send(win::WM_COPY);
}
void TCustomEdit::CutToClipboard() {
  if (HandleAllocated()) Send(win::WM_CUT);
}
void TCustomEdit::PasteFromClipboard() {
  if (HandleAllocated()) Send(win::WM_PASTE);
}

void TCustomEdit::Change() {
  if (OnChange) OnChange(this);
}

// The window changed its text (typing, the clipboard, the program): the
// control's text follows without writing it back to the window.
void TCustomEdit::TakeWindowText() {
  // While the flag is set, the CM_TEXTCHANGED that SetText raises is swallowed in Dispatch. It is
  // cleared on an exception too, so later text changes are not ignored.
  takingText_ = true;
  try {
    SetText(win::GetWindowText(WindowHandle()));
  } catch (...) {
    takingText_ = false;
    throw;
  }
  takingText_ = false;
}

// Entering by the keyboard selects the whole text with AutoSelect; a click
// places the caret where it fell.
void TCustomEdit::EnterMessage(TMessage& m) {
  // GetKeyState is negative while the left button is down, so a click never triggers the
  // select-all.
  if (autoSelect_ && win::GetKeyState(win::VK_LBUTTON) >= 0) SelectAll();
  TWinControl::Dispatch(m);
}

void TCustomEdit::Dispatch(TMessage& m) {
  // Colour requests are answered by the brush before any other handling.
  if (brush_.AnswerColorRequest(*this, m)) return;
  switch (m.Msg) {
    case CN_COMMAND:
      // Only EN_CHANGE is acted on; every other command notification is dropped by the return.
      if (win::HIWORD(m.WParam) == win::EN_CHANGE) {
        TakeWindowText();
        Change();
      }
      return;
    case CM_TEXTCHANGED:
      // This is the echo of TakeWindowText's own SetText; it is not passed on.
      if (takingText_) return;
      TWinControl::Dispatch(m);
      return;
    case CM_ENTER: return EnterMessage(m);
    case CM_FONTCHANGED:
      // The new font goes to the window before the base class handles the message.
      SendFontToWindow(*this, true);
      TWinControl::Dispatch(m);
      return;
    default: TWinControl::Dispatch(m);
  }
}

// ---- masked edit -------------------------------------------------------------------

void TCustomMaskEdit::SetEditMask(const std::string& mask) {
  // Any non-empty mask throws before it is stored, so editMask_ only ever holds an empty string.
  if (!mask.empty()) throw EInvalidOperation("Edit masks are not supported: '" + mask + "'");
  editMask_ = mask;
}

// This always throws, quoting the control's current text.
void TCustomMaskEdit::ValidateError() { throw EDBEditError("Invalid input value: '" + Text() + "'"); }

}  // namespace qelo::vcl
