/*
 * Implements the shared steps of the custom-control tests. Each mouse helper turns a point of the
 * control into screen coordinates, injects the event and pumps the messages it caused. Pixels are
 * read from a composed picture of a top-level window and turned into 0xRRGGBB. The PNG helpers
 * fill a picture one band of columns at a time.
 */
#include "controls_fixture.h"

#include <filesystem>

#include "common/composed_window.h"
#include "app/controls/register_controls.h"
#include "vcl/controls/scripting.h"
#include "win/window/display.h"

namespace qelo::controls::test {

namespace {

win::POINT ScreenPoint(vcl::TControl& control, int x, int y) {
  const vcl::TPoint p = control.ClientToScreen(vcl::Point(x, y));
  return win::POINT{p.x, p.y};
}

// Swaps the low and high bytes: 0x123456 becomes 0x563412.
unsigned ToRgb(vcl::TColor c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }

}  // namespace

void ControlTest::SetUp() {
  FormTest::SetUp();
  // Registration is what lets a class be found by name, as the popup test's FindClass does.
  RegisterCustomControls();
  form->SetColor(0xFFFFFF);
  Pump();
}

void ControlTest::Press(vcl::TControl& control, int x, int y) {
  win::InjectMouseMove(ScreenPoint(control, x, y));
  // Press leaves the button down; Release lifts it as a separate step, so a test can check what
  // happens between them.
  win::InjectMouseButton(win::MouseButton::Left, true, ScreenPoint(control, x, y));
  Pump();
}

void ControlTest::MoveTo(vcl::TControl& control, int x, int y) {
  win::InjectMouseMove(ScreenPoint(control, x, y));
  Pump();
}

void ControlTest::Release(vcl::TControl& control, int x, int y) {
  win::InjectMouseButton(win::MouseButton::Left, false, ScreenPoint(control, x, y));
  Pump();
}

void ControlTest::Pump() { vcl::script::Pump(); }

unsigned ControlTest::Pixel(win::HWND topLevel, int x, int y) {
  return ToRgb(qelo::test::ComposedWindow(topLevel).Pixel(x, y));
}

void ControlTest::Screenshot(win::HWND topLevel, const std::string& name) {
  std::filesystem::create_directories(QELO_SCREENSHOT_DIR);
  EXPECT_TRUE(win::SaveWindowScreenshot(topLevel, std::string(QELO_SCREENSHOT_DIR) + "/" + name + ".png"));
}

void FillPng(vcl::TPngImage& png, int width, int height, unsigned rgb) {
  png.SetWidth(width);
  png.SetHeight(height);
  for (int y = 0; y < height; ++y) {
    uint32_t* row = png.ScanLine(y);
    // The top byte makes every pixel fully opaque.
    for (int x = 0; x < width; ++x) row[x] = 0xFF000000u | rgb;
  }
}

std::string WriteBandedPng(const std::string& path, int width, int height, const std::vector<int>& starts,
                           const std::vector<unsigned>& colours) {
  vcl::TBitmap bitmap(width, height);
  for (size_t i = 0; i < starts.size(); ++i) {
    // With starts {0, 100} and width 300, band 0 covers columns 0 to 99 and band 1 covers 100 to
    // 299. Starts must ascend within the width, and `colours` needs an entry for each start.
    const int end = i + 1 < starts.size() ? starts[i + 1] : width;
    for (int y = 0; y < height; ++y) {
      uint32_t* row = bitmap.ScanLine(y);
      for (int x = starts[i]; x < end; ++x) row[x] = 0xFF000000u | colours[i];
    }
  }
  bitmap.SaveToFile(path);
  return path;
}

std::string WriteSolidPng(const std::string& path, int width, int height, unsigned rgb) {
  // A solid picture is a single band that starts at column 0.
  return WriteBandedPng(path, width, height, {0}, {rgb});
}

}  // namespace qelo::controls::test
