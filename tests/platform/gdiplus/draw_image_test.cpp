// Drawing images: exact same-size copies, scaling from a source rectangle
// without bleed, and fitted draws like the engine's crop.
#include <gtest/gtest.h>

#include <cstdlib>

#include "canvas.h"
#include "gdiplus/graphics.h"

namespace qelo::test {
namespace {

using namespace qelo::gdiplus;

class DrawImage : public GdiplusTest {};

// Takes one 8-bit channel out of a packed ARGB word, where >> binds before &; with shift 8,
// 0xFF00C000 gives 0xC0, which is 192.
int Channel(uint32_t argb, int shift) { return static_cast<int>(argb >> shift & 0xFF); }

TEST_F(DrawImage, SameSizeDrawOverTransparentIsAnExactCopy) {
  Canvas source(8, 6);
  FillFragile(source);
  // Adds one opaque pixel and one half-transparent pixel to what FillFragile wrote, so the copy
  // must carry both values unchanged.
  source.At(1, 1) = 0xFF123456;
  source.At(2, 1) = 0x80FFFFFF;
  Canvas target(12, 10);
  Graphics graphics(&target.bitmap);
  // With the integer offset (3,2), the 8 x 6 image covers x 3..10 and y 2..7 of the 12 x 10
  // transparent target.
  ASSERT_EQ(graphics.DrawImage(source.bitmap, 3, 2), Status::Ok);
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 12; ++x) {
      const bool inside = x >= 3 && x < 11 && y >= 2 && y < 8;
      // The target pixel (3,2) maps to source (0,0), and (10,7) maps to source (7,5). Outside that
      // area the target must stay 0.
      const uint32_t from = inside ? source.At(x - 3, y - 2) : 0;
      // Alpha 0 pixels add nothing, so the target keeps its own bytes.
      EXPECT_EQ(target.At(x, y), from >> 24 == 0 ? 0u : from) << x << "," << y;
    }
  }
}

TEST_F(DrawImage, SameSizeDrawBlendsByTheImagesAlpha) {
  Canvas source(2, 1);
  source.At(0, 0) = 0x80FF0000;
  source.At(1, 0) = 0xFF00FF00;
  // The target starts as opaque blue, so every source pixel is blended over a known colour.
  Canvas target(2, 1, 0xFF0000FF);
  // The destination rectangle is the image's own size, so there is no resampling and each pixel
  // blends only with the pixel beneath it.
  ASSERT_EQ(Graphics(&target.bitmap).DrawImage(source.bitmap, RectF{0, 0, 2, 1}), Status::Ok);
  // red x 128/255 + blue x 127/255, rounded
  EXPECT_EQ(target.At(0, 0), 0xFF80007Fu);
  // An opaque source pixel replaces the blue outright.
  EXPECT_EQ(target.At(1, 0), 0xFF00FF00u);
}

TEST_F(DrawImage, DrawingAnImageOntoItselfReadsTheOldPixels) {
  Canvas canvas(6, 1);
  // The blue channel holds 1..6, so each pixel's origin can be told apart.
  for (int x = 0; x < 6; ++x) canvas.At(x, 0) = 0xFF000000u | static_cast<uint32_t>(x + 1);
  Graphics graphics(&canvas.bitmap);
  // Source x 0..4 is drawn one place to the right on the same buffer. If the draw read pixels it
  // had already written, every value would smear to 1. The expected row 1,1,2,3,4,5 shows it read
  // the pixels as they were before the draw, and x 0 keeps its own value.
  ASSERT_EQ(graphics.DrawImage(canvas.bitmap, RectF{1, 0, 5, 1}, RectF{0, 0, 5, 1}), Status::Ok);
  const std::vector<uint32_t> expected{0xFF000001, 0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004, 0xFF000005};
  EXPECT_EQ(canvas.pixels, expected);
}

// Red all round a green 4 x 4 middle: any red in the result came from
// outside the source rectangle.
struct GreenInRed : Canvas {
  // A 10 x 10 red picture with green at x and y 3..6. The source rectangle {3,3,4,4} used below is
  // exactly the green block.
  GreenInRed() : Canvas(10, 10, 0xFFFF0000) {
    for (int y = 3; y < 7; ++y) {
      for (int x = 3; x < 7; ++x) At(x, y) = 0xFF00FF00;
    }
  }
};

TEST_F(DrawImage, ScalingTakesNoColourFromOutsideTheSourceRectangle) {
  const GreenInRed image;
  // The destinations are a tenfold enlargement, a halving, a fractional offset and size, and a
  // stretch to 40 x 3. Each puts the sampling points at different places near the block's edge.
  const RectF targets[] = {{0, 0, 40, 40}, {0, 0, 2, 2}, {1.5f, 2.25f, 33.3f, 17.1f}, {0, 0, 40, 3}};
  for (const RectF& dest : targets) {
    Canvas target(40, 40);
    ASSERT_EQ(Graphics(&target.bitmap).DrawImage(image.bitmap, dest, RectF{3, 3, 4, 4}), Status::Ok);
    const InkBox ink = FindInk(target, 0);
    // Without this check, a draw that wrote nothing would pass the colour check below.
    ASSERT_FALSE(ink.Empty());
    for (uint32_t p : target.pixels) {
      // Only untouched transparent pixels or pure opaque green may appear. A blend with red or a
      // partly covered edge pixel fails, even for the fractional destination.
      EXPECT_TRUE(p == 0 || p == 0xFF00FF00) << std::hex << p << " into " << dest.Width << "x" << dest.Height;
    }
  }
}

TEST_F(DrawImage, ScalingIsBilinear) {
  Canvas image(2, 1);
  image.At(0, 0) = 0xFF000000;
  image.At(1, 0) = 0xFFFFFFFF;
  Canvas target(4, 1);
  ASSERT_EQ(Graphics(&target.bitmap).DrawImage(image.bitmap, RectF{0, 0, 4, 1}), Status::Ok);
  // Target centres fall at source x 0.25, 0.75, 1.25, 1.75; the edges repeat.
  const int expected[] = {0, 64, 191, 255};
  for (int x = 0; x < 4; ++x) {
    // Interpolating between two opaque pixels must leave alpha at 255.
    EXPECT_EQ(target.At(x, 0) >> 24, 255u);
    EXPECT_NEAR(Channel(target.At(x, 0), 8), expected[x], 3) << x;
  }
}

TEST_F(DrawImage, FittedCropOfTheLeftHalfCopiesItBetweenClearBars) {
  // The engine's crop: the left half of a frame fitted into the whole frame
  // at the same height is a whole-pixel copy between transparent bars.
  Canvas frame(64, 48);
  for (int y = 0; y < 48; ++y) {
    // Red holds x, green holds y and blue holds x ^ y. All three fit in 8 bits, so any shifted or
    // blended pixel shows up as a wrong value.
    for (int x = 0; x < 64; ++x) frame.At(x, y) = 0xFF000000u | static_cast<uint32_t>(x << 16 | y << 8 | (x ^ y));
  }
  // The target is filled with a non-zero value so that the Clear below is seen to replace every
  // pixel.
  Canvas cropped(64, 48, 0xDEADBEEF);
  Graphics graphics(&cropped.bitmap);
  ASSERT_EQ(graphics.Clear(Color(0)), Status::Ok);
  // The 32 x 48 left half goes to a 32 x 48 destination at x 16. This is a whole-pixel copy with
  // no resampling, leaving bars at x 0..15 and x 48..63.
  ASSERT_EQ(graphics.DrawImage(frame.bitmap, RectF{16, 0, 32, 48}, RectF{0, 0, 32, 48}), Status::Ok);
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 64; ++x) {
      const bool picture = x >= 16 && x < 48;
      // ASSERT stops at the first wrong pixel instead of reporting thousands.
      ASSERT_EQ(cropped.At(x, y), picture ? frame.At(x - 16, y) : 0u) << x << "," << y;
    }
  }
}

TEST_F(DrawImage, ScaledDrawKeepsToTheClipAndTheDestination) {
  const GreenInRed image;
  Canvas target(20, 20, 0xFF101010);
  Graphics graphics(&target.bitmap);
  Region clip(RectF{0, 0, 20, 20});
  // The clip is the whole surface with a 5 x 5 hole at x and y 5..9.
  clip.Exclude(RectF{5, 5, 5, 5});
  ASSERT_EQ(graphics.SetClip(clip), Status::Ok);
  // The green block is scaled 2.5 times into x and y 2..11, and part of that falls in the hole.
  ASSERT_EQ(graphics.DrawImage(image.bitmap, RectF{2, 2, 10, 10}, RectF{3, 3, 4, 4}), Status::Ok);
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 20; ++x) {
      // A pixel is drawn only inside the destination and outside the hole. Every other pixel keeps
      // the 0xFF101010 fill.
      const bool drawn = x >= 2 && x < 12 && y >= 2 && y < 12 && !(x >= 5 && x < 10 && y >= 5 && y < 10);
      EXPECT_EQ(target.At(x, y), drawn ? 0xFF00FF00u : 0xFF101010u) << x << "," << y;
    }
  }
}

TEST_F(DrawImage, BadRectanglesAreRefused) {
  Canvas image(4, 4), target(4, 4);
  Graphics graphics(&target.bitmap);
  // Each source rectangle is invalid in one way: a negative x, x 3 plus width 2 running past the
  // 4-pixel image, a zero width, or a NaN height.
  const RectF sources[] = {{-1, 0, 2, 2}, {3, 0, 2, 2}, {0, 0, 0, 2}, {0, 0, 2, NAN}};
  for (const RectF& s : sources) {
    EXPECT_EQ(graphics.DrawImage(image.bitmap, RectF{0, 0, 4, 4}, s), Status::InvalidParameter);
  }
  EXPECT_EQ(graphics.DrawImage(image.bitmap, RectF{0, 0, 0, 4}), Status::InvalidParameter);
  Bitmap broken(0, 0);
  // A bitmap constructed at 0 x 0 carries a failed status, so drawing it is refused.
  EXPECT_EQ(graphics.DrawImage(broken, 0, 0), Status::InvalidParameter);
  // None of the refused calls may write anything.
  EXPECT_EQ(target.pixels, std::vector<uint32_t>(16, 0));
}

TEST_F(DrawImage, DrawingPastTheEdgesIsCutOff) {
  Canvas image(6, 6, 0xFF204060);
  Canvas target(4, 4);
  Graphics graphics(&target.bitmap);
  // The 6 x 6 image at (-3,-2) covers only target x 0..2 and y 0..3, which includes (0,0).
  ASSERT_EQ(graphics.DrawImage(image.bitmap, -3, -2), Status::Ok);
  // Starting at 2.5, this destination runs far past the 4 x 4 target. The centre 3.5 of pixel
  // (3,3) falls inside it, and a single colour resamples to itself.
  ASSERT_EQ(graphics.DrawImage(image.bitmap, RectF{2.5f, 2.5f, 30, 30}), Status::Ok);
  EXPECT_EQ(target.At(0, 0), 0xFF204060u);
  EXPECT_EQ(target.At(3, 3), 0xFF204060u);
}

}  // namespace
}  // namespace qelo::test
