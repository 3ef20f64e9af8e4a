// List boxes: items, the chosen index and the selection kept until the
// window exists and across a new one, the user's choices becoming OnClick,
// and owner-drawn items painted in their rectangles.
#include "stdctrls_fixture.h"
#include "vcl/stdctrls/listbox.h"
#include "win/controls/listbox.h"

namespace qelo::vcl::test {
namespace {

// MakeList gives the list an owner but no parent, so it has no window yet. Tests can set state
// first and then check that the state survives when the window is created. Every OnClick
// increments clicks.
class ListBoxTest : public FormTest {
 protected:
  TListBox* MakeList(std::initializer_list<const char*> items = {"one.avi", "two.mkv", "three.mp4", "four.wmv"}) {
    auto* list = new TListBox(form);
    list->SetBounds(10, 10, 150, 120);
    for (const char* item : items) list->Items()->Add(item);
    list->OnClick = [this](TObject*) { ++clicks; };
    return list;
  }
  int clicks = 0;
};

TEST_F(ListBoxTest, IndexAndSelectionKeptBeforeTheWindowAndAcrossANewOne) {
  TListBox* list = MakeList();
  // The index is set before the window exists. After SetParent, LB_GETCURSEL on the new window
  // still reports 2.
  list->SetItemIndex(2);
  list->SetParent(form);
  EXPECT_EQ(win::SendMessage(list->Handle(), win::LB_GETCOUNT, 0, 0), 4);
  EXPECT_EQ(win::SendMessage(list->Handle(), win::LB_GETCURSEL, 0, 0), 2);
  EXPECT_TRUE(list->Selected(2));
  EXPECT_FALSE(list->Selected(1));

  // Switching to multiple selection makes a new window; selections stay.
  list->SetMultiSelect(true);
  EXPECT_NE(WindowStyle(*list) & win::LBS_EXTENDEDSEL, 0u);
  list->SetSelected(0, true);
  list->SetSelected(3, true);
  // With extended selection turned off, plain multiple selection remains. The list gets a new
  // window again, and the selections set so far must carry over.
  list->SetExtendedSelect(false);  // another new window
  EXPECT_NE(WindowStyle(*list) & win::LBS_MULTIPLESEL, 0u);
  // The three selected items are 0 and 3, set here, and 2, carried over from the earlier index.
  EXPECT_EQ(list->SelCount(), 3);
  EXPECT_TRUE(list->Selected(0));
  EXPECT_TRUE(list->Selected(2)) << "the item chosen before stays selected";
  EXPECT_TRUE(list->Selected(3));
  EXPECT_FALSE(list->Selected(1));
  list->SetSelected(2, false);
  EXPECT_EQ(list->SelCount(), 2);
  EXPECT_EQ(clicks, 0) << "the program's changes are no clicks";
  // Index 4 is one past the last of the four items.
  EXPECT_THROW(list->Selected(4), EStringListError);
}

TEST_F(ListBoxTest, ItemsFollowTheListAndSortedBoxesSortThem) {
  // The list starts with b and c. Switching to sorted reorders them, a is added before the window
  // exists and ab after it, and all four come out in order.
  TListBox* list = MakeList({"b", "c"});
  list->SetSorted(true);
  list->Items()->Add("a");
  list->SetParent(form);
  list->Items()->Add("ab");
  EXPECT_EQ(list->Items()->Text(), "a\r\nab\r\nb\r\nc\r\n");
  // Deleting and clearing after the window exists must reach the window too, so LB_GETCOUNT
  // reports 0.
  list->Items()->Delete(0);
  list->Items()->Clear();
  EXPECT_EQ(win::SendMessage(list->Handle(), win::LB_GETCOUNT, 0, 0), 0);
}

TEST_F(ListBoxTest, TheUsersChoiceFiresOnClickOnce) {
  TListBox* list = MakeList();
  list->SetParent(form);
  const TRect row = list->ItemRect(1);
  // The pointer moves first and then clicks at x = 20, two pixels into row 1. One user choice must
  // give exactly one OnClick.
  script::MoveMouse(*list, Point(20, row.top + 2));
  ClickWindow(list->Handle(), Point(20, row.top + 2));
  EXPECT_EQ(list->ItemIndex(), 1);
  EXPECT_EQ(clicks, 1);
  // The arrow key moves the choice to item 2, which counts as a second user choice.
  script::PressKey(win::VK_DOWN);
  EXPECT_EQ(list->ItemIndex(), 2);
  EXPECT_EQ(clicks, 2);
}

TEST_F(ListBoxTest, OwnerDrawnItemsArePaintedInTheirRectangles) {
  TListBox* list = MakeList();
  list->SetStyle(lbOwnerDrawFixed);
  list->SetItemHeight(18);
  list->SetItemIndex(1);
  std::vector<std::pair<int, TRect>> drawn;
  list->OnDrawItem = [&](TWinControl* control, int index, TRect rect, TOwnerDrawState state) {
    drawn.emplace_back(index, rect);
    // Each item in a colour of its own; the selected one in the highlight.
    TCanvas* canvas = static_cast<TListBox*>(control)->Canvas();
    if (!state.Contains(odSelected)) canvas->Brush()->SetColor(index % 2 ? clRed : clLime);
    canvas->FillRect(rect);
  };
  list->SetParent(form);
  script::Pump();
  // Repaints may draw an item more than once, so the test only requires at least one entry per
  // item and then checks every entry.
  ASSERT_GE(drawn.size(), 4u);
  for (const auto& [index, rect] : drawn) {
    // With a fixed height of 18, item i starts at i × 18; for example, item 2 starts at 36.
    EXPECT_EQ(rect.top, index * 18) << "item " << index;
    EXPECT_EQ(RectHeight(rect), 18);
  }
  // The pixel rows checked are y = 9 in item 0 (lime), y = 27 in selected item 1 (highlight) and y
  // = 63 in item 3 (red).
  EXPECT_EQ(ControlPixel(*list, 30, 9), ColorToRGB(clLime));
  EXPECT_EQ(ControlPixel(*list, 30, 18 + 9), ColorToRGB(clHighlight));
  EXPECT_EQ(ControlPixel(*list, 30, 3 * 18 + 9), ColorToRGB(clRed));
}

}  // namespace
}  // namespace qelo::vcl::test
