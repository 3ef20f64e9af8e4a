// The drop-down arrow, the gradient ring and the check glyph.
#include <gtest/gtest.h>

#include "ct/common/ct_common_color.h"
#include "ct/common/ct_common_glyphs.h"
#include "paint_canvas.h"

namespace qelo::ct {
namespace {

using namespace vcl;
using test::kGround;
using test::PaintCanvas;
using test::Rgb;

// The arrow is four rows that each widen by one pixel per side going up: 1, 3, 5 and 7 pixels on
// rows 7, 6, 5 and 4. Each row is checked at both ends and just past them, so a row that is too
// wide also fails.
TEST(DropDownArrow, IsASolidTriangleBelowTheCentre) {
  // 12 x 12: centre x 6; the height is even, so y = 6 - 1 + 2 = 7.
  PaintCanvas c(12, 12, kGround);
  // A white brush is far from black, so the enabled arrow is plain black here; the dark-brush case
  // below shows the colour changing.
  c.canvas.Brush()->SetColor(clWhite);
  PaintDropDownButton(c.canvas, TRect{0, 0, 12, 12}, 0, true);
  EXPECT_EQ(c.At(6, 7), Rgb(clBlack));
  for (int row = 1; row <= 3; ++row) {
    EXPECT_EQ(c.At(6 - row, 7 - row), Rgb(clBlack)) << row;
    EXPECT_EQ(c.At(6 + row, 7 - row), Rgb(clBlack)) << row;
    EXPECT_EQ(c.At(6 - row - 1, 7 - row), kGround) << row;
    EXPECT_EQ(c.At(6 + row + 1, 7 - row), kGround) << row;
  }
  // 1 + 3 + 5 + 7 = 16 black pixels means nothing outside the four rows was inked.
  EXPECT_EQ(c.Count(Rgb(clBlack)), 1 + 3 + 5 + 7);
  // Row 8 is just under the tip and row 3 is just above the widest row, so both must stay
  // untouched.
  EXPECT_EQ(c.At(6, 8), kGround);
  EXPECT_EQ(c.At(6, 3), kGround);
}

// An odd height drops the minus one from the even-height formula: 11 / 2 = 5, so the tip sits at 0
// + 5 + 2 = 7 instead of 6.
TEST(DropDownArrow, OddHeightsCentreOneLower) {
  PaintCanvas c(11, 11, kGround);
  PaintDropDownButton(c.canvas, TRect{0, 0, 11, 11}, 0, true);
  EXPECT_EQ(c.At(5, 7), Rgb(clBlack));  // 0 + 5 + 2
  EXPECT_EQ(c.At(5, 8), kGround);
}

TEST(DropDownArrow, ColourFollowsTheStateAndTheBrush) {
  PaintCanvas disabled(12, 12, kGround), dark(12, 12, kGround);
  // Passing false as the last argument takes the disabled path, which draws in the button shadow
  // colour whatever the brush is.
  PaintDropDownButton(disabled.canvas, TRect{0, 0, 12, 12}, 0, false);
  EXPECT_EQ(disabled.At(6, 7), Rgb(clBtnShadow));
  dark.canvas.Brush()->SetColor(0x101010);  // similar to black: the arrow must stay visible
  PaintDropDownButton(dark.canvas, TRect{0, 0, 12, 12}, 0, true);
  EXPECT_EQ(dark.At(6, 7), Rgb(cl3DDkShadow));
}

// Whatever pen and brush changes the painter makes while drawing, it must put them back, so a
// caller that paints after it keeps its own dotted pen and yellow brush.
TEST(DropDownArrow, KeepsTheCanvasPenStyleAndBrushColour) {
  PaintCanvas c(12, 12, kGround);
  c.canvas.Brush()->SetColor(clYellow);
  c.canvas.Pen()->SetStyle(psDot);
  PaintDropDownButton(c.canvas, TRect{0, 0, 12, 12}, 0, true);
  EXPECT_EQ(c.canvas.Brush()->Color(), clYellow);
  EXPECT_EQ(c.canvas.Pen()->Style(), psDot);
}

TEST(DropDownArrow, ThemedStyleDrawsTheChevron) {
  // y = 10 - 1 + 4 = 13 on a 20-high rectangle; the chevron's tip is (10, 13).
  PaintCanvas c(20, 20, kGround);
  // Style 1 draws a chevron, not the solid triangle: (7, 8) and (13, 8) are on its two arms, (10,
  // 11) is on the way down to the tip, and (10, 7) is the gap between the arms.
  PaintDropDownButton(c.canvas, TRect{0, 0, 20, 20}, 1, true);
  EXPECT_NE(c.At(10, 11), kGround) << c.Picture(kGround);
  EXPECT_NE(c.At(7, 8), kGround) << c.Picture(kGround);
  EXPECT_NE(c.At(13, 8), kGround) << c.Picture(kGround);
  EXPECT_EQ(c.At(10, 7), kGround) << "the notch above the tip" << c.Picture(kGround);
  // The ink box bounds every non-ground pixel, so the chevron must lie within rows 6 to 14.
  const TRect ink = c.InkBox(kGround);
  EXPECT_GE(ink.top, 6);
  EXPECT_LE(ink.bottom, 14);
}

TEST(GradientRing, PaintsTwoPixelsInsideTheRectangleOnly) {
  // The ring is only painted on a full-colour display (see the last ring test), and the flag is
  // global, so each ring test sets it first.
  SetFullColorDisplay(true);
  PaintCanvas c(12, 12, kGround);
  // The rectangle is 10 x 10 = 100 pixels. A two-pixel ring leaves a 6 x 6 = 36 hole, so 64 pixels
  // are painted and 144 - 64 = 80 keep the ground. With gdHorizontalEnd the ring starts red at the
  // top left and ends blue at the bottom right.
  PaintGradientRing(c.canvas, TRect{1, 1, 11, 11}, gdHorizontalEnd, clRed, clBlue);
  EXPECT_EQ(c.At(1, 1), Rgb(clRed));
  EXPECT_EQ(c.At(10, 10), Rgb(clBlue));
  EXPECT_NE(c.At(2, 6), kGround);
  EXPECT_NE(c.At(9, 6), kGround);
  // (3, 3) is the first pixel of the hole, because the ring covers columns and rows 1 and 2.
  EXPECT_EQ(c.At(3, 3), kGround);
  EXPECT_EQ(c.At(0, 0), kGround);
  EXPECT_EQ(c.Count(kGround), 144 - (100 - 36));
}

TEST(GradientRing, KeepsTheCanvasClipping) {
  SetFullColorDisplay(true);
  PaintCanvas c(12, 12, kGround);
  // The clip is narrowed to the left half, x 0 to 5, before the ring is drawn.
  win::IntersectClipRect(c.canvas.Handle(), 0, 0, 6, 12);
  PaintGradientRing(c.canvas, TRect{0, 0, 12, 12}, gdVerticalEnd, clRed, clBlue);
  EXPECT_EQ(c.At(11, 0), kGround) << "outside the clip before the ring";
  // This fill after the ring shows which clip is still in force: the hole must be paintable and
  // the right half must stay clipped, so the ring restored the caller's clip exactly.
  c.canvas.Brush()->SetColor(clYellow);
  c.canvas.FillRect(TRect{0, 0, 12, 12});
  EXPECT_EQ(c.At(3, 3), Rgb(clYellow)) << "inside the ring's hole";
  EXPECT_EQ(c.At(8, 3), kGround) << "still clipped";
}

TEST(GradientRing, NeedsAFullColourDisplay) {
  SetFullColorDisplay(false);
  PaintCanvas c(12, 12, kGround);
  PaintGradientRing(c.canvas, TRect{0, 0, 12, 12}, gdHorizontalEnd, clRed, clBlue);
  EXPECT_EQ(c.Count(kGround), 144);
  // Turn the global flag back on so later tests in this process paint rings again.
  SetFullColorDisplay(true);
}

constexpr TRect kGlyph{0, 0, 13, 13};

// Each colour role gets its own colour, so a pixel's colour shows which role painted it.
TCheckGlyph Glyph(TCheckGlyphState state, TCheckDrawState draw) {
  TCheckGlyph g;
  g.State = state;
  g.DrawState = draw;
  g.FrameColor = clNavy;
  g.Color = clWhite;
  g.FocusColor = clAqua;
  g.ReadOnlyColor = clSilver;
  g.DisabledColor = clGray;
  g.CheckColor = clBlack;
  g.HotFrameColor = clRed;
  g.HotFillColor = clYellow;
  return g;
}

// The tick's pixels for a 13 x 13 glyph: the inner rectangle starts at
// (1, 1), so x0 = 1 and y0 = 0.
std::vector<TPoint> TickPixels() {
  // 7 fixed pixels, then 3 per step for 4 steps, then 2 more: 7 + 12 + 2 = 21, the black count the
  // checked test expects.
  std::vector<TPoint> tick{{3, 5}, {3, 6}, {3, 7}, {4, 6}, {4, 7}, {4, 8}, {5, 7}};
  for (int i = 0; i <= 3; ++i) {
    tick.push_back({5 + i, 8 - i});
    tick.push_back({5 + i, 9 - i});
    tick.push_back({6 + i, 6 - i});
  }
  tick.push_back({9, 4});
  tick.push_back({9, 5});
  return tick;
}

TEST(CheckGlyph, CheckedDrawsOutlineFillAndTick) {
  PaintCanvas c(13, 13, kGround);
  const TRect inner = PaintCheckGlyph(c.canvas, kGlyph, Glyph(cgsChecked, cdsNormal));
  // The returned inner rectangle is the glyph less its one-pixel outline on every side.
  EXPECT_TRUE(win::EqualRect(&inner, std::array<TRect, 1>{TRect{1, 1, 12, 12}}.data()));
  // The outline of a 13 x 13 square is 13 * 4 - 4 = 48 pixels.
  EXPECT_EQ(c.Count(Rgb(clNavy)), 48);
  for (const TPoint& p : TickPixels()) EXPECT_EQ(c.At(p.x, p.y), Rgb(clBlack)) << p.x << "," << p.y;
  EXPECT_EQ(c.Count(Rgb(clBlack)), 21);
  // The inner 11 x 11 = 121 pixels are fill or tick, and the tick takes 21 of them.
  EXPECT_EQ(c.Count(Rgb(clWhite)), 121 - 21);
}

TEST(CheckGlyph, GrayedFillsTheMiddle) {
  PaintCanvas c(13, 13, kGround);
  PaintCheckGlyph(c.canvas, kGlyph, Glyph(cgsGrayed, cdsNormal));
  // The grayed state fills a 7 x 7 = 49 square from (3, 3) to (9, 9) in the check colour, and
  // leaves a one-pixel band of fill around it at (2, 2).
  EXPECT_EQ(c.Count(Rgb(clBlack)), 49);
  EXPECT_EQ(c.At(3, 3), Rgb(clBlack));
  EXPECT_EQ(c.At(9, 9), Rgb(clBlack));
  EXPECT_EQ(c.At(2, 2), Rgb(clWhite));
}

struct FillCase {
  TCheckDrawState draw;
  bool focused, readOnly, readOnlyOnFocus;
  TColor fill;
};

class CheckGlyphFill : public testing::TestWithParam<FillCase> {};

// The glyph is unchecked, so the centre pixel (6, 6) shows the fill alone.
TEST_P(CheckGlyphFill, ChoosesTheFillColour) {
  const FillCase f = GetParam();
  TCheckGlyph g = Glyph(cgsUnchecked, f.draw);
  g.Focused = f.focused;
  g.ReadOnly = f.readOnly;
  g.ReadOnlyColorOnFocus = f.readOnlyOnFocus;
  PaintCanvas c(13, 13, kGround);
  PaintCheckGlyph(c.canvas, kGlyph, g);
  EXPECT_EQ(c.At(6, 6), Rgb(f.fill));
}

// Focus wins over read-only unless ReadOnlyColorOnFocus is set. Pressed darkens the focus colour
// by 20 even without focus. Disabled wins over focus.
INSTANTIATE_TEST_SUITE_P(States, CheckGlyphFill,
                         testing::Values(FillCase{cdsNormal, false, false, false, clWhite},
                                         FillCase{cdsNormal, false, true, false, clSilver},
                                         FillCase{cdsNormal, true, false, false, clAqua},
                                         FillCase{cdsNormal, true, true, false, clAqua},
                                         FillCase{cdsNormal, true, true, true, clSilver},
                                         FillCase{cdsPressed, false, false, false, DarkenColor(clAqua, 20)},
                                         FillCase{cdsDisabled, true, false, false, clGray}));

TEST(CheckGlyph, DisabledTickIsInShadow) {
  PaintCanvas c(13, 13, kGround);
  PaintCheckGlyph(c.canvas, kGlyph, Glyph(cgsChecked, cdsDisabled));
  // (3, 5) is the first tick pixel; when disabled the whole tick is in the shadow colour, so no
  // black is left.
  EXPECT_EQ(c.At(3, 5), Rgb(clBtnShadow));
  EXPECT_EQ(c.Count(Rgb(clBlack)), 0);
}

// In the default hot style the frame stays navy, a two-pixel ring runs from HotFrameColor at (1,
// 1) to HotFillColor at (11, 11), and the hole from (3, 3) keeps the normal fill.
TEST(CheckGlyph, HotInteriorGetsAGradientRing) {
  SetFullColorDisplay(true);
  PaintCanvas c(13, 13, kGround);
  PaintCheckGlyph(c.canvas, kGlyph, Glyph(cgsUnchecked, cdsHot));
  EXPECT_EQ(c.At(0, 0), Rgb(clNavy)) << "the frame keeps its colour";
  EXPECT_EQ(c.At(1, 1), Rgb(clRed));
  EXPECT_EQ(c.At(11, 11), Rgb(clYellow));
  EXPECT_EQ(c.At(6, 6), Rgb(clWhite));
  EXPECT_EQ(c.At(3, 3), Rgb(clWhite));
}

TEST(CheckGlyph, HotFrameStyleDrawsTwoOutlines) {
  TCheckGlyph g = Glyph(cgsChecked, cdsHot);
  g.HotTrackStyle = htsFrame;
  PaintCanvas c(13, 13, kGround);
  PaintCheckGlyph(c.canvas, kGlyph, g);
  EXPECT_EQ(c.At(0, 0), Rgb(clRed));
  EXPECT_EQ(c.At(1, 1), Rgb(clRed));
  EXPECT_EQ(c.At(2, 2), Rgb(clWhite));
  // The htsFrame style draws the 48-pixel outer outline and the 11 x 11 one inside it, 11 * 4 - 4
  // = 40 pixels, both in HotFrameColor.
  EXPECT_EQ(c.Count(Rgb(clRed)), 48 + 40);
}

}  // namespace
}  // namespace qelo::ct
