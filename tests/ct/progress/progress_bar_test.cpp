// The progress bar: the LED geometry, the percent and parts input, the
// text, and what each style paints.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/window_pixel.h"
#include "controls_fixture.h"
#include "ct/progress/ct_prgres.h"
#include "vcl/controls/scripting.h"
#include "vcl/form_reader.h"

namespace qelo::ct {
namespace {

namespace script = vcl::script;
using vcl::TColor;

// ---- geometry ------------------------------------------------------------------------

TEST(LedLayout, SegmentsMarginsAndCountsByLength) {
  // Each case gives a bar length, a requested segment count and the expected segment size, count
  // and margin. For example, 205 pixels with 20 asked gives 20 segments of 10, and the 5 pixels
  // left over give a margin of 2 at each end.
  struct Case {
    int length;
    int segments;
    TLedLayout expected;
  } cases[] = {
      {60, 20, {6, 10, 0}},    // short bars get ten segments at most
      {200, 20, {10, 20, 0}},
      {205, 20, {10, 20, 2}},  // the leftover is split at both ends
      {100, 30, {3, 33, 0}},   // the count grows into the leftover
      {15, 20, {1, 15, 0}},
      {8, 20, {1, 8, 0}},      // a bar under ten pixels: one-pixel segments, no division by zero
      {5, 8, {1, 5, 0}},
      {50, 0, {50, 1, 0}},     // no segments asked for: one
      {0, 20, {0, 0, 0}},
      {-3, 20, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    const TLedLayout got = LayoutLedSegments(c.length, static_cast<TSegmentRange>(c.segments));
    EXPECT_EQ(got.Size, c.expected.Size) << c.length << " / " << c.segments;
    EXPECT_EQ(got.Count, c.expected.Count) << c.length << " / " << c.segments;
    EXPECT_EQ(got.Margin, c.expected.Margin) << c.length << " / " << c.segments;
  }
}

// Sweeps lengths 1 to 300 against requested counts 0, 3, …, 255. Every layout must have at least
// one segment of at least one pixel and, margins included, fit in the length. ASSERT stops at the
// first failure rather than reporting thousands of them.
TEST(LedLayout, SegmentsAlwaysFitInsideTheBar) {
  for (int length = 1; length <= 300; ++length)
    for (int segments = 0; segments <= 255; segments += 3) {
      const TLedLayout l = LayoutLedSegments(length, static_cast<TSegmentRange>(segments));
      ASSERT_GE(l.Size, 1) << length << " / " << segments;
      ASSERT_GE(l.Count, 1) << length << " / " << segments;
      ASSERT_GE(l.Margin, 0) << length << " / " << segments;
      ASSERT_LE(2 * l.Margin + l.Size * l.Count, length) << length << " / " << segments;
    }
}

TEST(LedLayout, LitSegmentsNeverExceedTheCount) {
  // For LitLedSegments(percent, count), 55 % of 10 is 5.5 and is cut down to 5. Any percent of 100
  // or more, up to 65535, lights every segment.
  EXPECT_EQ(LitLedSegments(0, 10), 0);
  EXPECT_EQ(LitLedSegments(55, 10), 5);  // truncated
  EXPECT_EQ(LitLedSegments(100, 33), 33);
  EXPECT_EQ(LitLedSegments(250, 10), 10);
  EXPECT_EQ(LitLedSegments(65535, 7), 7);
}

TEST(ProgressFill, RoundsHalvesToEvenAndFillsEverythingFromHundred) {
  // ProgressFillLength(percent, length) rounds halves to even: 25 % of 6 is 1.5, giving 2, and 75
  // % of 6 is 4.5, giving 4. A percent of 100 or more returns the full length, and a zero or
  // negative length gives 0.
  EXPECT_EQ(ProgressFillLength(25, 6), 2);   // 1.5
  EXPECT_EQ(ProgressFillLength(75, 6), 4);   // 4.5
  EXPECT_EQ(ProgressFillLength(50, 101), 50);  // 50.5
  EXPECT_EQ(ProgressFillLength(33, 100), 33);
  EXPECT_EQ(ProgressFillLength(100, 37), 37);
  EXPECT_EQ(ProgressFillLength(250, 37), 37);
  EXPECT_EQ(ProgressFillLength(50, 0), 0);
  EXPECT_EQ(ProgressFillLength(50, -4), 0);
}

// ---- value and text ----------------------------------------------------------------------

class ProgressBar : public vcl::test::FormTest {
 protected:
  TCtProgressBar* Place(int left, int top, int width, int height) {
    auto* bar = new TCtProgressBar(form);
    bar->SetParent(form);
    bar->SetBounds(left, top, width, height);
    return bar;
  }
  // A plain bar without border: its interior is the whole control.
  TCtProgressBar* PlacePlain(int left, int top, int width, int height) {
    // Red bar on white with no border, so every interior pixel can be sorted into filled or empty.
    TCtProgressBar* bar = Place(left, top, width, height);
    bar->SetBorderOuter(fsNone);
    bar->SetBarColor(vcl::clRed);
    bar->SetBackColor(vcl::clWhite);
    return bar;
  }
  TColor Pixel(vcl::TControl& control, int x, int y) {
    // Pumps first so pending paints are done, then reads the form's pixel at the control's left
    // and top, offset by (x, y).
    script::Pump();
    return qelo::test::WindowPixel(form->Handle(), control.Left() + x, control.Top() + y);
  }
  // Pixels of one colour along a row of the control.
  int CountInRow(vcl::TControl& control, int y, TColor color) {
    int n = 0;
    // The colour is converted to RGB so that system colours compare against what is painted.
    for (int x = 0; x < control.Width(); ++x) n += Pixel(control, x, y) == vcl::ColorToRGB(color);
    return n;
  }
  static TColor Rgb(TColor color) { return vcl::ColorToRGB(color); }
};

TEST_F(ProgressBar, DefaultsOfANewBar) {
  TCtProgressBar* bar = Place(0, 0, 200, 24);
  EXPECT_EQ(bar->BarStyle(), bsTraditional);
  EXPECT_EQ(bar->BorderOuter(), fsLowered);
  EXPECT_EQ(bar->BarColorStop(), vcl::clHotLight);
  EXPECT_EQ(bar->NumSegments(), 20);
  EXPECT_EQ(bar->GradientDirection(), gdHorizontalCenter);
  EXPECT_TRUE(bar->ShowPercent());
  EXPECT_TRUE(bar->ControlStyle().Contains(vcl::csOpaque));
  // A bar with no owner or parent still gets a default size of 200 × 24.
  TCtProgressBar fresh(nullptr);
  EXPECT_EQ(fresh.Width(), 200);
  EXPECT_EQ(fresh.Height(), 24);
}

TEST_F(ProgressBar, PercentIsKeptAsGivenAndShownWithItsSign) {
  TCtProgressBar* bar = Place(0, 0, 200, 24);
  // The percent is not clamped: 250 is stored and shown as "250%". Hiding the percent empties the
  // text.
  bar->SetPercent(42);
  EXPECT_EQ(bar->BarText(), "42%");
  bar->SetPercent(250);
  EXPECT_EQ(bar->Percent(), 250);
  EXPECT_EQ(bar->BarText(), "250%");
  bar->SetShowPercent(false);
  EXPECT_EQ(bar->BarText(), "");
}

TEST_F(ProgressBar, PartsAreClippedToTheTotalAndSetThePercent) {
  TCtProgressBar* bar = Place(0, 0, 200, 24);
  bar->SetShowParts(true);
  bar->SetPercent(40);
  // With no total set yet, parts are clipped to 0 and the percent stays at 40.
  bar->SetPartsComplete(5);  // no total yet: clipped to 0, the percent stays
  EXPECT_EQ(bar->PartsComplete(), 0u);
  EXPECT_EQ(bar->Percent(), 40);

  bar->SetTotalParts(3);  // a new total starts again
  EXPECT_EQ(bar->Percent(), 0);
  // 7 parts of 3 are clipped to 3, which is 100 %. The text shows parts while ShowParts is on and
  // the percent when it is off.
  bar->SetPartsComplete(7);
  EXPECT_EQ(bar->PartsComplete(), 3u);
  EXPECT_EQ(bar->Percent(), 100);
  EXPECT_EQ(bar->BarText(), "3 / 3");
  bar->SetShowParts(false);
  EXPECT_EQ(bar->BarText(), "100%");

  // A new total of 8 resets both the parts and the percent to 0.
  bar->SetTotalParts(8);
  EXPECT_EQ(bar->PartsComplete(), 0u);
  EXPECT_EQ(bar->Percent(), 0);
  bar->SetPartsComplete(1);  // 12.5 rounds to the even 12
  EXPECT_EQ(bar->Percent(), 12);
  bar->SetPartsComplete(3);  // 37.5 rounds to 38
  EXPECT_EQ(bar->Percent(), 38);
}

TEST_F(ProgressBar, OnChangeFiresOncePerActualChange) {
  TCtProgressBar* bar = Place(0, 0, 200, 24);
  std::vector<int> seen;
  // Records every percent reported, in order.
  bar->OnChange = [&](vcl::TObject* sender, int percent) {
    EXPECT_EQ(sender, bar);
    seen.push_back(percent);
  };
  // Trace: 10 fires; 10 again does not. A total of 4 resets the percent to 0 and fires. 2 of 4
  // fires 50; 2 again does not. 9 is clipped to 4 and fires 100. Setting the same total of 4 again
  // neither resets nor fires.
  bar->SetPercent(10);
  bar->SetPercent(10);
  bar->SetTotalParts(4);      // resets to 0
  bar->SetPartsComplete(2);   // 50
  bar->SetPartsComplete(2);
  bar->SetPartsComplete(9);   // clipped to 4: 100
  bar->SetTotalParts(4);
  EXPECT_EQ(seen, (std::vector<int>{10, 0, 50, 100}));
}

TEST_F(ProgressBar, TheLedStyleHidesTheTextAndKeepsAOnePixelRing) {
  TCtProgressBar* bar = Place(0, 0, 200, 24);
  // LED turns the percent text off and sets a 1-pixel interior ring. Traditional turns the text
  // back on and the ring to 0, and gradient leaves the text on.
  bar->SetBarStyle(bsLED);
  EXPECT_FALSE(bar->ShowPercent());
  EXPECT_EQ(bar->InteriorOffset(), 1);
  bar->SetBarStyle(bsTraditional);
  EXPECT_TRUE(bar->ShowPercent());
  EXPECT_EQ(bar->InteriorOffset(), 0);
  bar->SetBarStyle(bsGradient);
  EXPECT_TRUE(bar->ShowPercent());
}

TEST_F(ProgressBar, ATallShapeTurnsTheBarVertical) {
  TCtProgressBar* bar = Place(0, 0, 200, 24);
  EXPECT_EQ(bar->Orientation(), orHorizontal);
  // A height greater than the width makes the bar vertical. Setting the width to 120 on a 120-high
  // bar makes it square, which counts as horizontal.
  bar->SetBounds(0, 0, 20, 120);
  EXPECT_EQ(bar->Orientation(), orVertical);
  bar->SetWidth(120);  // a square is horizontal
  EXPECT_EQ(bar->Orientation(), orHorizontal);
}

// ---- painting -----------------------------------------------------------------------------

TEST_F(ProgressBar, TraditionalBarFillsFromTheLeftWithTheTextInvertedOverIt) {
  TCtProgressBar* bar = PlacePlain(10, 10, 100, 20);
  // 50 % of 100 pixels fills columns 0–49 in red; columns from 50 on stay white.
  bar->SetPercent(50);
  EXPECT_EQ(Pixel(*bar, 2, 2), Rgb(vcl::clRed));
  EXPECT_EQ(Pixel(*bar, 49, 2), Rgb(vcl::clRed));
  EXPECT_EQ(Pixel(*bar, 50, 2), Rgb(vcl::clWhite));
  EXPECT_EQ(Pixel(*bar, 97, 2), Rgb(vcl::clWhite));
  // "50%" is centred on x = 50: the part over the bar is drawn in the back
  // colour, the part over the background in the bar colour (smoothed text:
  // counted as pixels off the ground they stand on).
  int textOverBar = 0, textOverBack = 0;
  // Scans columns 30–69 and, in each half, counts the pixels that differ from that half's ground
  // colour. Counts above 5 on both sides show the text was drawn over both parts.
  for (int y = 0; y < 20; ++y)
    for (int x = 30; x < 70; ++x) {
      const TColor c = Pixel(*bar, x, y);
      if (x < 50 && c != Rgb(vcl::clRed)) ++textOverBar;
      if (x >= 50 && c != Rgb(vcl::clWhite)) ++textOverBack;
    }
  EXPECT_GT(textOverBar, 5);
  EXPECT_GT(textOverBack, 5);
  bar->SetShowPercent(false);
  // Without text, row 10 splits exactly into 50 red and 50 white pixels.
  EXPECT_EQ(CountInRow(*bar, 10, vcl::clRed), 50);
  EXPECT_EQ(CountInRow(*bar, 10, vcl::clWhite), 50);
}

TEST_F(ProgressBar, APercentOverHundredFillsTheWholeBarAndNoMore) {
  TCtProgressBar* bar = PlacePlain(10, 10, 100, 20);
  bar->SetShowPercent(false);
  bar->SetPercent(250);
  // 250 % fills all 100 columns. Column 100 lies outside the bar and must still show the form's
  // colour.
  EXPECT_EQ(CountInRow(*bar, 3, vcl::clRed), 100);
  EXPECT_EQ(Pixel(*bar, 100, 3), Rgb(form->Color()));  // the form beside it
}

TEST_F(ProgressBar, AVerticalBarFillsFromTheBottom) {
  TCtProgressBar* bar = PlacePlain(10, 10, 20, 100);
  bar->SetShowPercent(false);
  // 25 % of 100 rows fills the bottom 25, rows 75–99, so row 74 is the first empty one.
  bar->SetPercent(25);
  EXPECT_EQ(Pixel(*bar, 10, 99), Rgb(vcl::clRed));
  EXPECT_EQ(Pixel(*bar, 10, 75), Rgb(vcl::clRed));
  EXPECT_EQ(Pixel(*bar, 10, 74), Rgb(vcl::clWhite));
  EXPECT_EQ(Pixel(*bar, 10, 0), Rgb(vcl::clWhite));
}

TEST_F(ProgressBar, LedSegmentsAreOutlinedInTheBackColourAndLitByPercent) {
  TCtProgressBar* bar = PlacePlain(10, 10, 60, 10);
  bar->SetBarStyle(bsLED);
  bar->SetInteriorOffset(0);
  // In each segment, the first and last columns are its white outline and columns 1–4 are its
  // inside. The inside is red for segments 0–4 and white for segments 5–9.
  bar->SetPercent(50);  // 5 of 10 segments of 6 pixels
  for (int segment = 0; segment < 10; ++segment) {
    const int left = 6 * segment;
    const TColor inside = segment < 5 ? Rgb(vcl::clRed) : Rgb(vcl::clWhite);
    EXPECT_EQ(Pixel(*bar, left, 5), Rgb(vcl::clWhite)) << segment;  // the outline
    for (int x = left + 1; x < left + 5; ++x) EXPECT_EQ(Pixel(*bar, x, 5), inside) << segment << " at " << x;
    EXPECT_EQ(Pixel(*bar, left + 5, 5), Rgb(vcl::clWhite)) << segment;
  }
  EXPECT_EQ(Pixel(*bar, 2, 0), Rgb(vcl::clWhite));  // the outline's top row
}

TEST_F(ProgressBar, AVerticalLedBarLightsFromTheBottom) {
  TCtProgressBar* bar = PlacePlain(10, 10, 10, 60);
  bar->SetBarStyle(bsLED);
  bar->SetInteriorOffset(0);
  // Ten 6-pixel segments counted from the bottom: the three lit ones cover rows 42–59. So rows 57
  // and 45 are red, and row 39, in the fourth segment, is white.
  bar->SetPercent(30);  // 3 of 10
  EXPECT_EQ(Pixel(*bar, 5, 57), Rgb(vcl::clRed));
  EXPECT_EQ(Pixel(*bar, 5, 45), Rgb(vcl::clRed));
  EXPECT_EQ(Pixel(*bar, 5, 39), Rgb(vcl::clWhite));
  EXPECT_EQ(Pixel(*bar, 5, 2), Rgb(vcl::clWhite));
}

TEST_F(ProgressBar, LedSegmentsOfAnOverfullBarStayInsideTheBorder) {
  TCtProgressBar* bar = Place(10, 10, 104, 14);
  bar->SetBarStyle(bsLED);
  bar->SetBorderOuter(fsFlat);
  bar->SetFlatColor(vcl::clBlue);
  bar->SetFlatColorAdjustment(0);
  bar->SetBarColor(vcl::clRed);
  bar->SetBackColor(vcl::clWhite);
  // The bar is 104 wide. Taking away the 1-pixel flat border and the 1-pixel ring on each side
  // leaves 100 pixels for segments, and 250 % lights every one of them.
  bar->SetPercent(250);
  // Border 1 and ring 1: the segments run from x = 2 to 101; the ring and
  // the border on the right keep their colours.
  EXPECT_EQ(Pixel(*bar, 103, 7), Rgb(vcl::clBlue));
  EXPECT_EQ(Pixel(*bar, 102, 7), Rgb(vcl::clWhite));
  EXPECT_EQ(Pixel(*bar, 100, 7), Rgb(vcl::clRed));
  EXPECT_EQ(Pixel(*bar, 3, 7), Rgb(vcl::clRed));
}

// Bars too small for their segments still paint, in their own two colours
// and nowhere beside them.
TEST_F(ProgressBar, TinyLedBarsPaint) {
  // Checks a composed image of the form over the bar and a one-pixel ring around it. Every pixel
  // inside must be red or white, and the ring must still show the form's colour.
  auto paintsOnlyItself = [this](TCtProgressBar& bar) {
    script::Pump();
    const qelo::test::ComposedWindow shown(form->Handle());
    const TColor ground = Rgb(form->Color());
    int foreign = 0, spilled = 0;
    for (int y = -1; y <= bar.Height(); ++y)
      for (int x = -1; x <= bar.Width(); ++x) {
        const TColor pixel = shown.Pixel(bar.Left() + x, bar.Top() + y);
        if (x < 0 || y < 0 || x == bar.Width() || y == bar.Height()) spilled += pixel != ground;
        else foreign += pixel != Rgb(vcl::clRed) && pixel != Rgb(vcl::clWhite);
      }
    EXPECT_EQ(foreign, 0) << "pixels in neither bar colour, " << bar.Width() << " x " << bar.Height();
    EXPECT_EQ(spilled, 0) << "pixels painted beside the bar, " << bar.Width() << " x " << bar.Height();
  };
  // Vertical bars 1, 3, 8 and 9 pixels wide and 20 + length high, all fully lit, plus an 8 × 4
  // horizontal bar at 60 %.
  for (int length : {1, 3, 8, 9}) {
    TCtProgressBar* bar = PlacePlain(10, 10, length, 20 + length);  // vertical, shorter than 10
    bar->SetBarStyle(bsLED);
    bar->SetPercent(100);
    TCtProgressBar* wide = PlacePlain(10, 80, 8, 4);
    wide->SetBarStyle(bsLED);
    wide->SetPercent(60);
    paintsOnlyItself(*bar);
    paintsOnlyItself(*wide);
    // Both bars are deleted after each round so that the next round's bars, in the same places,
    // are checked on their own.
    delete bar;
    delete wide;
  }
}

TEST_F(ProgressBar, GradientBarPaintsBothHalvesInTheirGradients) {
  // A height of 21 puts the middle row at y = 10.
  TCtProgressBar* bar = PlacePlain(10, 10, 100, 21);
  bar->SetBarStyle(bsGradient);
  bar->SetShowPercent(false);
  bar->SetBarColorStop(vcl::clYellow);
  bar->SetBackColorStop(vcl::clBlue);
  bar->SetPercent(50);
  // Centre gradient: the start colour at the top and bottom rows, the stop
  // colour in the middle row.
  EXPECT_EQ(Pixel(*bar, 10, 0), Rgb(vcl::clRed));
  EXPECT_EQ(Pixel(*bar, 10, 20), Rgb(vcl::clRed));
  EXPECT_EQ(Pixel(*bar, 10, 10), Rgb(vcl::clYellow));
  // The unfilled half uses the back colours the same way: white in the top row and blue in the
  // middle row.
  EXPECT_EQ(Pixel(*bar, 80, 0), Rgb(vcl::clWhite));
  EXPECT_EQ(Pixel(*bar, 80, 10), Rgb(vcl::clBlue));
}

TEST_F(ProgressBar, TheBorderAndTheInteriorRingSurroundTheBar) {
  TCtProgressBar* bar = PlacePlain(10, 10, 100, 20);
  bar->SetShowPercent(false);
  bar->SetBorderOuter(fsFlat);
  bar->SetFlatColor(vcl::clBlue);
  bar->SetFlatColorAdjustment(0);
  // Columns are laid out as: 0 the blue flat border, 1–2 the 2-pixel ring in the back colour, 3–96
  // the full bar, 97–98 the ring, 99 the border.
  bar->SetInteriorOffset(2);
  bar->SetPercent(100);
  EXPECT_EQ(Pixel(*bar, 0, 10), Rgb(vcl::clBlue));
  EXPECT_EQ(Pixel(*bar, 1, 10), Rgb(vcl::clWhite));
  EXPECT_EQ(Pixel(*bar, 2, 10), Rgb(vcl::clWhite));
  EXPECT_EQ(Pixel(*bar, 3, 10), Rgb(vcl::clRed));
  EXPECT_EQ(Pixel(*bar, 96, 10), Rgb(vcl::clRed));
  EXPECT_EQ(Pixel(*bar, 97, 10), Rgb(vcl::clWhite));
  EXPECT_EQ(Pixel(*bar, 99, 10), Rgb(vcl::clBlue));
  // An inner flat frame leaves its corner pixels out, in the border colour.
  bar->SetBorderOuter(fsNone);
  bar->SetBorderInner(fsFlat);
  bar->SetBorderColor(vcl::clLime);
  EXPECT_EQ(Pixel(*bar, 0, 0), Rgb(vcl::clLime));
  EXPECT_EQ(Pixel(*bar, 1, 0), Rgb(vcl::clBlue));
}

// ---- frame controller and form files ------------------------------------------------------------

TEST_F(ProgressBar, TakesTheControllersFrameUnderItsMaskWhileTheFrameIsVisible) {
  RegisterCtCommonClasses();
  TCtProgressBar* bar = Place(0, 0, 200, 24);
  TCtProgressBar* masked = Place(0, 40, 200, 24);
  // masked gets every frame-controller notification except the colour one.
  masked->SetFrameControllerNotifications(TCtFrameControllerNotifications(kAllFrameControllerNotifications).Exclude(fcpColor));
  auto* controller = new TCtFrameController(form);
  controller->SetFrameStyle(fsFlatBold);
  controller->SetFrameColor(vcl::clRed);
  controller->SetColor(vcl::clYellow);
  bar->SetFrameController(controller);
  masked->SetFrameController(controller);
  EXPECT_EQ(bar->BorderOuter(), fsLowered);  // the controller's frame is hidden

  // Once the frame is visible, both bars take the fsFlatBold style. The unmasked bar also takes
  // the frame colour with adjustment 0 and the controller's colour as its back colour, while
  // masked keeps its white back colour.
  controller->SetFrameVisible(true);
  EXPECT_EQ(bar->BorderOuter(), fsFlatBold);
  EXPECT_EQ(bar->FlatColor(), vcl::clRed);
  EXPECT_EQ(bar->FlatColorAdjustment(), 0);
  EXPECT_EQ(bar->BackColor(), vcl::clYellow);
  EXPECT_EQ(masked->BorderOuter(), fsFlatBold);
  EXPECT_EQ(masked->BackColor(), vcl::clWhite);

  // Deleting the controller clears the bar's reference to it.
  delete controller;
  EXPECT_EQ(bar->FrameController(), nullptr);
}

TEST_F(ProgressBar, AFormKeepsItsPartsWhateverOrderTheyComeIn) {
  RegisterCtProgressBarClasses();
  vcl::TComponent root(nullptr);
  // The properties come in a different order. Before gives PartsComplete and Percent ahead of
  // TotalParts, yet ends at 5 of 10 and 50 %. Over gives 12 parts of 10, which are clipped to 10.
  // The decimal BorderColor 10841658 equals 0xA56E3A.
  vcl::ReadComponentText(root,
                         "object root: TComponent\n"
                         "  object Before: TCtProgressBar\n"
                         "    BarStyle = bsLED\n"
                         "    PartsComplete = 5\n"
                         "    Percent = 50\n"
                         "    TotalParts = 10\n"
                         "  end\n"
                         "  object Over: TCtProgressBar\n"
                         "    TotalParts = 10\n"
                         "    PartsComplete = 12\n"
                         "    ThemeAware = False\n"
                         "    BorderColor = 10841658\n"
                         "  end\n"
                         "end\n",
                         "bars.form");
  auto& before = script::Find<TCtProgressBar>(root, "Before");
  EXPECT_EQ(before.PartsComplete(), 5u);
  EXPECT_EQ(before.TotalParts(), 10u);
  EXPECT_EQ(before.Percent(), 50);
  EXPECT_EQ(before.BarStyle(), bsLED);
  auto& over = script::Find<TCtProgressBar>(root, "Over");
  EXPECT_EQ(over.PartsComplete(), 10u);
  EXPECT_FALSE(over.ThemeAware());
  EXPECT_EQ(over.BorderColor(), TColor{0xA56E3A});
}

TEST_F(ProgressBar, StylesOnScreen) {
  struct Look {
    TBarStyle style;
    int percent;
    vcl::TRect bounds;
  } looks[] = {{bsTraditional, 40, {10, 10, 210, 32}}, {bsLED, 65, {10, 40, 210, 62}},
               {bsGradient, 80, {10, 70, 210, 92}},    {bsTraditional, 70, {10, 100, 46, 220}},
               {bsLED, 45, {54, 100, 76, 220}},        {bsGradient, 30, {84, 100, 120, 220}}};
  // Each look's bounds are left, top, right and bottom. The last three are taller than they are
  // wide, so they paint vertically.
  for (const Look& look : looks) {
    TCtProgressBar* bar = Place(look.bounds.left, look.bounds.top, vcl::RectWidth(look.bounds),
                                vcl::RectHeight(look.bounds));
    bar->SetBarStyle(look.style);
    bar->SetPercent(static_cast<uint16_t>(look.percent));
  }
  // Adds a parts bar at 5 of 12 and two thin flat-bordered bars, one of them not theme-aware and
  // with a custom border colour.
  TCtProgressBar* parts = Place(230, 10, 150, 22);
  parts->SetShowParts(true);
  parts->SetTotalParts(12);
  parts->SetPartsComplete(5);
  TCtProgressBar* flat = Place(230, 40, 150, 12);  // as the main window shows a run
  flat->SetBorderOuter(fsFlat);
  flat->SetFlatColor(vcl::clWindowText);
  flat->SetPercent(33);
  TCtProgressBar* job = Place(230, 60, 150, 12);
  job->SetBorderOuter(fsFlat);
  job->SetBorderColor(TColor{0xA56E3A});
  job->SetThemeAware(false);
  job->SetPercent(75);
  script::Pump();
  std::filesystem::create_directories(QELO_SCREENSHOT_DIR);
  EXPECT_TRUE(win::SaveWindowScreenshot(form->Handle(), QELO_SCREENSHOT_DIR "/progress-bars.png"));
}

}  // namespace
}  // namespace qelo::ct
