// The header control: item messages, divider tracking and clicks with
// their notifications in order, vetoes, owner drawing and sort marks.
#include <gtest/gtest.h>

#include "list_fixture.h"
#include "win/controls/lists/header.h"

namespace qelo::win::test {
namespace {

// Turns each header notification into an Event. The item comes from iItem. The value is the item's
// width only when the notification carries an HDITEM whose mask includes HDI_WIDTH; otherwise it
// is -1, as for the HDN_ITEMCLICK recorded as {HDN_ITEMCLICK, 1, -1} below.
void DecodeHeader(const NMHDR* n, Event* e) {
  const auto* h = reinterpret_cast<const NMHEADER*>(n);
  e->item = h->iItem;
  e->value = h->pitem && (h->pitem->mask & HDI_WIDTH) ? h->pitem->cxy : -1;
}

class HeaderTest : public ::testing::Test {
 protected:
  // Every test starts from the same 300 by 20 header with button items. "Name", 100 wide, spans x
  // 0 to 100; "Size", 80 wide, spans 100 to 180; 180 to 300 is empty. Events are cleared after
  // pumping so that insertion notifications never appear in a test's expected list.
  void SetUp() override {
    header = CreateWindowEx(0, WC_HEADER, "", WS_CHILD | WS_VISIBLE | HDS_BUTTONS, 0, 0, 300, 20,
                            parent.window(), nullptr);
    ASSERT_NE(header, nullptr);
    Add("Name", 100, HDF_LEFT | HDF_STRING);
    Add("Size", 80, HDF_RIGHT | HDF_STRING);
    PumpMessages();
    parent.events.clear();
  }
  void Add(const char* text, int width, int fmt) {
    HDITEM item;
    item.mask = HDI_TEXT | HDI_WIDTH | HDI_FORMAT;
    item.pszText = const_cast<char*>(text);
    item.cxy = width;
    item.fmt = fmt;
    // Index 99 is past the end, and the tests rely on the item then being appended, so successive
    // calls to Add become indexes 0, 1, 2.
    SendMessage(header, HDM_INSERTITEM, 99, reinterpret_cast<LPARAM>(&item));
  }
  int Width(int index) {
    HDITEM item;
    item.mask = HDI_WIDTH;
    SendMessage(header, HDM_GETITEM, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    return item.cxy;
  }
  ListParent parent{&DecodeHeader};
  HWND header = nullptr;
};

// A 3-char buffer holds two letters plus the terminator, so "Size" reads back as "Si". Item 1's
// rectangle runs from 100 to 180, right after item 0.
TEST_F(HeaderTest, ItemMessages) {
  EXPECT_EQ(SendMessage(header, HDM_GETITEMCOUNT, 0, 0), 2);
  char text[3];
  HDITEM item;
  item.mask = HDI_TEXT | HDI_FORMAT | HDI_ORDER;
  item.pszText = text;
  item.cchTextMax = sizeof text;
  ASSERT_TRUE(SendMessage(header, HDM_GETITEM, 1, reinterpret_cast<LPARAM>(&item)));
  EXPECT_STREQ(text, "Si") << "cut to the buffer";
  EXPECT_EQ(item.fmt, HDF_RIGHT | HDF_STRING);
  EXPECT_EQ(item.iOrder, 1);
  RECT r;
  ASSERT_TRUE(SendMessage(header, HDM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r)));
  EXPECT_EQ(r.left, 100);
  EXPECT_EQ(r.right, 180);
  EXPECT_EQ(r.bottom, 20);
  EXPECT_FALSE(SendMessage(header, HDM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&r)));

  HDHITTESTINFO hit;
  hit.pt = {150, 5};
  // x 150 lies inside item 1 (100 to 180). x 98 is two pixels left of item 0's right edge, close
  // enough to count as its divider, and reports item 0. x 250 is past the last item, so there is
  // no index (-1).
  EXPECT_EQ(SendMessage(header, HDM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), 1);
  EXPECT_EQ(hit.flags, HHT_ONHEADER);
  hit.pt = {98, 5};
  EXPECT_EQ(SendMessage(header, HDM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), 0);
  EXPECT_EQ(hit.flags, HHT_ONDIVIDER);
  hit.pt = {250, 5};
  EXPECT_EQ(SendMessage(header, HDM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), -1);
  EXPECT_TRUE(hit.flags & HHT_NOWHERE);

  RECT area{0, 0, 300, 200};
  WINDOWPOS pos;
  HDLAYOUT layout{&area, &pos};
  // HDM_LAYOUT fills pos with the header's place in the 300 by 200 area and moves area.top down by
  // the header's height, leaving the rest of the area for whatever sits below.
  ASSERT_TRUE(SendMessage(header, HDM_LAYOUT, 0, reinterpret_cast<LPARAM>(&layout)));
  EXPECT_GT(pos.cy, 12);
  EXPECT_EQ(pos.cx, 300);
  EXPECT_EQ(area.top, pos.cy);

  // Deleting item 0 renumbers "Size" to index 0, so Width(0) now reads 80.
  ASSERT_TRUE(SendMessage(header, HDM_DELETEITEM, 0, 0));
  EXPECT_EQ(SendMessage(header, HDM_GETITEMCOUNT, 0, 0), 1);
  EXPECT_EQ(Width(0), 80);
}

TEST_F(HeaderTest, SetItemAsksTheParentFirst) {
  HDITEM item;
  item.mask = HDI_WIDTH;
  item.cxy = 40;
  // A nonzero answer to HDN_ITEMCHANGING vetoes the change, so HDM_SETITEM fails and the width
  // stays 100. Both attempts send ITEMCHANGING with the proposed 40; only the accepted one is
  // followed by ITEMCHANGED.
  parent.answers[HDN_ITEMCHANGING] = 1;
  EXPECT_FALSE(SendMessage(header, HDM_SETITEM, 0, reinterpret_cast<LPARAM>(&item)));
  EXPECT_EQ(Width(0), 100);
  parent.answers.clear();
  EXPECT_TRUE(SendMessage(header, HDM_SETITEM, 0, reinterpret_cast<LPARAM>(&item)));
  EXPECT_EQ(Width(0), 40);
  EXPECT_EQ(parent.events, (std::vector<Event>{{HDN_ITEMCHANGING, 0, 40},
                                               {HDN_ITEMCHANGING, 0, 40},
                                               {HDN_ITEMCHANGED, 0, 40}}));
}

// Input steps in the header's (and parent's) client coordinates.
enum class Step { Press, Move, Release, DoubleClick };
struct Input {
  Step step;
  int x;
};

// A scripted mouse sequence, the parent's answers by notification code, the notifications expected
// in order as {code, item, width or -1}, and item 0's width at the end.
struct MouseCase {
  const char* name;
  DWORD extraStyle;
  std::vector<Input> input;
  std::map<UINT, LRESULT> answers;
  std::vector<Event> expected;
  int widthAfter;  // of item 0
};

class HeaderMouseTest : public HeaderTest, public ::testing::WithParamInterface<MouseCase> {};

TEST_P(HeaderMouseTest, NotifiesInOrder) {
  const MouseCase& c = GetParam();
  // The extra style is added to the already created header, so the test relies on the header
  // honouring a style change made after creation.
  SetWindowLongPtr(header, GWL_STYLE, GetWindowLongPtr(header, GWL_STYLE) | c.extraStyle);
  parent.answers = c.answers;
  for (const Input& in : c.input) {
    const POINT p{in.x, 10};
    switch (in.step) {
      case Step::Press: parent.Press(p); break;
      case Step::Move: parent.Move(p); break;
      case Step::Release: parent.Release(p); break;
      case Step::DoubleClick: parent.DoubleClick(p); break;
    }
  }
  EXPECT_EQ(parent.events, c.expected);
  EXPECT_EQ(Width(0), c.widthAfter);
}

// Widths follow from the press point. Pressing the divider at 99 and moving to 129 makes item 0
// 100 + 30 = 130; moving to 89 makes it 90; pressing at 101 and moving to -50 gives 100 - 151 =
// -51, held at 0. Without HDS_FULLDRAG the change comes after ENDTRACK, with it before. Releasing
// over another item gives no click. Refusals leave 100.
INSTANTIATE_TEST_SUITE_P(
    Scripts, HeaderMouseTest,
    ::testing::Values(
        MouseCase{"ClickOnItem", 0, {{Step::Press, 140}, {Step::Release, 140}}, {},
                  {{HDN_ITEMCLICK, 1, -1}}, 100},
        MouseCase{"PressThenLeaveTheItem", 0,
                  {{Step::Press, 140}, {Step::Move, 60}, {Step::Release, 60}}, {}, {}, 100},
        MouseCase{"DragDivider", 0,
                  {{Step::Press, 99}, {Step::Move, 129}, {Step::Release, 129}}, {},
                  {{HDN_BEGINTRACK, 0, 100}, {HDN_TRACK, 0, 130}, {HDN_ENDTRACK, 0, 130},
                   {HDN_ITEMCHANGING, 0, 130}, {HDN_ITEMCHANGED, 0, 130}},
                  130},
        MouseCase{"FullDragChangesWhileMoving", HDS_FULLDRAG,
                  {{Step::Press, 99}, {Step::Move, 89}, {Step::Release, 89}}, {},
                  {{HDN_BEGINTRACK, 0, 100}, {HDN_TRACK, 0, 90}, {HDN_ITEMCHANGING, 0, 90},
                   {HDN_ITEMCHANGED, 0, 90}, {HDN_ENDTRACK, 0, 90}},
                  90},
        MouseCase{"DragNeverBelowZero", 0,
                  {{Step::Press, 101}, {Step::Move, -50}, {Step::Release, -50}}, {},
                  {{HDN_BEGINTRACK, 0, 100}, {HDN_TRACK, 0, 0}, {HDN_ENDTRACK, 0, 0},
                   {HDN_ITEMCHANGING, 0, 0}, {HDN_ITEMCHANGED, 0, 0}},
                  0},
        MouseCase{"BeginTrackRefused", 0,
                  {{Step::Press, 99}, {Step::Move, 129}, {Step::Release, 129}},
                  {{HDN_BEGINTRACK, 1}}, {{HDN_BEGINTRACK, 0, 100}}, 100},
        MouseCase{"ChangeRefused", 0,
                  {{Step::Press, 99}, {Step::Move, 129}, {Step::Release, 129}},
                  {{HDN_ITEMCHANGING, 1}},
                  {{HDN_BEGINTRACK, 0, 100}, {HDN_TRACK, 0, 130}, {HDN_ENDTRACK, 0, 130},
                   {HDN_ITEMCHANGING, 0, 130}},
                  100},
        MouseCase{"DoubleClickOnDivider", 0, {{Step::DoubleClick, 180}}, {{HDN_BEGINTRACK, 1}},
                  {{HDN_BEGINTRACK, 1, 80}, {HDN_DIVIDERDBLCLICK, 1, -1}}, 100}),
    [](const auto& info) { return std::string(info.param.name); });

// Dragging an item to another place (HDS_DRAGDROP, with HDS_BUTTONS).
struct DragCase {
  const char* name;
  std::vector<Input> input;
  std::map<UINT, LRESULT> answers;
  std::vector<Event> expected;
  std::vector<int> orderAfter;
};

class HeaderDragTest : public HeaderTest, public ::testing::WithParamInterface<DragCase> {
 protected:
  // Both entries start at -1, so a place the header did not fill shows up in the comparison.
  std::vector<int> Order() {
    std::vector<int> order(2, -1);
    EXPECT_TRUE(SendMessage(header, HDM_GETORDERARRAY, 2, reinterpret_cast<LPARAM>(order.data())));
    return order;
  }
};

TEST_P(HeaderDragTest, MovesTheItemAndNotifies) {
  const DragCase& c = GetParam();
  // HDS_DRAGDROP joins HDS_BUTTONS from SetUp, so a press on an item becomes a click or a drag
  // depending on how far the mouse moves.
  SetWindowLongPtr(header, GWL_STYLE, GetWindowLongPtr(header, GWL_STYLE) | HDS_DRAGDROP);
  parent.answers = c.answers;
  for (const Input& in : c.input) {
    const POINT p{in.x, 10};
    if (in.step == Step::Press) parent.Press(p);
    if (in.step == Step::Move) parent.Move(p);
    if (in.step == Step::Release) parent.Release(p);
  }
  EXPECT_EQ(parent.events, c.expected);
  EXPECT_EQ(Order(), c.orderAfter);
  RECT moved;
  SendMessage(header, HDM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&moved));
  // Item 0 is 100 wide and item 1 is 80. If item 1 now stands first, item 0 starts where item 1
  // ends, at 80; otherwise it starts at 0.
  EXPECT_EQ(moved.left, c.orderAfter[0] == 0 ? 0 : 80) << "items are laid out by place";
}

// Pressing item 0 at 40 and moving over item 1 at 150 swaps them to {1, 0}, with ITEMCHANGED after
// ENDDRAG. A 3-pixel move stays a click. A drop at 70, still over item 0, or a refused BEGINDRAG
// or ENDDRAG keeps {0, 1}.
INSTANTIATE_TEST_SUITE_P(
    Scripts, HeaderDragTest,
    ::testing::Values(
        DragCase{"DropOnTheNextItem", {{Step::Press, 40}, {Step::Move, 60}, {Step::Move, 150}, {Step::Release, 150}},
                 {}, {{HDN_BEGINDRAG, 0, -1}, {HDN_ENDDRAG, 0, -1}, {HDN_ITEMCHANGED, 0, -1}}, {1, 0}},
        DragCase{"SmallMoveIsAClick", {{Step::Press, 40}, {Step::Move, 43}, {Step::Release, 43}}, {},
                 {{HDN_ITEMCLICK, 0, -1}}, {0, 1}},
        DragCase{"BeginDragRefused", {{Step::Press, 40}, {Step::Move, 150}, {Step::Release, 150}},
                 {{HDN_BEGINDRAG, 1}}, {{HDN_BEGINDRAG, 0, -1}}, {0, 1}},
        DragCase{"EndDragRefused", {{Step::Press, 40}, {Step::Move, 150}, {Step::Release, 150}},
                 {{HDN_ENDDRAG, 1}}, {{HDN_BEGINDRAG, 0, -1}, {HDN_ENDDRAG, 0, -1}}, {0, 1}},
        DragCase{"DroppedWhereItWas", {{Step::Press, 40}, {Step::Move, 70}, {Step::Release, 70}}, {},
                 {{HDN_BEGINDRAG, 0, -1}, {HDN_ENDDRAG, 0, -1}}, {0, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

// With {1, 0}, place 0 holds index 1, and item 1 now spans 0 to 80, so x 20 hits it. An array
// naming an item twice, or too short, is rejected and leaves the order as it was, which the
// read-back confirms.
TEST_F(HeaderTest, OrderArrayMustNameEveryItemOnce) {
  int order[2] = {1, 0};
  ASSERT_TRUE(SendMessage(header, HDM_SETORDERARRAY, 2, reinterpret_cast<LPARAM>(order)));
  EXPECT_EQ(SendMessage(header, HDM_ORDERTOINDEX, 0, 0), 1);
  HDHITTESTINFO hit;
  hit.pt = {20, 5};
  EXPECT_EQ(SendMessage(header, HDM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), 1) << "item 1 now stands first";
  int twice[2] = {0, 0};
  EXPECT_FALSE(SendMessage(header, HDM_SETORDERARRAY, 2, reinterpret_cast<LPARAM>(twice)));
  int tooShort[1] = {0};
  EXPECT_FALSE(SendMessage(header, HDM_SETORDERARRAY, 1, reinterpret_cast<LPARAM>(tooShort)));
  int back[2] = {-1, -1};
  ASSERT_TRUE(SendMessage(header, HDM_GETORDERARRAY, 2, reinterpret_cast<LPARAM>(back)));
  EXPECT_EQ(back[0], 1);
  EXPECT_EQ(back[1], 0);

  // A new item takes its index's place; the others keep theirs.
  Add("Date", 60, HDF_LEFT | HDF_STRING);
  int three[3] = {};
  ASSERT_TRUE(SendMessage(header, HDM_GETORDERARRAY, 3, reinterpret_cast<LPARAM>(three)));
  EXPECT_EQ(std::vector<int>(three, three + 3), (std::vector<int>{1, 0, 2}));
  // Deleting index 1, "Size", removes its place and renumbers "Date" from 2 to 1, so the order
  // becomes {0, 1}.
  ASSERT_TRUE(SendMessage(header, HDM_DELETEITEM, 1, 0));
  int two[2] = {};
  ASSERT_TRUE(SendMessage(header, HDM_GETORDERARRAY, 2, reinterpret_cast<LPARAM>(two)));
  EXPECT_EQ(two[0], 0);
  EXPECT_EQ(two[1], 1);
}

TEST_F(HeaderTest, OwnerDrawnItemsAreDrawnByTheParent) {
  HDITEM item;
  item.mask = HDI_FORMAT | HDI_LPARAM;
  item.fmt = HDF_OWNERDRAW;
  item.lParam = 77;
  // Only item 1 is owner-drawn. After a forced repaint the parent must get exactly one
  // DRAWITEMSTRUCT, carrying lParam 77 as itemData and the item's 100 to 180 by 20 rectangle.
  SendMessage(header, HDM_SETITEM, 1, reinterpret_cast<LPARAM>(&item));
  parent.drawn.clear();
  InvalidateRect(header, nullptr, 1);
  UpdateWindow(header);
  ASSERT_EQ(parent.drawn.size(), 1u);
  const DRAWITEMSTRUCT& d = parent.drawn[0];
  EXPECT_EQ(d.CtlType, ODT_HEADER);
  EXPECT_EQ(d.itemID, 1u);
  EXPECT_EQ(d.hwndItem, header);
  EXPECT_EQ(d.itemData, 77u);
  EXPECT_EQ(d.rcItem.left, 100);
  EXPECT_EQ(d.rcItem.right, 180);
  EXPECT_EQ(d.rcItem.bottom, 20);
}

TEST_F(HeaderTest, SortMarkIsDrawnRightOfTheText) {
  // Counts shadow-coloured pixels in x 20 to 95 and y 2 to 17, inside item 0 and short of its
  // divider at 100. The header sits at the parent's origin, so the coordinates coincide.
  // HDF_SORTUP must add more than 10 such pixels.
  auto shadowPixels = [&] {
    int count = 0;
    for (int x = 20; x < 96; ++x)
      for (int y = 2; y < 18; ++y)
        count += ShownPixel(parent.window(), x, y) == GetSysColor(COLOR_BTNSHADOW);
    return count;
  };
  const int plain = shadowPixels();
  HDITEM item;
  item.mask = HDI_FORMAT;
  item.fmt = HDF_LEFT | HDF_STRING | HDF_SORTUP;
  SendMessage(header, HDM_SETITEM, 0, reinterpret_cast<LPARAM>(&item));
  EXPECT_GT(shadowPixels(), plain + 10);
}

}  // namespace
}  // namespace qelo::win::test
