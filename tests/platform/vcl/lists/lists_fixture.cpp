/*
 * Drives list-control tests through the real pointer and the screen, not by calling handlers
 * directly. Press and DragAt turn a control's client points into screen points, inject raw mouse
 * moves and button events there, then pump messages, so every handler has run before the caller
 * checks results. PixelAt and CountPixels both go through ReadPainted, which repaints the control
 * and reads from a composed picture of its whole form. Because of that, each client point is
 * shifted by the control's origin within the form. NewReportView and SolidImages build small
 * fixtures of known sizes for the tests to measure against.
 */
#include "lists_fixture.h"

#include "common/composed_window.h"
#include "win/window/display.h"

namespace qelo::vcl::test {
namespace {

// The pointer moves first so the button events land over the point. With times = 2 the control
// gets two down-up pairs at the same spot, which the window system can take as a double click.
void Press(TControl& control, TPoint clientPoint, win::MouseButton button, int times) {
  const TPoint s = control.ClientToScreen(clientPoint);
  const win::POINT p{s.x, s.y};
  win::InjectMouseMove(p);
  for (int i = 0; i < times; ++i) {
    win::InjectMouseButton(button, true, p);
    win::InjectMouseButton(button, false, p);
  }
  script::Pump();
}

// Paints the control and hands a DC on a picture of its form, with the
// form's client point of the control's client origin.
template <class Read>
auto ReadPainted(TWinControl& control, Read read) {
  TCustomForm* form = control.ParentForm();
  control.Repaint();
  script::Pump();
  // Going through screen coordinates gives the place of the control's client (0, 0) in the form's
  // client area. For example, a control whose client area starts at form point (12, 12) makes
  // PixelAt's (40, 5) read the picture at (52, 17).
  const TPoint origin = form->ScreenToClient(control.ClientToScreen(Point(0, 0)));
  const qelo::test::ComposedWindow picture(form->Handle());
  return read(picture.dc(), origin);
}

}  // namespace

void ClickAt(TControl& control, TPoint clientPoint, bool right) {
  Press(control, clientPoint, right ? win::MouseButton::Right : win::MouseButton::Left, 1);
}

void DoubleClickAt(TControl& control, TPoint clientPoint) { Press(control, clientPoint, win::MouseButton::Left, 2); }

void DragAt(TControl& control, TPoint from, TPoint to) {
  auto screen = [&](TPoint p) {
    const TPoint s = control.ClientToScreen(p);
    return win::POINT{s.x, s.y};
  };
  win::InjectMouseMove(screen(from));
  win::InjectMouseButton(win::MouseButton::Left, true, screen(from));
  // Four moves, each a quarter of the way, with integer division. A drag from x 30 to 140 passes
  // 57, 85, 112 and ends at 140, so the control sees motion rather than a single jump.
  for (int step = 1; step <= 4; ++step)
    win::InjectMouseMove(screen(Point(from.x + (to.x - from.x) * step / 4, from.y + (to.y - from.y) * step / 4)));
  win::InjectMouseButton(win::MouseButton::Left, false, screen(to));
  script::Pump();
}

win::COLORREF PixelAt(TWinControl& control, TPoint p) {
  return ReadPainted(control, [&](win::HDC dc, TPoint o) { return win::GetPixel(dc, o.x + p.x, o.y + p.y); });
}

int CountPixels(TWinControl& control, const TRect& r, win::COLORREF colour) {
  return ReadPainted(control, [&](win::HDC dc, TPoint o) {
    int count = 0;
    // The rectangle is half-open: its right and bottom edges are not counted.
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) count += win::GetPixel(dc, o.x + x, o.y + y) == colour;
    return count;
  });
}

TListView* NewReportView(TComponent* owner) {
  auto* view = new TListView(owner);
  view->SetBounds(10, 10, 300, 200);
  view->SetViewStyle(vsReport);
  for (auto [caption, width] : {std::pair{"Name", 100}, std::pair{"Size", 60}}) {
    TListColumn* c = view->Columns()->Add();
    c->SetCaption(caption);
    c->SetWidth(width);
  }
  return view;
}

std::unique_ptr<TImageList> SolidImages(int width, int height, int count) {
  auto list = std::make_unique<TImageList>(nullptr);
  list->SetSize(width, height);
  TBitmap strip;
  // The strip is count images wide and is added in one call. Teal fills all of it, so each image
  // cut from it is one solid colour.
  strip.SetSize(width * count, height);
  strip.Canvas()->Brush()->SetColor(clTeal);
  strip.Canvas()->FillRect(Rect(0, 0, width * count, height));
  list->Add(&strip, nullptr);
  return list;
}

}  // namespace qelo::vcl::test
