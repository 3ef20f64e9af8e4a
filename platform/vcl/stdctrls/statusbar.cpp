/*
 * Wraps the native status-bar window as a form-streamable control with a list of panels.
 * TStatusPanels owns its TStatusPanel objects and, on every add, delete or clear, has the bar
 * rebuild all its parts; a panel's text, alignment or style change resends only that part, while a
 * width change rebuilds them all. The bar keeps every setting in fields, so CreateWnd replays
 * font, parts, simple text and simple mode into each new window. Owner-drawn panels reach
 * DrawPanel through CN_DRAWITEM, painted on the bar's own canvas bound to the item's device
 * context.
 */
#include "vcl/stdctrls/statusbar.h"

#include <algorithm>

#include "win/controls/statusbar.h"

namespace qelo::vcl {

const EnumInfo kStatusPanelStyleInfo{"TStatusPanelStyle", {"psText", "psOwnerDraw"}};

// ---- panels ------------------------------------------------------------------------------

const ClassInfo& TStatusPanel::StaticClass() {
  static const ClassInfo info = ClassBuilder<TStatusPanel>("TStatusPanel", TPersistent::StaticClass())
                                    .String("Text", &TStatusPanel::Text, &TStatusPanel::SetText)
                                    .Integer("Width", &TStatusPanel::Width, &TStatusPanel::SetWidth)
                                    .Enum("Alignment", kAlignmentInfo, &TStatusPanel::Alignment, &TStatusPanel::SetAlignment)
                                    .Enum("Style", kStatusPanelStyleInfo, &TStatusPanel::Style, &TStatusPanel::SetStyle)
                                    .Done();
  return info;
}

void TStatusPanel::SetText(const std::string& text) {
  if (text == text_) return;
  text_ = text;
  // Only this panel's part is resent; Index() finds its slot by a linear search.
  bar_.UpdatePanel(Index());
}

void TStatusPanel::SetWidth(int width) {
  // Negative widths become 0; e.g. -5 is stored as 0, and a second -5 then changes nothing.
  width = std::max(width, 0);
  if (width == width_) return;
  width_ = width;
  // A width moves the right edge of this and every later part, so the whole layout is resent.
  Changed();
}

void TStatusPanel::SetAlignment(TAlignment alignment) {
  if (alignment == alignment_) return;
  alignment_ = alignment;
  bar_.UpdatePanel(Index());
}

void TStatusPanel::SetStyle(TStatusPanelStyle style) {
  if (style == style_) return;
  style_ = style;
  bar_.UpdatePanel(Index());
}

int TStatusPanel::Index() const {
  for (int i = 0; i < bar_.Panels()->Count(); ++i)
    if (bar_.Panels()->Items(i) == this) return i;
  // -1 when the panel is no longer in the bar's list; UpdatePanel ignores that index.
  return -1;
}

void TStatusPanel::Changed() { bar_.UpdatePanels(); }

const ClassInfo& TStatusPanels::StaticClass() {
  static const ClassInfo info = ClassBuilder<TStatusPanels>("TStatusPanels", TPersistent::StaticClass()).Done();
  return info;
}

TStatusPanels::~TStatusPanels() {
  // The collection owns its panels; each was made by Add with new.
  for (TStatusPanel* p : panels_) delete p;
}

TStatusPanel* TStatusPanels::Items(int index) const {
  // Bad indexes throw rather than return null, which Delete relies on.
  if (index < 0 || index >= Count()) throw EStringListError("Status panel index out of bounds (" + std::to_string(index) + ")");
  return panels_[static_cast<size_t>(index)];
}

TStatusPanel* TStatusPanels::Add() {
  panels_.push_back(new TStatusPanel(bar_));
  bar_.UpdatePanels();
  return panels_.back();
}

void TStatusPanels::Delete(int index) {
  // Looked up first so a bad index throws before the vector changes; the panel is deleted only
  // after it leaves the list.
  TStatusPanel* doomed = Items(index);
  panels_.erase(panels_.begin() + index);
  delete doomed;
  bar_.UpdatePanels();
}

void TStatusPanels::Clear() {
  for (TStatusPanel* p : panels_) delete p;
  panels_.clear();
  bar_.UpdatePanels();
}

// ---- the bar -----------------------------------------------------------------------------

const ClassInfo& TStatusBar::StaticClass() {
  static const ClassInfo info =
      ClassBuilder<TStatusBar>("TStatusBar", TWinControl::StaticClass())
          .Boolean("SimplePanel", &TStatusBar::SimplePanel, &TStatusBar::SetSimplePanel)
          .String("SimpleText", &TStatusBar::SimpleText, &TStatusBar::SetSimpleText)
          .Boolean("SizeGrip", &TStatusBar::SizeGrip, &TStatusBar::SetSizeGrip)
          .Event("OnDrawPanel", &TStatusBar::OnDrawPanel)
          .Skip("AutoHint")
          .Skip("UseSystemFont")
          .Done();
  return info;
}

TStatusBar::TStatusBar(TComponent* owner)
    : TWinControl(owner), panels_(new TStatusPanels(*this)), canvas_(new TCanvas) {
  SetControlStyle(TControlStyle{csCaptureMouse, csClickEvents, csDoubleClicks, csOpaque});
  SetColor(clBtnFace);
  SetBounds(0, 0, 200, 19);
  SetAlign(alBottom);
}

TStatusBar::~TStatusBar() {
  // The window goes first, while the panels and canvas that Dispatch works with still exist.
  DestroyHandle();
  delete panels_;
  delete canvas_;
}

void TStatusBar::CreateParams(TCreateParams& p) {
  TWinControl::CreateParams(p);
  p.WinClassName = win::STATUSCLASSNAME;
  // The framework places the bar (Align); the window keeps the bounds it is given.
  p.Style |= win::CCS_NOPARENTALIGN | win::CCS_NORESIZE;
  if (sizeGrip_) p.Style |= win::SBARS_SIZEGRIP;
}

void TStatusBar::CreateWnd() {
  const win::INITCOMMONCONTROLSEX classes{sizeof(win::INITCOMMONCONTROLSEX), win::ICC_BAR_CLASSES};
  // The bar classes are registered before the base class creates the window.
  win::InitCommonControlsEx(&classes);
  TWinControl::CreateWnd();
  // Font, parts and simple state all live in fields, so a recreated window (e.g. after
  // SetSizeGrip) gets them back here.
  SendFontToWindow(*this, false);
  UpdatePanels();
  // SB_SIMPLEID addresses the single simple-mode part; its text is set even when simple mode is
  // off, so switching later shows it.
  win::SendMessage(WindowHandle(), win::SB_SETTEXT, win::SB_SIMPLEID, reinterpret_cast<LPARAM>(simpleText_.c_str()));
  win::SendMessage(WindowHandle(), win::SB_SIMPLE, simplePanel_ ? 1 : 0, 0);
}

void TStatusBar::SetSimplePanel(bool value) {
  if (value == simplePanel_) return;
  simplePanel_ = value;
  // Without a window the flag waits for CreateWnd.
  if (HandleAllocated()) win::SendMessage(WindowHandle(), win::SB_SIMPLE, value ? 1 : 0, 0);
}

void TStatusBar::SetSimpleText(const std::string& text) {
  if (text == simpleText_) return;
  simpleText_ = text;
  if (HandleAllocated())
    win::SendMessage(WindowHandle(), win::SB_SETTEXT, win::SB_SIMPLEID, reinterpret_cast<LPARAM>(simpleText_.c_str()));
}

void TStatusBar::SetSizeGrip(bool value) {
  if (value == sizeGrip_) return;
  sizeGrip_ = value;
  RecreateWnd();
}

// Each panel ends where its width does; the last one takes what is left.
void TStatusBar::UpdatePanels() {
  if (!HandleAllocated()) return;
  // At least one part even with no panels, at most kStatusMaxParts; e.g. 0 panels give 1 part, 3
  // panels give 3.
  const int count = std::min(std::max(panels_->Count(), 1), win::kStatusMaxParts);
  // An edge of -1 is left open, so the last part stretches to the window's end.
  std::vector<int32_t> rights(static_cast<size_t>(count), -1);
  int right = 0;
  // Only parts before the last get an edge: widths 50, 80, 120 give rights 50, 130, -1, and the
  // third width is not used.
  for (int i = 0; i + 1 < panels_->Count() && i + 1 < count; ++i) {
    right += panels_->Items(i)->Width();
    rights[static_cast<size_t>(i)] = right;
  }
  win::SendMessage(WindowHandle(), win::SB_SETPARTS, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(rights.data()));
  if (panels_->Count() == 0) {
    // With no panels the single part has its text cleared.
    win::SendMessage(WindowHandle(), win::SB_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
    return;
  }
  // Panels beyond kStatusMaxParts are not shown.
  for (int i = 0; i < count; ++i) UpdatePanel(i);
}

// The window's text marks: a tab centres, two tabs right-align.
void TStatusBar::UpdatePanel(int index) {
  // Ignores -1 from a detached panel and panels past the window's part limit.
  if (!HandleAllocated() || index < 0 || index >= std::min(panels_->Count(), win::kStatusMaxParts)) return;
  const TStatusPanel& panel = *panels_->Items(index);
  if (panel.Style() == psOwnerDraw) {
    // Owner-drawn parts carry their index as item data; Dispatch reads it back from itemData to
    // find the panel.
    win::SendMessage(WindowHandle(), win::SB_SETTEXT, static_cast<WPARAM>(index) | win::SBT_OWNERDRAW, index);
    return;
  }
  static const char* const kAlignMarks[] = {"", "\t\t", "\t"};  // taLeftJustify, taRightJustify, taCenter
  // Alignment indexes kAlignMarks, so TAlignment's order must be left, right, centre; a centred
  // "Ready" is sent as one tab followed by Ready.
  const std::string text = kAlignMarks[panel.Alignment()] + panel.Text();
  win::SendMessage(WindowHandle(), win::SB_SETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.c_str()));
}

void TStatusBar::DrawPanel(TStatusPanel* panel, const TRect& rect) {
  // Without a handler the part is just filled with the brush colour Dispatch set.
  if (OnDrawPanel) OnDrawPanel(this, panel, rect);
  else canvas_->FillRect(rect);
}

void TStatusBar::Dispatch(TMessage& m) {
  switch (m.Msg) {
    case CN_DRAWITEM: {
      const auto& item = *reinterpret_cast<const win::DRAWITEMSTRUCT*>(m.LParam);
      const auto index = static_cast<int>(item.itemData);
      // Item data naming a panel since removed is ignored.
      if (index < 0 || index >= panels_->Count()) return;
      {
        // The scope binds the canvas to the item's device context only for the drawing below.
        TCanvasContextScope context(*canvas_, item.hDC);
        canvas_->Font()->Assign(Font());
        canvas_->Brush()->SetColor(Color());
        DrawPanel(panels_->Items(index), item.rcItem);
      }
      // A nonzero result tells the sender the item was drawn.
      m.Result = 1;
      return;
    }
    case CM_FONTCHANGED:
      // The new font is sent with redraw, then the base class handles the message too.
      SendFontToWindow(*this, true);
      TWinControl::Dispatch(m);
      return;
    default: TWinControl::Dispatch(m);
  }
}

}  // namespace qelo::vcl
