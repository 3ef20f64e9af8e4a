// Labels: angles and rotations, the size fitted to turned text, condensed
// captions, the text styles' copies, curved text, blinking, the fly-by
// colour, the frame controller, and the link label's click.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/window_pixel.h"
#include "controls_fixture.h"
#include "ct/common/ct_common_blinking.h"
#include "ct/label/ct_label.h"
#include "shell/launch.h"
#include "ct/label/ct_label_open_with.h"
#include "vcl/stdctrls/listbox.h"
#include "vcl/controls/scripting.h"
#include "vcl/controls/text_drawing.h"
#include "vcl/form_reader.h"

namespace qelo::ct {
namespace {

using namespace vcl;
using vcl::test::FormTest;

// Before the desktop's first use: a home of the tests' own, with one
// program that opens web pages, so that choosing a program for them never
// touches the user's settings.
struct DesktopHome {
  // Creates the temporary home folder, the test browser's desktop entry and its type cache, and
  // points the XDG variables at the folder.
  DesktopHome();
  // Removes the whole temporary home when the program ends.
  ~DesktopHome() { std::filesystem::remove_all(path); }
  // Stays empty if the temporary folder could not be made.
  std::string path;
};

DesktopHome::DesktopHome() {
  // mkdtemp replaces the XXXXXX in place, so the name must be a writable array.
  char folder[] = "/tmp/qelo-label-desktop-XXXXXX";
  // If the folder cannot be made, the environment is left unchanged.
  if (!mkdtemp(folder)) return;
  path = folder;
  const std::string& home = path;
  const std::string applications = home + "/data/applications";
  std::filesystem::create_directories(applications);
  std::filesystem::create_directories(home + "/config");
  // Exec runs true, so launching this program does nothing and ends at once.
  std::ofstream(applications + "/qelo-test-browser.desktop") << "[Desktop Entry]\n"
                                                                "Type=Application\n"
                                                                "Name=Qelo Test Browser\n"
                                                                "Exec=true %u\n"
                                                                "MimeType=text/html;\n";
  // The desktop reads which programs open a type from the folder's cache.
  std::ofstream(applications + "/mimeinfo.cache") << "[MIME Cache]\ntext/html=qelo-test-browser.desktop;\n";
  // The last argument 1 overwrites any values already set.
  setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
}

// A namespace-scope object is built before any test runs, so the variables are set before the
// desktop is first used.
const DesktopHome kDesktopHome;

class LabelTest : public FormTest {
 protected:
  // Places a label of type L on the form at 65 x 17 with a 10-point font, then sets its caption.
  template <class L = TCtLabel>
  L* MakeLabel(const std::string& caption, int left = 10, int top = 10) {
    auto* label = new L(form);
    label->SetParent(form);
    label->SetBounds(left, top, 65, 17);
    label->Font()->SetSize(10);
    label->SetCaption(caption);
    return label;
  }
  // The pixels the label shows, row by row, read from the form's window.
  std::vector<win::COLORREF> Shown(TControl& c) {
    // Processes pending messages so the label is painted before its pixels are read.
    script::Pump();
    std::vector<win::COLORREF> pixels;
    for (int y = 0; y < c.Height(); ++y)
      for (int x = 0; x < c.Width(); ++x) pixels.push_back(qelo::test::WindowPixel(form->Handle(), c.Left() + x, c.Top() + y));
    return pixels;
  }
  // Pixels are compared with ColorToRGB(color), so system colours are matched by their current RGB
  // values.
  int CountShown(TControl& c, TColor color) {
    int n = 0;
    for (win::COLORREF p : Shown(c)) n += p == ColorToRGB(color);
    return n;
  }
};

// The size of a text in a font as the platform measures it.
TSize MeasuredText(const TFont& font, const std::string& text) {
  TCanvas canvas;
  win::HDC dc = win::CreateDisplayDC();
  canvas.SetHandle(dc);
  canvas.Font()->Assign(&font);
  // DT_CALCRECT widens or narrows r to the text, so the starting width only needs to be large.
  TRect r = Rect(0, 0, 10000, 0);
  DrawCanvasText(canvas, text, r, win::DT_CALCRECT | win::DT_EXPANDTABS);
  // Detaches the handle from the canvas before the DC is deleted.
  canvas.SetHandle(nullptr);
  win::DeleteDC(dc);
  return TSize{RectWidth(r), RectHeight(r)};
}

// ---- angles and rotation ----

TEST_F(LabelTest, AnglesOfAnySizeComeIntoTheCircle) {
  struct Case {
    int set, stored;
  };
  // Each angle is stored modulo 360 in 0 to 359: -90 becomes 270, 400 becomes 40, 719 becomes 359
  // and -720 becomes 0.
  const Case cases[] = {{-90, 270}, {400, 40}, {-400, 320}, {-720, 0}, {360, 0}, {719, 359}, {-1, 359}, {45, 45}};
  TCtLabel* label = MakeLabel("Angle");
  for (const Case& c : cases) {
    label->SetAngle(c.set);
    EXPECT_EQ(label->Angle(), c.stored) << c.set;
  }
}

// Setting an angle on a plain label turns it flat. Switching from curve to flat resets the angle
// to 0 and the centre point to cpCenter; switching to roNone also resets the angle.
TEST_F(LabelTest, RotationAndAngleFollowEachOther) {
  TCtLabel* label = MakeLabel("Turn");
  label->SetAngle(45);
  EXPECT_EQ(label->Rotation(), roFlat) << "an angle turns a plain label";
  EXPECT_EQ(label->Angle(), 45);
  label->SetRotation(roCurve);
  label->SetCenterPoint(cpLowerLeft);
  label->SetAngle(30);
  label->SetRotation(roFlat);
  EXPECT_EQ(label->Angle(), 0);
  EXPECT_EQ(label->CenterPoint(), cpCenter);
  label->SetAngle(60);
  label->SetRotation(roNone);
  EXPECT_EQ(label->Angle(), 0);
}

// In lblTurned, Angle comes before Rotation, and the loaded label must still keep 270; in lblPlain
// there is no Rotation at all.
TEST_F(LabelTest, FormFileKeepsTheAngleWhateverOrderItsPropertiesCome) {
  RegisterCtLabelClasses();
  TForm* loaded = new TForm(nullptr);
  ReadComponentText(*loaded,
                    "object frmLoaded: TForm\n"
                    "  object lblTurned: TCtLabel\n"
                    "    Angle = -90\n"
                    "    Rotation = roFlat\n"
                    "    CenterPoint = cpUpperLeft\n"
                    "    FrameSides = [sdLeft, sdTop]\n"
                    "    Caption = 'Turned'\n"
                    "  end\n"
                    "  object lblPlain: TCtLabel\n"
                    "    Angle = 90\n"
                    "    Caption = 'Plain'\n"
                    "  end\n"
                    "end\n",
                    "loaded.form");
  auto& turned = script::Find<TCtLabel>(*loaded, "lblTurned");
  EXPECT_EQ(turned.Angle(), 270);
  EXPECT_EQ(turned.Rotation(), roFlat);
  EXPECT_EQ(turned.CenterPoint(), cpUpperLeft);
  auto& plain = script::Find<TCtLabel>(*loaded, "lblPlain");
  EXPECT_EQ(plain.Rotation(), roFlat) << "an angle without a rotation is read as turned";
  EXPECT_GT(plain.Height(), plain.Width()) << "and sized as turned once the form is read";
  loaded->Free();
}

// ---- fitted size ----

TEST(RotatedBoxSizeTest, TheTurnedBoxInEveryQuadrant) {
  // At 30 degrees: 100 * 0.866 + 20 * 0.5 = 96.6, rounded to 97, and 100 * 0.5 + 20 * 0.866 =
  // 67.3, rounded to 67. The values swap at 120 and repeat every 180 degrees.
  struct Case {
    int angle;
    TSize expected;
  };
  // A 100 x 20 box: cos 30 = 0.866, sin 30 = 0.5.
  const Case cases[] = {{0, {100, 20}},    {30, {97, 67}},   {90, {20, 100}},  {120, {67, 97}},
                        {180, {100, 20}},  {210, {97, 67}},  {270, {20, 100}}, {300, {67, 97}}};
  for (const Case& c : cases) {
    const TSize s = RotatedBoxSize(100, 20, c.angle);
    EXPECT_EQ(s.cx, c.expected.cx) << c.angle;
    EXPECT_EQ(s.cy, c.expected.cy) << c.angle;
  }
}

// Halves go to the even neighbour. With two sides a box never comes to a
// half (the sines of whole degrees other than multiples of 30 and 90 are
// irrational), so these boxes have one side of 0.
TEST(RotatedBoxSizeTest, AHalfGoesToTheEvenNeighbour) {
  struct Case {
    int width, height, angle;
    TSize expected;
  };
  const Case cases[] = {
      {5, 0, 60, {2, 4}},     // 2.5 and 4.33
      {7, 0, 60, {4, 6}},     // 3.5 and 6.06
      {0, 5, 30, {2, 4}},     // 2.5 and 4.33
      {0, 7, 150, {4, 6}},    // 3.5 and 6.06
      {9, 0, 240, {4, 8}},    // 4.5 and 7.79
      {3, 0, 300, {2, 3}},    // 1.5 and 2.60
      {11, 0, 90, {0, 11}},   // exact
  };
  for (const Case& c : cases) {
    const TSize s = RotatedBoxSize(c.width, c.height, c.angle);
    EXPECT_EQ(s.cx, c.expected.cx) << c.width << " x " << c.height << " at " << c.angle;
    EXPECT_EQ(s.cy, c.expected.cy) << c.width << " x " << c.height << " at " << c.angle;
  }
}

// Turned text is placed a quarter of the height of "Pp" off the centre,
// rounded; at 90 and 270 degrees that quarter is a half whenever the
// height is 2 more than a multiple of 4.
TEST(TurnedTextOriginTest, AHalfPixelGoesToTheEvenNeighbour) {
  struct Case {
    int angle, ppHeight;
    TPoint expected;
    unsigned textAlign;
  };
  // A 40 x 120 rectangle whose centre is (20, 60).
  const TRect r = Rect(0, 0, 40, 120);
  const Case cases[] = {
      {90, 18, {24, 90}, win::TA_BASELINE},                   // x - round(-4.5)
      {90, 14, {24, 90}, win::TA_BASELINE},                   // x - round(-3.5)
      {270, 18, {16, 30}, win::TA_BASELINE},                  // x - round(4.5)
      {30, 20, {22, 64}, win::TA_BASELINE | win::TA_CENTER},  // x - round(-2.5), y + round(4.33)
      {60, 20, {24, 62}, win::TA_BASELINE | win::TA_CENTER},  // x - round(-4.33), y + round(2.5)
  };
  for (const Case& c : cases) {
    // At 90 degrees with a Pp height of 18, a quarter is 4.5, which rounds to the even 4, so x =
    // 20 + 4 = 24. A height of 14 gives 3.5, which rounds to 4, and at 270 degrees a height of 18
    // gives x = 20 - 4 = 16.
    const TTurnedTextOrigin o = TurnedTextOrigin(c.angle, win::DT_CENTER, r, TSize{40, 120}, {60, c.ppHeight, 0});
    EXPECT_EQ(o.at.x, c.expected.x) << c.angle << ", Pp " << c.ppHeight;
    EXPECT_EQ(o.at.y, c.expected.y) << c.angle << ", Pp " << c.ppHeight;
    EXPECT_EQ(o.textAlign, c.textAlign) << c.angle;
  }
}

// The fitted size must equal RotatedBoxSize of the text as measured. Angles strictly between 45
// and 135 or between 225 and 315 give a label taller than it is wide.
TEST_F(LabelTest, FitsTurnedTextInAllFourQuadrants) {
  const std::string caption = "Clipshift converts";
  for (int angle : {30, 90, 120, 210, 270, 300}) {
    TCtLabel* label = MakeLabel(caption);
    label->SetAngle(angle);
    const TSize text = MeasuredText(*label->Font(), caption);
    const TSize expected = RotatedBoxSize(text.cx, text.cy, angle);
    EXPECT_EQ(label->Width(), expected.cx) << angle;
    EXPECT_EQ(label->Height(), expected.cy) << angle;
    const bool steep = (angle > 45 && angle < 135) || (angle > 225 && angle < 315);
    EXPECT_EQ(label->Height() > label->Width(), steep) << angle << ": a steep line is taller than wide";
    label->Free();
  }
}

// extra is added once to the width and once to the height: one flat line on each side gives 2,
// flat bold and rounded give 4, raised with lowered gives 8, a border width of 3 adds 6 and a
// margin of 2 adds 4, and a shadow adds 2.
TEST_F(LabelTest, FittedSizeHoldsTheFrameTheMarginAndTheShadow) {
  const std::string caption = "Output folder";
  struct Case {
    const char* name;
    TFrameStyleEx outer, inner;
    int borderWidth, margin;
    TTextStyle style;
    int extra;  // on each of width and height
  };
  const Case cases[] = {
      {"plain", fsNone, fsNone, 0, 0, tsNormal, 0},
      {"flat", fsFlat, fsNone, 0, 0, tsNormal, 2},
      {"flat bold takes its two lines", fsFlatBold, fsNone, 0, 0, tsNormal, 4},
      {"rounded takes its two lines", fsFlatRounded, fsNone, 0, 0, tsNormal, 4},
      {"raised and lowered", fsRaised, fsLowered, 0, 0, tsNormal, 8},
      {"border width and margin", fsFlat, fsNone, 3, 2, tsNormal, 2 + 6 + 4},
      {"shadow", fsNone, fsNone, 0, 0, tsShadow, 2},
  };
  // The text is measured once, in the font MakeLabel gives every label.
  const TSize text = MeasuredText(*MakeLabel(caption)->Font(), caption);
  for (const Case& c : cases) {
    TCtLabel* label = MakeLabel(caption);
    label->SetBorderOuter(c.outer);
    label->SetBorderInner(c.inner);
    label->SetBorderWidth(c.borderWidth);
    label->SetTextMargin(c.margin);
    label->SetTextStyle(c.style);
    EXPECT_EQ(label->Width(), text.cx + c.extra) << c.name;
    EXPECT_EQ(label->Height(), text.cy + c.extra) << c.name;
    TRect r;
    label->GetTextRect(r, true);
    // With a shadow, the text rectangle is 2 wider than the text itself.
    EXPECT_EQ(RectWidth(r) - (c.style == tsShadow ? 2 : 0), text.cx) << c.name << ": the text rectangle holds the text";
    label->Free();
  }
}

// A right-justified label that grows must keep its right edge where it was.
TEST_F(LabelTest, RightAlignedLabelKeepsItsRightEdge) {
  TCtLabel* label = MakeLabel("Short");
  label->SetAlignment(taRightJustify);
  const int right = label->Left() + label->Width();
  label->SetCaption("A much longer caption");
  EXPECT_EQ(label->Left() + label->Width(), right);
}

// ---- condensed captions ----

// The longest start of `text` that fits `width` with "..." after it.
std::string EndCondensed(TCanvas& canvas, const std::string& text, int width) {
  std::string kept;
  // Extends the start one character at a time until it no longer fits with the ellipsis. If even
  // one character does not fit, the result is "..." alone.
  for (size_t n = 1; n <= text.size(); ++n) {
    if (canvas.TextWidth(text.substr(0, n) + "...") > width) break;
    kept = text.substr(0, n);
  }
  return kept + "...";
}

// The last path element kept whole, the start shortened before it.
std::string PathCondensed(TCanvas& canvas, const std::string& path, int width) {
  // The tail begins at the last '/', so the slash stays with the last element.
  const std::string tail = path.substr(path.find_last_of('/'));
  std::string kept;
  for (size_t n = 1; n < path.size() - tail.size(); ++n) {
    if (canvas.TextWidth(path.substr(0, n) + "..." + tail) > width) break;
    kept = path.substr(0, n);
  }
  return kept + "..." + tail;
}

TEST_F(LabelTest, CondensedCaptionEndsWithTheLongestStartThatFitsAndAnEllipsis) {
  struct Case {
    TCtCondenseCaption condense;
    std::string caption;
  };
  const Case cases[] = {{ccAtEnd, "Converting every checked file"},
                        {ccWithinPath, "/home/user/Videos/Holiday/clip.avi"}};
  for (const Case& c : cases) {
    // Each case uses the same 150 x 20 area for the reference drawing and for the label.
    TCtLabel* label = MakeLabel(c.caption);
    label->SetCondenseCaption(c.condense);
    EXPECT_FALSE(label->AutoSize()) << "a condensed label never fits itself";
    label->SetBounds(10, 10, 150, 20);

    // The same text, condensed by hand, drawn plainly where the label draws.
    TBitmap expected(150, 20);
    // The reference bitmap has the label's colour and font; the text is drawn with a clear brush
    // at (0, 0), where the label draws it.
    TCanvas& canvas = *expected.Canvas();
    canvas.Brush()->SetColor(label->Color());
    canvas.FillRect(Rect(0, 0, 150, 20));
    canvas.Font()->Assign(label->Font());
    const std::string shown = c.condense == ccAtEnd ? EndCondensed(canvas, c.caption, 150)
                                                    : PathCondensed(canvas, c.caption, 150);
    // EndCondensed returns the whole caption plus "..." only when everything fits, so this checks
    // that the caption really is too long for 150 pixels.
    ASSERT_NE(shown, c.caption + "...");
    canvas.Brush()->SetStyle(bsClear);
    TRect r = Rect(0, 0, 150, 20);
    DrawCanvasText(canvas, shown, r, win::DT_EXPANDTABS);

    const std::vector<win::COLORREF> drawn = Shown(*label);
    int differing = 0;
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 150; ++x) differing += drawn[y * 150 + x] != canvas.Pixels(x, y);
    EXPECT_EQ(differing, 0) << "shown as \"" << shown << "\"";
    label->Free();
  }
}

// ---- text styles ----

TEST_F(LabelTest, TextStylesDrawTheirShadowAndHighlightCopies) {
  // The shadow copy is drawn in red and the highlight copy in lime. The cases expect raised and
  // recessed text to lose only their shadow when light is set, and tsShadow to draw no highlight.
  struct Case {
    TTextStyle style;
    bool light;
    bool shadow, highlight;
  };
  const Case cases[] = {{tsNormal, false, false, false}, {tsRaised, false, true, true}, {tsRaised, true, false, true},
                        {tsRecessed, false, true, true}, {tsRecessed, true, false, true}, {tsShadow, false, true, false}};
  for (const Case& c : cases) {
    TCtLabel* label = MakeLabel("HHHH");
    label->Font()->SetSize(14);
    label->Font()->SetStyle({fsBold});
    label->SetShadowColor(clRed);
    label->SetHighlightColor(clLime);
    label->SetTextStyle(c.style);
    label->SetLightTextStyle(c.light);
    EXPECT_EQ(CountShown(*label, clRed) > 0, c.shadow) << kTextStyleInfo.NameOf(c.style) << " light " << c.light;
    EXPECT_EQ(CountShown(*label, clLime) > 0, c.highlight) << kTextStyleInfo.NameOf(c.style) << " light " << c.light;
    EXPECT_GT(CountShown(*label, clWindowText), 0) << "the text itself";
    label->Free();
  }
}

// A disabled label draws no highlight copy and shows its text in clGrayText.
TEST_F(LabelTest, DisabledLabelDrawsOnlyGreyText) {
  TCtLabel* label = MakeLabel("HHHH");
  label->Font()->SetStyle({fsBold});
  label->SetTextStyle(tsRaised);
  label->SetHighlightColor(clLime);
  label->SetEnabled(false);
  EXPECT_EQ(CountShown(*label, clLime), 0);
  EXPECT_GT(CountShown(*label, clGrayText), 0);
}

// ---- curved text ----

TEST_F(LabelTest, CurvedTextFollowsAnEllipseAndNeedsRoomForOne) {
  TCtLabel* label = MakeLabel("Clipshift");
  label->SetAutoSize(false);
  label->SetRotation(roCurve);
  label->SetAngle(60);
  label->SetBounds(10, 10, 120, 120);
  const int drawn = CountShown(*label, clWindowText);
  EXPECT_GT(drawn, 0);

  // Radii of 0 and below: nothing is set along them, and nothing breaks.
  for (TCenterPoint point : {cpCenter, cpUpperCenter, cpLeftCenter, cpLowerRight}) {
    label->SetCenterPoint(point);
    label->SetBorderWidth(40);
    label->SetBounds(10, 10, 60, 60);
    EXPECT_EQ(CountShown(*label, clWindowText), 0) << kCenterPointInfo.NameOf(point);
    label->SetBorderWidth(0);
  }
}

// ---- blinking and fly-by ----

TEST_F(LabelTest, BlinkingSwitchesTheTextColourOnTheSharedTick) {
  TCtLabel* a = MakeLabel("Blink");
  TCtLabel* b = MakeLabel("Still", 10, 40);
  a->Font()->SetColor(clNavy);
  a->SetBlinkColor(clRed);
  a->SetBlinking(true);
  // CM_BLINKQUERY returns 1 only from the label that is blinking.
  EXPECT_EQ(a->Perform(CM_BLINKQUERY), 1);
  EXPECT_EQ(b->Perform(CM_BLINKQUERY), 0);
  // After two ticks, a third must change the text colour again.
  BlinkingControlsList()->TimerFired(nullptr);
  BlinkingControlsList()->TimerFired(nullptr);
  const TColor first = a->TextColor();
  BlinkingControlsList()->TimerFired(nullptr);
  EXPECT_NE(a->TextColor(), first) << "every tick flips it";
  // CM_BLINK with 1 shows the blink colour, and the label then draws red pixels.
  a->Perform(CM_BLINK, 1);
  EXPECT_EQ(a->TextColor(), clRed);
  EXPECT_GT(CountShown(*a, clRed), 0);
  a->SetBlinking(false);
  EXPECT_EQ(a->TextColor(), clNavy) << "stopping shows the font colour again";
  EXPECT_EQ(CountShown(*a, clRed), 0);

  // Setting the interval on one label changes it for every label.
  a->SetBlinkIntervalOn(250);
  EXPECT_EQ(b->BlinkIntervalOn(), 250) << "one interval for all labels";
}

TEST_F(LabelTest, FlyByColourShowsWhileTheMouseIsOver) {
  TCtLabel* label = MakeLabel("Hover");
  label->Font()->SetColor(clNavy);
  label->SetFlyByEnabled(true);
  label->SetFlyByColor(clRed);
  script::MoveMouse(*label, Point(3, 3));
  EXPECT_EQ(label->Font()->Color(), clRed);
  // Moving the mouse to a point on the form away from the label restores the font colour.
  script::MoveMouse(*form, Point(300, 250));
  EXPECT_EQ(label->Font()->Color(), clNavy);

  script::MoveMouse(*label, Point(3, 3));
  label->SetFlyByEnabled(false);
  EXPECT_EQ(label->Font()->Color(), clNavy) << "switching fly-by off restores the colour at once";
}

// ---- frame controller ----

TEST_F(LabelTest, TakesTheFrameOfAVisibleControllerOnly) {
  // The label takes the controller's style only while the controller's frame is visible. Freeing
  // the controller clears the label's reference to it.
  auto* controller = new TCtFrameController(form);
  controller->SetFrameStyle(fsFlatBold);
  TCtLabel* label = MakeLabel("Framed");
  label->SetFrameController(controller);
  EXPECT_EQ(label->BorderOuter(), fsNone) << "the controller's frame is not visible";
  controller->SetFrameVisible(true);
  EXPECT_EQ(label->BorderOuter(), fsFlatBold);
  controller->SetFrameStyle(fsRaised);
  EXPECT_EQ(label->BorderOuter(), fsRaised);
  controller->Free();
  EXPECT_EQ(label->FrameController(), nullptr);
}

// ---- link label ----

class URLLabelTest : public LabelTest {
 protected:
  void SetUp() override {
    LabelTest::SetUp();
    // The recorder stores every address passed to launch and returns answer as the launch's
    // success.
    shell::SetLaunchRecorderForTesting([this](const std::string& uri) {
      opened.push_back(uri);
      return answer;
    });
  }
  void TearDown() override {
    // An empty function removes the recorder again.
    shell::SetLaunchRecorderForTesting({});
    // Frees any open-with dialog a test left behind, so the next test starts without one.
    for (int i = Screen()->FormCount() - 1; i >= 0; --i)
      if (Screen()->Forms(i)->Name() == kOpenWithFormName) Screen()->Forms(i)->Free();
    LabelTest::TearDown();
  }
  // Addresses launched during the test, in order.
  std::vector<std::string> opened;
  // Whether a recorded launch reports success; tests set false to make it fail.
  bool answer = true;
};

// The address is trimmed of surrounding spaces, and its inner spaces, quotes, semicolons and &
// reach the launcher as one unchanged string, after OnClick. A link starts in clHighlight,
// underlined, with the hand cursor.
TEST_F(URLLabelTest, ClickOpensTheAddressAsOneArgumentAndMarksTheLinkVisited) {
  auto* link = MakeLabel<TCtURLLabel>("Clipshift home page");
  link->SetURL("  https://example.org/a b?x=1&y=\"2\";rm -rf ~  ");
  int clicks = 0;
  link->OnClick = [&](TObject*) {
    ++clicks;
    EXPECT_TRUE(opened.empty()) << "OnClick runs first";
  };
  EXPECT_EQ(link->Font()->Color(), clHighlight);
  EXPECT_TRUE(link->Font()->Style().Contains(fsUnderline));
  EXPECT_EQ(link->Cursor(), crCtHandPoint);
  script::Click(*link);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/a b?x=1&y=\"2\";rm -rf ~"}));
  EXPECT_TRUE(link->Visited());
  EXPECT_EQ(link->Font()->Color(), link->VisitedColor());
}

// A blank address falls back to the caption. A failed launch leaves the link unvisited in its
// unvisited colour, and a label with neither address nor caption launches nothing.
TEST_F(URLLabelTest, BlankAddressOpensTheCaptionAndAFailedOpenLeavesItUnvisited) {
  auto* link = MakeLabel<TCtURLLabel>("mailto:support@example.org");
  link->SetURL("   ");
  answer = false;
  script::Click(*link);
  EXPECT_EQ(opened, (std::vector<std::string>{"mailto:support@example.org"}));
  EXPECT_FALSE(link->Visited());
  EXPECT_EQ(link->Font()->Color(), link->UnvisitedColor());

  auto* empty = MakeLabel<TCtURLLabel>("", 10, 60);
  empty->SetBounds(10, 60, 40, 17);
  script::Click(*empty);
  EXPECT_EQ(opened.size(), 1u) << "nothing to open";
}

// Finds the open-with dialog by its form name, or returns nullptr if none is open.
TCustomForm* OpenWithDialog() {
  for (int i = 0; i < Screen()->FormCount(); ++i)
    if (Screen()->Forms(i)->Name() == kOpenWithFormName) return Screen()->Forms(i);
  return nullptr;
}

// Reads the defaults file in the tests' config home; the result is empty if the file does not
// exist.
std::string DefaultsFile() {
  std::ifstream file(kDesktopHome.path + "/config/mimeapps.list");
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// The failed launch of an .HTM page in capitals opens the dialog without waiting for it. Choosing
// the test browser and pressing OK closes and frees the dialog and writes the test browser as the
// default program for text/html.
TEST_F(URLLabelTest, WebPageNoProgramOpenedBringsUpTheOpenWithDialogForSuchPages) {
  answer = false;
  auto* link = MakeLabel<TCtURLLabel>("Help");
  link->SetURL("https://example.org/help/INDEX.HTM");
  script::Click(*link);
  EXPECT_FALSE(link->Visited());
  TCustomForm* dialog = OpenWithDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->Visible()) << "shown without holding up the click";
  auto& programs = script::Find<TListBox>(*dialog, "lstPrograms");
  const int ours = programs.Items()->IndexOf("Qelo Test Browser");
  std::filesystem::create_directories(QELO_SCREENSHOT_DIR);
  EXPECT_TRUE(win::SaveWindowScreenshot(dialog->Handle(), QELO_SCREENSHOT_DIR "/open-with.png"));
  ASSERT_GE(ours, 0);
  programs.SetItemIndex(ours);
  script::Click(script::Find<TButton>(*dialog, "btnOk"));
  script::Pump();
  EXPECT_EQ(OpenWithDialog(), nullptr) << "the dialog closes and frees itself";
  EXPECT_NE(DefaultsFile().find("text/html=qelo-test-browser.desktop"), std::string::npos) << DefaultsFile();
}

// Only a failed launch of an .htm page asks: a successful .htm launch, a failed .html launch and a
// failed .txt launch do not.
TEST_F(URLLabelTest, OnlyAnUnopenedHtmPageAsksForAProgram) {
  struct Case {
    const char* target;
    bool opens;
    bool asks;
  } cases[] = {
      {"https://example.org/page.htm", true, false},
      {"https://example.org/page.html", false, false},
      {"/no/such/folder/readme.txt", false, false},
      {"/no/such/folder/page.htm", false, true},
  };
  for (const Case& c : cases) {
    answer = c.opens;
    auto* link = MakeLabel<TCtURLLabel>("Link");
    link->SetURL(c.target);
    script::Click(*link);
    TCustomForm* dialog = OpenWithDialog();
    EXPECT_EQ(dialog != nullptr, c.asks) << c.target;
    if (dialog) {
      script::Click(script::Find<TButton>(*dialog, "btnCancel"));
      script::Pump();
      EXPECT_EQ(OpenWithDialog(), nullptr) << "Cancel closes it";
    }
    link->Free();
  }
}

// The visited colour is held back while the mouse is over the link and shown once it leaves.
TEST_F(URLLabelTest, VisitedColourOutlastsTheFlyByColour) {
  auto* link = MakeLabel<TCtURLLabel>("https://example.org");
  link->SetFlyByEnabled(true);
  link->SetFlyByColor(clRed);
  script::MoveMouse(*link, Point(3, 3));
  EXPECT_EQ(link->Font()->Color(), clRed);
  script::Click(*link);
  EXPECT_EQ(link->Font()->Color(), clRed) << "still under the mouse";
  script::MoveMouse(*form, Point(300, 250));
  EXPECT_EQ(link->Font()->Color(), link->VisitedColor());
}

}  // namespace
}  // namespace qelo::ct
