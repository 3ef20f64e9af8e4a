/*
 * Paints a progress bar off-screen: the classic frame and an optional back-colour ring come first,
 * then the bar in one of three styles inside what is left, and the bitmap is copied to the control
 * in one step. The free helpers turn a percent and a length into a filled length, an LED segment
 * layout and a count of lit segments. The value arrives as a percent or as parts done of a total;
 * while a form is read, parts are clipped only in Loaded. A bar placed on a status bar answers hit
 * tests at its right end as the status bar would, so the status bar's grip keeps working.
 */
#include "ct_prgres.h"

#include <algorithm>
#include <cstdio>

#include "ct/common/ct_common_types.h"
#include "ct/panel/ct_panel_status_bar.h"
#include "vcl/graphics/bitmap.h"

namespace qelo::ct {

using namespace vcl;

// The names follow the order of the enumerators.
const EnumInfo kBarStyleInfo{"TBarStyle", {"bsTraditional", "bsLED", "bsGradient"}};
const EnumInfo kOrientationInfo{"TOrientation", {"orHorizontal", "orVertical"}};

namespace {

// The right end of a bar in a status bar that the bar's size grip reaches.
constexpr int kStatusGripReach = 12;

}  // namespace

// Zero or negative lengths give 0, and a percent of 100 or more gives the whole length, so a large
// Percent never overflows the rectangle; 42 percent of 150 pixels is 63.
int ProgressFillLength(unsigned percent, int length) {
  if (length <= 0) return 0;
  if (percent >= 100) return length;
  return Round(percent * static_cast<double>(length) / 100.0);
}

// For 200 pixels and 20 segments: 20 segments of 10 and no margin; for 60 pixels the short-bar
// rule gives 10 of 6; for 7 pixels, size 0 becomes 1 and 7 segments fit; a segment count of 0 is
// treated as 1.
TLedLayout LayoutLedSegments(int length, TSegmentRange numSegments) {
  if (length <= 0) return {};
  int count = std::max<int>(numSegments, 1);
  int size = length / count;
  if (length <= 80 && count > 10) {
    size = length / 10;
    count = 10;
  }
  // A bar shorter than its segment count gets one-pixel segments, as many
  // as fit.
  if (size < 1) size = 1;
  count = std::min(count, length / size);
  // Truncating length / count can leave room for whole extra segments: 100 pixels and 30 segments
  // gives size 3 with 10 pixels left, so 3 more are added (33 segments).
  const int grow = (length - size * count) / size;
  if (grow > 0) count += grow;
  // Half the remaining leftover goes before the first segment, which centres the row: 250 pixels
  // and 20 segments of 12 leaves 10, so the margin is 5.
  return {size, count, (length - size * count) / 2};
}

// The percent is capped at 100 and a negative count counts as 0; the product is truncated, so 42
// percent of 20 lights 8.
int LitLedSegments(unsigned percent, int count) {
  return static_cast<int>(std::min(percent, 100u) * static_cast<unsigned>(std::max(count, 0)) / 100u);
}

// ---- class -------------------------------------------------------------------------

const ClassInfo& TCtCustomProgressBar::StaticClass() {
  // The function-local static is built on the first call and returned from then on.
  static const ClassInfo info = [] {
    ClassBuilder<TCtCustomProgressBar> b("TCtCustomProgressBar", TGraphicControl::StaticClass());
    PublishProgressProperties(b);
    return b.Done();
  }();
  return info;
}

const ClassInfo& TCtProgressBar::StaticClass() {
  // Registered under its own name with the custom bar as its base; it publishes nothing further
  // here.
  static const ClassInfo info = ClassBuilder<TCtProgressBar>("TCtProgressBar", TCtCustomProgressBar::StaticClass()).Done();
  return info;
}

TCtCustomProgressBar::TCtCustomProgressBar(TComponent* owner)
    : TGraphicControl(owner), TCtFrameControllerClient(this) {
  TControlStyle style = ControlStyle();
  // The bar covers its whole area: Paint fills the full bounds before drawing.
  style.Include(csOpaque);
  SetControlStyle(style);
  // This goes through the SetBounds override, so a 200 x 24 bar starts horizontal.
  SetBounds(0, 0, 200, 24);
}

void TCtCustomProgressBar::Notification(TComponent* component, TOperation operation) {
  TGraphicControl::Notification(component, operation);
  FrameControllerLink().Notification(component, operation);
}

// ---- properties ------------------------------------------------------------------------

void TCtCustomProgressBar::SetBackColor(TColor value) {
  // The bar repaints only when StoreChanged reports that the stored value changed.
  if (StoreChanged(backColor_, value)) Repaint();
}
void TCtCustomProgressBar::SetBackColorStop(TColor value) {
  if (StoreChanged(backColorStop_, value)) Repaint();
}
void TCtCustomProgressBar::SetBarColor(TColor value) {
  if (!StoreChanged(barColor_, value)) return;
  // The font colour follows the bar colour, though the painters set their own text colours.
  Font()->SetColor(value);
  Repaint();
}
void TCtCustomProgressBar::SetBarColorStop(TColor value) {
  if (StoreChanged(barColorStop_, value)) Repaint();
}
void TCtCustomProgressBar::SetBarStyle(TBarStyle value) {
  if (!StoreChanged(barStyle_, value)) return;
  // Both fields are set directly, so one Repaint covers them; later calls to SetShowPercent or
  // SetInteriorOffset can still override them.
  showPercent_ = value != bsLED;
  interiorOffset_ = value == bsLED ? 1 : 0;
  Repaint();
}
void TCtCustomProgressBar::SetBevelWidth(int value) {
  if (StoreChanged(bevelWidth_, value)) Repaint();
}
void TCtCustomProgressBar::SetBorderColor(TColor value) {
  if (StoreChanged(borderColor_, value)) Repaint();
}
void TCtCustomProgressBar::SetBorderInner(TFrameStyleEx value) {
  if (StoreChanged(borderInner_, value)) Repaint();
}
void TCtCustomProgressBar::SetBorderOuter(TFrameStyleEx value) {
  if (StoreChanged(borderOuter_, value)) Repaint();
}
void TCtCustomProgressBar::SetBorderWidth(int value) {
  if (StoreChanged(borderWidth_, value)) Repaint();
}
void TCtCustomProgressBar::SetFlatColor(TColor value) {
  if (StoreChanged(flatColor_, value)) Invalidate();
}
void TCtCustomProgressBar::SetFlatColorAdjustment(int value) {
  if (StoreChanged(flatColorAdjustment_, value)) Invalidate();
}
void TCtCustomProgressBar::SetGradientDirection(TGradientDirection value) {
  if (StoreChanged(gradientDirection_, value)) Repaint();
}
void TCtCustomProgressBar::SetInteriorOffset(uint8_t value) {
  if (StoreChanged(interiorOffset_, value)) Repaint();
}
void TCtCustomProgressBar::SetNumSegments(TSegmentRange value) {
  if (StoreChanged(numSegments_, value)) Repaint();
}
void TCtCustomProgressBar::SetOrientation(TOrientation value) {
  if (StoreChanged(orientation_, value)) Repaint();
}
void TCtCustomProgressBar::SetShowParts(bool value) {
  if (StoreChanged(showParts_, value)) Repaint();
}
void TCtCustomProgressBar::SetShowPercent(bool value) {
  if (StoreChanged(showPercent_, value)) Repaint();
}
void TCtCustomProgressBar::SetThemeAware(bool value) {
  if (StoreChanged(themeAware_, value)) Invalidate();
}

void TCtCustomProgressBar::SetPercent(uint16_t value) {
  // A percent is not capped here; OnChange fires only for a real change, and before the repaint.
  if (!StoreChanged(percent_, value)) return;
  Change();
  Repaint();
}

void TCtCustomProgressBar::Change() {
  if (OnChange) OnChange(this, percent_);
}

// While a form is read the total may come after the parts: the parts are
// clipped once everything is read (Loaded).
void TCtCustomProgressBar::SetPartsComplete(TUnsignedLongint value) {
  // Outside loading, a total of 10 turns 15 parts into 10.
  if (!Loading()) value = std::min(value, totalParts_);
  if (!StoreChanged(partsComplete_, value)) return;
  const uint16_t before = percent_;
  // With a total of 3, 1 part gives 33 and 2 parts give 67; a total of 0 leaves Percent as it was.
  if (!Loading() && totalParts_ != 0)
    SetPercent(static_cast<uint16_t>(Round(static_cast<double>(value) / totalParts_ * 100.0)));
  // With ShowParts the text changes even when the percent does not (1 and 2 of 1000 are both 0%),
  // so the bar repaints here.
  if (showParts_ && percent_ == before) Repaint();
}

void TCtCustomProgressBar::SetTotalParts(TUnsignedLongint value) {
  if (!StoreChanged(totalParts_, value)) return;
  // While a form is read, parts and percent keep the values read.
  if (Loading()) return;
  // Set directly so that no percent is worked out from the old parts.
  partsComplete_ = 0;
  const uint16_t before = percent_;
  SetPercent(0);
  if (showParts_ && percent_ == before) Repaint();
}

void TCtCustomProgressBar::Loaded() {
  TGraphicControl::Loaded();
  // Only the parts are clipped; the percent keeps the value read.
  partsComplete_ = std::min(partsComplete_, totalParts_);
}

std::string TCtCustomProgressBar::BarText() const {
  if (!showPercent_) return {};
  // 32 bytes holds the longest text: two 10-digit counts with " / " take 23 characters, plus the
  // terminator.
  char text[32];
  if (showParts_)
    std::snprintf(text, sizeof text, "%u / %u", partsComplete_, totalParts_);
  else
    std::snprintf(text, sizeof text, "%u%%", static_cast<unsigned>(percent_));
  return text;
}

void TCtCustomProgressBar::SetBounds(int left, int top, int width, int height) {
  TGraphicControl::SetBounds(left, top, width, height);
  // A 24 x 200 bar turns vertical; a square one is horizontal. Each bounds change overrides any
  // Orientation set earlier.
  SetOrientation(Width() < Height() ? orVertical : orHorizontal);
}

void TCtCustomProgressBar::UpdateFrameFromController() {
  const TCtFrameController* controller = FrameController();
  // Nothing is taken without a controller or while its frame is hidden.
  if (!controller || !controller->FrameVisible()) return;
  const TCtFrameControllerNotifications mask = FrameControllerNotifications();
  if (mask.Contains(fcpFrameStyle)) SetBorderOuter(controller->FrameStyle());
  if (mask.Contains(fcpFrameColor)) {
    SetFlatColor(controller->FrameColor());
    // Adjustment 0 so the controller's frame colour is drawn unchanged.
    SetFlatColorAdjustment(0);
  }
  if (mask.Contains(fcpColor)) SetBackColor(controller->Color());
  if (mask.Contains(fcpParentColor)) SetParentColor(controller->ParentColor());
  Invalidate();
}

// ---- painting ----------------------------------------------------------------------------

TColor TCtCustomProgressBar::ParentBackground() const { return Parent() ? Parent()->Color() : Color(); }

void TCtCustomProgressBar::Paint() {
  // All drawing goes to this bitmap, so partial drawing never reaches the screen.
  TBitmap buffer(Width(), Height());
  TCanvas& canvas = *buffer.Canvas();
  canvas.Font()->Assign(Font());
  const TRect r = PaintClassicFrame(canvas);
  // Borders can eat the whole bar; then only the frame is drawn.
  if (RectWidth(r) > 0 && RectHeight(r) > 0) {
    switch (barStyle_) {
      case bsTraditional: PaintTraditional(canvas, r); break;
      case bsLED: PaintLed(canvas, r); break;
      case bsGradient: PaintGradientBar(canvas, r); break;
    }
  }
  Canvas()->Draw(0, 0, &buffer);
}

TRect TCtCustomProgressBar::PaintClassicFrame(TCanvas& canvas) {
  const TRect bounds = Rect(0, 0, Width(), Height());
  // The border colour is laid under everything, so any area the frame leaves unpainted shows in
  // it.
  canvas.Brush()->SetColor(borderColor_);
  canvas.FillRect(bounds);
  TStyledFrame frame;
  frame.BorderOuter = borderOuter_;
  frame.BorderInner = borderInner_;
  frame.BorderWidth = borderWidth_;
  frame.BevelWidth = bevelWidth_;
  frame.BorderColor = borderColor_;
  frame.BorderHighlight = clBtnHighlight;
  frame.BorderShadow = clBtnShadow;
  frame.FlatColor = flatColor_;
  frame.FlatColorAdjustment = flatColorAdjustment_;
  frame.Color = backColor_;
  frame.ParentColor = ParentBackground();
  frame.SquareFlat = true;
  TRect r = PaintStyledFrame(canvas, bounds, frame);
  PaintInteriorOffset(canvas, r);
  return r;
}

// A ring of the back colour InteriorOffset pixels wide just inside the
// border.
void TCtCustomProgressBar::PaintInteriorOffset(TCanvas& canvas, TRect& r) const {
  if (interiorOffset_ == 0) return;
  canvas.Pen()->SetColor(backColor_);
  canvas.Pen()->SetWidth(interiorOffset_);
  // psInsideFrame keeps the pen's width inside r; pen and brush style are reset afterward because
  // PaintLed draws its segment outlines with this pen.
  canvas.Pen()->SetStyle(psInsideFrame);
  canvas.Brush()->SetStyle(bsClear);
  canvas.Rectangle(r);
  canvas.Pen()->SetWidth(1);
  canvas.Pen()->SetStyle(psSolid);
  // An offset of 1 turns (2, 2, 198, 22) into (3, 3, 197, 21).
  win::InflateRect(&r, -interiorOffset_, -interiorOffset_);
}

// The share of r the percent fills: from the bottom when vertical, from
// the left otherwise.
TRect TCtCustomProgressBar::FilledRect(const TRect& r) const {
  TRect bar = r;
  if (orientation_ == orVertical)
    bar.top = r.bottom - ProgressFillLength(percent_, RectHeight(r));
  else
    bar.right = r.left + ProgressFillLength(percent_, RectWidth(r));
  return bar;
}

namespace {

// What is left of r beside the filled share.
TRect RestOf(const TRect& r, const TRect& bar, bool vertical) {
  TRect rest = r;
  // The rest is the part of r that the bar does not cover, so the two together tile r.
  if (vertical)
    rest.bottom = bar.top;
  else
    rest.left = bar.right;
  return rest;
}

}  // namespace

// The text is centred once for both halves, so it shows in the back colour
// over the bar and in the bar colour over the background.
void TCtCustomProgressBar::PaintTraditional(TCanvas& canvas, const TRect& r) {
  const std::string text = BarText();
  const TRect bar = FilledRect(r);
  const TRect rest = RestOf(r, bar, orientation_ == orVertical);
  // With TA_CENTER, x is the middle of the text rather than its left edge.
  win::SetTextAlign(canvas.Handle(), win::TA_CENTER);
  const int x = r.right / 2;
  const int y = r.top + (RectHeight(r) - canvas.TextHeight("X")) / 2;
  canvas.Brush()->SetColor(barColor_);
  canvas.Font()->SetColor(backColor_);
  // TextRect fills the rectangle with the brush and clips the text to it, which splits one string
  // into two colours at the bar's end.
  canvas.TextRect(bar, x, y, text);
  canvas.Brush()->SetColor(backColor_);
  canvas.Font()->SetColor(barColor_);
  canvas.TextRect(rest, x, y, text);
}

void TCtCustomProgressBar::PaintGradientBar(TCanvas& canvas, const TRect& r) {
  const std::string text = BarText();
  const TRect bar = FilledRect(r);
  const TRect rest = RestOf(r, bar, orientation_ == orVertical);
  win::SetTextAlign(canvas.Handle(), win::TA_CENTER);
  const int x = r.right / 2;
  const int y = r.top + (RectHeight(r) - canvas.TextHeight("X")) / 2;
  PaintGradient(canvas, bar, gradientDirection_, barColor_, barColorStop_, 1);
  // The gradient is already painted, so a clear brush keeps TextRect from filling over it.
  canvas.Brush()->SetStyle(bsClear);
  canvas.Font()->SetColor(backColor_);
  canvas.TextRect(bar, x, y, text);
  PaintGradient(canvas, rest, gradientDirection_, backColor_, backColorStop_, 1);
  canvas.Brush()->SetStyle(bsClear);
  canvas.Font()->SetColor(barColor_);
  canvas.TextRect(rest, x, y, text);
}

// Segments outlined in the back colour, lit from the left (or the bottom),
// between two margins of the back colour.
void TCtCustomProgressBar::PaintLed(TCanvas& canvas, const TRect& r) {
  const bool vertical = orientation_ == orVertical;
  const int length = vertical ? RectHeight(r) : RectWidth(r);
  const TLedLayout layout = LayoutLedSegments(length, numSegments_);
  canvas.Brush()->SetColor(backColor_);
  // The back colour fills r first; this is what fills the margins on either side.
  canvas.FillRect(r);
  // Every Rectangle outlines its segment in this pen's colour, which gives the gaps between
  // segments.
  canvas.Pen()->SetColor(backColor_);
  const int lit = LitLedSegments(percent_, layout.Count);
  for (int i = 1; i <= layout.Count; ++i) {
    canvas.Brush()->SetColor(i <= lit ? barColor_ : backColor_);
    if (vertical) {
      // Segment 1 is the lowest: with 10 segments of 6, no margin and r.top 3, segment 1 starts at
      // 57.
      const int top = r.top + layout.Margin + layout.Size * (layout.Count - i);
      canvas.Rectangle(r.left, top, r.right, top + layout.Size);
    } else {
      const int left = r.left + layout.Margin + layout.Size * (i - 1);
      canvas.Rectangle(left, r.top, left + layout.Size, r.bottom);
    }
  }
}

// ---- messages ---------------------------------------------------------------------------

void TCtCustomProgressBar::Dispatch(TMessage& m) {
  // Only the hit test is handled here; every other message goes to the base class.
  if (m.Msg == CM_HITTEST) return HitTest(m);
  TGraphicControl::Dispatch(m);
}

// In a status bar the right end of the bar answers as the status bar does
// at that point of the screen, so that its size grip works through the bar.
void TCtCustomProgressBar::HitTest(TMessage& m) {
  // The default answer stands unless the point lies in the bar's right end inside a status bar.
  TGraphicControl::Dispatch(m);
  auto* statusBar = dynamic_cast<TCtStatusBar*>(Parent());
  if (!statusBar || !statusBar->HandleAllocated()) return;
  const TPoint p = Point(win::GET_X_LPARAM(m.LParam), win::GET_Y_LPARAM(m.LParam));
  const TRect client = ClientRect();
  // A 150-pixel-wide client answers for the status bar only from x = 138 on.
  if (!win::PtInRect(&client, p) || p.x < client.right - kStatusGripReach) return;
  const TPoint screen = ClientToScreen(p);
  // WM_NCHITTEST takes screen coordinates, so the point is converted; the status bar's answer
  // replaces the bar's own.
  m.Result = win::SendMessage(statusBar->Handle(), win::WM_NCHITTEST, 0, win::MAKELPARAM(screen.x, screen.y));
}

void RegisterCtProgressBarClasses() {
  // Only the concrete bar is registered; the custom base is not.
  RegisterClasses({&TCtProgressBar::StaticClass()});
}

}  // namespace qelo::ct
