/*
 * Lays out a dock site panel's docked controls with a grabber band on each: along its top, or
 * along its left when the panel is aligned to the top or bottom. Each grabber shows the control's
 * caption and a close glyph in the active or inactive caption colours, by whether the focus is
 * inside that control. At run time the manager puts itself in front of the panel's WindowProc,
 * keeping the old one in panelProc_ and giving it back in the destructor, and repaints the panel
 * on WM_COMMAND and WM_MOUSEACTIVATE. It turns on double buffering while it lives, and turns it
 * off only if the panel is not being destroyed.
 */
#include "ct_panel_dock_manager.h"

#include "ct/grafx/ct_grafx_text.h"
#include "ct_panel.h"
#include "vcl/controls/text_drawing.h"

namespace qelo::ct {

using namespace vcl;

namespace {

// Whether the focus is in a windowed control (its window or one inside).
bool HoldsFocus(const TControl& control) {
  const auto* windowed = dynamic_cast<const TWinControl*>(&control);
  // A windowless control, or one whose window does not exist yet, never holds the focus.
  if (!windowed || !windowed->HandleAllocated()) return false;
  const win::HWND focus = win::GetFocus();
  // IsChild covers focus in any window nested inside the control's own.
  return focus && (focus == windowed->WindowHandle() || win::IsChild(windowed->WindowHandle(), focus));
}

}  // namespace

TCtPanelDockManager::TCtPanelDockManager(TCtCustomPanel* panel) : TDockTree(panel), panel_(panel) {
  captionFont_.SetName("Verdana");
  captionFont_.SetSize(8);
  closeFont_.SetName("Marlett");
  closeFont_.SetSize(8);
  // At design time nothing is hooked, so panelProc_ stays empty and the destructor has nothing to
  // give back.
  if (!panel_->ComponentState().Contains(csDesigning)) {
    panelProc_ = panel_->WindowProc;
    // The handler holds this manager, so the old procedure must be put back before the manager
    // goes, as the destructor does.
    panel_->WindowProc = [this](TMessage& m) { PanelMessage(m); };
  }
  panel_->SetDoubleBuffered(true);
}

TCtPanelDockManager::~TCtPanelDockManager() {
  if (panelProc_) panel_->WindowProc = panelProc_;
  // A panel being destroyed is left alone.
  if (!panel_->ComponentState().Contains(csDestroying)) panel_->SetDoubleBuffered(false);
}

void TCtPanelDockManager::PanelMessage(TMessage& m) {
  // The panel repaints after a command or a mouse activation inside it, so the grabbers' colours
  // follow the focus.
  if (m.Msg == win::WM_COMMAND || m.Msg == win::WM_MOUSEACTIVATE) panel_->Invalidate();
  panelProc_(m);
}

bool TCtPanelDockManager::LeftGrabber() const { return panel_->Align() == alTop || panel_->Align() == alBottom; }

void TCtPanelDockManager::AdjustDockRect(TControl*, TRect& rect) const {
  // The band of kGrabberSize pixels comes off the left or top of each dock rectangle, matching
  // where it is painted.
  if (LeftGrabber()) rect.left += kGrabberSize;
  else rect.top += kGrabberSize;
}

TRect TCtPanelDockManager::CloseButtonRect(const TRect& zone) const {
  // A left grabber has an 11x11 button one pixel in from its top-left corner; a top grabber has a
  // 13 pixel wide one at its right end.
  if (LeftGrabber()) return Rect(zone.left + 1, zone.top + 1, zone.left + 12, zone.top + 12);
  return Rect(zone.right - 15, zone.top + 1, zone.right - 2, zone.top + 12);
}

void TCtPanelDockManager::PaintDockFrame(TCanvas& canvas, TControl* control, const TRect& rect) {
  if (!panel_->ShowDockClientCaptions()) return TDockTree::PaintDockFrame(canvas, control, rect);
  // Windowless controls never hold the focus and show the active colours.
  const bool active = !dynamic_cast<TWinControl*>(control) || HoldsFocus(*control);
  canvas.Brush()->SetStyle(bsSolid);
  canvas.Brush()->SetColor(active ? clActiveCaption : clInactiveCaption);
  canvas.Font()->Assign(&captionFont_);
  canvas.Font()->SetColor(active ? clCaptionText : clInactiveCaptionText);
  if (LeftGrabber()) PaintLeftGrabber(canvas, *control, rect);
  else PaintTopGrabber(canvas, *control, rect);
}

void TCtPanelDockManager::PaintTopGrabber(TCanvas& canvas, const TControl& control, const TRect& rect) {
  const TRect band = Rect(rect.left, rect.top, rect.right, rect.top + kGrabberSize);
  // TextRect fills the band with the brush chosen in PaintDockFrame and clips the caption to it.
  canvas.TextRect(band, band.left + 2, band.top, control.Caption());
  PaintCloseGlyph(canvas, CloseButtonRect(rect));
}

// The caption runs upright, from the band's bottom up.
void TCtPanelDockManager::PaintLeftGrabber(TCanvas& canvas, const TControl& control, const TRect& rect) {
  const TRect band = Rect(rect.left, rect.top, rect.left + kGrabberSize, rect.bottom);
  canvas.FillRect(band);
  const win::HDC dc = canvas.Handle();
  // The font turned 90 degrees makes the text run upward.
  const win::HFONT turned = CreateAngledFont(*canvas.Font(), 90);
  const win::HGDIOBJ oldFont = win::SelectObject(dc, turned);
  const unsigned oldAlign = win::SetTextAlign(dc, win::TA_BASELINE);
  win::SetBkMode(dc, win::TRANSPARENT);
  win::SetTextColor(dc, ColorToRGB(canvas.Font()->Color()));
  // The clip starts kGrabberSize below the band's top, so the caption never runs under the close
  // glyph there.
  const TRect clip = Rect(band.left, band.top + kGrabberSize, band.right, band.bottom);
  // With baseline alignment the turned text's baseline runs two pixels in from the band's right
  // edge, from three pixels above the bottom.
  win::ExtTextOut(dc, band.right - 2, rect.bottom - 3, win::ETO_CLIPPED, &clip, control.Caption());
  win::SetTextAlign(dc, oldAlign);
  win::SelectObject(dc, oldFont);
  // The turned font is deleted only after the old font is selected back.
  win::DeleteObject(turned);
  PaintCloseGlyph(canvas, CloseButtonRect(rect));
}

// "r" of the symbol face is its close cross, in the caption's colour.
void TCtPanelDockManager::PaintCloseGlyph(TCanvas& canvas, const TRect& glyph) {
  // The caption colour is kept across Assign, which replaces the whole font.
  const TColor ink = canvas.Font()->Color();
  canvas.Font()->Assign(&closeFont_);
  canvas.Font()->SetColor(ink);
  TRect r = glyph;
  canvas.Brush()->SetStyle(bsClear);
  DrawCanvasText(canvas, "r", r, win::DT_CENTER | win::DT_VCENTER | win::DT_SINGLELINE);
  // The solid brush comes back for whatever paints next.
  canvas.Brush()->SetStyle(bsSolid);
}

}  // namespace qelo::ct
