// The framework tree view over the native one: nodes kept in step with the
// window, expand and collapse events (and their vetoes), selection by
// click, label edits, image indexes asked for while drawing and custom
// drawing.
#include "lists_fixture.h"
#include "vcl/lists/treeview.h"

namespace qelo::vcl::test {
namespace {

using namespace win;

// Fixture whose helpers build a small tree and query the native control directly, so each test can
// compare the framework's nodes with what the window holds.
class TreeViewTest : public FormTest {
 protected:
  // A: B: C, and D, on a tree at (10, 10) of 200 x 200.
  TTreeView* MakeTree(bool show = true) {
    // With show false the tree has no parent and so no window, which lets tests set node state
    // first and check that it is pushed across when the window is made.
    auto* tree = new TTreeView(form);
    tree->SetBounds(10, 10, 200, 200);
    a = tree->Items()->Add(nullptr, "A");
    b = tree->Items()->AddChild(a, "B");
    c = tree->Items()->AddChildObject(b, "C", this);
    // Add(a, ...) adds a sibling at a's level, so D is a second root, and absolute order is A 0, B
    // 1, C 2, D 3.
    d = tree->Items()->Add(a, "D");
    if (show) {
      tree->SetParent(form);
      // Pumps messages so the window exists and has laid out its items before the test starts.
      script::Pump();
    }
    return tree;
  }
  static HTREEITEM Native(TTreeView& tree, UINT relation, HTREEITEM from) {
    // Wraps TVM_GETNEXTITEM; the relation picks root, first child or next sibling of from.
    return reinterpret_cast<HTREEITEM>(SendMessage(tree.Handle(), TVM_GETNEXTITEM, relation, reinterpret_cast<LPARAM>(from)));
  }
  static TPoint TextPoint(TTreeNode* node) {
    const TRect r = node->DisplayRect(true);
    // Two pixels inside the label's left edge at its vertical middle, a point on the label's text.
    return Point(r.left + 2, (r.top + r.bottom) / 2);
  }
  // Each MakeTree call overwrites these, so they always refer to the newest tree.
  TTreeNode *a = nullptr, *b = nullptr, *c = nullptr, *d = nullptr;
};

TEST_F(TreeViewTest, NodesReachTheWindowInTheirPlacesAndKeepTheirStatesAcrossANewWindow) {
  TTreeView* tree = MakeTree(false);
  // Expands only A and is set while there is no window yet; B stays collapsed.
  a->Expand(false);
  tree->SetSelected(b);
  Journal journal;
  tree->OnChange = [&](TObject*, TTreeNode* n) { journal.Add("change " + n->Text()); };
  tree->OnExpanded = [&](TObject*, TTreeNode* n) { journal.Add("expanded " + n->Text()); };
  tree->SetParent(form);

  HWND h = tree->Handle();
  EXPECT_EQ(SendMessage(h, TVM_GETCOUNT, 0, 0), 4);
  EXPECT_EQ(Native(*tree, TVGN_ROOT, nullptr), a->ItemId());
  EXPECT_EQ(Native(*tree, TVGN_CHILD, a->ItemId()), b->ItemId());
  EXPECT_EQ(Native(*tree, TVGN_CHILD, b->ItemId()), c->ItemId());
  EXPECT_EQ(Native(*tree, TVGN_NEXT, a->ItemId()), d->ItemId());
  EXPECT_TRUE(a->Expanded());
  EXPECT_EQ(tree->Selected(), b);
  EXPECT_TRUE(journal.lines.empty()) << "pushing nodes to the window is not a user's change";

  // The framework's view of the tree.
  EXPECT_EQ(tree->Items()->Count(), 4);
  // Index 2 in absolute (depth-first) order is C, and 4 is one past the last node.
  EXPECT_EQ(tree->Items()->Item(2), c);
  EXPECT_EQ(c->Level(), 2);
  EXPECT_EQ(c->Parent(), b);
  EXPECT_EQ(c->GetNext(), d);
  EXPECT_EQ(a->getNextSibling(), d);
  EXPECT_EQ(c->Data(), this);
  EXPECT_TRUE(b->HasChildren());
  EXPECT_FALSE(d->HasChildren());
  EXPECT_THROW(tree->Items()->Item(4), ETreeViewError);

  // A node inserted later goes to its place in the window.
  TTreeNode* first = tree->Items()->Insert(a, "first");
  EXPECT_EQ(Native(*tree, TVGN_ROOT, nullptr), first->ItemId());
  EXPECT_EQ(Native(*tree, TVGN_NEXT, first->ItemId()), a->ItemId());

  // After the window is recreated, expansion, selection and order come back from the framework's
  // nodes, and restoring them raises no events.
  tree->SetShowLines(false);  // a new window
  ASSERT_NE(tree->Handle(), h);
  EXPECT_TRUE(a->Expanded());
  EXPECT_FALSE(b->Expanded());
  EXPECT_EQ(tree->Selected(), b);
  EXPECT_EQ(Native(*tree, TVGN_CHILD, b->ItemId()), c->ItemId());
  EXPECT_TRUE(journal.lines.empty());
}

// The order of a custom sort holds in the framework's nodes and in the
// window alike, on one level or on all.
TEST_F(TreeViewTest, ACustomSortReordersTheNodesAndTheWindowTogether) {
  TTreeView* tree = MakeTree();
  TTreeNode* e = tree->Items()->AddChild(a, "E");
  TTreeNode* f = tree->Items()->AddChild(a, "F");
  const TTVCompare descending = [](TTreeNode* x, TTreeNode* y) { return y->Text().compare(x->Text()); };
  ASSERT_TRUE(a->CustomSort(descending));
  EXPECT_EQ(a->Item(0), f);
  // The descending sort turns B, E, F into F, E, B, so index 2 is B.
  EXPECT_EQ(a->Item(2), b);
  EXPECT_EQ(Native(*tree, TVGN_CHILD, a->ItemId()), f->ItemId());
  EXPECT_EQ(Native(*tree, TVGN_NEXT, f->ItemId()), e->ItemId());
  EXPECT_EQ(Native(*tree, TVGN_NEXT, e->ItemId()), b->ItemId());
  EXPECT_EQ(Native(*tree, TVGN_ROOT, nullptr), a->ItemId()) << "one level only";
  ASSERT_TRUE(tree->CustomSort(descending, true));
  EXPECT_EQ(Native(*tree, TVGN_ROOT, nullptr), d->ItemId());
  EXPECT_EQ(d->AbsoluteIndex(), 0);
  // After sorting every level, the order is D, A, F, E, B, C, so C is at absolute index 5.
  EXPECT_EQ(c->AbsoluteIndex(), 5);
  // A sort with no comparer is refused and reports false.
  EXPECT_FALSE(tree->CustomSort(nullptr));
}

// Cut and overlay states reach the window and come back with a new one;
// the drop highlight and the indent are the window's.
TEST_F(TreeViewTest, CutOverlayDropHighlightAndIndentReachTheWindow) {
  TTreeView* tree = MakeTree();
  auto state = [&](TTreeNode* node) {
    // The mask asks only for cut and overlay bits, so selection or expansion bits cannot spoil the
    // comparisons.
    return static_cast<UINT>(SendMessage(tree->Handle(), TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(node->ItemId()),
                                         TVIS_CUT | TVIS_OVERLAYMASK));
  };
  b->SetCut(true);
  d->SetOverlayIndex(1);
  EXPECT_EQ(state(b), TVIS_CUT);
  EXPECT_EQ(state(d), 2u << 8) << "overlay slot 1 is the list's overlay image 2";
  tree->SetShowLines(false);  // a new window
  EXPECT_EQ(state(b), TVIS_CUT);
  EXPECT_EQ(state(d), 2u << 8);
  // -1 clears the overlay.
  d->SetOverlayIndex(-1);
  EXPECT_EQ(state(d), 0u);
  tree->SetDropTarget(d);
  EXPECT_EQ(tree->DropTarget(), d);
  tree->SetDropTarget(nullptr);
  EXPECT_EQ(tree->DropTarget(), nullptr);
  tree->SetIndent(31);
  EXPECT_EQ(SendMessage(tree->Handle(), TVM_GETINDENT, 0, 0), 31);
  EXPECT_FALSE(tree->IsEditing());
}

TEST_F(TreeViewTest, DeletingANodeFreesItsChildrenFirstAndTheWindowFollows) {
  TTreeView* tree = MakeTree();
  tree->SetSelected(c);
  std::vector<std::string> deleted;
  tree->OnDeletion = [&](TObject*, TTreeNode* n) { deleted.push_back(n->Text()); };
  a->Delete();
  // Children are reported before their parents: C, then B, then A. D is left as the only node.
  EXPECT_EQ(deleted, (std::vector<std::string>{"C", "B", "A"}));
  EXPECT_EQ(SendMessage(tree->Handle(), TVM_GETCOUNT, 0, 0), 1);
  EXPECT_EQ(tree->Items()->GetFirstNode(), d);
  // The selected node was deleted, so the selection can no longer be C.
  EXPECT_NE(tree->Selected(), c);
  TTreeNode* e = tree->Items()->AddChild(d, "E");
  EXPECT_TRUE(d->HasChildren());
  e->Delete();
  // Removing the last child turns HasChildren off again.
  EXPECT_FALSE(d->HasChildren());
  tree->Items()->Clear();
  EXPECT_EQ(SendMessage(tree->Handle(), TVM_GETCOUNT, 0, 0), 0);
}

TEST_F(TreeViewTest, ExpandingAndCollapsingAskFirstAndTellAfter) {
  struct Case {
    bool expand;
    bool allow;
    bool expandedAfter;
    std::vector<std::string> events;
  };
  // A refused request gets only the asking event, and the node keeps its earlier state.
  const Case cases[] = {
      {true, true, true, {"expanding A", "expanded A"}},
      {true, false, false, {"expanding A"}},
      {false, true, false, {"collapsing A", "collapsed A"}},
      {false, false, true, {"collapsing A"}},
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(std::string(cs.expand ? "expand" : "collapse") + (cs.allow ? "" : " refused"));
    TTreeView* tree = MakeTree(false);
    // Collapse cases start from an expanded A, pushed to the window along with the nodes.
    if (!cs.expand) a->Expand(false);
    tree->SetParent(form);
    Journal journal;
    tree->OnExpanding = [&](TObject*, TTreeNode* n, bool& allow) { journal.Add("expanding " + n->Text()); allow = cs.allow; };
    tree->OnExpanded = [&](TObject*, TTreeNode* n) { journal.Add("expanded " + n->Text()); };
    tree->OnCollapsing = [&](TObject*, TTreeNode* n, bool& allow) { journal.Add("collapsing " + n->Text()); allow = cs.allow; };
    tree->OnCollapsed = [&](TObject*, TTreeNode* n) { journal.Add("collapsed " + n->Text()); };
    a->SetExpanded(cs.expand);
    EXPECT_EQ(a->Expanded(), cs.expandedAfter);
    EXPECT_EQ(journal.lines, cs.events);
    // While A is collapsed, B's label rectangle has no visible bottom.
    EXPECT_EQ(b->DisplayRect(true).bottom > 0, cs.expandedAfter) << "B shows only below an expanded A";
    // The handlers capture journal and cs from this iteration, so the tree is freed before they go
    // out of scope.
    tree->Free();
  }
}

TEST_F(TreeViewTest, AClickSelectsTheNodeUnderItUnlessOnChangingRefuses) {
  TTreeView* tree = MakeTree();
  Journal journal;
  bool allow = true;
  tree->OnChanging = [&](TObject*, TTreeNode* n, bool& allowChange) {
    journal.Add("changing " + n->Text());
    allowChange = allow;
  };
  tree->OnChange = [&](TObject*, TTreeNode* n) { journal.Add("change " + n->Text()); };
  // The hit test at the label point finds D, so the click below lands on D.
  EXPECT_EQ(tree->GetNodeAt(TextPoint(d).x, TextPoint(d).y), d);
  ClickAt(*tree, TextPoint(d));
  EXPECT_EQ(tree->Selected(), d);
  EXPECT_EQ(journal.lines, (std::vector<std::string>{"changing D", "change D"}));
  allow = false;
  journal.lines.clear();
  ClickAt(*tree, TextPoint(a));
  // A refused change keeps D selected and raises no change event.
  EXPECT_EQ(tree->Selected(), d);
  EXPECT_EQ(journal.lines, std::vector<std::string>{"changing A"});
}

TEST_F(TreeViewTest, ARightClickSelectsOnlyWithRightClickSelectAndOpensOneMenu) {
  for (bool rightClickSelect : {false, true}) {
    SCOPED_TRACE(rightClickSelect ? "RightClickSelect" : "plain");
    TTreeView* tree = MakeTree();
    tree->SetRightClickSelect(rightClickSelect);
    tree->SetSelected(a);
    int popups = 0;
    tree->OnContextPopup = [&](TObject*, TPoint, bool& handled) {
      ++popups;
      handled = true;
    };
    // The last argument makes this a right click.
    ClickAt(*tree, TextPoint(d), true);
    EXPECT_EQ(tree->Selected(), rightClickSelect ? d : a);
    // Both settings raise exactly one context popup; the handler marks it as handled.
    EXPECT_EQ(popups, 1);
    tree->Free();
  }
}

TEST_F(TreeViewTest, LabelEditsAskOnEditingAndTakeTheTextOnEditedLeaves) {
  TTreeView* tree = MakeTree();
  bool allowEdit = false;
  tree->OnEditing = [&](TObject*, TTreeNode*, bool& allow) { allow = allowEdit; };
  tree->OnEdited = [&](TObject*, TTreeNode* n, std::string& text) {
    EXPECT_EQ(n, d);
    text += "!";
  };
  // The tree needs focus for a label edit to start.
  script::Focus(*tree);
  // EditText reports false when OnEditing refuses.
  EXPECT_FALSE(d->EditText());
  allowEdit = true;
  ASSERT_TRUE(d->EditText());
  HWND edit = reinterpret_cast<HWND>(SendMessage(tree->Handle(), TVM_GETEDITCONTROL, 0, 0));
  ASSERT_NE(edit, nullptr);
  SetWindowText(edit, "Dee");
  // Return commits the edit; OnEdited appends "!" before the text is taken.
  script::PressKey(VK_RETURN);
  script::Pump();
  EXPECT_EQ(d->Text(), "Dee!");
  char buffer[16] = {};
  TVITEM item;
  item.mask = TVIF_TEXT | TVIF_HANDLE;
  item.hItem = d->ItemId();
  item.pszText = buffer;
  item.cchTextMax = sizeof buffer;
  SendMessage(tree->Handle(), TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&item));
  // The framework's text and the native item both hold the text as changed by OnEdited.
  EXPECT_STREQ(buffer, "Dee!");
}

TEST_F(TreeViewTest, ImagesAreAskedForWhileDrawingAndCustomDrawingPaintsOnTheCanvas) {
  TTreeView* tree = MakeTree();
  auto images = SolidImages(16, 16);
  tree->SetImages(images.get());
  std::vector<std::string> asked;
  tree->OnGetImageIndex = [&](TObject*, TTreeNode* n) {
    asked.push_back(n->Text());
    // Only D gets image 0; -1 leaves every other node without an icon.
    n->SetImageIndex(n == d ? 0 : -1);
  };
  const TRect dText = d->DisplayRect(true);
  // Eight pixels left of the label falls inside the 16-pixel icon slot.
  const TPoint dIcon = Point(dText.left - 8, (dText.top + dText.bottom) / 2);
  EXPECT_EQ(PixelAt(*tree, dIcon), ColorToRGB(clTeal));
  EXPECT_NE(std::find(asked.begin(), asked.end(), "D"), asked.end());
  const TRect aText = a->DisplayRect(true);
  EXPECT_NE(PixelAt(*tree, Point(aText.left - 8, (aText.top + aText.bottom) / 2)), ColorToRGB(clTeal));

  tree->OnCustomDrawItem = [&](TCustomTreeView* sender, TTreeNode* n, TCustomDrawState, bool& defaultDraw) {
    if (n != a) return;
    sender->Canvas()->Brush()->SetColor(clRed);
    // Fills the whole row, not just the label. Clearing defaultDraw stops the normal drawing, so
    // A's text point reads pure red.
    sender->Canvas()->FillRect(n->DisplayRect(false));
    defaultDraw = false;
  };
  EXPECT_EQ(PixelAt(*tree, TextPoint(a)), RGB(255, 0, 0));
  // Only A is custom drawn; D keeps its normal drawing.
  EXPECT_NE(PixelAt(*tree, TextPoint(d)), RGB(255, 0, 0));
  images.reset();  // the tree forgets a freed image list
  EXPECT_EQ(tree->Images(), nullptr);
  EXPECT_NE(PixelAt(*tree, dIcon), ColorToRGB(clTeal));
}

}  // namespace
}  // namespace qelo::vcl::test
