/*
 * Implements the shared fixture. The parent window records WM_COMMAND and WM_NOTIFY as Note values
 * and offers its other messages to onMessage_. The input helpers inject pointer and keyboard
 * events in screen coordinates. Each input helper ends in Pump, so a test can read a control's
 * state right after the call. Pixel repaints the parent and its children before it reads a colour
 * through the parent.
 */
#include "controls_fixture.h"

namespace qelo::win::test {

// Lets gtest print a Note in failed comparisons. The code is printed as a signed int, because
// notification codes stored as UINT may be defined as negative values.
std::ostream& operator<<(std::ostream& out, const Note& note) {
  return out << (note.message == WM_COMMAND ? "WM_COMMAND" : "WM_NOTIFY") << '(' << static_cast<int>(note.code)
             << ", id " << note.id << ')';
}

// The default id 100 matches the default id that Make gives a control.
Note Command(UINT code, UINT id) { return Note{WM_COMMAND, code, id}; }

void ControlsTest::SetUp() {
  INITCOMMONCONTROLSEX init;
  ASSERT_TRUE(InitCommonControlsEx(&init));
  parent_ = Windows::Get().Create(WS_VISIBLE | WS_CLIPCHILDREN, RECT{0, 0, 400, 300}, nullptr,
                                  [this](HWND, UINT message, WPARAM w, LPARAM l, bool* handled) -> LRESULT {
                                    Note note;
                                    if (message == WM_COMMAND) {
                                      // WM_COMMAND carries the notification code in the high word
                                      // of wParam and the sender's id in the low word.
                                      note = Note{message, HIWORD(w), LOWORD(w)};
                                    } else if (message == WM_NOTIFY) {
                                      const auto* header = reinterpret_cast<const NMHDR*>(l);
                                      // For WM_NOTIFY, the code and the sender's id come from the
                                      // NMHDR that lParam points to.
                                      note = Note{message, header->code, static_cast<UINT>(header->idFrom)};
                                    } else {
                                      LRESULT result = 0;
                                      // Other messages go to onMessage_ first. When it is unset or
                                      // declines, handled is cleared and the parent does not
                                      // answer the message here.
                                      if (onMessage_ && onMessage_(message, w, l, &result)) return result;
                                      *handled = false;
                                      return 0;
                                    }
                                    // The note is recorded before onNote_ runs, so it stays
                                    // recorded even if the hook destroys the control.
                                    notes_.push_back(note);
                                    if (onNote_) onNote_(note, l);
                                    return 0;
                                  });
  ASSERT_NE(parent_, nullptr);
  // Each test starts with the focus on the parent, not on any control.
  SetFocus(parent_);
  Pump();
}

void ControlsTest::TearDown() {
  DestroyWindow(parent_);
  Pump();
}

HWND ControlsTest::Make(const char* className, DWORD style, RECT r, const std::string& text, UINT id) {
  HWND control = CreateWindowEx(0, className, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top,
                                r.right - r.left, r.bottom - r.top, parent_, nullptr);
  EXPECT_NE(control, nullptr) << className;
  // The id is set after creation because the CreateWindowEx call passes no id.
  if (control) SetWindowLongPtr(control, GWLP_ID, id);
  Pump();
  return control;
}

namespace {
POINT OnScreen(HWND window, POINT client) {
  ClientToScreen(window, &client);
  return client;
}
}  // namespace

void ControlsTest::Press(HWND window, POINT client) {
  // The pointer moves first, so the control sees it before the button goes down.
  InjectMouseMove(OnScreen(window, client));
  InjectMouseButton(MouseButton::Left, true, OnScreen(window, client));
  Pump();
}

void ControlsTest::MoveTo(HWND window, POINT client) {
  InjectMouseMove(OnScreen(window, client));
  Pump();
}

void ControlsTest::Release(HWND window, POINT client) {
  InjectMouseButton(MouseButton::Left, false, OnScreen(window, client));
  Pump();
}

void ControlsTest::Click(HWND window, POINT client) {
  Press(window, client);
  Release(window, client);
}

void ControlsTest::Key(int virtualKey, bool down) {
  InjectKey(virtualKey, down);
  Pump();
}

void ControlsTest::Type(const std::string& utf8) {
  InjectText(utf8);
  Pump();
}

// Returns the record and leaves it empty, so each call sees only what happened since the previous
// one.
std::vector<Note> ControlsTest::TakeNotes() { return std::exchange(notes_, {}); }

COLORREF ControlsTest::Pixel(HWND window, POINT client) {
  // Paints the parent and every child first. The point is then mapped into the parent, and the
  // colour is read there.
  UpdateWindow(parent_);
  RedrawWindow(parent_, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  MapWindowPoints(window, parent_, &client, 1);
  return PixelAt(parent_, client.x, client.y);
}

}  // namespace qelo::win::test
