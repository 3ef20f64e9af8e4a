/*
 * Tests the component ownership model: an owner keeps a list of the components it owns, frees them
 * with itself, and drops any that is freed on its own, with its siblings told as it goes. Names
 * must be identifiers and are unique under one owner regardless of case. Free notifications let a
 * watcher with another owner, or none, hear when a component is destroyed, in either order of
 * teardown. TWatcher records each notification as "+name" or "-name", marks those sent during
 * destruction, and clears its watched pointer on removal. Later cases cover owner fields bound by
 * name, the designing state spreading downward, and Assign with OnChange on a persistent
 * sub-object.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sample_components.h"
#include "vcl/classes.h"

namespace qelo::vcl::test {
namespace {

// Records what it is told and whether it is being destroyed at that moment.
class TWatcher : public TComponent {
 public:
  using TComponent::TComponent;
  // Each entry is "+" or "-" and the component's name at that moment, plus " (destroying)" when
  // the component's state holds csDestroying.
  std::vector<std::string> heard;
  // Cleared on the opRemove for this component, so the pointer never outlives what it points at.
  TComponent* watched = nullptr;

 protected:
  void Notification(TComponent* component, TOperation operation) override {
    TComponent::Notification(component, operation);
    // This reset is what FreeNotificationOrder checks when the watched side is freed first.
    if (operation == opRemove && component == watched) watched = nullptr;
    std::string what = operation == opInsert ? "+" : "-";
    what += component->Name();
    if (component->ComponentState().Contains(csDestroying)) what += " (destroying)";
    heard.push_back(what);
  }
};

TEST(Components, OwnerFreesWhatItOwnsAndForgetsWhatIsFreedAlone) {
  auto* owner = new TComponent(nullptr);
  auto* a = new TWatcher(owner);
  a->SetName("a");
  auto* b = new TWatcher(owner);
  b->SetName("b");
  // Index 1 shows owned components keep their order of insertion, and FindComponent("B") finding
  // "b" shows lookup ignores case.
  EXPECT_EQ(owner->ComponentCount(), 2);
  EXPECT_EQ(b->ComponentIndex(), 1);
  EXPECT_EQ(owner->FindComponent("B"), b);
  EXPECT_EQ(a->heard, std::vector<std::string>({"+"}));  // b was inserted before it had a name

  b->Free();  // siblings hear of it through the owner
  EXPECT_EQ(owner->ComponentCount(), 1);
  // The entry carries "(destroying)", so the sibling hears of b during b's destruction, while b is
  // still reachable.
  EXPECT_EQ(a->heard, std::vector<std::string>({"+", "-b (destroying)"}));
  owner->Free();  // frees a; ASan reports a leak or a double free otherwise
}

TEST(Components, NamesAreIdentifiersAndUniqueUnderOneOwner) {
  TComponent owner(nullptr);
  auto* a = new TComponent(&owner);
  auto* b = new TComponent(&owner);
  a->SetName("btnStart");
  // The clash check ignores case, and a refused name leaves the old one, here still empty, in
  // place.
  EXPECT_THROW(b->SetName("BTNSTART"), EComponentError);
  EXPECT_EQ(b->Name(), "");
  // Each fails the identifier check in its own way: a leading digit, a space, a dot, a dash.
  for (const char* bad : {"1abc", "a b", "a.b", "a-b"}) EXPECT_THROW(b->SetName(bad), EComponentError) << bad;
  b->SetName("btnStop");
  a->SetName("btnStart");  // unchanged: no clash with itself
  // An empty name is allowed and clears the name; FindComponent("") then finds nothing.
  a->SetName("");
  EXPECT_EQ(owner.FindComponent(""), nullptr);
  // With two owned components, index 2 is out of range and throws.
  EXPECT_THROW(owner.Components(2), EComponentError);
}

TEST(Components, InsertingIntoItselfOrItsOwnChainIsRefused) {
  TComponent top(nullptr);
  auto* middle = new TComponent(&top);
  auto* bottom = new TComponent(middle);
  // top owns middle, which owns bottom, so putting top under bottom would close a loop.
  EXPECT_THROW(bottom->InsertComponent(&top), EComponentError);
  EXPECT_THROW(middle->InsertComponent(middle), EComponentError);
  // Inserting a component that already has an owner moves it, taking it out of middle's list.
  top.InsertComponent(bottom);  // moves from middle to top
  EXPECT_EQ(bottom->Owner(), &top);
  EXPECT_EQ(middle->ComponentCount(), 0);
}

// A watcher under one owner follows a component under another owner; both
// orders of destroying the two owners leave nothing dangling.
class FreeNotificationOrder : public ::testing::TestWithParam<bool> {};

TEST_P(FreeNotificationOrder, EitherSideMayGoFirst) {
  auto* watcherOwner = new TComponent(nullptr);
  auto* watchedOwner = new TComponent(nullptr);
  auto* watcher = new TWatcher(watcherOwner);
  auto* watched = new TComponent(watchedOwner);
  watched->SetName("watched");
  watcher->watched = watched;
  watched->FreeNotification(watcher);
  // true frees the watched side first, false the watcher side first.
  if (GetParam()) {
    watchedOwner->Free();
    EXPECT_EQ(watcher->watched, nullptr);
    EXPECT_EQ(watcher->heard, std::vector<std::string>({"-watched (destroying)"}));
    watcherOwner->Free();
  } else {
    watcherOwner->Free();  // the watched one must forget the watcher
    watchedOwner->Free();
  }
}

INSTANTIATE_TEST_SUITE_P(Components, FreeNotificationOrder, ::testing::Bool());

TEST(Components, RemovedFreeNotificationIsNotSent) {
  TWatcher watcher(nullptr);
  auto* watched = new TComponent(nullptr);
  watched->FreeNotification(&watcher);
  watched->FreeNotification(&watcher);  // twice is once
  // One removal cancels a notification asked for twice, so the watcher hears nothing.
  watched->RemoveFreeNotification(&watcher);
  watched->Free();
  EXPECT_TRUE(watcher.heard.empty());
}

TEST(Components, PlainDeleteStillTearsDownLikeFree) {
  TWatcher watcher(nullptr);
  auto* owner = new TComponent(nullptr);
  auto* child = new TComponent(owner);
  child->SetName("child");
  child->FreeNotification(&watcher);
  // A plain delete runs the same teardown: the owner frees child, and child tells the watcher.
  delete owner;
  EXPECT_EQ(watcher.heard, std::vector<std::string>({"-child (destroying)"}));
}

TEST(Components, OwnerFieldsFollowNamesAndLifetimes) {
  TfrmSample form(nullptr);
  auto* panel = new TSamplePanel(&form);
  EXPECT_EQ(form.pnlTop, nullptr);
  panel->SetName("pnlTop");
  // Naming the panel "pnlTop" sets the form's field of that name; renaming moves it to the new
  // field, and freeing clears it.
  EXPECT_EQ(form.pnlTop, panel);
  panel->SetName("pnlInner");
  EXPECT_EQ(form.pnlTop, nullptr);
  EXPECT_EQ(form.pnlInner, panel);
  panel->Free();
  EXPECT_EQ(form.pnlInner, nullptr);
}

TEST(Components, DesigningReachesOwnedComponentsAndLaterOnes) {
  TComponent owner(nullptr);
  auto* early = new TComponent(&owner);
  owner.SetDesigning(true);
  // SetDesigning reaches components already owned and those added afterwards; turning it off
  // clears them too.
  auto* late = new TComponent(&owner);
  EXPECT_TRUE(early->ComponentState().Contains(csDesigning));
  EXPECT_TRUE(late->ComponentState().Contains(csDesigning));
  owner.SetDesigning(false);
  EXPECT_FALSE(late->ComponentState().Contains(csDesigning));
}

TEST(Persistent, AssignOfUnrelatedClassesNamesBoth) {
  TSampleFont font;
  TComponent component(nullptr);
  try {
    // Assigning between unrelated classes throws EConvertError with a message naming both; a null
    // source throws as well.
    font.Assign(&component);
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "Cannot assign a TComponent to a TSampleFont");
  }
  EXPECT_THROW(font.Assign(nullptr), EConvertError);
}

TEST(Persistent, SubObjectsReportEachRealChange) {
  TSampleFont font, other;
  int changes = 0;
  font.OnChange = [&](TObject* sender) {
    EXPECT_EQ(sender, &font);
    ++changes;
  };
  font.SetColor(0xFF);
  font.SetColor(0xFF);  // unchanged: no report
  other.SetName("Verdana");
  // Two changes in all: one from the first SetColor, and one from Assign, though Assign changes
  // both the name and the colour (0xFF back to other's 0).
  font.Assign(&other);
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(font.Name(), "Verdana");
  EXPECT_EQ(font.Color(), 0u);
}

}  // namespace
}  // namespace qelo::vcl::test
