/*
 * Implements a label control that draws a styled border and bevel, then lays its caption out in
 * one of three ways: straight with vertical layout, turned as a whole to an angle, or character by
 * character along an ellipse. Each text style (raised, recessed, shadow) is drawn as offset
 * coloured copies under the main text. Each label joins a blinking list whose CM_BLINK messages
 * switch the drawn colour, and whose intervals are the label's blink properties. Hovering swaps in
 * a fly-by colour, with the label's own colour kept aside until the mouse leaves. Setters that
 * change the space the text needs refit the bounds through FrameChanged, and Loaded settles
 * rotation and font once a form has been read. TCtURLLabel adds a link colour and opens its target
 * on click.
 */
#include "ct_label.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "ct/common/ct_common_blinking.h"
#include "ct/common/ct_common_border_rect.h"
#include "ct/common/ct_common_borders.h"
#include "ct/common/ct_common_types.h"
#include "ct/grafx/ct_grafx_text.h"
#include "ct_label_open_with.h"
#include "shell/launch.h"
#include "vcl/controls/forms.h"
#include "vcl/controls/text_drawing.h"
#include "vcl/sysutils.h"

namespace qelo::ct {

using namespace vcl;

// Names under which StaticClass publishes the three enumerated properties.
const EnumInfo kCenterPointInfo{"TCenterPoint",
                                {"cpUpperLeft", "cpUpperCenter", "cpUpperRight", "cpLeftCenter", "cpCenter",
                                 "cpRightCenter", "cpLowerLeft", "cpLowerCenter", "cpLowerRight"}};
const EnumInfo kCtCondenseCaptionInfo{"TCtCondenseCaption", {"ccNone", "ccAtEnd", "ccWithinPath"}};
const EnumInfo kRotationInfo{"TRotation", {"roNone", "roFlat", "roCurve"}};

namespace {

constexpr double kPi = std::numbers::pi;
double Radians(double degrees) { return degrees * kPi / 180.0; }

// The sine of whole degrees, exact where it is a whole or a half (0, 30,
// 90, 150 degrees, ...): radians carry a little error, and a half has to
// stay a half for the rounding rule to decide it.
double SinDegrees(int degrees) {
  // Example: for 30 degrees std::sin gives 0.49999999999999994; half rounds to 0.5, the gap is
  // under 1e-12, so exactly 0.5 comes back. Negative degrees stay negative after %, which sine
  // handles directly.
  const double sine = std::sin(Radians(degrees % 360));
  const double half = std::round(sine * 2) / 2;
  return std::fabs(sine - half) < 1e-12 ? half : sine;
}
// Cosine as the sine a quarter turn on, so it gets the same snapping: CosDegrees(90) is
// SinDegrees(180), whose tiny remainder near 0 snaps to exactly 0.
double CosDegrees(int degrees) { return SinDegrees(degrees + 90); }

// The characters of a UTF-8 text, one string each.
std::vector<std::string_view> Characters(std::string_view text) {
  // A piece is a lead byte plus every following byte of the form 10xxxxxx; an empty text gives no
  // pieces, and the loop always advances at least one byte.
  std::vector<std::string_view> out;
  for (size_t i = 0; i < text.size();) {
    size_t n = 1;
    while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80) ++n;
    out.push_back(text.substr(i, n));
    i += n;
  }
  return out;
}

// Strips bytes at or below the space from both ends; bytes of multibyte UTF-8 characters are all
// above it and stay. An all-blank text gives an empty string.
std::string Trimmed(const std::string& text) {
  size_t begin = 0, end = text.size();
  while (begin < end && static_cast<unsigned char>(text[begin]) <= ' ') ++begin;
  while (end > begin && static_cast<unsigned char>(text[end - 1]) <= ' ') --end;
  return text.substr(begin, end - begin);
}

}  // namespace

// The second modulo folds negative remainders: -90 gives -90 % 360 = -90, plus 360 is 270; 725
// gives 5.
int NormalizeLabelAngle(int degrees) { return ((degrees % 360) + 360) % 360; }

// Bounding box of a w by h box turned by the angle: 100 by 20 at 90 degrees gives 20 by 100; at 30
// degrees 0.866*100 + 0.5*20 rounds to 97 wide and 0.5*100 + 0.866*20 to 67 high.
TSize RotatedBoxSize(int width, int height, int degrees) {
  const double c = std::fabs(CosDegrees(degrees)), s = std::fabs(SinDegrees(degrees));
  return TSize{Round(c * width + s * height), Round(s * width + c * height)};
}

// The reference point starts at the centre of the label; a = Angle + 90
// degrees, q a quarter of the height of "Pp".
TTurnedTextOrigin TurnedTextOrigin(int angle, UINT align, const TRect& r, TSize client,
                                   const TTurnedTextMetrics& m) {
  // tw and th are the text's width and height including the shadow offset g.
  const int g = m.shadow, w = m.width;
  const int tw = w + g, th = m.height + g;
  const double q = m.height / 4.0;
  const double cosA = CosDegrees(angle + 90), sinA = SinDegrees(angle + 90);
  int x = client.cx / 2, y = client.cy / 2;
  unsigned textAlign = win::TA_BASELINE;
  switch (angle) {
    // Unturned text is placed by its top edge (no TA_BASELINE here), half the text height above
    // the centre.
    case 0:
      textAlign = align == win::DT_CENTER ? win::TA_CENTER : win::TA_LEFT;
      if (align == win::DT_LEFT) x = r.left + g;
      if (align == win::DT_RIGHT) x = r.right - w - 2 * g;
      y -= th / 2;
      break;
    // For 90 degrees cosA is -1, so x moves right by q; y is where the upward-running text starts,
    // e.g. r.bottom 100 and tw 40 centred give 70.
    case 90:
      x -= Round(cosA * q);
      y = align == win::DT_CENTER ? r.bottom - (r.bottom - tw) / 2 : align == win::DT_RIGHT ? r.top + tw + g : r.bottom - g;
      break;
    // Text turned upside down starts at the right and runs left, so x is its right end.
    case 180:
      x = align == win::DT_CENTER ? r.right - (r.right - tw) / 2 : align == win::DT_RIGHT ? r.left + tw : r.right - g;
      y -= th / 4;
      break;
    // For 270 degrees cosA is 1, so x moves left by q; the text runs downward from y.
    case 270:
      x -= Round(cosA * q);
      y = align == win::DT_CENTER ? (r.bottom - tw) / 2 : align == win::DT_RIGHT ? r.bottom - tw - g : r.top + g;
      break;
    // Other angles centre the baseline on the reference point, moved q along a: at 45 degrees with
    // q 5, cosA and sinA are -0.707 and 0.707, giving x + 4 and y + 4.
    default:
      x -= Round(cosA * q);
      y += Round(sinA * q);
      textAlign = win::TA_BASELINE | win::TA_CENTER;
      break;
  }
  return {Point(x, y), textAlign};
}

// ---- TCtLabel -------------------------------------------------------------------

const ClassInfo& TCtLabel::StaticClass() {
  using L = TCtLabel;
  // Built once on first use; adds the label's own properties after those of the base label and the
  // shared border and frame-controller sets.
  static const ClassInfo info = [] {
    ClassBuilder<L> b("TCtLabel", TCustomLabel::StaticClass());
    PublishStyledBorderProperties(b);
    PublishFrameControllerProperties(b);
    b.Integer("Angle", &L::Angle, &L::SetAngle)
        .Boolean("Blinking", &L::Blinking, &L::SetBlinking)
        .Color("BlinkColor", &L::BlinkColor, &L::SetBlinkColor)
        .Integer("BlinkIntervalOff", &L::BlinkIntervalOff, &L::SetBlinkIntervalOff)
        .Integer("BlinkIntervalOn", &L::BlinkIntervalOn, &L::SetBlinkIntervalOn)
        .Integer("BevelWidth", &L::BevelWidth, &L::SetBevelWidth)
        .Integer("BorderWidth", &L::BorderWidth, &L::SetBorderWidth)
        .Enum("CondenseCaption", kCtCondenseCaptionInfo, &L::CondenseCaption, &L::SetCondenseCaption)
        .Enum("CenterPoint", kCenterPointInfo, &L::CenterPoint, &L::SetCenterPoint)
        .Color("FlyByColor", &L::FlyByColor, &L::SetFlyByColor)
        .Boolean("FlyByEnabled", &L::FlyByEnabled, &L::SetFlyByEnabled)
        .Boolean("LightTextStyle", &L::LightTextStyle, &L::SetLightTextStyle)
        .Enum("Rotation", kRotationInfo, &L::Rotation, &L::SetRotation)
        .Color("HighlightColor", &L::HighlightColor, &L::SetHighlightColor)
        .Color("ShadowColor", &L::ShadowColor, &L::SetShadowColor)
        .Integer("ShadowDepth", &L::ShadowDepth, &L::SetShadowDepth)
        .Integer("TextMargin", &L::TextMargin, &L::SetTextMargin)
        .Enum("TextStyle", kTextStyleInfo, &L::TextStyle, &L::SetTextStyle)
        .Skip("FrameSides");
    return b.Done();
  }();
  return info;
}

TCtLabel::TCtLabel(TComponent* owner)
    : TCustomLabel(owner),
      TCtFrameControllerClient(this),
      TCtStyledBorderSettings(fsNone),
      textColor_(Font()->Color()) {
  // Joins the blinking list whose intervals the BlinkInterval properties read and write; the
  // destructor leaves it.
  SetColor(clBtnFace);
  SetParentColor(true);
  BlinkingControlsList()->Add(this);
}

TCtLabel::~TCtLabel() {
  // Leaves the list only if it still exists, then asks for the list to go once no control is left
  // in it.
  if (TCtBlinkingControlsList* list = ExistingBlinkingControlsList()) list->Remove(this);
  FreeBlinkingControlsListIfEmpty();
}

// ---- setters ----

void TCtLabel::FrameChanged() {
  // Refits first (AdjustBounds does nothing unless AutoSize is on and loading is over), then
  // repaints with the new room.
  AdjustBounds();
  Invalidate();
}

void TCtLabel::StyledBorderChanged(bool roomChanged) {
  // Only border changes that alter the room taken need a refit; others only redraw.
  if (roomChanged) FrameChanged();
  else Invalidate();
}

void TCtLabel::EnsureOutlineFont() {
  // Turned and curved text need an outline font; Dispatch drops a nonzero angle when the font
  // stops being TrueType.
  if (!IsTrueTypeFont(*Font())) Font()->SetName("Verdana");
}

// Every angle, however far below 0 or above 360, comes into 0..359.
void TCtLabel::SetAngle(int degrees) {
  // Example: -90 becomes 270, and a nonzero angle under roNone switches to roFlat. While loading
  // the font check waits for Loaded.
  degrees = NormalizeLabelAngle(degrees);
  if (degrees == angle_) return;
  angle_ = degrees;
  if (angle_ != 0 && !Loading()) EnsureOutlineFont();
  if (angle_ != 0 && rotation_ == roNone) rotation_ = roFlat;
  FrameChanged();
}

void TCtLabel::SetBlinking(bool value) {
  // Turning blinking off restores the font colour at once; turning it on waits for the next
  // CM_BLINK.
  if (!StoreChanged(blinking_, value)) return;
  if (!value) {
    blinkOn_ = false;
    textColor_ = Font()->Color();
    Repaint();
  }
}

void TCtLabel::SetBlinkColor(TColor value) {
  if (!StoreChanged(blinkColor_, value)) return;
  // During the on phase the new blink colour shows without waiting for the next blink.
  if (blinkOn_) textColor_ = value;
  Invalidate();
}

int TCtLabel::BlinkIntervalOff() const { return BlinkingControlsList()->IntervalOff(); }
// The value is narrowed to 16 bits: 70000 ms becomes 4464.
void TCtLabel::SetBlinkIntervalOff(int ms) { BlinkingControlsList()->SetIntervalOff(static_cast<uint16_t>(ms)); }
int TCtLabel::BlinkIntervalOn() const { return BlinkingControlsList()->IntervalOn(); }
void TCtLabel::SetBlinkIntervalOn(int ms) { BlinkingControlsList()->SetIntervalOn(static_cast<uint16_t>(ms)); }

void TCtLabel::SetBevelWidth(int value) {
  if (StoreChanged(bevelWidth_, value)) FrameChanged();
}

void TCtLabel::SetBorderWidth(int value) {
  if (StoreChanged(borderWidth_, value)) FrameChanged();
}

void TCtLabel::SetCondenseCaption(TCtCondenseCaption value) {
  if (!StoreChanged(condenseCaption_, value)) return;
  // A condensed caption needs a fixed width to shorten against, so AutoSize is turned off.
  if (value != ccNone) SetAutoSize(false);
  Invalidate();
}

void TCtLabel::SetCenterPoint(TCenterPoint value) {
  if (StoreChanged(centerPoint_, value)) Invalidate();
}

void TCtLabel::SetFlyByColor(TColor value) {
  if (!StoreChanged(flyByColor_, value)) return;
  // While the mouse is over the label the fly-by colour is the font colour itself.
  if (flyByActive_) Font()->SetColor(value);
  Invalidate();
}

void TCtLabel::SetFlyByEnabled(bool value) {
  if (!StoreChanged(flyByEnabled_, value)) return;
  if (!value && flyByActive_) {
    flyByActive_ = false;
    Font()->SetColor(flyBySaved_);
  }
  Invalidate();
}

void TCtLabel::SetLightTextStyle(bool value) {
  if (StoreChanged(lightTextStyle_, value)) Invalidate();
}

// Read from a form, the rotation leaves the angle and centre point the
// form gives alongside it.
void TCtLabel::SetRotation(TRotation value) {
  if (!StoreChanged(rotation_, value)) return;
  if (value != roNone && !Loading()) EnsureOutlineFont();
  if (!Loading()) {
    // Outside loading, roFlat puts the angle back to 0, so a flat turn sets Rotation before Angle,
    // not after; roCurve keeps the angle as the first character's position.
    if (value == roNone || value == roFlat) angle_ = 0;
    if (value == roFlat) centerPoint_ = cpCenter;
  }
  FrameChanged();
}

void TCtLabel::SetHighlightColor(TColor value) {
  if (StoreChanged(highlightColor_, value)) Invalidate();
}

void TCtLabel::SetShadowColor(TColor value) {
  if (StoreChanged(shadowColor_, value)) Invalidate();
}

// Depth, margin and style take room that the fitted size must follow.
void TCtLabel::SetShadowDepth(int value) {
  if (StoreChanged(shadowDepth_, value)) FrameChanged();
}

void TCtLabel::SetTextMargin(int value) {
  if (StoreChanged(textMargin_, value)) FrameChanged();
}

void TCtLabel::SetTextStyle(TTextStyle value) {
  if (StoreChanged(textStyle_, value)) FrameChanged();
}

// While fly-by is active the colour is saved instead, and MouseOverChanged puts it on the font
// when the mouse leaves.
void TCtLabel::SetOwnFontColor(TColor color) {
  if (flyByActive_)
    flyBySaved_ = color;
  else
    Font()->SetColor(color);
}

void TCtLabel::UpdateFrameFromController() {
  if (TCtFrameController* controller = FrameController()) UpdateStyledFrameFromController(*this, *controller);
}

// ---- geometry ----

void TCtLabel::GetTextRect(TRect& rect, bool withBorderWidth) const {
  // Shrinks by the border width when asked, then inside the border styles and bevel, then by the
  // text margin on every side.
  rect = ClientRect();
  if (withBorderWidth) win::InflateRect(&rect, -borderWidth_, -borderWidth_);
  rect = InsideBorderStyles(rect, bevelWidth_);
  win::InflateRect(&rect, -textMargin_, -textMargin_);
}

// The frame takes exactly what GetTextRect leaves out of the client area,
// so that a fitted label lays its text out in the measured size.
void TCtLabel::AdjustSizeForFrame(TSize& size) const {
  // A straight shadow needs its full depth; a flat-turned one only half, matching
  // DrawFlatRotatedText's g.
  if (textStyle_ == tsShadow && rotation_ == roNone) {
    size.cx += shadowDepth_;
    size.cy += shadowDepth_;
  } else if (textStyle_ == tsShadow && rotation_ == roFlat) {
    size.cx += shadowDepth_ / 2;
    size.cy += shadowDepth_ / 2;
  }
  // Angles 0 and 180 keep the box's proportions, so only other angles take the turned bounding
  // box.
  if (rotation_ == roFlat && angle_ != 0 && angle_ != 180) size = RotatedBoxSize(size.cx, size.cy, angle_);
  TRect inner;
  GetTextRect(inner, true);
  // Adds back exactly what GetTextRect took away, so the frame's share follows the current border
  // settings.
  size.cx += Width() - RectWidth(inner);
  size.cy += Height() - RectHeight(inner);
}

UINT TCtLabel::DrawFlags() const {
  UINT flags = win::DT_EXPANDTABS;
  if (Alignment() == taRightJustify) flags |= win::DT_RIGHT;
  if (Alignment() == taCenter) flags |= win::DT_CENTER;
  if (UseRightToLeftReading()) flags |= win::DT_RTLREADING;
  if (WordWrap()) flags |= win::DT_WORDBREAK;
  if (!ShowAccelChar()) flags |= win::DT_NOPREFIX;
  if (condenseCaption_ == ccAtEnd) flags |= win::DT_END_ELLIPSIS;
  if (condenseCaption_ == ccWithinPath) flags |= win::DT_PATH_ELLIPSIS;
  return flags;
}

void TCtLabel::AdjustBounds() {
  // Refits only when AutoSize is on and loading is over; the text is measured on a display DC.
  if (!AutoSize() || Loading()) return;
  TRect r;
  GetTextRect(r, true);
  win::OffsetRect(&r, -r.left, -r.top);
  r.right = std::max<int>(r.right, 0);
  // Without word wrap the width is left open, so the measured line never breaks.
  if (!WordWrap()) r.right = 10000;
  std::string text = GetLabelText();
  // An empty caption, or a lone '&' taken as a prefix, still measures as one line's height.
  if (text.empty() || (ShowAccelChar() && text == "&")) text += ' ';
  win::HDC dc = win::CreateDisplayDC();
  {
    TCanvasContextScope context(*Canvas(), dc);
    Canvas()->Font()->Assign(Font());
    // Only wrap and prefix flags affect the measured size; alignment and reading order are left
    // out.
    UINT flags = win::DT_CALCRECT | win::DT_EXPANDTABS | (DrawFlags() & (win::DT_WORDBREAK | win::DT_NOPREFIX));
    if (condenseCaption_ == ccAtEnd) flags |= win::DT_END_ELLIPSIS;
    if (condenseCaption_ == ccWithinPath) flags |= win::DT_PATH_ELLIPSIS;
    DrawCanvasText(*Canvas(), text, r, flags);
  }
  // The inner block ends the canvas scope before the DC it used is deleted.
  win::DeleteDC(dc);
  TSize size{RectWidth(r), RectHeight(r)};
  AdjustSizeForFrame(size);
  TAlignment alignment = Alignment();
  // Under right-to-left alignment left and right swap, so the edge kept fixed follows the mirrored
  // side.
  if (UseRightToLeftAlignment() && alignment != taCenter)
    alignment = alignment == taLeftJustify ? taRightJustify : taLeftJustify;
  // Right-justified text keeps its right edge: Left 10, Width 100 and a new width of 60 give a
  // left of 50.
  const int left = alignment == taRightJustify ? Left() + Width() - size.cx : Left();
  SetBounds(left, Top(), size.cx, size.cy);
}

// ---- painting ----

template <class Draw>
void TCtLabel::DrawStyledCopies(Draw draw, int shadowOffset, int mainOffset) const {
  // Style copies are drawn first and the main text last in textColor_, so it lies on top; the
  // light style leaves out the shadow copy.
  switch (textStyle_) {
    case tsRaised:
      if (!lightTextStyle_) draw(1, shadowColor_);
      draw(-1, highlightColor_);
      break;
    case tsRecessed:
      draw(1, highlightColor_);
      if (!lightTextStyle_) draw(-1, shadowColor_);
      break;
    case tsShadow: draw(shadowOffset, shadowColor_); break;
    case tsNormal: break;
  }
  draw(mainOffset, textColor_);
}

void TCtLabel::DrawStraightText(TCanvas& canvas, TRect r) {
  const UINT flags = DrawFlags();
  const std::string text = GetLabelText();
  // The measured height decides the shift: a 40-pixel rect with 16 of text leaves 24, so bottom
  // moves 24 and centre 12.
  if (Layout() != tlTop) {
    TRect measured = r;
    DrawCanvasText(canvas, text, measured, flags | win::DT_CALCRECT);
    const int spare = RectHeight(r) - RectHeight(measured);
    win::OffsetRect(&r, 0, Layout() == tlBottom ? spare : spare / 2);
  }
  // The shadow lies down and right of the text, so right-aligned or bottom-laid text moves back by
  // its depth.
  if (textStyle_ == tsShadow && (flags & win::DT_RIGHT)) win::OffsetRect(&r, -shadowDepth_, 0);
  if (textStyle_ == tsShadow && Layout() == tlBottom) win::OffsetRect(&r, 0, -shadowDepth_);
  auto draw = [&](int offset, TColor color) {
    TRect at = r;
    win::OffsetRect(&at, offset, offset);
    canvas.Font()->SetColor(color);
    DrawCanvasText(canvas, text, at, flags);
  };
  // Disabled text is one grey copy, without style copies.
  if (!Enabled()) return draw(0, clGrayText);
  DrawStyledCopies(draw, shadowDepth_, 0);
}

void TCtLabel::DrawFlatRotatedText(TCanvas& canvas, const TRect& r) {
  const std::string text = GetLabelText();
  const int g = textStyle_ == tsShadow ? shadowDepth_ / 2 : 0;
  const UINT align = Alignment() == taCenter ? win::DT_CENTER : Alignment() == taRightJustify ? win::DT_RIGHT : win::DT_LEFT;
  const TTurnedTextOrigin origin = TurnedTextOrigin(angle_, align, r, TSize{Width(), Height()},
                                                    {canvas.TextWidth(text), canvas.TextHeight("Pp"), g});
  // The turned font goes on the canvas, and the previous text alignment is restored at the end.
  canvas.Font()->SetHandle(CreateAngledFont(*Font(), angle_));
  const unsigned previous = win::SetTextAlign(canvas.Handle(), origin.textAlign);
  auto draw = [&](int offset, TColor color) {
    canvas.Font()->SetColor(color);
    // TextRect clips every copy to the text rectangle.
    canvas.TextRect(r, origin.at.x + offset, origin.at.y + offset, text);
  };
  // A turned shadow sits half its depth down and right, the text as far
  // up and left.
  if (!Enabled())
    draw(0, clGrayText);
  else
    DrawStyledCopies(draw, g, -g);
  win::SetTextAlign(canvas.Handle(), previous);
}

// Without room for an ellipse (a radius of 0 or less) there is nothing to
// set the text along.
void TCtLabel::DrawCurvedText(TCanvas& canvas) {
  // Example for cpCenter: w 200, h 100 and border 4 give centre (100, 50) and radii 92 by 42.
  // Corner and edge points sit on the border with radii across the whole label.
  const int b = borderWidth_, bb = 2 * borderWidth_;
  const int w = Width(), h = Height();
  int cx = w / 2, cy = h / 2, rx = w / 2 - bb, ry = h / 2 - bb;
  switch (centerPoint_) {
    case cpUpperLeft: cx = b, cy = b, rx = w - bb, ry = h - bb; break;
    case cpUpperCenter: cx = w / 2, cy = b, rx = w / 2 - bb, ry = h - bb; break;
    case cpUpperRight: cx = w - b, cy = b, rx = w - bb, ry = h - bb; break;
    case cpLeftCenter: cx = b, cy = h / 2, rx = w - bb, ry = h / 2 - bb; break;
    case cpCenter: break;
    case cpRightCenter: cx = w - b, cy = h / 2, rx = w - bb, ry = h / 2 - bb; break;
    case cpLowerLeft: cx = b, cy = h - b, rx = w - bb, ry = h - bb; break;
    case cpLowerCenter: cx = w / 2, cy = h - b, rx = w / 2 - bb, ry = h - bb; break;
    case cpLowerRight: cx = w - b, cy = h - b, rx = w - bb, ry = h - bb; break;
  }
  if (rx <= 0 || ry <= 0) return;
  const int textHeight = canvas.TextHeight("Yy");
  // Each character advances by an arc about the width of "w" plus 2 pixels: an 8-pixel "w" on
  // radius 92 gives 10/92, about 0.109 radians.
  const double step = (canvas.TextWidth("w") + 2) / static_cast<double>(rx);
  const unsigned previous = win::SetTextAlign(canvas.Handle(), win::TA_BASELINE | win::TA_CENTER);
  double t = Radians(angle_);
  const std::string text = GetLabelText();
  for (std::string_view ch : Characters(text)) {
    // t is measured from the top: t 0 puts the character at the top centre, and as t falls x
    // grows, so the text runs clockwise.
    const int x = cx - Round((rx - textHeight) * std::sin(t));
    const int y = cy - Round((ry - textHeight) * std::cos(t));
    // Orientation is in tenths of a degree: t of pi/2 gives 900.
    canvas.Font()->SetOrientation(Round(t * 1800 / kPi));
    auto draw = [&](int offset, TColor color) {
      canvas.Font()->SetColor(color);
      canvas.TextOut(x + offset, y + offset, ch);
    };
    if (Enabled()) {
      DrawStyledCopies(draw, shadowDepth_, 0);
    } else {
      // Disabled characters look embossed: a highlight one pixel down-right under a shadow copy.
      draw(1, clBtnHighlight);
      draw(0, clBtnShadow);
    }
    t -= step;
  }
  win::SetTextAlign(canvas.Handle(), previous);
}

void TCtLabel::Paint() {
  TCanvas& canvas = *Canvas();
  TStyledFrame frame;
  CopyStyledBorderTo(frame);
  frame.BorderWidth = borderWidth_;
  frame.BevelWidth = bevelWidth_;
  frame.Color = Color();
  // Without a parent the frame takes the label's own colour as the parent colour.
  frame.ParentColor = Parent() ? Parent()->Color() : Color();
  frame.Transparent = Transparent();
  const TRect inner = PaintStyledFrame(canvas, Rect(0, 0, Width(), Height()), frame);
  if (!Transparent()) {
    canvas.Brush()->SetStyle(bsSolid);
    canvas.Brush()->SetColor(Color());
    canvas.FillRect(inner);
  }
  // A clear brush keeps the text copies from painting backgrounds over each other.
  canvas.Brush()->SetStyle(bsClear);
  TRect text;
  GetTextRect(text, true);
  switch (rotation_) {
    case roNone: return DrawStraightText(canvas, text);
    case roFlat: return DrawFlatRotatedText(canvas, text);
    case roCurve: return DrawCurvedText(canvas);
  }
}

// ---- messages ----

void TCtLabel::BlinkChanged(bool on) {
  blinkOn_ = on;
  // The on phase draws in the blink colour, the off phase in the font colour.
  textColor_ = on ? blinkColor_ : Font()->Color();
}

void TCtLabel::MouseOverChanged(bool inside) {
  // In the designer the font colour never changes on hover.
  if (ComponentState().Contains(csDesigning)) return;
  if (inside && flyByEnabled_ && !flyByActive_) {
    flyBySaved_ = Font()->Color();
    flyByActive_ = true;
    Font()->SetColor(flyByColor_);
  } else if (!inside && flyByActive_) {
    flyByActive_ = false;
    Font()->SetColor(flyBySaved_);
  }
}

void TCtLabel::Dispatch(TMessage& m) {
  switch (m.Msg) {
    // Answers 1 while Blinking is on, 0 otherwise.
    case CM_BLINKQUERY: m.Result = blinking_ ? 1 : 0; return;
    case CM_BLINK:
      BlinkChanged(m.WParam == 1);
      return Repaint();
    case CM_FONTCHANGED:
      if (!Loading()) {
        // The drawn colour follows the new font unless blinking controls it.
        if (!blinking_) textColor_ = Font()->Color();
        if (angle_ != 0 && !IsTrueTypeFont(*Font())) angle_ = 0;
      }
      return TCustomLabel::Dispatch(m);
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE:
      // The base handles the message first, then the fly-by colour follows.
      TCustomLabel::Dispatch(m);
      return MouseOverChanged(m.Msg == CM_MOUSEENTER);
    default: TCustomLabel::Dispatch(m);
  }
}

void TCtLabel::Loaded() {
  // Setters skip the font check while loading, so rotation and outline font are settled here once
  // every property has been read.
  if (angle_ != 0 && rotation_ == roNone) rotation_ = roFlat;
  if (rotation_ != roNone) EnsureOutlineFont();
  textColor_ = Font()->Color();
  TCustomLabel::Loaded();
}

void TCtLabel::Notification(TComponent* component, TOperation operation) {
  TCustomLabel::Notification(component, operation);
  // Lets the frame-controller link see the same notifications as the label.
  FrameControllerLink().Notification(component, operation);
}

// ---- TCtURLLabel ----------------------------------------------------------------

const ClassInfo& TCtURLLabel::StaticClass() {
  using U = TCtURLLabel;
  static const ClassInfo info = ClassBuilder<U>("TCtURLLabel", TCtLabel::StaticClass())
                                    .String("URL", &U::URL, &U::SetURL)
                                    .Color("UnvisitedColor", &U::UnvisitedColor, &U::SetUnvisitedColor)
                                    .Boolean("Visited", &U::Visited, &U::SetVisited)
                                    .Color("VisitedColor", &U::VisitedColor, &U::SetVisitedColor)
                                    .Done();
  return info;
}

namespace {

// The screen's hand cursor under the link cursor's id, once.
void RegisterLinkCursor() {
  // Runs once per process: the screen's hand cursor is copied under crCtHandPoint.
  static const bool registered = [] {
    Screen()->SetCursors(crCtHandPoint, Screen()->Cursors(crHandPoint));
    return true;
  }();
  (void)registered;
}

}  // namespace

TCtURLLabel::TCtURLLabel(TComponent* owner) : TCtLabel(owner) {
  RegisterLinkCursor();
  // A new link starts unstyled, in the highlight colour and underlined, with the link cursor.
  SetTextStyle(tsNormal);
  Font()->SetColor(clHighlight);
  Font()->SetStyle(TFontStyles{fsUnderline});
  SetCursor(crCtHandPoint);
}

void TCtURLLabel::SetUnvisitedColor(TColor value) {
  if (!StoreChanged(unvisitedColor_, value)) return;
  UpdateLinkColor();
  Invalidate();
}

void TCtURLLabel::SetVisited(bool value) {
  if (!StoreChanged(visited_, value)) return;
  UpdateLinkColor();
  Invalidate();
}

void TCtURLLabel::SetVisitedColor(TColor value) {
  if (!StoreChanged(visitedColor_, value)) return;
  UpdateLinkColor();
  Invalidate();
}

// Goes through SetOwnFontColor, so a colour change during hover shows once the mouse leaves.
void TCtURLLabel::UpdateLinkColor() { SetOwnFontColor(visited_ ? visitedColor_ : unvisitedColor_); }

// The target goes to the desktop as one address, never through a command
// line; a failed open leaves the link unvisited. A web page that no
// program opened brings up the platform's open-with dialog for such pages.
void TCtURLLabel::Click() {
  TCtLabel::Click();
  // The URL comes first, the caption only when the URL is blank; both are trimmed, and nothing
  // happens when both are blank.
  std::string target = Trimmed(url_);
  if (target.empty()) target = Trimmed(Caption());
  if (target.empty()) return;
  if (shell::OpenWithDefaultHandler(target)) return SetVisited(true);
  // SameText ignores case, so ".htm" and ".HTM" match but ".html" does not.
  if (SameText(ExtractFileExt(target), ".HTM")) ShowOpenWithDialog("*.htm");
}

void RegisterCtLabelClasses() {
  // Registers both label classes together.
  RegisterClasses({&TCtLabel::StaticClass(), &TCtURLLabel::StaticClass()});
}

}  // namespace qelo::ct
