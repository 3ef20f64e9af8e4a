/*
 * Implements the display test windows. PlayerWindow owns a PlayerDisplay, routes its window's
 * paint and mouse messages to it through a pointer kept in the window's user data, and pumps the
 * thread's queue after each change so painting is done before a case reads pixels. HostWindow is a
 * hidden default window whose posted messages Take removes from the queue by type. Pixels are read
 * back through a Screenshot of the composed window as 0x00RRGGBB.
 */
#include "display_fixture.h"

#include "gdiplus/startup.h"
#include "win/window/display.h"

namespace qelo::player::test {
namespace {

// The drawing layer stays started from the first window on.
bool StartDrawingLayer() {
  // Startup is tried once, and its result, including a failure, is returned to every later window.
  static const bool started = [] {
    uintptr_t token = 0;
    return gdiplus::Startup(&token) == gdiplus::Status::Ok;
  }();
  return started;
}

void RegisterOnce(const char* name, win::WNDPROC procedure) {
  win::WNDCLASS c;
  // A class that already exists is left as registered, so every PlayerWindow shares one class and
  // one procedure.
  if (win::GetClassInfo(name, &c)) return;
  c.lpszClassName = name;
  c.lpfnWndProc = procedure;
  c.style = win::CS_HREDRAW | win::CS_VREDRAW;
  win::RegisterClass(c);
}

// 0x00RRGGBB of a screen pixel given as 0x00BBGGRR.
uint32_t Rgb(win::COLORREF c) { return win::GetRValue(c) << 16 | win::GetGValue(c) << 8 | win::GetBValue(c); }

}  // namespace

void PaintQuadrants(VideoFrame& frame) {
  for (int y = 0; y < frame.height; ++y) {
    // The stride is in bytes and is widened to ptrdiff_t before the multiply.
    auto* row = reinterpret_cast<uint32_t*>(frame.pixels + static_cast<ptrdiff_t>(y) * frame.stride);
    for (int x = 0; x < frame.width; ++x) {
      // The halves come from integer division: with a width of 5, columns 0 to 1 are left and 2 to
      // 4 are right.
      const bool right = x >= frame.width / 2, bottom = y >= frame.height / 2;
      const uint32_t rgb = bottom ? (right ? kBottomRight : kBottomLeft) : (right ? kTopRight : kTopLeft);
      row[x] = 0xFF000000u | rgb;
    }
  }
}

PlayerWindow::PlayerWindow(bool twoPane, int width, int height) : display(twoPane, width, height) {
  EXPECT_TRUE(StartDrawingLayer());
  RegisterOnce("Play Class", &PlayerWindow::Procedure);
  hwnd = win::CreateWindowEx(0, "Play Class", "Play Window", win::WS_POPUP | win::WS_VISIBLE, 0, 0, width, height,
                             nullptr, nullptr);
  // The pointer is stored only after creation, so messages sent during CreateWindowEx find null
  // and go to DefWindowProc.
  win::SetWindowLongPtr(hwnd, win::GWLP_USERDATA, reinterpret_cast<win::LONG_PTR>(this));
  display.CreateRenderer(hwnd);
  Pump();
}

// The renderer is freed and the pointer cleared before DestroyWindow, so messages sent while the
// window is being destroyed never reach the display.
PlayerWindow::~PlayerWindow() {
  display.FreeRenderer();
  win::SetWindowLongPtr(hwnd, win::GWLP_USERDATA, 0);
  win::DestroyWindow(hwnd);
  Pump();
}

void PlayerWindow::OpenFrames(int frameWidth, int frameHeight, int sourceWidth, int sourceHeight) {
  // On failure the ASSERT returns from this method, leaving fileOpen false and nothing painted.
  ASSERT_TRUE(display.OpenVideo(frameWidth, frameHeight, 0, sourceWidth, sourceHeight));
  fileOpen = true;
  PaintQuadrants(display.frames().decodedFrame());
  display.CopyFramePanes(true);
  display.RepaintVideo();
  Pump();
}

void PlayerWindow::Close() {
  display.CloseVideo();
  fileOpen = false;
  // Invalidated without erasing, then pumped, so WM_PAINT runs OnPaint with fileOpen false.
  win::InvalidateRect(hwnd, nullptr, 0);
  Pump();
}

void PlayerWindow::Mouse(win::UINT message, int x, int y) {
  win::SendMessage(hwnd, message, 0, win::MAKELPARAM(x, y));
}

uint32_t Screenshot::At(int x, int y) const { return Rgb(composed_.Pixel(x, y)); }

uint32_t PlayerWindow::Pixel(int x, int y) const { return Screenshot(hwnd).At(x, y); }

void PlayerWindow::Pump() {
  win::MSG m;
  while (win::PeekMessage(&m, nullptr, 0, 0, win::PM_REMOVE)) win::DispatchMessage(&m);
}

win::LRESULT PlayerWindow::Procedure(win::HWND window, win::UINT message, win::WPARAM w, win::LPARAM l) {
  auto* self = reinterpret_cast<PlayerWindow*>(win::GetWindowLongPtr(window, win::GWLP_USERDATA));
  if (self == nullptr) return win::DefWindowProc(window, message, w, l);
  switch (message) {
    // Reports the background as erased, so only OnPaint draws the client area.
    case win::WM_ERASEBKGND: return 1;
    case win::WM_PAINT: self->display.OnPaint(self->fileOpen); return 0;
    default:
      // Mouse messages go to the display with lParam and the shared context; an unhandled message
      // falls through to DefWindowProc.
      if (self->display.OnMouseMessage(message, l, self->context)) return 0;
      return win::DefWindowProc(window, message, w, l);
  }
}

HostWindow::HostWindow() {
  RegisterOnce("TestHost", &win::DefWindowProc);
  // Without WS_VISIBLE the 10 x 10 window is never shown; it exists only to receive posted
  // messages.
  hwnd = win::CreateWindowEx(0, "TestHost", "host", win::WS_POPUP, 0, 0, 10, 10, nullptr, nullptr);
}

HostWindow::~HostWindow() { win::DestroyWindow(hwnd); }

std::vector<HostWindow::Posted> HostWindow::Take(win::UINT message) {
  std::vector<Posted> posted;
  win::MSG m;
  while (win::PeekMessage(&m, hwnd, message, message, win::PM_REMOVE)) posted.push_back({m.message, m.wParam, m.lParam});
  return posted;
}

}  // namespace qelo::player::test
