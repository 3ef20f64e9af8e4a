/*
 * Implements the panel: class registration, setters that store a changed value and then repaint
 * (or realign first when the border's room changes), frame and dock geometry, painting and message
 * handling. Paint works in layers on one canvas: the styled frame, then the solid or gradient fill
 * inside it, the grid, the caption and finally OnPaint, so each layer draws over the one before.
 * childrenEnabled_ is filled when the panel is disabled and read and cleared when it is enabled
 * again, and CM_CONTROLCHANGE drops the entry of a child that leaves. windowSize_ is set in
 * CreateWnd and moved on with each size change, so WindowPosChanged can compare the old and the
 * new size.
 */
#include "ct_panel.h"

#include <algorithm>

#include "ct/common/ct_common_border_rect.h"
#include "ct/common/ct_common_borders.h"
#include "ct/grafx/ct_grafx_parent.h"
#include "ct_panel_dock_manager.h"
#include "vcl/controls/text_drawing.h"
#include "vcl/form_file.h"

namespace qelo::ct {

using namespace vcl;

// The names in the enum's declaration order, by which form files read and write GridStyle.
const EnumInfo kCtGridStyleInfo{"TCtGridStyle", {"gsDots", "gsDottedLines", "gsSolidLines"}};

void ReadObsoleteUseGradients(TObject& self, const FormValue& value) {
  // Only a true value changes anything; false leaves the visual style as it is.
  if (FormBooleanValue(value)) static_cast<TCtCustomPanel&>(self).SetVisualStyle(vsGradient);
}

const ClassInfo& TCtCustomPanel::StaticClass() {
  // Built once, on the first call; the custom class adds no properties, which only TCtPanel
  // publishes.
  static const ClassInfo info = ClassBuilder<TCtCustomPanel>("TCtCustomPanel", TCustomPanel::StaticClass()).Done();
  return info;
}

const ClassInfo& TCtPanel::StaticClass() {
  static const ClassInfo info = [] {
    ClassBuilder<TCtPanel> builder("TCtPanel", TCtCustomPanel::StaticClass());
    PublishPanelProperties(builder);
    return builder.Done();
  }();
  return info;
}

TCtCustomPanel::TCtCustomPanel(TComponent* owner)
    : TCustomPanel(owner), TCtFrameControllerClient(this), TCtStyledBorderSettings(fsRaised) {
  // The outer bevel is off because the styled border settings (raised by default) paint the frame
  // instead.
  SetBevelOuter(bvNone);
  TControlStyle style = ControlStyle();
  // csOpaque holds while the panel paints its whole area; SetTransparent(true) drops it again.
  style.Include(csOpaque).Exclude(csSetCaption).Exclude(csParentBackground);
  SetControlStyle(style);
}

// ---- setters ----

void TCtCustomPanel::BorderChanged() {
  // Realign comes first so children are placed inside the new border room before the repaint.
  Realign();
  Invalidate();
}

void TCtCustomPanel::StyledBorderChanged(bool roomChanged) {
  // Only a change that alters the border's width moves children; a change of look alone just
  // repaints.
  if (roomChanged) BorderChanged();
  else Invalidate();
}

void TCtCustomPanel::SetAlignmentVertical(TAlignmentVertical value) {
  // Like each setter below, it repaints only when StoreChanged reports a new value, so setting the
  // same value costs nothing.
  if (StoreChanged(alignmentVertical_, value)) Invalidate();
}
void TCtCustomPanel::SetGradientColorStyle(TCtGradientColorStyle value) {
  if (StoreChanged(gradientColorStyle_, value)) Invalidate();
}
void TCtCustomPanel::SetGridColor(TColor value) {
  if (StoreChanged(gridColor_, value)) Invalidate();
}
void TCtCustomPanel::SetGridStyle(TCtGridStyle value) {
  if (StoreChanged(gridStyle_, value)) Invalidate();
}
void TCtCustomPanel::SetGridXSize(int value) {
  if (StoreChanged(gridXSize_, value)) Invalidate();
}
void TCtCustomPanel::SetGridYSize(int value) {
  if (StoreChanged(gridYSize_, value)) Invalidate();
}
void TCtCustomPanel::SetPaintClientArea(bool value) {
  if (StoreChanged(paintClientArea_, value)) Invalidate();
}
void TCtCustomPanel::SetTextMargin(int value) {
  if (StoreChanged(textMargin_, value)) Invalidate();
}
void TCtCustomPanel::SetTextMarginVertical(int value) {
  if (StoreChanged(textMarginVertical_, value)) Invalidate();
}
void TCtCustomPanel::SetShowGrid(bool value) {
  if (StoreChanged(showGrid_, value)) Invalidate();
}
void TCtCustomPanel::SetVisualStyle(TCtVisualStyle value) {
  if (StoreChanged(visualStyle_, value)) Invalidate();
}
void TCtCustomPanel::SetWordWrap(bool value) {
  if (StoreChanged(wordWrap_, value)) Invalidate();
}
void TCtCustomPanel::SetShowDockClientCaptions(bool value) {
  if (StoreChanged(showDockClientCaptions_, value)) Invalidate();
}

// What shows through a transparent panel changes, and so does what shows
// through its own transparent children.
void TCtCustomPanel::SetTransparent(bool value) {
  if (!StoreChanged(transparent_, value)) return;
  // Without csOpaque the framework treats the panel as see-through and paints what lies behind it.
  TControlStyle style = ControlStyle();
  if (value)
    style.Exclude(csOpaque);
  else
    style.Include(csOpaque);
  SetControlStyle(style);
  Invalidate();
  // Every child is repainted here, not only the transparent ones that
  // InvalidateTransparentChildren picks.
  for (int i = 0; i < ControlCount(); ++i) Controls(i)->Invalidate();
}

void TCtCustomPanel::InvalidateTransparentChildren() {
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* child = Controls(i);
    // A child counts when it publishes a Boolean property named Transparent that is on, whatever
    // its class; children without one are skipped.
    const PropInfo* p = GetPropInfo(*child, "Transparent");
    if (p && p->kind == PropKind::Boolean && p->getOrd(*child) != 0) child->Invalidate();
  }
}

void TCtCustomPanel::SetGradientColorStart(TColor value) {
  if (!StoreChanged(gradientColorStart_, value)) return;
  Invalidate();
  // Transparent children show this gradient through them, so they must paint again as well.
  InvalidateTransparentChildren();
}
void TCtCustomPanel::SetGradientColorStop(TColor value) {
  if (!StoreChanged(gradientColorStop_, value)) return;
  Invalidate();
  InvalidateTransparentChildren();
}
void TCtCustomPanel::SetGradientDirection(TGradientDirection value) {
  if (!StoreChanged(gradientDirection_, value)) return;
  Invalidate();
  InvalidateTransparentChildren();
}

void TCtCustomPanel::UpdateFrameFromController() {
  // With no controller attached the frame keeps its own settings.
  if (TCtFrameController* controller = FrameController()) UpdateStyledFrameFromController(*this, *controller);
}

void TCtCustomPanel::Notification(TComponent* component, TOperation operation) {
  TCustomPanel::Notification(component, operation);
  // The controller link sees the same notifications, so it can react to a removed controller.
  FrameControllerLink().Notification(component, operation);
}

// ---- geometry ----

void TCtCustomPanel::GetBorderRect(TRect& rect, bool withBorderWidth) const {
  // For example BorderWidth 2 on (0,0,100,50) gives (2,2,98,48) before InsideBorderStyles takes
  // off the outer and inner styles' widths.
  if (withBorderWidth) win::InflateRect(&rect, -BorderWidth(), -BorderWidth());
  rect = InsideBorderStyles(rect, BevelWidth());
}

void TCtCustomPanel::GetGradientColors(TColor& start, TColor& stop) const {
  // gcsCustom uses the panel's own two colours; every other style takes its pair from
  // GetPanelGradientColors.
  if (gradientColorStyle_ == gcsCustom) {
    start = gradientColorStart_;
    stop = gradientColorStop_;
  } else {
    GetPanelGradientColors(gradientColorStyle_, start, stop);
  }
}

void TCtCustomPanel::GetFlatColors(TColor& color, int& adjustment) const {
  // Only the gradient look with a preset colour style takes its frame colour from that style, with
  // no luminance adjustment.
  if (visualStyle_ == vsGradient && gradientColorStyle_ != gcsCustom) {
    color = GetPanelFrameColor(gradientColorStyle_);
    adjustment = 0;
  } else {
    color = FlatColor();
    adjustment = FlatColorAdjustment();
  }
}

void TCtCustomPanel::SetBounds(int left, int top, int width, int height) {
  // For example a bottom-aligned panel at top 200 with height 50 set to height 80 gets top 200 +
  // 50 - 80 = 170, keeping its bottom at 250.
  if (Align() == alBottom && height != Height()) top = Top() + Height() - height;
  if (Align() == alRight && width != Width()) left = Left() + Width() - width;
  TCustomPanel::SetBounds(left, top, width, height);
}

void TCtCustomPanel::AdjustClientRect(TRect& rect) const {
  TCustomPanel::AdjustClientRect(rect);
  // Only a dock site narrows the client rectangle by the styles here; others do it in
  // AlignControls.
  if (DockSite()) GetBorderRect(rect, false);
}

TDockTree* TCtCustomPanel::CreateDockManager() {
  // The library's manager only for a dock site that uses a dock manager and has none yet; anything
  // else goes to the base class.
  if (DockSite() && UseDockManager() && !DockManager()) return new TCtPanelDockManager(this);
  return TCustomPanel::CreateDockManager();
}

// Children sit inside the frame's styles; BorderWidth the framework's
// client rectangle already leaves out (and a dock site's the styles too).
void TCtCustomPanel::AlignControls(TControl* control, TRect& rect) {
  // A dock site's rectangle already lost the styles in AdjustClientRect, so taking them off again
  // would shrink it twice.
  if (!DockSite()) GetBorderRect(rect, false);
  TCustomPanel::AlignControls(control, rect);
}

// ---- painting ----

bool TCtCustomPanel::RoundedFrame() const {
  // Rounded when the outer flat rounded style stands alone (no inner style, no BorderWidth), or
  // when the inner style is flat rounded.
  return (BorderOuter() == fsFlatRounded && BorderInner() == fsNone && BorderWidth() == 0) ||
         BorderInner() == fsFlatRounded;
}

void TCtCustomPanel::PaintClient(TCanvas& canvas, TRect r) {
  const bool rounded = RoundedFrame();
  const TSides s = BorderSides();
  // The fill grows one pixel under each bordered side so it reaches the pixels the rounded border
  // leaves out.
  if (rounded) {
    if (s.Contains(sdLeft)) --r.left;
    if (s.Contains(sdTop)) --r.top;
    if (s.Contains(sdRight)) ++r.right;
    if (s.Contains(sdBottom)) ++r.bottom;
  }
  if (visualStyle_ == vsGradient) {
    TColor start, stop;
    GetGradientColors(start, stop);
    PaintGradient(canvas, r, gradientDirection_, start, stop, 1);
  } else {
    canvas.Brush()->SetStyle(bsSolid);
    canvas.Brush()->SetColor(Color());
    canvas.FillRect(r);
  }
  // A square frame needs no corner repair.
  if (!rounded) return;
  // The corners the rounded border cuts take the border's colour again.
  TColor flat;
  int adjustment;
  GetFlatColors(flat, adjustment);
  // The same luminance-adjusted flat colour the frame itself uses, so the corner pixels match the
  // border.
  const TColor corner = AdjustColorLuminance(flat, adjustment);
  if (s.Contains(sdLeft) && s.Contains(sdTop)) canvas.SetPixel(r.left, r.top, corner);
  if (s.Contains(sdRight) && s.Contains(sdTop)) canvas.SetPixel(r.right - 1, r.top, corner);
  if (s.Contains(sdLeft) && s.Contains(sdBottom)) canvas.SetPixel(r.left, r.bottom - 1, corner);
  if (s.Contains(sdRight) && s.Contains(sdBottom)) canvas.SetPixel(r.right - 1, r.bottom - 1, corner);
}

void TCtCustomPanel::DrawGrid(const TRect& r) {
  TCanvas& canvas = *Canvas();
  // For example a width of 100 with GridXSize 8 gives 12 columns; a size of 0 or less gives no
  // lines in that direction.
  const int columns = gridXSize_ > 0 ? RectWidth(r) / gridXSize_ : 0;
  const int rows = gridYSize_ > 0 ? RectHeight(r) / gridYSize_ : 0;
  canvas.Pen()->SetColor(gridColor_);
  canvas.Pen()->SetStyle(psSolid);
  // Each line sits on the last pixel of its cell: with left 0 and size 8, columns fall at x = 7,
  // 15, 23 and on.
  auto column = [&](int i) { return r.left + i * gridXSize_ - 1; };
  auto row = [&](int j) { return r.top + j * gridYSize_ - 1; };
  switch (gridStyle_) {
    case gsDots:
      for (int i = 1; i <= columns; ++i)
        for (int j = 1; j <= rows; ++j) canvas.SetPixel(column(i), row(j), gridColor_);
      break;
    case gsSolidLines:
      for (int i = 1; i <= columns; ++i) {
        canvas.MoveTo(column(i), r.top);
        canvas.LineTo(column(i), r.bottom);
      }
      for (int j = 1; j <= rows; ++j) {
        canvas.MoveTo(r.left, row(j));
        canvas.LineTo(r.right, row(j));
      }
      break;
    case gsDottedLines:
      for (int i = 1; i <= columns; ++i)
        for (int y = r.top + 1; y < r.bottom; y += 2) canvas.SetPixel(column(i), y, gridColor_);
      for (int j = 1; j <= rows; ++j)
        for (int x = r.left + 1; x < r.right; x += 2) canvas.SetPixel(x, row(j), gridColor_);
      break;
  }
}

void TCtCustomPanel::DrawCaption(TRect r) {
  if (Caption().empty()) return;
  TCanvas& canvas = *Canvas();
  // The margins shrink both sides of each axis, so a margin of 4 takes 8 pixels off the width.
  win::InflateRect(&r, -textMargin_, -textMarginVertical_);
  UINT flags = win::DT_EXPANDTABS | win::DT_VCENTER;
  if (wordWrap_) flags |= win::DT_WORDBREAK;
  if (Alignment() == taCenter) flags |= win::DT_CENTER;
  if (Alignment() == taRightJustify) flags |= win::DT_RIGHT;
  canvas.Font()->Assign(Font());
  if (!Enabled()) canvas.Font()->SetColor(clGrayText);
  TRect measured = r;
  // DT_CALCRECT only measures, into a copy, so r keeps the area the text is later placed in.
  DrawCanvasText(canvas, Caption(), measured, flags | win::DT_CALCRECT);
  const int h = RectHeight(measured);
  switch (alignmentVertical_) {
    // Top alignment keeps the top and cuts the bottom to the text's height, never past the area.
    case avTop: r.bottom = std::min<int>(r.bottom, r.top + h); break;
    case avCenter:
      // For example top 0, bottom 100 and text height 20 give top 40 and bottom 60.
      r.top = (r.top + r.bottom - h) / 2;
      r.bottom = std::min<int>(r.bottom, r.top + h);
      break;
    // The bottom case lifts the text one pixel more, but never above the area's top.
    case avBottom: r.top = std::max<int>(r.top, r.bottom - h - 1); break;
  }
  DrawCanvasText(canvas, Caption(), r, flags);
}

void TCtCustomPanel::Paint() {
  TCanvas& canvas = *Canvas();
  TStyledFrame frame;
  CopyStyledBorderTo(frame);
  frame.BorderWidth = BorderWidth();
  frame.BevelWidth = BevelWidth();
  GetFlatColors(frame.FlatColor, frame.FlatColorAdjustment);
  frame.Color = Color();
  // A panel without a parent takes its own colour as the parent's.
  frame.ParentColor = Parent() ? Parent()->Color() : Color();
  frame.Transparent = transparent_;
  // PaintStyledFrame returns the rectangle inside the frame, where everything else is drawn.
  const TRect inner = PaintStyledFrame(canvas, GetControlRect(), frame);
  // A transparent panel, or one with PaintClientArea off, leaves the interior as it is; a
  // transparent one has the parent's background from EraseBackground.
  if (!transparent_ && paintClientArea_) PaintClient(canvas, inner);
  if (showGrid_) DrawGrid(inner);
  // A clear brush keeps the caption from painting a box over the fill and grid.
  canvas.Brush()->SetStyle(bsClear);
  DrawCaption(inner);
  // OnPaint runs last, so it draws over everything the panel painted.
  if (OnPaint) OnPaint(this);
}

// ---- messages ----

// Disabling remembers each child's own state by the child; enabling gives
// it back, and enables children that came while the panel was disabled.
void TCtCustomPanel::EnabledChanged() {
  if (!Enabled()) {
    // Only the states at this disabling are kept; older records are dropped first.
    childrenEnabled_.clear();
    for (int i = 0; i < ControlCount(); ++i) {
      TControl* child = Controls(i);
      childrenEnabled_[child] = child->Enabled();
      child->SetEnabled(false);
    }
    return;
  }
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* child = Controls(i);
    const auto recorded = childrenEnabled_.find(child);
    // A child with no record (one that came while the panel was disabled) is enabled; one recorded
    // as disabled stays disabled.
    if (recorded == childrenEnabled_.end() || recorded->second) child->SetEnabled(true);
  }
  childrenEnabled_.clear();
}

void TCtCustomPanel::CreateWnd() {
  TCustomPanel::CreateWnd();
  // The first size change then has a real old size to compare against.
  windowSize_ = TSize{Width(), Height()};
}

// A new size keeps what the panel shows inside its frame: only the right
// and bottom strips from the frame's inner edge, of the smaller of the old
// and new sizes, are painted again, so no old frame line stays behind. A
// caption (which may move) or FullRepaint repaints the whole panel.
void TCtCustomPanel::WindowPosChanged(TMessage& m) {
  const auto* pos = reinterpret_cast<const win::WINDOWPOS*>(m.LParam);
  // Only a size change of an existing window is handled here; the message always goes on to the
  // base class.
  if (SizeChanged(m) && HandleAllocated()) {
    const TSize old = windowSize_;
    windowSize_ = TSize{pos->cx, pos->cy};
    if (FullRepaint() || !Caption().empty()) {
      Invalidate();
    } else {
      // For example old 200x100 and new 250x100: the border of a 200x100 panel is found, and the
      // strip from its inner right edge minus one to 250 is repainted, covering the old frame's
      // right lines.
      TRect border = Rect(0, 0, std::min(old.cx, pos->cx), std::min(old.cy, pos->cy));
      GetBorderRect(border, false);
      if (pos->cx != old.cx) {
        const TRect strip = Rect(border.right - 1, 0, pos->cx, pos->cy);
        win::InvalidateRect(WindowHandle(), &strip, true);
      }
      if (pos->cy != old.cy) {
        const TRect strip = Rect(0, border.bottom - 1, pos->cx, pos->cy);
        win::InvalidateRect(WindowHandle(), &strip, true);
      }
    }
  }
  TCustomPanel::Dispatch(m);
}

void TCtCustomPanel::EraseBackground(TMessage& m) {
  if (transparent_ && paintClientArea_) {
    // The parent's background is painted into the given device context and the erase is reported
    // done with a result of 1.
    PaintParentBackground(this, reinterpret_cast<win::HDC>(m.WParam), true);
    m.Result = 1;
    return;
  }
  TCustomPanel::Dispatch(m);
}

void TCtCustomPanel::Dispatch(TMessage& m) {
  switch (m.Msg) {
    case win::WM_ERASEBKGND: return EraseBackground(m);
    case win::WM_WINDOWPOSCHANGED: return WindowPosChanged(m);
    case CM_ENABLEDCHANGED:
      TCustomPanel::Dispatch(m);
      // Repaint after the base class has handled the change, so the caption shows in clGrayText or
      // its own colour at once.
      Repaint();
      return EnabledChanged();
    case CM_CONTROLCHANGE:
      // A child that leaves takes its remembered state with it.
      if (m.LParam == 0) childrenEnabled_.erase(reinterpret_cast<TControl*>(m.WParam));
      return TCustomPanel::Dispatch(m);
    case WM_THEMECHANGED:
      TCustomPanel::Dispatch(m);
      return RefreshXPColorScheme();
    default: TCustomPanel::Dispatch(m);
  }
}

void RegisterCtPanelClasses() {
  RegisterClasses({&TCtPanel::StaticClass()});
}

}  // namespace qelo::ct
