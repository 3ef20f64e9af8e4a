// The status bar: the size grip that resizes its form, simple mode, the
// auto style, pane scaling, and a progress bar in one of its panes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/window_pixel.h"
#include "controls_fixture.h"
#include "ct/common/ct_common_color.h"
#include "ct/panel/ct_panel_status_bar.h"
#include "ct/progress/ct_prgres.h"
#include "vcl/controls/scripting.h"
#include "vcl/form_reader.h"
#include "win/window/display.h"

namespace qelo::ct {
namespace {

namespace script = vcl::script;
using vcl::TColor;
using vcl::TRect;

// Presses the left button at a screen point and, once the press is being
// handled, moves the pointer by (dx, dy) in `steps` even moves and lets go:
// a timer feeds the moves to whatever loop runs while the button is down.
struct Drag {
  // Shared by Tick and Run, so only one drag can be in progress at a time; start is the press
  // point in screen coordinates.
  static inline win::POINT start{};
  static inline int dx = 0, dy = 0, steps = 1;
  // Counts timer ticks: ticks 1 to steps each place the pointer, tick steps + 1 releases the
  // button, and Run stops waiting once step passes steps.
  static inline int step = 0;

  // Each position is worked out from the fixed start with integer division, so rounding never
  // builds up and the last move lands exactly on start + (dx, dy). For example, dx = 60 in 60
  // steps moves one pixel per tick, while dx = 40 in one step jumps there on the first tick.
  static void Tick(win::HWND, win::UINT, win::UINT_PTR, win::DWORD) {
    ++step;
    if (step <= steps)
      win::InjectMouseMove({start.x + dx * step / steps, start.y + dy * step / steps});
    else if (step == steps + 1)
      win::InjectMouseButton(win::MouseButton::Left, false, {start.x + dx, start.y + dy});
  }
  static void Run(win::HWND window, win::POINT from, int byX, int byY, int moves = 1) {
    start = from;
    dx = byX;
    dy = byY;
    steps = moves;
    step = 0;
    // The pointer is moved and pumped before the press, so the press comes at a position the
    // window has already seen.
    win::InjectMouseMove(start);
    script::Pump();
    // A 5 ms timer on the form drives the moves because a press on the size grip can enter a loop
    // of its own that lasts until the button goes up. The timer's messages still reach Tick inside
    // that loop.
    const win::UINT_PTR timer = win::SetTimer(window, 0x5A5A, 5, &Tick);
    win::InjectMouseButton(win::MouseButton::Left, true, start);
    // Waits up to 5000 ms for the release tick. The timer is killed afterwards in either case, so
    // a stalled drag cannot go on moving the pointer during later tests.
    script::PumpUntil([] { return step > steps; }, 5000);
    win::KillTimer(window, timer);
    script::Pump();
  }
};

// A status bar on a sizeable form.
class StatusBar : public qelo::test::FormTest {
 protected:
  // The sizeable border matters: the grip works only on forms that can be resized, as the
  // fixed-border cases below check.
  StatusBar() : FormTest({.left = 40, .top = 40, .border = vcl::bsSizeable}) {}
  void SetUp() override {
    FormTest::SetUp();
    bar = new TCtStatusBar(form);
    bar->SetParent(form);
    // Pumping after parenting lets the form lay out the bar before any test reads its bounds.
    script::Pump();
  }
  // A pane at the left of the bar.
  vcl::TControl* AddPane(int width) {
    auto* pane = new TCtPanel(form);
    pane->SetParent(bar);
    pane->SetAlign(vcl::alLeft);
    pane->SetWidth(width);
    pane->SetBorderOuter(fsStatus);
    return pane;
  }
  // The screen point of a point of the bar.
  win::POINT Screen(int x, int y) const {
    const vcl::TPoint p = bar->ClientToScreen(vcl::Point(x, y));
    return {p.x, p.y};
  }
  // Four pixels in from the bar's bottom-right corner, inside the grip area that the drag and
  // cursor tests press on.
  win::POINT InGrip() const { return Screen(bar->Width() - 4, bar->Height() - 4); }
  // A pixel of the bar as the form's window shows it.
  TColor Pixel(int x, int y) {
    script::Pump();
    win::RECT window;
    // WindowPixel takes coordinates relative to the form's whole window, border and caption
    // included. So the bar point is turned into a screen point and then offset by the window's
    // top-left corner.
    win::GetWindowRect(form->Handle(), &window);
    const win::POINT p = Screen(x, y);
    return qelo::test::WindowPixel(form->Handle(), p.x - window.left, p.y - window.top);
  }
  // System colours such as clBtnShadow are converted to the RGB values that are actually painted
  // before they are compared.
  static TColor Rgb(TColor color) { return vcl::ColorToRGB(color); }

  TCtStatusBar* bar = nullptr;
};

// A new bar is bottom-aligned, 19 pixels high, borderless, auto-styled and spans the form's client
// width.
TEST_F(StatusBar, SitsAtTheBottomInItsOwnStyle) {
  EXPECT_EQ(bar->Align(), vcl::alBottom);
  EXPECT_EQ(bar->Height(), 19);
  EXPECT_EQ(bar->BorderOuter(), fsNone);
  EXPECT_EQ(bar->BorderInner(), fsNone);
  EXPECT_TRUE(bar->AutoStyle());
  EXPECT_EQ(bar->Top() + bar->Height(), form->ClientHeight());
  EXPECT_EQ(bar->Width(), form->ClientWidth());
  EXPECT_TRUE(bar->SizeGripUsable());
}

TEST_F(StatusBar, TheGripSizesTheFormFromItsBottomRightCorner) {
  std::vector<win::WPARAM> commands;
  auto previous = form->WindowProc;
  // Chains to the previous window procedure so the form still handles every message; only the
  // wParams of WM_SYSCOMMAND are recorded.
  form->WindowProc = [&](vcl::TMessage& m) {
    if (m.Msg == win::WM_SYSCOMMAND) commands.push_back(m.WParam);
    previous(m);
  };
  const int width = form->Width(), height = form->Height();
  Drag::Run(form->Handle(), InGrip(), 40, 30);
  // A single grip drag must send exactly one system command, with this code.
  EXPECT_EQ(commands, std::vector<win::WPARAM>{0xF008});
  // The one-step drag of (40, 30) grows the form by exactly that much. The bar then still spans
  // the new client width and sits on its bottom edge.
  EXPECT_EQ(form->Width(), width + 40);
  EXPECT_EQ(form->Height(), height + 30);
  EXPECT_EQ(bar->Width(), form->ClientWidth());
  EXPECT_EQ(bar->Top() + bar->Height(), form->ClientHeight());
  // Restores the old procedure because the lambda captures the local vector, which goes out of
  // scope when the test ends.
  form->WindowProc = previous;
}

TEST_F(StatusBar, ThereIsNoGripOnAFixedOrMaximisedForm) {
  struct Case {
    vcl::TFormBorderStyle border;
    vcl::TWindowState state;
    bool usable;
  } cases[] = {{vcl::bsSizeable, vcl::wsNormal, true},   {vcl::bsSizeToolWin, vcl::wsNormal, true},
               {vcl::bsDialog, vcl::wsNormal, false},    {vcl::bsSingle, vcl::wsNormal, false},
               {vcl::bsSizeable, vcl::wsMaximized, false}};
  // For each border and state, SizeGripUsable and the effect of a real 20 × 20 drag on the form's
  // size must both agree with usable.
  for (const Case& c : cases) {
    form->SetBorderStyle(c.border);
    form->SetWindowState(c.state);
    script::Pump();
    // Pumping around the repaint lets the style and state changes settle before SizeGripUsable is
    // read.
    bar->Repaint();
    script::Pump();
    EXPECT_EQ(bar->SizeGripUsable(), c.usable) << c.border << " " << c.state;
    const int width = form->Width(), height = form->Height();
    Drag::Run(form->Handle(), InGrip(), 20, 20);
    EXPECT_EQ(form->Width() != width || form->Height() != height, c.usable) << c.border << " " << c.state;
    // Returns to the normal state so the next case does not start maximised.
    form->SetWindowState(vcl::wsNormal);
    script::Pump();
  }
}

TEST_F(StatusBar, TheGripIsDrawnOnlyWhereItWorksAndShowsTheSizeCursor) {
  // The light squares' lower-right pixels show below and right of the dark ones.
  const int right = bar->Width() + 1, bottom = bar->Height();
  EXPECT_EQ(Pixel(right - 4, bottom - 3), Rgb(vcl::clBtnHighlight));
  EXPECT_EQ(Pixel(right - 5, bottom - 4), Rgb(vcl::clBtnShadow));
  EXPECT_EQ(Pixel(right - 12, bottom - 3), Rgb(vcl::clBtnHighlight));

  // Hovering over the grip shows the NW–SE size cursor; a point well away from it, at (40, 8),
  // does not.
  script::MoveMouseToScreen(vcl::Point(InGrip().x, InGrip().y));
  EXPECT_EQ(win::GetCursor(), vcl::Screen()->Cursors(vcl::crSizeNWSE));
  const win::POINT elsewhere = Screen(40, 8);
  script::MoveMouseToScreen(vcl::Point(elsewhere.x, elsewhere.y));
  EXPECT_NE(win::GetCursor(), vcl::Screen()->Cursors(vcl::crSizeNWSE));

  // With the grip turned off, its pixels take the bar colour. A drag from the same point then
  // leaves the form's width unchanged, even though the form is still sizeable.
  bar->SetShowSizeGrip(false);
  EXPECT_EQ(Pixel(right - 5, bottom - 4), Rgb(bar->Color()));
  const int width = form->Width();
  Drag::Run(form->Handle(), InGrip(), 20, 20);
  EXPECT_EQ(form->Width(), width);
}

TEST_F(StatusBar, PanesReachPastTheEdgesOfTheBar) {
  vcl::TControl* pane = AddPane(100);
  auto* fill = new TCtPanel(form);
  fill->SetParent(bar);
  fill->SetAlign(vcl::alClient);
  bar->Realign();
  // Panes extend one pixel past the bar on the left and right and run from y = 1 to Height + 1.
  EXPECT_EQ(pane->BoundsRect().left, -1);
  EXPECT_EQ(pane->BoundsRect().top, 1);
  EXPECT_EQ(pane->BoundsRect().bottom, bar->Height() + 1);
  EXPECT_EQ(fill->BoundsRect().right, bar->Width() + 1);
}

TEST_F(StatusBar, PanesScaleWithTheBar) {
  // The bar is unaligned and has fixed bounds, so only the explicit SetWidth calls change its
  // width.
  bar->SetAutoScalePanes(true);
  bar->SetAlign(vcl::alNone);
  bar->SetBounds(0, 200, 200, 19);
  vcl::TControl* first = AddPane(50);
  vcl::TControl* second = AddPane(150);
  // Pane widths scale in proportion to the bar: going from 200 to 300 multiplies by 1.5, so 50
  // becomes 75 and 150 becomes 225.
  bar->SetWidth(300);
  EXPECT_EQ(first->Width(), 75);
  EXPECT_EQ(second->Width(), 225);
  // At 150 the exact widths are 37.5 and 112.5. Rounded half to even they show as 38 and 112,
  // which still add up to 150.
  bar->SetWidth(150);
  EXPECT_EQ(first->Width(), 38);  // 37.5 shown rounded to even, carried exactly
  EXPECT_EQ(second->Width(), 112);
  // Going back to 200 gives exactly 50 and 150, so it is the fractional widths that are kept, not
  // the rounded ones being scaled again.
  bar->SetWidth(200);
  EXPECT_EQ(first->Width(), 50);
  EXPECT_EQ(second->Width(), 150);
}

TEST_F(StatusBar, OnePixelStepsAddUpToTheWholeChange) {
  bar->SetAutoScalePanes(true);
  bar->SetAlign(vcl::alNone);
  bar->SetBounds(0, 200, 200, 19);
  vcl::TControl* first = AddPane(50);
  vcl::TControl* second = AddPane(150);
  // A hundred one-pixel steps must reach the same 75 and 225 as one jump from 200 to 300, so
  // rounding at each step does not build up.
  for (int width = 201; width <= 300; ++width) bar->SetWidth(width);
  EXPECT_EQ(first->Width(), 75);
  EXPECT_EQ(second->Width(), 225);
  // A pane set by hand on the way starts again from its new width.
  first->SetWidth(60);
  // The hand-set 60 becomes this pane's new base: 60 × 330 / 300 = 66. The untouched pane keeps
  // scaling from 225.
  for (int width = 301; width <= 330; ++width) bar->SetWidth(width);
  EXPECT_EQ(first->Width(), 66);
  EXPECT_EQ(second->Width(), 248);  // 225 x 330 / 300 = 247.5
}

TEST_F(StatusBar, DraggingTheGripAPixelAtATimeGrowsThePanesWithTheForm) {
  bar->SetAutoScalePanes(true);
  vcl::TControl* first = AddPane(100);
  vcl::TControl* second = AddPane(200);
  const int width = bar->Width();
  // Sixty one-pixel moves take the bar through every width in between, like a live drag. Each pane
  // must end within half a pixel of its exact proportional width.
  Drag::Run(form->Handle(), InGrip(), 60, 0, 60);
  ASSERT_EQ(bar->Width(), width + 60);
  EXPECT_NEAR(first->Width(), 100.0 * (width + 60) / width, 0.5);
  EXPECT_NEAR(second->Width(), 200.0 * (width + 60) / width, 0.5);
}

TEST_F(StatusBar, NarrowWidthsAreNeitherScaledNorRecorded) {
  bar->SetAutoScalePanes(true);
  bar->SetAlign(vcl::alNone);
  bar->SetBounds(0, 200, 200, 19);
  vcl::TControl* pane = AddPane(50);
  // Width 40 leaves the pane at 50 and is not recorded, so the next resize to 300 scales from 200:
  // 50 × 300 / 200 = 75.
  bar->SetWidth(40);
  EXPECT_EQ(pane->Width(), 50);
  bar->SetWidth(300);  // from the 200 last recorded
  EXPECT_EQ(pane->Width(), 75);
  // With scaling switched off, further width changes leave the panes alone.
  bar->SetAutoScalePanes(false);
  bar->SetWidth(400);
  EXPECT_EQ(pane->Width(), 75);
}

TEST_F(StatusBar, TheWidthItIsShownAtIsOnlyRecorded) {
  auto* fresh = new TCtStatusBar(form);
  fresh->SetAutoScalePanes(true);
  fresh->SetAlign(vcl::alNone);
  auto* pane = new TCtPanel(form);
  pane->SetParent(fresh);
  pane->SetWidth(50);
  fresh->SetBounds(0, 100, 300, 19);  // no window yet: the panes keep the widths they were given
  fresh->SetWidth(120);
  EXPECT_EQ(pane->Width(), 50);
  // Giving the bar a parent and a window records its current width of 120 as the base without
  // changing the pane.
  fresh->SetParent(form);
  fresh->HandleNeeded();
  EXPECT_EQ(pane->Width(), 50);
  // Scales from the recorded 120: 50 × 240 / 120 = 100.
  fresh->SetWidth(240);
  EXPECT_EQ(pane->Width(), 100);
}

TEST_F(StatusBar, SimpleModeHidesThePanesItFindsShownAndShowsItsText) {
  vcl::TControl* shown = AddPane(100);
  vcl::TControl* hidden = AddPane(60);
  hidden->Hide();
  bar->SetSimpleCaption("Converting clip 3 of 7");
  // Simple mode hides every pane that is visible, and the client area then starts 2 pixels down.
  bar->SetSimpleStatus(true);
  EXPECT_FALSE(shown->Visible());
  EXPECT_EQ(bar->ClientRect().top, 2);
  EXPECT_EQ(bar->ClientRect().left, 0);
  int text = 0;
  // Counts the pixels that differ from the bar colour in the first 200 columns, skipping 2 rows at
  // the top and bottom. More than 20 means the caption was painted.
  for (int x = 0; x < 200; ++x)
    for (int y = 2; y < bar->Height() - 2; ++y) text += Pixel(x, y) != Rgb(bar->Color());
  EXPECT_GT(text, 20);
  // Only the panes that simple mode hid come back; the one hidden beforehand stays hidden.
  bar->SetSimpleStatus(false);
  EXPECT_TRUE(shown->Visible());
  EXPECT_FALSE(hidden->Visible());
}

TEST_F(StatusBar, TheSimpleFrameIsDrawnInTheClassicLookOnly) {
  bar->SetSimpleStatus(true);
  bar->SetFlatColor(vcl::clBlue);
  // With adjustment 0 the frame is expected in exactly clBlue.
  bar->SetFlatColorAdjustment(0);
  EXPECT_NE(Pixel(5, 2), Rgb(vcl::clBlue));  // vsWinXP without visual styles: no frame
  bar->SetVisualStyle(vsClassic);
  EXPECT_EQ(Pixel(5, 2), Rgb(vcl::clBlue));
  EXPECT_EQ(Pixel(0, 5), Rgb(vcl::clBlue));
  EXPECT_EQ(Pixel(0, 2), Rgb(bar->Color()));  // its corners left out
  // The lowered style draws the top edge in the button-shadow colour instead of the flat colour.
  bar->SetSimpleFrameStyle(fsLowered);
  EXPECT_EQ(Pixel(5, 2), Rgb(vcl::clBtnShadow));
}

TEST_F(StatusBar, AHandSetBorderEndsTheAutoStyleAndSurvivesReading) {
  bar->SetBorderOuter(fsRaised);
  // A hand-set outer border turns the auto style off.
  EXPECT_FALSE(bar->AutoStyle());
  RegisterCtBarClasses();
  vcl::TComponent root(nullptr);
  // sbAuto keeps the auto style, so its stored Height 30 and BorderWidth 2 come back as 19 and 0.
  // sbOwn sets BorderOuter, which ends the auto style, so its height of 30 survives.
  vcl::ReadComponentText(root,
                         "object root: TComponent\n"
                         "  object sbAuto: TCtStatusBar\n"
                         "    Height = 30\n"
                         "    BorderWidth = 2\n"
                         "  end\n"
                         "  object sbOwn: TCtStatusBar\n"
                         "    Height = 30\n"
                         "    BorderOuter = fsRaised\n"
                         "    SimpleCaption = 'Ready'\n"
                         "  end\n"
                         "end\n",
                         "status.form");
  auto& automatic = script::Find<TCtStatusBar>(root, "sbAuto");
  EXPECT_EQ(automatic.Height(), 19);
  EXPECT_EQ(automatic.BorderWidth(), 0);
  EXPECT_TRUE(automatic.AutoStyle());
  auto& own = script::Find<TCtStatusBar>(root, "sbOwn");
  EXPECT_FALSE(own.AutoStyle());
  EXPECT_EQ(own.Height(), 30);
  EXPECT_EQ(own.BorderOuter(), fsRaised);
  EXPECT_EQ(own.SimpleCaption(), "Ready");
}

TEST_F(StatusBar, GradientColoursRunFromDarkToLight) {
  TColor start, stop;
  // With the system style, the pair comes from the themed panel colours, dark first.
  bar->GetGradientColors(start, stop);
  TColor dark, light, frame;
  GetThemedPanelColors(gcsSystem, dark, light, frame);
  EXPECT_EQ(start, dark);
  EXPECT_EQ(stop, light);
  bar->SetGradientColorStyle(gcsCustom);
  bar->SetGradientColorStart(vcl::clRed);
  bar->SetGradientColorStop(vcl::clBlue);
  // For custom colours the getter returns the stop colour first: start reads back as clBlue and
  // stop as clRed, the reverse of how they were set.
  bar->GetGradientColors(start, stop);
  EXPECT_EQ(start, vcl::clBlue);
  EXPECT_EQ(stop, vcl::clRed);
}

// ---- a progress bar in the last pane ------------------------------------------------

TEST_F(StatusBar, AProgressBarAtTheRightEndAnswersAsTheBarAndLetsTheGripWork) {
  auto* progress = new TCtProgressBar(form);
  progress->SetParent(bar);
  progress->SetAlign(vcl::alRight);
  progress->SetWidth(120);
  bar->Realign();
  script::Pump();
  // Aligned right, the progress bar reaches one pixel past the bar's right edge like the panes do,
  // so its last column lies outside the bar.
  ASSERT_EQ(progress->BoundsRect().right, bar->Width() + 1);

  // Its right end asks the bar about the same point of the screen.
  const int y = progress->Height() / 2;
  struct Case {
    int x;
    win::LRESULT answer;
  } cases[] = {{progress->Width() - 12, win::HTCLIENT},
               {progress->Width() - 2, win::HTCLIENT},
               {progress->Width() - 1, win::HTNOWHERE}};  // one pixel past the bar's edge
  // For each point, the bar's non-client hit test on the screen point and the progress bar's
  // CM_HITTEST on the client point must give the same answer.
  for (const Case& c : cases) {
    const vcl::TPoint screen = progress->ClientToScreen(vcl::Point(c.x, y));
    EXPECT_EQ(win::SendMessage(bar->Handle(), win::WM_NCHITTEST, 0, win::MAKELPARAM(screen.x, screen.y)), c.answer);
    EXPECT_EQ(progress->Perform(vcl::CM_HITTEST, 0, win::MAKELPARAM(c.x, y)), c.answer) << c.x;
  }
  // Away from the right end, the progress bar answers 1 for its own hit test.
  EXPECT_EQ(progress->Perform(vcl::CM_HITTEST, 0, win::MAKELPARAM(10, y)), 1);

  const int width = form->Width(), height = form->Height();
  // The progress bar covers the grip corner, yet a drag from there still resizes the form by
  // exactly (24, 16).
  Drag::Run(form->Handle(), InGrip(), 24, 16);
  EXPECT_EQ(form->Width(), width + 24);
  EXPECT_EQ(form->Height(), height + 16);
}

TEST_F(StatusBar, OnScreen) {
  // Builds a bar with two captioned panes and a progress bar filling the rest, plus a second bar
  // in classic simple mode without a grip. It then saves a picture of the form; only the result of
  // the save is checked.
  AddPane(120)->SetCaption("3 files");
  vcl::TControl* middle = AddPane(170);
  middle->SetCaption("Output: ~/Videos");
  auto* progress = new TCtProgressBar(form);
  progress->SetParent(bar);
  progress->SetAlign(vcl::alClient);
  progress->SetPercent(64);
  auto* simple = new TCtStatusBar(form);
  simple->SetParent(form);
  simple->SetVisualStyle(vsClassic);
  simple->SetSimpleCaption("Converting clip 3 of 7");
  simple->SetSimpleStatus(true);
  simple->SetShowSizeGrip(false);
  script::Pump();
  // create_directories does nothing if the directory already exists.
  std::filesystem::create_directories(QELO_SCREENSHOT_DIR);
  EXPECT_TRUE(win::SaveWindowScreenshot(form->Handle(), QELO_SCREENSHOT_DIR "/status-bars.png"));
}

}  // namespace
}  // namespace qelo::ct
