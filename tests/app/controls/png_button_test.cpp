/*
 * Drives a TQeloPngButton on the fixture form and checks it by reading painted pixels. It covers
 * which state picture shows as the mouse moves, presses and releases, how missing pictures fall
 * back and are logged, and how a stretched picture keeps its ends. It also covers where the skin
 * background is sampled and how properties are reached by name. SetUp puts the button at 40,30
 * with a click counter. Solid writes a one-colour PNG into the test folder. Shown repaints, pumps
 * messages and reads one pixel inside the button, so every colour check follows a repaint.
 */
#include "app/controls/qelo_png_button.h"

#include <string>
#include <vector>

#include "common/log_reading.h"
#include "controls_fixture.h"
#include "outside/qelo_log.h"
#include "win/codepage.h"

namespace qelo::controls::test {
namespace {

// One distinct colour per state picture, so a single sampled pixel tells which picture was drawn.
constexpr unsigned kNormal = 0x3060C0, kOn = 0x40C040, kDown = 0xC04040, kDisabled = 0x909090;

class PngButtonTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    button = new TQeloPngButton(form);
    button->SetName("btnProfile");
    // Cleared on purpose: a caption drawn over the picture could land on the pixel that Shown
    // samples.
    button->SetCaption("");  // the name became the caption
    button->SetParent(form);
    button->SetLeft(40);
    button->SetTop(30);
    button->OnClick = [this](vcl::TObject*) { ++clicks; };
  }
  std::string Solid(const char* name, unsigned rgb, int w = 60, int h = 24) {
    return WriteSolidPng(dir.File(name), w, h, rgb);
  }
  unsigned Shown() {
    button->Repaint();
    Pump();
    // The offset 30,12 is the middle of the default 60 x 24 pictures that Solid writes.
    return FormPixel(button->Left() + 30, button->Top() + 12);
  }
  TQeloPngButton* button = nullptr;
  int clicks = 0;
};

TEST_F(PngButtonTest, EachStateShowsItsPictureAndTheButtonTakesTheNormalOnesSize) {
  button->SetFileNomal(Solid("normal.png", kNormal));
  button->SetFileOn(Solid("on.png", kOn));
  button->SetFileDown(Solid("down.png", kDown));
  button->SetFileDis(Solid("dis.png", kDisabled));
  // The button takes its size from the normal picture, here 60 x 24.
  EXPECT_EQ(button->Width(), 60);
  EXPECT_EQ(button->Height(), 24);
  EXPECT_EQ(Shown(), kNormal);
  // MoveTo, Press and Release take coordinates relative to the button, so 10,10 is inside it.
  MoveTo(*button, 10, 10);
  EXPECT_EQ(button->State(), TQeloPngButton::stMouseOver);
  EXPECT_EQ(Shown(), kOn);
  Press(*button, 10, 10);
  EXPECT_EQ(Shown(), kDown);
  Release(*button, 10, 10);
  EXPECT_EQ(button->State(), TQeloPngButton::stNormal);
  EXPECT_EQ(Shown(), kNormal);
  // The mouse is moved off first, so the last check sees the disabled picture rather than a hover
  // one.
  MoveTo(*button, 200, 200);
  button->SetEnabled(false);
  EXPECT_EQ(Shown(), kDisabled);
}

// Only the normal picture is set, so the hover, pressed and disabled states must all draw it.
TEST_F(PngButtonTest, MissingStatePicturesFallBackToTheNormalOne) {
  button->SetFileNomal(Solid("normal.png", kNormal));
  MoveTo(*button, 10, 10);
  EXPECT_EQ(Shown(), kNormal);
  Press(*button, 10, 10);
  EXPECT_EQ(button->State(), TQeloPngButton::stPressed);
  EXPECT_EQ(Shown(), kNormal);
  Release(*button, 10, 10);
  button->SetEnabled(false);
  EXPECT_EQ(Shown(), kNormal);
}

// The click is counted on the press; a release far outside neither adds nor cancels one.
TEST_F(PngButtonTest, TheClickFiresOnThePressOnlyEvenWhenReleasedOutside) {
  button->SetFileNomal(Solid("normal.png", kNormal));
  Press(*button, 10, 10);
  EXPECT_EQ(clicks, 1);
  Release(*button, 300, 300);
  EXPECT_EQ(clicks, 1);
  Press(*button, 5, 5);
  Release(*button, 5, 5);
  EXPECT_EQ(clicks, 2);
  // The release must leave no mouse capture behind.
  EXPECT_EQ(win::GetCapture(), nullptr);
}

TEST_F(PngButtonTest, StretchedPicturesKeepTheirEndsAndStretchTheMiddle) {
  // 60 columns: 25 red, 10 green, 25 blue; on a 300-pixel button the ends
  // stay 25 wide and the 10 middle columns cover 250.
  button->SetButtonSize(bsStrechToButton);
  // With bsStrechToButton the bounds set here win over the picture's 60-pixel width, as the width
  // check below shows.
  button->SetBounds(20, 60, 300, 24);
  // Band starts 0, 25 and 35 give columns 0..24 red, 25..34 green and 35..59 blue. On 300 pixels
  // the middle covers 300 - 25 - 25 = 250 columns, 25..274, so blue starts at 275.
  button->SetFileNomal(WriteBandedPng(dir.File("slices.png"), 60, 24, {0, 25, 35}, {0xFF0000, 0x00FF00, 0x0000FF}));
  EXPECT_EQ(button->Width(), 300);
  button->Repaint();
  Pump();
  const int x = button->Left(), y = button->Top() + 12;
  EXPECT_EQ(FormPixel(x + 0, y), 0xFF0000u);
  EXPECT_EQ(FormPixel(x + 24, y), 0xFF0000u);
  EXPECT_EQ(FormPixel(x + 25, y), 0x00FF00u);
  EXPECT_EQ(FormPixel(x + 274, y), 0x00FF00u);
  EXPECT_EQ(FormPixel(x + 275, y), 0x0000FFu);
  EXPECT_EQ(FormPixel(x + 299, y), 0x0000FFu);
}

TEST_F(PngButtonTest, TheBackgroundComesFromTheSkinAtTheFirstPaintsPlace) {
  // A skin whose left half is yellow and right half cyan.
  vcl::TPngImage skin;
  FillPng(skin, 600, 400, 0xFFFF00);
  // Overwrites columns 300..599 with opaque cyan; the top byte of each scan-line value is alpha.
  for (int row = 0; row < 400; ++row)
    for (int col = 300; col < 600; ++col) skin.ScanLine(row)[col] = 0xFF00FFFFu;
  button->SetButtonSize(bszneither);
  button->SetBounds(280, 30, 60, 24);
  button->SetBackgroundImage(&skin);
  // Per the existing note, a null image leaves the skin set on the previous line in place.
  button->SetBackgroundImage(nullptr);  // ignored
  button->Repaint();
  Pump();
  // The origin is the button's left edge, 280, recorded at the first paint.
  EXPECT_EQ(button->BackgroundOrigin().x, 280);
  EXPECT_EQ(FormPixel(285, 40), 0xFFFF00u);  // the skin's columns 280 .. 299
  EXPECT_EQ(FormPixel(325, 40), 0x00FFFFu);  // and 300 ..
  // The origin stays 280 after the move, so form x 145 reads skin column 280 + (145 - 100) = 325,
  // which is cyan. Sampling at the new place would have read column 145, which is yellow.
  button->SetLeft(100);  // moved after the first paint: the origin stays
  button->Repaint();
  Pump();
  EXPECT_EQ(button->BackgroundOrigin().x, 280);
  EXPECT_EQ(FormPixel(145, 40), 0x00FFFFu);
}

TEST_F(PngButtonTest, AMissingPictureIsLoggedAndTheButtonStillDraws) {
  // The log is written into the test folder; 1 is the success result this test requires.
  ASSERT_EQ(InitializeQeloLog(win::Utf8ToUtf16(dir.path()).c_str()), 1);
  button->SetFileNomal(Solid("normal.png", kNormal));
  // This path lies under a folder the test never creates, so loading it must fail.
  const std::string missing = dir.File("Skin/UI/Image/main-selectformat-on.png");
  EXPECT_NO_THROW(button->SetFileOn(missing));
  // Replacing the normal picture with a missing file leaves no picture for any state, hence the
  // check below that the hover colour is not kNormal.
  EXPECT_NO_THROW(button->SetFileNomal(dir.File("gone.png")));
  EXPECT_EQ(button->FileOn(), missing);
  MoveTo(*button, 10, 10);
  EXPECT_NE(Shown(), kNormal);  // no picture left to show
  DeInitializeQeloLog();
  const auto log = qelo::test::LogTexts(dir.path());
  // Exactly two warnings are expected, one for each failed load. The rfind(..., 0) == 0 test
  // checks that the line starts with the given prefix.
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].rfind("Warning: Image button btnProfile: cannot load its picture \"" + missing + "\" (", 0), 0u)
      << log[0];
  EXPECT_NE(log[0].find("); it is drawn without it."), std::string::npos) << log[0];
}

TEST_F(PngButtonTest, IconAndCaptionAreDrawnOverThePicture) {
  button->SetFileNomal(Solid("normal.png", kNormal, 200, 32));
  vcl::TPngImage icon;
  FillPng(icon, 16, 16, 0xFF8000);
  button->SetShowImage(&icon);
  button->SetShowImgX(8);
  button->SetShowImgY(8);
  button->SetTextX(30);
  button->SetTextY(9);
  button->Font()->SetColor(vcl::clWhite);
  button->SetCaption("MP4 Video");
  button->Repaint();
  Pump();
  // The 16 x 16 icon is drawn at 8,8, covering 8..23, so 15,15 lies inside it.
  EXPECT_EQ(FormPixel(button->Left() + 15, button->Top() + 15), 0xFF8000u);
  bool textDrawn = false;
  // Glyph pixels depend on the font, so any pixel differing from the background below and right of
  // the text origin 30,9 counts as drawn text.
  for (int x = 30; x < 100 && !textDrawn; ++x)
    for (int y = 9; y < 24 && !textDrawn; ++y) textDrawn = FormPixel(button->Left() + x, button->Top() + y) != kNormal;
  EXPECT_TRUE(textDrawn);
  Screenshot(form->Handle(), "app-png-button");
}

// Creates the button through the class registry, as a form reader would, then checks the defaults:
// 100 x 40, bsButtonToBitmap, icon offset 5,2.
TEST_F(PngButtonTest, FormFilesCreateItByClassName) {
  const vcl::ClassInfo* info = vcl::FindClass("TQeloPngButton");
  ASSERT_NE(info, nullptr);
  auto* made = dynamic_cast<TQeloPngButton*>(info->Create(form));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->Width(), 100);
  EXPECT_EQ(made->Height(), 40);
  EXPECT_EQ(vcl::GetEnumProp(*made, "ButtonSize"), "bsButtonToBitmap");
  vcl::SetEnumProp(*made, "ButtonSize", "bsStrechToButton");
  EXPECT_EQ(made->ButtonSize(), bsStrechToButton);
  EXPECT_EQ(vcl::GetOrdProp(*made, "ShowImgX"), 5);
  EXPECT_EQ(vcl::GetOrdProp(*made, "ShowImgY"), 2);
  // The property is reached by its registered name, spelled FileNomal as in the class.
  vcl::SetStrProp(*made, "FileNomal", Solid("n.png", kNormal));
  EXPECT_EQ(made->FileNomal(), dir.File("n.png"));
}

}  // namespace
}  // namespace qelo::controls::test
