/*
 * Drives button controls through the fixture's parent window and checks three things after each
 * action: the check state, the pushed and focus bits of BM_GETSTATE, and the notes the parent
 * recorded. Each test makes buttons with Make and clears any earlier notes with TakeNotes. It then
 * acts through Click, Press, MoveTo, Release, Key or BM_ messages. Notes are compared as Command
 * values, which carry the default id 100 unless a button was given another id. onNote_ lets a test
 * run code inside the parent while the button is still handling its click.
 */
#include "controls_fixture.h"
#include "win/controls/button.h"

namespace qelo::win::test {
namespace {

class ButtonTest : public ControlsTest {};

// The button's rectangle in parent coordinates, 120 by 24. kInside is in the button's own client
// coordinates, so it lands inside whatever kBox's position.
constexpr RECT kBox{10, 10, 130, 34};
constexpr POINT kInside{20, 12};

// One style and the BM_GETCHECK result expected after each successive click. The vector's length
// sets how many clicks the case makes.
struct ClickCase {
  const char* name;
  DWORD style;
  std::vector<LRESULT> checksAfterEachClick;
};

TEST_F(ButtonTest, ClicksChangeTheCheckOfAutomaticKindsAndAlwaysNotify) {
  // An auto three-state box cycles checked, indeterminate, unchecked. A plain check box and a push
  // button never change their own check. An auto radio stays checked when clicked again.
  const ClickCase cases[] = {
      {"auto check box", BS_AUTOCHECKBOX, {BST_CHECKED, BST_UNCHECKED, BST_CHECKED}},
      {"auto three-state", BS_AUTO3STATE, {BST_CHECKED, BST_INDETERMINATE, BST_UNCHECKED}},
      {"plain check box", BS_CHECKBOX, {BST_UNCHECKED, BST_UNCHECKED}},
      {"push button", BS_PUSHBUTTON, {0, 0}},
      {"auto radio", BS_AUTORADIOBUTTON, {BST_CHECKED, BST_CHECKED}},
  };
  for (const ClickCase& c : cases) {
    SCOPED_TRACE(c.name);
    HWND button = Make(WC_BUTTON, c.style, kBox, "Option");
    // Drops the notes from creation so that each click's notes are compared alone.
    TakeNotes();
    for (LRESULT expected : c.checksAfterEachClick) {
      Click(button, kInside);
      EXPECT_EQ(SendMessage(button, BM_GETCHECK, 0, 0), expected);
      EXPECT_EQ(TakeNotes(), std::vector<Note>{Command(BN_CLICKED)});
      // Whatever the style, the pushed bit must be clear again once the click has been released.
      EXPECT_EQ(SendMessage(button, BM_GETSTATE, 0, 0) & BST_PUSHED, 0);
    }
    // Every case reuses kBox, so the previous button goes before the next is made at the same
    // place.
    DestroyWindow(button);
  }
}

TEST_F(ButtonTest, TheCheckIsAlreadyChangedWhenTheParentHearsTheClick) {
  HWND box = Make(WC_BUTTON, BS_AUTOCHECKBOX, kBox, "Shut down");
  LRESULT seen = -1;
  // This runs inside the parent's handling of BN_CLICKED, so it reads the check the button had
  // when it notified. seen stays -1 if no note arrives.
  onNote_ = [&](const Note&, LPARAM) { seen = SendMessage(box, BM_GETCHECK, 0, 0); };
  Click(box, kInside);
  EXPECT_EQ(seen, BST_CHECKED);
}

TEST_F(ButtonTest, ReleasingOutsideCancelsAndReturningInsideRearms) {
  HWND button = Make(WC_BUTTON, BS_AUTOCHECKBOX, kBox, "Box");
  TakeNotes();
  Press(button, kInside);
  EXPECT_NE(SendMessage(button, BM_GETSTATE, 0, 0) & BST_PUSHED, 0);
  // (200, 80) is outside the 120 by 24 button, so the pushed look must drop while the button still
  // tracks the pointer.
  MoveTo(button, POINT{200, 80});
  EXPECT_EQ(SendMessage(button, BM_GETSTATE, 0, 0) & BST_PUSHED, 0);
  Release(button, POINT{200, 80});
  EXPECT_TRUE(TakeNotes().empty());
  EXPECT_EQ(SendMessage(button, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_EQ(GetCapture(), nullptr);

  // Leaving and coming back before the release rearms the button, so this press still clicks.
  Press(button, kInside);
  MoveTo(button, POINT{200, 80});
  MoveTo(button, kInside);
  Release(button, kInside);
  EXPECT_EQ(TakeNotes(), std::vector<Note>{Command(BN_CLICKED)});
}

TEST_F(ButtonTest, SpaceClicksOnReleaseAndLosingFocusMeanwhileCancels) {
  // BS_NOTIFY is what makes the box also report BN_SETFOCUS and BN_KILLFOCUS.
  HWND box = Make(WC_BUTTON, BS_AUTOCHECKBOX | BS_NOTIFY, kBox, "Box");
  SetFocus(box);
  EXPECT_NE(SendMessage(box, BM_GETSTATE, 0, 0) & BST_FOCUS, 0);
  EXPECT_EQ(TakeNotes(), std::vector<Note>{Command(BN_SETFOCUS)});
  Key(VK_SPACE, true);
  EXPECT_NE(SendMessage(box, BM_GETSTATE, 0, 0) & BST_PUSHED, 0);
  // Space down only pushes the box; the click and the check change wait for the key's release.
  EXPECT_TRUE(TakeNotes().empty());
  Key(VK_SPACE, false);
  EXPECT_EQ(TakeNotes(), std::vector<Note>{Command(BN_CLICKED)});
  EXPECT_EQ(SendMessage(box, BM_GETCHECK, 0, 0), BST_CHECKED);

  Key(VK_SPACE, true);
  // Moving the focus while space is held cancels the press. The later release brings no
  // BN_CLICKED, and the box keeps its earlier check.
  SetFocus(parent_);
  Key(VK_SPACE, false);
  EXPECT_EQ(TakeNotes(), std::vector<Note>{Command(BN_KILLFOCUS)});
  EXPECT_EQ(SendMessage(box, BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(SendMessage(box, BM_GETSTATE, 0, 0) & (BST_PUSHED | BST_FOCUS), 0);
}

TEST_F(ButtonTest, SettingTheCheckInCodeIsSilentAndKeepsTwoStateBoxesTwoState) {
  HWND box = Make(WC_BUTTON, BS_AUTOCHECKBOX, kBox);
  // The id 101 keeps this box's notes apart from the first box's default 100.
  HWND three = Make(WC_BUTTON, BS_3STATE, RECT{10, 40, 130, 60}, "", 101);
  TakeNotes();
  // An auto check box is two-state, so indeterminate leaves it checked, while BS_3STATE accepts
  // it. Neither call notifies.
  SendMessage(box, BM_SETCHECK, BST_INDETERMINATE, 0);
  SendMessage(three, BM_SETCHECK, BST_INDETERMINATE, 0);
  EXPECT_EQ(SendMessage(box, BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(SendMessage(three, BM_GETCHECK, 0, 0), BST_INDETERMINATE);
  // BM_CLICK acts as a user click: it turns checked into unchecked and sends BN_CLICKED.
  SendMessage(box, BM_CLICK, 0, 0);
  EXPECT_EQ(SendMessage(box, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_EQ(TakeNotes(), std::vector<Note>{Command(BN_CLICKED)});
}

TEST_F(ButtonTest, AnAutomaticRadioButtonClearsOnlyItsOwnGroup) {
  // A class made from the button's, as a framework makes its own classes.
  WNDCLASS copy;
  // The copy keeps the button's window procedure under a new name, so the group handling must work
  // the same for both class names.
  ASSERT_TRUE(GetClassInfo(WC_BUTTON, &copy));
  copy.lpszClassName = "FrameworkRadio";
  RegisterClass(copy);
  for (const char* className : {WC_BUTTON, "FrameworkRadio"}) {
    SCOPED_TRACE(className);
    // WS_GROUP on a and on other starts two groups: a with b, and other alone.
    HWND a = Make(className, BS_AUTORADIOBUTTON | WS_GROUP, RECT{10, 10, 130, 30}, "a", 1);
    HWND b = Make(className, BS_AUTORADIOBUTTON, RECT{10, 40, 130, 60}, "b", 2);
    HWND other = Make(className, BS_AUTORADIOBUTTON | WS_GROUP, RECT{10, 70, 130, 90}, "c", 3);
    // Clicking b last clears a in its own group, but leaves other checked in the second group.
    Click(a, kInside);
    Click(other, kInside);
    Click(b, kInside);
    EXPECT_EQ(SendMessage(a, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(SendMessage(b, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(SendMessage(other, BM_GETCHECK, 0, 0), BST_CHECKED);
    for (HWND w : {a, b, other}) DestroyWindow(w);
  }
}

TEST_F(ButtonTest, AParentMayDestroyTheButtonFromItsClick) {
  HWND button = Make(WC_BUTTON, BS_AUTOCHECKBOX, kBox, "Close");
  // The button is destroyed from inside its own BN_CLICKED. The test requires that no mouse
  // capture is left behind.
  onNote_ = [&](const Note&, LPARAM) { DestroyWindow(button); };
  Click(button, kInside);
  EXPECT_FALSE(IsWindow(button));
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(ButtonTest, DrawsTheCheckMarkAndTheDefaultFrame) {
  HWND box = Make(WC_BUTTON, BS_AUTOCHECKBOX, RECT{10, 10, 130, 30}, "Box");
  HWND ok = Make(WC_BUTTON, BS_DEFPUSHBUTTON, RECT{10, 40, 90, 64}, "OK", 101);
  const POINT boxMiddle{6, 10};
  EXPECT_EQ(Pixel(box, boxMiddle), GetSysColor(COLOR_WINDOW));
  SendMessage(box, BM_SETCHECK, BST_CHECKED, 0);
  EXPECT_EQ(Pixel(box, boxMiddle), GetSysColor(COLOR_WINDOWTEXT));
  // The default push button's outermost pixel is black, the frame that marks it as default.
  EXPECT_EQ(Pixel(ok, POINT{0, 0}), RGB(0, 0, 0));
  const POINT focusCorner{4, 4};  // inside the default frame and the raised edge
  EXPECT_EQ(Pixel(ok, focusCorner), GetSysColor(COLOR_BTNFACE));
  // Only the focus draws the focus rectangle, which changes the pixel inside the edge.
  SetFocus(ok);
  EXPECT_NE(Pixel(ok, focusCorner), GetSysColor(COLOR_BTNFACE)) << "the focus rectangle";
}

}  // namespace
}  // namespace qelo::win::test
