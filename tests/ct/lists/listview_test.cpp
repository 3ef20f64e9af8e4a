// The framed list view: the last column filling the client width, the
// state colours on screen, context menus from clicks and keys (one a
// click), check-state vetoes, wheel steps, info tips and the row-click
// label edit rule.
#include <gtest/gtest.h>

#include "common/window_pixel.h"
#include "listview_fixture.h"
#include "vcl/controls/scripting.h"
#include "win/window/display.h"

namespace qelo::ct::test {
namespace {

using namespace vcl;
namespace script = vcl::script;
using vcl::test::ClickAt;
using vcl::test::PixelAt;

// ---- the last column ----------------------------------------------------------------

struct FillCase {
  // Used by the naming lambda of the instantiation as the test's name suffix, so each must be a
  // valid identifier and unique.
  const char* name;
  int width;          // of the control (a 2-pixel edge each side)
  bool items;         // the list has rows
  int firstWidths;    // of "Name" and "Size" together: 100 + this - 100
  int expectedLast;   // width of "Kind" afterwards
};

class LastColumnTest : public ListViewTest, public ::testing::WithParamInterface<FillCase> {};

TEST_P(LastColumnTest, TakesWhatTheOtherColumnsLeave) {
  const FillCase& c = GetParam();
  MakeList(c.items ? std::vector<std::string>{"alpha"} : std::vector<std::string>{});
  // Setting "Name" to firstWidths - 60 gives the pair firstWidths, since "Size" is 60 wide: the
  // drag test below ends with "Name" at 80 and the pair at 140. For example, 160 makes "Name" 100.
  list->Columns()->Items(0)->SetWidth(c.firstWidths - 60);
  list->SetWidth(c.width);  // a new size fills again
  // Worked through the cases with a client width of 304 - 4 = 300. FillsTheGap gives 300 - 160 =
  // 140, and without rows 16 is kept back, giving 124. A gap of 3 rises to 5, while gaps of 5 and
  // 6 are kept. A gap of 0 or less leaves "Kind" at its 80. At width 200 the gap is 196 - 160 =
  // 36, so the column shrinks.
  EXPECT_EQ(list->Columns()->Items(2)->Width(), c.expectedLast);
}

// Client width is width - 4; without rows a scroll bar's 16 pixels are kept free.
INSTANTIATE_TEST_SUITE_P(
    Widths, LastColumnTest,
    ::testing::Values(FillCase{"FillsTheGap", 304, true, 160, 140},
                      FillCase{"KeepsRoomForAScrollBarWithoutRows", 304, false, 160, 124},
                      FillCase{"SmallGapGivesFive", 304, true, 297, 5},
                      FillCase{"GapOfFiveIsKept", 304, true, 295, 5},
                      FillCase{"GapOfSixIsTaken", 304, true, 294, 6},
                      FillCase{"FullWidthLeavesItAlone", 304, true, 300, 80},
                      FillCase{"WiderColumnsLeaveItAlone", 304, true, 420, 80},
                      FillCase{"ShrinksToTheGap", 200, true, 160, 36}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ListViewTest, LastColumnIsLeftAloneWhenNotFillingOrNotInReportView) {
  MakeList();
  list->SetFillLastColumn(false);
  // With filling off, a resize leaves "Kind" at its 80.
  list->SetWidth(400);
  EXPECT_EQ(list->Columns()->Items(2)->Width(), 80);
  list->SetFillLastColumn(true);  // turning it on fills at once
  // The 400-pixel control has a client width of 396, and "Name" plus "Size" take 160, so "Kind"
  // gets 236.
  EXPECT_EQ(list->Columns()->Items(2)->Width(), 396 - 160);
  list->Columns()->Items(2)->SetWidth(50);
  // Outside the report view the fill is skipped, so the width of 50 set by hand survives the
  // resize.
  list->SetViewStyle(vsSmallIcon);
  list->SetWidth(300);
  EXPECT_EQ(list->Columns()->Items(2)->Width(), 50);
}

TEST_F(ListViewTest, DraggingADividerFillsTheLastColumnAgain) {
  MakeList();
  // Right after MakeList the column has its own 80. The fill happens on events such as a resize, a
  // divider drag or turning the option on.
  EXPECT_EQ(list->Columns()->Items(2)->Width(), 80);
  // The divider of "Name" sits at x 99 because the column starts 100 wide. Dragging it to x 79
  // takes 20 pixels off.
  vcl::test::DragAt(*list, HeaderPoint(0, 99), HeaderPoint(0, 79));  // "Name" 20 pixels narrower
  EXPECT_EQ(list->Columns()->Items(0)->Width(), 80);
  // The default control gives a client width of 296. "Name" at 80 plus "Size" at 60 is 140, so
  // "Kind" gets 156.
  EXPECT_EQ(list->Columns()->Items(2)->Width(), 296 - 140);
}

// ---- colours ------------------------------------------------------------------------

TEST_F(ListViewTest, StateColoursAreWhatTheRowsArePaintedOn) {
  MakeList();
  // A second focusable control, so that focus can leave the list further down.
  auto* other = new TCtListView(form);
  other->SetBounds(10, 220, 100, 40);
  other->SetParent(form);
  list->SetFocusColor(clYellow);
  list->SetDisabledColor(clSilver);
  const TPoint beside = Point(230, RowPoint(0).y);  // in the row's last cell, right of its text
  // Enabled and unfocused, the row is painted in clWindow, not in either state colour.
  EXPECT_EQ(PixelAt(*list, beside), ColorToRGB(clWindow));

  list->SetEnabled(false);
  // Disabling replaces Color itself with DisabledColor. The pixel checks show that the painted
  // background follows Color, not only the property.
  EXPECT_EQ(list->Color(), clSilver);
  EXPECT_EQ(PixelAt(*list, beside), ColorToRGB(clSilver));
  EXPECT_EQ(PixelAt(*list, Point(150, 180)), ColorToRGB(clSilver)) << "below the rows too";

  list->SetEnabled(true);
  EXPECT_EQ(list->Color(), clWindow);
  // Focus swaps in FocusColor. Losing it to the other control puts clWindow back.
  script::Focus(*list);
  EXPECT_EQ(list->Color(), clYellow);
  EXPECT_EQ(PixelAt(*list, Point(150, 180)), ColorToRGB(clYellow));
  script::Focus(*other);
  EXPECT_EQ(list->Color(), clWindow);
  // LVM_GETBKCOLOR asks the native control, which shows that the colour was handed down to the
  // window and not only stored in the property.
  EXPECT_EQ(win::SendMessage(list->Handle(), win::LVM_GETBKCOLOR, 0, 0), static_cast<LRESULT>(ColorToRGB(clWindow)));
}

TEST_F(ListViewTest, TheFrameSitsInTheNonClientEdge) {
  MakeList();
  list->SetFramingPreference(fpCustomFraming);
  list->SetFrameColor(clRed);
  // The client area is 2 pixels in on each side. That edge is where the custom frame is drawn.
  EXPECT_EQ(list->ClientWidth(), list->Width() - 4);
  const win::HWND window = list->Handle();
  list->SetFrameVisible(true);
  // The new handle shows the window was made again. The next check shows the rows survive that.
  EXPECT_NE(list->Handle(), window) << "showing the frame makes the window again";
  EXPECT_EQ(list->Items()->Count(), 3);
  // Pumping lets the recreated window paint before the form's pixels are read.
  script::Pump();
  // x = Left is the outermost pixel column of the control in form coordinates, inside the
  // non-client edge, so it is the frame colour. Two pixels further in is the client area, which is
  // clWindow.
  EXPECT_EQ(qelo::test::WindowPixel(form->Handle(), list->Left(), list->Top() + 50), ColorToRGB(clRed));
  EXPECT_EQ(qelo::test::WindowPixel(form->Handle(), list->Left() + 2, list->Top() + 100), ColorToRGB(clWindow));
}

TEST_F(ListViewTest, AControllerShowsTheFrameWithoutMakingTheWindowAgain) {
  MakeList();
  TCtFrameController controller(form);
  controller.SetFrameVisible(true);
  controller.SetFrameColor(clMaroon);
  const win::HWND window = list->Handle();
  // Attaching the controller copies its visibility and colour into the list without making the
  // window again.
  list->SetFrameController(&controller);
  EXPECT_TRUE(list->FrameVisible());
  EXPECT_EQ(list->FrameColor(), clMaroon);
  EXPECT_EQ(list->Handle(), window) << "the controller's push keeps the window";
  list->SetFrameController(nullptr);
  list->SetFrameVisible(false);
  EXPECT_NE(list->Handle(), window) << "a change of the list's own does make it again";
}

// ---- context menus --------------------------------------------------------------------

class ContextMenuTest : public ListViewTest {
 protected:
  void SetUp() override {
    ListViewTest::SetUp();
    MakeList();
    // Each shown menu is counted in popups and logged in popupsFor as "menu name:control name",
    // e.g. "pmList:lvFiles".
    list->SetPopupMenu(CountingMenu("pmList"));
    itemMenu = CountingMenu("pmItem");
    // Logs "caption@x,y", or "none@x,y" when no item is offered, as one entry per offer. Point and
    // menu are passed by reference so the handler can change them; with replaceMenu it swaps in
    // pmItem.
    list->OnItemContextMenu = [this](TObject*, TListItem* item, TPoint& p, TPopupMenu*& menu) {
      asked.push_back((item ? item->Caption() : "none") + "@" + std::to_string(p.x) + "," + std::to_string(p.y));
      if (replaceMenu) menu = itemMenu;
    };
  }
  // Formats a point the same way the handler does, so expected entries can be built from a point.
  std::string At(TPoint p) const { return std::to_string(p.x) + "," + std::to_string(p.y); }
  // Middle of the item's icon rectangle in client coordinates: e.g. a rect (2,20)-(18,36) gives
  // (10,28). Menus opened from keys or beside the items are placed here.
  TPoint IconCentre(int row) const {
    const TRect r = list->Items()->Item(row)->DisplayRect(drIcon);
    return Point((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  vcl::TPopupMenu* itemMenu = nullptr;
  bool replaceMenu = false;
  std::vector<std::string> asked;
};

TEST_F(ContextMenuTest, ARightClickOnAnItemShowsOneMenuAtTheClick) {
  const TPoint p = RowPoint(1);
  // The third argument makes it a right click. It is offered at the click point, selects row 1 and
  // shows exactly one menu.
  ClickAt(*list, p, true);
  EXPECT_EQ(asked, std::vector<std::string>{"Beta@" + At(p)});
  EXPECT_EQ(popupsFor, std::vector<std::string>{"pmList:lvFiles"});
  EXPECT_TRUE(list->Items()->Item(1)->Selected());

  // From here the handler answers with pmItem, and that menu is shown instead of pmList.
  replaceMenu = true;
  ClickAt(*list, RowPoint(2), true);
  EXPECT_EQ(popupsFor, (std::vector<std::string>{"pmList:lvFiles", "pmItem:lvFiles"}))
      << "the event chose the other menu";
}

TEST_F(ContextMenuTest, ARightClickBesideTheItemsWithNoFocusedItemShowsTheOwnMenuOnce) {
  // (150,170) lies below the three rows. With no focused item, nothing is offered and the list's
  // own menu opens.
  ClickAt(*list, Point(150, 170), true);
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(popupsFor, std::vector<std::string>{"pmList:lvFiles"});

  bool offered = false;
  // Setting handled in OnContextPopup claims the click, so popups stays at the 1 from the first
  // click.
  list->OnContextPopup = [&](TObject*, TPoint, bool& handled) { offered = handled = true; };
  ClickAt(*list, Point(150, 170), true);
  EXPECT_TRUE(offered);
  EXPECT_EQ(popups, 1) << "OnContextPopup took the click";
}

TEST_F(ContextMenuTest, ARightClickBesideTheItemsWithAFocusedItemShowsItsMenuAtItsIcon) {
  // A focused item is offered even for a click beside the rows. Its point is moved to the icon
  // centre, not left at the click.
  list->Items()->Item(2)->SetFocused(true);
  ClickAt(*list, Point(150, 170), true);
  EXPECT_EQ(asked, std::vector<std::string>{"gamma@" + At(IconCentre(2))});
  EXPECT_EQ(popups, 1);
}

TEST_F(ContextMenuTest, MenuKeyAndShiftF10OpenTheFocusedItemsMenuAtItsIcon) {
  script::Focus(*list);
  // The menu key with no focused item opens pmList without offering any item.
  script::PressKey(win::VK_APPS);
  EXPECT_EQ(popupsFor, std::vector<std::string>{"pmList:lvFiles"}) << "no item focused: the own menu";
  EXPECT_TRUE(asked.empty());

  list->Items()->Item(1)->SetSelected(true);
  list->Items()->Item(1)->SetFocused(true);
  script::PressKey(win::VK_F10, TShiftState{ssShift});
  EXPECT_EQ(asked, std::vector<std::string>{"Beta@" + At(IconCentre(1))});
  script::PressKey(win::VK_APPS);
  EXPECT_EQ(asked.size(), 2u);
  // The three menus come from the menu key, Shift+F10 and the menu key again, one each.
  EXPECT_EQ(popups, 3) << "one menu for each key";

  // A menu message after one the control has shown shows nothing, until
  // the next right click.
  win::SendMessage(list->Handle(), win::WM_CONTEXTMENU, reinterpret_cast<WPARAM>(list->Handle()), -1);
  EXPECT_EQ(popups, 3);
  // A real right click resets that, so a menu opens again.
  ClickAt(*list, RowPoint(1), true);
  EXPECT_EQ(popups, 4);
}

TEST_F(ContextMenuTest, AMenuMessageWithoutASelectionIsIgnored) {
  // WM_CONTEXTMENU carries screen coordinates. The handler sees them converted back to client
  // coordinates, hence RowPoint(0) in the expectation.
  const TPoint s = list->ClientToScreen(RowPoint(0));
  win::SendMessage(list->Handle(), win::WM_CONTEXTMENU, reinterpret_cast<WPARAM>(list->Handle()),
                   win::MAKELPARAM(s.x, s.y));
  // No row is selected, so the message shows no menu and offers nothing.
  EXPECT_EQ(popups, 0);
  list->Items()->Item(0)->SetSelected(true);
  list->Items()->Item(0)->SetFocused(true);
  win::SendMessage(list->Handle(), win::WM_CONTEXTMENU, reinterpret_cast<WPARAM>(list->Handle()),
                   win::MAKELPARAM(s.x, s.y));
  EXPECT_EQ(asked, std::vector<std::string>{"alpha@" + At(RowPoint(0))});
  EXPECT_EQ(popups, 1);
}

// ---- check marks ---------------------------------------------------------------------

TEST_F(ListViewTest, CheckStateChangesCanBeRefusedAndAreReportedWhenMade) {
  MakeList();
  list->SetCheckboxes(true);
  std::vector<std::string> journal;
  bool allow = false;
  // Logs each request, then allows or refuses it according to allow, which is read at the time of
  // the event.
  list->OnCheckStateChanging = [&](TObject*, TListItem* item, bool toBeChecked, bool& allowChange) {
    journal.push_back(item->Caption() + (toBeChecked ? " to checked" : " to unchecked"));
    allowChange = allow;
  };
  list->OnCheckStateChange = [&](TObject*, TListItem* item) {
    journal.push_back(item->Caption() + (item->Checked() ? " checked" : " unchecked"));
  };
  const TPoint box = RowPoint(0, 8);  // the check box cell
  ClickAt(*list, box);
  // The refused click leaves the box clear. Only the changing event is logged, because no change
  // was made.
  EXPECT_FALSE(list->Items()->Item(0)->Checked());
  EXPECT_EQ(journal, std::vector<std::string>{"alpha to checked"});

  allow = true;
  journal.clear();
  ClickAt(*list, box);
  // An allowed click logs the request and then the change. SetChecked(false) from code goes
  // through the same pair of events.
  EXPECT_TRUE(list->Items()->Item(0)->Checked());
  list->Items()->Item(0)->SetChecked(false);
  EXPECT_EQ(journal, (std::vector<std::string>{"alpha to checked", "alpha checked", "alpha to unchecked",
                                               "alpha unchecked"}));
  journal.clear();
  list->Items()->Item(1)->SetSelected(true);
  // Selecting row 1 changes its state too, yet neither check event fires.
  EXPECT_TRUE(journal.empty()) << "other state changes are no check changes";
}

// ---- the wheel -----------------------------------------------------------------------

class WheelTest : public ListViewTest {
 protected:
  void SetUp() override {
    ListViewTest::SetUp();
    std::vector<std::string> rows;
    // Forty rows are enough to scroll several notches down.
    for (int i = 0; i < 40; ++i) rows.push_back("row " + std::to_string(i));
    MakeList(rows);
    // The wheel is sent to the focused control.
    script::Focus(*list);
  }
  void Wheel(int notches) {
    // InjectMouseWheel takes screen coordinates, so the point inside the list is converted first.
    const TPoint s = list->ClientToScreen(Point(50, 50));
    // Negative notches turn the wheel towards the user, scrolling down.
    win::InjectMouseWheel(notches * win::WHEEL_DELTA, win::POINT{s.x, s.y});
    script::Pump();
  }
  // Height of one row, from its bounds rectangle.
  int RowHeight() const { return RectHeight(list->Items()->Item(0)->DisplayRect(drBounds)); }
};

// A notch is 16 pixels a wheel line (32 in the icon view): three lines of
// 16 pixels, rounded up to whole rows.
TEST_F(WheelTest, ANotchScrollsAFixedStepAndTouchesNoSelection) {
  int selections = 0;
  list->OnSelectItem = [&](TObject*, TListItem*, bool) { ++selections; };
  // Rows per notch are 48 / height, rounded up. For a 17-pixel row, (48 + 16) / 17 = 3 rows.
  const int rows = (48 + RowHeight() - 1) / RowHeight();
  Wheel(-1);
  EXPECT_EQ(TopRow(), rows);
  Wheel(-2);
  EXPECT_EQ(TopRow(), 3 * rows);
  // Three notches up from 3 * rows returns exactly to the top. The extra notch after that cannot
  // go above row 0.
  Wheel(3);
  EXPECT_EQ(TopRow(), 0);
  Wheel(1);
  EXPECT_EQ(TopRow(), 0) << "stops at the top";
  // None of the scrolling selected or focused a row, nor raised OnSelectItem.
  EXPECT_EQ(list->SelCount(), 0) << "wheeling up from no selection selects nothing";
  EXPECT_EQ(list->ItemFocused(), nullptr);
  EXPECT_EQ(selections, 0);

  list->SetViewStyle(vsIcon);
  script::Focus(*list);
  Wheel(-1);
  // In the icon view a line is 32 pixels, so a notch is 96 pixels, rounded up to whole rows the
  // same way.
  EXPECT_EQ(TopRow(), (96 + RowHeight() - 1) / RowHeight());
}

// ---- info tips -----------------------------------------------------------------------

TEST_F(ListViewTest, InfoTipShowsBelowTheItemUnderTheMouse) {
  MakeList();
  // The tip window is looked for among the components the list owns. It returns null while the
  // list has created none.
  auto tip = [&]() -> THintWindow* {
    for (int i = 0; i < list->ComponentCount(); ++i)
      if (auto* h = dynamic_cast<THintWindow*>(list->Components(i))) return h;
    return nullptr;
  };
  script::MoveMouse(*list, RowPoint(1));
  EXPECT_EQ(tip(), nullptr) << "no tips without OnInfoTip";

  list->OnInfoTip = [](TObject*, TListItem* item, std::string& text) { text = item->Caption() + " (tip)"; };
  // Moving 30 pixels into row 1 puts the mouse over its label. The handler adds " (tip)" to the
  // caption.
  script::MoveMouse(*list, RowPoint(1, 30));
  ASSERT_NE(tip(), nullptr);
  EXPECT_TRUE(tip()->Visible());
  EXPECT_EQ(tip()->Caption(), "Beta (tip)");
  const TRect bounds = list->Items()->Item(1)->DisplayRect(drBounds);
  // The tip's top left sits 5 pixels right of the item's left edge and 3 above its bottom, in
  // screen coordinates. For example, bounds (0,18)-(296,36) give client point (5,33).
  const TPoint expected = list->ClientToScreen(Point(bounds.left + 5, bounds.bottom - 3));
  EXPECT_EQ(tip()->Left(), expected.x);
  EXPECT_EQ(tip()->Top(), expected.y);

  // Over empty space the tip is hidden, but the window itself stays.
  script::MoveMouse(*list, Point(150, 170));
  EXPECT_FALSE(tip()->Visible()) << "no item under the mouse";
}

// ---- label edits ----------------------------------------------------------------------

TEST_F(ListViewTest, WithRowSelectionAClickEditsOnlyOnTheLabel) {
  MakeList();
  // Labels are editable, and RowSelect makes a click anywhere select the whole row.
  list->SetReadOnly(false);
  list->SetRowSelect(true);
  script::Pump();
  int edits = 0;
  list->OnEditing = [&](TObject*, TListItem*, bool&) { ++edits; };
  // The list reports a non-zero edit control handle only while a label edit box is open.
  auto editBox = [&] { return win::SendMessage(list->Handle(), win::LVM_GETEDITCONTROL, 0, 0) != 0; };
  // x 130 is in the "Size" column, which spans 100 to 159 since "Name" is 100 wide.
  const TPoint sizeCell = RowPoint(0, 130);
  // The first click selects row 0. The second, also in "Size", would start an edit if it counted
  // as a label click.
  ClickAt(*list, sizeCell);
  ClickAt(*list, RowPoint(0, 145));  // a second click on the selected row starts an edit
  EXPECT_FALSE(editBox()) << "a click on another column is no label click";
  EXPECT_EQ(edits, 0);

  // EditOnRowClick lets a click anywhere on the already selected row start the edit.
  list->SetEditOnRowClick(true);
  ClickAt(*list, sizeCell);
  EXPECT_TRUE(editBox());
  script::PressKey(win::VK_ESCAPE);
  list->SetEditOnRowClick(false);

  // x 30 lies on the "Name" label. Without EditOnRowClick only this kind of click edits.
  ClickAt(*list, RowPoint(0, 30));
  EXPECT_TRUE(editBox()) << "on the label";
  script::PressKey(win::VK_ESCAPE);
  script::MoveMouse(*list, Point(150, 170));
  script::PressKey(0x71);  // F2 with the mouse elsewhere
  EXPECT_TRUE(editBox()) << "the keyboard edits wherever the mouse is";
  script::PressKey(win::VK_ESCAPE);
}

}  // namespace
}  // namespace qelo::ct::test
