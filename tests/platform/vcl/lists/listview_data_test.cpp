// The framework list view's groups, owner data, finding, hover time, right
// clicks on the header and drawing events of every stage, and a form file
// that sets them.
#include <string>
#include <vector>

#include "lists_fixture.h"
#include "vcl/form_reader.h"
#include "vcl/lists/listview.h"

namespace qelo::vcl::test {
namespace {

using namespace win;

// Shared helpers for the group, owner-data, find and drawing tests. Each view comes from
// NewReportView and is placed on the form.
class ListViewDataTest : public FormTest {
 protected:
  TListView* MakeReport() {
    TListView* view = NewReportView(form);
    view->SetParent(form);
    return view;
  }
  // The item shown on row n below the header, or -1 (a group's header).
  int ItemOnRow(TListView& view, int row) {
    // The row height comes from item 0's bounds. ItemOnRow therefore needs at least one item, and
    // it assumes every row, group headers included, has that height.
    const int height = RectHeight(view.Items()->Item(0)->DisplayRect(drBounds));
    RECT header;
    GetWindowRect(view.HeaderHandle(), &header);
    // y skips the header's height and then goes to the middle of the wanted row. With a 24-pixel
    // header and 17-pixel rows, row 1 is probed at 24 + 17 + 8 = 49. x = 20 stays inside the first
    // column.
    TListItem* item = view.GetItemAt(20, (header.bottom - header.top) + row * height + height / 2);
    return item ? item->Index() : -1;
  }
};

TEST_F(ListViewDataTest, ItemsShowUnderTheirGroupsWhileGroupViewAndGroupsKeepTheirNumbers) {
  TListView* view = MakeReport();
  TListGroup* videos = view->Groups()->Add();
  videos->SetHeader("Videos");
  TListGroup* music = view->Groups()->Add();
  music->SetHeader("Music");
  EXPECT_EQ(videos->GroupID(), 0);
  EXPECT_EQ(music->GroupID(), 1) << "the next free number";
  // Asking for 0, which videos already holds, must leave music on 1.
  music->SetGroupID(0);
  EXPECT_EQ(music->GroupID(), 1) << "a number another group has is not taken";
  // "song" goes to music (1); "clip" and "film" go to videos (0).
  for (auto [caption, group] : {std::pair{"song", 1}, std::pair{"clip", 0}, std::pair{"film", 0}}) {
    TListItem* item = view->Items()->Add();
    item->SetCaption(caption);
    item->SetGroupID(group);
  }
  script::Pump();
  EXPECT_EQ(ItemOnRow(*view, 0), 0) << "without the group view the items keep their order";
  view->SetGroupView(true);
  script::Pump();
  std::vector<int> rows;
  for (int row = 0; row < 5; ++row) rows.push_back(ItemOnRow(*view, row));
  // Groups appear in the order they were added: the Videos header, clip (1), film (2), the Music
  // header, then song (0). Header rows hold no item, so they read -1.
  EXPECT_EQ(rows, (std::vector<int>{-1, 1, 2, -1, 0}));

  // Collapsing music hides song, so row 4, where song was, now holds no item.
  music->SetState(TListGroupStateSet{lgsCollapsed});
  EXPECT_EQ(ItemOnRow(*view, 4), -1) << "a collapsed group hides its items";
  // RecreateWnd builds a new native window. The groups and their IDs must be put into it again, so
  // clip still sits on row 1 under Videos.
  view->RecreateWnd();
  script::Pump();
  EXPECT_EQ(ItemOnRow(*view, 1), 1) << "groups and group numbers survive a new window";
  EXPECT_EQ(SendMessage(view->Handle(), LVM_GETGROUPCOUNT, 0, 0), 2);
  // Deleting a framework group must also remove the native group, taking LVM_GETGROUPCOUNT from 2
  // to 1.
  view->Groups()->Delete(0);
  EXPECT_EQ(SendMessage(view->Handle(), LVM_GETGROUPCOUNT, 0, 0), 1);
}

TEST_F(ListViewDataTest, OwnerDataListShowsWhatOnDataFillsAndAsksOnDataFindAndOnDataHint) {
  TListView* view = MakeReport();
  // In owner-data mode the items are only a count, and every caption and sub-item text is asked of
  // OnData when needed.
  view->SetOwnerData(true);
  std::vector<int> filled;
  view->OnData = [&](TObject*, TListItem* item) {
    filled.push_back(item->Index());
    item->SetCaption("Clip " + std::to_string(item->Index()));
    item->SubItems()->Add(std::to_string(item->Index() * 10) + " KB");
  };
  std::vector<std::pair<int, int>> hints;
  view->OnDataHint = [&](TObject*, int from, int to) { hints.emplace_back(from, to); };
  // 10000 rows are announced without creating any items. Add is expected to throw, because an
  // owner-data list holds no items of its own.
  view->Items()->SetCount(10000);
  EXPECT_EQ(view->Items()->Count(), 10000);
  EXPECT_EQ(SendMessage(view->Handle(), LVM_GETITEMCOUNT, 0, 0), 10000);
  EXPECT_THROW(view->Items()->Add(), EListError);

  // Item(9876) is filled by OnData on demand, giving "Clip 9876".
  EXPECT_EQ(view->Items()->Item(9876)->Caption(), "Clip 9876");
  char buffer[32] = {};
  LVITEM text;
  text.iSubItem = 1;
  text.pszText = buffer;
  text.cchTextMax = sizeof buffer;
  // Asking the native control directly for sub-item 1 of row 42 must also reach OnData: 42 * 10 =
  // 420 gives "420 KB".
  SendMessage(view->Handle(), LVM_GETITEMTEXT, 42, reinterpret_cast<LPARAM>(&text));
  EXPECT_STREQ(buffer, "420 KB") << "the window's texts are OnData's";

  // Clearing filled before the repaint means the check afterwards sees only the fills that
  // painting asked for.
  filled.clear();
  view->Repaint();
  script::Pump();
  ASSERT_FALSE(hints.empty());
  // The last hint must start at row 0 and cover more than a few rows. No filled index may lie past
  // its end.
  EXPECT_EQ(hints.back().first, 0);
  EXPECT_GT(hints.back().second, 3);
  EXPECT_LE(*std::max_element(filled.begin(), filled.end()), hints.back().second) << "only shown items are filled";

  // The clicked row is selected, and its caption again comes from OnData.
  ClickAt(*view, Centre(view->Items()->Item(2)->DisplayRect(drLabel)));
  ASSERT_NE(view->Selected(), nullptr);
  EXPECT_EQ(view->Selected()->Index(), 2);
  EXPECT_EQ(view->Selected()->Caption(), "Clip 2");

  std::vector<std::string> finds;
  view->OnDataFind = [&](TObject*, TItemFind find, const std::string& text, const TPoint&, void*, int start,
                         TSearchDirection, bool wrap, int& index) {
    finds.push_back(std::to_string(find) + " " + text + " from " + std::to_string(start) + (wrap ? " wrap" : ""));
    // The handler answers 77 whatever it is asked, so getting item 77 back proves FindCaption went
    // through OnDataFind. The recorded line shows a partial find of "Clip 7" from start 5, without
    // wrap.
    index = 77;
  };
  TListItem* found = view->FindCaption(5, "Clip 7", true, true, false);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->Index(), 77);
  EXPECT_EQ(finds, std::vector<std::string>{std::to_string(ifPartialString) + " Clip 7 from 5"});

  // Leaving owner-data mode drops the count-only items, so the count falls to 0.
  view->SetOwnerData(false);
  EXPECT_EQ(view->Items()->Count(), 0) << "the program's items go with owner data";
}

TEST_F(ListViewDataTest, FindCaptionAndFindDataSearchFromAnItemWithOrWithoutWrapping) {
  TListView* view = MakeReport();
  int tags[3] = {};
  for (const char* caption : {"alpha", "beta", "alphabet"}) {
    TListItem* item = view->Items()->Add();
    item->SetCaption(caption);
    // Each item's Data points to its own slot in tags, so FindData can tell the items apart by
    // address.
    item->SetData(&tags[item->Index()]);
  }
  // Each case gives start, text, partial, inclusive, wrap and the expected index. Without
  // inclusive, item 0 is skipped, so an exact "alpha" from 0 finds nothing, while a partial one
  // reaches "alphabet" at 2. Wrap lets a search from 2 come round to 0. "ALPHABET" finding item 2
  // shows the exact comparison ignores case.
  struct Case {
    int start;
    const char* value;
    bool partial, inclusive, wrap;
    int expected;
  } cases[] = {
      {0, "alpha", false, true, false, 0}, {0, "alpha", false, false, false, -1}, {0, "alpha", true, false, false, 2},
      {2, "alpha", false, false, true, 0}, {0, "ALPHABET", false, true, false, 2}, {0, "gamma", true, true, true, -1},
  };
  for (const Case& c : cases) {
    TListItem* item = view->FindCaption(c.start, c.value, c.partial, c.inclusive, c.wrap);
    EXPECT_EQ(item ? item->Index() : -1, c.expected) << c.value << " from " << c.start;
  }
  // The arguments are start, data, inclusive and wrap. tags[0] searched from 1 without including
  // the start finds nothing unless wrap brings the search back to item 0.
  EXPECT_EQ(view->FindData(0, &tags[1], true, false), view->Items()->Item(1));
  EXPECT_EQ(view->FindData(1, &tags[0], false, false), nullptr);
  EXPECT_EQ(view->FindData(1, &tags[0], false, true), view->Items()->Item(0));
}

TEST_F(ListViewDataTest, RightClickOnTheHeaderNamesItsColumnAndThePoint) {
  TListView* view = MakeReport();
  view->Items()->Add()->SetCaption("row");
  std::vector<int> columns;
  TPoint where{};
  view->OnColumnRightClick = [&](TObject*, TListColumn* column, TPoint p) {
    columns.push_back(column->Index());
    where = p;
  };
  HWND header = view->HeaderHandle();
  RECT r{};
  // Column 1's rectangle is in header coordinates; 10 pixels in from its left edge lies inside
  // "Size".
  SendMessage(header, HDM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r));
  POINT p{r.left + 10, (r.top + r.bottom) / 2};
  ClientToScreen(header, &p);
  // The click point is turned into list view client coordinates, and OnColumnRightClick must
  // report that same point.
  const TPoint client = view->ScreenToClient(Point(p.x, p.y));
  ClickAt(*view, client, true);
  EXPECT_EQ(columns, std::vector<int>{1});
  EXPECT_EQ(where.x, client.x);
  EXPECT_EQ(where.y, client.y);
  // A right click on a row's label must not raise the column event, so the count stays at one.
  ClickAt(*view, Centre(view->Items()->Item(0)->DisplayRect(drLabel)), true);
  EXPECT_EQ(columns.size(), 1u) << "a right click on a row is no column's";
}

TEST_F(ListViewDataTest, AdvancedDrawingEventsComeAtEveryStage) {
  TListView* view = MakeReport();
  view->Items()->Add()->SetCaption("only");
  std::vector<std::string> stages;
  // Any stage that is neither pre-paint nor post-paint is named erase.
  auto name = [](TCustomDrawStage s) { return s == cdPrePaint ? "pre" : s == cdPostPaint ? "post" : "erase"; };
  view->OnAdvancedCustomDraw = [&](TCustomListView*, const TRect&, TCustomDrawStage s, bool&) {
    stages.push_back(std::string("control ") + name(s));
  };
  view->OnAdvancedCustomDrawItem = [&](TCustomListView*, TListItem* item, TCustomDrawState, TCustomDrawStage s,
                                       bool&) { stages.push_back(item->Caption() + " " + name(s)); };
  view->OnAdvancedCustomDrawSubItem = [&](TCustomListView*, TListItem*, int sub, TCustomDrawState,
                                          TCustomDrawStage s, bool& defaultDraw) {
    stages.push_back("sub " + std::to_string(sub) + " " + name(s));
    // Turning off default drawing for sub-item 1 at pre-paint must not drop that sub-item's
    // post-paint call, as the expected list shows.
    if (sub == 1 && s == cdPrePaint) defaultDraw = false;
  };
  int plain = 0;
  view->OnCustomDraw = [&](TCustomListView*, const TRect&, bool&) { ++plain; };
  view->Repaint();
  script::Pump();
  // The stages nest: control pre, item pre, pre and post for each sub-item, item post, control
  // post.
  EXPECT_EQ(stages, (std::vector<std::string>{"control pre", "only pre", "sub 0 pre", "sub 0 post", "sub 1 pre",
                                             "sub 1 post", "only post", "control post"}))
      << "a sub-item the handler drew itself still has its post stage";
  EXPECT_GE(plain, 1) << "the plain event still comes before";
}

TEST_F(ListViewDataTest, FormFileKeepsGroupsGroupViewOwnerDataAndHoverTime) {
  ReadComponentText(*form, R"(object frmTest: TForm
  object lvGroups: TListView
    ViewStyle = vsReport
    GroupView = True
    HoverTime = 300
    Groups = <
      item
        Header = 'Videos'
        GroupID = 4
        HeaderAlign = taCenter
      end
      item
        Header = 'Music'
        GroupID = 7
        State = [lgsNormal, lgsCollapsible, lgsCollapsed]
        TitleImage = 2
      end>
  end
  object lvData: TListView
    OwnerData = True
  end
end
)",
                    "groups.form");
  // The reader must keep the group IDs from the file (4 and 7) rather than number the groups 0 and
  // 1. LVM_HASGROUP with 7 checks that the native control got the same ID.
  auto& view = script::Find<TListView>(*form, "lvGroups");
  ASSERT_EQ(view.Groups()->Count(), 2);
  EXPECT_EQ(view.Groups()->Items(0)->GroupID(), 4);
  EXPECT_EQ(view.Groups()->Items(0)->HeaderAlign(), taCenter);
  EXPECT_EQ(view.Groups()->Items(1)->Header(), "Music");
  EXPECT_TRUE(view.Groups()->Items(1)->State().Contains(lgsCollapsed));
  EXPECT_EQ(view.Groups()->Items(1)->TitleImage(), 2);
  EXPECT_TRUE(view.GroupView());
  EXPECT_EQ(SendMessage(view.Handle(), LVM_ISGROUPVIEWENABLED, 0, 0), 1);
  EXPECT_EQ(SendMessage(view.Handle(), LVM_HASGROUP, 7, 0), 1);
  // The hover time is read back both from the component and from the native control.
  EXPECT_EQ(view.HoverTime(), 300);
  EXPECT_EQ(SendMessage(view.Handle(), LVM_GETHOVERTIME, 0, 0), 300);
  auto& data = script::Find<TListView>(*form, "lvData");
  EXPECT_TRUE(data.OwnerData());
  // Owner data must be a creation style, so the window must carry LVS_OWNERDATA.
  EXPECT_TRUE(GetWindowLongPtr(data.Handle(), GWL_STYLE) & LVS_OWNERDATA);
}

}  // namespace
}  // namespace qelo::vcl::test
