/*
 * Reads one pixel of a control after pumping pending messages, by mapping the control's point
 * through screen coordinates into its parent form's client area.
 */
#include "controls_fixture.h"

#include "common/window_pixel.h"

namespace qelo::vcl::test {

win::COLORREF ControlPixel(TControl& control, int x, int y) {
  script::Pump();
  TCustomForm* form = control.ParentForm();
  const TPoint p = form->ScreenToClient(control.ClientToScreen(Point(x, y)));
  return qelo::test::WindowPixel(form->Handle(), p.x, p.y);
}

}  // namespace qelo::vcl::test
