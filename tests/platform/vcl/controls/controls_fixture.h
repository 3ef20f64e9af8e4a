// What the control tests share: the shown form to put controls on, reading
// back what a control shows, and a journal of what controls report.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/test_form.h"
#include "vcl/controls/extctrls.h"
#include "vcl/controls/forms.h"
#include "vcl/controls/scripting.h"
#include "vcl/controls/stdctrls.h"

namespace qelo::vcl::test {

// A shown 400 x 300 borderless form at the screen's top left; freed after
// the test with everything on it.
using qelo::test::FormTest;

// A pixel of what a control shows, in its own coordinates, read from its
// form's window as the screen composes it once pending messages are handled.
win::COLORREF ControlPixel(TControl& control, int x, int y);

// Records what controls report, in order.
struct Journal {
  std::vector<std::string> lines;
  void Add(const std::string& line) { lines.push_back(line); }
};

}  // namespace qelo::vcl::test
