// Bitmaps drawn with a transparent colour, tiled, stretched and flipped.
#include <gtest/gtest.h>

#include "ct/grafx/ct_grafx_bitmaps.h"
#include "paint_canvas.h"

namespace qelo::ct {
namespace {

using namespace vcl;
using test::kGround;
using test::PaintCanvas;

// Fuchsia is the transparent colour in most of these tests; the black-key test checks that it is
// drawn like any other colour when it is not the key.
constexpr TColor kKey = clFuchsia;

// A 3 x 2 picture: red, key, blue on top; key, white, black below.
std::unique_ptr<TBitmap> Picture() {
  auto bitmap = std::make_unique<TBitmap>(3, 2);
  const TColor pixels[2][3] = {{clRed, kKey, clBlue}, {kKey, clWhite, clBlack}};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) bitmap->Canvas()->SetPixel(x, y, pixels[y][x]);
  return bitmap;
}

using DrawFunction = void (*)(TCanvas&, TBitmap&, const TRect&, TColor, const TRect&);

// Both transparent drawing functions share one signature and are run through the same three tests.
class TransparentDraw : public testing::TestWithParam<DrawFunction> {};

TEST_P(TransparentDraw, LeavesTheTransparentColourOut) {
  auto bitmap = Picture();
  PaintCanvas c(6, 4, kGround);
  // The destination and the source are both 3 x 2, so pixels map one to one. The two key pixels
  // keep the ground, so 24 - 4 = 20 ground pixels remain.
  GetParam()(c.canvas, *bitmap, TRect{1, 1, 4, 3}, kKey, TRect{0, 0, 3, 2});
  EXPECT_EQ(c.At(1, 1), ColorToRGB(clRed));
  EXPECT_EQ(c.At(2, 1), kGround);
  EXPECT_EQ(c.At(3, 1), ColorToRGB(clBlue));
  EXPECT_EQ(c.At(1, 2), kGround);
  EXPECT_EQ(c.At(2, 2), ColorToRGB(clWhite));
  EXPECT_EQ(c.At(3, 2), ColorToRGB(clBlack));
  EXPECT_EQ(c.Count(kGround), 24 - 4);
}

TEST_P(TransparentDraw, StretchesThePartOfTheSourceIntoTheDestination) {
  auto bitmap = Picture();
  PaintCanvas c(6, 4, kGround);
  // The 2 x 2 source is stretched to 4 x 4, so each source pixel covers a 2 x 2 block: key at x 0
  // to 1, y 0 to 1 stays ground, and blue, white and black fill the other three blocks.
  GetParam()(c.canvas, *bitmap, TRect{0, 0, 4, 4}, kKey, TRect{1, 0, 3, 2});  // key, blue / white, black
  EXPECT_EQ(c.At(0, 0), kGround);
  EXPECT_EQ(c.At(1, 1), kGround);
  EXPECT_EQ(c.At(2, 0), ColorToRGB(clBlue));
  EXPECT_EQ(c.At(3, 1), ColorToRGB(clBlue));
  EXPECT_EQ(c.At(0, 2), ColorToRGB(clWhite));
  EXPECT_EQ(c.At(3, 3), ColorToRGB(clBlack));
  EXPECT_EQ(c.At(4, 0), kGround) << "nothing outside the destination";
}

TEST_P(TransparentDraw, BlackCanBeTheTransparentColour) {
  auto bitmap = Picture();
  PaintCanvas c(3, 2, kGround);
  // With black as the key, (2, 1) stays ground and fuchsia is drawn at (1, 0).
  GetParam()(c.canvas, *bitmap, TRect{0, 0, 3, 2}, clBlack, TRect{0, 0, 3, 2});
  EXPECT_EQ(c.At(2, 1), kGround);
  EXPECT_EQ(c.At(1, 0), ColorToRGB(kKey));
}

INSTANTIATE_TEST_SUITE_P(BothWays, TransparentDraw,
                         testing::Values(&DrawBitmapTransparent, &DrawBitmapTransparentMasked));

// The masked drawing must leave the text and background colours of the device context as it found
// them.
TEST(TransparentDraw, MaskedDrawingKeepsTheCanvasColours) {
  auto bitmap = Picture();
  PaintCanvas c(6, 4, kGround);
  c.canvas.Font()->SetColor(clRed);
  c.canvas.Brush()->SetColor(clYellow);
  win::HDC dc = c.canvas.Handle();
  const win::COLORREF text = win::GetTextColor(dc), background = win::GetBkColor(dc);
  DrawBitmapTransparentMasked(c.canvas, *bitmap, TRect{0, 0, 3, 2}, kKey, TRect{0, 0, 3, 2});
  EXPECT_EQ(win::GetTextColor(dc), text);
  EXPECT_EQ(win::GetBkColor(dc), background);
}

TEST(TileBitmap, FillsRowByRowAndCutsTheLastTiles) {
  auto bitmap = Picture();
  PaintCanvas c(10, 6, kGround);
  TileBitmapTransparent(c.canvas, *bitmap, TRect{1, 1, 9, 6}, kKey);  // 8 x 5: 3 + 3 + 2 across, 2 + 2 + 1 down
  for (int y = 1; y < 6; ++y) {
    for (int x = 1; x < 9; ++x) {
      // The expected pixel wraps the source with % 3 across and % 2 down from the rectangle's
      // corner, so the last column of tiles shows only 2 source columns and the last row only 1
      // source row.
      const TColor source = bitmap->Canvas()->Pixels((x - 1) % 3, (y - 1) % 2);
      const win::COLORREF expected = source == kKey ? kGround : ColorToRGB(source);
      EXPECT_EQ(c.At(x, y), expected) << x << "," << y;
    }
  }
  // (9, 1) is just right of the destination, so tiles must be cut at its edge.
  EXPECT_EQ(c.At(9, 1), kGround);
  EXPECT_EQ(c.At(0, 0), kGround);
}

TEST(TileBitmap, AnEmptyBitmapDrawsNothingAndReturns) {
  TBitmap empty;
  PaintCanvas c(10, 6, kGround);
  // Both a default bitmap and one 0 pixels wide must end the call without painting, so all 60
  // pixels stay ground.
  TileBitmapTransparent(c.canvas, empty, TRect{0, 0, 10, 6}, kKey);
  TBitmap flat(0, 4);
  TileBitmapTransparent(c.canvas, flat, TRect{0, 0, 10, 6}, kKey);
  EXPECT_EQ(c.Count(kGround), 60);
}

TEST(StretchBitmap, DrawsTheWholeBitmapIntoTheRectangle) {
  auto bitmap = Picture();
  PaintCanvas c(6, 4, kGround);
  // A 3 x 2 bitmap stretched to 6 x 4 doubles each pixel: (2, 0) comes from the key at (1, 0) and
  // stays ground, and (5, 3) comes from black at (2, 1).
  StretchBitmapTransparent(c.canvas, *bitmap, TRect{0, 0, 6, 4}, kKey);
  EXPECT_EQ(c.At(0, 0), ColorToRGB(clRed));
  EXPECT_EQ(c.At(1, 1), ColorToRGB(clRed));
  EXPECT_EQ(c.At(2, 0), kGround);
  EXPECT_EQ(c.At(5, 3), ColorToRGB(clBlack));
}

TEST(FlipBitmap, TurnsTheRowsUpsideDownAndKeepsTheSettings) {
  auto bitmap = Picture();
  // Setting a transparent colour leaves the bitmap in tmFixed mode, and the flip must keep both
  // the mode and the colour.
  bitmap->SetTransparentColor(kKey);
  FlipBitmapVertical(*bitmap);
  EXPECT_EQ(bitmap->Canvas()->Pixels(0, 0), kKey);
  EXPECT_EQ(bitmap->Canvas()->Pixels(2, 0), clBlack);
  EXPECT_EQ(bitmap->Canvas()->Pixels(0, 1), clRed);
  EXPECT_EQ(bitmap->Canvas()->Pixels(2, 1), clBlue);
  EXPECT_EQ(bitmap->TransparentMode(), tmFixed);
  EXPECT_EQ(bitmap->TransparentColor(), kKey);
  TBitmap empty;
  // Flipping an empty bitmap must leave it empty.
  FlipBitmapVertical(empty);
  EXPECT_TRUE(empty.Empty());
}

}  // namespace
}  // namespace qelo::ct
