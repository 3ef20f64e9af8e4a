// The display in a headless window: panes and their pixels, the crop overlay
// and the cropped second pane, mouse edits of the crop and the watermark with
// the host's messages, idle pictures, snapshots, and running without a
// renderer.
#include <sys/stat.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>

#include "common/media_fixture.h"
#include "common/temp_dir.h"
#include "common/watermark_logo.h"
#include "display_fixture.h"
#include "gdiplus/encoders.h"
#include "libs/player/display/idle_pictures.h"
#include "libs/player/player_log.h"
#include "libs/player/display/snapshot.h"
#include "win/codepage.h"
#include "win/window/display.h"

namespace qelo::player::test {
namespace {

using win::WM_LBUTTONDOWN;
using win::WM_LBUTTONUP;
using win::WM_MOUSEMOVE;

// True when each of the low three bytes of rgb lies in low..high inclusive; the top byte is never
// looked at. For example 0x7F8080 with 125..130 passes, since 0x7F is 127 and 0x80 is 128.
bool IsGrey(uint32_t rgb, int low, int high) {
  for (int shift : {0, 8, 16}) {
    const int v = static_cast<int>(rgb >> shift & 0xFF);
    if (v < low || v > high) return false;
  }
  return true;
}

// Any failing stat, not only a missing file, reads as absent.
bool FileExists(const std::string& path) {
  struct stat s;
  return stat(path.c_str(), &s) == 0;
}

// The current cursor by name, so the tests can compare it with the win::IDC_* names.
std::string CursorNow() { return win::CursorName(win::GetCursor()); }

// 782 x 282 two panes; frames decoded at 387 x 218 from a 1280 x 720 source:
// the pictures lie at y 32 to 250, the second from x 395.
class TwoPanes : public ::testing::Test {
 protected:
  // Runs before each test, so every test starts with a decoded picture already in both panes.
  void SetUp() override { window_.OpenFrames(387, 218, 1280, 720); }
  // Sets the crop, turns editing on, recomputes the crop geometry and only then repaints, so the
  // pixels read afterwards show the new crop with its overlay.
  void EditCrop(const RelativeRect& crop) {
    window_.display.crop().SetCrop(crop);
    window_.display.crop().SetCropEditing(true);
    window_.display.UpdateCropGeometry();
    window_.display.RepaintVideo();
  }
  PlayerWindow window_{true, 782, 282};
};

TEST_F(TwoPanes, FirstPaneShadesOutsideTheCropAndSecondShowsTheCropFitted) {
  EditCrop({0, 0, 0.5, 0.5});  // the top-left (red) quadrant
  // x 390 falls between the first pane's end at 387 and the second's start at 395.
  EXPECT_EQ(window_.Pixel(390, 100), 0xE8E8E8u) << "gap";
  EXPECT_EQ(window_.Pixel(100, 10), 0u) << "bar above the picture";
  // The crop covers about x 0 to 193 and y 32 to 141 of the window, half of the 387 x 218 picture
  // each way from its top-left corner.
  EXPECT_EQ(window_.Pixel(50, 82), kTopLeft) << "inside the crop, untouched";
  // White halved toward black gives 127 or 128 per byte depending on rounding, hence a range
  // rather than one value.
  EXPECT_TRUE(IsGrey(window_.Pixel(300, 212), 125, 130)) << std::hex << window_.Pixel(300, 212)
                                                          << ": white shaded half black";
  // In the top-right quadrant green 0xFF is halved to 0x7F, while red and blue stay zero.
  EXPECT_EQ(window_.Pixel(300, 70), 0x007F00u) << "green shaded half black";
  // The crop has the picture's own aspect, so it fills the second pane's whole picture area:
  // points near its two corners and its centre all show the top-left colour.
  for (auto [x, y] : {std::pair{405, 42}, std::pair{588, 141}, std::pair{770, 240}})
    EXPECT_EQ(window_.Pixel(x, y), kTopLeft) << "second pane at " << x << ", " << y;
  // The folder is made first so the screenshot has somewhere to be written.
  std::filesystem::create_directories(QELO_SCREENSHOT_DIR);
  EXPECT_TRUE(win::SaveWindowScreenshot(window_.hwnd, QELO_SCREENSHOT_DIR "/player_two_panes.png"));
}

TEST_F(TwoPanes, RepaintingDoesNotShadeTheOverlayAgain) {
  EditCrop({0, 0, 0.5, 0.5});
  // If each repaint shaded the last result again, 127 would fall to about 63 after the next one.
  const uint32_t once = window_.Pixel(300, 212);
  for (int i = 0; i < 3; ++i) window_.display.RepaintVideo();
  EXPECT_EQ(window_.Pixel(300, 212), once);
  // Turning editing off and repainting must bring back the full colour, so the shade lives only in
  // what is drawn, never in the frame itself.
  window_.display.crop().SetCropEditing(false);
  window_.display.RepaintVideo();
  EXPECT_EQ(window_.Pixel(300, 212), kBottomRight) << "no overlay once editing is off";
}

TEST_F(TwoPanes, ACropPastTheFrameShowsOnlyWhatLiesInside) {
  // Pixel 588, 141 is the second pane's centre; it must show the frame's bottom-right quadrant,
  // the only part of the frame this crop covers.
  EditCrop({0.5, 0.5, 0.8, 0.8});  // set by the host, reaching past the frame
  EXPECT_EQ(window_.Pixel(588, 141), kBottomRight);
}

TEST_F(TwoPanes, ATextWatermarkShowsInTheSecondPaneInItsColourAndAlpha) {
  WatermarkState state{};
  state.kind = WATERMARK_TEXT;
  win::CopyToUtf16Field(state.text.text, QELO_WATERMARK_TEXT_CHARS, u"MMMM");
  win::CopyToUtf16Field(state.text.font.faceName, 32, u"DejaVu Sans");
  state.text.font.size = 20;
  state.text.font.style = 1;
  state.text.font.color = 0x00FF00;  // green, with no alpha of its own
  // A zero width and height keep only the position: 10% in from the second picture's corner, near
  // x 434 and y 54 of the window, where the scan below starts.
  state.text.region = {0.1, 0.1, 0, 0};
  struct Case {
    int alpha;
    uint32_t strongest;  // the greenest text pixel over the red frame
  };
  // Green at alpha 128 over the red frame gives green 255 x 128 / 255 = 128 (0x80) and red 255 x
  // 127 / 255 = 127 (0x7F), hence 0x7F8000; at 255 the text hides the red wholly.
  for (const Case& c : {Case{255, 0x00FF00}, Case{128, 0x7F8000}}) {
    state.text.alpha = c.alpha;
    window_.display.watermark().Enable(&state);
    window_.display.RepaintVideo();
    const Screenshot shown(window_.hwnd);
    // Over the red frame only the text adds green, so the pixel with the highest green byte is the
    // one the text covers most fully.
    uint32_t strongest = 0;
    for (int y = 32 + 21; y < 32 + 60; ++y)
      for (int x = 395 + 40; x < 395 + 120; ++x) {
        const uint32_t rgb = shown.At(x, y);
        if ((rgb >> 8 & 0xFF) > (strongest >> 8 & 0xFF)) strongest = rgb;
      }
    // Green and red are checked separately, each with a tolerance of 2 for rounding in the blend.
    EXPECT_NEAR(static_cast<int>(strongest >> 8 & 0xFF), static_cast<int>(c.strongest >> 8 & 0xFF), 2) << c.alpha;
    EXPECT_NEAR(static_cast<int>(strongest >> 16), static_cast<int>(c.strongest >> 16), 2) << c.alpha;
  }
}

// The preview's own second pane draws a picture watermark by the engine's
// rule (the engine's test draws the same logo to the same values): the
// logo's transparent background leaves the frame as it was, the logo shows
// at the opacity's share of its own strength.
TEST(PreviewWatermark, ALogosTransparentBackgroundStaysClearAtEveryOpacity) {
  const qelo::test::TempDir dir;
  using Logo = qelo::test::WatermarkLogo;
  const std::string path = dir.File("logo.png");
  ASSERT_TRUE(Logo::Write(path));
  // Two panes of 100 x 100 with frames decoded at that size: the second
  // pane's frame lies at x 108 of the window, and the 50 x 50 region at 25, 25
  // of the frame takes the logo unscaled.
  PlayerWindow window(true, 208, 100);
  // Frames of the pane's own size, so each frame maps one to one onto a 100 x 100 pane.
  window.OpenFrames(100, 100, 100, 100);
  constexpr uint32_t kGrey = 0x808080;
  // Every decoded pixel is set to opaque grey, replacing the picture OpenFrames painted, so the
  // background check below can compare with one exact value.
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x) {
      const VideoFrame& frame = window.display.frames().decodedFrame();
      reinterpret_cast<uint32_t*>(frame.pixels + y * frame.stride)[x] = 0xFF000000u | kGrey;
    }
  // Passes the grey decoded frame on to the panes, so they draw it rather than the picture
  // OpenFrames painted.
  window.display.CopyFramePanes(true);
  WatermarkState state{};
  state.kind = WATERMARK_IMAGE;
  win::CopyToUtf16Field(state.image.imagePath, QELO_PATH_CHARS, win::Utf8ToUtf16(path));
  state.image.region = {0.25, 0.25, 0.5, 0.5};
  // The second pane starts at 100 + 8 = 108; the region's corner is 0.25 x 100 = 25 each way.
  constexpr int kPane2 = 108, kAt = 25;
  // Opacities at both ends and one step in from each, where rounding in the scaling shows first.
  for (int opacity : {255, 254, 128, 1, 0}) {
    SCOPED_TRACE("opacity " + std::to_string(opacity));
    state.image.alpha = opacity;
    window.display.watermark().Enable(&state);
    window.display.RepaintVideo();
    const Screenshot shown(window.hwnd);
    // Expected lowest byte of a logo pixel over the 0x80 grey; the strip's own alpha is scaled by
    // the opacity first, so at opacity 128 it becomes kStripAlpha x 128 / 255 in integer
    // arithmetic.
    const int square = Logo::OverGrey(0x80, opacity);
    const int strip = Logo::OverGrey(0x80, Logo::kStripAlpha * opacity / 255);
    int clear = 0, checked = 0;
    // Inside the region's outline, which the pane draws around it.
    for (int y = kAt + 1; y < kAt + Logo::kSize - 1; ++y)
      for (int x = kAt + 1; x < kAt + Logo::kSize - 1; ++x) {
        const uint32_t rgb = shown.At(kPane2 + x, y);
        if (Logo::InSquare(x - kAt, y - kAt)) {
          ASSERT_NEAR(static_cast<int>(rgb & 0xFF), square, 2) << x << ", " << y;
        } else if (Logo::InStrip(x - kAt, y - kAt)) {
          ASSERT_NEAR(static_cast<int>(rgb & 0xFF), strip, 2) << x << ", " << y;
        } else {
          ++checked;
          // Background pixels must equal the grey exactly, with no tolerance; the bool adds as 0
          // or 1.
          clear += rgb == kGrey;
        }
      }
    // Keeps the equality below from passing on a handful of pixels: the 48 x 48 interior holds
    // 2304, of which the logo's square and strip take part.
    EXPECT_GT(checked, 1000);
    EXPECT_EQ(clear, checked) << "the frame under the logo's background is untouched";
  }
}

TEST_F(TwoPanes, AFileWithoutPicturesShowsTheBackgroundOnly) {
  window_.display.CloseVideo();  // what stays open is a file without video
  // The whole window is invalidated and the message loop pumped, so the paint runs through the
  // window's own paint handling, not RepaintVideo.
  win::InvalidateRect(window_.hwnd, nullptr, 0);
  PlayerWindow::Pump();
  // Where the red quadrant was drawn, only black remains.
  EXPECT_EQ(window_.Pixel(50, 82), 0u) << "no stale frame";
  // The gap keeps its colour with no picture.
  EXPECT_EQ(window_.Pixel(390, 100), 0xE8E8E8u);
  EXPECT_EQ(window_.Pixel(588, 141), 0u);
}

TEST(OnePane, PictureIsFittedWithBarsAndDrawsNoOverlay) {
  PlayerWindow window(false, 400, 300);
  window.OpenFrames(640, 360, 640, 360);  // lands at 0, 37 to 400, 262
  window.display.crop().SetCrop({0, 0, 0.5, 0.5});
  window.display.crop().SetCropEditing(true);
  window.display.UpdateCropGeometry();
  window.display.RepaintVideo();
  // The picture is 400 x 225, since 400 x 360 / 640 = 225, centred at (300 - 225) / 2 = 37.5 cut
  // to 37: rows 36 and 262 lie in the bars, rows 37 and 261 in the picture.
  EXPECT_EQ(window.Pixel(200, 36), 0u);
  // Window x 200 maps to frame x 320, the first column of the right half.
  EXPECT_EQ(window.Pixel(200, 37), kTopRight);
  EXPECT_EQ(window.Pixel(100, 261), kBottomLeft);
  EXPECT_EQ(window.Pixel(100, 262), 0u);
  // Editing is on with a crop set, yet the bottom-right quadrant keeps its full colour.
  EXPECT_EQ(window.Pixel(300, 250), kBottomRight) << "no shade in one pane";
}

TEST(OnePane, AFrameOfAnotherShapeLeavesNothingOfTheLastInItsBars) {
  // Each frame fills the window first, then one of another shape opens:
  // its bars are black, not what the last frame left there.
  const struct {
    int width, height;
    int barX, barY;
  } shapes[] = {{400, 225, 10, 10}, {225, 300, 10, 140}};
  for (const auto& shape : shapes) {
    PlayerWindow window(false, 400, 300);
    // A frame of the window's own shape covers every pixel first, so both bar points start with
    // the top-left colour.
    window.OpenFrames(400, 300, 400, 300);
    EXPECT_EQ(window.Pixel(shape.barX, shape.barY), kTopLeft);
    window.OpenFrames(shape.width, shape.height, shape.width, shape.height);
    EXPECT_EQ(window.Pixel(shape.barX, shape.barY), 0u) << shape.width;
    // 150, 120 lies in the picture's top-left quadrant for both shapes.
    EXPECT_EQ(window.Pixel(150, 120), kTopLeft) << shape.width;
  }
}

// 808 x 300 two panes with 400 x 300 frames from an 800 x 600 source: the
// picture fills the first pane exactly, the second starts at x 408.
class MouseEditing : public ::testing::Test {
 protected:
  void SetUp() override {
    // The frame is half the source each way, so each window pixel stands for two source pixels in
    // the messages checked below.
    window_.OpenFrames(400, 300, 800, 600);
    // Crop and watermark messages go to host_, where the tests read them.
    window_.context.notifyWindow = host_.hwnd;
  }
  // The one crop message the last moves posted, as (left, top, width, height).
  std::array<int, 4> LastCropRect() {
    // Only the last posted message counts; none at all gives four -1s.
    const auto posted = host_.Take(WM_PLAYER_CROP_RECT);
    if (posted.empty()) return {-1, -1, -1, -1};
    // w holds the left in its high 16 bits and the top in its low 16, l the width and height the
    // same way: w = 200 << 16 | 270 reads as left 200, top 270.
    const auto w = static_cast<uint32_t>(posted.back().w), l = static_cast<uint32_t>(posted.back().l);
    return {static_cast<int>(w >> 16), static_cast<int>(w & 0xFFFF), static_cast<int>(l >> 16),
            static_cast<int>(l & 0xFFFF)};
  }
  PlayerWindow window_{true, 808, 300};
  HostWindow host_;
};

// With crop editing off a press neither starts a drag nor captures the mouse, and no message is
// posted.
TEST_F(MouseEditing, NothingIsHandledWhileNotEditing) {
  window_.Mouse(WM_LBUTTONDOWN, 200, 150);
  window_.Mouse(WM_MOUSEMOVE, 250, 150);
  EXPECT_FALSE(window_.display.dragging());
  EXPECT_EQ(win::GetCapture(), nullptr);
  EXPECT_TRUE(host_.Take(WM_PLAYER_CROP_RECT).empty());
}

TEST_F(MouseEditing, CursorShowsWhatAPressWouldDrag) {
  window_.display.crop().SetCrop({0.25, 0.25, 0.5, 0.5});  // window 100, 75, 200 x 150
  window_.display.crop().SetCropEditing(true);
  window_.display.UpdateCropGeometry();
  // Points within a few pixels of an edge give the sizing cursors: y 77 near the top at 75, y 222
  // near the bottom at 225, x 102 near the left at 100, x 297 near the right at 300; 150, 100 lies
  // inside and 20, 20 outside.
  const std::pair<std::pair<int, int>, const char*> cases[] = {
      {{199, 77}, win::IDC_SIZENS},  {{199, 222}, win::IDC_SIZENS}, {{102, 150}, win::IDC_SIZEWE},
      {{297, 150}, win::IDC_SIZEWE}, {{150, 100}, win::IDC_HAND},   {{20, 20}, win::IDC_ARROW},
  };
  for (const auto& [at, cursor] : cases) {
    window_.Mouse(WM_MOUSEMOVE, at.first, at.second);
    EXPECT_EQ(CursorNow(), cursor) << at.first << ", " << at.second;
  }
}

TEST_F(MouseEditing, DraggingTheLeftEdgeAndMovingTheCropTellTheHost) {
  window_.display.crop().SetCrop({0.25, 0.25, 0.5, 0.5});
  window_.display.crop().SetCropEditing(true);
  window_.display.UpdateCropGeometry();

  window_.Mouse(WM_LBUTTONDOWN, 102, 150);  // the left handle
  EXPECT_EQ(window_.display.dragMode(), DragMode::LeftEdge);
  // The press captures the mouse, so moves beyond the window still arrive.
  EXPECT_EQ(win::GetCapture(), window_.hwnd);
  // Moving 100 pixels left puts the left edge at window 0, source 0; the right edge stays at
  // window 300, source 600, so the width is 600, and top 75 and height 150 double to 150 and 300.
  window_.Mouse(WM_MOUSEMOVE, 2, 150);
  EXPECT_EQ(LastCropRect(), (std::array<int, 4>{0, 150, 600, 300}));
  window_.Mouse(WM_MOUSEMOVE, -100, 150);  // past the frame's border
  EXPECT_EQ(LastCropRect(), (std::array<int, 4>{0, 150, 600, 300})) << "the right edge stays";
  window_.Mouse(WM_LBUTTONUP, -100, 150);
  EXPECT_FALSE(window_.display.dragging());
  EXPECT_EQ(win::GetCapture(), nullptr);

  // The crop now spans window x 0 to 300 and y 75 to 225.
  window_.Mouse(WM_LBUTTONDOWN, 200, 150);  // inside: move
  EXPECT_EQ(window_.display.dragMode(), DragMode::MoveCrop);
  // Moved by 100, 60 from the press, the corner goes to window 100, 135, that is source 200, 270,
  // with the size unchanged.
  window_.Mouse(WM_MOUSEMOVE, 300, 210);
  EXPECT_EQ(LastCropRect(), (std::array<int, 4>{200, 270, 600, 300}));
  // Moved by 700, 750, the crop is held where its right and bottom edges meet the frame's: left
  // 400 - 300 = 100 and top 300 - 150 = 150 in the window, so source 200 and 300.
  window_.Mouse(WM_MOUSEMOVE, 900, 900);
  EXPECT_EQ(LastCropRect(), (std::array<int, 4>{200, 300, 600, 300})) << "held inside the frame";
  window_.Mouse(WM_LBUTTONUP, 900, 900);
  EXPECT_EQ(window_.Pixel(50, 50), 0x7F0000u) << "the repaint shaded the uncovered red corner";
}

TEST_F(MouseEditing, WithNoFileOpenTheCropMessageCarriesZeroes) {
  window_.Close();
  window_.display.crop().SetCropEditing(true);
  window_.display.UpdateCropGeometry();
  // x 396 lies within reach of the right edge at 400, as 297 did for 300 above.
  window_.Mouse(WM_LBUTTONDOWN, 396, 150);  // right handle of the whole-frame crop
  window_.Mouse(WM_MOUSEMOVE, 296, 150);
  EXPECT_EQ(LastCropRect(), (std::array<int, 4>{0, 0, 0, 0}));
  window_.Mouse(WM_LBUTTONUP, 296, 150);
}

TEST_F(MouseEditing, TheWatermarkIsDraggedInTheSecondPaneAndHeldInThePicture) {
  const qelo::test::TempDir dir;
  // An opaque red 20 x 10 picture, written to a PNG for the watermark to load.
  gdiplus::Bitmap picture(20, 10);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 20; ++x) reinterpret_cast<uint32_t*>(picture.Scan0() + y * picture.Stride())[x] = 0xFFFF0000;
  const std::string path = dir.File("mark.png");
  ASSERT_EQ(picture.Save(path, gdiplus::FindEncoder("image/png")->id), gdiplus::Status::Ok);
  WatermarkState state{};
  state.kind = WATERMARK_IMAGE;
  win::CopyToUtf16Field(state.image.imagePath, QELO_PATH_CHARS, win::Utf8ToUtf16(path));
  state.image.region = {0.1, 0.1, 0.2, 0.2};  // 40, 30, 80 x 60 in the window
  state.image.alpha = 255;
  window_.display.watermark().Enable(&state);

  // The watermark's place is also at 40, 30 of the first pane, but a press there starts no drag.
  window_.Mouse(WM_LBUTTONDOWN, 50, 40);
  EXPECT_EQ(window_.display.dragMode(), DragMode::None) << "the first pane does not grab it";
  window_.Mouse(WM_LBUTTONUP, 50, 40);

  // Inside the watermark's place in the second pane, from x 448 to 528.
  window_.Mouse(WM_LBUTTONDOWN, 408 + 50, 40);
  EXPECT_EQ(window_.display.dragMode(), DragMode::MoveWatermark);
  EXPECT_EQ(CursorNow(), win::IDC_HAND);
  // Moved 500 right and 10 down from the press, the left edge would reach 540 but is held at 400 -
  // 80 = 320, keeping the mark in the picture; the top goes from 30 to 40.
  window_.Mouse(WM_MOUSEMOVE, 408 + 550, 50);
  const auto posted = host_.Take(WM_PLAYER_WATERMARK_MOVED);
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].w, 640u) << "x 320 of 400 in the 800-pixel source";
  EXPECT_EQ(posted[0].l, 80) << "y 40 of 300 in the 600-pixel source";
  window_.Mouse(WM_LBUTTONUP, 408 + 550, 50);
  RelativeRect region;
  ASSERT_TRUE(window_.display.watermark().GetRegion(&region));
  // 320 of the 400-pixel picture.
  EXPECT_DOUBLE_EQ(region.left, 0.8);
  // Drawn at frame 320, 40: the 2:1 picture fills 80 x 40 from y 50.
  EXPECT_EQ(window_.Pixel(408 + 360, 70), 0xFF0000u);
  // Frame x 300 lies left of the mark, in the frame's top-right quadrant.
  EXPECT_EQ(window_.Pixel(408 + 300, 70), kTopRight) << "the frame beside it";
}

TEST(IdlePictures, BothResourcesArePresentAndShownWithoutAFile) {
  const auto two = LoadIdlePicture(kIdlePictureTwoPane);
  const auto one = LoadIdlePicture(kIdlePictureOnePane);
  ASSERT_NE(two, nullptr);
  ASSERT_NE(one, nullptr);
  // Each picture has its window's size, so the windows below can be compared with it pixel for
  // pixel.
  EXPECT_EQ(two->GetWidth(), 782);
  EXPECT_EQ(two->GetHeight(), 282);
  EXPECT_EQ(one->GetWidth(), 352);
  EXPECT_EQ(one->GetHeight(), 225);

  // Reads one pixel of a 32-bit bitmap without its top byte, in the same form as the window
  // pixels.
  const auto pixelOf = [](const gdiplus::Bitmap& b, int x, int y) {
    return reinterpret_cast<const uint32_t*>(b.Scan0() + y * b.Stride())[x] & 0xFFFFFF;
  };
  struct Case {
    bool twoPane;
    int w, h;
    const gdiplus::Bitmap* picture;
  };
  for (const Case& c : {Case{true, 782, 282, two.get()}, Case{false, 352, 225, one.get()}}) {
    PlayerWindow window(c.twoPane, c.w, c.h);
    // Nothing is opened, so the paint shows the idle picture for the window's pane count.
    win::InvalidateRect(window.hwnd, nullptr, 0);
    PlayerWindow::Pump();
    // The centre, a point near the bottom-right corner and one near the top-left.
    for (auto [x, y] : {std::pair{c.w / 2, c.h / 2}, std::pair{c.w - 10, c.h - 10}, std::pair{3, 3}})
      EXPECT_EQ(window.Pixel(x, y), pixelOf(*c.picture, x, y)) << c.w << " at " << x << ", " << y;
  }
}

TEST(Snapshot, WritesAJpegOfTheFramesSizeAndNothingWithoutAFrame) {
  const qelo::test::TempDir dir;
  PlayerWindow window(true, 782, 282);
  window.OpenFrames(387, 218, 1280, 720);
  const std::string path = dir.File("Snap_01-02-03-04.jpg");
  // The snapshot is taken of the decoded bitmap, so it is 387 x 218, not the 1280 x 720 source.
  ASSERT_TRUE(SaveSnapshot(window.display.frames().decodedBitmap(), path));
  const qelo::test::ProbedFile probed = qelo::test::Probe(path);
  ASSERT_TRUE(probed.ok);
  const qelo::test::ProbedStream* video = probed.First("video");
  ASSERT_NE(video, nullptr);
  EXPECT_EQ(video->Get("codec_name"), "mjpeg");
  EXPECT_EQ(video->Number("width"), 387);
  EXPECT_EQ(video->Number("height"), 218);
  const gdiplus::Bitmap decoded(path);
  ASSERT_EQ(decoded.GetLastStatus(), gdiplus::Status::Ok);
  // Pixel 40, 40 lies in the red top-left quadrant; the loose bounds allow for JPEG loss, with red
  // in bits 16 to 23.
  const uint32_t topLeft = reinterpret_cast<const uint32_t*>(decoded.Scan0() + 40 * decoded.Stride())[40];
  EXPECT_GT(topLeft >> 16 & 0xFF, 200u);
  EXPECT_LT(topLeft >> 8 & 0xFF, 60u);

  // After Close there is no decoded frame: SaveSnapshot reports failure and writes no file.
  window.Close();
  const std::string none = dir.File("none.jpg");
  EXPECT_FALSE(SaveSnapshot(window.display.frames().decodedBitmap(), none));
  EXPECT_FALSE(FileExists(none));
}

// Held both while the callback appends and while the test reads, so the two never touch g_log at
// once.
std::mutex g_logMutex;
std::u16string g_log;
// Appends each logged line and a newline to g_log.
void CollectLog(const char16_t* line) {
  std::lock_guard lock(g_logMutex);
  g_log += line;
  g_log += u'\n';
}

TEST(NoRenderer, TheDisplayLogsWhyAndStillEditsWithoutDrawing) {
  gLog.SetCallback(&CollectLog);
  // DirectDraw creation fails only while this window is built and is restored right after, so
  // later windows get a renderer.
  ddraw::SetDirectDrawCreateFails(true);
  {
    PlayerWindow window(true, 808, 300);
    ddraw::SetDirectDrawCreateFails(false);
    EXPECT_FALSE(window.display.HasRenderer());
    window.OpenFrames(400, 300, 800, 600);
    window.display.crop().SetCropEditing(true);
    window.display.UpdateCropGeometry();
    // The right handle of the whole-frame crop is dragged 100 of 400 pixels left, so the crop's
    // width falls to 0.75 even though nothing is drawn.
    window.Mouse(WM_LBUTTONDOWN, 396, 150);
    window.Mouse(WM_MOUSEMOVE, 296, 150);
    window.Mouse(WM_LBUTTONUP, 296, 150);
    EXPECT_NEAR(window.display.crop().crop().width, 0.75, 1e-9);
    // Pending paints run with no renderer present.
    PlayerWindow::Pump();
  }
  // The callback is removed once the window is gone and before g_log is read.
  gLog.SetCallback(nullptr);
  std::lock_guard lock(g_logMutex);
  EXPECT_NE(g_log.find(u"Qelo Player: failed to initialize directdraw."), std::u16string::npos);
}

TEST(FrameSet, BuffersHoldAWholeFrameAndPanesCopyTheDecodedOne) {
  FrameSet frames;
  // A zero width allocates nothing.
  EXPECT_FALSE(frames.AllocateFrames(0, 4, 1000));
  // 8 pixels of 4 bytes make a 32-byte stride, and 4 rows make 128 bytes, more than the 10 given;
  // the buffer takes the 128.
  ASSERT_TRUE(frames.AllocateFrames(8, 4, 10));  // a reader's size too small for the frame
  EXPECT_EQ(frames.decodedFrame().bufferSize, 128);
  EXPECT_EQ(frames.outputFrame().stride, 32);
  PaintQuadrants(frames.decodedFrame());
  frames.decodedFrame().pts = 400000;
  // The hook, output and pristine frames each get the decoded pixels and its pts.
  frames.CopyFramePanes(true, true);
  for (VideoFrame* f : {&frames.hookFrame(), &frames.outputFrame(), &frames.pristineFrame()}) {
    EXPECT_EQ(f->pts, 400000);
    EXPECT_EQ(std::memcmp(f->pixels, frames.decodedFrame().pixels, 128), 0);
  }
  // With the decoded frame blanked, RestoreDecoded copies the pristine frame back over it.
  std::memset(frames.decodedFrame().pixels, 0, 128);
  frames.RestoreDecoded();
  EXPECT_EQ(std::memcmp(frames.pristineFrame().pixels, frames.decodedFrame().pixels, 128), 0);
  frames.DropBitmaps();
  EXPECT_EQ(frames.decodedBitmap(), nullptr);
  EXPECT_TRUE(frames.HasPixels()) << "buffers stay until freed";
}

}  // namespace
}  // namespace qelo::player::test
