// The display back end: chosen once, on the window system's first use
// (headless when asked for or when there is no display, else SDL, falling
// back to headless), and shut down once.
#include <atomic>
#include <cstdlib>
#include <cstring>

#include "window/internal.h"

namespace qelo::win {
namespace detail {
namespace {

// Set once the back end is chosen; until then there is nothing to end.
std::atomic<DisplayBackend*> g_display{nullptr};

bool HeadlessWanted() {
  const char* forced = std::getenv("QELO_HEADLESS");
  if (forced != nullptr && *forced != '\0' && std::strcmp(forced, "0") != 0) return true;
  return std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr;
}

}  // namespace

DisplayBackend& Display() {
  static std::once_flag once;
  std::call_once(once, [] {
    std::unique_ptr<DisplayBackend> chosen;
    if (!HeadlessWanted()) chosen = MakeSdlDisplay();
    if (!chosen) chosen = MakeHeadlessDisplay(SIZE{1280, 1024});
    GetState().display = std::move(chosen);
    g_display = GetState().display.get();
    // For an exit from another thread, or a main thread that never used
    // the window system; runs before the exit handlers registered so far.
    std::atexit(ShutdownDisplay);
  });
  return *GetState().display;
}

}  // namespace detail

const char* DisplayName() { return detail::Display().Name(); }

void ShutdownDisplay() {
  if (DisplayBackend* display = detail::g_display.load()) display->Shutdown();
}

}  // namespace qelo::win
