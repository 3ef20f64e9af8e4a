// Fonts, metrics, text output and DrawText formatting.
#include <gtest/gtest.h>

#include <algorithm>

#include "canvas.h"

namespace qelo::test {
namespace {

// Builds the font request from the face, height, escapement and weight only. A negative height
// asks for the em size and a positive one for the whole cell, as the metrics test checks; an
// escapement of 900 gives the rotated text used below.
HFONT MakeFont(const std::string& face, int height, int escapement = 0, int weight = FW_NORMAL) {
  LOGFONT log;
  log.lfFaceName = face;
  log.lfHeight = height;
  log.lfEscapement = escapement;
  log.lfWeight = weight;
  return CreateFontIndirect(&log);
}

// Selects the font into a one-pixel canvas and asks for the face it actually got, so the result is
// the face matched after any fallback, not the requested name.
std::string FaceOf(HFONT font) {
  Canvas canvas(1, 1);
  Selected selected(canvas.dc(), font);
  std::string face;
  GetTextFace(canvas.dc(), &face);
  return face;
}

TEST(GdiFonts, MissingFacesFallBackToTheInstalledSansFace) {
  // An empty face name gives the default sans face, which each missing name is then compared
  // against.
  const std::string sans = FaceOf(MakeFont("", -12));
  EXPECT_FALSE(sans.empty());
  for (const char* missing : {"Verdana", "Tahoma", "MS Sans Serif", "Marlett", "No Such Face 123"}) {
    EXPECT_EQ(FaceOf(MakeFont(missing, -12)), sans) << missing;
  }
  EXPECT_EQ(FaceOf(MakeFont("DejaVu Serif", -12)), "DejaVu Serif") << "an installed face is kept";
}

// The symbol face of window glyphs draws its letters as the pictures they
// stand for: "r" is the close cross, not the letter.
TEST(GdiFonts, WindowGlyphFaceDrawsTheCloseCrossForR) {
  // Draws the text at (4, 2) on a 24 by 24 canvas with no background fill and returns every pixel,
  // so two faces can be compared exactly.
  auto draw = [](const std::string& face, const char* text) {
    Canvas canvas(24, 24);
    Selected font(canvas.dc(), MakeFont(face, -14));
    SetBkMode(canvas.dc(), TRANSPARENT);
    TextOut(canvas.dc(), 4, 2, text);
    return canvas.Pixels();
  };
  EXPECT_EQ(draw("Marlett", "r"), draw("", "\u2715"));
  EXPECT_NE(draw("Marlett", "r"), draw("", "r"));
  EXPECT_EQ(draw("Marlett", "x"), draw("", "x")) << "letters without a picture stay letters";
}

TEST(GdiFonts, MetricsFollowTheLogicalHeight) {
  Canvas canvas(1, 1);
  TEXTMETRIC em{}, cell{};
  {
    // The two fonts are selected in separate scopes so each metrics read sees only its own font.
    Selected font(canvas.dc(), MakeFont("Verdana", -20));
    ASSERT_TRUE(GetTextMetrics(canvas.dc(), &em));
  }
  {
    Selected font(canvas.dc(), MakeFont("Verdana", 20));
    ASSERT_TRUE(GetTextMetrics(canvas.dc(), &cell));
  }
  EXPECT_EQ(em.tmAscent + em.tmDescent, em.tmHeight);
  EXPECT_GE(em.tmHeight, 20) << "a negative height is the em, the cell is larger";
  // With an em of 20 the internal leading is whatever the cell adds to it: a cell height of 24
  // gives a leading of 4.
  EXPECT_EQ(em.tmInternalLeading, em.tmHeight - 20);
  EXPECT_NEAR(cell.tmHeight, 20, 1) << "a positive height is the cell";
  EXPECT_TRUE(em.tmPitchAndFamily & TMPF_TRUETYPE) << "outline faces report the scalable flag";
  EXPECT_TRUE(em.tmPitchAndFamily & TMPF_FIXED_PITCH) << "set for variable pitch";
  EXPECT_GT(em.tmAveCharWidth, 0);
  EXPECT_GE(em.tmMaxCharWidth, em.tmAveCharWidth);
}

TEST(GdiFonts, PointSizesAtNinetySixDpi) {
  // At 96 dpi a point is 96/72 pixels, rounded and negated to request the em: 8 pt is 10.67,
  // giving -11; 9 pt gives -12; 12 pt gives -16.
  EXPECT_EQ(PointsToFontHeight(8), -11);
  EXPECT_EQ(PointsToFontHeight(9), -12);
  EXPECT_EQ(PointsToFontHeight(12), -16);
}

TEST(GdiText, ExtentGrowsWithTextAndBoldIsWider) {
  Canvas canvas(1, 1);
  Selected font(canvas.dc(), MakeFont("Tahoma", -13));
  SIZE a, ab, empty;
  GetTextExtentPoint32(canvas.dc(), "Hello", &a);
  GetTextExtentPoint32(canvas.dc(), "Hello world", &ab);
  // The empty string must measure zero wide, yet the call still fills in a height.
  GetTextExtentPoint32(canvas.dc(), "", &empty);
  TEXTMETRIC tm;
  GetTextMetrics(canvas.dc(), &tm);
  EXPECT_GT(ab.cx, a.cx);
  EXPECT_EQ(a.cy, tm.tmHeight);
  EXPECT_EQ(empty.cx, 0);
  // The bold font replaces the regular one on the same DC, so "Hello" is measured again under the
  // same conditions.
  Selected bold(canvas.dc(), MakeFont("Tahoma", -13, 0, FW_BOLD));
  SIZE b;
  GetTextExtentPoint32(canvas.dc(), "Hello", &b);
  EXPECT_GT(b.cx, a.cx);
}

// One alignment to test; name becomes the instance's suffix and align holds the TA_ flags passed
// to SetTextAlign.
struct AlignCase {
  const char* name;
  unsigned align;
};

class TextAlignTest : public ::testing::TestWithParam<AlignCase> {};

TEST_P(TextAlignTest, ReferencePointSitsWhereTheAlignmentSays) {
  // Horizontal and vertical flags are checked separately, so each instance tests one corner or
  // centre of the text against the reference point (60, 30).
  const unsigned align = GetParam().align;
  Canvas canvas(120, 60);
  Selected font(canvas.dc(), MakeFont("", -16));
  SetBkMode(canvas.dc(), TRANSPARENT);
  SetTextAlign(canvas.dc(), align);
  SIZE size;
  GetTextExtentPoint32(canvas.dc(), "HHH", &size);
  TEXTMETRIC tm;
  GetTextMetrics(canvas.dc(), &tm);
  const int x = 60, y = 30;
  TextOut(canvas.dc(), x, y, "HHH");
  const RECT ink = canvas.InkBox();
  const int center = (ink.left + ink.right) / 2;
  // The centre test comes first because TA_CENTER's bits include TA_RIGHT's, so align & TA_RIGHT
  // alone would also match a centred case.
  if ((align & TA_CENTER) == TA_CENTER) {
    EXPECT_NEAR(center, x, 2);
  } else if (align & TA_RIGHT) {
    EXPECT_NEAR(ink.right, x, 3);
    EXPECT_LE(ink.right, x + 1);
  } else {
    EXPECT_NEAR(ink.left, x, 3);
    EXPECT_GE(ink.left, x);
  }
  // "H" stands on the baseline, ascent - (cap height) below the cell top.
  if ((align & TA_BASELINE) == TA_BASELINE) {
    EXPECT_EQ(ink.bottom, y);
  } else if (align & TA_BOTTOM) {
    EXPECT_EQ(ink.bottom, y - tm.tmDescent);
  } else {
    // With top alignment the baseline lies one ascent below y: an ascent of 15 puts the bottom of
    // the "H" at 45.
    EXPECT_EQ(ink.bottom, y + tm.tmAscent);
  }
}

// The last argument names each instance from its AlignCase name.
INSTANTIATE_TEST_SUITE_P(
    Gdi, TextAlignTest,
    ::testing::Values(AlignCase{"LeftTop", TA_LEFT | TA_TOP}, AlignCase{"CenterTop", TA_CENTER | TA_TOP},
                      AlignCase{"RightTop", TA_RIGHT | TA_TOP}, AlignCase{"LeftBaseline", TA_LEFT | TA_BASELINE},
                      AlignCase{"CenterBaseline", TA_CENTER | TA_BASELINE},
                      AlignCase{"RightBottom", TA_RIGHT | TA_BOTTOM}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GdiText, OpaqueModeFillsTheCellTransparentDoesNot) {
  // The same drawing runs once per mode on a fresh canvas, with a blue background colour and red
  // text.
  for (int mode : {OPAQUE, TRANSPARENT}) {
    Canvas canvas(80, 30);
    Selected font(canvas.dc(), MakeFont("", -14));
    SetBkMode(canvas.dc(), mode);
    SetBkColor(canvas.dc(), kBlue);
    SetTextColor(canvas.dc(), kRed);
    TextOut(canvas.dc(), 5, 5, "Ab");
    SIZE size;
    GetTextExtentPoint32(canvas.dc(), "Ab", &size);
    if (mode == OPAQUE) {
      EXPECT_EQ(canvas.At(5, 5), kBlue);
      // In opaque mode the whole cell from (5, 5) to (5 + cx - 1, 5 + cy - 1) is filled, with the
      // text's first and last pixels in blue, while the pixel just past the cell keeps the
      // background.
      EXPECT_EQ(canvas.At(5 + size.cx - 1, 5 + size.cy - 1), kBlue);
      EXPECT_EQ(canvas.At(5 + size.cx, 5), kWhite);
    } else {
      EXPECT_EQ(canvas.Count(kBlue), 0);
    }
    // Pixels that are neither blue nor white are glyph pixels, red or blended at antialiased
    // edges; both modes must draw some.
    const int text = canvas.width() * canvas.height() - canvas.Count(kBlue) - canvas.Count(kWhite);
    EXPECT_GT(text, 10) << "antialiased glyph pixels";
  }
}

TEST(GdiText, ExtTextOutOpaqueFillsAndClippedStaysInside) {
  Canvas canvas(80, 30);
  Selected font(canvas.dc(), MakeFont("", -20));
  SetBkColor(canvas.dc(), kBlue);
  SetBkMode(canvas.dc(), TRANSPARENT);
  RECT r{10, 5, 30, 25};
  // ETO_OPAQUE fills r with the background colour even though the mode is transparent, and
  // ETO_CLIPPED cuts off the glyphs. They start at y 2, above r's top of 5, and six W's run past
  // r's right edge of 30, so only clipping keeps the ink box equal to r.
  ASSERT_TRUE(ExtTextOut(canvas.dc(), 12, 2, ETO_OPAQUE | ETO_CLIPPED, &r, "WWWWWW"));
  const RECT ink = canvas.InkBox();
  EXPECT_TRUE(EqualRect(&ink, &r)) << canvas.Picture();
  // (10, 24) is r's bottom-left pixel, since the right and bottom edges are exclusive; blue there
  // shows the fill reached it.
  EXPECT_EQ(canvas.At(10, 24), kBlue);
}

TEST(GdiText, RotatedNinetyDegreesRunsUpward) {
  Canvas canvas(60, 120);
  // An escapement of 900 turns the baseline 90 degrees, so the text runs upward from the reference
  // point.
  Selected font(canvas.dc(), MakeFont("Verdana", -16, 900));
  SetBkMode(canvas.dc(), TRANSPARENT);
  SetTextAlign(canvas.dc(), TA_BASELINE);
  SIZE size;
  GetTextExtentPoint32(canvas.dc(), "Docked", &size);
  TEXTMETRIC tm;
  GetTextMetrics(canvas.dc(), &tm);
  TextOut(canvas.dc(), 30, 100, "Docked");
  const RECT ink = canvas.InkBox();
  EXPECT_GT(ink.bottom - ink.top, ink.right - ink.left) << canvas.Picture();
  EXPECT_LE(ink.bottom, 100 + 1);
  // Running upward from y 100, the text's top lies about one extent width above its start.
  EXPECT_NEAR(ink.top, 100 - size.cx, 3);
  // With a vertical baseline at x 30, the ascent lies to its left and the descent to its right.
  EXPECT_LE(ink.right, 30 + tm.tmDescent + 1) << "glyphs stand left of the vertical baseline";
  EXPECT_GE(ink.left, 30 - tm.tmAscent - 1);
}

TEST(GdiText, MonochromeBitmapsGetTheSameLayoutInPureBlackAndWhite) {
  Canvas colour(120, 20);
  // The fourth argument gives the monochrome canvas the test name speaks of; the layout is
  // measured on both canvases before anything is drawn.
  Canvas mono(120, 20, kWhite, true);
  RECT r{0, 0, 120, 20};
  RECT colourCalc = r, monoCalc = r;
  DrawText(colour.dc(), "Mask text 123", &colourCalc, DT_SINGLELINE | DT_CALCRECT);
  DrawText(mono.dc(), "Mask text 123", &monoCalc, DT_SINGLELINE | DT_CALCRECT);
  EXPECT_TRUE(EqualRect(&colourCalc, &monoCalc));
  DrawText(mono.dc(), "Mask text 123", &r, DT_SINGLELINE);
  EXPECT_GT(mono.Count(kBlack), 20);
  // Black and white pixels together cover all 120 by 20, so no grey antialiasing levels appear on
  // the monochrome bitmap.
  EXPECT_EQ(mono.Count(kBlack) + mono.Count(kWhite), 120 * 20);
}

TEST(GdiText, UpdateCurrentPositionAdvancesByTheExtent) {
  Canvas canvas(100, 20);
  // With TA_UPDATECP, TextOut ignores its (50, 50) argument, draws at the current position and
  // moves it on by the text's width.
  SetTextAlign(canvas.dc(), TA_UPDATECP);
  MoveToEx(canvas.dc(), 3, 2, nullptr);
  TextOut(canvas.dc(), 50, 50, "abc");
  SIZE size;
  GetTextExtentPoint32(canvas.dc(), "abc", &size);
  POINT now;
  // MoveToEx returns the old position through now; x has moved from 3 by the width of "abc" and y
  // is unchanged.
  MoveToEx(canvas.dc(), 0, 0, &now);
  EXPECT_EQ(now.x, 3 + size.cx);
  EXPECT_EQ(now.y, 2);
}

// ---- DrawText ------------------------------------------------------------

class DrawTextTest : public ::testing::Test {
 protected:
  // canvas_ is declared before font_, so it is built first and its DC exists when the font is
  // selected into it; the metrics are read after that selection.
  DrawTextTest() : canvas_(200, 120), font_(canvas_.dc(), MakeFont("Tahoma", -13)) {
    SetBkMode(canvas_.dc(), TRANSPARENT);
    GetTextMetrics(canvas_.dc(), &tm_);
  }
  // The rectangle is taken by value because DrawText may change it; the canvas is cleared to white
  // first so each picture starts from the same background.
  std::vector<COLORREF> Draw(const std::string& text, RECT r, unsigned format) {
    canvas_.Fill(kWhite);
    DrawText(canvas_.dc(), text, &r, format);
    return canvas_.Pixels();
  }
  // With DT_CALCRECT nothing is drawn, and the returned copy holds the rectangle the text would
  // need.
  RECT Measure(const std::string& text, RECT r, unsigned format) {
    DrawText(canvas_.dc(), text, &r, format | DT_CALCRECT);
    return r;
  }
  int Width(const std::string& text) {
    SIZE s;
    GetTextExtentPoint32(canvas_.dc(), text, &s);
    return s.cx;
  }

  Canvas canvas_;
  Selected font_;
  TEXTMETRIC tm_;
};

TEST_F(DrawTextTest, CalcRectAgreesWithWhatIsDrawn) {
  const std::string text = "The quick brown fox jumps over the lazy dog again and again";
  for (unsigned format : {0u, unsigned(DT_WORDBREAK), unsigned(DT_WORDBREAK | DT_CENTER),
                          unsigned(DT_SINGLELINE | DT_RIGHT), unsigned(DT_WORDBREAK | DT_RIGHT)}) {
    // The text is far too wide for 120 pixels, so the word-breaking formats wrap it while the
    // others keep one line.
    const RECT r{10, 10, 130, 110};
    const RECT calc = Measure(text, r, format);
    EXPECT_EQ(calc.left, 10);
    EXPECT_EQ(calc.top, 10);
    // The measured height is always a whole number of lines of tmHeight.
    EXPECT_EQ((calc.bottom - calc.top) % tm_.tmHeight, 0);
    // Drawn into the measured rectangle, the text is the same clipped and
    // unclipped inside it, and its ink stays within it but for a pixel of
    // glyph overhang at the sides.
    const std::vector<COLORREF> clipped = Draw(text, calc, format);
    // InkBox below reads this last, unclipped drawing.
    const std::vector<COLORREF> unclipped = Draw(text, calc, format | DT_NOCLIP);
    const RECT ink = canvas_.InkBox();
    // The loops stay inside both the measured rectangle and the 200 by 120 canvas; the pixel index
    // is y * 200 + x.
    for (int y = std::max(0, int(calc.top)); y < std::min(120, int(calc.bottom)); ++y) {
      for (int x = std::max(0, int(calc.left)); x < std::min(200, int(calc.right)); ++x) {
        const size_t i = static_cast<size_t>(y) * 200 + x;
        ASSERT_EQ(clipped[i], unclipped[i]) << "format " << format << " at " << x << "," << y;
      }
    }
    EXPECT_GE(ink.top, calc.top);
    EXPECT_LE(ink.bottom, calc.bottom);
    EXPECT_GE(ink.left, calc.left - 1);
    // The right bound is capped at the canvas width, since ink cannot lie beyond 200.
    EXPECT_LE(ink.right, std::min<int>(calc.right + 1, 200));
  }
}

TEST_F(DrawTextTest, WordBreakMakesLinesThatFit) {
  const RECT r{0, 0, 80, 120};
  const RECT calc = Measure("alpha beta gamma delta epsilon", r, DT_WORDBREAK);
  // Lines are counted from the measured height, one tmHeight each.
  const int lines = (calc.bottom - calc.top) / tm_.tmHeight;
  EXPECT_GE(lines, 2);
  EXPECT_LE(calc.right - calc.left, 80);
  const RECT one = Measure("alpha beta gamma delta epsilon", r, DT_SINGLELINE);
  EXPECT_EQ(one.bottom - one.top, tm_.tmHeight);
  // A word wider than the line stays whole on a line of its own.
  const RECT longWord = Measure("a Supercalifragilistic b", {0, 0, 40, 100}, DT_WORDBREAK);
  // With a width of 40, "a", the long word and "b" each take a line, 3 lines in all, and the
  // rectangle widens to the long word rather than splitting it.
  EXPECT_EQ(longWord.bottom - longWord.top, 3 * tm_.tmHeight);
  EXPECT_EQ(longWord.right - longWord.left, Width("Supercalifragilistic"));
  // As an edit control shows it, the long word is broken where the line
  // ends, and no line is wider than the rectangle.
  const RECT broken = Measure("a Supercalifragilistic b", {0, 0, 40, 100}, DT_WORDBREAK | DT_EDITCONTROL);
  EXPECT_LE(broken.right - broken.left, 40);
  // The broken word needs about one line per 40 pixels: a word 120 wide gives at least 1 + 3 = 4
  // lines.
  EXPECT_GE(broken.bottom - broken.top, (1 + Width("Supercalifragilistic") / 40) * tm_.tmHeight);
  // Hard line breaks count with or without word breaking.
  EXPECT_EQ(Measure("one\r\ntwo\nthree", r, 0).bottom, 3 * tm_.tmHeight);
}

TEST_F(DrawTextTest, ReturnsHeightOrOffsetOfTheTextBottom) {
  RECT r{0, 0, 100, 50};
  // r is not changed without DT_CALCRECT, so the same rectangle serves all three calls;
  // top-aligned text returns just its height.
  EXPECT_EQ(DrawText(canvas_.dc(), "x", &r, DT_SINGLELINE), tm_.tmHeight);
  const int centred = DrawText(canvas_.dc(), "x", &r, DT_SINGLELINE | DT_VCENTER);
  // DT_VCENTER returns the text's bottom: with a tmHeight of 16 the line starts at (50 - 16) / 2 =
  // 17 and ends at 33.
  EXPECT_EQ(centred, (50 - tm_.tmHeight) / 2 + tm_.tmHeight);
  EXPECT_EQ(DrawText(canvas_.dc(), "x", &r, DT_SINGLELINE | DT_BOTTOM), 50);
}

// Searches the shortened text the ellipsis produced among the candidates.
TEST_F(DrawTextTest, EndEllipsisKeepsTheLongestFittingStart) {
  const std::string text = "A rather long caption that does not fit";
  const RECT r{0, 0, 90, 20};
  const RECT calc = Measure(text, r, DT_SINGLELINE | DT_END_ELLIPSIS);
  EXPECT_LE(calc.right, 90);
  const std::vector<COLORREF> drawn = Draw(text, r, DT_SINGLELINE | DT_END_ELLIPSIS);
  std::string kept;
  // Counting down from the full length makes the first prefix that fits with "..." the longest
  // one.
  for (size_t n = text.size(); n > 0; --n) {
    if (Width(text.substr(0, n) + "...") <= 90) {
      kept = text.substr(0, n) + "...";
      break;
    }
  }
  ASSERT_FALSE(kept.empty());
  // The candidate is drawn with DT_NOPREFIX so it is shown exactly as its characters stand.
  EXPECT_EQ(drawn, Draw(kept, r, DT_SINGLELINE | DT_NOPREFIX));
  // Text that fits is left alone.
  EXPECT_EQ(Draw("Short", r, DT_SINGLELINE | DT_END_ELLIPSIS), Draw("Short", r, DT_SINGLELINE));
}

TEST_F(DrawTextTest, PathEllipsisKeepsTheLastElement) {
  struct Case {
    std::string path;
    std::string tail;
  };
  // A folder's trailing separator stays with its name.
  for (const Case& c : {Case{"/home/user/Videos/holiday/2009/summer/clip-0001.avi", "/clip-0001.avi"},
                        Case{"/home/user/Videos/holiday/2009/summer/Clipshift/", "/Clipshift/"},
                        Case{"C:\\Users\\someone\\Documents\\Holiday films\\Clipshift\\", "\\Clipshift\\"}}) {
    const RECT r{0, 0, 150, 20};
    const std::vector<COLORREF> drawn = Draw(c.path, r, DT_SINGLELINE | DT_PATH_ELLIPSIS);
    std::string kept;
    // Only the part before the tail is shortened, so the search starts where the tail begins and
    // the kept text always ends with the whole last element.
    for (size_t n = c.path.size() - c.tail.size(); n > 0; --n) {
      if (Width(c.path.substr(0, n) + "..." + c.tail) <= 150) {
        kept = c.path.substr(0, n) + "..." + c.tail;
        break;
      }
    }
    ASSERT_FALSE(kept.empty()) << c.path;
    EXPECT_EQ(drawn, Draw(kept, r, DT_SINGLELINE)) << c.path;
    // The measured right edge never passes the 150-pixel width.
    EXPECT_LE(Measure(c.path, r, DT_SINGLELINE | DT_PATH_ELLIPSIS).right, 150) << c.path;
  }
}

TEST_F(DrawTextTest, PrefixMarksUnderlineOneCharacterAndDoubleMarksShowOne) {
  const RECT r{0, 0, 200, 30};
  // "&" marks the next character, so "&File" draws "File" with the F underlined.
  const std::vector<COLORREF> marked = Draw("&File", r, DT_SINGLELINE);
  const std::vector<COLORREF> plain = Draw("File", r, DT_SINGLELINE);
  EXPECT_NE(marked, plain);
  // The difference is an underline: below the baseline, under the F only.
  const int fWidth = Width("F");
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 200; ++x) {
      const size_t i = static_cast<size_t>(y) * 200 + x;
      if (marked[i] == plain[i]) continue;
      // Every changed pixel lies at or below the ascent and within the F's width plus a pixel of
      // overhang.
      EXPECT_GE(y, tm_.tmAscent) << x << "," << y;
      EXPECT_LE(x, fWidth + 1) << x << "," << y;
    }
  }
  // "&&" draws a single "&" and marks nothing.
  EXPECT_EQ(Draw("Fish && Chips", r, DT_SINGLELINE), Draw("Fish & Chips", r, DT_SINGLELINE | DT_NOPREFIX));
  EXPECT_EQ(Draw("&File", r, DT_SINGLELINE | DT_HIDEPREFIX), plain);
  EXPECT_NE(Draw("&File", r, DT_SINGLELINE | DT_NOPREFIX), plain) << "the mark itself is shown";
  // The marker takes no width: "&File" measures the same as "File".
  EXPECT_EQ(Measure("&File", r, DT_SINGLELINE).right, Width("File"));
}

TEST_F(DrawTextTest, AlignmentFlagsPlaceTheLine) {
  const RECT r{0, 0, 200, 60};
  const int w = Width("Middle");
  Draw("Middle", r, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
  const RECT centred = canvas_.InkBox();
  // Centred both ways in 200 by 60, the ink's middle lies near (100, 30); vertically within half a
  // line, since glyph ink does not fill the whole cell.
  EXPECT_NEAR((centred.left + centred.right) / 2, 100, 2);
  EXPECT_NEAR((centred.top + centred.bottom) / 2, 30, tm_.tmHeight / 2);
  Draw("Middle", r, DT_SINGLELINE | DT_RIGHT | DT_BOTTOM);
  const RECT right = canvas_.InkBox();
  EXPECT_LE(right.right, 200);
  // Right-aligned, the ink starts no further left than the text's width from the right edge, less
  // a pixel of overhang.
  EXPECT_GE(right.left, 200 - w - 1);
  EXPECT_LE(right.bottom, 60);
  EXPECT_GT(right.top, 60 - tm_.tmHeight);
}

TEST_F(DrawTextTest, ExpandTabsUsesStopsOfEightAverageCharacters) {
  const RECT r{0, 0, 200, 20};
  const RECT calc = Measure("a\tb", r, DT_SINGLELINE | DT_EXPANDTABS);
  // Tab stops fall every 8 average character widths; "a" is narrower than a stop, so "b" starts at
  // the first stop: with an average of 6 it starts at 48 and ends at 48 + Width("b").
  EXPECT_EQ(calc.right, 8 * tm_.tmAveCharWidth + Width("b"));
}

TEST_F(DrawTextTest, RightToLeftReadingDrawsTheSameExtent) {
  const RECT r{0, 0, 200, 20};
  const RECT ltr = Measure("abc def", r, DT_SINGLELINE);
  const RECT rtl = Measure("abc def", r, DT_SINGLELINE | DT_RTLREADING);
  // Right-to-left reading changes the order, not the width, so both measures end at the same right
  // edge.
  EXPECT_EQ(ltr.right, rtl.right);
  Draw("abc def", r, DT_SINGLELINE | DT_RTLREADING);
  EXPECT_GT(canvas_.Count(kBlack), 0);
}

TEST_F(DrawTextTest, EmptyTextDrawsNothing) {
  RECT r{5, 5, 50, 50};
  // Empty text returns 0, and DT_CALCRECT shrinks the rectangle to nothing at its top-left corner
  // (5, 5).
  EXPECT_EQ(DrawText(canvas_.dc(), "", &r, DT_CALCRECT), 0);
  EXPECT_EQ(r.right, 5);
  EXPECT_EQ(r.bottom, 5);
}

}  // namespace
}  // namespace qelo::test
