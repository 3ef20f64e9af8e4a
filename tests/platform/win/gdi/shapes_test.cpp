// Pixel conventions of lines, outlines, fills, pens and brushes.
#include <gtest/gtest.h>

#include "canvas.h"

namespace qelo::test {
namespace {

// pixels counts what LineTo sets, the larger of the two spans because the end pixel is left out;
// for example steep spans 3 in x and 13 in y, giving 13.
struct LineCase {
  const char* name;
  POINT from;
  POINT to;
  int pixels;
};

class LineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineTest, StartPixelIsDrawnEndPixelIsNot) {
  const LineCase& c = GetParam();
  Canvas canvas(16, 16);
  MoveToEx(canvas.dc(), c.from.x, c.from.y, nullptr);
  ASSERT_TRUE(LineTo(canvas.dc(), c.to.x, c.to.y));
  // The empty case sets no pixel, so its start pixel is checked only when pixels are expected.
  if (c.pixels > 0) {
    EXPECT_EQ(canvas.At(c.from.x, c.from.y), kBlack) << canvas.Picture();
  }
  EXPECT_EQ(canvas.At(c.to.x, c.to.y), kWhite) << canvas.Picture();
  EXPECT_EQ(canvas.Count(kBlack), c.pixels) << canvas.Picture();
  POINT now;
  // MoveToEx returns the previous position, which shows LineTo left the current position at the
  // end point.
  MoveToEx(canvas.dc(), 0, 0, &now);
  EXPECT_EQ(now.x, c.to.x);
  EXPECT_EQ(now.y, c.to.y);
}

INSTANTIATE_TEST_SUITE_P(Gdi, LineTest,
                         ::testing::Values(LineCase{"right", {2, 5}, {10, 5}, 8},
                                           LineCase{"left", {10, 5}, {2, 5}, 8},
                                           LineCase{"down", {4, 1}, {4, 12}, 11},
                                           LineCase{"up", {4, 12}, {4, 1}, 11},
                                           LineCase{"diagonal", {1, 1}, {9, 9}, 8},
                                           LineCase{"shallow", {1, 3}, {13, 7}, 12},
                                           LineCase{"steep", {6, 1}, {3, 14}, 13},
                                           LineCase{"empty", {5, 5}, {5, 5}, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GdiLines, PolylineJointsAreSetOnceUnderXor) {
  Canvas canvas(16, 16, kBlack);
  // Under XOR any pixel drawn twice turns black again, so the white count shows each pixel is set
  // exactly once.
  SetROP2(canvas.dc(), R2_XORPEN);
  Selected pen(canvas.dc(), CreatePen(PS_SOLID, 1, kWhite));
  const POINT points[] = {{2, 2}, {10, 2}, {10, 10}, {2, 10}};
  ASSERT_TRUE(Polyline(canvas.dc(), points, 4));
  EXPECT_EQ(canvas.At(10, 2), kWhite) << "a joint inverted twice would be black again";
  EXPECT_EQ(canvas.At(10, 10), kWhite);
  EXPECT_EQ(canvas.At(2, 10), kBlack) << "the last point is left out";
  // Three segments of 8 pixels each, the final point (2,10) left out: 24.
  EXPECT_EQ(canvas.Count(kWhite), 8 + 8 + 8);
}

TEST(GdiLines, DottedPenLeavesGapsAndOpaqueModeFillsThem) {
  // The dotted pen runs three on and three off; OPAQUE paints the gaps in the background colour,
  // while TRANSPARENT leaves the red fill showing.
  for (int mode : {TRANSPARENT, OPAQUE}) {
    Canvas canvas(20, 4, kRed);
    Selected pen(canvas.dc(), CreatePen(PS_DOT, 1, kBlack));
    SetBkMode(canvas.dc(), mode);
    SetBkColor(canvas.dc(), kBlue);
    MoveToEx(canvas.dc(), 0, 1, nullptr);
    LineTo(canvas.dc(), 12, 1);
    std::string row;
    for (int x = 0; x < 12; ++x) row += canvas.At(x, 1) == kBlack ? '#' : canvas.At(x, 1) == kBlue ? 'o' : '.';
    EXPECT_EQ(row, mode == OPAQUE ? "###ooo###ooo" : "###...###...");
  }
  // The pattern runs on across the joints of a polyline.
  Canvas canvas(20, 4);
  Selected pen(canvas.dc(), CreatePen(PS_DOT, 1, kBlack));
  SetBkMode(canvas.dc(), TRANSPARENT);
  // Three 4-pixel segments give the same row as one 12-pixel line, so the pattern is not restarted
  // at the joints.
  const POINT points[] = {{0, 1}, {4, 1}, {8, 1}, {12, 1}};
  Polyline(canvas.dc(), points, 4);
  std::string row;
  for (int x = 0; x < 12; ++x) row += canvas.At(x, 1) == kBlack ? '#' : '.';
  EXPECT_EQ(row, "###...###...");
}

// Describes the middle row of Rectangle(4, 4, 14, 14): the span the outline reaches and the span
// the brush fills; with PS_NULL only the brush span is used.
struct OutlineCase {
  const char* name;
  int style;
  int width;
  int outerLeft;   // first x of the outline on the middle row
  int innerLeft;   // first x of the brush
  int innerRight;  // last x of the brush
  int outerRight;  // last x of the outline
};

class RectangleTest : public ::testing::TestWithParam<OutlineCase> {};

// Rectangle(4, 4, 14, 14) with a blue brush, seen along the middle row.
TEST_P(RectangleTest, EdgesFollowPenWidthAndStyle) {
  const OutlineCase& c = GetParam();
  Canvas canvas(20, 20);
  Selected pen(canvas.dc(), CreatePen(c.style, c.width, kBlack));
  Selected brush(canvas.dc(), CreateSolidBrush(kBlue));
  ASSERT_TRUE(Rectangle(canvas.dc(), 4, 4, 14, 14));
  std::string row, expected;
  for (int x = 0; x < 20; ++x) {
    const COLORREF p = canvas.At(x, 9);
    row += p == kBlack ? '#' : p == kBlue ? 'o' : '.';
    // A pixel is outline when it lies in the outer span but outside the brush span; solid2 gives
    // outline at 3..4 and 12..13 with the brush at 5..11.
    const bool outline = x >= c.outerLeft && x <= c.outerRight && (x < c.innerLeft || x > c.innerRight);
    const bool inside = x >= c.innerLeft && x <= c.innerRight;
    expected += c.style == PS_NULL ? (inside ? 'o' : '.') : outline ? '#' : inside ? 'o' : '.';
  }
  EXPECT_EQ(row, expected) << canvas.Picture();
  const RECT box = canvas.InkBox();
  EXPECT_EQ(box.left, c.outerLeft);
  EXPECT_EQ(box.right - 1, c.outerRight);
  // The shape is square, so its top edge must equal its left one.
  EXPECT_EQ(box.top, c.outerLeft) << "square: same on the vertical";
}

// Wider solid pens are centred on the edge and reach outward (solid2 starts at x = 3),
// PS_INSIDEFRAME keeps the outline within 4..13 and eats into the brush, and a null pen lets the
// brush span 4..12.
INSTANTIATE_TEST_SUITE_P(
    Gdi, RectangleTest,
    ::testing::Values(OutlineCase{"solid1", PS_SOLID, 1, 4, 5, 12, 13},
                      OutlineCase{"solid2", PS_SOLID, 2, 3, 5, 11, 13},
                      OutlineCase{"insideframe2", PS_INSIDEFRAME, 2, 4, 6, 11, 13},
                      OutlineCase{"insideframe3", PS_INSIDEFRAME, 3, 4, 7, 10, 13},
                      OutlineCase{"nullpen", PS_NULL, 1, 4, 4, 12, 12}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GdiLines, WidePenIsASquareSteppedAlongTheLineEndIncluded) {
  Canvas canvas(24, 24);
  Selected pen(canvas.dc(), CreatePen(PS_SOLID, 5, kBlack));
  MoveToEx(canvas.dc(), 5, 10, nullptr);
  // A width-5 pen puts a 5 x 5 square on each point, and here the end point is included: x 5..15
  // widens to 3..17 and y 10 to 8..12, giving 15 x 5 = 75 pixels.
  LineTo(canvas.dc(), 15, 10);
  const RECT ink = canvas.InkBox();
  const RECT expected{3, 8, 18, 13};
  EXPECT_TRUE(EqualRect(&ink, &expected)) << canvas.Picture();
  EXPECT_EQ(canvas.Count(kBlack), 15 * 5);
}

TEST(GdiShapes, VeryWidePensStayBounded) {
  Canvas canvas(32, 32);
  // With a width of 2^30 the pen covers the whole 32 x 32 bitmap, and drawing must still succeed.
  Selected pen(canvas.dc(), CreatePen(PS_SOLID, 1 << 30, kBlack));
  Selected brush(canvas.dc(), CreateSolidBrush(kBlue));
  ASSERT_TRUE(Ellipse(canvas.dc(), 0, 0, 32, 32));
  EXPECT_EQ(canvas.Count(kBlue), 0) << "the pen covers the whole shape";
  MoveToEx(canvas.dc(), 0, 0, nullptr);
  ASSERT_TRUE(LineTo(canvas.dc(), 31, 31));
  EXPECT_EQ(canvas.Count(kWhite), 0);
}

TEST(GdiShapes, PolygonOutlinePassesThroughEveryVertex) {
  for (int width : {1, 2}) {
    Canvas canvas(20, 20);
    Selected pen(canvas.dc(), CreatePen(PS_SOLID, width, kBlack));
    Selected brush(canvas.dc(), CreateSolidBrush(kBlue));
    const POINT square[] = {{4, 4}, {14, 4}, {14, 14}, {4, 14}};
    ASSERT_TRUE(Polygon(canvas.dc(), square, 4));
    for (const POINT& p : square) EXPECT_EQ(canvas.At(p.x, p.y), kBlack) << width << canvas.Picture();
    EXPECT_EQ(canvas.At(9, 9), kBlue);
    const RECT box = canvas.InkBox();
    // For width w the pen spans p - w/2 to p + (w - 1 - w/2): width 1 covers 4..14 and width 2
    // covers 3..14, so right is 15 in both cases.
    EXPECT_EQ(box.left, 4 - width / 2);
    EXPECT_EQ(box.right, 15 + (width - 1 - width / 2));
  }
}

TEST(GdiShapes, PolygonFillModesDifferOnlyInOverlaps) {
  // A five-pointed star: its centre is inside under WINDING only.
  const POINT star[] = {{10, 1}, {16, 19}, {1, 7}, {19, 7}, {4, 19}};
  for (int mode : {ALTERNATE, WINDING}) {
    Canvas canvas(21, 21);
    // A null pen leaves only the fill, so the pixels show the fill rule alone; (10,4) is filled
    // under both rules and (10,11) only under WINDING.
    SelectObject(canvas.dc(), GetStockObject(NULL_PEN));
    SelectObject(canvas.dc(), GetStockObject(BLACK_BRUSH));
    SetPolyFillMode(canvas.dc(), mode);
    Polygon(canvas.dc(), star, 5);
    EXPECT_EQ(canvas.At(10, 11), mode == WINDING ? kBlack : kWhite) << canvas.Picture();
    EXPECT_EQ(canvas.At(10, 4), kBlack);
  }
}

TEST(GdiShapes, EllipseStaysInsideItsBoxAndIsSymmetric) {
  Canvas canvas(20, 20);
  Selected brush(canvas.dc(), CreateSolidBrush(kBlue));
  ASSERT_TRUE(Ellipse(canvas.dc(), 2, 3, 16, 13));
  const RECT box = canvas.InkBox();
  EXPECT_EQ(box.left, 2);
  EXPECT_EQ(box.top, 3);
  EXPECT_EQ(box.right, 16);
  EXPECT_EQ(box.bottom, 13);
  EXPECT_EQ(canvas.At(2, 3), kWhite) << "corners are outside";
  EXPECT_EQ(canvas.At(9, 8), kBlue);
  // Mirror checks across the box's centre: x pairs with 17 - x (2 with 15) and y with 15 - y (3
  // with 12).
  for (int y = 3; y < 13; ++y) {
    for (int x = 2; x < 16; ++x) {
      ASSERT_EQ(canvas.At(x, y), canvas.At(17 - x, y)) << x << "," << y << canvas.Picture();
      ASSERT_EQ(canvas.At(x, y), canvas.At(x, 15 - y)) << x << "," << y << canvas.Picture();
    }
  }
}

TEST(GdiShapes, RoundRectCutsItsCornersOnly) {
  Canvas canvas(20, 20);
  Selected brush(canvas.dc(), CreateSolidBrush(kBlue));
  // With the default black pen the middles of the edges are drawn at 2 and 17 while the corners
  // are cut; the exclusive 18 stays white.
  ASSERT_TRUE(RoundRect(canvas.dc(), 2, 2, 18, 18, 8, 8));
  EXPECT_EQ(canvas.At(2, 2), kWhite);
  EXPECT_EQ(canvas.At(17, 17), kWhite);
  EXPECT_EQ(canvas.At(10, 2), kBlack);
  EXPECT_EQ(canvas.At(2, 10), kBlack);
  EXPECT_EQ(canvas.At(17, 10), kBlack);
  EXPECT_EQ(canvas.At(10, 18), kWhite);
  EXPECT_EQ(canvas.At(10, 10), kBlue);
}

TEST(GdiShapes, FillRectAndFrameRectCoverLeftTopButNotRightBottom) {
  Canvas canvas(12, 12);
  RECT r{2, 3, 8, 9};
  HBRUSH blue = CreateSolidBrush(kBlue);
  FillRect(canvas.dc(), &r, blue);
  EXPECT_EQ(canvas.InkBox().right, 8);
  // FillRect leaves out the right and bottom edges: 2..8 x 3..9 is 6 x 6 = 36 pixels.
  EXPECT_EQ(canvas.Count(kBlue), 6 * 6);
  canvas.Fill(kWhite);
  FrameRect(canvas.dc(), &r, blue);
  // FrameRect draws a one-pixel border: two rows of 6 plus two columns of the 4 pixels between
  // them, 20.
  EXPECT_EQ(canvas.Count(kBlue), 2 * 6 + 2 * 4);
  EXPECT_EQ(canvas.At(4, 5), kWhite);
  DeleteObject(blue);
}

TEST(GdiShapes, FocusRectIsDottedAndUndoneByASecondCall) {
  Canvas canvas(12, 10);
  RECT r{1, 1, 11, 9};
  ASSERT_TRUE(DrawFocusRect(canvas.dc(), &r));
  EXPECT_EQ(canvas.At(1, 1), kBlack);
  // Alternate pixels along the edge are set, and the second call brings back white everywhere, so
  // the focus rect inverts rather than paints.
  EXPECT_EQ(canvas.At(2, 1), kWhite);
  EXPECT_EQ(canvas.At(3, 1), kBlack);
  EXPECT_EQ(canvas.At(5, 5), kWhite);
  EXPECT_EQ(canvas.InkBox().right, 11);
  DrawFocusRect(canvas.dc(), &r);
  EXPECT_EQ(canvas.Count(kWhite), 12 * 10);
}

// Shapes far larger than the bitmap cost only their visible part, and
// extreme coordinates do not overflow.
TEST(GdiShapes, HugeAndExtremeCoordinatesAreSafe) {
  Canvas canvas(16, 16);
  HDC dc = canvas.dc();
  Selected brush(dc, CreateSolidBrush(kBlue));
  ASSERT_TRUE(Ellipse(dc, -1000000, -1000000, 1000000, 1000000));
  EXPECT_EQ(canvas.Count(kBlue), 16 * 16) << "the inside of a huge ellipse covers the bitmap";
  Selected pen(dc, CreatePen(PS_SOLID, 3, kRed));
  // The width-3 pen centred on x = -1 covers -2..0, so only column 0 turns red and the brush
  // starts at column 1.
  ASSERT_TRUE(Rectangle(dc, -1, -1, 2000000000, 2000000000));
  EXPECT_EQ(canvas.At(0, 5), kRed) << "left edge, three pixels wide around x = -1";
  EXPECT_EQ(canvas.At(1, 5), kBlue);
  EXPECT_EQ(canvas.At(8, 8), kBlue);
  MoveToEx(dc, -2000000000, 8, nullptr);
  LineTo(dc, 2000000000, 8);
  EXPECT_EQ(canvas.At(8, 8), kRed);
  // Rectangles at the INT32 limits, and then an origin of INT32_MAX, check that coordinate
  // arithmetic does not wrap; these calls are only required to succeed.
  RECT all{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
  EXPECT_TRUE(FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH))));
  EXPECT_EQ(canvas.Count(kWhite), 16 * 16);
  EXPECT_TRUE(DrawFocusRect(dc, &all));
  EXPECT_TRUE(StretchBlt(dc, 0, 0, INT32_MAX, INT32_MAX, dc, 0, 0, 2, 2, SRCCOPY));
  SetViewportOrgEx(dc, INT32_MAX, INT32_MAX, nullptr);
  EXPECT_TRUE(FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))));
  EXPECT_TRUE(TextOut(dc, INT32_MAX, INT32_MIN, "far away"));
}

TEST(GdiShapes, SetPixelAndGetPixelHonourBounds) {
  Canvas canvas(4, 4);
  EXPECT_EQ(SetPixel(canvas.dc(), 1, 2, kRed), kRed);
  EXPECT_EQ(GetPixel(canvas.dc(), 1, 2), kRed);
  // Outside 0..3 both SetPixel and GetPixel answer CLR_INVALID.
  EXPECT_EQ(SetPixel(canvas.dc(), 4, 0, kRed), CLR_INVALID);
  EXPECT_EQ(GetPixel(canvas.dc(), -1, 0), CLR_INVALID);
}

TEST(GdiBrushes, MonoPatternUsesTextAndBackgroundColoursFromBrushOrigin) {
  // Columns alternate 0 and 1 bits: 0xAA = 10101010 (first pixel white).
  const uint8_t bits[16] = {0xAA, 0, 0xAA, 0, 0xAA, 0, 0xAA, 0, 0xAA, 0, 0xAA, 0, 0xAA, 0, 0xAA, 0};
  HBITMAP pattern = CreateBitmap(8, 8, 1, 1, bits);
  HBRUSH brush = CreatePatternBrush(pattern);
  ASSERT_NE(brush, nullptr);
  Canvas canvas(20, 4);
  SetTextColor(canvas.dc(), kRed);
  SetBkColor(canvas.dc(), kBlue);
  RECT r{0, 0, 20, 4};
  FillRect(canvas.dc(), &r, brush);
  // The first pixel takes the background colour and the second the text colour; moving the brush
  // origin one pixel right swaps them.
  for (int x = 0; x < 20; ++x) EXPECT_EQ(canvas.At(x, 2), x % 2 == 0 ? kBlue : kRed) << x;
  SetBrushOrgEx(canvas.dc(), 1, 0, nullptr);
  FillRect(canvas.dc(), &r, brush);
  for (int x = 0; x < 20; ++x) EXPECT_EQ(canvas.At(x, 2), x % 2 == 1 ? kBlue : kRed) << x;
  DeleteObject(brush);
  DeleteObject(pattern);
}

TEST(GdiBrushes, ColourPatternRepeatsEveryEightPixels) {
  Canvas source(8, 8);
  SetPixel(source.dc(), 3, 5, kRed);
  HBRUSH brush = CreatePatternBrush(source.bitmap());
  Canvas canvas(24, 24);
  RECT r{0, 0, 24, 24};
  FillRect(canvas.dc(), &r, brush);
  // The single red pixel of the 8 x 8 pattern repeats 3 x 3 = 9 times over 24 x 24, and (19,21) is
  // (3 + 16, 5 + 16).
  EXPECT_EQ(canvas.Count(kRed), 9);
  EXPECT_EQ(canvas.At(19, 21), kRed);
  DeleteObject(brush);
}

TEST(GdiPens, BinaryRasterModesMixPenAndDestination) {
  struct Case {
    int mode;
    COLORREF expected;  // pen 0x0000FF over 0x00FF0F
  };
  const COLORREF pen = RGB(0xFF, 0, 0);
  const COLORREF dest = RGB(0x0F, 0xFF, 0);
  // Each channel mixes on its own: XOR of 0xFF with 0x0F gives 0xF0, NOT turns 0x0F,0xFF,0 into
  // 0xF0,0,0xFF, and MASKPEN ANDs the pen with the destination, leaving 0x0F.
  const Case cases[] = {
      {R2_COPYPEN, pen},      {R2_XORPEN, RGB(0xF0, 0xFF, 0)}, {R2_NOT, RGB(0xF0, 0, 0xFF)},
      {R2_MERGEPEN, RGB(0xFF, 0xFF, 0)}, {R2_MASKPEN, RGB(0x0F, 0, 0)}, {R2_NOP, dest},
      {R2_BLACK, kBlack},     {R2_WHITE, kWhite},   {R2_NOTCOPYPEN, RGB(0, 0xFF, 0xFF)},
  };
  for (const Case& c : cases) {
    Canvas canvas(4, 4, dest);
    Selected p(canvas.dc(), CreatePen(PS_SOLID, 1, pen));
    SetROP2(canvas.dc(), c.mode);
    MoveToEx(canvas.dc(), 0, 1, nullptr);
    LineTo(canvas.dc(), 4, 1);
    EXPECT_EQ(canvas.At(2, 1), c.expected) << "mode " << c.mode;
    // The row below the line keeps the destination colour, so only the line's row was touched.
    EXPECT_EQ(canvas.At(2, 2), dest);
  }
}

TEST(GdiMono, DrawingOnAMonochromeBitmapPicksTheNearestOfBlackAndWhite) {
  // RGB(200,220,180) is nearer white and RGB(90,20,60) nearer black, so on the one-bit canvas the
  // left half comes out white and the right half black.
  Canvas canvas(8, 8, kBlack, true);
  HBRUSH light = CreateSolidBrush(RGB(200, 220, 180));
  HBRUSH dark = CreateSolidBrush(RGB(90, 20, 60));
  RECT left{0, 0, 4, 8}, right{4, 0, 8, 8};
  FillRect(canvas.dc(), &left, light);
  FillRect(canvas.dc(), &right, dark);
  EXPECT_EQ(canvas.At(1, 1), kWhite);
  EXPECT_EQ(canvas.At(6, 1), kBlack);
  EXPECT_EQ(GetDeviceCaps(canvas.dc(), BITSPIXEL), 1);
  DeleteObject(light);
  DeleteObject(dark);
}

}  // namespace
}  // namespace qelo::test
