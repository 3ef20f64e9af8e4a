// Regions (combination, hit tests, filling, clipping) and dashed pens.
#include <gtest/gtest.h>

#include <string>

#include "canvas.h"
#include "gdiplus/graphics.h"

namespace qelo::test {
namespace {

using namespace qelo::gdiplus;

class RegionsAndPens : public GdiplusTest {};

// Pairs a region with a name that appears in failure messages.
struct RegionCase {
  const char* name;
  Region region;
};

// Builds six regions: one for each combine operation, one starting infinite and one empty. Each is
// tested within the 24 x 16 area.
std::vector<RegionCase> RegionCases() {
  std::vector<RegionCase> cases;
  Region frameMinusCrop(RectF{0, 0, 24, 16});
  // The fractional edges check that filling and IsVisible decide border pixels the same way.
  frameMinusCrop.Exclude(RectF{6.2f, 4.7f, 9.6f, 6.1f});
  cases.push_back({"frame minus crop", frameMinusCrop});
  Region united(RectF{1, 1, 5, 5});
  // The two rectangles overlap at x 4..5, so the union joins them.
  united.Union(RectF{4, 3, 10, 2});
  cases.push_back({"union", united});
  Region crossed(RectF{2, 2, 12, 8});
  // x 2..13 and x 8..27 overlap at x 8..13; y 2..9 and y 0..4 overlap at y 2..4. Only that strip
  // remains.
  crossed.Intersect(RectF{8, 0, 20, 5});
  cases.push_back({"intersect", crossed});
  Region either(RectF{0, 0, 10, 10});
  // The overlap at x and y 5..9 drops out, leaving two L shapes.
  either.Xor(RectF{5, 5, 10, 10});
  cases.push_back({"xor", either});
  Region nested;  // infinite
  nested.Exclude(united);
  // Intersecting the infinite remainder with a rectangle makes it finite and fitted to the area.
  nested.Intersect(RectF{0, 0, 20, 12});
  cases.push_back({"infinite minus a region", nested});
  Region nothing;
  nothing.MakeEmpty();
  cases.push_back({"empty", nothing});
  return cases;
}

TEST_F(RegionsAndPens, FillRegionPaintsExactlyTheInsidePixels) {
  for (const RegionCase& c : RegionCases()) {
    Canvas canvas(24, 16);
    ASSERT_EQ(Graphics(&canvas.bitmap).FillRegion(SolidBrush(Color(0xFFFFFFFF)), c.region), Status::Ok) << c.name;
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 24; ++x) {
        // A pixel must be painted exactly when IsVisible says it is inside, on every edge and in
        // every case.
        EXPECT_EQ(canvas.At(x, y) != 0, c.region.IsVisible(x, y)) << c.name << " at " << x << "," << y;
      }
    }
  }
}

TEST_F(RegionsAndPens, ShadeOutsideTheCropLeavesTheCropUntouched) {
  // The player's crop editing: darken the frame outside the crop rectangle.
  Canvas frame(16, 12);
  FillFragile(frame);
  const std::vector<uint32_t> before = frame.pixels;
  Region outside(RectF{0, 0, 16, 12});
  outside.Exclude(RectF{4, 3, 6, 5});
  // Half-transparent black is drawn over everything except the crop rectangle at x 4..9 and y
  // 3..7.
  ASSERT_EQ(Graphics(&frame.bitmap).FillRegion(SolidBrush(Color(0x80000000)), outside), Status::Ok);
  for (int y = 0; y < 12; ++y) {
    for (int x = 0; x < 16; ++x) {
      const bool crop = x >= 4 && x < 10 && y >= 3 && y < 8;
      if (crop) {
        // Crop pixels must stay bit for bit the same.
        EXPECT_EQ(frame.At(x, y), before[y * 16 + x]) << x << "," << y;
      } else {
        // A source-over blend with alpha 0x80 can only raise alpha to 0x80 or more, whatever was
        // beneath.
        EXPECT_GE(frame.At(x, y) >> 24, 0x80u) << x << "," << y;
      }
    }
  }
}

TEST_F(RegionsAndPens, ClipsCombine) {
  Canvas canvas(10, 10);
  Graphics graphics(&canvas.bitmap);
  // The first clip keeps x 0..5.
  ASSERT_EQ(graphics.SetClip(Region(RectF{0, 0, 6, 10})), Status::Ok);
  // Intersecting with x 3..9 leaves x 3..5.
  ASSERT_EQ(graphics.SetClip(Region(RectF{3, 0, 7, 10}), CombineMode::Intersect), Status::Ok);
  // Excluding rows 0..1 leaves x 3..5 on rows 2..9.
  ASSERT_EQ(graphics.SetClip(Region(RectF{0, 0, 10, 2}), CombineMode::Exclude), Status::Ok);
  ASSERT_EQ(graphics.FillRectangle(SolidBrush(Color(0xFF00FF00)), {0, 0, 10, 10}), Status::Ok);
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 10; ++x) {
      EXPECT_EQ(canvas.At(x, y) != 0, x >= 3 && x < 6 && y >= 2) << x << "," << y;
    }
  }
  // After the reset, (0,0), which was clipped out before, can be painted.
  graphics.ResetClip();
  ASSERT_EQ(graphics.FillRectangle(SolidBrush(Color(0xFF0000FF)), {0, 0, 1, 1}), Status::Ok);
  EXPECT_EQ(canvas.At(0, 0), 0xFF0000FFu);
}

TEST_F(RegionsAndPens, RegionBoundsHoldTheInside) {
  for (const RegionCase& c : RegionCases()) {
    const RectF b = c.region.GetBounds();
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 24; ++x) {
        if (!c.region.IsVisible(x, y)) continue;
        // Each visible pixel's centre must lie inside the bounds, with the far sides open. The
        // bounds are not checked for tightness.
        EXPECT_TRUE(x + 0.5f >= b.X && x + 0.5f < b.X + b.Width && y + 0.5f >= b.Y && y + 0.5f < b.Y + b.Height)
            << c.name;
      }
    }
  }
}

// The top edge of a rectangle outline, as 'x' for drawn and '.' for not.
std::string TopEdge(DashStyle dash, float width = 1) {
  Canvas canvas(40, 12);
  Pen pen(Color(0xFF0000FF), width);
  pen.SetDashStyle(dash);
  // The outline's top edge runs along row 2 from x 2 to x 34 inclusive.
  EXPECT_EQ(Graphics(&canvas.bitmap).DrawRectangle(pen, {2, 2, 32, 6}), Status::Ok);
  std::string edge;
  // Samples all 33 pixels of that edge, corners included.
  for (int x = 2; x <= 34; ++x) edge += canvas.At(x, 2) ? 'x' : '.';
  return edge;
}

TEST_F(RegionsAndPens, SolidOutlineCoversEdgePixelsOnly) {
  Canvas canvas(20, 12);
  FillFragile(canvas);
  const std::vector<uint32_t> before = canvas.pixels;
  // A pen constructed with only a colour, used here as the plain one-pixel case.
  ASSERT_EQ(Graphics(&canvas.bitmap).DrawRectangle(Pen(Color(0xFF0000FF)), {2, 3, 10, 5}), Status::Ok);
  for (int y = 0; y < 12; ++y) {
    for (int x = 0; x < 20; ++x) {
      // The outline takes both end columns and rows, so a width of 10 covers x 2..12 and a height
      // of 5 covers y 3..8.
      const bool inBox = x >= 2 && x <= 12 && y >= 3 && y <= 8;
      const bool edge = inBox && (x == 2 || x == 12 || y == 3 || y == 8);
      // Only edge pixels become blue. Inside and outside keep their old words.
      EXPECT_EQ(canvas.At(x, y), edge ? 0xFF0000FFu : before[y * 20 + x]) << x << "," << y;
    }
  }
}

TEST_F(RegionsAndPens, DashStylesFollowTheirPatterns) {
  EXPECT_EQ(TopEdge(DashStyle::Solid), std::string(33, 'x'));
  const struct {
    DashStyle dash;
    // The periods at pen width 1 are 3 on and 1 off for a dash, and 1 on and 1 off for a dot.
    const char* period;
  } cases[] = {{DashStyle::Dash, "xxx."}, {DashStyle::Dot, "x."}, {DashStyle::DashDot, "xxx.x."},
               {DashStyle::DashDotDot, "xxx.x.x."}};
  for (const auto& c : cases) {
    const std::string edge = TopEdge(c.dash);
    const std::string period = c.period;
    // The pattern starts at the corner; compare whole periods after it.
    const std::string body = edge.substr(1, 24);
    bool found = false;
    // Tries every phase, so the pattern may start anywhere in its cycle after the corner.
    for (std::size_t shift = 0; shift < period.size() && !found; ++shift) {
      std::string expected;
      while (expected.size() < body.size() + shift) expected += period;
      found = body == expected.substr(shift, body.size());
    }
    EXPECT_TRUE(found) << edge << " should repeat " << period;
  }
}

TEST_F(RegionsAndPens, DashesScaleWithThePenWidth) {
  Canvas canvas(60, 20);
  Pen pen(Color(0xFF0000FF), 3);
  pen.SetDashStyle(DashStyle::Dash);
  ASSERT_EQ(Graphics(&canvas.bitmap).DrawRectangle(pen, {4, 4, 48, 10}), Status::Ok);
  int longestRun = 0, run = 0;
  // Scans row 4 from x 8 to x 49, away from the corners where the side edges also paint.
  for (int x = 8; x < 50; ++x) {
    run = canvas.At(x, 4) ? run + 1 : 0;
    longestRun = std::max(longestRun, run);
  }
  EXPECT_EQ(longestRun, 9);  // 3 widths of 3 pixels
}

TEST_F(RegionsAndPens, HugeShapesDrawWhatFallsOnTheSurface) {
  // 3e9 is larger than any 32-bit int, so these edges cannot be used as int pixel coordinates as
  // they stand.
  constexpr float kFar = 3e9f;
  Canvas canvas(12, 8);
  Graphics graphics(&canvas.bitmap);
  ASSERT_EQ(graphics.FillRectangle(SolidBrush(Color(0xFF0000FF)), {-kFar, -kFar, 2 * kFar, 2 * kFar}), Status::Ok);
  // The fill covers all 12 x 8 = 96 pixels.
  EXPECT_EQ(canvas.pixels, std::vector<uint32_t>(96, 0xFF0000FF));
  // A region three rows high (y 2..4) that runs far past both sides.
  Region huge(RectF{-kFar, 2, 2 * kFar, 3});
  ASSERT_EQ(graphics.FillRegion(SolidBrush(Color(0xFF00FF00)), huge), Status::Ok);
  // Only the top edge at y 6 falls on the surface. The sides and the bottom lie billions of pixels
  // away.
  ASSERT_EQ(graphics.DrawRectangle(Pen(Color(0xFFFF0000)), {-kFar, 6, 2 * kFar, kFar}), Status::Ok);
  for (int y = 0; y < 8; ++y) {
    // Rows 2..4 are green, row 6 is red, and all other rows keep the blue fill.
    const uint32_t expected = y >= 2 && y < 5 ? 0xFF00FF00 : y == 6 ? 0xFFFF0000 : 0xFF0000FF;
    for (int x = 0; x < 12; ++x) EXPECT_EQ(canvas.At(x, y), expected) << x << "," << y;
  }
}

TEST_F(RegionsAndPens, BadPensAreRefused) {
  Canvas canvas(4, 4);
  Graphics graphics(&canvas.bitmap);
  // A pen of width 0 is refused.
  EXPECT_EQ(graphics.DrawRectangle(Pen(Color(0xFFFFFFFF), 0), {0, 0, 2, 2}), Status::InvalidParameter);
  // A pen of NaN width is refused the same way.
  EXPECT_EQ(graphics.DrawRectangle(Pen(Color(0xFFFFFFFF), NAN), {0, 0, 2, 2}), Status::InvalidParameter);
  // The refused calls drew nothing.
  EXPECT_EQ(canvas.pixels, std::vector<uint32_t>(16, 0));
}

}  // namespace
}  // namespace qelo::test
