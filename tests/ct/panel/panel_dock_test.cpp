// Panels as dock sites: the library's dock manager and the double
// buffering it brings, the grabber's side, the grabbers' captions in the
// caption colours of the focus with their close glyph, the upright caption
// of a bar's grabbers, the repaint on a child's command or an activating
// click, and the form file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "common/composed_window.h"
#include "controls_fixture.h"
#include "ct/panel/ct_panel.h"
#include "ct/panel/ct_panel_dock_manager.h"
#include "vcl/form_reader.h"

namespace qelo::ct {
namespace {

using namespace vcl;
using vcl::test::FormTest;

// Builds panel dock sites and plain panels to dock into them. It captures what a site shows once,
// so its pixels can be checked in the site's client coordinates.
class PanelDockTest : public FormTest {
 protected:
  // Bounds are set before the alignment, so an aligned site keeps the other dimension; the default
  // is 160 x 300, and a top bar is given 400 x 80. Setting the dock site and the manager flag
  // makes the site create its dock manager.
  TCtPanel* NewSite(TAlign align, const TRect& bounds = Rect(0, 0, 160, 300)) {
    auto* site = new TCtPanel(form);
    site->SetParent(form);
    site->SetBoundsRect(bounds);
    site->SetAlign(align);
    site->SetDockSite(true);
    site->SetUseDockManager(true);
    return site;
  }
  // Clients start undocked at (250, 200), 100 x 60. TabStop lets script::Focus give them the focus
  // later.
  TPanel* NewClient(const std::string& caption) {
    auto* p = new TPanel(form);
    p->SetParent(form);
    p->SetBounds(250, 200, 100, 60);
    p->SetCaption(caption);
    p->SetTabStop(true);
    return p;
  }
  TRect Zone(TCtPanel& site, TControl& client) { return site.DockManager()->ZoneRect(&client); }
  // What the site shows, composed once.
  struct Shown {
    // origin converts the site's client (0, 0) into the form's client coordinates. At(x, y) can
    // then read the form picture using the site's client coordinates.
    Shown(TForm& form, TCtPanel& site) : picture(form.Handle()), origin(form.ScreenToClient(site.ClientToScreen(Point(0, 0)))) {}
    win::COLORREF At(int x, int y) const { return picture.Pixel(origin.x + x, origin.y + y); }
    int Count(const TRect& r, TColor colour) const {
      int n = 0;
      for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) n += At(x, y) == ColorToRGB(colour);
      return n;
    }
    // The box of the ink of `text` on `ground`: the pixels nearer the
    // text's colour (smoothed edges count as far as they lean to it).
    TRect InkBox(const TRect& r, TColor text, TColor ground, int* count = nullptr) const {
      // The box starts inverted (left at r.right, right at r.left), so the first inked pixel sets
      // all four sides. If nothing is inked it stays inverted, and its width is negative or zero.
      TRect box = Rect(r.right, r.bottom, r.left, r.top);
      int n = 0;
      for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
          if (Distance(At(x, y), ColorToRGB(text)) < Distance(At(x, y), ColorToRGB(ground))) {
            ++n;
            box = Rect(std::min<int>(box.left, x), std::min<int>(box.top, y), std::max<int>(box.right, x + 1),
                       std::max<int>(box.bottom, y + 1));
          }
      if (count) *count = n;
      return box;
    }
    // The sum of the absolute red, green and blue differences, from 0 to 765. White against black
    // is 255 * 3 = 765.
    static int Distance(win::COLORREF a, win::COLORREF b) {
      return std::abs(win::GetRValue(a) - win::GetRValue(b)) + std::abs(win::GetGValue(a) - win::GetGValue(b)) +
             std::abs(win::GetBValue(a) - win::GetBValue(b));
    }
    qelo::test::ComposedWindow picture;
    TPoint origin;
  };
  // Invalidating and then handling pending messages makes the site paint before the picture is
  // composed.
  Shown Look(TCtPanel& site) {
    site.Invalidate();
    script::Pump();
    return Shown(*form, site);
  }
};

TEST_F(PanelDockTest, SiteWithAManagerGetsTheLibrarysAndIsDoubleBufferedWhileItHasIt) {
  TCtPanel* site = NewSite(alLeft);
  // The manager is the library's own type. Double buffering is on while a manager is in use and
  // goes off, together with the manager, when UseDockManager is cleared.
  EXPECT_NE(dynamic_cast<TCtPanelDockManager*>(site->DockManager()), nullptr);
  EXPECT_TRUE(site->DoubleBuffered());
  site->SetUseDockManager(false);
  EXPECT_EQ(site->DockManager(), nullptr);
  EXPECT_FALSE(site->DoubleBuffered());
}

// The manager repaints the panel when a docked control sends a command or
// a click activates: the focus, and with it the captions' colours, may
// have moved. Without the manager these leave the panel as it is.
TEST_F(PanelDockTest, CommandOrActivatingClickRepaintsThePanelWhileTheManagerHooksIt) {
  // Runs the hooked case first and the unhooked case second. For each message, pending paints are
  // flushed and the update region is asserted empty before sending. A pending update region
  // afterwards therefore comes only from that message.
  TCtPanel* site = NewSite(alLeft);
  for (bool hooked : {true, false}) {
    site->SetUseDockManager(hooked);
    for (UINT message : {win::WM_COMMAND, win::WM_MOUSEACTIVATE}) {
      script::Pump();
      win::RECT dirty;
      ASSERT_FALSE(win::GetUpdateRect(site->Handle(), &dirty, 0));
      win::SendMessage(site->Handle(), message, 0, 0);
      EXPECT_EQ(win::GetUpdateRect(site->Handle(), &dirty, 0) != 0, hooked) << "message " << message;
    }
  }
}

TEST_F(PanelDockTest, DockedControlLosesTheGrabberAtItsTopOrInABarAtItsLeft) {
  struct Case {
    TAlign align;
    bool left;
  } cases[] = {{alLeft, false}, {alNone, false}, {alRight, false}, {alTop, true}, {alBottom, true}};
  // Left, right and free sites are 160 x 300 and put the grabber above the client. Top and bottom
  // bars are 400 x 80 and put it at the client's left.
  for (const Case& c : cases) {
    TCtPanel* site = NewSite(c.align, c.left ? Rect(0, 0, 400, 80) : Rect(0, 0, 160, 300));
    TPanel* client = NewClient("Tools");
    client->ManualDock(site);
    TRect area;
    site->AdjustClientRect(area);
    TRect border = site->ClientRect();
    site->GetBorderRect(border, false);
    EXPECT_EQ(area.left, border.left) << "a dock site's area lies inside its frame";
    const int g = TCtPanelDockManager::kGrabberSize;
    // The client's bounds are the site's client area less kGrabberSize, taken from the left in a
    // bar and from the top otherwise.
    const TRect expected = c.left ? Rect(area.left + g, area.top, area.right, area.bottom)
                                  : Rect(area.left, area.top + g, area.right, area.bottom);
    const TRect got = client->BoundsRect();
    EXPECT_TRUE(win::EqualRect(&got, &expected)) << "align " << c.align << ": " << got.left << "," << got.top;
    // Each case's site is freed before the next, so only one site at a time is on the form.
    site->Free();
  }
}

TEST_F(PanelDockTest, GrabbersShowCaptionsInTheCaptionColoursOfTheFocusWithTheCloseGlyph) {
  TCtPanel* site = NewSite(alLeft);
  TPanel* focused = NewClient("Focused");
  TPanel* other = NewClient("Other");
  focused->ManualDock(site);
  // `other` is docked below `focused` in the same site. Only `focused` then gets the focus, so the
  // two zones show the active and the inactive caption colours.
  other->ManualDock(site, focused, alBottom);
  script::Focus(*focused);
  const Shown s = Look(*site);
  struct Case {
    TControl* control;
    TColor band, text;
  } cases[] = {{focused, clActiveCaption, clCaptionText}, {other, clInactiveCaption, clInactiveCaptionText}};
  for (const Case& c : cases) {
    const TRect zone = Zone(*site, *c.control);
    const TRect band = Rect(zone.left, zone.top, zone.right, zone.top + TCtPanelDockManager::kGrabberSize);
    // The close button ends 2 pixels inside the zone's right edge. The caption is searched only to
    // the button's left, so the glyph's ink is not counted as text.
    const TRect close = site->DockManager()->CloseButtonRect(zone);
    EXPECT_EQ(close.right, zone.right - 2);
    EXPECT_EQ(s.At(zone.left, zone.top), ColorToRGB(c.band)) << c.control->Caption();
    const TRect caption = s.InkBox(Rect(band.left, band.top, close.left, band.bottom), c.text, c.band);
    EXPECT_GE(caption.left, zone.left + 2) << c.control->Caption() << ": the caption starts 2 pixels in";
    EXPECT_LT(caption.left, zone.left + 5);
    EXPECT_GT(RectWidth(caption), 20);
    int inked = 0;
    const TRect glyph = s.InkBox(close, c.text, c.band, &inked);
    EXPECT_GT(RectWidth(glyph), 3) << "the close glyph in the caption's colour";
    EXPECT_GT(RectHeight(glyph), 3);
    // The glyph's inked pixels must fill less than two thirds of its bounding box. A filled square
    // would fill all of it.
    EXPECT_LT(inked, RectWidth(glyph) * RectHeight(glyph) * 2 / 3) << "a cross, not a block";
  }

  // With captions turned off, the top 14 rows of the zone must hold no active caption colour.
  site->SetShowDockClientCaptions(false);
  const Shown plain = Look(*site);
  const TRect zone = Zone(*site, *focused);
  EXPECT_EQ(plain.Count(Rect(zone.left, zone.top, zone.right, zone.top + 14), clActiveCaption), 0)
      << "the framework's grabber instead";
}

TEST_F(PanelDockTest, BarsGrabbersTurnTheCaptionUpright) {
  TCtPanel* bar = NewSite(alTop, Rect(0, 0, 400, 100));
  TPanel* client = NewClient("Upright caption");
  client->ManualDock(bar);
  const Shown s = Look(*bar);
  const TRect zone = Zone(*bar, *client);
  // A bar's grabber is a vertical band kGrabberSize wide at the zone's left. `below` skips the
  // band's top 14 rows, where the close button is.
  const TRect band = Rect(zone.left, zone.top, zone.left + TCtPanelDockManager::kGrabberSize, zone.bottom);
  const TRect below = Rect(band.left, band.top + 14, band.right, band.bottom);
  // Nothing holds the focus: the inactive caption's colours.
  EXPECT_EQ(s.At(band.left + 1, band.bottom - 1), ColorToRGB(clInactiveCaption));
  const TRect caption = s.InkBox(below, clInactiveCaptionText, clInactiveCaption);
  ASSERT_GT(RectHeight(caption), 0);
  // The caption's ink must be more than three times as tall as it is wide, and its bottom must lie
  // between zone.bottom - 8 and zone.bottom - 2.
  EXPECT_GT(RectHeight(caption), 3 * RectWidth(caption)) << "the text runs up the band";
  EXPECT_LE(caption.bottom, zone.bottom - 3 + 1);
  EXPECT_GE(caption.bottom, zone.bottom - 8) << "it starts at the band's bottom";
  const TRect close = bar->DockManager()->CloseButtonRect(zone);
  EXPECT_EQ(close.left, zone.left + 1);
  int inked = 0;
  s.InkBox(close, clInactiveCaptionText, clInactiveCaption, &inked);
  EXPECT_GT(inked, 3) << "the close glyph at the band's top";
}

TEST(PanelDockForm, FormFileMakesTheLibrarysManagerOnceLoaded) {
  // Runs without the form fixture, so it initializes the application and registers the form and
  // panel classes itself before reading the text.
  Application()->Initialize();
  RegisterFormClasses();
  RegisterCtPanelClasses();
  auto* f = new TForm(nullptr);
  ReadComponentText(*f,
                    "object frmDock: TForm\n"
                    "  object pnlDock: TCtPanel\n"
                    "    Align = alTop\n"
                    "    DockSite = True\n"
                    "    UseDockManager = True\n"
                    "    ShowDockClientCaptions = False\n"
                    "  end\n"
                    "end\n",
                    "dock.form");
  auto& panel = script::Find<TCtPanel>(*f, "pnlDock");
  // After loading, the site holds the library's manager, and ShowDockClientCaptions = False has
  // been applied to the loaded panel.
  EXPECT_NE(dynamic_cast<TCtPanelDockManager*>(panel.DockManager()), nullptr);
  EXPECT_FALSE(panel.ShowDockClientCaptions());
  f->Free();
}

}  // namespace
}  // namespace qelo::ct
