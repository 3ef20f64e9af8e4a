// The framed tree view: the tree as indented lines (levels, errors, texts
// that begin like an indent), node heights, expanding that selects, the
// selection outline on an ordinary paint, wheel steps (also past the 16
// bits of a scroll message), node context menus from clicks and keys (one
// a click), the state colours, the frame and the form file.
#include <gtest/gtest.h>

#include <memory>

#include "common/window_pixel.h"
#include "ct/common/ct_common_versions.h"
#include "ct/lists/ct_treevw.h"
#include "lists_fixture.h"
#include "popup_probe.h"
#include "vcl/controls/scripting.h"
#include "vcl/form_reader.h"
#include "vcl/strings.h"
#include "win/window/display.h"
#include "win/window/scrollbars.h"

namespace qelo::ct::test {
namespace {

using namespace vcl;
namespace script = vcl::script;
using vcl::test::Centre;
using vcl::test::ClickAt;
using vcl::test::PixelAt;

// Copies every string in order, for comparing with expected vectors.
std::vector<std::string> Lines(TStrings& strings) {
  std::vector<std::string> out;
  for (int i = 0; i < strings.Count(); ++i) out.push_back(strings.Get(i));
  return out;
}

// Builds a fresh list owned by the returned pointer. A call such as *ListOf(...) inside a call
// lives until the end of that statement.
std::unique_ptr<TStringList> ListOf(const std::vector<std::string>& lines) {
  auto list = std::make_unique<TStringList>();
  for (const std::string& line : lines) list->Add(line);
  return list;
}

class TreeViewTest : public vcl::test::FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    ShellVersionRecord();  // the platform's version record, read once
    // Registers the classes so that the form text in the last test can name TCtCustomTreeView.
    RegisterCtTreeViewClasses();
    tree = new TCtCustomTreeView(form);
    tree->SetName("tvFolders");
    tree->SetBounds(10, 10, 200, 150);
    tree->SetParent(form);
  }
  void TearDown() override {
    // Puts back the 6.0 record, because the tooltip test records older versions and later tests
    // must not see them.
    RecordCommonControlsVersion(ComCtlVersion(6, 0));
    FormTest::TearDown();
  }

  void Load(const std::vector<std::string>& lines) {
    // Pumping lets the window process the new nodes before tests measure or click them.
    tree->LoadFromStrings(*ListOf(lines));
    script::Pump();
  }
  // Every node as "level:text", in tree order.
  std::vector<std::string> Shape() const {
    std::vector<std::string> out;
    // GetNext walks depth first over every node, collapsed children included.
    for (TTreeNode* n = tree->Items()->GetFirstNode(); n; n = n->GetNext())
      out.push_back(std::to_string(n->Level()) + ":" + n->Text());
    return out;
  }
  // The index counts every node in tree order, not only visible rows.
  TTreeNode* Node(int index) const { return tree->Items()->Item(index); }
  int TopIndex() const {
    // Asks the native control for its first visible item and maps the handle back to a node.
    auto top = reinterpret_cast<win::HTREEITEM>(
        win::SendMessage(tree->Handle(), win::TVM_GETNEXTITEM, win::TVGN_FIRSTVISIBLE, 0));
    TTreeNode* node = tree->Items()->GetNode(top);
    int index = 0;
    // Counts the nodes before it in tree order. In the flat lists the wheel tests use, this equals
    // the top row.
    for (TTreeNode* n = tree->Items()->GetFirstNode(); n && n != node; n = n->GetNext()) ++index;
    return index;
  }

  TCtCustomTreeView* tree = nullptr;
};

// ---- indented lines --------------------------------------------------------------------

struct LoadCase {
  // Used by the naming lambda as the test's name suffix.
  const char* name;
  std::vector<std::string> lines;
  std::vector<std::string> shape;  // what is there afterwards
  const char* error;               // the message of the refusal, or null
};

class LoadTest : public TreeViewTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(LoadTest, BuildsTheTreeFromTheIndents) {
  const LoadCase& c = GetParam();
  // An earlier tree is loaded first, so each case shows that loading replaces it.
  Load({"old node"});
  const auto lines = ListOf(c.lines);
  if (c.error) {
    try {
      tree->LoadFromStrings(*lines);
      // Reached only when loading did not throw. The catch compares the exact message.
      ADD_FAILURE() << "no error";
    } catch (const ETreeViewError& e) {
      EXPECT_STREQ(e.what(), c.error);
    }
  } else {
    tree->LoadFromStrings(*lines);
  }
  // Each tab or blank is one level, and a first line counts as a root whatever its indent. A line
  // more than one level deeper than the one before is refused: "\t\t\tC" after level 1 is level 3.
  // The nodes read before it (A and B) stay, while the failing line and those after it are not
  // added.
  EXPECT_EQ(Shape(), c.shape);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, LoadTest,
    ::testing::Values(
        LoadCase{"ChildrenAndASecondRoot", {"A", "\tB", "\t\tC", "D"}, {"0:A", "1:B", "2:C", "0:D"}, nullptr},
        LoadCase{"BackUpSeveralLevels", {"A", "\tB", "\t\tC", "\t\t\tD", "\tE"},
                 {"0:A", "1:B", "2:C", "3:D", "1:E"}, nullptr},
        LoadCase{"BlanksCountLikeTabs", {"A", " B", " \tC", "  D"}, {"0:A", "1:B", "2:C", "2:D"}, nullptr},
        LoadCase{"AnIndentedFirstLineIsARoot", {"  A", "\tB", "C"}, {"0:A", "1:B", "0:C"}, nullptr},
        LoadCase{"NothingLeavesNoNodes", {}, {}, nullptr},
        LoadCase{"TwoLevelsDeeperIsRefused", {"A", "\tB", "\t\t\tC", "D"}, {"0:A", "1:B"},
                 "Invalid level (3) for item \"C\""},
        LoadCase{"TheFirstRefusalAtTheSecondLine", {"A", "\t\tquoted \"x\""}, {"0:A"},
                 "Invalid level (2) for item \"quoted \"x\"\""}),
    [](const auto& info) { return std::string(info.param.name); });

// Texts that begin like an indent, or with a quote, are written in quotes
// so that they read back as they were; the others are written as they are.
TEST_F(TreeViewTest, SavingAndLoadingGivesTheSameTree) {
  TTreeNodes& items = *tree->Items();
  TTreeNode* root = items.AddChild(nullptr, "Videos");
  // Starts with a blank, so it is saved in quotes; its "\tleading tab" child is saved the same
  // way.
  TTreeNode* blank = items.AddChild(root, " leading blank");
  items.AddChild(blank, "\tleading tab");
  items.AddChild(blank, "\"quoted\"");
  items.AddChild(root, "inner \"quote\" and trailing ");
  // An empty root is saved as an empty line and reads back as a level-0 node with no text.
  items.AddChild(nullptr, "");
  items.AddChild(nullptr, "Music");
  const std::vector<std::string> shape = Shape();

  TStringList saved;
  // One tab per level. A quoted text has its inner quotes doubled, so "\"quoted\"" becomes
  // "\"\"\"quoted\"\"\"". A quote later in a text is written unchanged.
  tree->SaveToStrings(saved);
  EXPECT_EQ(Lines(saved), (std::vector<std::string>{"Videos", "\t\" leading blank\"", "\t\t\"\tleading tab\"",
                                                    "\t\t\"\"\"quoted\"\"\"", "\tinner \"quote\" and trailing ",
                                                    "", "Music"}));
  auto* other = new TCtCustomTreeView(form);
  other->SetParent(form);
  // The second tree, reading the saved lines, must give the same levels and texts.
  other->LoadFromStrings(saved);
  std::vector<std::string> loaded;
  for (TTreeNode* n = other->Items()->GetFirstNode(); n; n = n->GetNext())
    loaded.push_back(std::to_string(n->Level()) + ":" + n->Text());
  EXPECT_EQ(loaded, shape);

  // A line of an older file whose text only looks quoted is read as it is.
  Load({"\"not closed", "\"a\"b\"", "\"a\"\"b\""});
  // Only the third line is a well-formed quoted text, and its doubled quote reads back as one. The
  // unclosed text and the one with a single inner quote are kept as written.
  EXPECT_EQ(Shape(), (std::vector<std::string>{"0:\"not closed", "0:\"a\"b\"", "0:a\"b"}));
}

// ---- node height, expanding ------------------------------------------------------------------

TEST_F(TreeViewTest, ItemHeightZeroOrLessIsThePlatformsHeight) {
  Load({"A", "B"});
  // The default height is measured before any change, so it can be compared after 0 restores it.
  const int platformHeight = RectHeight(Node(0)->DisplayRect(false));
  ASSERT_GT(platformHeight, 0);
  tree->SetItemHeight(30);
  EXPECT_EQ(RectHeight(Node(0)->DisplayRect(false)), 30);
  // The second node starts where the first one's 30 pixels end.
  EXPECT_EQ(Node(1)->DisplayRect(false).top, 30);
  tree->SetItemHeight(-4);
  EXPECT_EQ(tree->ItemHeight(), 0) << "a negative height is stored as 0 once there is a window";
  EXPECT_EQ(RectHeight(Node(0)->DisplayRect(false)), platformHeight);

  // Without a parent this tree has no window yet, so the value is only stored.
  auto* unshown = new TCtCustomTreeView(form);
  unshown->SetItemHeight(-2);
  EXPECT_EQ(unshown->ItemHeight(), -2) << "kept until the window exists";
  unshown->SetItemHeight(24);
  unshown->SetParent(form);
  unshown->Items()->AddChild(nullptr, "X");
  // The 24 set before the window existed is applied once the parent gives it one.
  EXPECT_EQ(RectHeight(unshown->Items()->GetFirstNode()->DisplayRect(false)), 24) << "applied to the new window";
}

TEST_F(TreeViewTest, SelectOnExpandAndAutoExpandExcludeEachOther) {
  tree->SetAutoExpand(true);
  // Turning SelectOnExpand on clears AutoExpand. Setting AutoExpand through its property clears
  // SelectOnExpand again.
  tree->SetSelectOnExpand(true);
  EXPECT_FALSE(tree->AutoExpand());
  EXPECT_FALSE(GetOrdProp(*tree, "AutoExpand")) << "the published property reads the same";
  SetOrdProp(*tree, "AutoExpand", 1);
  EXPECT_FALSE(tree->SelectOnExpand());
  EXPECT_TRUE(tree->AutoExpand());
}

TEST_F(TreeViewTest, ExpandingOrCollapsingSelectsTheNodeWithSelectOnExpand) {
  Load({"A", "\ta1", "B", "\tb1"});
  TTreeNode* a = Node(0);
  TTreeNode* b = Node(2);
  // Expand(false) opens only this node, not its descendants.
  a->Expand(false);
  EXPECT_EQ(tree->GetSelected(), nullptr) << "without the option nothing is selected";
  tree->SetSelectOnExpand(true);
  b->Expand(false);
  EXPECT_EQ(tree->GetSelected(), b);
  // Collapsing selects the node as well, moving the selection from B to A.
  a->Collapse(false);
  EXPECT_EQ(tree->GetSelected(), a);
  EXPECT_FALSE(a->Expanded());
}

TEST_F(TreeViewTest, NodeTipsAreOffOnTheNtFamilyBefore472) {
  // Masks out the TVS_NOTOOLTIPS style bit of the live window.
  auto style = [&] { return win::GetWindowLongPtr(tree->Handle(), win::GWL_STYLE) & win::TVS_NOTOOLTIPS; };
  EXPECT_EQ(style(), 0);
  // The recorded version takes effect only when the window is made again, which the next line
  // causes.
  RecordCommonControlsVersion(ComCtlVersion(4, 71));
  tree->SetShowLines(false);  // makes the window again
  EXPECT_NE(style(), 0);
  // From version 4.72 on, a recreated window shows node tips again.
  RecordCommonControlsVersion(ComCtlVersion(4, 72));
  tree->SetShowLines(true);
  EXPECT_EQ(style(), 0);
}

// ---- selection outline -----------------------------------------------------------------------

// An ordinary paint brings no context: the outline is drawn on one of the
// control's own, not on none (which failed every paint).
TEST_F(TreeViewTest, TheSelectionOutlineIsDrawnOnAnOrdinaryPaintWhileUnfocused) {
  Load({"Videos", "Music"});
  // A button takes the focus, so the tree paints as unfocused.
  auto* other = new TButton(form);
  other->SetBounds(250, 10, 80, 24);
  other->SetParent(form);
  script::Focus(*other);
  // The pen lives to the end of the test, so the pointer handed to the tree stays valid while it
  // paints.
  TPen red;
  red.SetColor(clRed);
  tree->SetSelectionPen(&red);
  tree->SetSelected(Node(1));
  const TRect text = Node(1)->DisplayRect(true);
  // The left edge of the selected node's text rectangle, at its vertical middle, is where the
  // outline runs.
  const TPoint edge = Point(text.left, (text.top + text.bottom) / 2);
  EXPECT_NE(PixelAt(*tree, edge), ColorToRGB(clRed)) << "HideSelection hides it";
  tree->SetHideSelection(false);
  int failures = 0;
  // Counts exceptions raised during painting. A paint that failed would show up here instead of
  // only as missing red.
  Application()->OnException = [&](TObject*, const std::exception&) { ++failures; };
  EXPECT_EQ(PixelAt(*tree, edge), ColorToRGB(clRed));
  // The top right pixel of the text rectangle is red too, so the outline follows the rectangle's
  // edges.
  EXPECT_EQ(PixelAt(*tree, Point(text.right - 1, text.top)), ColorToRGB(clRed));
  EXPECT_EQ(failures, 0);
  script::Focus(*tree);
  EXPECT_NE(PixelAt(*tree, edge), ColorToRGB(clRed)) << "not while focused";
  // Cleared because the handler captures a local that goes out of scope.
  Application()->OnException = nullptr;
}

// ---- wheel -------------------------------------------------------------------------------------

TEST_F(TreeViewTest, ANotchScrollsTheWheelLinesAndStopsAtTheTop) {
  std::vector<std::string> lines;
  for (int i = 0; i < 60; ++i) lines.push_back("node " + std::to_string(i));
  Load(lines);
  script::Focus(*tree);
  auto wheel = [&](int notches) {
    script::TurnWheel(*tree, notches * win::WHEEL_DELTA);
    script::Pump();
  };
  // WheelScrollLines is the system's lines per notch. The test relies on it being positive.
  const int step = WheelScrollLines();
  ASSERT_GT(step, 0);
  wheel(-1);
  EXPECT_EQ(TopIndex(), step);
  wheel(-2);
  EXPECT_EQ(TopIndex(), 3 * step);
  wheel(2);
  EXPECT_EQ(TopIndex(), step);
  // Two notches up from step would reach -step, which is clamped to the top.
  wheel(2);
  EXPECT_EQ(TopIndex(), 0) << "stops at the top";
  EXPECT_EQ(tree->GetSelected(), nullptr) << "the wheel selects nothing";
}

// A scroll message carries 16 bits of position; the wheel goes on past
// them. The window stands for a tree of 100,000 rows scrolled to row
// 65,534: it takes the scroll requests itself and keeps its bar.
TEST_F(TreeViewTest, TheWheelScrollsBeyondSixteenBitsOfPosition) {
  Load({"Videos"});
  const win::HWND window = tree->Handle();
  // The bar is set to a range of 0 to 99999 with a page of 10, which stands for a tree of 100,000
  // rows. The last argument of SetScrollInfo asks for a redraw.
  auto setPosition = [window](int position) {
    win::SCROLLINFO info;
    info.fMask = win::SIF_RANGE | win::SIF_PAGE | win::SIF_POS;
    info.nMin = 0;
    info.nMax = 99999;
    info.nPage = 10;
    info.nPos = position;
    win::SetScrollInfo(window, win::SB_VERT, &info, 1);
  };
  auto position = [window] {
    win::SCROLLINFO info;
    info.fMask = win::SIF_POS;
    win::GetScrollInfo(window, win::SB_VERT, &info);
    return info.nPos;
  };
  // 65534 is one below 65535, the largest value a 16-bit field holds, so one notch down passes it.
  int row = 65534;
  setPosition(row);
  const auto platform = tree->WindowProc;
  // While the test runs, scroll messages never reach the platform tree: lines and thumb positions
  // move row, and the bar follows. A thumb position arrives in the 16-bit high word, so reaching
  // 65534 + lines proves line steps were used.
  tree->WindowProc = [&](TMessage& m) {
    if (m.Msg != win::WM_VSCROLL) return platform(m);
    switch (win::LOWORD(m.WParam)) {
      case win::SB_LINEDOWN: ++row; break;
      case win::SB_LINEUP: --row; break;
      case win::SB_THUMBPOSITION: row = win::HIWORD(m.WParam); break;
      default: break;
    }
    setPosition(row);
  };
  script::Focus(*tree);
  const int lines = WheelScrollLines();
  script::TurnWheel(*tree, -win::WHEEL_DELTA);
  // With 3 lines per notch, the wheel lands on 65537, and the bar reads the same.
  EXPECT_EQ(row, 65534 + lines);
  EXPECT_EQ(position(), 65534 + lines);
  script::TurnWheel(*tree, 2 * win::WHEEL_DELTA);
  // Two notches up from 65534 + lines go back 2 * lines, ending at 65534 - lines.
  EXPECT_EQ(row, 65534 - lines);
  // Restores the saved procedure before the lambda's captures go away.
  tree->WindowProc = platform;
}

// ---- context menus -----------------------------------------------------------------------------

class NodeMenuTest : public TreeViewTest {
 protected:
  void SetUp() override {
    TreeViewTest::SetUp();
    Load({"Videos", "\tHoliday", "Music", "Pictures"});
    // Expanding Videos makes Holiday visible, so indexes 0 to 3 are Videos, Holiday, Music and
    // Pictures on screen.
    Node(0)->Expand(false);
    // Runs when a probe menu is shown. It records the menu and control, and which node was
    // selected while the menu was open.
    auto note = [this](TPopupMenu& menu) {
      shown.push_back(PopupTarget(menu));
      TTreeNode* selected = tree->GetSelected();
      selectedWhileOpen.push_back(selected ? selected->Text() : "none");
    };
    tree->SetPopupMenu(MakeProbeMenu(form, "pmTree", note));
    nodeMenu = MakeProbeMenu(form, "pmNode", note);
    tree->OnNodeContextMenu = [this](TObject*, TTreeNode* node, TPoint& p, TPopupMenu*& menu) {
      asked.push_back((node ? node->Text() : "none") + "@" + At(p));
      // With replace set, the handler gives pmNode (1) or takes the menu away with null (2).
      if (replace) menu = replace == 1 ? nodeMenu : nullptr;
    };
  }
  static std::string At(TPoint p) { return std::to_string(p.x) + "," + std::to_string(p.y); }
  // Centre of the node's text rectangle, in client coordinates.
  TPoint NodePoint(int index) const { return Centre(Node(index)->DisplayRect(true)); }

  TPopupMenu* nodeMenu = nullptr;
  int replace = 0;  // 1: the event gives pmNode, 2: no menu
  std::vector<std::string> asked, shown, selectedWhileOpen;
};

TEST_F(NodeMenuTest, ARightClickOnANodeOffersItAndShowsOneMenu) {
  tree->SetRightClickSelect(true);
  // Music is selected before the click, so the switch to Holiday shows that the right click moved
  // the selection.
  tree->SetSelected(Node(2));
  const TPoint p = NodePoint(1);
  ClickAt(*tree, p, true);
  EXPECT_EQ(asked, std::vector<std::string>{"Holiday@" + At(p)});
  EXPECT_EQ(shown, std::vector<std::string>{"pmTree:tvFolders"});
  EXPECT_EQ(selectedWhileOpen, std::vector<std::string>{"Holiday"}) << "the clicked node while the menu is open";
  EXPECT_EQ(tree->GetSelected(), Node(1)) << "RightClickSelect selected it afterwards";

  tree->SetRightClickSelect(false);
  replace = 1;
  ClickAt(*tree, NodePoint(3), true);
  EXPECT_EQ(shown, (std::vector<std::string>{"pmTree:tvFolders", "pmNode:tvFolders"})) << "the event's menu";
  // Without RightClickSelect, Pictures is offered but Holiday stays selected, both during and
  // after the menu.
  EXPECT_EQ(selectedWhileOpen.back(), "Holiday") << "without RightClickSelect the tree's selection";
  EXPECT_EQ(tree->GetSelected(), Node(1));

  replace = 2;
  ClickAt(*tree, NodePoint(2), true);  // elsewhere: no double click
  EXPECT_EQ(asked.size(), 3u);
  // The event was asked a third time, but with no menu to show, shown stays at 2.
  EXPECT_EQ(shown.size(), 2u) << "the event took the menu away";
}

TEST_F(NodeMenuTest, ARightClickBesideTheNodesOffersTheSelectedNode) {
  tree->SetSelected(Node(2));
  // (100,130) lies below the four visible nodes. The selected node is offered at the click point.
  const TPoint p = Point(100, 130);
  ClickAt(*tree, p, true);
  EXPECT_EQ(asked, std::vector<std::string>{"Music@" + At(p)});
  EXPECT_EQ(shown.size(), 1u);
}

TEST_F(NodeMenuTest, ARightClickBesideTheNodesWithNoSelectionShowsTheOwnMenuOnce) {
  const TPoint p = Point(100, 130);
  ClickAt(*tree, p, true);
  EXPECT_EQ(asked, std::vector<std::string>{"none@" + At(p)});
  EXPECT_EQ(shown, std::vector<std::string>{"pmTree:tvFolders"});
}

TEST_F(NodeMenuTest, MenuKeyAndShiftF10OpenTheSelectedNodesMenuAtItsText) {
  script::Focus(*tree);
  script::PressKey(win::VK_APPS);
  // With nothing selected, the keys open pmTree without asking the event.
  EXPECT_TRUE(asked.empty()) << "no selection: the own menu, offered to nobody";
  EXPECT_EQ(shown, std::vector<std::string>{"pmTree:tvFolders"});

  tree->SetSelected(Node(3));
  script::PressKey(win::VK_F10, TShiftState{ssShift});
  script::PressKey(win::VK_APPS);
  // Both keys offer the selected node at the centre of its text, not at the mouse.
  EXPECT_EQ(asked, (std::vector<std::string>{"Pictures@" + At(NodePoint(3)), "Pictures@" + At(NodePoint(3))}));
  EXPECT_EQ(shown.size(), 3u) << "one menu for each key";
  script::PressKey(win::VK_APPS, TShiftState{ssCtrl});
  EXPECT_EQ(shown.size(), 3u) << "Ctrl with the menu key is no menu request of the control";
}

TEST_F(NodeMenuTest, AMenuMessageWithASelectedNodeIsLeftToTheClickAndTheKeys) {
  // With a node selected, the message alone opens nothing; menus come from the click and key
  // paths.
  tree->SetSelected(Node(0));
  const TPoint s = tree->ClientToScreen(Point(100, 130));
  win::SendMessage(tree->Handle(), win::WM_CONTEXTMENU, reinterpret_cast<WPARAM>(tree->Handle()),
                   win::MAKELPARAM(s.x, s.y));
  EXPECT_TRUE(shown.empty());
  tree->SetSelected(nullptr);
  win::SendMessage(tree->Handle(), win::WM_CONTEXTMENU, reinterpret_cast<WPARAM>(tree->Handle()),
                   win::MAKELPARAM(s.x, s.y));
  // With no selection the message offers "none", its screen point converted back to client
  // coordinates.
  EXPECT_EQ(asked, std::vector<std::string>{"none@100,130"});
  EXPECT_EQ(shown.size(), 1u);
}

// ---- colours, frame, form file -------------------------------------------------------------------

TEST_F(TreeViewTest, StateColoursAreWhatTheNodesArePaintedOn) {
  Load({"Videos"});
  tree->SetFocusColor(clYellow);
  tree->SetDisabledColor(clSilver);
  // (150,120) lies below the single node, so it shows only the background.
  const TPoint empty = Point(150, 120);
  EXPECT_EQ(PixelAt(*tree, empty), ColorToRGB(clWindow));
  script::Focus(*tree);
  EXPECT_EQ(tree->Color(), clYellow);
  EXPECT_EQ(PixelAt(*tree, empty), ColorToRGB(clYellow));
  tree->SetEnabled(false);
  EXPECT_EQ(tree->Color(), clSilver);
  EXPECT_EQ(PixelAt(*tree, empty), ColorToRGB(clSilver));
  tree->SetEnabled(true);
  // After enabling, the disabled colour goes. The tree is still focused, so no particular colour
  // is expected.
  EXPECT_NE(tree->Color(), clSilver);
}

TEST_F(TreeViewTest, TheFrameSitsInTheNonClientEdge) {
  Load({"Videos"});
  tree->SetFramingPreference(fpCustomFraming);
  tree->SetFrameColor(clRed);
  const win::HWND window = tree->Handle();
  tree->SetFrameVisible(true);
  // A new handle means the window was remade. The single node survives it.
  EXPECT_NE(tree->Handle(), window) << "showing the frame makes the window again";
  EXPECT_EQ(tree->Items()->Count(), 1);
  script::Pump();
  // The outermost column in form coordinates is frame red. Two pixels in, the client area is
  // clWindow.
  EXPECT_EQ(qelo::test::WindowPixel(form->Handle(), tree->Left(), tree->Top() + 50), ColorToRGB(clRed));
  EXPECT_EQ(qelo::test::WindowPixel(form->Handle(), tree->Left() + 2, tree->Top() + 100), ColorToRGB(clWindow));
}

// Uses the old names FrameFlat and FrameFlatStyle, which the last test maps onto the current frame
// properties.
constexpr const char* kTreeForm = R"(object frmTree: TForm
  object tvOld: TCtCustomTreeView
    Left = 8
    Top = 8
    Width = 160
    Height = 120
    AutoExpand = True
    ItemHeight = 22
    FrameFlat = True
    FrameFlatStyle = fsLowered
    FocusColor = clYellow
  end
end
)";

TEST_F(TreeViewTest, AFormFileSetsItsPropertiesAndOldFrameNames) {
  auto* read = new TForm(form);
  // Reads the text into a fresh form owned by the fixture's form, creating tvOld from the
  // registered class.
  ReadComponentText(*read, kTreeForm, "tree.form");
  auto& old = script::Find<TCtCustomTreeView>(*read, "tvOld");
  EXPECT_TRUE(old.AutoExpand());
  EXPECT_EQ(old.ItemHeight(), 22);
  // FrameFlat True becomes FrameHotTrack, and FrameFlatStyle becomes FrameHotStyle. The plain
  // FrameStyle then reads fsStatus.
  EXPECT_TRUE(old.FrameHotTrack());
  EXPECT_EQ(old.FrameStyle(), fsStatus);
  EXPECT_EQ(old.FrameHotStyle(), fsLowered);
  EXPECT_EQ(old.FocusColor(), clYellow);
  // FocusColor is stored because clYellow differs from Color.
  EXPECT_TRUE(IsStoredProp(old, "FocusColor")) << "it differs from Color";
}

}  // namespace
}  // namespace qelo::ct::test
