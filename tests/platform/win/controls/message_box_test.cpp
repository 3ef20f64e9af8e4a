/*
 * Tests modal message boxes through a hook that runs each test's input once the box is up. Show
 * installs the hook, which records the box handle before passing it on, and TearDown removes the
 * hook before the base fixture ends. Input is injected keys, a posted WM_CLOSE or a mouse click at
 * a button's centre. Each test compares what MessageBox returns, or what the hook saw, with the
 * expected answer code, owner state, queued quit or frame and pixel layout.
 */
#include <filesystem>

#include "controls_fixture.h"
#include "platform/win/window/composed_pixel.h"
#include "win/controls/button.h"
#include "win/controls/message_box.h"

namespace qelo::win::test {
namespace {

class MessageBoxTest : public ControlsTest {
 public:
  // The hook captures this fixture, so it is removed before the base teardown; otherwise a later
  // MessageBox would call into a finished test.
  void TearDown() override {
    SetMessageBoxHook(nullptr);
    ControlsTest::TearDown();
  }

  // Shows a box owned by the parent; `input` runs once it is up.
  int Show(const std::string& text, UINT flags, std::function<void(HWND box)> input) {
    // The hook keeps the box handle so a test can check afterwards that the box was destroyed.
    SetMessageBoxHook([this, input](HWND box) {
      box_ = box;
      input(box);
    });
    // Blocks until the box answers and returns the answer code; `input` runs inside that wait.
    return MessageBox(parent_, text, "Caption", flags);
  }

  static void Tap(int key) {
    InjectKey(key, true);
    InjectKey(key, false);
  }
  // Moves the mouse to the centre of the button for `answer`, in screen coordinates, and clicks
  // there.
  static void ClickButton(HWND box, int answer) {
    HWND button = MessageBoxButton(box, answer);
    ASSERT_NE(button, nullptr);
    RECT r;
    GetWindowRect(button, &r);
    const POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    InjectMouseMove(p);
    InjectMouseButton(MouseButton::Left, true, p);
    InjectMouseButton(MouseButton::Left, false, p);
  }

  HWND box_ = nullptr;
};

struct AnswerCase {
  const char* name;
  UINT flags;
  std::function<void(HWND box)> input;
  int answer;
};

TEST_F(MessageBoxTest, ButtonsKeysAndTheCloseBoxGiveTheirAnswers) {
  const AnswerCase cases[] = {
      {"Enter presses the default OK", MB_OK, [](HWND) { Tap(VK_RETURN); }, IDOK},
      {"a lone OK answers Escape", MB_OK, [](HWND) { Tap(VK_ESCAPE); }, IDOK},
      {"Escape is Cancel", MB_OKCANCEL, [](HWND) { Tap(VK_ESCAPE); }, IDCANCEL},
      {"a click on No", MB_YESNO, [](HWND box) { ClickButton(box, IDNO); }, IDNO},
      {"the second button as default", MB_YESNO | MB_DEFBUTTON2, [](HWND) { Tap(VK_RETURN); }, IDNO},
      {"Yes/No ignores Escape and the close box; Tab then Enter presses No", MB_YESNO,
       [](HWND box) {
         // If Escape or the close request ended the box, MessageBox would return before Tab and
         // Enter act, and the answer would not be IDNO.
         Tap(VK_ESCAPE);
         PostMessage(box, WM_CLOSE, 0, 0);
         Tap(VK_TAB);
         Tap(VK_RETURN);
       },
       IDNO},
      {"the close box is Cancel", MB_YESNOCANCEL, [](HWND box) { PostMessage(box, WM_CLOSE, 0, 0); }, IDCANCEL},
  };
  for (const AnswerCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Show("Continue?", c.flags | MB_ICONQUESTION, c.input), c.answer);
    // box_ still holds the handle of the box just shown, so IsWindow tells whether it was
    // destroyed.
    EXPECT_FALSE(IsWindow(box_)) << "the box is gone when it answers";
  }
}

TEST_F(MessageBoxTest, TheOwnersWindowIsDisabledWhileItRunsAndGetsItsFocusBack) {
  // A focused button in the owner shows whether the focus returns to it once the box is gone.
  HWND button = Make(WC_BUTTON, BS_PUSHBUTTON, RECT{10, 10, 90, 34}, "Here");
  SetFocus(button);
  bool ownerEnabled = true;
  std::string shown;
  Show("Delete \"clip.mp4\"?", MB_YESNO | MB_ICONQUESTION, [&](HWND box) {
    ownerEnabled = IsWindowEnabled(parent_);
    shown = GetWindowText(box) + ": " + MessageBoxText(box);
    EXPECT_TRUE(IsChild(box, GetFocus())) << "the default button has the focus";
    ClickButton(box, IDYES);
  });
  EXPECT_FALSE(ownerEnabled);
  EXPECT_EQ(shown, "Caption: Delete \"clip.mp4\"?");
  EXPECT_TRUE(IsWindowEnabled(parent_));
  EXPECT_EQ(GetFocus(), button);
}

TEST_F(MessageBoxTest, AQuitMessageEndsTheBoxAndReachesTheOuterLoop) {
  // The quit ends the box with 0 and stays queued, so the caller's own loop still sees WM_QUIT
  // with code 3.
  EXPECT_EQ(Show("Working", MB_OK, [](HWND) { PostQuitMessage(3); }), 0);
  MSG m;
  ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(m.wParam, 3u);
}

// A long text wraps to lines below the screen's width, the box stays on the
// work area with its text above the buttons, and the icon shows its colour.
TEST_F(MessageBoxTest, TheBoxIsSizedToItsWrappedTextAndTheScreen) {
  std::string text = "Cannot delete \"/home/user/My Videos/";
  // Forty copies of a 26-character segment make a line far wider than the screen, with spaces for
  // the wrap to break at.
  for (int i = 0; i < 40; ++i) text += "a rather long folder name/";
  text += "clip.mp4\".\n\nThe folder is read-only.";
  RECT frame{}, work{}, ok{};
  COLORREF icon = CLR_INVALID, face = CLR_INVALID;
  Show(text, MB_OK | MB_ICONERROR, [&](HWND box) {
    GetWindowRect(box, &frame);
    SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    GetWindowRect(MessageBoxButton(box, IDOK), &ok);
    POINT origin{0, 0};
    ClientToScreen(box, &origin);
    // Subtracting the frame from the client origin gives the client area's offset inside the
    // window, so both points are measured from the client's corner.
    icon = PixelAt(box, origin.x - frame.left + 12 + 5, origin.y - frame.top + 12 + 16);  // on the disc, left of the sign
    face = PixelAt(box, origin.x - frame.left + 4, origin.y - frame.top + 4);
    std::filesystem::create_directories(QELO_SCREENSHOT_DIR);
    EXPECT_TRUE(SaveWindowScreenshot(box, QELO_SCREENSHOT_DIR "/message_box.png"));
    // Enter ends the box once the readings are taken, letting Show return.
    Tap(VK_RETURN);
  });
  EXPECT_GE(frame.left, work.left);
  EXPECT_LE(frame.right, work.right);
  EXPECT_GE(frame.top, work.top);
  EXPECT_LE(frame.bottom, work.bottom);
  EXPECT_LT(frame.right - frame.left, 520) << "wrapped at a comfortable width";
  EXPECT_GT(frame.bottom - frame.top, 120) << "as tall as its lines";
  EXPECT_GT(ok.top, frame.top + 100) << "the button is below the text";
  EXPECT_EQ(icon, RGB(255, 0, 0));
  EXPECT_EQ(face, GetSysColor(COLOR_BTNFACE));
}

}  // namespace
}  // namespace qelo::win::test
