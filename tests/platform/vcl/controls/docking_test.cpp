// Dragging and docking controls with the mouse, size limits and the
// answer to a click that activates a window: dragging one control onto
// another that takes it (and the cursor on the way), docking into a dock
// site and the zones its manager gives, undocking from a grabber to float
// and back, the close button, a site that keeps its control, and the form
// file's properties.
#include <algorithm>
#include <string>
#include <vector>

#include "controls_fixture.h"
#include "vcl/controls/dock_tree.h"
#include "vcl/form_reader.h"
#include "win/window/display.h"

namespace qelo::vcl::test {
namespace {

// The left button pressed at one screen point, the mouse moved through the
// others and released at the last: one drag.
void DragThrough(std::initializer_list<TPoint> path) {
  // The initializer list is copied so that its first and last points can be reached by index; an
  // empty path would leave front() and back() without a point.
  std::vector<TPoint> points(path);
  win::InjectMouseMove({points.front().x, points.front().y});
  win::InjectMouseButton(win::MouseButton::Left, true, {points.front().x, points.front().y});
  // The press is handled before any move, so a drag that OnMouseDown or automatic drag mode starts
  // is already running when the mouse moves.
  script::Pump();
  for (size_t i = 1; i < points.size(); ++i) {
    win::InjectMouseMove({points[i].x, points[i].y});
    script::Pump();
  }
  win::InjectMouseButton(win::MouseButton::Left, false, {points.back().x, points.back().y});
  script::Pump();
}

// Tests place the mouse in screen coordinates, and this converts a point given in a control's
// client coordinates to them.
TPoint ScreenPoint(const TControl& c, int x, int y) { return c.ClientToScreen(Point(x, y)); }

// Every panel these tests make is owned by the fixture's form, so it is freed with that form.
class DockingTest : public FormTest {
 protected:
  TPanel* NewPanel(TWinControl* parent, const TRect& bounds, const std::string& caption) {
    auto* p = new TPanel(form);
    p->SetParent(parent);
    p->SetBoundsRect(bounds);
    p->SetCaption(caption);
    return p;
  }
  // A dock site along the form's left side with the framework's manager.
  TPanel* NewSite() {
    // The site is 150 px wide and covers the 300 px height of the form; alLeft keeps it against
    // the left edge.
    TPanel* site = NewPanel(form, Rect(0, 0, 150, 300), "");
    site->SetAlign(alLeft);
    site->SetDockSite(true);
    site->SetUseDockManager(true);
    return site;
  }
  // A control that docks itself when dragged.
  TPanel* NewDockable(const std::string& caption, int top = 20) {
    // Each dockable panel is 100 x 60 px at x = 250, to the right of the 150 px site, so a drag
    // from it has to travel across the form to reach the site.
    TPanel* p = NewPanel(form, Rect(250, top, 350, top + 60), caption);
    p->SetDragKind(dkDock);
    p->SetDragMode(dmAutomatic);
    return p;
  }
  // Forms owned by the application, such as floating dock hosts or a second form a test shows, are
  // freed here; counting down keeps the indexes still to visit valid if a freed form leaves the
  // screen's list.
  void TearDown() override {
    for (int i = Screen()->FormCount() - 1; i >= 0; --i)
      if (Screen()->Forms(i) != form && Screen()->Forms(i)->Owner() == Application()) Screen()->Forms(i)->Free();
    FormTest::TearDown();
  }
};

// ---- drags onto controls ---------------------------------------------------------------

TEST_F(DockingTest, DragOntoAControlThatTakesItShowsTheDragCursorAndDrops) {
  TPanel* source = NewPanel(form, Rect(10, 10, 60, 40), "Source");
  source->SetDragCursor(crHandPoint);
  // The drag starts from the press handler, so the source has no automatic drag mode.
  source->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { source->BeginDrag(false); };
  TPanel* taker = NewPanel(form, Rect(100, 10, 200, 90), "Taker");
  TPanel* refuser = NewPanel(form, Rect(100, 120, 200, 200), "Refuser");
  std::vector<std::string> journal;
  std::vector<win::HCURSOR> cursors;
  // The taker logs each drag state it sees and accepts only the source, so its log shows which
  // parts of the drag reached it.
  taker->OnDragOver = [&](TObject*, TObject* s, int, int, TDragState state, bool& accept) {
    journal.push_back(state == dsDragEnter ? "enter" : state == dsDragMove ? "move" : "leave");
    accept = s == source;
  };
  // The refuser turns every drag away, which should show the no-drop cursor while the mouse is
  // over it.
  refuser->OnDragOver = [&](TObject*, TObject*, int, int, TDragState, bool& accept) { accept = false; };
  taker->OnDragDrop = [&](TObject*, TObject* s, int x, int y) {
    journal.push_back("drop " + std::to_string(x) + "," + std::to_string(y));
    EXPECT_EQ(s, source);
  };
  source->OnEndDrag = [&](TObject*, TObject* target, int, int) {
    journal.push_back(target == taker ? "ended on the taker" : "ended nowhere");
  };
  // The expected journal has no such line, which shows that the mouse messages go to the drag
  // while it runs and not to the control under the pointer.
  taker->OnMouseMove = [&](TObject*, TShiftState, int, int) { journal.push_back("taker saw the mouse"); };

  const TPoint start = ScreenPoint(*source, 10, 10);
  win::InjectMouseMove({start.x, start.y});
  win::InjectMouseButton(win::MouseButton::Left, true, {start.x, start.y});
  script::Pump();
  // The mouse passes over the refuser, enters the taker at (20, 20) and moves to (30, 25); the
  // cursor is sampled after each step, and the third sample is not checked.
  for (TPoint p : {ScreenPoint(*refuser, 50, 40), ScreenPoint(*taker, 20, 20), ScreenPoint(*taker, 30, 25)}) {
    win::InjectMouseMove({p.x, p.y});
    script::Pump();
    cursors.push_back(win::GetCursor());
  }
  // The release happens where the last move ended, so the drop reports (30, 25) in the taker's
  // client coordinates.
  const TPoint drop = ScreenPoint(*taker, 30, 25);
  win::InjectMouseButton(win::MouseButton::Left, false, {drop.x, drop.y});
  script::Pump();

  EXPECT_EQ(cursors[0], Screen()->Cursors(crNo)) << "over a control that refuses";
  EXPECT_EQ(cursors[1], Screen()->Cursors(crHandPoint)) << "over one that takes it: the DragCursor";
  // One move into the taker gives enter, the second gives move; the drop comes next and then the
  // end, with no leave because the drag ends over the taker.
  EXPECT_EQ(journal, (std::vector<std::string>{"enter", "move", "drop 30,25", "ended on the taker"}))
      << "the capture keeps the target's own mouse messages away";
  EXPECT_FALSE(source->Dragging());
}

TEST_F(DockingTest, EscapeOrARefusingTargetEndsTheDragWithoutADrop) {
  TPanel* source = NewPanel(form, Rect(10, 10, 60, 40), "Source");
  TPanel* target = NewPanel(form, Rect(100, 10, 200, 90), "Target");
  int drops = 0;
  std::vector<TObject*> ends;
  target->OnDragDrop = [&](TObject*, TObject*, int, int) { ++drops; };
  source->OnEndDrag = [&](TObject*, TObject* t, int, int) { ends.push_back(t); };

  // Without OnDragOver a control refuses.
  source->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { source->BeginDrag(true); };
  // The target has no OnDragOver yet, so it refuses this first drag: the drag ends with a null
  // target and no drop.
  DragThrough({ScreenPoint(*source, 5, 5), ScreenPoint(*target, 10, 10)});
  // This handler does not set accept; the drag below is ended by Escape before any release,
  // whatever that leaves the answer as.
  target->OnDragOver = [](TObject*, TObject*, int, int, TDragState, bool&) {};
  const TPoint start = ScreenPoint(*source, 5, 5), over = ScreenPoint(*target, 10, 10);
  // Press and move are injected with no pump in between; the single pump then handles both, and
  // the drag is running afterwards.
  win::InjectMouseMove({start.x, start.y});
  win::InjectMouseButton(win::MouseButton::Left, true, {start.x, start.y});
  win::InjectMouseMove({over.x, over.y});
  script::Pump();
  EXPECT_TRUE(source->Dragging());
  // Escape ends the drag at once, while the button is still down.
  script::PressKey(win::VK_ESCAPE);
  EXPECT_FALSE(source->Dragging());
  // The release comes after the drag was cancelled, so it reaches no drop handler.
  win::InjectMouseButton(win::MouseButton::Left, false, {over.x, over.y});
  script::Pump();
  EXPECT_EQ(drops, 0);
  // Both drags, the refused one and the cancelled one, end with a null target.
  EXPECT_EQ(ends, (std::vector<TObject*>{nullptr, nullptr}));
}

// ---- docking ---------------------------------------------------------------------------

TEST_F(DockingTest, DraggedControlsDockIntoTheSitesZonesInTheOrderOfTheDrop) {
  TPanel* site = NewSite();
  TPanel* first = NewDockable("First");
  // The second dockable sits lower, at top 120, so the two panels do not overlap.
  TPanel* second = NewDockable("Second", 120);
  int clicks = 0;
  first->OnClick = [&](TObject*) { ++clicks; };
  std::vector<std::string> events;
  site->OnDockDrop = [&](TObject*, TDragDockObject* d, int, int) { events.push_back("dropped " + d->Control()->Caption()); };
  first->OnEndDock = [&](TObject*, TObject* target, int, int) { events.push_back(target == site ? "first docked" : "?"); };

  // The press on the panel's own point, a 10 px move that starts the automatic drag, then the
  // release at the site's middle, (70, 150).
  DragThrough({ScreenPoint(*first, 50, 30), ScreenPoint(*first, 40, 30), ScreenPoint(*site, 70, 150)});
  EXPECT_EQ(first->HostDockSite(), site);
  EXPECT_EQ(first->Parent(), site);
  // A press that becomes a drag does not also produce a click on release.
  EXPECT_EQ(clicks, 0) << "the press that drags is no click";
  ASSERT_EQ(site->DockClientCount(), 1);
  const int grabber = TDockTree::kGrabberSize;
  TRect area;
  // area receives the site's usable client rectangle, and the zone sizes below are checked against
  // it.
  site->AdjustClientRect(area);
  // With one zone the control fills the whole area except a strip for the grabber at its top; for
  // an area 300 px high it spans from kGrabberSize down to 300.
  EXPECT_EQ(first->BoundsRect().top, area.top + grabber) << "the zone less its grabber at the top";
  EXPECT_EQ(first->Height(), RectHeight(area) - grabber);
  EXPECT_EQ(first->Width(), RectWidth(area));
  EXPECT_EQ(events, (std::vector<std::string>{"dropped First", "first docked"}));

  // Into the upper half of the first zone: the new zone goes above it.
  DragThrough({ScreenPoint(*second, 50, 30), ScreenPoint(*second, 40, 30), ScreenPoint(*site, 70, 40)});
  EXPECT_EQ(second->HostDockSite(), site);
  EXPECT_EQ(site->DockManager()->Zones(), (std::vector<TControl*>{second, first}));
  EXPECT_EQ(second->Top(), area.top + grabber);
  // Two zones split the height: for an area 300 px high, first's zone begins at 150 and its
  // control a grabber lower, and second's control sits one grabber below area.top.
  EXPECT_EQ(first->Top(), area.top + RectHeight(area) / 2 + grabber) << "two zones share the height";
}

TEST_F(DockingTest, SiteAlongItsParentsTopLaysZonesSideBySideWithGrabbersOnTheLeft) {
  // A 60 px bar across the top of the form; along a top edge the manager lays zones out side by
  // side.
  TPanel* bar = NewPanel(form, Rect(0, 0, 400, 60), "");
  bar->SetAlign(alTop);
  bar->SetDockSite(true);
  bar->SetUseDockManager(true);
  TPanel* a = NewDockable("A", 100);
  TPanel* b = NewDockable("B", 200);
  a->ManualDock(bar);
  // b is docked to the right of a, so a takes the left half and b the right half.
  b->ManualDock(bar, a, alRight);
  TRect area;
  bar->AdjustClientRect(area);
  const int half = RectWidth(area) / 2, grabber = TDockTree::kGrabberSize;
  // Here the grabber strip lies along each zone's left edge, so each control starts one grabber to
  // the right of its zone's left edge.
  EXPECT_EQ(a->Left(), area.left + grabber);
  EXPECT_EQ(b->Left(), area.left + half + grabber);
  EXPECT_EQ(a->Height(), RectHeight(area));
  TDockTree::Part part;
  // A point 3 px into b's zone falls inside b's grabber, which the expected Grabber part shows to
  // be wider than 3 px.
  EXPECT_EQ(bar->DockManager()->HitTest(Point(area.left + half + 3, area.top + 30), part), b);
  EXPECT_EQ(part, TDockTree::Part::Grabber);
}

TEST_F(DockingTest, GrabberDragFloatsTheControlAndItsCaptionDocksItBack) {
  TPanel* site = NewSite();
  TPanel* tool = NewDockable("Tools");
  tool->ManualDock(site);
  // The docked size is kept so that the test can check the floating form keeps it.
  const TSize size{tool->Width(), tool->Height()};
  TRect area;
  site->AdjustClientRect(area);

  // Off the site by its grabber, to an empty part of the form.
  const TPoint grab = ScreenPoint(*site, area.left + 20, area.top + 5);
  // (300, 200) in the form is clear of the site and of the dockable panel's first place, so the
  // drop finds no dock site.
  const TPoint away = ScreenPoint(*form, 300, 200);
  // The first move of 10 px starts the drag from the grabber, and the release at `away` leaves the
  // control floating.
  DragThrough({grab, Point(grab.x + 10, grab.y + 10), away});
  ASSERT_TRUE(tool->Floating());
  EXPECT_EQ(site->DockClientCount(), 0);
  // When floating, the host dock site is a form made to hold the control, and it takes the
  // control's caption.
  auto* floating = dynamic_cast<TCustomForm*>(tool->HostDockSite());
  ASSERT_NE(floating, nullptr);
  EXPECT_TRUE(floating->Visible());
  EXPECT_EQ(floating->Caption(), "Tools");
  EXPECT_EQ(floating->ClientWidth(), size.cx) << "the control keeps its size";
  const TPoint clientOrigin = floating->ClientToScreen(Point(0, 0));
  // The grab point was 20 px right of the zone's left edge, which is also the control's left edge,
  // so the floating client area starts 20 px left of the release point.
  EXPECT_EQ(clientOrigin.x, away.x - 20) << "the point it was held by follows the mouse";

  // The floating form's caption drags the control back into the site.
  win::RECT frame;
  win::GetWindowRect(floating->Handle(), &frame);
  // 30 px right and 5 px down from the window's outer top-left corner is expected to be on the
  // floating form's caption bar.
  const TPoint caption = Point(frame.left + 30, frame.top + 5);
  // The caption is dragged 10 px to start the drag, then dropped at the middle of the site.
  DragThrough({caption, Point(caption.x - 10, caption.y), ScreenPoint(*site, 70, 150)});
  EXPECT_EQ(tool->HostDockSite(), site);
  EXPECT_FALSE(tool->Floating());
  // The emptied floating form is freed only while pending messages are handled, so a pump comes
  // before the screen's form list is checked.
  script::Pump();
  for (int i = 0; i < Screen()->FormCount(); ++i)
    EXPECT_NE(Screen()->Forms(i), floating) << "the emptied floating form is gone";
}

TEST_F(DockingTest, CloseButtonHidesTheControlAndTheOthersTakeItsZone) {
  TPanel* site = NewSite();
  TPanel* a = NewDockable("A");
  TPanel* b = NewDockable("B", 120);
  a->ManualDock(site);
  // b docks below a, so the site has two zones stacked vertically.
  b->ManualDock(site, a, alBottom);
  const TRect zone = site->DockManager()->ZoneRect(a);
  const TRect close = site->DockManager()->CloseButtonRect(zone);
  // The centre of the close button in a's zone, turned from site coordinates into screen
  // coordinates.
  const TPoint p = ScreenPoint(*site, (close.left + close.right) / 2, (close.top + close.bottom) / 2);
  win::InjectMouseMove({p.x, p.y});
  win::InjectMouseButton(win::MouseButton::Left, true, {p.x, p.y});
  // Press and release are both queued before the one pump, which makes a complete click on the
  // button.
  win::InjectMouseButton(win::MouseButton::Left, false, {p.x, p.y});
  script::Pump();
  EXPECT_FALSE(a->Visible());
  EXPECT_EQ(a->HostDockSite(), site) << "hidden, still docked";
  TRect area;
  site->AdjustClientRect(area);
  // With a hidden, b's zone takes the whole area and b sits one grabber below its top.
  EXPECT_EQ(b->Top(), area.top + TDockTree::kGrabberSize);
  EXPECT_EQ(b->Height(), RectHeight(area) - TDockTree::kGrabberSize);
}

TEST_F(DockingTest, SiteMayKeepItsControlAndRefuseADrop) {
  TPanel* site = NewSite();
  // A second dock site without a dock manager, 190 x 140 px at (200, 150).
  TPanel* other = NewPanel(form, Rect(200, 150, 390, 290), "");
  other->SetDockSite(true);
  TPanel* tool = NewDockable("Tools");
  tool->ManualDock(site);
  // Refusing in OnUnDock keeps the control in this site for any move out: a dock elsewhere or a
  // float.
  site->OnUnDock = [](TObject*, TControl*, TWinControl*, bool& allow) { allow = false; };
  tool->ManualDock(other);
  EXPECT_EQ(tool->HostDockSite(), site) << "OnUnDock kept it";
  tool->ManualFloat(Rect(400, 400, 500, 460));
  EXPECT_EQ(tool->HostDockSite(), site);

  site->OnUnDock = nullptr;
  // The other site now refuses drags, so a drop over it cannot dock there.
  other->OnDockOver = [](TObject*, TDragDockObject*, int, int, TDragState, bool& accept) { accept = false; };
  TRect area;
  site->AdjustClientRect(area);
  const TPoint grab = ScreenPoint(*site, area.left + 20, area.top + 5);
  // The drag starts at the grabber, moves 10 px and is released at (90, 70) inside the refusing
  // site.
  DragThrough({grab, Point(grab.x + 10, grab.y), ScreenPoint(*other, 90, 70)});
  EXPECT_TRUE(tool->Floating()) << "a site that refuses: the control floats where it was dropped";
  // A direct ManualDock does not go through OnDockOver, and the same site that refused the drop
  // takes the control.
  tool->ManualDock(other);
  EXPECT_EQ(tool->HostDockSite(), other);
  EXPECT_EQ(tool->Align(), alClient) << "a site without manager aligns what it takes";
}

// ---- size limits and the activating click ------------------------------------------------

TEST_F(DockingTest, ConstraintsBoundEverySizeAndTheSizeTheUserDrags) {
  // A 100 x 50 px panel, given limits on width from 50 to 120 and a minimum height of 30.
  TPanel* p = NewPanel(form, Rect(10, 10, 110, 60), "");
  p->Constraints()->SetMinWidth(50);
  p->Constraints()->SetMaxWidth(120);
  p->Constraints()->SetMinHeight(30);
  struct Case {
    int width, height, expectedWidth, expectedHeight;
  } cases[] = {{20, 10, 50, 30}, {200, 40, 120, 40}, {80, 500, 80, 500}};
  for (const Case& c : cases) {
    p->SetBounds(10, 10, c.width, c.height);
    EXPECT_EQ(p->Width(), c.expectedWidth) << c.width;
    EXPECT_EQ(p->Height(), c.expectedHeight) << c.height;
  }
  // The last case left a height of 500, so the new maximum of 100 cuts it at once, without a new
  // SetBounds call.
  p->Constraints()->SetMaxHeight(100);
  EXPECT_EQ(p->Height(), 100) << "a new limit applies at once";

  form->Constraints()->SetMinWidth(250);
  win::MINMAXINFO info{};
  // The form's limits show up in the size-tracking information the window manager asks for, which
  // bounds the size the user can drag the form to.
  form->Perform(win::WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(info.ptMinTrackSize.x, 250);
}

TEST_F(DockingTest, ClickInAnInactiveFormAsksOnMouseActivate) {
  TPanel* target = NewPanel(form, Rect(10, 10, 110, 60), "");
  // Owned by the application, so the fixture's TearDown frees this second form.
  auto* other = new TForm(Application());
  other->SetBounds(500, 400, 200, 150);
  other->Show();
  script::Pump();
  // Showing the second form makes it the foreground window, so the fixture's form is inactive when
  // it is clicked.
  ASSERT_EQ(win::GetForegroundWindow(), other->Handle());
  int presses = 0;
  target->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { ++presses; };
  TMouseActivate answer = maNoActivateAndEat;
  std::vector<int> hitTests;
  // The handler gets the click in the target's client coordinates, (20, 15), and answers with
  // whatever `answer` holds at the time.
  target->OnMouseActivate = [&](TObject*, TMouseButton button, TShiftState, int x, int y, int hitTest,
                                TMouseActivate& result) {
    EXPECT_EQ(button, mbLeft);
    EXPECT_EQ(x, 20);
    EXPECT_EQ(y, 15);
    hitTests.push_back(hitTest);
    result = answer;
  };
  const TPoint p = ScreenPoint(*target, 20, 15);
  // A press and release queued together and then pumped: one click on the target in the inactive
  // form.
  auto click = [&] {
    win::InjectMouseMove({p.x, p.y});
    win::InjectMouseButton(win::MouseButton::Left, true, {p.x, p.y});
    win::InjectMouseButton(win::MouseButton::Left, false, {p.x, p.y});
    script::Pump();
  };
  // The first answer, maNoActivateAndEat, swallows the press, so OnMouseDown does not run and the
  // other form stays in front.
  click();
  EXPECT_EQ(presses, 0) << "eaten";
  EXPECT_EQ(win::GetForegroundWindow(), other->Handle()) << "not activated";

  // maActivate lets the press through and brings the clicked form to the front.
  answer = maActivate;
  click();
  EXPECT_EQ(presses, 1);
  EXPECT_EQ(win::GetForegroundWindow(), form->Handle());
  const int client = static_cast<int>(win::HTCLIENT);
  // Both clicks landed in the target's client area.
  EXPECT_EQ(hitTests, (std::vector<int>{client, client}));
}

TEST(DockingForm, FormFilesKeepTheDragDockAndSizeProperties) {
  // This test has no fixture, so it sets up the application and the form classes the reader needs
  // itself.
  Application()->Initialize();
  RegisterFormClasses();
  auto* f = new TForm(nullptr);
  // The file sets Width 20, below MinWidth 80, and Height 90, above MaxHeight 40, so the
  // constraints have to bound what is read.
  ReadComponentText(*f,
                    "object frmDock: TForm\n"
                    "  object pnlSite: TPanel\n"
                    "    DockSite = True\n"
                    "    UseDockManager = True\n"
                    "  end\n"
                    "  object pnlTool: TPanel\n"
                    "    DragKind = dkDock\n"
                    "    DragMode = dmAutomatic\n"
                    "    DragCursor = crHandPoint\n"
                    "    Constraints.MinWidth = 80\n"
                    "    Constraints.MaxHeight = 40\n"
                    "    Width = 20\n"
                    "    Height = 90\n"
                    "  end\n"
                    "end\n",
                    "dock.form");
  auto& site = script::Find<TPanel>(*f, "pnlSite");
  auto& tool = script::Find<TPanel>(*f, "pnlTool");
  EXPECT_TRUE(site.DockSite());
  // The dock manager exists only after the form is loaded, as the properties that call for it are
  // then in place.
  EXPECT_NE(site.DockManager(), nullptr) << "made once the form is loaded";
  EXPECT_EQ(tool.DragKind(), dkDock);
  EXPECT_EQ(tool.DragCursor(), crHandPoint);
  EXPECT_EQ(tool.Constraints()->MinWidth(), 80);
  // The width of 20 from the file rises to the minimum of 80, and the height of 90 falls to the
  // maximum of 40.
  EXPECT_EQ(tool.Width(), 80);
  EXPECT_EQ(tool.Height(), 40);
  // The form has no owner, so the test frees it.
  f->Free();
}

}  // namespace
}  // namespace qelo::vcl::test
