// The check box: its click cycle, keys and accelerators, read-only boxes,
// the glyph each state shows from custom glyphs, a bound action's check
// mark, its size, the frame controller and form files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/window_pixel.h"
#include "controls_fixture.h"
#include "ct/buttons/ct_radchk.h"
#include "vcl/controls/scripting.h"
#include "vcl/form_reader.h"
#include "win/controls/button.h"

namespace qelo::ct::test {
namespace {

using namespace vcl;

// Turns a state into a word so that a failed EXPECT_STREQ prints a readable name. Any value other
// than cbChecked or cbGrayed reads as "unchecked".
const char* StateName(TCheckBoxState s) { return s == cbChecked ? "checked" : s == cbGrayed ? "grayed" : "unchecked"; }

// Every box this fixture makes adds to the one shared clicks field, so a test with two boxes
// counts the clicks of both.
class CheckBoxTest : public vcl::test::FormTest {
 protected:
  // The box is owned by the form and parented to it, 200 by 17 at x 20. The pump lets its window
  // exist and settle before a test drives it. A second box needs another top; the tests pass 60.
  TCtCheckBox* NewBox(const std::string& caption = "Shutdown when done", int top = 20) {
    auto* box = new TCtCheckBox(form);
    box->SetParent(form);
    box->SetBounds(20, top, 200, 17);
    box->SetCaption(caption);
    box->OnClick = [this](TObject*) { ++clicks; };
    script::Pump();
    return box;
  }
  // A pixel of the box as the screen shows it.
  win::COLORREF Pixel(TCtCheckBox& box, int x, int y) {
    // The box is repainted and messages pumped first, so the pixel shows the current state rather
    // than a paint still pending. Coordinates are relative to the box and are offset by its Left
    // and Top within the form.
    box.Repaint();
    script::Pump();
    return qelo::test::WindowPixel(form->Handle(), box.Left() + x, box.Top() + y);
  }
  int clicks = 0;
};

// Each case lists the state expected after each click in turn. Without AllowGrayed the box goes
// unchecked, checked, unchecked, checked. With it the box cycles unchecked, grayed, checked,
// unchecked, grayed.
TEST_F(CheckBoxTest, ClicksCycleThroughTheStatesWithAndWithoutGrayed) {
  struct Case {
    bool allowGrayed;
    std::vector<TCheckBoxState> after;
  } cases[] = {
      {false, {cbChecked, cbUnchecked, cbChecked}},
      {true, {cbGrayed, cbChecked, cbUnchecked, cbGrayed}},
  };
  for (const Case& c : cases) {
    TCtCheckBox* box = NewBox();
    box->SetAllowGrayed(c.allowGrayed);
    // NewBox hooks the shared counter, so it is reset here. Without that, the second case would
    // also count the clicks of the first.
    clicks = 0;
    for (size_t i = 0; i < c.after.size(); ++i) {
      script::Click(*box);
      EXPECT_STREQ(StateName(box->State()), StateName(c.after[i])) << "grayed " << c.allowGrayed << " click " << i + 1;
    }
    // Every click in these cases changes the state, so the expected count equals the number of
    // clicks.
    EXPECT_EQ(clicks, static_cast<int>(c.after.size())) << "one OnClick per change";
    // The box is freed so that the next case's box, made at the same place, is the only one there.
    box->Free();
  }
}

TEST_F(CheckBoxTest, CodeChangesFireOnClickOncePerRealChange) {
  TCtCheckBox* box = NewBox();
  // Only the first of these three calls changes anything. The second SetChecked(true) and the
  // SetState(cbChecked) fire no OnClick, so the count is 1.
  box->SetChecked(true);
  box->SetChecked(true);
  box->SetState(cbChecked);
  EXPECT_EQ(clicks, 1);
  // Grayed counts as not checked. The change to grayed and the later SetChecked(false) each fire
  // OnClick, which brings the count to 3.
  box->SetState(cbGrayed);
  EXPECT_TRUE(!box->Checked());
  box->SetChecked(false);
  EXPECT_EQ(clicks, 3);
  // BM_GETCHECK answers from the current state: unchecked, indeterminate for grayed, or checked.
  EXPECT_EQ(box->Perform(win::BM_GETCHECK), win::BST_UNCHECKED);
  box->SetState(cbGrayed);
  EXPECT_EQ(box->Perform(win::BM_GETCHECK), win::BST_INDETERMINATE);
  box->SetState(cbChecked);
  EXPECT_EQ(box->Perform(win::BM_GETCHECK), win::BST_CHECKED);
}

TEST_F(CheckBoxTest, SpaceClicksOnItsOwnReleaseOnlyAndEscOrLeavingCancels) {
  TCtCheckBox* box = NewBox();
  auto* next = NewBox("Next", 60);
  script::Focus(*box);
  // PressKey sends both the press and the release of Space, and that toggles the box to checked.
  script::PressKey(win::VK_SPACE);
  EXPECT_TRUE(box->Checked());

  // Raw injection sets the exact order: Space down, Esc down and up, then Space up. The Esc ends
  // the press, so the Space release that follows toggles nothing.
  win::InjectKey(win::VK_SPACE, true);
  win::InjectKey(win::VK_ESCAPE, true);
  win::InjectKey(win::VK_ESCAPE, false);
  win::InjectKey(win::VK_SPACE, false);
  script::Pump();
  EXPECT_TRUE(box->Checked()) << "Esc between press and release cancels";

  // Space is held while another key goes down and up. Only the release of Space itself ends the
  // press, and here it toggles the box back to unchecked.
  win::InjectKey(win::VK_SPACE, true);
  win::InjectKey('A', true);
  win::InjectKey('A', false);
  script::Pump();
  EXPECT_TRUE(box->Checked()) << "another key's release does not end the press";
  EXPECT_TRUE(box->Pressed());
  win::InjectKey(win::VK_SPACE, false);
  script::Pump();
  EXPECT_FALSE(box->Checked()) << "the Space release does";
  EXPECT_FALSE(box->Pressed());

  // Space goes down, then focus moves to the next box before the release. Losing focus ends the
  // press. The later release reaches a box that never saw the press, so neither box toggles.
  win::InjectKey(win::VK_SPACE, true);
  script::Pump();
  script::Focus(*next);
  EXPECT_FALSE(box->Pressed()) << "leaving ends the press";
  win::InjectKey(win::VK_SPACE, false);
  script::Pump();
  EXPECT_FALSE(box->Checked());
  EXPECT_FALSE(next->Checked()) << "a release without its press clicks nothing";
}

TEST_F(CheckBoxTest, AcceleratorFocusesAndClicks) {
  // The ampersand makes 's' this box's accelerator. With focus on the other box, the form's
  // CM_DIALOGCHAR returns nonzero when it is handled, and the box both takes focus and toggles.
  TCtCheckBox* box = NewBox("&Shutdown when done");
  auto* other = NewBox("Other", 60);
  script::Focus(*other);
  EXPECT_NE(form->Perform(CM_DIALOGCHAR, 's'), 0);
  EXPECT_TRUE(box->Focused());
  EXPECT_TRUE(box->Checked());
}

TEST_F(CheckBoxTest, ReadOnlyIgnoresMouseKeysAndAcceleratorsButShowsItsColour) {
  TCtCheckBox* box = NewBox("&Locked");
  // Being read-only blocks the mouse click, the Space key and the accelerator alike. None of them
  // changes the state or fires OnClick.
  box->SetReadOnly(true);
  box->SetHotTrack(true);  // the check painter draws the read-only fill
  box->SetReadOnlyColor(clAqua);
  script::Click(*box);
  script::Focus(*box);
  script::PressKey(win::VK_SPACE);
  form->Perform(CM_DIALOGCHAR, 'l');
  EXPECT_FALSE(box->Checked());
  EXPECT_EQ(clicks, 0);
  // Focus goes to a fresh box before sampling, so the read-only box is drawn unfocused. Point (6,
  // 8) lies inside the glyph.
  script::Focus(*NewBox("Elsewhere", 60));
  EXPECT_EQ(Pixel(*box, 6, 8), ColorToRGB(clAqua)) << "inside the glyph";
  // Read-only limits only user input; the program can still set the state.
  box->SetChecked(true);
  EXPECT_TRUE(box->Checked()) << "the program still sets it";
}

TEST_F(CheckBoxTest, TabOnEnterMovesTheFocusOnAndKeepsTheEnterFromOnKeyPress) {
  TCtCheckBox* box = NewBox();
  auto* next = NewBox("Next", 60);
  std::u16string pressed;
  // Collects every character that OnKeyPress receives.
  box->OnKeyPress = [&](TObject*, char16_t& key) { pressed += key; };
  script::Focus(*box);
  // Without TabOnEnter, the Enter reaches OnKeyPress and focus stays on the box.
  script::TypeText("\r");
  EXPECT_EQ(pressed, u"\r") << "without the option Enter reaches OnKeyPress";
  EXPECT_TRUE(box->Focused());

  pressed.clear();
  // With TabOnEnter, the Enter moves focus to the next box. OnKeyPress does not see it, and the
  // state does not change.
  box->SetTabOnEnter(true);
  script::TypeText("\r");
  script::Pump();
  EXPECT_TRUE(pressed.empty()) << "the Enter that becomes a Tab";
  EXPECT_TRUE(next->Focused());
  EXPECT_FALSE(box->Checked());
}

// The image index is 3 times a group number plus the state (unchecked 0, checked 1, grayed 2). The
// groups are normal 0, pressed 1, disabled 2 and hot 3, so checked pressed gives 3 + 1 = 4. A hot
// image is used only when the list holds that index; otherwise the normal image is used. For
// example, a list of ten has hot unchecked (9) but not hot checked (10). Disabled wins over
// pressed, and pressed wins over hot.
TEST(CheckBoxGlyphs, ImageOfEachStateFromACustomList) {
  struct Case {
    TCheckBoxState state;
    bool enabled, pressed, hot, hotTrack;
    int count;
    int expected;
    const char* what;
  } cases[] = {
      {cbUnchecked, true, false, false, false, 9, 0, "unchecked"},
      {cbChecked, true, false, false, false, 9, 1, "checked"},
      {cbGrayed, true, false, false, false, 9, 2, "grayed"},
      {cbUnchecked, true, true, true, true, 12, 3, "pressed wins over hot"},
      {cbChecked, true, true, false, false, 9, 4, "checked pressed"},
      {cbGrayed, true, true, false, false, 9, 5, "grayed pressed"},
      {cbUnchecked, false, true, true, true, 12, 6, "disabled"},
      {cbChecked, false, false, false, false, 9, 7, "checked disabled"},
      {cbGrayed, false, false, false, false, 9, 8, "grayed disabled"},
      {cbUnchecked, true, false, true, true, 10, 9, "hot"},
      {cbUnchecked, true, false, true, false, 12, 0, "hot without HotTrack"},
      {cbUnchecked, true, false, true, true, 9, 0, "no hot image in a list of nine"},
      {cbChecked, true, false, true, true, 11, 10, "hot checked"},
      {cbChecked, true, false, true, true, 10, 1, "a list of ten has no image 10"},
      {cbGrayed, true, false, true, false, 12, 11, "hot grayed, HotTrack not asked"},
      {cbGrayed, true, false, true, true, 11, 2, "a list of eleven has no image 11"},
      {cbGrayed, true, false, true, true, 10, 2, "nor one of ten"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TCtCustomCheckBox::GlyphImageIndex(c.state, c.enabled, c.pressed, c.hot, c.hotTrack, c.count),
              c.expected)
        << c.what;
  }
  // GlyphCellIndex, given state, enabled and pressed, uses the same nine-cell order. Grayed
  // pressed gives 3 + 2 = 5, and checked disabled gives 6 + 1 = 7.
  EXPECT_EQ(TCtCustomCheckBox::GlyphCellIndex(cbUnchecked, true, false), 0);
  EXPECT_EQ(TCtCustomCheckBox::GlyphCellIndex(cbGrayed, true, true), 5);
  EXPECT_EQ(TCtCustomCheckBox::GlyphCellIndex(cbChecked, false, true), 7);
}

// Glyphs of one colour each, so a pixel shows which one is drawn.
// (Not the transparent clOlive nor the window mask clLime.)
const TColor kCellColors[] = {clRed, clTeal, clBlue, clYellow, clFuchsia, clAqua, clMaroon, clGreen, clNavy};

// The strip is 117 = 9 × 13 pixels wide. Cell i is filled with kCellColors[i] at x from 13i to 13i
// + 13.
TEST_F(CheckBoxTest, StripOfNineCellsGivesItsCellSizeAndTheCellOfTheState) {
  TBitmap strip(117, 13);
  for (int i = 0; i < 9; ++i) {
    strip.Canvas()->Brush()->SetColor(kCellColors[i]);
    strip.Canvas()->FillRect(Rect(i * 13, 0, i * 13 + 13, 13));
  }
  TCtCheckBox* box = NewBox();
  // The glyph size comes from the strip: its width divided by nine cells gives 13, and its height
  // is 13.
  box->SetCustomGlyphs(&strip);
  EXPECT_TRUE(box->UseCustomGlyphs()) << "a strip turns custom glyphs on";
  EXPECT_EQ(box->GlyphWidth(), 13);
  EXPECT_EQ(box->GlyphHeight(), 13);
  // Unchecked and enabled shows cell 0 (red). Checked shows cell 1 (teal). Checked and disabled
  // shows cell 7 (green).
  EXPECT_EQ(Pixel(*box, 6, 8), ColorToRGB(clRed));
  box->SetChecked(true);
  EXPECT_EQ(Pixel(*box, 6, 8), ColorToRGB(clTeal));
  box->SetEnabled(false);
  EXPECT_EQ(Pixel(*box, 6, 8), ColorToRGB(clGreen));
  box->SetCustomGlyphs(nullptr);
  EXPECT_FALSE(box->UseCustomGlyphs()) << "an empty strip turns them off again";
}

TEST_F(CheckBoxTest, ImageListGlyphsTakeTheListsSizeAndMakeTheBoxTaller) {
  auto* images = new TImageList(form);
  images->SetSize(16, 16);
  for (TColor c : kCellColors) {
    TBitmap cell(16, 16);
    cell.Canvas()->Brush()->SetColor(c);
    cell.Canvas()->FillRect(Rect(0, 0, 16, 16));
    // Nine 16-by-16 images in the same colour order as the strip, so image i shows kCellColors[i].
    images->Add(&cell, nullptr);
  }
  TCtCheckBox* box = NewBox();
  // The height before the list is taken, to show that a 16-pixel glyph makes the box taller than
  // its 17 pixels.
  const int plainHeight = box->Height();
  box->SetCustomGlyphImages(images);
  EXPECT_TRUE(box->UseCustomGlyphs());
  EXPECT_EQ(box->GlyphWidth(), 16);
  EXPECT_EQ(box->GlyphHeight(), 16);
  EXPECT_GT(box->Height(), plainHeight);
  EXPECT_GE(box->Height(), 18);
  // Grayed and enabled selects image 2 (blue). Point (8, 10) lies inside the 16-pixel glyph.
  box->SetState(cbGrayed);
  EXPECT_EQ(Pixel(*box, 8, 10), ColorToRGB(clBlue));

  // Freeing the list reaches the box, which lets go of it. Custom glyphs turn off and the glyph
  // width returns to 13.
  images->Free();
  EXPECT_EQ(box->CustomGlyphImages(), nullptr) << "a freed list is let go";
  EXPECT_FALSE(box->UseCustomGlyphs());
  EXPECT_EQ(box->GlyphWidth(), 13);
}

TEST_F(CheckBoxTest, BoundActionsCheckedFollowsTheBoxAndTheBoxFollowsTheAction) {
  auto* action = new TAction(form);
  action->SetCaption("Shutdown when done");
  TCtCheckBox* box = NewBox();
  // A second box bound to the same action shows that the action's Checked reaches every box bound
  // to it.
  TCtCheckBox* twin = NewBox("", 60);
  box->SetAction(action);
  twin->SetAction(action);
  int executed = 0;
  action->OnExecute = [&](TObject*) { ++executed; };
  // The fixture's counting handler is removed, leaving the action's OnExecute as the only handler
  // counted.
  box->OnClick = nullptr;

  script::Click(*box);
  EXPECT_TRUE(box->Checked());
  EXPECT_TRUE(action->Checked()) << "the box's click checks the action";
  EXPECT_TRUE(twin->Checked()) << "and every other box of the action";
  EXPECT_EQ(executed, 1);

  int twinClicks = 0;
  twin->OnClick = [&](TObject*) { ++twinClicks; };
  // When the action unchecks, both boxes follow. Neither fires OnClick, and the action does not
  // execute again.
  action->SetChecked(false);
  EXPECT_FALSE(box->Checked());
  EXPECT_FALSE(twin->Checked());
  EXPECT_EQ(twinClicks, 0) << "a state set by the action fires no OnClick";
  EXPECT_EQ(executed, 1);
  // While the action is bound, Checked is not written to the form file. After unbinding, a Checked
  // set on the box itself is written.
  EXPECT_FALSE(IsStoredProp(*box, "Checked")) << "the action supplies it";
  box->SetAction(nullptr);
  box->SetChecked(true);
  EXPECT_TRUE(IsStoredProp(*box, "Checked"));
}

TEST_F(CheckBoxTest, SizeFollowsTheCaptionAndTheEdgeAwayFromItStays) {
  TCtCheckBox* box = NewBox("Short");
  const int shortWidth = box->Width();
  box->SetCaption("A much longer caption than before");
  // With AutoSize on and the glyph on the left, a longer caption widens the box to the right.
  EXPECT_GT(box->Width(), shortWidth);
  EXPECT_EQ(box->Left(), 20) << "glyph on the left: the left edge stays";
  // This holds only when Height is at least 15, the 13-pixel glyph plus 2.
  EXPECT_EQ(box->Height(), std::max(13 + 2, box->Height()));

  box->SetAlignment(taLeftJustify);  // the caption left of the glyph
  // The right edge is kept; with the glyph on the right, a shorter caption narrows the box from
  // its left side.
  const int right = box->Left() + box->Width();
  box->SetCaption("Short");
  EXPECT_EQ(box->Left() + box->Width(), right) << "glyph on the right: the right edge stays";
  // With the caption on the left, the glyph's right edge meets the box's right edge.
  EXPECT_EQ(box->GlyphRect().right, box->Width());

  // With AutoSize off, a caption change leaves the width alone, so the right edge does not move.
  box->SetAutoSize(false);
  box->SetCaption("Anything at all, however long it may be");
  EXPECT_EQ(box->Left() + box->Width(), right);
}

// Of the four combinations, only right-to-left with taRightJustify reports taLeftJustify; the
// others report taRightJustify.
TEST_F(CheckBoxTest, ControlsAlignmentIsLeftOnlyForACaptionRightOfTheGlyphReadRightToLeft) {
  struct Case {
    TBiDiMode mode;
    TAlignment alignment;
    TAlignment expected;
  } cases[] = {
      {bdLeftToRight, taRightJustify, taRightJustify},
      {bdLeftToRight, taLeftJustify, taRightJustify},
      {bdRightToLeft, taRightJustify, taLeftJustify},
      {bdRightToLeft, taLeftJustify, taRightJustify},
  };
  TCtCheckBox* box = NewBox();
  for (const Case& c : cases) {
    box->SetBiDiMode(c.mode);
    box->SetAlignment(c.alignment);
    EXPECT_EQ(static_cast<const TControl*>(box)->GetControlsAlignment(), c.expected)
        << "bidi " << c.mode << ", alignment " << c.alignment;
  }
}

TEST_F(CheckBoxTest, ControllerThatShowsFramesGivesItsColoursAndHotTracking) {
  auto* controller = new TCtFrameController(form);
  controller->SetColor(clYellow);
  controller->SetFrameColor(clNavy);
  TCtCheckBox* box = NewBox();
  box->SetFrameController(controller);
  // While the controller's FrameVisible is off, the box has no hot tracking and keeps the clWindow
  // fill.
  EXPECT_FALSE(box->HotTrack()) << "nothing while the controller shows no frames";
  EXPECT_EQ(box->FillColor(), clWindow);
  // Turning FrameVisible on gives the box hot tracking with the interior style.
  controller->SetFrameVisible(true);
  EXPECT_TRUE(box->HotTrack());
  EXPECT_EQ(box->HotTrackStyle(), htsInterior);
  // FrameHotTrack switches the style to htsFrame and takes the hot colour from FrameHotColor. The
  // fill and frame colours come from the controller's Color and FrameColor.
  controller->SetFrameHotTrack(true);
  controller->SetFrameHotColor(clRed);
  EXPECT_EQ(box->FillColor(), clYellow);
  EXPECT_EQ(box->FrameColor(), clNavy);
  EXPECT_EQ(box->HotTrackStyle(), htsFrame);
  EXPECT_EQ(box->HotTrackColor(), clRed);
  // Freeing the controller clears the box's link to it.
  controller->Free();
  EXPECT_EQ(box->FrameController(), nullptr);
}

TEST(CheckBoxForm, FormFileReadsStatesAndOldProperties) {
  // The application is initialised and the classes registered so that the reader can create TForm
  // and TCtCheckBox by name.
  Application()->Initialize();
  RegisterFormClasses();
  RegisterCtRadChkClasses();
  auto* f = new TForm(nullptr);
  // Flat is an older property name and comes back as HotTrack. State = cbGrayed is read before
  // AllowGrayed in the text, yet the grayed state is kept.
  ReadComponentText(*f,
                    "object frmChecks: TForm\n"
                    "  object chkAutoShutdown: TCtCheckBox\n"
                    "    Caption = 'Shut Down when done'\n"
                    "    Flat = True\n"
                    "    State = cbGrayed\n"
                    "    AllowGrayed = True\n"
                    "  end\n"
                    "end\n",
                    "checks.form");
  auto& box = script::Find<TCtCheckBox>(*f, "chkAutoShutdown");
  EXPECT_TRUE(box.HotTrack());
  EXPECT_EQ(box.State(), cbGrayed);
  EXPECT_TRUE(box.AllowGrayed());
  // The text sets no Color, so the box takes the form's colour.
  EXPECT_EQ(box.Color(), f->Color()) << "ParentColor";
  f->Free();
}

}  // namespace
}  // namespace qelo::ct::test
