// Colour, font and hint switches that children follow, and the mouse
// entering and leaving windowless controls.
#include "controls_fixture.h"

namespace qelo::vcl::test {
namespace {

using NotificationTest = FormTest;

// Checks how a parent's colour, font, double buffering and hint switch reach its children, how a
// panel's caption tracks its name, and which windowless control a parent finds under the pointer.
// Each test creates controls owned by the fixture's form and places them with SetParent. It then
// changes a property on an ancestor and reads the result back from the children. A child that sets
// a value of its own is expected to stop following, and following again is expected to take the
// parent's current value at once.
TEST_F(NotificationTest, ParentColourReachesOnlyChildrenThatFollowIt) {
  auto* outer = new TPanel(form);
  outer->SetParent(form);
  auto* follower = new TLabel(form);
  follower->SetParent(outer);
  // Following is switched on explicitly here, while the next label's own clRed is expected to turn
  // ParentColor off.
  follower->SetParentColor(true);
  auto* own = new TLabel(form);
  own->SetParent(outer);
  own->SetColor(clRed);
  // The inner panel also follows, so the yellow must pass through it to reach grandChild, two
  // levels below outer.
  auto* innerPanel = new TPanel(form);
  innerPanel->SetParent(outer);
  innerPanel->SetParentColor(true);
  auto* grandChild = new TLabel(form);
  grandChild->SetParent(innerPanel);
  grandChild->SetParentColor(true);

  outer->SetColor(clYellow);

  EXPECT_EQ(follower->Color(), clYellow);
  EXPECT_TRUE(follower->ParentColor()) << "following the parent keeps ParentColor";
  EXPECT_EQ(own->Color(), clRed);
  EXPECT_FALSE(own->ParentColor());
  EXPECT_EQ(innerPanel->Color(), clYellow);
  EXPECT_EQ(grandChild->Color(), clYellow) << "the change travels down through a following panel";

  // A child that sets its own colour stops following.
  follower->SetColor(clLime);
  // follower has already left ParentColor through its own clLime, so aqua is not expected to reach
  // it.
  outer->SetColor(clAqua);
  EXPECT_EQ(follower->Color(), clLime);
  EXPECT_FALSE(follower->ParentColor());
  // Following again takes the parent's colour at once.
  follower->SetParentColor(true);
  EXPECT_EQ(follower->Color(), clAqua);
}

TEST_F(NotificationTest, ParentFontReachesFollowersAndAnOwnFontStops) {
  auto* panel = new TPanel(form);
  panel->SetParent(form);
  auto* follower = new TLabel(form);
  follower->SetParent(panel);
  auto* own = new TLabel(form);
  own->SetParent(panel);
  // Only the size is changed, yet the test expects this alone to end ParentFont for this label.
  own->Font()->SetSize(20);
  EXPECT_FALSE(own->ParentFont()) << "changing a control's own font ends ParentFont";

  // The font is changed on the form, two levels above the labels, so it has to pass through the
  // panel first.
  form->Font()->SetName("Verdana");
  form->Font()->SetColor(clMaroon);

  EXPECT_EQ(panel->Font()->Name(), "Verdana");
  EXPECT_EQ(follower->Font()->Name(), "Verdana");
  EXPECT_EQ(follower->Font()->Color(), clMaroon);
  EXPECT_TRUE(follower->ParentFont()) << "a font copied from the parent keeps ParentFont";
  // own stopped following at its SetSize call, so it keeps its old name and its size of 20.
  EXPECT_NE(own->Font()->Name(), "Verdana");
  EXPECT_EQ(own->Font()->Size(), 20);
}

TEST_F(NotificationTest, ControlPlacedOnParentTakesItsColourFontAndHintSwitch) {
  form->SetColor(clTeal);
  form->Font()->SetColor(clPurple);
  form->SetShowHint(true);
  auto* label = new TLabel(form);
  // ParentColor is set before the label has a parent, so the colour is expected to arrive when
  // SetParent runs. The font colour and ShowHint are expected to follow without being switched on.
  label->SetParentColor(true);
  label->SetParent(form);
  EXPECT_EQ(label->Color(), clTeal);
  EXPECT_EQ(label->Font()->Color(), clPurple);
  EXPECT_TRUE(label->ShowHint());
}

TEST_F(NotificationTest, DoubleBufferingFollowsTheParentUntilSetOnItsOwn) {
  auto* outer = new TPanel(form);
  outer->SetParent(form);
  auto* follower = new TPanel(form);
  follower->SetParent(outer);
  auto* own = new TPanel(form);
  own->SetParent(outer);
  // The last of these three calls leaves false. Any explicit set is expected to end
  // ParentDoubleBuffered, so outer's true does not reach this panel, while follower was never set
  // and does take it.
  own->SetDoubleBuffered(false);
  own->SetDoubleBuffered(true);
  own->SetDoubleBuffered(false);
  outer->SetDoubleBuffered(true);
  EXPECT_TRUE(follower->DoubleBuffered());
  EXPECT_TRUE(follower->ParentDoubleBuffered());
  EXPECT_FALSE(own->DoubleBuffered());
  EXPECT_FALSE(own->ParentDoubleBuffered());
}

TEST_F(NotificationTest, CaptionShowsTheNameUntilItIsChanged) {
  auto* panel = new TPanel(form);
  panel->SetName("pnlFirst");
  EXPECT_EQ(panel->Caption(), "pnlFirst");
  panel->SetName("pnlSecond");
  EXPECT_EQ(panel->Caption(), "pnlSecond");
  panel->SetCaption("Own caption");
  panel->SetName("pnlThird");
  EXPECT_EQ(panel->Caption(), "Own caption");
  auto* plain = new TPanel(form);
  TControlStyle style = plain->ControlStyle();
  // With csSetCaption excluded, a name change no longer writes the caption, which therefore stays
  // empty.
  plain->SetControlStyle(style.Exclude(csSetCaption));
  plain->SetName("pnlPlain");
  EXPECT_EQ(plain->Caption(), "");
}

// Windowless controls get CM_MOUSEENTER and CM_MOUSELEAVE from their
// parent as the pointer moves over them, to a sibling and away.
TEST_F(NotificationTest, MouseEnterAndLeaveOnWindowlessControls) {
  Journal journal;
  auto* panel = new TPanel(form);
  panel->SetParent(form);
  panel->SetBounds(0, 0, 300, 200);
  // Installs enter and leave handlers that log the sender's name when the event fires. The sender
  // arrives as a TObject, so it is cast back to TControl.
  auto track = [&](TControl* c) {
    c->OnMouseEnter = [&journal](TObject* s) { journal.Add("enter " + static_cast<TControl*>(s)->Name()); };
    c->OnMouseLeave = [&journal](TObject* s) { journal.Add("leave " + static_cast<TControl*>(s)->Name()); };
  };
  auto* a = new TLabel(form);
  a->SetName("a");
  a->SetParent(panel);
  a->SetAutoSize(false);
  a->SetBounds(10, 10, 50, 20);
  auto* b = new TLabel(form);
  b->SetName("b");
  b->SetParent(panel);
  b->SetAutoSize(false);
  b->SetBounds(100, 10, 50, 20);
  panel->SetName("panel");
  track(a);
  track(b);
  track(panel);

  // (200,150) lies inside the 300x200 panel but outside both labels, so only the panel is entered.
  script::MoveMouse(*panel, Point(200, 150));
  // (20,15) falls within a's 10..59 by 10..29 area. The expected log puts "leave panel" here,
  // before "enter a".
  script::MoveMouse(*panel, Point(20, 15));
  EXPECT_TRUE(a->MouseInControl());
  script::MoveMouse(*panel, Point(30, 18));  // still over a: no new enter
  // x = 110 lies in b's 100..149 range, so a is left and b entered.
  script::MoveMouse(*panel, Point(110, 15));
  // These coordinates are the form's, beyond the panel's 300x200, so b is left. The panel is not
  // left again because it was already left at the move onto a.
  script::MoveMouse(*form, Point(350, 250));  // off the panel onto the form

  const std::vector<std::string> expected = {"enter panel", "leave panel", "enter a",
                                             "leave a",     "enter b",     "leave b"};
  EXPECT_EQ(journal.lines, expected);
  EXPECT_FALSE(a->MouseInControl());
  EXPECT_FALSE(b->MouseInControl());
}

TEST_F(NotificationTest, HiddenOrDisabledWindowlessControlsAreNotHit) {
  auto* label = new TLabel(form);
  label->SetParent(form);
  label->SetAutoSize(false);
  label->SetBounds(10, 10, 50, 20);
  // The label covers x 10..59, so 20 hits it and 60, its left plus width, falls outside.
  EXPECT_EQ(form->ControlAtPos(Point(20, 20)), label);
  EXPECT_EQ(form->ControlAtPos(Point(60, 20)), nullptr) << "the right edge is outside";
  label->SetEnabled(false);
  EXPECT_EQ(form->ControlAtPos(Point(20, 20)), nullptr);
  // The second argument lets a disabled control be found; hidden ones are still expected to be
  // missed.
  EXPECT_EQ(form->ControlAtPos(Point(20, 20), true), label);
  label->SetEnabled(true);
  label->SetVisible(false);
  EXPECT_EQ(form->ControlAtPos(Point(20, 20)), nullptr);
}

}  // namespace
}  // namespace qelo::vcl::test
