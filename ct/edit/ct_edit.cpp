/*
 * A single-line masked edit inside the library's frame, with an optional drop-down button kept in
 * the non-client area at the right, or at the left for right-to-left alignment. `NcCalcSize` takes
 * the button's strip from the client area. `NcHitTest` reports that strip as client and records
 * `mouseOverButton_`. `MouseButtonDown` then routes presses there to `ButtonClick`, and
 * `WM_NCPAINT` paints the frame first and the button over it. Read-only state hides the button
 * through `ReadOnlyChanged`, but only while `dropDownEnabled_` is set. Showing or hiding the
 * button recreates the window so the strip is measured again. The background colour follows
 * `StateColor`.
 */
#include "ct_edit.h"

#include "ct/common/ct_common_glyphs.h"
#include "ct/common/ct_common_system.h"
#include "ct/common/ct_common_types.h"
#include "vcl/controls/themes.h"
#include "win/controls/edit.h"

namespace qelo::ct {

using namespace vcl;

namespace {

bool ThemesOn() { return ThemeServices()->ThemesEnabled(); }

// Windows 95 and NT 4, where a right-aligned edit beeps at Enter.
bool IsWindows40() { return IsExactWinVersion(kWin95) || IsExactWinVersion(kWinNT4); }

// The window's rectangle in its own coordinates, and its client area there.
TRect WindowBox(const TWinControl& control) { return Rect(0, 0, control.Width(), control.Height()); }

// Shifts the client rectangle by the gap between the client origin and the window corner, both in
// screen coordinates. A window at (100,50) with its client origin at (102,52) turns client
// (0,0,80,17) into (2,2,82,19).
TRect ClientInWindow(TWinControl& control) {
  win::RECT window;
  win::GetWindowRect(control.WindowHandle(), &window);
  const TPoint origin = control.ClientToScreen(Point(0, 0));
  const TRect client = control.ClientRect();
  const int dx = origin.x - window.left, dy = origin.y - window.top;
  return Rect(client.left + dx, client.top + dy, client.right + dx, client.bottom + dy);
}

}  // namespace

// ---- class registration ------------------------------------------------------------

const ClassInfo& TCtCustomEdit::StaticClass() {
  // The custom class registers only its link to its parent class, so the published properties come
  // from `TCtEdit`.
  static const ClassInfo info =
      ClassBuilder<TCtCustomEdit>("TCtCustomEdit", TCustomMaskEdit::StaticClass()).Done();
  return info;
}

const ClassInfo& TCtEdit::StaticClass() {
  static const ClassInfo info = [] {
    ClassBuilder<TCtEdit> b("TCtEdit", TCtCustomEdit::StaticClass());
    PublishEditProperties(b);
    PublishFrameProperties(b, {fxReadOnlyColors});
    b.Enum("Alignment", kAlignmentInfo, &TCtEdit::Alignment, &TCtEdit::SetAlignment)
        .Boolean("TabOnEnter", &TCtEdit::TabOnEnter, &TCtEdit::SetTabOnEnter)
        .Boolean("TextHintVisibleOnFocus", &TCtEdit::TextHintVisibleOnFocus, &TCtEdit::SetTextHintVisibleOnFocus);
    return b.Done();
  }();
  return info;
}

void RegisterCtEditClasses() {
  RegisterClasses({&TCtEdit::StaticClass()});
}

TCtCustomEdit::TCtCustomEdit(TComponent* owner) : TCtFramedControl(owner) {
  TControlStyle style = ControlStyle();
  SetControlStyle(style.Exclude(csSetCaption).Include(csCaptureMouse));
}

// The early return keeps an unchanged value from re-running `ReadOnlyChanged`, which would show or
// hide the button and repaint.
void TCtEdit::SetReadOnly(bool value) {
  if (value == ReadOnly()) return;
  TCtCustomEdit::SetReadOnly(value);
  ReadOnlyChanged();
}

// ---- window and properties ---------------------------------------------------------

void TCtCustomEdit::CreateParams(TCreateParams& p) {
  TCtFramedControl::CreateParams(p);
  // The alignment styles are read only when the window is created, which is why `SetAlignment`
  // recreates the window. `ES_MULTILINE` is always cleared.
  p.Style |= win::WS_CLIPCHILDREN;
  if (alignment_ == taRightJustify) p.Style |= win::ES_RIGHT;
  if (alignment_ == taCenter) p.Style |= win::ES_CENTER;
  p.Style &= ~win::ES_MULTILINE;
}

void TCtCustomEdit::SetAlignment(TAlignment value) {
  if (!StoreChanged(alignment_, value)) return;
  RecreateWnd();
}

void TCtCustomEdit::SetFrameVisible(bool value) {
  if (value == FrameVisible()) return;
  TCtFramedControl::SetFrameVisible(value);
  if (value) SetCtl3D(true);
  // While a frame controller is applying its settings, the window is not recreated for each
  // change.
  if (!FrameControllerLink().Applying()) RecreateWnd();
}

void TCtCustomEdit::SetTextHintVisibleOnFocus(bool value) {
  if (!StoreChanged(textHintVisibleOnFocus_, value)) return;
  // While the form is loading, or before a handle exists, nothing is sent.
  if (!ComponentState().Contains(csLoading) && HandleAllocated()) DoSetTextHint(TextHint());
}

void TCtCustomEdit::DoSetTextHint(const std::string& text) {
  // The cue banner needs visual styles on XP or later. wParam 1 keeps the hint shown while the
  // edit has the focus. `SendMessage` returns only after the window has read the text.
  if (!IsWinVersionAtLeast(kWinXP) || !ThemesOn() || !HandleAllocated()) return;
  win::SendMessage(WindowHandle(), win::EM_SETCUEBANNER, textHintVisibleOnFocus_ ? 1 : 0,
                   reinterpret_cast<LPARAM>(text.c_str()));
}

// A handler that supplies a message replaces the default error with `EDBEditError`, and the base
// handler is skipped. An empty message falls through to the base.
void TCtCustomEdit::ValidateError() {
  if (OnValidateError) {
    std::string message;
    OnValidateError(this, message);
    if (!message.empty()) throw EDBEditError(message);
  }
  TCtFramedControl::ValidateError();
}

// ---- colours -----------------------------------------------------------------------

TColor TCtCustomEdit::StateColor() const {
  // Disabled wins over focused, and focused wins over read-only. A focused read-only edit shows
  // `ReadOnlyColor` only when `ReadOnlyColorOnFocus` is set, and `FocusColor` otherwise.
  if (!Enabled()) return DisabledColor();
  if (Focused()) return IsReadOnly() && ReadOnlyColorOnFocus() ? ReadOnlyColor() : FocusColor();
  return IsReadOnly() ? ReadOnlyColor() : NormalColor();
}

void TCtCustomEdit::ReadOnlyChanged() {
  if (IsReadOnly()) HideButton();
  else if (dropDownEnabled_) ShowButton();
  UpdateColors();
  RepaintNonClient();
}

// A flat or hot-tracked button follows focus and mouse as the frame does.
void TCtCustomEdit::UpdateFrameState(bool setMouseOver, bool mouseOver) {
  TCtFramedControl::UpdateFrameState(setMouseOver, mouseOver);
  // No non-client repaint happens while the button is pressed.
  if (buttonVisible_ && (flatButton_ || FrameHotTrack() || ThemesOn()) && buttonState_ != kButtonPressed)
    RepaintNonClient();
}

// ---- keys --------------------------------------------------------------------------

void TCtCustomEdit::KeyPress(char16_t& key) {
  if (key == u'\r' && tabOnEnter_) {
    key = 0;
    // The Enter is swallowed and a Tab key-down is posted to the edit itself, so it is handled
    // after the current key message.
    if (HandleAllocated()) win::PostMessage(WindowHandle(), win::WM_KEYDOWN, win::VK_TAB, 0);
    return;
  }
  if (key == u'\r' && alignment_ == taRightJustify && IsWindows40()) {
    key = 0;
    return;
  }
  TCtFramedControl::KeyPress(key);
}

void TCtCustomEdit::KeyDown(uint16_t& key, TShiftState shift) {
  TCtFramedControl::KeyDown(key, shift);
  // Alt+Down counts only with Alt and no other modifier. F4 counts with any modifiers except Alt.
  // The key is then zeroed so nothing else handles it.
  const bool altDown = key == win::VK_DOWN && shift == TShiftState{ssAlt};
  const bool f4 = key == win::VK_F4 && !shift.Contains(ssAlt);
  if (buttonVisible_ && (altDown || f4)) {
    ButtonClick();
    key = 0;
  }
}

// ---- the drop-down button ----------------------------------------------------------

int TCtCustomEdit::ButtonWidth() const { return win::GetSystemMetrics(win::SM_CXVSCROLL); }

void TCtCustomEdit::SetDropDownEnabled(bool value) {
  if (value == dropDownEnabled_) return;
  // `ShowButton` and `HideButton` act only while `dropDownEnabled_` is set. So the flag is set
  // before showing and cleared only after hiding.
  if (value) {
    dropDownEnabled_ = true;
    if (!IsReadOnly()) ShowButton();
  } else {
    HideButton();
    dropDownEnabled_ = false;
  }
}

void TCtCustomEdit::SetButtonVisible(bool value) {
  if (!StoreChanged(buttonVisible_, value)) return;
  // Hover is cleared so a stale flag cannot route clicks or cursors to a strip that is gone.
  // Recreating the window makes `NcCalcSize` reserve or release the strip.
  if (!value) mouseOverButton_ = false;
  RecreateWnd();
}

void TCtCustomEdit::SetFlatButton(bool value) {
  if (!StoreChanged(flatButton_, value)) return;
  RepaintNonClient();
}

void TCtCustomEdit::SetButtonState(uint8_t state) {
  if (state == buttonState_) return;
  buttonState_ = state;
  RepaintNonClient();
}

void TCtCustomEdit::HideButton() {
  if (dropDownEnabled_) SetButtonVisible(false);
}

void TCtCustomEdit::ShowButton() {
  if (dropDownEnabled_) SetButtonVisible(true);
}

// Inside the border (one pixel of it with themes), the last scroll-bar
// width, or the first for right-to-left.
TRect TCtCustomEdit::ButtonRect() const {
  // A window 121 by 21 with a single border and no themes is inset to (2,2,119,19). With a
  // scroll-bar width of 17, that leaves the button at (102,2,119,19).
  if (!buttonVisible_) return {};
  TRect r = WindowBox(*this);
  if (BorderStyle() == bsSingle) win::InflateRect(&r, ThemesOn() ? -1 : -2, ThemesOn() ? -1 : -2);
  const int width = ButtonWidth();
  if (UseRightToLeftAlignment()) r.right = r.left + width;
  else r.left = r.right - width;
  return r;
}

void TCtCustomEdit::ButtonClick() {
  if (!buttonVisible_) return;
  // `buttonClicking_` stops `ReleaseButton` from resetting the pressed look while the events run.
  // If an event throws, the flag and the state are restored before the exception goes on.
  buttonClicking_ = true;
  try {
    if (HandleAllocated()) win::SetCapture(WindowHandle());
    SetButtonState(kButtonPressed);
    DoButtonDown();
    DoButtonClick();
  } catch (...) {
    buttonClicking_ = false;
    SetButtonState(kButtonNormal);
    throw;
  }
  SetButtonState(kButtonNormal);
  buttonClicking_ = false;
}

void TCtCustomEdit::ReleaseButton() {
  if (!buttonClicking_) SetButtonState(kButtonNormal);
  // Capture is released only when this window holds it.
  if (HandleAllocated() && win::GetCapture() == WindowHandle()) win::ReleaseCapture();
}

void TCtCustomEdit::DoButtonDown() {
  if (OnButtonDown) OnButtonDown(this);
}

void TCtCustomEdit::DoButtonClick() {
  if (OnButtonClick) OnButtonClick(this);
}

// ---- messages ----------------------------------------------------------------------

void TCtCustomEdit::Dispatch(TMessage& m) {
  switch (m.Msg) {
    case win::WM_NCCALCSIZE: return NcCalcSize(m);
    case win::WM_NCHITTEST: return NcHitTest(m);
    case win::WM_NCPAINT:
      TCtFramedControl::Dispatch(m);
      // The base paints the frame first, and the button area is then painted over it.
      PaintButtonArea();
      m.Result = 0;
      return;
    case win::WM_SETCURSOR:
      // Over the button the arrow, not the edit's text cursor.
      if (mouseOverButton_) m.LParam = win::MAKELPARAM(0, win::HIWORD(static_cast<uintptr_t>(m.LParam)));
      return TCtFramedControl::Dispatch(m);
    case win::WM_LBUTTONDOWN:
    case win::WM_LBUTTONDBLCLK: return MouseButtonDown(m);
    case win::WM_RBUTTONDOWN:
      // A right press over the button is dropped, so the edit's own menu does not open there.
      if (mouseOverButton_) return;
      return TCtFramedControl::Dispatch(m);
    case win::WM_LBUTTONUP:
    case win::WM_KILLFOCUS:
      TCtFramedControl::Dispatch(m);
      // A left release or the loss of focus returns the button to normal, unless a click is still
      // running, and ends the capture.
      return ReleaseButton();
    case CM_ENABLEDCHANGED:
      TCtFramedControl::Dispatch(m);
      return RepaintNonClient();
    default: return TCtFramedControl::Dispatch(m);
  }
}

// The button takes its width from the client area before the borders do.
void TCtCustomEdit::NcCalcSize(TMessage& m) {
  if (buttonVisible_ && m.LParam) {
    win::RECT& r = reinterpret_cast<win::NCCALCSIZE_PARAMS*>(m.LParam)->rgrc[0];
    // With themes the strip is one pixel narrower than `ButtonWidth()`.
    const int width = ButtonWidth() - (ThemesOn() ? 1 : 0);
    if (UseRightToLeftAlignment()) r.left += width;
    else r.right -= width;
  }
  TCtFramedControl::Dispatch(m);
}

// The platform answers HTNOWHERE for the strip the button took; over the
// button that is the control's own.
void TCtCustomEdit::NcHitTest(TMessage& m) {
  TCtFramedControl::Dispatch(m);
  bool overButton = false;
  if (m.Result == win::HTNOWHERE && buttonVisible_ && HandleAllocated()) {
    win::RECT window;
    win::GetWindowRect(WindowHandle(), &window);
    // The hit point arrives in screen coordinates and is moved into window coordinates to match
    // `ButtonRect`. For example, (230,60) with the window at (100,50) gives (130,10).
    const TPoint p = Point(win::GET_X_LPARAM(m.LParam) - window.left, win::GET_Y_LPARAM(m.LParam) - window.top);
    const TRect button = ButtonRect();
    overButton = win::PtInRect(&button, p) != 0;
  }
  // This is reset on every hit test, so it always reflects the last position the platform asked
  // about.
  mouseOverButton_ = overButton;
  if (overButton) m.Result = win::HTCLIENT;
}

// A press on the button focuses the edit and clicks the button; the edit
// itself never sees it, so the caret stays where it was.
void TCtCustomEdit::MouseButtonDown(TMessage& m) {
  if (mouseOverButton_) {
    if (!Focused()) SetFocus();
    ButtonClick();
    m.Result = 0;
    return;
  }
  TCtFramedControl::Dispatch(m);
  // If the edit did not take the focus, a button state left from earlier is reset.
  if (!Focused()) ReleaseButton();
}

// The button, and whatever of the band inside the border it leaves.
void TCtCustomEdit::PaintButtonArea() {
  if (!buttonVisible_ || !HandleAllocated()) return;
  win::DCScope window(WindowHandle(), win::DCScope::Area::kWindow);
  if (!window.dc()) return;
  const TRect button = ButtonRect();
  TRect inside = WindowBox(*this);
  if (BorderStyle() == bsSingle) win::InflateRect(&inside, ThemesOn() ? -1 : -2, ThemesOn() ? -1 : -2);
  const TRect client = ClientInWindow(*this);
  // Drawing is clipped to the area inside the border. The button and the client area are then
  // excluded, so the fill only covers the rest of that band.
  win::IntersectClipRect(window.dc(), inside.left, inside.top, inside.right, inside.bottom);
  TCanvasContextScope scope(buttonCanvas_, window.dc());
  DrawButton(buttonCanvas_, button);
  win::ExcludeClipRect(window.dc(), button.left, button.top, button.right, button.bottom);
  win::ExcludeClipRect(window.dc(), client.left, client.top, client.right, client.bottom);
  buttonCanvas_.Brush()->SetStyle(bsSolid);
  buttonCanvas_.Brush()->SetColor(Color());
  buttonCanvas_.FillRect(inside);
}

void TCtCustomEdit::DrawButton(TCanvas& canvas, const TRect& r) {
  const bool hot = Focused() || MouseOver();
  const bool pressed = buttonState_ == kButtonPressed;
  TRect face = r;
  // Themed drawing is used unless the button is flat and cold. Otherwise a non-flat button is the
  // classic scroll arrow, and a flat one is plain until focused or hot.
  if (ThemesOn() && (!flatButton_ || hot)) {
    const TThemedComboBox piece = !Enabled() ? tcDropDownButtonDisabled
                                  : pressed  ? tcDropDownButtonPressed
                                  : hot      ? tcDropDownButtonHot
                                             : tcDropDownButtonNormal;
    ThemeServices()->DrawElement(canvas.Handle(), ThemeServices()->GetElementDetails(piece), r);
    return;
  }
  if (!flatButton_) {
    unsigned state = win::DFCS_SCROLLCOMBOBOX;
    if (pressed) state |= win::DFCS_PUSHED | win::DFCS_FLAT;
    if (!Enabled()) state |= win::DFCS_INACTIVE;
    canvas.Brush()->SetColor(clBtnFace);
    canvas.FillRect(r);
    win::DrawFrameControl(canvas.Handle(), &face, win::DFC_SCROLL, state);
    return;
  }
  // With themes the flat arrow is the chevron style; without them it is the solid triangle.
  const int arrowStyle = ThemesOn() ? 1 : 0;
  if (hot) {
    if (FlatButtonColor() == clBtnFace) {
      face = pressed ? PaintFrameSides(canvas, face, clBtnShadow, clBtnHighlight, kAllSides)
                     : PaintFrameSides(canvas, face, clBtnHighlight, clBtnShadow, kAllSides);
    } else {
      face = PaintColorBorder(canvas, face, FlatButtonColor(), pressed ? fsStatus : fsPopup);
    }
    canvas.Brush()->SetColor(FlatButtonColor());
  } else {
    canvas.Brush()->SetColor(StateColor());
  }
  canvas.Brush()->SetStyle(bsSolid);
  canvas.FillRect(face);
  PaintDropDownButton(canvas, face, arrowStyle, Enabled());
}

}  // namespace qelo::ct
