/*
 * A hidden popup window receives the platform's device-change notifications, and WindowProc posts
 * each one back to itself as kDeviceChangeRelay. The handlers therefore run later, when the queue
 * dispatches that message. Broadcast then calls each registered object/method pair in order. An
 * exception a handler raises is passed to the application, and the next handler still runs.
 * GetDeviceChangeHandler creates one shared instance on first use, and FreeDeviceChangeHandler
 * frees it.
 */
#include "ct_shell_utils_device_change_broadcaster.h"

#include <algorithm>

#include "shell/volumes.h"
#include "vcl/controls/forms.h"

namespace qelo::ct {
namespace {

constexpr const char* kWindowClass = "TCtDeviceChangeWindow";
TCtDeviceChangeHandler* shared = nullptr;

}  // namespace

TCtDeviceChangeHandler::TCtDeviceChangeHandler() {
  // The static local registers the class only on the first construction; later instances reuse it.
  static const bool registered = [] {
    win::WNDCLASS c;
    c.lpfnWndProc = &TCtDeviceChangeHandler::WindowProc;
    c.lpszClassName = kWindowClass;
    return win::RegisterClass(c) != 0;
  }();
  (void)registered;
  window_ = win::CreateWindowEx(0, kWindowClass, "", win::WS_POPUP, 0, 0, 0, 0, nullptr, nullptr);
  // Lets the static WindowProc find this instance. It is cleared before DestroyWindow so that a
  // late relay is skipped.
  win::SetWindowLongPtr(window_, win::GWLP_USERDATA, reinterpret_cast<win::LONG_PTR>(this));
  shell::RegisterDeviceChangeWindow(window_);
}

TCtDeviceChangeHandler::~TCtDeviceChangeHandler() {
  shell::UnregisterDeviceChangeWindow(window_);
  win::SetWindowLongPtr(window_, win::GWLP_USERDATA, 0);
  win::DestroyWindow(window_);
}

void TCtDeviceChangeHandler::AddHandler(TCtDeviceChangeMethod method) { handlers_.push_back(method); }

void TCtDeviceChangeHandler::RemoveHandler(TCtDeviceChangeMethod method) {
  auto it = std::find(handlers_.begin(), handlers_.end(), method);
  if (it != handlers_.end()) handlers_.erase(it);
}

void TCtDeviceChangeHandler::Broadcast(const win::MSG& message) {
  if (!active_) return;
  // A handler may remove itself or others while being called.
  const std::vector<TCtDeviceChangeMethod> handlers = handlers_;
  for (const TCtDeviceChangeMethod& h : handlers) {
    try {
      h.call(h.object, this, message);
    } catch (const vcl::Exception&) {
      vcl::Application()->HandleException(this);
    }
  }
}

win::LRESULT TCtDeviceChangeHandler::WindowProc(win::HWND window, win::UINT message, win::WPARAM w, win::LPARAM l) {
  // Null while CreateWindowEx runs and after the destructor clears it, hence the check on the
  // relay branch.
  auto* self = reinterpret_cast<TCtDeviceChangeHandler*>(win::GetWindowLongPtr(window, win::GWLP_USERDATA));
  if (message == shell::WM_DEVICECHANGE) {
    win::PostMessage(window, kDeviceChangeRelay, w, l);
    return win::DefWindowProc(window, message, w, l);
  }
  if (message == kDeviceChangeRelay && self) {
    win::MSG relayed;
    relayed.hwnd = window;
    // Carries the relay id, not WM_DEVICECHANGE. Callers go by wParam, as IsDriveArrivalOrRemoval
    // does.
    relayed.message = message;
    relayed.wParam = w;
    relayed.lParam = l;
    self->Broadcast(relayed);
    return 0;
  }
  return win::DefWindowProc(window, message, w, l);
}

bool IsDriveArrivalOrRemoval(const win::MSG& message) {
  return message.wParam == shell::DBT_DEVICEARRIVAL || message.wParam == shell::DBT_DEVICEREMOVECOMPLETE;
}

TCtDeviceChangeHandler* GetDeviceChangeHandler() {
  if (!shared) shared = new TCtDeviceChangeHandler;
  return shared;
}

void RemoveDeviceChangeHandler(TCtDeviceChangeMethod method) {
  if (shared) shared->RemoveHandler(method);
}

void FreeDeviceChangeHandler() {
  // shared is cleared before Free, so RemoveDeviceChangeHandler calls made during destruction find
  // no instance.
  TCtDeviceChangeHandler* doomed = shared;
  shared = nullptr;
  if (doomed) doomed->Free();
}

}  // namespace qelo::ct
