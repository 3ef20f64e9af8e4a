// The frame controller: what it pushes to whom and when, its colour rule,
// its updates, the clients that take its settings themselves, and either
// order of freeing a controller and its controls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls_fixture.h"
#include "ct/common/ct_common_color.h"
#include "frame_probes.h"
#include "vcl/form_reader.h"

namespace qelo::ct {
namespace {

using test::TFramedProbe;
using test::TPushProbe;
using test::TStyledClientProbe;
using Journal = std::vector<std::string>;

// Registering pushes the controller's settings as set calls, in the order the journal records.
TEST(FrameController, RegisteringPushesEverythingTheControlPublishesInOrder) {
  TCtFrameController controller(nullptr);
  controller.SetColor(vcl::clInfoBk);
  controller.SetFrameColor(vcl::clRed);
  TPushProbe probe(nullptr);
  controller.AddControl(&probe);
  EXPECT_EQ(probe.journal, (Journal{"Color=clInfoBk", "FrameColor=clRed", "FrameHotTrack=0", "FrameSides=15",
                                    "FrameStyle=fsFlat"}));
  probe.journal.clear();
  // Registering the same control again pushes nothing and adds no second entry.
  controller.AddControl(&probe);  // no second registration
  EXPECT_EQ(controller.ControlCount(), 1);
  controller.RemoveControl(&probe);
  EXPECT_EQ(controller.ControlCount(), 0);
}

TEST(FrameController, ASetterPushesOnlyItsOwnPropertyUnderEachControlsMask) {
  TCtFrameController controller(nullptr);
  TPushProbe all(nullptr), noStyle(nullptr);
  // This mask leaves out only the frame style, so noStyle keeps its own fsRaised.
  noStyle.SetFrameControllerNotifications(TCtFrameControllerNotifications(kAllFrameControllerNotifications).Exclude(fcpFrameStyle));
  noStyle.SetFrameStyle(fsRaised);
  controller.AddControl(&all);
  controller.AddControl(&noStyle);
  all.journal.clear();
  noStyle.journal.clear();

  // A setter pushes only its own property, and only to controls whose mask includes it. Setting a
  // value the controller already has pushes nothing.
  controller.SetFrameStyle(fsLowered);
  controller.SetFrameStyle(fsLowered);  // unchanged: nothing
  controller.SetFrameColor(vcl::clBlue);
  EXPECT_EQ(all.journal, (Journal{"FrameStyle=fsLowered", "FrameColor=clBlue"}));
  EXPECT_EQ(noStyle.journal, (Journal{"FrameColor=clBlue"}));
  EXPECT_EQ(noStyle.FrameStyle(), fsRaised);
}

TEST(FrameController, AValueAControlCannotTakeAndAPropertyItLacksAreSkipped) {
  TCtFrameController controller(nullptr);
  TPushProbe probe(nullptr);
  controller.AddControl(&probe);
  probe.journal.clear();
  // Neither call reaches the probe: one is a value it cannot take and the other a property it
  // lacks. Both are skipped without an error, so the journal stays empty.
  controller.SetFrameStyle(fsFlatRounded);  // beyond the probe's styles
  controller.SetFocusColor(vcl::clRed);     // the probe has no FocusColor
  controller.SetFlatButtons(false);
  EXPECT_TRUE(probe.journal.empty());
  EXPECT_EQ(probe.FrameStyle(), fsFlat);
}

// Pushes wait while any BeginUpdate is open. When the outermost one ends, everything is pushed
// once, so two colour settings give one FrameColor set with the last colour.
TEST(FrameController, NestedUpdatesPushEverythingOnceAtTheOutermostEnd) {
  TCtFrameController controller(nullptr);
  TFramedProbe probe(nullptr);
  probe.SetFrameController(&controller);
  probe.frameColorSets = 0;

  controller.BeginUpdate();
  controller.BeginUpdate();
  controller.SetFrameColor(vcl::clRed);
  controller.SetFrameStyle(fsLowered);
  controller.EndUpdate();
  EXPECT_EQ(probe.frameColorSets, 0);
  EXPECT_EQ(probe.FrameStyle(), fsFlat);
  controller.SetFrameColor(vcl::clBlue);
  controller.EndUpdate();
  EXPECT_EQ(probe.frameColorSets, 1);
  EXPECT_EQ(probe.FrameColor(), vcl::clBlue);
  EXPECT_EQ(probe.FrameStyle(), fsLowered);
  controller.EndUpdate();  // one too many: nothing
  EXPECT_EQ(probe.frameColorSets, 1);
}

// Setting Color moves FocusColor along only when the two were equal before, and it also turns the
// controller's ParentColor off.
TEST(FrameController, FocusColorFollowsColorOnlyWhenTheyWereEqual) {
  TCtFrameController controller(nullptr);
  TPushProbe probe(nullptr);
  controller.SetParentColor(true);
  controller.AddControl(&probe);
  probe.journal.clear();

  controller.SetColor(vcl::clInfoBk);  // FocusColor equalled Color (clWindow)
  EXPECT_EQ(controller.FocusColor(), vcl::clInfoBk);
  EXPECT_FALSE(controller.ParentColor());
  // Only Color reaches the probe here.
  EXPECT_EQ(probe.journal, (Journal{"Color=clInfoBk"}));

  controller.SetFocusColor(vcl::clYellow);
  controller.SetColor(vcl::clWhite);
  EXPECT_EQ(controller.FocusColor(), vcl::clYellow);
}

// Turning ParentColor off pushes false and then the controller's colour again, which overwrites
// the clLime the probe set for itself.
TEST(FrameController, ParentColorPushesItselfAndTheColourWhenItEnds) {
  TCtFrameController controller(nullptr);
  controller.SetColor(vcl::clInfoBk);
  TFramedProbe probe(nullptr);
  probe.SetFrameController(&controller);
  EXPECT_EQ(probe.NormalColor(), vcl::clInfoBk);

  controller.SetParentColor(true);
  EXPECT_TRUE(probe.ParentColor());
  probe.SetParentColor(false);
  probe.SetNormalColor(vcl::clLime);
  controller.SetParentColor(false);
  EXPECT_FALSE(probe.ParentColor());
  EXPECT_EQ(probe.NormalColor(), vcl::clInfoBk);

  // With ParentColor on, pushing everything leaves the control's colour alone.
  controller.SetParentColor(true);
  probe.SetNormalColor(vcl::clLime);
  probe.SetParentColor(false);
  // A full push with ParentColor on pushes ParentColor but leaves the control's colour as it is.
  controller.BeginUpdate();
  controller.EndUpdate();
  EXPECT_TRUE(probe.ParentColor());
  EXPECT_EQ(probe.NormalColor(), vcl::clLime);
}

TEST(FrameController, HotTrackingShowsTheFrameOnAllSidesAndPushesTheSides) {
  TCtFrameController controller(nullptr);
  controller.SetFrameSides({sdTop});
  TPushProbe sidesOnly(nullptr);
  // This mask takes only the sides and the visibility.
  sidesOnly.SetFrameControllerNotifications(TCtFrameControllerNotifications{fcpFrameSides, fcpFrameVisible});
  controller.AddControl(&sidesOnly);
  EXPECT_EQ(sidesOnly.FrameSides(), TSides{sdTop});

  // Turning hot tracking on makes the frame visible and sets all sides, and the sides are pushed.
  // Turning it off keeps both values.
  controller.SetFrameHotTrack(true);
  EXPECT_TRUE(controller.FrameVisible());
  EXPECT_EQ(controller.FrameSides(), kAllSides);
  EXPECT_EQ(sidesOnly.FrameSides(), kAllSides);
  EXPECT_FALSE(sidesOnly.FrameHotTrack());  // not in its mask

  controller.SetFrameHotTrack(false);
  EXPECT_TRUE(controller.FrameVisible());
  EXPECT_EQ(controller.FrameSides(), kAllSides);
}

TEST(FrameController, AssignCopiesTheSettingsInOneUpdate) {
  TCtFrameController source(nullptr), target(nullptr);
  source.SetFrameColor(vcl::clRed);
  source.SetFrameStyle(fsRaised);
  source.SetFrameHotTrack(true);
  source.SetReadOnlyColorOnFocus(true);
  source.SetFramingPreference(fpCustomFraming);
  TFramedProbe probe(nullptr);
  probe.SetFrameController(&target);
  probe.frameColorSets = 0;

  // Assign copies the settings inside one update, so the probe sees a single FrameColor set.
  target.Assign(&source);
  EXPECT_EQ(target.FrameColor(), vcl::clRed);
  EXPECT_EQ(target.FrameStyle(), fsRaised);
  EXPECT_TRUE(target.FrameHotTrack());
  EXPECT_TRUE(target.FrameVisible());
  EXPECT_TRUE(target.ReadOnlyColorOnFocus());
  EXPECT_EQ(target.FramingPreference(), fpCustomFraming);
  EXPECT_EQ(probe.frameColorSets, 1);
  EXPECT_TRUE(probe.FrameHotTrack());
  EXPECT_EQ(probe.FrameStyle(), fsRaised);

  vcl::TComponent other(nullptr);
  // A source that is not a controller makes Assign throw EConvertError.
  EXPECT_THROW(target.Assign(&other), vcl::EConvertError);
}

TEST(FrameController, AClientTakesTheSettingsItselfAndOnlyWhileTheFrameIsVisible) {
  TCtFrameController controller(nullptr);
  controller.SetFrameStyle(fsRaised);
  controller.SetFrameColor(vcl::clRed);
  controller.SetColor(vcl::clInfoBk);
  TStyledClientProbe client(nullptr);
  client.SetParentColor(false);
  // The client applies the settings itself, and updates counts how many times it did. While the
  // frame is not visible, neither the border nor the colour is applied.
  client.SetFrameController(&controller);
  EXPECT_EQ(client.updates, 1);
  EXPECT_EQ(client.BorderOuter(), fsNone);  // frame not visible: ignored
  EXPECT_EQ(client.Color(), vcl::clWindow);

  // With the sides left out of the mask, the client keeps the sdLeft it sets for itself.
  client.SetFrameControllerNotifications(TCtFrameControllerNotifications(kAllFrameControllerNotifications).Exclude(fcpFrameSides));
  client.SetBorderSides({sdLeft});
  controller.SetFrameVisible(true);
  EXPECT_EQ(client.updates, 2);
  EXPECT_EQ(client.BorderOuter(), fsRaised);
  EXPECT_EQ(client.BorderSides(), TSides{sdLeft});
  EXPECT_EQ(client.FlatColor(), vcl::clRed);
  EXPECT_EQ(client.FlatColorAdjustment(), 0);
  EXPECT_EQ(client.Color(), vcl::clInfoBk);
  // The client derives its highlight and shadow from the pushed colour: lightened by 100 and
  // darkened by 50.
  EXPECT_EQ(client.BorderHighlight(), LightenColor(vcl::clInfoBk, 100));
  EXPECT_EQ(client.BorderShadow(), DarkenColor(vcl::clInfoBk, 50));
}

TEST(FrameController, FreeingTheControllerFirstLeavesNoControlPointingAtIt) {
  auto* controller = new TCtFrameController(nullptr);
  TFramedProbe framed(nullptr);
  TStyledClientProbe client(nullptr);
  framed.SetFrameController(controller);
  client.SetFrameController(controller);
  // Freeing the controller clears the link in each control that points at it.
  controller->Free();
  EXPECT_EQ(framed.FrameController(), nullptr);
  EXPECT_EQ(client.FrameController(), nullptr);
  framed.SetFrameColor(vcl::clRed);  // and the controls live on
}

TEST(FrameController, FreeingAControlFirstLeavesItOutOfEveryLaterPush) {
  TCtFrameController controller(nullptr);
  auto* framed = new TFramedProbe(nullptr);
  auto* deleted = new TFramedProbe(nullptr);
  // plain and plainDeleted are registered only through AddControl. Both Free and delete must still
  // remove them, as they do for the linked probes.
  auto* plain = new TPushProbe(nullptr);  // registered without a link of its own
  auto* plainDeleted = new TPushProbe(nullptr);
  framed->SetFrameController(&controller);
  deleted->SetFrameController(&controller);
  controller.AddControl(plain);
  controller.AddControl(plainDeleted);
  EXPECT_EQ(controller.ControlCount(), 4);
  framed->Free();
  delete deleted;
  plain->Free();
  delete plainDeleted;
  EXPECT_EQ(controller.ControlCount(), 0);
  // With every control gone, this push must touch none of them.
  controller.SetFrameColor(vcl::clRed);
}

TEST(FrameController, AControlFreedByAnotherDuringAPushIsNotPushedTo) {
  TCtFrameController controller(nullptr);
  auto* first = new TPushProbe(nullptr);
  auto* second = new TPushProbe(nullptr);
  TPushProbe third(nullptr);
  controller.AddControl(first);
  controller.AddControl(second);
  controller.AddControl(&third);
  // During the push, first's handler deletes second, which comes later in the list. The controller
  // must skip it and still reach third. The null check makes the deletion happen once.
  first->onSet = [&] {
    if (!second) return;
    delete second;
    second = nullptr;
  };
  third.journal.clear();
  controller.SetFrameColor(vcl::clRed);
  EXPECT_EQ(second, nullptr);
  EXPECT_EQ(third.journal, (Journal{"FrameColor=clRed"}));
  EXPECT_EQ(controller.ControlCount(), 2);
  // first is on the heap and still registered, so it is freed here.
  first->Free();
}

TEST(FrameController, MovingToAnotherControllerLeavesTheFirst) {
  TCtFrameController first(nullptr), second(nullptr);
  second.SetFrameColor(vcl::clRed);
  TFramedProbe probe(nullptr);
  probe.SetFrameController(&first);
  // Linking to a second controller leaves the first and takes the second controller's settings.
  probe.SetFrameController(&second);
  EXPECT_FALSE(first.HasControl(&probe));
  EXPECT_TRUE(second.HasControl(&probe));
  EXPECT_EQ(probe.FrameColor(), vcl::clRed);
  first.SetFrameColor(vcl::clBlue);
  EXPECT_EQ(probe.FrameColor(), vcl::clRed);
}

// While ParentColor is on, Color is not written out, but ParentColor is.
TEST(FrameController, ItsOwnColourIsStoredOnlyWhileItDoesNotFollowItsParent) {
  TCtFrameController controller(nullptr);
  EXPECT_TRUE(vcl::IsStoredProp(controller, "Color"));
  controller.SetParentColor(true);
  EXPECT_FALSE(vcl::IsStoredProp(controller, "Color"));
  EXPECT_TRUE(vcl::IsStoredProp(controller, "ParentColor"));
}

// ---- form files -------------------------------------------------------------

class TfrmFramesSample : public vcl::TComponent {
  QELO_VCL_CLASS()
 public:
  using vcl::TComponent::TComponent;
  // The reader fills these fields by name, as listed in StaticClass.
  TCtFrameController* Frames = nullptr;
  TFramedProbe* Framed = nullptr;
  TFramedProbe* Masked = nullptr;
  TCtRegIniFile* Store = nullptr;
};

// Each field is registered under the name of its object in the form text, so ReadComponentText can
// fill it and resolve references to it.
const vcl::ClassInfo& TfrmFramesSample::StaticClass() {
  using C = TfrmFramesSample;
  static const vcl::ClassInfo info = vcl::ClassBuilder<C>("TfrmFramesSample", vcl::TComponent::StaticClass())
                                         .Field("Frames", &C::Frames)
                                         .Field("Framed", &C::Framed)
                                         .Field("Masked", &C::Masked)
                                         .Field("Store", &C::Store)
                                         .Done();
  return info;
}

// The controls name Frames before its object appears, and Frames names Store before Store appears,
// so the reader must resolve references to later objects. Framed uses the obsolete focus and flat
// style names, Masked limits its mask to two colours, and Frames uses the obsolete FrameFlat.
constexpr const char* kFramesForm =
    "object frmFramesSample: TfrmFramesSample\n"
    "  object Framed: TFramedProbe\n"
    "    FrameController = Frames\n"
    "    FrameFocusStyle = fsRaised\n"
    "    FrameFlatStyle = fsBump\n"
    "  end\n"
    "  object Masked: TFramedProbe\n"
    "    FrameController = Frames\n"
    "    FrameControllerNotifications = [fcpColor, fcpFrameColor]\n"
    "    FrameStyle = fsGroove\n"
    "  end\n"
    "  object Frames: TCtFrameController\n"
    "    FrameColor = clRed\n"
    "    FrameFlat = True\n"
    "    RegIniFile = Store\n"
    "  end\n"
    "  object Store: TCtRegIniFile\n"
    "  end\n"
    "end\n";

TEST(FrameController, AFormFileRegistersItsControlsAndReadsTheObsoleteNames) {
  test::RegisterFrameProbes();
  TfrmFramesSample form(nullptr);
  vcl::ReadComponentText(form, kFramesForm, "frames.form");
  ASSERT_NE(form.Frames, nullptr);
  // FrameFlat: hot tracking with status frames and lowered hot frames.
  EXPECT_TRUE(form.Frames->FrameHotTrack());
  EXPECT_EQ(form.Frames->FrameStyle(), fsStatus);
  EXPECT_EQ(form.Frames->FrameHotStyle(), fsLowered);
  EXPECT_EQ(form.Frames->RegIniFile(), form.Store);

  ASSERT_NE(form.Framed, nullptr);
  EXPECT_EQ(form.Framed->FrameController(), form.Frames);
  EXPECT_EQ(form.Framed->FrameColor(), vcl::clRed);
  EXPECT_EQ(form.Framed->FrameStyle(), fsStatus);
  EXPECT_EQ(form.Framed->FrameHotStyle(), fsLowered);  // the controller's, pushed after the obsolete name
  EXPECT_TRUE(form.Framed->FrameHotTrack());

  EXPECT_EQ(form.Masked->FrameColor(), vcl::clRed);
  // Masked takes the frame colour, but its mask keeps its own fsGroove and leaves hot tracking
  // off.
  EXPECT_EQ(form.Masked->FrameStyle(), fsGroove);
  EXPECT_FALSE(form.Masked->FrameHotTrack());

  // Freeing the store clears the controller's link to it.
  form.Store->Free();
  EXPECT_EQ(form.Frames->RegIniFile(), nullptr);
}

TEST(FrameController, ObsoleteNamesWithBadValuesAreReadErrors) {
  test::RegisterFrameProbes();
  // Each line is read into a fresh form: a number and an unknown word for a boolean, an unknown
  // style, and a quoted string. Every one must raise EReadError.
  for (const char* line : {"FrameFlat = 3", "FrameFlat = Maybe", "FrameFocusStyle = fsSideways",
                           "FrameFocusStyle = 'fsRaised'"}) {
    TfrmFramesSample form(nullptr);
    const std::string text = std::string("object frmFramesSample: TfrmFramesSample\n  object Framed: TFramedProbe\n    ") +
                             line + "\n  end\nend\n";
    EXPECT_THROW(vcl::ReadComponentText(form, text, "bad.form"), vcl::EReadError) << line;
  }
}

// With no controller, FrameFocusStyle alone becomes the hot style, and FrameFlat False leaves hot
// tracking off and the style at fsFlat.
TEST(FrameController, FrameFocusStyleAloneBecomesTheHotStyle) {
  test::RegisterFrameProbes();
  TfrmFramesSample form(nullptr);
  vcl::ReadComponentText(form,
                         "object frmFramesSample: TfrmFramesSample\n"
                         "  object Framed: TFramedProbe\n"
                         "    FrameFocusStyle = fsRaised\n"
                         "    FrameFlat = False\n"
                         "  end\n"
                         "end\n",
                         "focus.form");
  EXPECT_EQ(form.Framed->FrameHotStyle(), fsRaised);
  EXPECT_FALSE(form.Framed->FrameHotTrack());
  EXPECT_EQ(form.Framed->FrameStyle(), fsFlat);
}

}  // namespace
}  // namespace qelo::ct
