// Status and progress bars: panels and the simple line reaching the window,
// owner-drawn panels in their rectangles, the bar's place at the bottom,
// and the progress range, position and steps as the window shows them.
#include "stdctrls_fixture.h"
#include "vcl/stdctrls/progressbar.h"
#include "vcl/stdctrls/statusbar.h"
#include "win/controls/progress.h"
#include "win/controls/statusbar.h"

namespace qelo::vcl::test {
namespace {

using StatusBarTest = FormTest;

// SB_GETPARTS fills up to 8 right edges and returns how many parts the bar has; the vector is
// trimmed to that count, and a part running to the bar's right edge reads as -1.
std::vector<int32_t> Parts(TStatusBar& bar) {
  std::vector<int32_t> rights(8, 0);
  const auto n = win::SendMessage(bar.Handle(), win::SB_GETPARTS, rights.size(), reinterpret_cast<LPARAM>(rights.data()));
  rights.resize(static_cast<size_t>(n));
  return rights;
}

// The low word of SB_GETTEXTLENGTH is the text length; the buffer gets one extra char for the
// terminating NUL, which is cut off again after SB_GETTEXT.
std::string PartText(TStatusBar& bar, WPARAM part) {
  std::string text(static_cast<size_t>(win::LOWORD(win::SendMessage(bar.Handle(), win::SB_GETTEXTLENGTH, part, 0))) + 1, '\0');
  win::SendMessage(bar.Handle(), win::SB_GETTEXT, part, reinterpret_cast<LPARAM>(text.data()));
  text.resize(text.size() - 1);
  return text;
}

// Appends a panel to the bar's collection; the alignment defaults to left.
TStatusPanel* AddPanel(TStatusBar& bar, const std::string& text, int width, TAlignment alignment = taLeftJustify) {
  TStatusPanel* p = bar.Panels()->Add();
  p->SetText(text);
  p->SetWidth(width);
  p->SetAlignment(alignment);
  return p;
}

// The panels exist before SetParent makes the window. Right edges add up: 50, then 50+100=150, and
// the last part is -1. In the window's text, alignment shows as leading tabs: two for
// right-justified, one for centred.
TEST_F(StatusBarTest, PanelsMadeBeforeTheWindowReachItAndFollowChanges) {
  auto* bar = new TStatusBar(form);
  AddPanel(*bar, "3 files", 50);
  AddPanel(*bar, "00:01:30", 100, taRightJustify);
  AddPanel(*bar, "ready", 80, taCenter);
  bar->SetParent(form);
  EXPECT_EQ(Parts(*bar), (std::vector<int32_t>{50, 150, -1})) << "the last panel takes the rest";
  EXPECT_EQ(PartText(*bar, 0), "3 files");
  EXPECT_EQ(PartText(*bar, 1), "\t\t00:01:30");
  EXPECT_EQ(PartText(*bar, 2), "\tready");

  // Widening panel 0 to 70 moves the next edge to 70+100=170.
  bar->Panels()->Items(0)->SetWidth(70);
  EXPECT_EQ(Parts(*bar), (std::vector<int32_t>{70, 170, -1}));
  bar->Panels()->Items(2)->SetText("busy");
  EXPECT_EQ(PartText(*bar, 2), "\tbusy");
  // After the delete only two panels remain, so index 2 is out of range and Items throws.
  bar->Panels()->Delete(0);
  EXPECT_EQ(Parts(*bar), (std::vector<int32_t>{100, -1}));
  EXPECT_EQ(PartText(*bar, 0), "\t\t00:01:30");
  EXPECT_THROW(bar->Panels()->Items(2), EStringListError);
}

// The bar's bottom edge meets the form's client bottom, and its width follows the client width
// when that changes.
TEST_F(StatusBarTest, TheBarSitsAlongTheBottomOfItsForm) {
  auto* bar = new TStatusBar(form);
  bar->SetParent(form);
  EXPECT_EQ(bar->Top() + bar->Height(), form->ClientHeight());
  EXPECT_EQ(bar->Width(), form->ClientWidth());
  form->SetClientWidth(300);
  EXPECT_EQ(bar->Width(), 300);
}

// The simple text and mode are set before the window exists; SB_SIMPLEID reads the simple line,
// and switching back shows panel 0's text again.
TEST_F(StatusBarTest, SimpleLineReplacesThePanelsAndBack) {
  auto* bar = new TStatusBar(form);
  AddPanel(*bar, "panel", 50);
  bar->SetSimpleText("Converting...");
  bar->SetSimplePanel(true);
  bar->SetParent(form);
  EXPECT_EQ(win::SendMessage(bar->Handle(), win::SB_ISSIMPLE, 0, 0), 1);
  EXPECT_EQ(PartText(*bar, win::SB_SIMPLEID), "Converting...");
  bar->SetSimpleText("Done");
  EXPECT_EQ(PartText(*bar, win::SB_SIMPLEID), "Done");
  bar->SetSimplePanel(false);
  EXPECT_EQ(win::SendMessage(bar->Handle(), win::SB_ISSIMPLE, 0, 0), 0);
  EXPECT_EQ(PartText(*bar, 0), "panel");
}

// Only the second panel is owner-drawn, so the handler expects no other panel. It fills its
// rectangle red, and the test compares that rectangle with SB_GETRECT for part 1.
TEST_F(StatusBarTest, OwnerDrawnPanelsArePaintedInTheirRectangles) {
  auto* bar = new TStatusBar(form);
  AddPanel(*bar, "text", 60);
  TStatusPanel* drawnPanel = AddPanel(*bar, "", 80);
  drawnPanel->SetStyle(psOwnerDraw);
  std::vector<TRect> rects;
  bar->OnDrawPanel = [&](TStatusBar* sender, TStatusPanel* panel, const TRect& rect) {
    EXPECT_EQ(panel, drawnPanel);
    rects.push_back(rect);
    sender->Canvas()->Brush()->SetColor(clRed);
    sender->Canvas()->FillRect(rect);
  };
  bar->SetParent(form);
  // Pump lets the paint messages run, and OnDrawPanel is called during them.
  script::Pump();
  ASSERT_FALSE(rects.empty());
  win::RECT expected;
  win::SendMessage(bar->Handle(), win::SB_GETRECT, 1, reinterpret_cast<LPARAM>(&expected));
  EXPECT_GE(rects.back().left, expected.left);
  EXPECT_LE(rects.back().right, expected.right);
  const TRect& r = rects.back();
  EXPECT_EQ(ControlPixel(*bar, (r.left + r.right) / 2, (r.top + r.bottom) / 2), ColorToRGB(clRed));
  // x=30 lies inside the first, 60-wide text panel, which must not be red.
  EXPECT_NE(ControlPixel(*bar, 30, (r.top + r.bottom) / 2), ColorToRGB(clRed)) << "the text panel is not owner-drawn";
}

TEST_F(StatusBarTest, SizeGripIsAWindowStyleThatCanBeTurnedOff) {
  auto* bar = new TStatusBar(form);
  bar->SetParent(form);
  // The size grip is on by default.
  EXPECT_NE(WindowStyle(*bar) & win::SBARS_SIZEGRIP, 0u);
  bar->SetSizeGrip(false);
  EXPECT_EQ(WindowStyle(*bar) & win::SBARS_SIZEGRIP, 0u);
}

using ProgressBarTest = FormTest;

LRESULT NativePos(TProgressBar& bar) { return win::SendMessage(bar.Handle(), win::PBM_GETPOS, 0, 0); }

// Max is set before Min, so raising Min to 20 stays below Max. Position 500 is clamped to 200, and
// 5 later to 20. PBM_GETRANGE with wParam 1 returns the low limit and with 0 the high one.
TEST_F(ProgressBarTest, RangeAndPositionSetBeforeTheWindowReachIt) {
  auto* bar = new TProgressBar(form);
  bar->SetMax(200);
  bar->SetMin(20);
  bar->SetPosition(500);
  EXPECT_EQ(bar->Position(), 200) << "kept within the range";
  bar->SetStep(30);
  bar->SetParent(form);
  EXPECT_EQ(NativePos(*bar), 200);
  EXPECT_EQ(win::SendMessage(bar->Handle(), win::PBM_GETRANGE, 1, 0), 20);
  EXPECT_EQ(win::SendMessage(bar->Handle(), win::PBM_GETRANGE, 0, 0), 200);
  bar->SetPosition(5);
  EXPECT_EQ(bar->Position(), 20);
  // 201 is above the max of 200, so the call throws and Min keeps 20.
  EXPECT_THROW(bar->SetMin(201), EInvalidOperation);
  EXPECT_EQ(bar->Min(), 20) << "a refused range changes nothing";
}

// Each case uses a fresh bar with step 30, and the cases imply a range of 0 to 100. Traces:
// 10+30=40; 90+30=120 runs past 100 and wraps to 20; 10+25=35; 90+25=115 is clamped to 100;
// 10-25=-15 is clamped to 0.
TEST_F(ProgressBarTest, StepsMoveThePositionAsTheWindowDoes) {
  struct Case {
    const char* what;
    int position;
    std::function<void(TProgressBar&)> step;
    int expected;
  };
  const Case cases[] = {
      {"StepIt", 10, [](TProgressBar& b) { b.StepIt(); }, 40},
      {"StepIt past the end starts over", 90, [](TProgressBar& b) { b.StepIt(); }, 20},
      {"StepBy", 10, [](TProgressBar& b) { b.StepBy(25); }, 35},
      {"StepBy stops at the end", 90, [](TProgressBar& b) { b.StepBy(25); }, 100},
      {"StepBy back stops at the start", 10, [](TProgressBar& b) { b.StepBy(-25); }, 0},
  };
  for (const Case& c : cases) {
    auto* bar = new TProgressBar(form);
    bar->SetParent(form);
    bar->SetStep(30);
    bar->SetPosition(c.position);
    c.step(*bar);
    EXPECT_EQ(bar->Position(), c.expected) << c.what;
    // A new window keeps the position the window reached.
    bar->SetSmooth(true);
    EXPECT_EQ(NativePos(*bar), c.expected) << c.what << ", after a new window";
    // Freed each time round so the bars do not pile up on the form.
    bar->Free();
  }
}

// The bar is 202 pixels wide and position 50 of the default range fills half of it. The fill ends
// near x=101, so x=98 falls inside the fill and x=104 past it.
TEST_F(ProgressBarTest, TheFilledShareShowsAlongTheBarsDirection) {
  auto* bar = new TProgressBar(form);
  bar->SetParent(form);
  bar->SetBounds(10, 10, 202, 22);
  bar->SetSmooth(true);
  bar->SetPosition(50);
  const win::COLORREF filled = ColorToRGB(clHighlight);
  EXPECT_EQ(ControlPixel(*bar, 20, 11), filled);
  EXPECT_EQ(ControlPixel(*bar, 98, 11), filled);
  EXPECT_NE(ControlPixel(*bar, 104, 11), filled) << "half of the bar";
  EXPECT_NE(ControlPixel(*bar, 190, 11), filled);

  // After the switch the bounds are turned upright; the fill now grows from the bottom, so y=190
  // is filled and y=20 is not.
  bar->SetOrientation(pbVertical);
  bar->SetBounds(10, 10, 22, 202);
  EXPECT_EQ(ControlPixel(*bar, 11, 190), filled) << "fills from the bottom";
  EXPECT_NE(ControlPixel(*bar, 11, 20), filled);
}

}  // namespace
}  // namespace qelo::vcl::test
