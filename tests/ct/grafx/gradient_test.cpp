// The gradient painter: end rows and columns, centre lines, box symmetry,
// diagonals, tiny and huge rectangles.
#include <gtest/gtest.h>

#include "ct/grafx/ct_grafx_gradient.h"
#include "paint_canvas.h"

namespace qelo::ct {
namespace {

using test::PaintCanvas;
using vcl::clBlue;
using vcl::clRed;

// COLORREF values of clRed and clBlue, so pixels read back can be compared with the gradient's
// start and stop colours.
constexpr win::COLORREF kRed = win::RGB(255, 0, 0), kBlue = win::RGB(0, 0, 255);
// Background the canvas is filled with before painting; any pixel still this colour afterwards was
// not reached by the painter.
constexpr win::COLORREF kGreen = win::RGB(0, 255, 0);

// Only the red channel is compared: it falls from 255 at the red start to 0 at the blue stop, so
// comparing it orders two pixels along the sweep.
int RedOf(win::COLORREF c) { return win::GetRValue(c); }

// Horizontal end: each row is one colour, red on the top row, blue on the bottom row, and every
// row strictly less red than the one above.
TEST(Gradient, HorizontalEndRunsFromTopToBottomAcrossTheWholeWidth) {
  PaintCanvas c(37, 20, kGreen);  // wider than the painted strip: copies double, the last is cut
  PaintGradient(c.canvas, TRect{0, 0, 37, 20}, gdHorizontalEnd, clRed, clBlue, 1);
  for (int y = 0; y < 20; ++y) {
    // Every column of a row must match column 0, so the whole row is one colour.
    for (int x = 1; x < 37; ++x) ASSERT_EQ(c.At(x, y), c.At(0, y)) << x << "," << y;
    if (y > 0) {
      // Strictly less: with 20 rows and a step of 1, each row gets a band of its own.
      EXPECT_LT(RedOf(c.At(0, y)), RedOf(c.At(0, y - 1))) << "row " << y;
    }
  }
  EXPECT_EQ(c.At(0, 0), kRed);
  EXPECT_EQ(c.At(36, 19), kBlue);
  // No green left means the cut-off last copy still reaches column 36.
  EXPECT_EQ(c.Count(kGreen), 0);
}

// Vertical end: each column is one colour from top to bottom, red in column 0 and blue in column
// 19.
TEST(Gradient, VerticalEndRunsFromLeftToRightDownTheWholeHeight) {
  PaintCanvas c(20, 19, kGreen);
  PaintGradient(c.canvas, TRect{0, 0, 20, 19}, gdVerticalEnd, clRed, clBlue, 1);
  for (int x = 0; x < 20; ++x) {
    for (int y = 1; y < 19; ++y) ASSERT_EQ(c.At(x, y), c.At(x, 0)) << x << "," << y;
  }
  EXPECT_EQ(c.At(0, 5), kRed);
  EXPECT_EQ(c.At(19, 5), kBlue);
}

// size is the length of the sweep and middle is the line that should hold the stop colour; 21
// gives the exact middle 10, 20 gives 10, 2 gives 1 and 1 gives 0.
struct CentreCase {
  int size;
  int middle;
};

class CentreGradient : public testing::TestWithParam<CentreCase> {};

TEST_P(CentreGradient, StopColourOnTheMiddleLineStartColourOnBothEdges) {
  const auto [size, middle] = GetParam();
  // rows is 9 wide and sweeps down, columns is 9 high and sweeps across, so both sweep over the
  // same length.
  PaintCanvas rows(9, size), columns(size, 9);
  PaintGradient(rows.canvas, TRect{0, 0, 9, size}, gdHorizontalCenter, clRed, clBlue, 1);
  PaintGradient(columns.canvas, TRect{0, 0, size, 9}, gdVerticalCenter, clRed, clBlue, 1);
  EXPECT_EQ(rows.At(4, middle), kBlue);
  EXPECT_EQ(columns.At(middle, 4), kBlue);
  if (middle > 0) {
    EXPECT_EQ(rows.At(4, 0), kRed);
    EXPECT_EQ(columns.At(0, 4), kRed);
  }
  if (middle < size - 1) {
    EXPECT_EQ(rows.At(4, size - 1), kRed);
    EXPECT_EQ(columns.At(size - 1, 4), kRed);
  }
  // Both directions must give the same colour sequence along their sweep, so one picture is the
  // other turned sideways.
  for (int i = 0; i < size; ++i) EXPECT_EQ(rows.At(0, i), columns.At(i, 0)) << i;
}

INSTANTIATE_TEST_SUITE_P(Sizes, CentreGradient,
                         testing::Values(CentreCase{21, 10}, CentreCase{20, 10}, CentreCase{2, 1},
                                         CentreCase{1, 0}));

// With 21 rows the middle is row 10, and row y must match row 20 - y.
TEST(Gradient, OddCentreGradientIsSymmetric) {
  PaintCanvas c(5, 21);
  PaintGradient(c.canvas, TRect{0, 0, 5, 21}, gdHorizontalCenter, clRed, clBlue, 1);
  for (int y = 0; y < 21; ++y) EXPECT_EQ(c.At(2, y), c.At(2, 20 - y)) << y;
}

struct BoxCase {
  TGradientDirection direction;
  int width, height;
};

class BoxGradient : public testing::TestWithParam<BoxCase> {};

// Box styles: the picture is mirrored left to right and top to bottom, the outer ring is the start
// colour and the centre is the stop colour.
TEST_P(BoxGradient, IsMirroredBothWaysWithStartOutsideAndStopInside) {
  const auto [direction, w, h] = GetParam();
  PaintCanvas c(w, h, kGreen);
  PaintGradient(c.canvas, TRect{0, 0, w, h}, direction, clRed, clBlue, 1);
  ASSERT_EQ(c.Count(kGreen), 0) << c.Picture(kGreen);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Left-right mirror on this line, top-bottom mirror on the next.
      ASSERT_EQ(c.At(x, y), c.At(w - 1 - x, y)) << x << "," << y;
      ASSERT_EQ(c.At(x, y), c.At(x, h - 1 - y)) << x << "," << y;
    }
  }
  EXPECT_EQ(c.At(0, 0), kRed);
  // For 20 x 14 the centre pixel is (10, 7), one of the four middle pixels.
  EXPECT_EQ(c.At(w / 2, h / 2), kBlue);
  EXPECT_EQ(c.At(w / 2, 0), kRed) << "the outer ring runs round the edge";
  // The middle of the left edge is also on the outer ring.
  EXPECT_EQ(c.At(0, h / 2), kRed);
}

// The cases include even sizes (20 x 14, 20 x 15) and a 5 x 5 big square box.
INSTANTIATE_TEST_SUITE_P(Styles, BoxGradient,
                         testing::Values(BoxCase{gdSquareBox, 21, 15}, BoxCase{gdSquareBox, 20, 14},
                                         BoxCase{gdHorizontalBox, 21, 15}, BoxCase{gdVerticalBox, 20, 15},
                                         BoxCase{gdBigSquareBox, 21, 16}, BoxCase{gdBigSquareBox, 5, 5}));

TEST(Gradient, BoxCoresHaveTheirShape) {
  // w = 21: half width 10, core half width 21 div 4 = 5, so the bar spans
  // columns 5 to 15 of the middle row.
  PaintCanvas bar(21, 15), column(21, 15), big(21, 15);
  PaintGradient(bar.canvas, TRect{0, 0, 21, 15}, gdHorizontalBox, clRed, clBlue, 1);
  PaintGradient(column.canvas, TRect{0, 0, 21, 15}, gdVerticalBox, clRed, clBlue, 1);
  PaintGradient(big.canvas, TRect{0, 0, 21, 15}, gdBigSquareBox, clRed, clBlue, 1);
  // Row 7 is the middle of 15 rows; columns 5 and 15 are the two ends of the bar.
  EXPECT_EQ(bar.At(5, 7), kBlue);
  EXPECT_EQ(bar.At(15, 7), kBlue);
  // Column 4 lies just outside the bar, and row 6 lies just above it.
  EXPECT_NE(bar.At(4, 7), kBlue);
  EXPECT_NE(bar.At(10, 6), kBlue);
  // h = 15: half height 7, core half height 3: rows 4 to 10 of the middle column.
  EXPECT_EQ(column.At(10, 4), kBlue);
  EXPECT_EQ(column.At(10, 10), kBlue);
  EXPECT_NE(column.At(10, 3), kBlue);
  EXPECT_NE(column.At(9, 7), kBlue);
  // The big square core covers columns 5 to 15 and rows 4 to 10 together, so its corners (5, 4)
  // and (15, 10) are blue and (4, 4), just left of it, is not.
  EXPECT_EQ(big.At(5, 4), kBlue);
  EXPECT_EQ(big.At(15, 10), kBlue);
  EXPECT_NE(big.At(4, 4), kBlue);
}

// A 4 x 20, a 20 x 4 and a 3 x 3 box all come out as one fill in the start colour.
TEST(Gradient, SmallOrEvenBoxesArePlainFills) {
  const BoxCase cases[] = {{gdSquareBox, 4, 20}, {gdBigSquareBox, 20, 4}, {gdHorizontalBox, 3, 3}};
  for (const auto& [direction, w, h] : cases) {
    PaintCanvas c(w, h, kGreen);
    PaintGradient(c.canvas, TRect{0, 0, w, h}, direction, clRed, clBlue, 1);
    EXPECT_EQ(c.Count(kRed), w * h) << w << "x" << h;
  }
  // Equal start and stop colours also give one fill: 20 * 20 = 400 pixels.
  PaintCanvas same(20, 20, kGreen);
  PaintGradient(same.canvas, TRect{0, 0, 20, 20}, gdSquareBox, clBlue, clBlue, 1);
  EXPECT_EQ(same.Count(kBlue), 400);
}

// For a box, a step of 0 must produce exactly the same pixels as a step of 1.
TEST(Gradient, ZeroStepsOnABoxPaintLikeOneStep) {
  PaintCanvas zero(21, 15), one(21, 15);
  PaintGradient(zero.canvas, TRect{0, 0, 21, 15}, gdSquareBox, clRed, clBlue, 0);
  PaintGradient(one.canvas, TRect{0, 0, 21, 15}, gdSquareBox, clRed, clBlue, 1);
  EXPECT_EQ(zero.Pixels(), one.Pixels());
}

TEST(Gradient, MoreStepsMakeCoarserBands) {
  PaintCanvas fine(4, 64), coarse(4, 64);
  PaintGradient(fine.canvas, TRect{0, 0, 4, 64}, gdHorizontalEnd, clRed, clBlue, 1);
  PaintGradient(coarse.canvas, TRect{0, 0, 4, 64}, gdHorizontalEnd, clRed, clBlue, 16);
  auto bands = [](const PaintCanvas& c) {
    int count = 1;
    for (int y = 1; y < c.height(); ++y) count += c.At(0, y) != c.At(0, y - 1);
    return count;
  };
  EXPECT_EQ(bands(fine), 64);
  // 64 rows in bands of 16 rows each give 4 bands.
  EXPECT_EQ(bands(coarse), 4) << "bands of 255 div 16 + 1 = 16 rows";
}

// Band lines join the left edge to the bottom edge, then the top edge to the
// right edge, so they lie along the other diagonal.
TEST(Gradient, DiagonalUpRunsFromLowerLeftToUpperRightInDiagonalBands) {
  PaintCanvas c(16, 16, kGreen);
  PaintGradient(c.canvas, TRect{0, 0, 16, 16}, gdDiagonalUp, clRed, clBlue, 1);
  // No pixel may stay unpainted.
  ASSERT_EQ(c.Count(kGreen), 0) << c.Picture(kGreen);
  for (int y = 0; y + 1 < 16; ++y) {
    // The colour is constant along each down-right diagonal: (x, y) matches (x + 1, y + 1).
    for (int x = 0; x + 1 < 16; ++x) ASSERT_EQ(c.At(x, y), c.At(x + 1, y + 1)) << x << "," << y;
  }
  // Along the bottom row, red never rises from left to right; down the right column, red never
  // falls from top to bottom. Red is at the lower left and blue at the upper right.
  for (int x = 1; x < 16; ++x) EXPECT_LE(RedOf(c.At(x, 15)), RedOf(c.At(x - 1, 15))) << x;
  for (int y = 1; y < 16; ++y) EXPECT_GE(RedOf(c.At(15, y)), RedOf(c.At(15, y - 1))) << y;
  EXPECT_EQ(c.At(0, 15), kRed);
  EXPECT_EQ(c.At(15, 0), kBlue);
}

// Diagonal down is diagonal up flipped top to bottom: row y of down matches row 9 - y of up.
TEST(Gradient, DiagonalDownRunsFromUpperLeftToLowerRight) {
  PaintCanvas up(16, 10), down(16, 10);
  PaintGradient(up.canvas, TRect{0, 0, 16, 10}, gdDiagonalUp, clRed, clBlue, 1);
  PaintGradient(down.canvas, TRect{0, 0, 16, 10}, gdDiagonalDown, clRed, clBlue, 1);
  EXPECT_EQ(down.At(0, 0), kRed);
  EXPECT_EQ(down.At(15, 9), kBlue);
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 16; ++x) ASSERT_EQ(down.At(x, y), up.At(x, 9 - y)) << x << "," << y;
  }
}

TEST(Gradient, EqualDiagonalColoursAreAPlainFill) {
  PaintCanvas c(9, 7, kGreen);
  PaintGradient(c.canvas, TRect{0, 0, 9, 7}, gdDiagonalDown, clRed, clRed, 1);
  // 9 * 7 = 63 pixels, all red.
  EXPECT_EQ(c.Count(kRed), 63);
}

// The painted area starts at left and top and takes its size from the absolute differences: |10 -
// 20| = 10 wide and |15 - 5| = 10 high, so the ink ends at 30 and 15.
TEST(Gradient, PaintsAtLeftAndTopWithTheAbsoluteSize) {
  PaintCanvas c(40, 30);
  PaintGradient(c.canvas, TRect{20, 5, 10, 15}, gdVerticalEnd, clRed, clBlue, 1);
  const TRect ink = c.InkBox();
  EXPECT_EQ(ink.left, 20);
  EXPECT_EQ(ink.top, 5);
  EXPECT_EQ(ink.right, 30);
  EXPECT_EQ(ink.bottom, 15);
}

// Zero-width (2 to 2) and zero-height rectangles, for each direction value from gdDiagonalUp
// through gdBigSquareBox, must leave all 100 pixels white.
TEST(Gradient, EmptyRectanglesPaintNothing) {
  PaintCanvas c(10, 10);
  for (int d = gdDiagonalUp; d <= gdBigSquareBox; ++d) {
    PaintGradient(c.canvas, TRect{2, 2, 2, 8}, static_cast<TGradientDirection>(d), clRed, clBlue, 1);
    PaintGradient(c.canvas, TRect{2, 2, 8, 2}, static_cast<TGradientDirection>(d), clRed, clBlue, 1);
  }
  EXPECT_EQ(c.Count(qelo::test::kWhite), 100);
}

// A 1 x 1 rectangle at (1, 1) on a 3 x 3 canvas: diagonals may give either colour, the centre
// styles give the stop colour, all others give the start colour, and the eight pixels around it
// stay green.
TEST(Gradient, OnePixelRectanglesTakeOneOfTheColours) {
  for (int d = gdDiagonalUp; d <= gdBigSquareBox; ++d) {
    const auto direction = static_cast<TGradientDirection>(d);
    PaintCanvas c(3, 3, kGreen);
    PaintGradient(c.canvas, TRect{1, 1, 2, 2}, direction, clRed, clBlue, 1);
    const bool centre = direction == gdHorizontalCenter || direction == gdVerticalCenter;
    if (direction == gdDiagonalUp || direction == gdDiagonalDown)
      EXPECT_TRUE(c.At(1, 1) == kRed || c.At(1, 1) == kBlue) << d;
    else
      EXPECT_EQ(c.At(1, 1), centre ? kBlue : kRed) << d;
    EXPECT_EQ(c.Count(kGreen), 8) << d;
  }
  // A 1 x 12 strip still runs from the start colour on row 0 to the stop colour on row 11.
  PaintCanvas line(1, 12);
  PaintGradient(line.canvas, TRect{0, 0, 1, 12}, gdHorizontalEnd, clRed, clBlue, 1);
  EXPECT_EQ(line.At(0, 0), kRed);
  EXPECT_EQ(line.At(0, 11), kBlue);
}

// System colour values are painted as the platform's current values for those colours.
TEST(Gradient, SystemColoursAreUsedAsTheirPaletteEntries) {
  PaintCanvas c(4, 10);
  PaintGradient(c.canvas, TRect{0, 0, 4, 10}, gdHorizontalEnd, vcl::clBtnFace, vcl::clHighlight, 1);
  EXPECT_EQ(c.At(0, 0), win::GetSysColor(win::COLOR_BTNFACE));
  EXPECT_EQ(c.At(0, 9), win::GetSysColor(win::COLOR_HIGHLIGHT));
}

// On a long thin rectangle the band edges lie almost along the length: the
// corner pixels sit a sixth of the way in from the ends, and the middle
// row runs from a quarter to three quarters of the sweep.
TEST(Gradient, LongThinDiagonalSweepsItsWholeLength) {
  constexpr int kWidth = 32767;  // as wide as an off-screen bitmap can be
  PaintCanvas c(kWidth, 3, kGreen);
  PaintGradient(c.canvas, TRect{0, 0, kWidth, 3}, gdDiagonalUp, clRed, clBlue, 1);
  // The lower-left corner is 255 - 255 / 12 = 255 - 21 = 234, give or take 1.
  EXPECT_NEAR(RedOf(c.At(0, 2)), 255 - 255 / 12, 1);
  // The two corners lie equally far from their own ends, so their red values add up to 255.
  EXPECT_EQ(RedOf(c.At(0, 2)) + RedOf(c.At(kWidth - 1, 0)), 255) << "both corners alike";
  int previous = 256;
  // Every 997th column of the middle row is sampled; red must never rise along the row.
  for (int x = 0; x < kWidth; x += 997) {
    ASSERT_LE(RedOf(c.At(x, 1)), previous) << x;
    previous = RedOf(c.At(x, 1));
  }
  // 191 and 64 are about three quarters and one quarter of 255.
  EXPECT_NEAR(RedOf(c.At(0, 1)), 191, 1);
  EXPECT_NEAR(RedOf(c.At(kWidth - 1, 1)), 64, 1);
}

// 70000 x 70000 is beyond any bitmap: the call must not throw, and the canvas stays all white.
TEST(Gradient, RectanglesBeyondAnyBitmapPaintNothingAndRaiseNothing) {
  PaintCanvas c(10, 10);
  EXPECT_NO_THROW(PaintGradient(c.canvas, TRect{0, 0, 70000, 70000}, gdDiagonalUp, clRed, clBlue, 1));
  EXPECT_EQ(c.Count(qelo::test::kWhite), 100);
}

}  // namespace
}  // namespace qelo::ct
