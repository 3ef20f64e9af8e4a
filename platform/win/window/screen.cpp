// The screen: metrics, system parameters, the one monitor, beeps and the
// clipboard's text (the display's, shared with other programs, when it has
// one; else this process's own).
#include <atomic>

#include "window/internal.h"

namespace qelo::win {

// Empty; the address of its single instance is the only HMONITOR handed out.
struct MonitorObject {};

namespace {

MonitorObject g_monitor;
// Counts MessageBeep calls, which make no sound; MessageBeepCount reads it.
std::atomic<int> g_beeps{0};
// Starts at 3 and changes only through SPI_SETWHEELSCROLLLINES.
std::atomic<UINT> g_wheelScrollLines{3};

RECT ScreenRect() {
  const SIZE s = detail::Display().ScreenSize();
  return RECT{0, 0, s.cx, s.cy};
}

std::mutex& ClipboardLock() {
  // Never deleted, so it can still be used during exit.
  static auto* m = new std::mutex;
  return *m;
}
std::string& Clipboard() {
  static auto* text = new std::string;
  return *text;
}

LOGFONT MessageFont() {
  LOGFONT f;
  // A negative height asks for that character height rather than cell height.
  f.lfHeight = -11;
  f.lfFaceName = "Tahoma";
  return f;
}

}  // namespace

int GetSystemMetrics(int index) {
  const RECT screen = ScreenRect();
  switch (index) {
    // Screen sizes come from the display back end; the other metrics are fixed values, and an
    // unknown index gives 0.
    case SM_CXSCREEN: case SM_CXFULLSCREEN: return screen.right;
    case SM_CYSCREEN: case SM_CYFULLSCREEN: return screen.bottom;
    case SM_CXVSCROLL: case SM_CYHSCROLL: case SM_CXHSCROLL: return 16;
    case SM_CYCAPTION: return 19;
    case SM_CXBORDER: case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME: case SM_CYDLGFRAME: return 3;
    case SM_CXICON: case SM_CYICON: case SM_CXCURSOR: case SM_CYCURSOR: return 32;
    case SM_CYMENU: return 19;
    case SM_CXMIN: return 112;
    case SM_CYMIN: return 27;
    case SM_CXFRAME: case SM_CYFRAME: return 4;
    case SM_CXDOUBLECLK: case SM_CYDOUBLECLK: return 4;
    case SM_CXEDGE: case SM_CYEDGE: return 2;
    case SM_CXSMICON: case SM_CYSMICON: return 16;
    case SM_CXDRAG: case SM_CYDRAG: return 4;
    case SM_CMONITORS: return 1;
    default: return 0;
  }
}

BOOL SystemParametersInfo(UINT action, UINT param, void* out, UINT) {
  // Handled before the check of `out`, because the new value comes in `param` and `out` is not
  // used.
  if (action == SPI_SETWHEELSCROLLLINES) {
    g_wheelScrollLines = param;
    return 1;
  }
  if (out == nullptr) return 0;
  switch (action) {
    case SPI_GETWORKAREA: *static_cast<RECT*>(out) = ScreenRect(); return 1;
    case SPI_GETNONCLIENTMETRICS: {
      NONCLIENTMETRICS m;
      m.lfCaptionFont = m.lfMenuFont = m.lfStatusFont = m.lfMessageFont = MessageFont();
      // Only the caption font is bold.
      m.lfCaptionFont.lfWeight = FW_BOLD;
      *static_cast<NONCLIENTMETRICS*>(out) = m;
      return 1;
    }
    case SPI_GETMOUSEHOVERWIDTH: case SPI_GETMOUSEHOVERHEIGHT: *static_cast<UINT*>(out) = 4; return 1;
    case SPI_GETMOUSEHOVERTIME: *static_cast<UINT*>(out) = 400; return 1;
    case SPI_GETWHEELSCROLLLINES: *static_cast<UINT*>(out) = g_wheelScrollLines; return 1;
    default: return 0;
  }
}

// Every window and every point map to the same single monitor.
HMONITOR MonitorFromWindow(HWND, DWORD) { return &g_monitor; }
HMONITOR MonitorFromPoint(POINT, DWORD) { return &g_monitor; }

BOOL GetMonitorInfo(HMONITOR monitor, MONITORINFO* info) {
  if (monitor != &g_monitor || info == nullptr) return 0;
  // The work area is the whole screen; no part of it is reserved.
  info->rcMonitor = info->rcWork = ScreenRect();
  info->dwFlags = MONITORINFOF_PRIMARY;
  return 1;
}

BOOL MessageBeep(UINT) {
  ++g_beeps;
  return 1;
}

int MessageBeepCount() { return g_beeps; }

BOOL SetClipboardText(const std::string& text) {
  {
    std::lock_guard lock(ClipboardLock());
    // The local copy is always updated first, so GetClipboardText has it when the display shares
    // nothing.
    Clipboard() = text;
  }
  detail::Display().SetClipboardText(text);
  return 1;
}

std::string GetClipboardText() {
  // The display's shared text is preferred; when it has none, or does not answer in time, the
  // local copy is returned.
  if (std::optional<std::string> shared = detail::Display().ClipboardText()) return *std::move(shared);
  std::lock_guard lock(ClipboardLock());
  return Clipboard();
}

}  // namespace qelo::win
