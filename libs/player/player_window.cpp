/*
 * Runs the player's window on a thread of its own. StartPlayerWindow starts that thread and blocks
 * until readyEvent is set. The thread registers the window class once, creates a popup window,
 * turns it into a child of the host window, sets up the renderer, signals, and then pumps
 * messages. PlayerWndProc finds the PlayerInstance through the window's user data. The
 * WM_PLAYWND_* messages from PLAY to REDRAW are turned into playback and display calls, most of
 * which hold instance.lock while they touch the display. StopPlayerWindow destroys the window,
 * posts a quit to the thread and joins it. On the way out the thread clears instance.window, calls
 * OnClosed and frees the renderer.
 */
#include "player_window.h"

#include <mutex>

#include "playback.h"
#include "player_instance.h"
#include "player_log.h"

namespace qelo::player {

namespace {

using namespace win;

constexpr const char* kClassName = "Play Class";

// Declared ahead because PlayerHandleMessage routes the whole file-message range to it.
LRESULT HandleFileMessage(PlayerInstance& instance, UINT message, WPARAM w, LPARAM l);

void Redraw(PlayerInstance& instance) {
  CriticalSectionLock guard(instance.lock);
  // The video is only repainted when playback is not running; while playing, this call does
  // nothing.
  if (instance.playState != kPlaying) instance.display.RepaintVideo();
}

LRESULT PlayerHandleMessage(PlayerInstance& instance, HWND window, UINT message, WPARAM w,
                            LPARAM l) {
  switch (message) {
    // Playback is stopped and closed first. Clearing instance.window keeps the thread's exit path
    // and StopPlayerWindow from destroying the window a second time. PostQuitMessage then ends
    // RunMessageLoop.
    case WM_DESTROY:
      OnStop(instance);
      OnClosed(instance);
      instance.window.store(nullptr);
      PostQuitMessage(0);
      return 0;
    case WM_SIZE: {
      { CriticalSectionLock guard(instance.lock); }
      // No erase is asked for; the repaint arrives as WM_PAINT, which draws under the lock.
      InvalidateRect(window, nullptr, 0);
      return 0;
    }
    case WM_PAINT: {
      CriticalSectionLock guard(instance.lock);
      instance.display.OnPaint(instance.FileOpen());
      return 0;
    }
    case WM_TIMER:
      // Only the frame timer is acted on; other timer ids are swallowed and still return 0.
      if (w == kFrameTimerId) OnFrameTimer(instance);
      return 0;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP: {
      CriticalSectionLock guard(instance.lock);
      const EditContext context{instance.notifyWindow, instance.playState == kPlaying};
      // Falls through to DefWindowProc when the display did not take the mouse message.
      if (instance.display.OnMouseMessage(message, l, context)) return 0;
      break;
    }
    case WM_PLAYWND_FRAME_READY:
      OnFrameReady(instance);
      return 0;
    case WM_PLAYWND_CLOSED:
      OnClosed(instance);
      return 0;
    default:
      // This test relies on the file-message ids being one contiguous range from WM_PLAYWND_PLAY
      // to WM_PLAYWND_REDRAW.
      if (message >= WM_PLAYWND_PLAY && message <= WM_PLAYWND_REDRAW)
        return HandleFileMessage(instance, message, w, l);
      break;
  }
  return DefWindowProc(window, message, w, l);
}

LRESULT HandleFileMessage(PlayerInstance& instance, UINT message, WPARAM w, LPARAM l) {
  switch (message) {
    case WM_PLAYWND_PLAY: OnPlay(instance); break;
    case WM_PLAYWND_PAUSE: OnPause(instance); break;
    case WM_PLAYWND_STOP: OnStop(instance); break;
    case WM_PLAYWND_SEEK: {
      // The 64-bit seek time arrives split in two: w holds the high 32 bits and l the low 32. For
      // example, w=1 and l=5 give 4294967296+5 = 4294967301.
      const uint64_t high = uint32_t(w), low = uint32_t(uintptr_t(l));
      OnSeek(instance, int64_t((high << 32) | low));
      break;
    }
    case WM_PLAYWND_AUDIO_DRAINED: OnAudioDrained(instance); break;
    case WM_PLAYWND_RESIZE:
      // Here w is the new width and l the new height; the window stays at 0,0 inside its parent.
      MoveWindow(instance.window.load(), 0, 0, int(w), int(l), 1);
      break;
    case WM_PLAYWND_PREV_FRAME: ShowPreviousFrame(instance); break;
    case WM_PLAYWND_NEXT_FRAME: ShowNextFrame(instance); break;
    case WM_PLAYWND_FORCE_ASPECT: {
      CriticalSectionLock guard(instance.lock);
      // A clip aspect of 0 leaves the display as it is.
      if (instance.display.crop().clipAspect() != 0)
        instance.display.ApplyClipAspect(instance.playState == kPlaying);
      break;
    }
    case WM_PLAYWND_CROP_CHANGED: {
      CriticalSectionLock guard(instance.lock);
      instance.display.UpdateCropGeometry();
      Redraw(instance);
      break;
    }
    case WM_PLAYWND_REDRAW: Redraw(instance); break;
    default:
      return DefWindowProc(instance.window.load(), message, w, l);
  }
  return 0;
}

LRESULT PlayerWndProc(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_CREATE) {
    auto* create = reinterpret_cast<CREATESTRUCT*>(l);
    // The create parameter is the &instance that CreatePlayerWindow passes. Messages that arrive
    // before WM_CREATE find no instance and go straight to DefWindowProc.
    SetWindowLongPtr(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    return 0;
  }
  auto* instance = reinterpret_cast<PlayerInstance*>(GetWindowLongPtr(window, GWLP_USERDATA));
  if (!instance) return DefWindowProc(window, message, w, l);
  return PlayerHandleMessage(*instance, window, message, w, l);
}

void RegisterPlayerClass() {
  // call_once registers the class only once per process, however many instances create windows.
  static std::once_flag once;
  std::call_once(once, [] {
    WNDCLASS windowClass;
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = PlayerWndProc;
    windowClass.lpszClassName = kClassName;
    RegisterClass(windowClass);
  });
}

bool CreatePlayerWindow(PlayerInstance& instance) {
  RegisterPlayerClass();
  // The window is created as a parentless popup so the renderer can be made on it first; the style
  // change and SetParent below then make it a child of the host window.
  HWND window = CreateWindowEx(0, kClassName, "Play Window", WS_POPUP, 0, 0, instance.windowWidth,
                               instance.windowHeight, nullptr, &instance);
  if (!window) {
    gLog.Write("failed to create sdl window...");
    return false;
  }
  instance.window.store(window);
  {
    CriticalSectionLock guard(instance.lock);
    instance.display.CreateRenderer(window);
  }
  SetWindowLongPtr(window, GWL_STYLE, LONG_PTR(WS_CHILD));
  SetParent(window, instance.parentWindow);
  MoveWindow(window, 0, 0, instance.windowWidth, instance.windowHeight, 0);
  ShowWindow(window, SW_SHOW);
  UpdateWindow(window);
  return true;
}

void RunMessageLoop() {
  MSG message;
  for (;;) {
    const int result = GetMessage(&message, nullptr, 0, 0);
    // A result of 0 means WM_QUIT was retrieved and -1 means an error; either one ends the loop.
    if (result == 0) return;
    if (result < 0) {
      gLog.Write("failed to get message...");
      return;
    }
    TranslateMessage(&message);
    DispatchMessage(&message);
  }
}

void PlayerWindowThread(PlayerInstance& instance) {
  // StopPlayerWindow needs this id to post WM_QUIT to the thread.
  instance.windowThreadId = GetCurrentThreadId();
  const bool created = CreatePlayerWindow(instance);
  // Set on failure too: the creating thread waits for this.
  instance.readyEvent.Set();
  // On failure the thread ends here, after it has released the waiting starter.
  if (!created) return;
  RunMessageLoop();
  // A quit that came before the window was destroyed leaves it behind.
  if (HWND window = instance.window.exchange(nullptr)) DestroyWindow(window);
  // OnClosed also runs here, so closing happens even when the loop ended without WM_DESTROY.
  OnClosed(instance);
  {
    CriticalSectionLock guard(instance.lock);
    instance.display.FreeRenderer();
  }
  // This thread opened and closed the sound device; SDL keeps per-thread
  // data (its error text) that only this call frees for a thread it did not
  // start.
  SDL_TLSCleanup();
}

}  // namespace

void StartPlayerWindow(PlayerInstance& instance) {
  // The lambda holds instance by reference, so the instance must outlive the thread;
  // StopPlayerWindow joins the thread for that reason.
  if (!instance.windowThread.Start([&instance] { PlayerWindowThread(instance); })) {
    gLog.Write("Failed to create playing thread....");
    return;
  }
  instance.readyEvent.Wait();
  // A thread that ended without a window leaves nothing but its handle.
  if (!instance.window.load()) instance.windowThread.Join();
}

void StopPlayerWindow(PlayerInstance& instance) {
  if (!instance.windowThread.Started()) return;
  if (HWND window = instance.window.load()) DestroyWindow(window);
  // The thread may still be running with its window already gone (the host
  // destroyed the parent); the quit message ends its loop then.
  PostThreadMessage(instance.windowThreadId, WM_QUIT, 0, 0);
  // The join waits for the thread's own cleanup, including the renderer being freed.
  instance.windowThread.Join();
}

}  // namespace qelo::player
