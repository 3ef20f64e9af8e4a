// The framed-control protocol on a small windowed control: state colours
// and the normal colour, the storage rule, the non-client frame and hot
// tracking.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/window_pixel.h"
#include "controls_fixture.h"
#include "frame_probes.h"
#include "vcl/controls/scripting.h"
#include "vcl/form_reader.h"

namespace qelo::ct {
namespace {

using test::TFramedProbe;
namespace script = vcl::script;

class FramedControl : public vcl::test::FormTest {
 protected:
  TFramedProbe* Place(int left, int top) {
    auto* probe = new TFramedProbe(form);
    probe->SetParent(form);
    probe->SetBounds(left, top, 60, 24);
    probe->HandleNeeded();
    script::Pump();
    return probe;
  }
  // A pixel of a control's window (its non-client band starts at 0, 0).
  vcl::TColor Pixel(vcl::TControl& control, int x, int y) {
    script::Pump();
    return qelo::test::WindowPixel(form->Handle(), control.Left() + x, control.Top() + y);
  }
  static vcl::TColor Rgb(vcl::TColor color) { return vcl::ColorToRGB(color); }
  // A visible flat frame in red that turns into a bold blue one when hot.
  static void ShowFrame(TFramedProbe& probe) {
    probe.SetFrameColor(vcl::clRed);
    probe.SetFrameHotColor(vcl::clBlue);
    probe.SetFrameStyle(fsFlat);
    probe.SetFrameHotStyle(fsFlatBold);
    probe.SetFramingPreference(fpCustomFraming);
    probe.SetFrameVisible(true);
  }
};

// Color() is the colour being shown, while the published Color property keeps the normal colour,
// so a NormalColor set while disabled only shows once the probe is enabled again; the other probe,
// which has no FocusColor of its own, stays clWindow throughout.
TEST_F(FramedControl, DisabledAndFocusedStatesShowTheirColoursAndReturnToTheNormalOne) {
  TFramedProbe* probe = Place(10, 10);
  TFramedProbe* other = Place(10, 50);
  probe->SetFocusColor(vcl::clYellow);
  EXPECT_EQ(probe->Color(), vcl::clWindow);

  probe->SetEnabled(false);
  EXPECT_EQ(probe->Color(), vcl::clBtnFace);
  // GetOrdProp reads the published property through the class's property info, so it reports the
  // stored normal colour rather than the clBtnFace on screen.
  EXPECT_EQ(vcl::GetOrdProp(*probe, "Color"), vcl::clWindow);  // the published colour is the normal one
  probe->SetNormalColor(vcl::clInfoBk);
  EXPECT_EQ(probe->Color(), vcl::clBtnFace);
  probe->SetEnabled(true);
  EXPECT_EQ(probe->Color(), vcl::clInfoBk);

  script::Focus(*probe);
  EXPECT_EQ(probe->Color(), vcl::clYellow);
  script::Focus(*other);
  EXPECT_EQ(probe->Color(), vcl::clInfoBk);
  EXPECT_EQ(other->Color(), vcl::clWindow);
}

// A colour set in code, or copied from the parent by ParentColor, replaces the normal colour even
// while a state colour is being shown.
TEST_F(FramedControl, AColourGivenInCodeOrByTheParentBecomesTheNormalColour) {
  TFramedProbe* probe = Place(10, 10);
  probe->SetColor(vcl::clLime);  // FocusColor equalled the normal colour and moves along
  EXPECT_EQ(probe->NormalColor(), vcl::clLime);
  EXPECT_EQ(probe->FocusColor(), vcl::clLime);

  probe->SetEnabled(false);
  probe->SetColor(vcl::clAqua);
  EXPECT_EQ(probe->NormalColor(), vcl::clAqua);
  EXPECT_EQ(probe->Color(), vcl::clBtnFace);

  probe->SetEnabled(true);
  form->SetColor(vcl::clMoneyGreen);
  probe->SetParentColor(true);
  EXPECT_EQ(probe->NormalColor(), vcl::clMoneyGreen);
  EXPECT_EQ(probe->Color(), vcl::clMoneyGreen);
}

// Without a controller every ruled property is stored; once a controller is attached they are not
// stored, and the controller link and its mask always are.
TEST_F(FramedControl, WhatTheControllerSuppliesIsNotStoredAndTheNormalColourAlwaysIs) {
  TFramedProbe* probe = Place(10, 10);
  const char* kRuled[] = {"Color", "DisabledColor", "FrameColor", "FrameHotColor", "FrameHotTrack",
                          "FrameHotStyle", "FrameSides", "FrameStyle", "FrameVisible", "FramingPreference",
                          "ReadOnlyColor", "ReadOnlyColorOnFocus"};
  // The name streamed after a failure shows which property broke the rule.
  for (const char* name : kRuled) EXPECT_TRUE(vcl::IsStoredProp(*probe, name)) << name;

  probe->SetEnabled(false);  // shows DisabledColor, stores its normal colour
  EXPECT_TRUE(vcl::IsStoredProp(*probe, "Color"));
  probe->SetEnabled(true);

  TCtFrameController controller(form);
  probe->SetFrameController(&controller);
  for (const char* name : kRuled) EXPECT_FALSE(vcl::IsStoredProp(*probe, name)) << name;
  EXPECT_TRUE(vcl::IsStoredProp(*probe, "FrameController"));
  EXPECT_TRUE(vcl::IsStoredProp(*probe, "FrameControllerNotifications"));

  // Dropping fcpFrameColor and fcpColor from the mask takes those two back from the controller, so
  // they are stored again while FrameStyle stays supplied.
  probe->SetFrameControllerNotifications(
      TCtFrameControllerNotifications(kAllFrameControllerNotifications).Exclude(fcpFrameColor).Exclude(fcpColor));
  EXPECT_TRUE(vcl::IsStoredProp(*probe, "FrameColor"));
  EXPECT_TRUE(vcl::IsStoredProp(*probe, "Color"));
  EXPECT_FALSE(vcl::IsStoredProp(*probe, "FrameStyle"));
}

// Comparing by RGB means a FocusColor that only looks like the normal colour, such as clWhite
// against clWindow, is not stored either.
TEST_F(FramedControl, FocusColorIsStoredOnlyWhenItsRgbDiffersFromTheNormalColour) {
  TFramedProbe* probe = Place(10, 10);
  // The clWhite case only makes sense if the system maps clWindow to white, so the test stops here
  // when it does not.
  ASSERT_EQ(Rgb(vcl::clWindow), Rgb(vcl::clWhite));
  struct Case {
    vcl::TColor focus;
    bool stored;
  } cases[] = {{vcl::clWindow, false}, {vcl::clWhite, false}, {vcl::clYellow, true}, {vcl::clBtnFace, true}};
  for (const Case& c : cases) {
    probe->SetFocusColor(c.focus);
    EXPECT_EQ(vcl::IsStoredProp(*probe, "FocusColor"), c.stored) << vcl::ColorToString(c.focus);
  }
  script::Focus(*probe);  // now showing FocusColor: still compared with the normal colour
  // The last case set leaves clBtnFace as the FocusColor being shown, yet it is still measured
  // against the normal clWindow, so it stays stored.
  EXPECT_EQ(probe->Color(), vcl::clBtnFace);
  EXPECT_TRUE(vcl::IsStoredProp(*probe, "FocusColor"));
}

// Pixel (0, 0) is the outer edge of the two-pixel non-client band, and (1, 1) is its inner ring,
// which is filled with the control's current colour.
TEST_F(FramedControl, TheFrameIsPaintedOverTheNonClientBandOnlyWhenVisible) {
  TFramedProbe* probe = Place(10, 10);
  probe->SetFrameColor(vcl::clRed);
  probe->SetFramingPreference(fpCustomFraming);
  EXPECT_NE(Pixel(*probe, 0, 0), Rgb(vcl::clRed));  // the platform's client edge
  probe->SetFrameVisible(true);
  EXPECT_EQ(Pixel(*probe, 0, 0), Rgb(vcl::clRed));
  EXPECT_EQ(Pixel(*probe, 1, 1), Rgb(vcl::clWindow));  // the band in the control's colour
  probe->SetFrameColor(vcl::clGreen);
  EXPECT_EQ(Pixel(*probe, 0, 0), Rgb(vcl::clGreen));
  // On the 60x24 probe the far corner is (59, 23), so the frame covers all four sides.
  EXPECT_EQ(Pixel(*probe, probe->Width() - 1, probe->Height() - 1), Rgb(vcl::clGreen));
  probe->SetEnabled(false);
  EXPECT_EQ(Pixel(*probe, 1, 1), Rgb(vcl::clBtnFace));
}

// The hot style fsFlatBold is two pixels wide, so the hot frame shows up as blue at (1, 1), while
// the normal fsFlat frame leaves that pixel in the control's colour.
TEST_F(FramedControl, HotTrackingShowsTheHotFrameWhileFocusedOrUnderTheMouse) {
  TFramedProbe* probe = Place(10, 10);
  TFramedProbe* other = Place(10, 50);
  ShowFrame(*probe);
  EXPECT_EQ(Pixel(*probe, 1, 1), Rgb(vcl::clWindow));
  // Perform delivers the mouse-enter message directly without moving the real cursor.
  probe->Perform(vcl::CM_MOUSEENTER);
  EXPECT_EQ(Pixel(*probe, 0, 0), Rgb(vcl::clRed)) << "no hot frame without hot tracking";

  // Turning hot tracking on while the mouse is still counted as inside shows the hot frame at
  // once.
  probe->SetFrameHotTrack(true);
  EXPECT_EQ(Pixel(*probe, 1, 1), Rgb(vcl::clBlue));
  probe->Perform(vcl::CM_MOUSELEAVE);
  EXPECT_EQ(Pixel(*probe, 0, 0), Rgb(vcl::clRed));
  EXPECT_EQ(Pixel(*probe, 1, 1), Rgb(vcl::clWindow));

  script::Focus(*probe);  // focused, the mouse elsewhere: hot
  EXPECT_EQ(Pixel(*probe, 1, 1), Rgb(vcl::clBlue));
  script::Focus(*other);
  EXPECT_EQ(Pixel(*probe, 1, 1), Rgb(vcl::clWindow));

  // (30, 12) is the centre of the 60x24 probe, so the real cursor moves over it and then away onto
  // the other probe.
  script::MoveMouse(*probe, vcl::Point(30, 12));
  EXPECT_TRUE(probe->MouseOver());
  EXPECT_EQ(Pixel(*probe, 1, 1), Rgb(vcl::clBlue));
  script::MoveMouse(*other, vcl::Point(30, 12));
  EXPECT_FALSE(probe->MouseOver());
  EXPECT_EQ(Pixel(*probe, 1, 1), Rgb(vcl::clWindow));
}

// Setting FrameHotTrack in code forces the frame on and widens the sides to all four, but reading
// a form keeps the FrameSides that were stored.
TEST_F(FramedControl, HotTrackingTurnsTheFrameOnWithAllSidesExceptWhileRead) {
  TFramedProbe* probe = Place(10, 10);
  probe->SetFrameSides({sdTop});
  probe->SetFrameHotTrack(true);
  EXPECT_TRUE(probe->FrameVisible());
  EXPECT_EQ(probe->FrameSides(), kAllSides);

  // Registration lets the reader create TFramedProbe from its class name in the text below.
  test::RegisterFrameProbes();
  vcl::TComponent root(nullptr);
  // FrameSides comes before FrameHotTrack in the text, so the kept [sdTop] shows that the reading
  // path does not widen the sides.
  vcl::ReadComponentText(root,
                         "object root: TComponent\n"
                         "  object Read: TFramedProbe\n"
                         "    FrameSides = [sdTop]\n"
                         "    FrameHotTrack = True\n"
                         "  end\n"
                         "end\n",
                         "read.form");
  auto& read = script::Find<TFramedProbe>(root, "Read");
  EXPECT_TRUE(read.FrameVisible());
  EXPECT_EQ(read.FrameSides(), TSides{sdTop});
}

// Four probes are placed side by side, each held in one state with a label under it, and the form
// is saved as a screenshot once the colours are checked.
TEST_F(FramedControl, StatesOnScreen) {
  const char* kStates[] = {"normal", "hot", "focused", "disabled"};
  TFramedProbe* probes[4];
  for (int i = 0; i < 4; ++i) {
    // With steps of 80 the probes start at x = 10, 90, 170 and 250, leaving 20-pixel gaps between
    // the 60-pixel-wide controls.
    probes[i] = Place(10 + 80 * i, 10);
    ShowFrame(*probes[i]);
    probes[i]->SetFrameHotTrack(true);
    probes[i]->SetFocusColor(vcl::clInfoBk);
    auto* caption = new vcl::TLabel(form);
    caption->SetParent(form);
    caption->SetLeft(probes[i]->Left());
    // Each caption sits 4 pixels below its probe: 10 + 24 + 4 = 38.
    caption->SetTop(probes[i]->Top() + probes[i]->Height() + 4);
    caption->SetCaption(kStates[i]);
  }
  probes[1]->Perform(vcl::CM_MOUSEENTER);
  script::Focus(*probes[2]);
  probes[3]->SetEnabled(false);
  script::Pump();
  EXPECT_EQ(Pixel(*probes[0], 1, 1), Rgb(vcl::clWindow));
  EXPECT_EQ(Pixel(*probes[1], 1, 1), Rgb(vcl::clBlue));
  // (4, 4) lies past the two-pixel band, inside the client area, so it shows the state colour
  // itself rather than the frame.
  EXPECT_EQ(Pixel(*probes[2], 4, 4), Rgb(vcl::clInfoBk));
  EXPECT_EQ(Pixel(*probes[3], 4, 4), Rgb(vcl::clBtnFace));
  // The directory is created first, because the screenshot is written straight into it.
  std::filesystem::create_directories(QELO_SCREENSHOT_DIR);
  EXPECT_TRUE(win::SaveWindowScreenshot(form->Handle(), QELO_SCREENSHOT_DIR "/framed-control-states.png"));
}

}  // namespace
}  // namespace qelo::ct
