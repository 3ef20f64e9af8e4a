// Input: routing to the window under the pointer, capture, leave messages,
// the move loop, focus and keyboard messages.
#include <thread>

#include "window_fixture.h"

namespace qelo::win::test {
namespace {

// An input message recorded before dispatch, so tests can check where and with what parameters it
// arrived.
struct Got {
  UINT message;
  HWND window;
  WPARAM w;
  LPARAM l;
};

// Takes every waiting message, dispatching each, and returns the input ones.
std::vector<Got> TakeInput() {
  std::vector<Got> got;
  MSG m;
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
    // Only messages in the mouse range up to WM_MOUSELEAVE and in the keyboard range up to
    // WM_SYSCHAR are kept, but every message is dispatched so window state moves on as in a real
    // loop.
    if ((m.message >= WM_MOUSEMOVE && m.message <= WM_MOUSELEAVE) ||
        (m.message >= WM_KEYDOWN && m.message <= WM_SYSCHAR))
      got.push_back({m.message, m.hwnd, m.wParam, m.lParam});
    DispatchMessage(&m);
  }
  return got;
}

class InputTest : public ::testing::Test {
 protected:
  // The top-level popup covers screen (200, 200) to (300, 300) and the child client (10, 10) to
  // (50, 50); TakeInput drains whatever their creation queued.
  void SetUp() override {
    top = Windows::Get().Create(WS_POPUP | WS_VISIBLE, RECT{200, 200, 300, 300});
    child = Windows::Get().Create(WS_CHILD | WS_VISIBLE, RECT{10, 10, 50, 50}, top);
    TakeInput();
  }
  // Moving the pointer to (0, 0), outside every window the tests make, keeps a later test from
  // starting with it over a window.
  void TearDown() override {
    ReleaseCapture();
    DestroyWindow(top);
    InjectMouseMove(POINT{0, 0});
  }
  HWND top = nullptr;
  HWND child = nullptr;
};

TEST_F(InputTest, ButtonsGoToTheWindowUnderThePointerOrTheCapture) {
  // Screen (215, 220) is top's client (15, 20) and the child's (5, 10), which the first message
  // must report.
  InjectMouseButton(MouseButton::Left, true, POINT{215, 220});
  InjectMouseButton(MouseButton::Left, false, POINT{215, 220});
  // (280, 280) lies outside the child, which spans screen 210 to 250, so this press goes to top.
  InjectMouseButton(MouseButton::Left, true, POINT{280, 280});
  auto got = TakeInput();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].window, child);
  EXPECT_EQ(got[0].message, static_cast<UINT>(WM_LBUTTONDOWN));
  EXPECT_EQ(GET_X_LPARAM(got[0].l), 5);
  EXPECT_EQ(GET_Y_LPARAM(got[0].l), 10);
  EXPECT_EQ(got[2].window, top);
  InjectMouseButton(MouseButton::Left, false, POINT{280, 280});
  SetCapture(child);
  // The child's client origin is screen (210, 210), so under capture (150, 190) arrives as (-60,
  // -20); the two messages taken are the earlier release and this move.
  InjectMouseMove(POINT{150, 190});
  got = TakeInput();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[1].window, child);
  EXPECT_EQ(GET_X_LPARAM(got[1].l), -60) << "signed coordinates outside the window";
  EXPECT_EQ(GET_Y_LPARAM(got[1].l), -20);
  ReleaseCapture();
  InjectMouseMove(POINT{150, 190});
  EXPECT_TRUE(TakeInput().empty()) << "nothing under the pointer";
}

TEST_F(InputTest, DoubleClicksLeaveAndDisabledWindows) {
  InjectMouseButton(MouseButton::Left, true, POINT{215, 220});
  InjectMouseButton(MouseButton::Left, false, POINT{215, 220});
  // A second press at the same point soon after the first is reported as WM_LBUTTONDBLCLK, the
  // third of the four messages.
  InjectMouseButton(MouseButton::Left, true, POINT{215, 220});
  InjectMouseButton(MouseButton::Left, false, POINT{215, 220});
  auto got = TakeInput();
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[2].message, static_cast<UINT>(WM_LBUTTONDBLCLK));
  TRACKMOUSEEVENT track;
  track.dwFlags = TME_LEAVE;
  track.hwndTrack = child;
  TrackMouseEvent(&track);
  // Leaving the tracked child for a point still inside top gives two messages: the child's
  // WM_MOUSELEAVE first, then top's move.
  InjectMouseMove(POINT{280, 280});
  got = TakeInput();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].message, static_cast<UINT>(WM_MOUSELEAVE));
  EXPECT_EQ(got[0].window, child);
  EnableWindow(child, 0);
  InjectMouseButton(MouseButton::Left, true, POINT{215, 220});
  InjectMouseButton(MouseButton::Left, false, POINT{215, 220});
  // A click on the disabled child reaches no window at all, not even its parent.
  EXPECT_TRUE(TakeInput().empty());
}

TEST_F(InputTest, TheMoveLoopMovesTheWindow) {
  Windows::Get().SetHandler(child, [](HWND h, UINT m, WPARAM, LPARAM, bool* handled) -> LRESULT {
    *handled = m == WM_LBUTTONDOWN;
    if (m == WM_LBUTTONDOWN) {
      ReleaseCapture();
      SendMessage(GetParent(h), WM_SYSCOMMAND, 0xF012, 0);
    }
    return 0;
  });
  InjectMouseButton(MouseButton::Left, true, POINT{215, 220});
  // The user thread moves the pointer by (40, 20) while the loop runs, then releases the button,
  // which ends the loop.
  std::thread user([] {
    // The loop runs in the handler; the pointer moves meanwhile.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    InjectMouseMove(POINT{255, 240});
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    InjectMouseButton(MouseButton::Left, false, POINT{255, 240});
  });
  MSG m;
  while (GetMessage(&m, nullptr, 0, 0) > 0 && m.message != WM_LBUTTONDOWN) DispatchMessage(&m);
  DispatchMessage(&m);
  user.join();
  RECT r;
  GetWindowRect(top, &r);
  // The window moved with the pointer, from (200, 200) to (240, 220).
  EXPECT_EQ(r.left, 240);
  EXPECT_EQ(r.top, 220);
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(InputTest, KeyboardGoesToTheFocusWithUtf16Characters) {
  HWND other = Windows::Get().Create(WS_CHILD | WS_VISIBLE, RECT{60, 60, 90, 90}, top);
  SetFocus(child);
  // Focusing a child activates its top-level window.
  EXPECT_EQ(GetActiveWindow(), top);
  SetFocus(other);
  auto seen = Windows::Get().Seen(child);
  EXPECT_EQ(seen.back(), static_cast<UINT>(WM_KILLFOCUS));
  TakeInput();
  InjectKey(VK_SHIFT, true);
  InjectKey('A', true);
  // The asynchronous state is down as soon as the key is injected.
  EXPECT_LT(GetAsyncKeyState(VK_SHIFT), 0);
  InjectText("\xF0\x9F\x98\x80");  // U+1F600, a surrogate pair
  MSG m;
  ASSERT_TRUE(PeekMessage(&m, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE));
  // The thread's key state for Shift changes only once its key-down has been removed from the
  // queue.
  EXPECT_LT(GetKeyState(VK_SHIFT), 0);
  ASSERT_TRUE(PeekMessage(&m, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE));
  EXPECT_EQ(m.wParam, static_cast<WPARAM>('A'));
  EXPECT_EQ(m.hwnd, other);
  ASSERT_TRUE(PeekMessage(&m, nullptr, WM_CHAR, WM_CHAR, PM_REMOVE));
  // U+1F600 arrives as two UTF-16 halves in separate WM_CHAR messages: the lead half 0xD83D first,
  // then the trail 0xDE00.
  EXPECT_EQ(m.wParam, 0xD83Du);
  ASSERT_TRUE(PeekMessage(&m, nullptr, WM_CHAR, WM_CHAR, PM_NOREMOVE)) << "the trail half waits";
  EXPECT_EQ(m.wParam, 0xDE00u);
  InjectKey('A', false);
  InjectKey(VK_SHIFT, false);
  EXPECT_GE(GetAsyncKeyState(VK_SHIFT), 0);
  // After the releases are read, the thread's Shift state is up again.
  TakeInput();
  EXPECT_GE(GetKeyState(VK_SHIFT), 0);
  EnableWindow(other, 0);
  EXPECT_EQ(GetFocus(), nullptr) << "a disabled window loses the focus";
  TakeInput();
}

// Key presses whose characters the display's text input never brings get
// them from TranslateMessage; printable keys get none (text input has them).
TEST_F(InputTest, TranslatingAKeyPressPostsTheCharactersTextInputLacks) {
  struct Case {
    const char* name;
    std::vector<int> held;
    int key;
    // character holds the wParam expected in message when there is one.
    UINT message;  // 0: no character
    WPARAM character;
  };
  const Case cases[] = {
      {"Backspace", {}, VK_BACK, WM_CHAR, 0x08},  {"Tab", {}, VK_TAB, WM_CHAR, 0x09},
      {"Enter", {}, VK_RETURN, WM_CHAR, 0x0D},    {"Escape", {}, VK_ESCAPE, WM_CHAR, 0x1B},
      {"Ctrl+C", {VK_CONTROL}, 'C', WM_CHAR, 3},  {"Alt+O", {VK_MENU}, 'O', WM_SYSCHAR, 'o'},
      {"Alt+Shift+O", {VK_MENU, VK_SHIFT}, 'O', WM_SYSCHAR, 'O'},
      {"A", {}, 'A', 0, 0},                       {"Shift+A", {VK_SHIFT}, 'A', 0, 0},
      {"Left", {}, VK_LEFT, 0, 0},                {"Ctrl+Tab", {VK_CONTROL}, VK_TAB, 0, 0},
  };
  // The child has the focus, so each translated character must be addressed to it.
  SetFocus(child);
  TakeInput();
  for (const Case& c : cases) {
    for (int held : c.held) InjectKey(held, true);
    InjectKey(c.key, true);
    MSG m;
    // The held keys come first; the key press is translated as a loop would.
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE) && m.wParam != static_cast<WPARAM>(c.key)) {
    }
    ASSERT_EQ(m.wParam, static_cast<WPARAM>(c.key)) << c.name;
    EXPECT_TRUE(TranslateMessage(&m)) << c.name;
    const bool got = PeekMessage(&m, nullptr, WM_CHAR, WM_SYSCHAR, PM_REMOVE);
    if (c.message == 0) {
      EXPECT_FALSE(got) << c.name << " makes no character";
    } else {
      ASSERT_TRUE(got) << c.name;
      EXPECT_EQ(m.message, c.message) << c.name;
      EXPECT_EQ(m.wParam, c.character) << c.name;
      EXPECT_EQ(m.hwnd, child) << c.name;
    }
    // The keys are released in reverse order and the queue drained, so each case starts with no
    // key down.
    InjectKey(c.key, false);
    for (int held : c.held) InjectKey(held, false);
    TakeInput();
  }
}

// The calling thread's key state moves only as it reads input; the
// keyboard's state moves at once; another thread's stays as it read it.
TEST_F(InputTest, KeyStateFollowsTheInputTheThreadRead) {
  WindowThread other;
  // Reads a key's state on the other thread, which reads no input during the test.
  auto otherKey = [&](int vk) { return other.Run([vk] { return static_cast<LRESULT>(GetKeyState(vk)); }); };
  SetFocus(child);
  struct Step {
    const char* name;
    std::function<void()> act;
    int vk;
    bool asyncDown, threadDown, toggled;  // toggled since the start
  };
  // Bit 0 of GetKeyState is the toggle; it is recorded at the start because a key may already be
  // toggled, and toggled in each step is relative to this.
  const bool startToggle[] = {(GetKeyState('K') & 1) != 0, (GetKeyState(VK_RBUTTON) & 1) != 0};
  // Index 0 holds K's starting toggle and index 1 the right button's.
  auto toggledNow = [&](int vk) { return ((GetKeyState(vk) & 1) != 0) != startToggle[vk == 'K' ? 0 : 1]; };
  MSG m;
  const Step steps[] = {
      {"pressed, not read", [] { InjectKey('K', true); }, 'K', true, false, false},
      {"looked at, not removed", [&] { PeekMessage(&m, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE); },
       'K', true, false, false},
      {"read", [&] { PeekMessage(&m, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE); }, 'K', true, true, true},
      {"released, not read", [] { InjectKey('K', false); }, 'K', false, true, true},
      {"release read", [] { TakeInput(); }, 'K', false, false, true},
      {"second press toggles back", [] { InjectKey('K', true); InjectKey('K', false); TakeInput(); },
       'K', false, false, false},
      {"a button pressed", [] { InjectMouseButton(MouseButton::Right, true, POINT{215, 220}); },
       VK_RBUTTON, true, false, false},
      {"the button read", [] { TakeInput(); }, VK_RBUTTON, true, true, true},
      {"the button released and read",
       [] { InjectMouseButton(MouseButton::Right, false, POINT{215, 220}); TakeInput(); },
       VK_RBUTTON, false, false, true},
  };
  // The steps run in order and each builds on the state the previous one left; an unread press
  // changes only the asynchronous state, and reading it changes the thread's state and toggle.
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.act();
    EXPECT_EQ(GetAsyncKeyState(step.vk) < 0, step.asyncDown);
    EXPECT_EQ(GetKeyState(step.vk) < 0, step.threadDown);
    EXPECT_EQ(toggledNow(step.vk), step.toggled);
    // The other thread read none of the input, so its GetKeyState stays non-negative (up)
    // throughout.
    EXPECT_GE(otherKey(step.vk), 0) << "the other thread read none of it";
  }
}

TEST_F(InputTest, FocusActivationAndCaptureBelongToEachThread) {
  WindowThread other(nullptr, WS_POPUP | WS_VISIBLE, RECT{400, 400, 450, 450});
  const HWND theirs = other.window();
  // Runs a focus, activation or capture query on the other thread and returns its answer.
  auto ask = [&](HWND (*query)()) {
    return reinterpret_cast<HWND>(other.Run([query] { return reinterpret_cast<LRESULT>(query()); }));
  };
  SetFocus(child);
  EXPECT_EQ(GetFocus(), child);
  EXPECT_EQ(GetActiveWindow(), top);
  EXPECT_EQ(ask(&GetFocus), nullptr) << "the other thread sees its own focus";
  EXPECT_EQ(ask(&GetActiveWindow), nullptr);
  // The records of what the two windows have seen are cleared so the checks below see only
  // messages sent after the focus moves.
  Windows::Get().Clear(child);
  Windows::Get().Clear(top);

  // Focusing a window of another thread moves the keyboard to that thread.
  EXPECT_EQ(SetFocus(theirs), child);
  EXPECT_EQ(ask(&GetFocus), theirs);
  EXPECT_EQ(ask(&GetActiveWindow), theirs);
  EXPECT_EQ(GetFocus(), nullptr);
  EXPECT_EQ(GetActiveWindow(), nullptr);
  EXPECT_EQ(GetForegroundWindow(), theirs);
  EXPECT_TRUE(PumpUntil([&] { return Saw(child, WM_KILLFOCUS) && Saw(top, WM_ACTIVATE); }))
      << "told on this thread";
  InjectKey('Q', true);
  InjectKey('Q', false);
  EXPECT_TRUE(PumpUntil([&] { return Saw(theirs, WM_KEYUP); }));
  EXPECT_TRUE(TakeInput().empty()) << "no key came to this thread";
  EnableWindow(theirs, 0);
  EXPECT_EQ(ask(&GetFocus), nullptr) << "disabling it took the focus on its own thread";
  EnableWindow(theirs, 1);

  // Capture: only for the caller's windows; one capture holds the mouse.
  EXPECT_EQ(SetCapture(theirs), nullptr);
  EXPECT_EQ(GetCapture(), nullptr);
  other.Run([&] { return reinterpret_cast<LRESULT>(SetCapture(theirs)); });
  // The capture set by the other thread is visible only on that thread.
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(ask(&GetCapture), theirs);
  InjectMouseMove(POINT{215, 220});
  EXPECT_TRUE(PumpUntil([&] { return Saw(theirs, WM_MOUSEMOVE); })) << "the capture gets the pointer";
  EXPECT_TRUE(TakeInput().empty());
  // Capturing on this thread takes the mouse from the other thread, which is told by
  // WM_CAPTURECHANGED.
  SetCapture(child);
  EXPECT_EQ(ask(&GetCapture), nullptr) << "taken by this thread";
  EXPECT_TRUE(PumpUntil([&] { return Saw(theirs, WM_CAPTURECHANGED); }));
  ReleaseCapture();

  // And back: activating this thread's window deactivates the other's.
  SetActiveWindow(top);
  // Activating top makes it the foreground window again, so the other thread loses both activation
  // and focus.
  EXPECT_EQ(GetForegroundWindow(), top);
  EXPECT_EQ(ask(&GetActiveWindow), nullptr);
  EXPECT_EQ(ask(&GetFocus), nullptr) << "the keyboard left that thread";
  EXPECT_EQ(GetFocus(), top) << "activation focused the top-level window";
  TakeInput();
}

// The player's pattern: a child window of a second thread inside this
// thread's window. Clicking it activates this thread's window without the
// second thread waiting for this one, which is not reading its queue.
TEST_F(InputTest, AClickInAnotherThreadsChildActivatesWithoutWaiting) {
  HWND elsewhere = Windows::Get().Create(WS_POPUP | WS_VISIBLE, RECT{600, 600, 650, 650});
  // The newly made popup is the foreground window, so the click must change it.
  ASSERT_EQ(GetForegroundWindow(), elsewhere);
  WindowThread other;
  const HWND theirs = other.window();
  other.Run([&] {
    SetWindowLongPtr(theirs, GWL_STYLE, WS_CHILD);
    SetParent(theirs, top);
    // As a child of top at (60, 60), the other thread's window covers screen (260, 260) to (290,
    // 290), so (270, 270) falls in it.
    MoveWindow(theirs, 60, 60, 30, 30, 0);
    ShowWindow(theirs, SW_SHOW);
    return LRESULT{0};
  });
  InjectMouseButton(MouseButton::Left, true, POINT{270, 270});
  InjectMouseButton(MouseButton::Left, false, POINT{270, 270});
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  // This thread only sleeps here and pumps nothing, so seeing WM_LBUTTONUP shows the other thread
  // handled the click without waiting on this one.
  while (!Saw(theirs, WM_LBUTTONUP) && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_TRUE(Saw(theirs, WM_LBUTTONUP)) << "the click was handled while this thread did not pump";
  // Activation of top completes only once this thread pumps its own queue.
  EXPECT_TRUE(PumpUntil([&] { return GetForegroundWindow() == top; })) << "activated once this thread pumped";
  EXPECT_EQ(GetActiveWindow(), top);
  other.Stop();
  DestroyWindow(elsewhere);
}

}  // namespace
}  // namespace qelo::win::test
