/*
 * Implements two custom-drawn buttons: a base that tracks mouse presses, hover and focus, erases
 * its background through the parent when transparent, and draws captions in plain, raised,
 * recessed or shadowed text; and a push button built on it. The push button adds the Enter and
 * Escape dialog keys, accelerators, Space-key clicks and toggling within a group. Group members
 * learn of each other through a broadcast message that lifts the other down button and spreads
 * AllowAllUp. Paint draws one of three looks (themed, rounded hot-track, classic), then the down
 * pattern, the caption and the focus outline, in that order.
 */
#include "ct_button.h"

#include "ct_button_group.h"
#include "ct/common/ct_common_borders.h"
#include "ct/common/ct_common_color.h"
#include "ct/common/ct_common_frames.h"
#include "ct/common/ct_common_glyphs.h"
#include "ct/common/ct_common_types.h"
#include "ct/grafx/ct_grafx_gradient.h"
#include "ct/grafx/ct_grafx_parent.h"
#include "vcl/controls/stdctrls.h"
#include "vcl/controls/text_drawing.h"
#include "vcl/controls/themes.h"
#include "vcl/form_file.h"

namespace qelo::ct {

using namespace vcl;

namespace {

// DT_CALCRECT, DT_WORDBREAK, DT_EXPANDTABS, DT_CENTER and DT_VCENTER: how
// a caption is measured before it is placed.
constexpr UINT kMeasureCaption = 0x455;

// Works on a copy, so negative deltas shrink it: Inflated((0,0,75,25), -3, -3) gives (3,3,72,22).
TRect Inflated(TRect r, int dx, int dy) {
  win::InflateRect(&r, dx, dy);
  return r;
}

}  // namespace

// ---- TCtCustomButton ----------------------------------------------------------

const ClassInfo& TCtCustomButton::StaticClass() {
  using B = TCtCustomButton;
  // Built once, on the first call; the names given here are the property names form files read and
  // write.
  static const ClassInfo info =
      ClassBuilder<B>("TCtCustomButton", TCustomControl::StaticClass())
          .Enum("AlignmentVertical", kAlignmentVerticalInfo, &B::AlignmentVertical, &B::SetAlignmentVertical)
          .Boolean("HotTrack", &B::HotTrack, &B::SetHotTrack)
          .Color("HotTrackColor", &B::HotTrackColor, &B::SetHotTrackColor)
          .Enum("HotTrackColorType", kCtHotTrackColorTypeInfo, &B::HotTrackColorType, &B::SetHotTrackColorType)
          .Color("HighlightColor", &B::HighlightColor, &B::SetHighlightColor)
          .Boolean("LightTextStyle", &B::LightTextStyle, &B::SetLightTextStyle)
          .Enum("TextStyle", kTextStyleInfo, &B::TextStyle, &B::SetTextStyle)
          .Color("TextHighlightColor", &B::TextHighlightColor, &B::SetTextHighlightColor)
          .Color("TextShadowColor", &B::TextShadowColor, &B::SetTextShadowColor)
          .Integer("TextShadowDepth", &B::TextShadowDepth, &B::SetTextShadowDepth)
          .Boolean("ThemeAware", &B::ThemeAware, &B::SetThemeAware)
          .Done();
  return info;
}

TCtCustomButton::TCtCustomButton(TComponent* owner) : TCustomControl(owner) {
  // csCaptureMouse keeps MouseMove and MouseUp coming after the pointer leaves the button during a
  // press, which the tracking below depends on.
  SetControlStyle(TControlStyle{csCaptureMouse, csSetCaption, csOpaque, csDoubleClicks, csReplicatable, csReflector});
  SetTabStop(true);
  // The base size; TCtButton sets its own.
  SetBounds(0, 0, 115, 17);
}

// Every setter stores a changed value and repaints.
void TCtCustomButton::SetAlignmentVertical(TAlignmentVertical value) {
  if (StoreChanged(alignmentVertical_, value)) RepaintButton();
}
void TCtCustomButton::SetHotTrack(bool value) {
  if (StoreChanged(hotTrack_, value)) RepaintButton();
}
void TCtCustomButton::SetHotTrackColor(TColor value) {
  if (StoreChanged(hotTrackColor_, value)) RepaintButton();
}
void TCtCustomButton::SetHotTrackColorType(TCtHotTrackColorType value) {
  if (StoreChanged(hotTrackColorType_, value)) RepaintButton();
}
void TCtCustomButton::SetHighlightColor(TColor value) {
  if (StoreChanged(highlightColor_, value)) RepaintButton();
}
void TCtCustomButton::SetLightTextStyle(bool value) {
  if (StoreChanged(lightTextStyle_, value)) RepaintButton();
}
void TCtCustomButton::SetTextStyle(TTextStyle value) {
  if (StoreChanged(textStyle_, value)) RepaintButton();
}
void TCtCustomButton::SetTextHighlightColor(TColor value) {
  if (StoreChanged(textHighlightColor_, value)) RepaintButton();
}
void TCtCustomButton::SetTextShadowColor(TColor value) {
  if (StoreChanged(textShadowColor_, value)) RepaintButton();
}
void TCtCustomButton::SetTextShadowDepth(int value) {
  if (StoreChanged(textShadowDepth_, value)) RepaintButton();
}
void TCtCustomButton::SetThemeAware(bool value) {
  if (StoreChanged(themeAware_, value)) RepaintButton();
}
// Transparency picks the path EraseBackground takes.
void TCtCustomButton::SetTransparent(bool value) {
  if (StoreChanged(transparent_, value)) RepaintButton();
}

// Both must hold: ThemeAware on a system with themes turned off still draws the non-themed looks.
bool TCtCustomButton::UseThemes() const { return themeAware_ && ThemeServices()->ThemesEnabled(); }

// The base draws nothing behind a transparent button; TCtButton supplies the parent's background.
void TCtCustomButton::DrawBackground(win::HDC) {}

// The region invalidated when the pointer enters or leaves: here the whole client area.
void TCtCustomButton::GetHotTrackRect(TRect& rect) { rect = ClientRect(); }

// A move shows the press on the row below the last too (y = height); the
// release clicks only inside the client rectangle, both edges excluded.
bool TCtCustomButton::PressedAt(int x, int y) const {
  // For a 75×25 client, a move to (74,25) keeps the pressed look, but a release there (see
  // InClient) gives no click.
  return x >= 0 && y >= 0 && x < ClientWidth() && y <= ClientHeight();
}

bool TCtCustomButton::InClient(int x, int y) const {
  return x >= 0 && y >= 0 && x < ClientWidth() && y < ClientHeight();
}

void TCtCustomButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  // Only the left button of an enabled control starts a press.
  if (button == mbLeft && Enabled()) {
    if (CanFocus()) SetFocus();
    // The focus may not come (a form that cannot be activated, an OnExit
    // elsewhere that keeps it): then the button neither presses nor tracks.
    if (Focused()) {
      pressed_ = true;
      StateChanged();
      // From here MouseMove follows the pointer in and out until the left button's release.
      tracking_ = true;
    }
  }
  TCustomControl::MouseDown(button, shift, x, y);
}

void TCtCustomButton::MouseMove(TShiftState shift, int x, int y) {
  if (tracking_) {
    const bool inside = PressedAt(x, y);
    // StateChanged runs only when the pointer crosses the edge, not on every move.
    if (inside != pressed_) {
      pressed_ = inside;
      StateChanged();
    }
  }
  TCustomControl::MouseMove(shift, x, y);
}

void TCtCustomButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == mbLeft && tracking_) {
    // Tracking and the pressed look end before Clicked, so the click runs with the button already
    // released; StateChanged comes after it, so it also covers any change of Down that Clicked
    // made.
    tracking_ = false;
    pressed_ = false;
    if (InClient(x, y)) Clicked();
    StateChanged();
  }
  TCustomControl::MouseUp(button, shift, x, y);
}

void TCtCustomButton::MouseOverChanged(bool over) {
  // The designer never shows the hover look.
  if (ComponentState().Contains(csDesigning)) return;
  mouseOver_ = over;
  // Only the hot-track and themed looks depend on the hover, and a window must exist to
  // invalidate; the background is not erased.
  if ((hotTrack_ || UseThemes()) && HandleAllocated()) {
    TRect r;
    GetHotTrackRect(r);
    win::InvalidateRect(WindowHandle(), &r, false);
  }
}

// A disabled button gives up the focus and any press in progress.
void TCtCustomButton::EnabledChanged() {
  if (!Enabled()) {
    // Dropping the press means a later mouse release clicks nothing.
    tracking_ = pressed_ = false;
    if (TCustomForm* form = Parent() ? ParentForm() : nullptr) form->DefocusControl(this);
  }
  // At design time the window stays enabled.
  if (HandleAllocated() && !ComponentState().Contains(csDesigning))
    win::EnableWindow(WindowHandle(), Enabled());
  Repaint();
}

// Double buffering erases only the buffer (lParam 1), never the window.
void TCtCustomButton::EraseBackground(TMessage& m) {
  // An opaque button erases the standard way.
  if (!transparent_) return TCustomControl::Dispatch(m);
  if (DoubleBuffered() && m.LParam != 1) {
    // Result 1 reports the background as erased, so nothing is painted over the buffer.
    m.Result = 1;
    return;
  }
  // wParam carries the device context to paint into.
  DrawBackground(reinterpret_cast<win::HDC>(m.WParam));
  m.Result = 1;
}

void TCtCustomButton::Dispatch(TMessage& m) {
  // Most messages go to the base first and the button reacts afterwards; CM_ENABLEDCHANGED is
  // handled here alone and never reaches the base.
  switch (m.Msg) {
    case CM_MOUSEENTER:
      TCustomControl::Dispatch(m);
      return MouseOverChanged(true);
    case CM_MOUSELEAVE:
      TCustomControl::Dispatch(m);
      return MouseOverChanged(false);
    case win::WM_SETFOCUS:
    case win::WM_KILLFOCUS:
      TCustomControl::Dispatch(m);
      // The focused look depends on the focus, so both gaining and losing it repaint.
      return RepaintButton();
    case CM_ENABLEDCHANGED: return EnabledChanged();
    case CM_TEXTCHANGED:
      TCustomControl::Dispatch(m);
      return Repaint();
    case win::WM_ERASEBKGND: return EraseBackground(m);
    default: TCustomControl::Dispatch(m);
  }
}

void TCtCustomButton::DrawCaptionText(TCanvas& canvas, TRect rect, int dx, int dy, TColor color, UINT flags) {
  // The rectangle arrives by value, so each layer is offset from the same starting place.
  win::OffsetRect(&rect, dx, dy);
  canvas.Font()->SetColor(color);
  DrawCanvasText(canvas, Caption(), rect, flags);
}

void TCtCustomButton::DrawCaption(TCanvas& canvas, TRect rect, UINT flags) {
  canvas.Brush()->SetStyle(bsClear);
  canvas.Font()->Assign(Font());
  TRect measured = rect;
  // Measured on a copy: the caption height is taken without moving the rectangle it will be drawn
  // in.
  const int height = DrawCanvasText(canvas, Caption(), measured, kMeasureCaption);
  switch (alignmentVertical_) {
    case avTop: break;
    // Example: top 5, bottom 20 and a caption 13 high give top (5+20-13)/2 = 6 and bottom 19;
    // avBottom gives top 20-13-1 = 6 as well.
    case avCenter: rect.top = (rect.top + rect.bottom - height) / 2; break;
    case avBottom: rect.top = rect.bottom - height - 1; break;
  }
  rect.bottom = rect.top + height;
  if (UseRightToLeftReading()) flags |= win::DT_RTLREADING;

  if (!Enabled()) {
    // A single grey layer; when the button colour is close to the grey-text colour the darker 3D
    // shadow is used so the caption stays readable.
    DrawCaptionText(canvas, rect, 0, 0, ColorsAreSimilar(Color(), clGrayText) ? cl3DDkShadow : clGrayText, flags);
    return;
  }
  int mainShift = 0;
  switch (textStyle_) {
    case tsNormal: break;
    case tsRaised:
      // Raised: shadow one pixel down-right (left out in the light style), highlight one pixel
      // up-left, main text over both.
      if (!lightTextStyle_) DrawCaptionText(canvas, rect, 1, 1, textShadowColor_, flags);
      DrawCaptionText(canvas, rect, -1, -1, textHighlightColor_, flags);
      break;
    case tsRecessed:
      // Recessed swaps the two, so the highlight falls below and the shadow above.
      DrawCaptionText(canvas, rect, 1, 1, textHighlightColor_, flags);
      if (!lightTextStyle_) DrawCaptionText(canvas, rect, -1, -1, textShadowColor_, flags);
      break;
    case tsShadow:
      // Right-aligned text has no room to its right: the shadow only drops
      // and the text moves left instead.
      if (flags & win::DT_RIGHT) {
        // With depth 2 and right alignment, the shadow is drawn at (0,+2) and the main text at
        // (-2,0).
        DrawCaptionText(canvas, rect, 0, textShadowDepth_, textShadowColor_, flags);
        mainShift = -textShadowDepth_;
      } else {
        DrawCaptionText(canvas, rect, textShadowDepth_, textShadowDepth_, textShadowColor_, flags);
      }
      break;
  }
  // The main text goes last, on top of any layers, in the font's own colour.
  DrawCaptionText(canvas, rect, mainShift, 0, Font()->Color(), flags);
}

// ---- TCtButton ---------------------------------------------------------------

const ClassInfo& TCtButton::StaticClass() {
  using B = TCtButton;
  static const ClassInfo info =
      ClassBuilder<B>("TCtButton", TCtCustomButton::StaticClass())
          .Enum("Alignment", kAlignmentInfo, &B::Alignment, &B::SetAlignment)
          .Boolean("AllowAllUp", &B::AllowAllUp, &B::SetAllowAllUp)
          .Boolean("Cancel", &B::Cancel, &B::SetCancel)
          .Boolean("Default", &B::Default, &B::SetDefault)
          .Boolean("DropDownOnEnter", &B::DropDownOnEnter, &B::SetDropDownOnEnter)
          .Integer("GroupIndex", &B::GroupIndex, &B::SetGroupIndex)
          .Boolean("Down", &B::Down, &B::SetDown)
          .Color("FrameColor", &B::FrameColor, &B::SetFrameColor)
          .Integer("ModalResult", &B::ModalResult, &B::SetModalResult, ModalResultIdent)
          .Boolean("ShowDownPattern", &B::ShowDownPattern, &B::SetShowDownPattern)
          .Boolean("ShowFocusRect", &B::ShowFocusRect, &B::SetShowFocusRect)
          // Older forms said FrameFlat for the hot-track look.
          .Defined("FrameFlat",
                   [](TObject& self, const FormValue& value) {
                     static_cast<TCtButton&>(self).SetHotTrack(FormBooleanValue(value));
                   })
          .Done();
  return info;
}

TCtButton::TCtButton(TComponent* owner) : TCtCustomButton(owner) {
  // Replaces the base size with the common push-button size.
  SetBounds(0, 0, 75, 25);
  SetColor(clBtnFace);
}

void TCtButton::SetAlignment(TAlignment value) {
  if (StoreChanged(alignment_, value)) Invalidate();
}
void TCtButton::SetFrameColor(TColor value) {
  if (StoreChanged(frameColor_, value)) Invalidate();
}
void TCtButton::SetShowDownPattern(bool value) {
  if (StoreChanged(showDownPattern_, value)) Invalidate();
}
void TCtButton::SetShowFocusRect(bool value) {
  if (StoreChanged(showFocusRect_, value)) Invalidate();
}

// The hot-track look has rounded corners that show the parent: it is
// transparent, and the whole button is erased and painted again.
void TCtButton::SetHotTrack(bool value) {
  // An unchanged value returns before anything is touched, so the transparency changes only
  // together with the hot-track look.
  if (value == HotTrack()) return;
  TCtCustomButton::SetHotTrack(value);
  SetTransparent(value);
  if (HandleAllocated()) win::InvalidateRect(WindowHandle(), nullptr, true);
}

void TCtButton::SetDefault(bool value) {
  if (!StoreChanged(default_, value)) return;
  // Without a window the active state waits for CreateWnd, which copies Default into it.
  if (!HandleAllocated()) return;
  // Every button of the form works out again which one Enter clicks.
  if (TCustomForm* form = ParentForm()) {
    // The form is sent its active control as the newly focused one, and the button's own
    // FocusChanged works from that.
    form->Perform(CM_FOCUSCHANGED, 0, reinterpret_cast<LPARAM>(form->ActiveControl()));
  } else {
    // Without a form, Default alone decides the active state.
    SetActive(value);
  }
}

void TCtButton::SetDown(bool value) {
  // An ungrouped button is never down.
  if (!Grouped()) value = false;
  if (value == down_) return;
  // Example: in a group with AllowAllUp false, SetDown(false) on the down button is ignored; only
  // another button going down lifts it, through GroupMessage.
  if (down_ && !allowAllUp_ && Grouped()) return;  // the group keeps one button down
  down_ = value;
  Invalidate();
  // Going down tells the group, whose down button then comes up.
  if (value) BroadcastGroup();
}

void TCtButton::SetGroupIndex(int value) {
  if (!StoreChanged(groupIndex_, value)) return;
  // Broadcasting in the new group lifts its other down button if this one is down, and gives every
  // member this button's AllowAllUp.
  if (Grouped() && Parent()) BroadcastGroup();
  Invalidate();
}

void TCtButton::SetAllowAllUp(bool value) {
  if (!StoreChanged(allowAllUp_, value)) return;
  // The broadcast makes each button of the group adopt the new AllowAllUp.
  if (Grouped() && Parent()) BroadcastGroup();
}

// Sends CM_CTBUTTONPRESSED with this button's group index through the shared group helper;
// receivers filter by that index.
void TCtButton::BroadcastGroup() { BroadcastButtonGroup(*this, CM_CTBUTTONPRESSED, groupIndex_); }

void TCtButton::GroupMessage(TMessage& m) {
  // Messages for other groups are dropped, and an ungrouped button ignores every one.
  if (static_cast<int>(m.WParam) != groupIndex_ || !Grouped()) return;
  auto* sender = dynamic_cast<TCtButton*>(ButtonGroupSender(*this, m));
  if (!sender) return;
  if (sender->Down() && down_) {
    // down_ is cleared directly because SetDown would refuse to lift a down button while
    // AllowAllUp is false, and it would broadcast again.
    down_ = false;
    Invalidate();
  }
  // Copied from any sender of the group, down or not, so AllowAllUp stays the same across the
  // group.
  allowAllUp_ = sender->AllowAllUp();
}

void TCtButton::SetActive(bool value) {
  if (StoreChanged(active_, value)) Repaint();
}

void TCtButton::CreateWnd() {
  TCtCustomButton::CreateWnd();
  // Set directly, because SetDefault skips this while no window exists.
  active_ = default_;
}

void TCtButton::Click() {
  // The form gets the modal result before OnClick runs, mrNone included.
  if (TCustomForm* form = ParentForm()) form->SetModalResult(modalResult_);
  TCtCustomButton::Click();
}

void TCtButton::Clicked() {
  // A grouped button toggles Down (which SetDown may refuse); others only update their look.
  if (Grouped()) {
    SetDown(!down_);
  } else {
    StateChanged();
  }
  // While Click runs, the classic look keeps the dark outline; the flag is cleared even when Click
  // throws, and the exception goes on.
  clicking_ = true;
  try {
    Click();
  } catch (...) {
    clicking_ = false;
    throw;
  }
  clicking_ = false;
}

void TCtButton::KeyDown(uint16_t& key, TShiftState shift) {
  TCtCustomButton::KeyDown(key, shift);
  // Alt+Space passes through without pressing the button.
  if (key != win::VK_SPACE || shift.Contains(ssAlt)) return;
  spacePressed_ = true;
  SetPressed(true);
  StateChanged();
}

// Space clicks on its release, and only after a press seen here: a release
// whose press went elsewhere (or came with Alt) clicks nothing.
void TCtButton::KeyUp(uint16_t& key, TShiftState shift) {
  TCtCustomButton::KeyUp(key, shift);
  if (key != win::VK_SPACE) return;
  // Every Space release removes the pressed look, even one that clicks nothing.
  SetPressed(false);
  const bool wasPressed = spacePressed_;
  spacePressed_ = false;
  if (wasPressed) Clicked();
  StateChanged();
}

void TCtButton::DialogKey(TMessage& m) {
  const auto key = static_cast<uint16_t>(m.WParam);
  // LParam carries the shift state; Enter or Escape with any modifier is not handled here.
  const bool noShift = TShiftState::FromMask(static_cast<uint32_t>(m.LParam)).Empty();
  const bool mine = (key == win::VK_RETURN && active_) || (key == win::VK_ESCAPE && cancel_);
  // Keys that are not this button's, or that arrive while it cannot take the focus, go on to the
  // base class.
  if (!mine || !noShift || !CanFocus()) return TCtCustomButton::Dispatch(m);
  Click();
  // Result 1 marks the key as used, so nothing else acts on it.
  m.Result = 1;
}

void TCtButton::DialogChar(TMessage& m) {
  // Only a character matching the caption's accelerator clicks, and only while the button can take
  // the focus.
  if (!IsAccel(static_cast<char16_t>(m.WParam), Caption()) || !CanFocus()) return TCtCustomButton::Dispatch(m);
  Click();
  m.Result = 1;
}

// The focused push button is the one Enter clicks; with the focus anywhere
// else it is the Default one.
void TCtButton::FocusChanged(TMessage& m) {
  auto* focused = reinterpret_cast<TWinControl*>(m.LParam);
  // Example: with an edit box focused, the Default button becomes active; with another push button
  // focused, this one is inactive even if it is the Default.
  const bool pushButton = dynamic_cast<TCtButton*>(focused) || dynamic_cast<TButton*>(focused);
  SetActive(pushButton ? focused == this : default_);
}

void TCtButton::Dispatch(TMessage& m) {
  switch (m.Msg) {
    case CM_DIALOGKEY: return DialogKey(m);
    case CM_DIALOGCHAR: return DialogChar(m);
    case CM_FOCUSCHANGED: return FocusChanged(m);
    case CM_CTBUTTONPRESSED: return GroupMessage(m);
    case win::WM_KILLFOCUS:
      // Losing the focus cancels a Space press, so its later release cannot click.
      spacePressed_ = false;
      SetPressed(false);
      return TCtCustomButton::Dispatch(m);
    default: TCtCustomButton::Dispatch(m);
  }
}

// ---- painting -----------------------------------------------------------------

TColor TCtButton::ParentFaceColor() const { return Parent() ? Parent()->Color() : clBtnFace; }

void TCtButton::Paint() {
  const TRect client = ClientRect();
  // Example: classic look on 75×25 gives a focus rectangle (4,4,71,21), shifted to (5,5,72,22)
  // when pressed, the way the caption shifts.
  const int focusInset = HotTrack() || UseThemes() ? 3 : 4;
  TRect focusRect = Inflated(client, -focusInset, -focusInset);
  if (PressedLook()) win::OffsetRect(&focusRect, 1, 1);
  TRect face;
  if (UseThemes()) {
    face = PaintThemed(client);
  } else if (HotTrack()) {
    face = PaintHotTrackLook(client);
  } else {
    face = PaintClassicLook(client);
  }
  // The pattern covers the face before the caption and the focus outline are drawn over it.
  if (DownLook() && showDownPattern_) PaintDownPattern(face);
  DrawButtonCaption();
  if (Focused() && showFocusRect_) PaintFocusOutline(*Canvas(), focusRect);
}

TRect TCtButton::PaintThemed(const TRect& client) {
  // Tried in order: disabled, pressed, hot, then the plain look unless this is the button Enter
  // would click; only that button keeps the defaulted piece.
  TThemedButton piece = tbPushButtonDefaulted;
  if (!Enabled()) {
    piece = tbPushButtonDisabled;
  } else if (PressedLook()) {
    piece = tbPushButtonPressed;
  } else if (MouseOver()) {
    piece = tbPushButtonHot;
  } else if (Grouped() || !(active_ || Focused()) || Pressed()) {
    piece = tbPushButtonNormal;
  }
  const TThemedElementDetails details = ThemeServices()->GetElementDetails(piece);
  // The parent is painted first so that any transparent parts of the themed element show it.
  ThemeServices()->DrawParentBackground(WindowHandle(), Canvas()->Handle(), &details, true);
  ThemeServices()->DrawElement(Canvas()->Handle(), details, client);
  return client;
}

// The outer ring shades the parent's colour: dark above and left, light
// below and right, each edge two pixels short of the corners with one pixel
// set inside each corner; the frame inside it leaves its corner pixels out.
TRect TCtButton::PaintHotTrackLook(TRect r) {
  TCanvas& c = *Canvas();
  const TColor parent = ParentFaceColor();
  // A disabled button uses the parent's own colour for both edges, so the ring blends into the
  // parent.
  const TColor dark = Enabled() ? DarkenColor(parent, 20) : parent;
  const TColor light = Enabled() ? LightenColor(parent, 20) : parent;
  c.Pen()->SetColor(dark);
  // LineTo leaves out its end point: on (0,0,75,25) the top edge covers x 2 to 72, and the corner
  // pixel sits at (1,1).
  c.MoveTo(r.left + 2, r.top);
  c.LineTo(r.right - 2, r.top);
  c.MoveTo(r.left, r.top + 2);
  c.LineTo(r.left, r.bottom - 2);
  c.SetPixel(r.left + 1, r.top + 1, dark);
  c.SetPixel(r.right - 2, r.top + 1, dark);
  c.SetPixel(r.left + 1, r.bottom - 2, dark);
  c.Pen()->SetColor(light);
  c.MoveTo(r.right - 1, r.top + 2);
  c.LineTo(r.right - 1, r.bottom - 2);
  c.MoveTo(r.left + 2, r.bottom - 1);
  c.LineTo(r.right - 2, r.bottom - 1);
  c.SetPixel(r.right - 2, r.bottom - 2, light);
  r = Inflated(r, -1, -1);

  TColor frame = frameColor_;
  // A disabled frame uses a colour derived from the button face instead of FrameColor.
  if (!Enabled()) frame = Color() == clBtnFace ? LightenColor(clBtnShadow, 30) : DarkenColor(Color(), 80);
  r = PaintSquareFlat(c, r, frame);

  // Disabled buttons get a plain fill, with no gradient and no ring.
  if (!Enabled()) {
    c.Brush()->SetColor(Color());
    c.FillRect(r);
    return r;
  }
  PaintHotTrackFace(r);
  PaintHotTrackRing(r);
  return r;
}

void TCtButton::PaintHotTrackFace(const TRect& face) {
  TCanvas& c = *Canvas();
  if (PressedLook()) {
    // Pressed is a flat fill slightly darker than the button colour.
    c.Brush()->SetColor(DarkenColor(Color(), 10));
    c.FillRect(face);
    return;
  }
  // Unpressed: two darkening lines along the bottom, with the face colour or a gradient above
  // them.
  c.Pen()->SetColor(DarkenColor(Color(), 20));
  c.MoveTo(face.left, face.bottom - 2);
  c.LineTo(face.right, face.bottom - 2);
  c.Pen()->SetColor(DarkenColor(Color(), 30));
  c.MoveTo(face.left, face.bottom - 1);
  c.LineTo(face.right, face.bottom - 1);
  const TRect upper = Rect(face.left, face.top, face.right, face.bottom - 2);
  // The gradient is drawn only on a full-colour display; otherwise a plain fill.
  if (FullColorDisplay()) {
    PaintGradient(c, upper, gdHorizontalEnd, LightenColor(Color(), 30), DarkenColor(Color(), 10), 1);
  } else {
    c.Brush()->SetColor(Color());
    c.FillRect(upper);
  }
}

// Hot: a ring in the hot-track colours; else, for the button Enter would
// click or the focused one, a ring in the focus colours.
void TCtButton::PaintHotTrackRing(const TRect& face) {
  TCanvas& c = *Canvas();
  if (MouseOver()) {
    // htctActual uses the hot-track colour itself; the other type uses its complement.
    if (HotTrackColorType() == htctActual) {
      PaintGradientRing(c, face, gdHorizontalEnd, MixColors(clWhite, HotTrackColor(), 190), HotTrackColor());
    } else {
      const TColor complement = ComplementColor(HotTrackColor(), 180);
      PaintGradientRing(c, face, gdHorizontalEnd, complement, DarkenColor(complement, 30));
    }
    return;
  }
  // The same test that gives the themed look its plain piece: no focus-coloured ring for grouped,
  // inactive-and-unfocused or pressed buttons.
  if (Grouped() || !(active_ || Focused()) || Pressed()) return;
  const TColor light = LightenColor(Color(), 30);
  TColor highlight = HighlightColor();
  // A highlight close to the button face colour is darkened so the ring stays visible.
  if (ColorsAreSimilar(highlight, clBtnFace)) highlight = DarkenColor(highlight, 30);
  PaintGradientRing(c, face, gdHorizontalEnd, MixColors(highlight, light, 60), MixColors(highlight, light, 160));
}

TRect TCtButton::PaintClassicLook(TRect r) {
  TCanvas& c = *Canvas();
  // The window-frame outline marks the ungrouped button Enter would click, and any button while
  // its click runs.
  if ((!Grouped() && (active_ || Focused()) && !Pressed()) || clicking_) r = PaintBoxOutline(c, r, clWindowFrame);
  if (Color() == clBtnFace) {
    // The button face colour gets the standard edges; grouped buttons show a lowered frame while
    // pressed or down.
    r = Grouped() ? PaintBorder(c, r, PressedLook() ? fsLowered : fsButtonUp) : PaintButtonEdge(c, r, Pressed());
  } else if (!Grouped()) {
    r = PaintColorButtonBorder(c, r, Color(), Pressed());
  } else {
    r = PressedLook() ? PaintColorBorder(c, r, Color(), fsLowered) : PaintColorButtonBorder(c, r, Color(), false);
  }
  c.Brush()->SetColor(Color());
  c.FillRect(r);
  return r;
}

void TCtButton::MakeDownPattern(TBitmap& bitmap) {
  // An 8×8 checkerboard: pixels where x+y is even take the checker colour, gray on a silver face
  // and silver otherwise, so the squares always differ from the face.
  bitmap.SetSize(8, 8);
  TCanvas& c = *bitmap.Canvas();
  c.Brush()->SetColor(Color());
  c.FillRect(Rect(0, 0, 8, 8));
  const TColor checker = Color() == clSilver ? clGray : clSilver;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      if ((x + y) % 2 == 0) c.SetPixel(x, y, checker);
}

void TCtButton::PaintDownPattern(const TRect& face) {
  if (!downPattern_) downPattern_ = std::make_unique<TBitmap>();
  // Rebuilt on every paint so that it follows the current button colour.
  MakeDownPattern(*downPattern_);
  TBrush* brush = Canvas()->Brush();
  brush->SetBitmap(downPattern_.get());
  Canvas()->FillRect(face);
  // The brush drops the pattern again, so later fills with it are plain.
  brush->SetBitmap(nullptr);
}

void TCtButton::GetCaptionRect(TRect& rect) {
  // Five pixels inside the client area; only the classic look moves the caption when pressed.
  rect = Inflated(ClientRect(), -5, -5);
  if (!HotTrack() && !UseThemes() && PressedLook()) win::OffsetRect(&rect, 1, 1);
}

void TCtButton::DrawButtonCaption() {
  TCanvas& c = *Canvas();
  c.Font()->Assign(Font());
  c.Brush()->SetColor(Color());
  TRect r;
  GetCaptionRect(r);
  TAlignment alignment = alignment_;
  // Right-to-left mirrors left and right alignment; centred text stays centred.
  if (UseRightToLeftAlignment() && alignment != taCenter)
    alignment = alignment == taLeftJustify ? taRightJustify : taLeftJustify;
  UINT flags = win::DT_WORDBREAK | win::DT_EXPANDTABS;
  flags |= alignment == taLeftJustify ? win::DT_LEFT : alignment == taRightJustify ? win::DT_RIGHT : win::DT_CENTER;
  DrawCaption(c, r, flags);
}

// Only the rounded corners show the parent: the face and the two crosses
// through it are clipped away before the parent paints.
void TCtButton::DrawBackground(win::HDC dc) {
  const int inset = Enabled() ? 1 : 2;
  const TRect inner = Inflated(ClientRect(), -inset, -inset);
  // On an enabled 75×25 button, inner is (1,1,74,24), wide (0,2,75,23) and tall (2,0,73,25); only
  // three pixels per corner, such as (0,0), (1,0) and (0,1), stay unclipped.
  const TRect wide = Inflated(inner, 1, -1);
  const TRect tall = Inflated(wide, -2, 2);
  // The saved state is restored afterwards, so the exclusions leave the context unchanged for
  // later painting.
  const int saved = win::SaveDC(dc);
  for (const TRect& r : {inner, wide, tall}) win::ExcludeClipRect(dc, r.left, r.top, r.right, r.bottom);
  PaintParentBackground(this, dc, false);
  win::RestoreDC(dc, saved);
}

void RegisterCtButtonClasses() {
  // Makes TCtButton known to the class registry so form files can create it.
  RegisterClasses({&TCtButton::StaticClass()});
}

}  // namespace qelo::ct
