/*
 * Keeps a borderless popup window at a fixed screen spot as the parent of the list controls under
 * test. A static window procedure finds the ListParent object for each message through a
 * handle-to-object map and hands the message to Handle. Handle records notifications, context-menu
 * points and owner-draw requests in the object's public vectors, and answers notifications from
 * `answers`. The input helpers add kLeft and kTop to client points to get screen points, then pump
 * the queue so the control has handled the input before a test looks.
 */
#include "list_fixture.h"

#include <ostream>

#include "platform/win/window/composed_pixel.h"

namespace qelo::win::test {
namespace {

// Used both to register the class and to create each parent, so the two must match.
constexpr const char* kParentClass = "ListParent";

// The only route from a window handle to its ListParent. Entries are added after creation and
// removed after destruction, so a handle without an entry gets default handling.
std::map<HWND, ListParent*>& Parents() {
  static std::map<HWND, ListParent*> parents;  // GUI thread only
  return parents;
}

}  // namespace

// Lets gtest print both sides of a failed Event comparison, with the code shown as a plain number.
std::ostream& operator<<(std::ostream& out, const Event& e) {
  return out << "{code " << static_cast<int>(e.what) << ", item " << e.item << ", value "
             << e.value << "}";
}

ListParent::ListParent(Decoder decoder) : decoder_(std::move(decoder)) {
  INITCOMMONCONTROLSEX init;
  init.dwICC = ICC_LISTVIEW_CLASSES | ICC_TREEVIEW_CLASSES;
  InitCommonControlsEx(&init);
  // The lambda runs once per process, so the class is registered once and later fixtures reuse it.
  static const bool registered = [] {
    WNDCLASS c;
    c.lpszClassName = kParentClass;
    c.lpfnWndProc = &ListParent::Procedure;
    c.hbrBackground = SysColorBackground(COLOR_BTNFACE);
    return RegisterClass(c) != 0;
  }();
  (void)registered;
  // origin() and the input helpers take the client area to start exactly at (kLeft, kTop), 400 by
  // 300 pixels.
  window_ = CreateWindowEx(0, kParentClass, "parent", WS_POPUP | WS_VISIBLE, kLeft, kTop, 400,
                           300, nullptr, nullptr);
  // Messages sent while CreateWindowEx runs arrive before this entry exists, so Procedure gives
  // them DefWindowProc.
  Parents()[window_] = this;
  PumpMessages();
}

// Releases any capture a Press left behind before the window goes. The window stays in the map
// until DestroyWindow returns, so messages sent during destruction still reach Handle.
ListParent::~ListParent() {
  ReleaseCapture();
  DestroyWindow(window_);
  Parents().erase(window_);
  // Parks the injected pointer at the screen origin, outside the next parent's area, then drains
  // what that move caused.
  InjectMouseMove(POINT{0, 0});
  PumpMessages();
}

LRESULT ListParent::Procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
  auto it = Parents().find(window);
  if (it == Parents().end()) return DefWindowProc(window, message, w, l);
  return it->second->Handle(message, w, l);
}

LRESULT ListParent::Handle(UINT message, WPARAM w, LPARAM l) {
  switch (message) {
    case WM_NOTIFY: {
      // The decoder fills item and value before the event is stored. inspect runs before the
      // answer is looked up, so it may still change `answers` for this very notification, as the
      // custom-draw tests do.
      auto* header = reinterpret_cast<NMHDR*>(l);
      Event e{header->code};
      if (decoder_) decoder_(header, &e);
      events.push_back(e);
      if (inspect) inspect(header);
      auto answer = answers.find(header->code);
      return answer == answers.end() ? 0 : answer->second;
    }
    case WM_CONTEXTMENU: {
      // The point comes in screen coordinates. It is stored in client coordinates with y as item
      // and x as value, which is why the scripted tests zero both.
      POINT p{GET_X_LPARAM(l), GET_Y_LPARAM(l)};
      ScreenToClient(window_, &p);
      events.push_back(Event{WM_CONTEXTMENU, p.y, p.x});
      return 0;
    }
    case WM_DRAWITEM: {
      const auto* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(l);
      // The struct is copied because the pointer is only good during this message. Returning 1
      // tells the control the item was drawn.
      drawn.push_back(*draw);
      events.push_back(Event{WM_DRAWITEM, static_cast<int>(draw->itemID),
                             static_cast<int>(draw->CtlType)});
      return 1;
    }
    default: return DefWindowProc(window_, message, w, l);
  }
}

void ListParent::Press(POINT p, bool right) {
  InjectMouseButton(right ? MouseButton::Right : MouseButton::Left, true,
                    POINT{kLeft + p.x, kTop + p.y});
  PumpMessages();
}

void ListParent::Release(POINT p, bool right) {
  InjectMouseButton(right ? MouseButton::Right : MouseButton::Left, false,
                    POINT{kLeft + p.x, kTop + p.y});
  PumpMessages();
}

// Each half pumps on its own, so the control sees the press and the release as separate rounds of
// input.
void ListParent::Click(POINT p, bool right) {
  Press(p, right);
  Release(p, right);
}

void ListParent::Move(POINT p) {
  InjectMouseMove(POINT{kLeft + p.x, kTop + p.y});
  PumpMessages();
}

// Two clicks at one point with no pause between them; DoubleClickActivates expects the second to
// be taken as a double click.
void ListParent::DoubleClick(POINT p) {
  Click(p);
  Click(p);
}

// Non-blocking: returns as soon as the queue is empty, so work the control posts later is not
// handled here.
void PumpMessages() {
  MSG m;
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
}

// Pumps first so pending paints have reached the screen before the pixel is read.
COLORREF ShownPixel(HWND topLevel, int x, int y) {
  PumpMessages();
  return PixelAt(topLevel, x, y);
}

}  // namespace qelo::win::test
