/*
 * Helpers shared by the list controls' drawing. They turn native custom-draw stage and state flags
 * into the framework's types, and lend a TCanvas to a device context while an event runs. They
 * also turn an item-stage event's result into the code the window expects, and fill a fixed-size
 * native text buffer.
 */
#include "vcl/lists/custom_draw.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace qelo::vcl {

TCustomDrawState CustomDrawState(win::UINT s) {
  using namespace win;
  return TCustomDrawState::FromBits(
      s, {{CDIS_SELECTED, cdsSelected}, {CDIS_GRAYED, cdsGrayed}, {CDIS_DISABLED, cdsDisabled},
          {CDIS_CHECKED, cdsChecked}, {CDIS_FOCUS, cdsFocused}, {CDIS_DEFAULT, cdsDefault}, {CDIS_HOT, cdsHot}});
}

TCustomDrawStage CustomDrawStage(win::DWORD drawStage) {
  // Only the low word is kept, so item and sub-item stages map like control stages: an item
  // pre-paint gives cdPrePaint, as does any stage that is not listed.
  switch (drawStage & 0xFFFF) {
    case win::CDDS_POSTPAINT: return cdPostPaint;
    case win::CDDS_PREERASE: return cdPreErase;
    case win::CDDS_POSTERASE: return cdPostErase;
    default: return cdPrePaint;
  }
}

TCanvasOnDC::TCanvasOnDC(TCanvas& canvas, win::HDC dc) : canvas_(canvas), dc_(dc), saved_(win::SaveDC(dc)) {
  canvas_.SetHandle(dc);
}

TCanvasOnDC::~TCanvasOnDC() {
  // The canvas lets go of the DC before its saved state comes back, so anything the handler
  // selected through the canvas leaves the DC too.
  canvas_.SetHandle(nullptr);
  win::RestoreDC(dc_, saved_);
}

namespace {

bool SameFont(TFont& a, const TFont& b) {
  return a.Color() == b.Color() && a.Name() == b.Name() && a.Size() == b.Size() && a.Style() == b.Style();
}

}  // namespace

win::LRESULT ItemDrawStage(TCanvas& canvas, const TControl& control, win::HDC dc, win::COLORREF& text,
                           win::COLORREF& back, const std::function<bool()>& event) {
  bool defaultDraw;
  {
    TCanvasOnDC lent(canvas, dc);
    canvas.Font()->Assign(control.Font());
    canvas.Brush()->SetColor(control.Color());
    defaultDraw = event();
  }
  // The handler asked for no default drawing, so the window draws nothing for this stage.
  if (!defaultDraw) return win::CDRF_SKIPDEFAULT;
  if (SameFont(*canvas.Font(), *control.Font()) && canvas.Brush()->Color() == control.Color()) return win::CDRF_DODEFAULT;
  text = ColorToRGB(canvas.Font()->Color());
  back = ColorToRGB(canvas.Brush()->Color());
  // This runs after the lent scope has restored the DC, so the canvas font stays selected for the
  // window's own text drawing, and CDRF_NEWFONT tells it so.
  win::SelectObject(dc, canvas.Font()->Handle());
  return win::CDRF_NEWFONT;
}

void CopyText(const std::string& text, char* buffer, int size) {
  if (!buffer || size <= 0) return;
  // Keeps at most size-1 bytes, then steps back over UTF-8 continuation bytes so no character is
  // split. For "aé" (3 bytes) and size 3, n starts at 2, which is the second byte of é, and drops
  // to 1.
  size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
  while (n > 0 && n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
}

}  // namespace qelo::vcl
