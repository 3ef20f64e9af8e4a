/*
 * Tests menus in this order: shortcut and accelerator text, the TMenuItem tree with its radio
 * groups, defaults and ownership, menus read from form text, the column layout of popup items, and
 * real popup windows driven by injected keyboard and mouse input. NewItem builds unowned items
 * under a parent and can log each click by caption. PopupFixture opens a popup from an owner
 * window whose timer plays a script while the menu tracks, one step per tick, then presses Escape
 * until no tracking window is left. The steps inspect TrackingWindow and TrackingSelection for
 * each menu level, and Centre turns a layout box into a screen point for mouse input.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "canvas.h"
#include "common/window_pixel.h"
#include "vcl/form_reader.h"
#include "vcl/graphics/menu_popup.h"
#include "vcl/graphics/menus.h"
#include "win/window/display.h"

namespace qelo::vcl {
namespace {

using namespace menu_popup;

// ---- shortcuts ---------------------------------------------------------------------

TEST(ShortCuts, TextsBothWays) {
  // Each pair must convert both ways: shortcut to text and text back to shortcut.
  struct Case {
    TShortCut shortCut;
    const char* text;
  } cases[] = {
      {ShortCut('S', scCtrl), "Ctrl+S"},
      {ShortCut(win::VK_DELETE, scShift), "Shift+Del"},
      {ShortCut(win::VK_F1, 0), "F1"},
      {ShortCut(win::VK_F1 + 11, scAlt), "Alt+F12"},
      {ShortCut(win::VK_RETURN, scCtrl | scAlt), "Ctrl+Alt+Enter"},
      {ShortCut('7', scShift | scCtrl | scAlt), "Shift+Ctrl+Alt+7"},
      {ShortCut(win::VK_PRIOR, 0), "PgUp"},
      {ShortCut(win::VK_ESCAPE, 0), "Esc"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ShortCutToText(c.shortCut), c.text);
    EXPECT_EQ(TextToShortCut(c.text), c.shortCut) << c.text;
  }
  // Parsing ignores case and the order of the modifiers.
  EXPECT_EQ(TextToShortCut("alt+ctrl+s"), ShortCut('S', scCtrl | scAlt)) << "any case and order";
  // Empty text, a modifier with no key, an unknown modifier, F13 and a two-letter key all give
  // scNone.
  for (const char* bad : {"", "Ctrl+", "Ctrl", "Hyper+S", "F13", "Ctrl+SS"}) EXPECT_EQ(TextToShortCut(bad), scNone) << bad;
  EXPECT_EQ(ShortCutToText(scNone), "");
  // A key that has no name gives no text, even with a modifier.
  EXPECT_EQ(ShortCutToText(ShortCut(0xE7, scCtrl)), "") << "a key without a name";
}

TEST(ShortCuts, AcceleratorLetters) {
  // The letter after a single & comes back in upper case; && is a literal ampersand, and a
  // trailing & marks nothing.
  EXPECT_EQ(AcceleratorOf("&Edit..."), 'E');
  EXPECT_EQ(AcceleratorOf("Move &down"), 'D');
  EXPECT_EQ(AcceleratorOf("Fish && &chips"), 'C');
  EXPECT_EQ(AcceleratorOf("Fish && chips"), 0);
  EXPECT_EQ(AcceleratorOf("Trailing&"), 0);
}

// ---- items -------------------------------------------------------------------------

TMenuItem* NewItem(TMenuItem* parent, const std::string& caption, std::string* log = nullptr) {
  // Has no owner component; the item lives only in its parent's item tree.
  auto* item = new TMenuItem(nullptr);
  item->SetCaption(caption);
  // Logs the caption, & included, followed by ';' on each click.
  if (log) item->OnClick = [log, caption](TObject*) { *log += caption + ";"; };
  parent->Add(item);
  return item;
}

TEST(MenuItems, RadioGroupsAutoCheckAndDefaults) {
  TPopupMenu menu(nullptr);
  TMenuItem* a = NewItem(menu.Items(), "a");
  TMenuItem* b = NewItem(menu.Items(), "b");
  TMenuItem* c = NewItem(menu.Items(), "c");
  TMenuItem* other = NewItem(menu.Items(), "other");
  for (TMenuItem* i : {a, b, c, other}) i->SetRadioItem(true);
  // other is alone in group 1, so checks in group 0 never clear it.
  other->SetGroupIndex(1);
  other->SetChecked(true);
  a->SetChecked(true);
  // Checking b clears a, which shares group 0.
  b->SetChecked(true);
  EXPECT_FALSE(a->Checked());
  EXPECT_TRUE(b->Checked());
  EXPECT_TRUE(other->Checked()) << "another group is left alone";

  c->SetAutoCheck(true);
  // Two clicks leave c checked, because a radio item with AutoCheck sets its mark and never clears
  // it; b loses its mark.
  c->Click();
  c->Click();
  EXPECT_TRUE(c->Checked()) << "a radio item's click only sets its mark";
  EXPECT_FALSE(b->Checked());

  TMenuItem* toggle = NewItem(menu.Items(), "toggle");
  toggle->SetAutoCheck(true);
  toggle->Click();
  EXPECT_TRUE(toggle->Checked());
  // A non-radio AutoCheck item flips its mark on each click.
  toggle->Click();
  EXPECT_FALSE(toggle->Checked());
  toggle->SetEnabled(false);
  toggle->Click();
  EXPECT_FALSE(toggle->Checked()) << "a disabled item does nothing";

  a->SetDefault(true);
  // Making b the default clears a's default on the same level.
  b->SetDefault(true);
  EXPECT_FALSE(a->Default()) << "one default item per menu level";
}

TEST(MenuItems, TreeKeepsOneParentAndFreesItsItems) {
  TComponent form(nullptr);
  TPopupMenu menu(&form);
  // Both items are owned by form, so form counts menu, parent and child.
  auto* parent = new TMenuItem(&form);
  auto* child = new TMenuItem(&form);
  menu.Items()->Add(parent);
  parent->Add(child);
  EXPECT_EQ(child->GetParentMenu(), &menu);
  EXPECT_EQ(parent->GetParentComponent(), &menu);
  EXPECT_EQ(child->GetParentComponent(), parent);
  // Adding an item under its own descendant is refused.
  EXPECT_THROW(child->Add(parent), EComponentError);
  // parent has one sub-item, so index 3 is out of range.
  EXPECT_THROW(parent->Items(3), EComponentError);

  // Adding to a new parent takes the item out of the old one; it lands after parent at index 1.
  menu.Items()->Add(child);  // moves it
  EXPECT_EQ(parent->Count(), 0);
  EXPECT_EQ(child->MenuIndex(), 1);
  parent->Add(child);

  EXPECT_EQ(form.ComponentCount(), 3);
  // Deleting parent frees child with it, and both leave form, so only menu is left.
  menu.Items()->Delete(0);
  EXPECT_EQ(form.ComponentCount(), 1) << "a freed item frees its sub-items, which leave their owner";
  EXPECT_EQ(menu.Items()->Count(), 0);
}

TEST(MenuItems, ShortCutsClickEnabledVisibleItems) {
  TMainMenu menu(nullptr);
  std::string log;
  TMenuItem* file = NewItem(menu.Items(), "File");
  TMenuItem* save = NewItem(file, "Save", &log);
  save->SetShortCut(TextToShortCut("Ctrl+S"));
  // IsShortCut finds the matching item, clicks it and returns true.
  EXPECT_TRUE(menu.IsShortCut(ShortCut('S', scCtrl)));
  EXPECT_EQ(log, "Save;");
  EXPECT_FALSE(menu.IsShortCut(ShortCut('S', scAlt)));
  file->SetEnabled(false);
  // A disabled parent stops both the shortcut match and the click.
  EXPECT_FALSE(menu.IsShortCut(ShortCut('S', scCtrl))) << "under a disabled parent";
  EXPECT_EQ(log, "Save;");
}

// A form whose file holds a popup menu with nested items.
class TMenuForm : public TComponent {
  // Declares StaticClass, defined below, through which the form reader finds pmList and ItemClick.
  QELO_VCL_CLASS()
 public:
  explicit TMenuForm(TComponent* owner) : TComponent(owner) {}
  // Records each clicked item's Name, which shows that the handler named in the form text was
  // bound.
  void ItemClick(TObject* sender) { clicked += static_cast<TMenuItem*>(sender)->Name() + ";"; }
  TPopupMenu* pmList = nullptr;
  std::string clicked;
};

// Exposes pmList as a field the reader fills with the menu it creates, and ItemClick as a method
// an OnClick line can name.
const ClassInfo& TMenuForm::StaticClass() {
  static const ClassInfo info = ClassBuilder<TMenuForm>("TMenuForm", TComponent::StaticClass())
                                    .Field("pmList", &TMenuForm::pmList)
                                    .Method("ItemClick", &TMenuForm::ItemClick)
                                    .Done();
  return info;
}

TEST(MenuItems, FormFilesNestItemsInMenus) {
  // Calling the registration twice must be harmless.
  RegisterGraphicsClasses();
  RegisterGraphicsClasses();
  TMenuForm form(nullptr);
  // The assertions below read ShortCut 16453 as Ctrl+E and 16469 as Ctrl+U.
  ReadComponentText(form,
                    "object MenuForm: TMenuForm\n"
                    "  object pmList: TPopupMenu\n"
                    "    AutoPopup = False\n"
                    "    object ppmEdit: TMenuItem\n"
                    "      Caption = '&Edit...'\n"
                    "      Default = True\n"
                    "      ShortCut = 16453\n"
                    "      OnClick = ItemClick\n"
                    "    end\n"
                    "    object N1: TMenuItem\n"
                    "      Caption = '-'\n"
                    "    end\n"
                    "    object ppmMove: TMenuItem\n"
                    "      Caption = 'Move'\n"
                    "      object ppmUp: TMenuItem\n"
                    "        Caption = 'Move &up'\n"
                    "        Break = mbBarBreak\n"
                    "        ShortCut = 16469\n"
                    "      end\n"
                    "    end\n"
                    "  end\n"
                    "end\n",
                    "menu.form");
  ASSERT_NE(form.pmList, nullptr);
  EXPECT_FALSE(form.pmList->AutoPopup());
  TMenuItem* items = form.pmList->Items();
  ASSERT_EQ(items->Count(), 3);
  // The '-' caption makes item 1 a separator line.
  EXPECT_TRUE(items->Items(1)->IsLine());
  EXPECT_EQ(items->Items(0)->ShortCut(), ShortCut('E', scCtrl));
  TMenuItem* up = items->Items(2)->Items(0);
  EXPECT_EQ(up->Name(), "ppmUp");
  EXPECT_EQ(up->Break(), mbBarBreak);
  EXPECT_EQ(up->ShortCut(), ShortCut('U', scCtrl));
  items->Items(0)->Click();
  EXPECT_EQ(form.clicked, "ppmEdit;");
  // AutoPopup is False, so ShowPopupMenu shows nothing and returns false.
  EXPECT_FALSE(ShowPopupMenu(form.pmList, &form, 0, 0)) << "no AutoPopup";
}

TEST(MenuLayouts, BreaksStartColumnsAndHiddenItemsTakeNoRoom) {
  TPopupMenu menu(nullptr);
  // Six items, with a separator at index 1; Gone, at index 5, is hidden below.
  for (const char* caption : {"One", "-", "Two", "Three", "Four", "Gone"}) NewItem(menu.Items(), caption);
  // Three starts a column with a bar, and Four starts one without.
  menu.Items()->Items(3)->SetBreak(mbBarBreak);
  menu.Items()->Items(4)->SetBreak(mbBreak);
  menu.Items()->Items(5)->SetVisible(false);
  menu.Items()->Items(4)->SetShortCut(TextToShortCut("Ctrl+F4"));
  TCanvas measure;
  // Measures with the display DC and the menu font, then detaches and deletes the DC.
  win::HDC dc = win::CreateDisplayDC();
  measure.SetHandle(dc);
  AssignMenuFont(*measure.Font());
  const MenuLayout layout = LayoutMenu(*menu.Items(), measure);
  measure.SetHandle(nullptr);
  win::DeleteDC(dc);

  // The hidden item takes no box, which leaves 5.
  ASSERT_EQ(layout.boxes.size(), 5u);
  const auto& b = layout.boxes;
  EXPECT_EQ(b[0].rect.top, kBorder);
  EXPECT_EQ(RectHeight(b[1].rect), kSeparatorHeight);
  EXPECT_EQ(b[2].rect.top, b[1].rect.bottom);
  EXPECT_EQ(b[3].rect.top, kBorder) << "a break starts a new column at the top";
  // The columns sit side by side, kColumnGap apart: One, - and Two, then Three, then Four.
  EXPECT_EQ(b[3].rect.left, b[0].rect.right + kColumnGap);
  EXPECT_EQ(b[4].rect.left, b[3].rect.right + kColumnGap);
  ASSERT_EQ(layout.barBreaks.size(), 1u) << "only the bar break draws a bar";
  // The bar lies in the gap between the first and second columns.
  EXPECT_GT(layout.barBreaks[0], b[0].rect.right);
  EXPECT_LT(layout.barBreaks[0], b[3].rect.left);
  // Four's caption is shorter than Three's, so its extra width is room for the Ctrl+F4 text.
  EXPECT_GT(RectWidth(b[4].rect), RectWidth(b[3].rect)) << "room for the shortcut text";
  // The first column, with three boxes, is the highest.
  EXPECT_EQ(layout.size.cy, b[2].rect.bottom + kBorder) << "as high as the highest column";
  EXPECT_EQ(layout.size.cx, b[4].rect.right + kBorder);
}

// ---- popup windows -------------------------------------------------------------------

// A focused window of the test whose timer plays a script while a menu
// tracks: each step runs once the previous step's input has been handled.
// After the script, Escape is pressed until the menu has gone.
class PopupFixture : public ::testing::Test {
 protected:
  PopupFixture() {
    // Registers the owner window class once for the whole run, and every later fixture reuses it.
    static const bool registered = [] {
      win::WNDCLASS wc;
      wc.lpfnWndProc = &PopupFixture::Procedure;
      wc.lpszClassName = "MenuTestOwner";
      return win::RegisterClass(wc) != 0;
    }();
    EXPECT_TRUE(registered);
    // A visible 100 x 100 window at the screen's top left that takes the focus before the menu
    // opens.
    owner_ = win::CreateWindowEx(0, "MenuTestOwner", "owner", win::WS_POPUP | win::WS_VISIBLE, 0, 0, 100, 100,
                                 nullptr, nullptr);
    win::SetFocus(owner_);
    // Procedure is static and reaches the fixture through current_, so only one fixture can be
    // live at a time.
    current_ = this;
    Build();
  }
  ~PopupFixture() override {
    current_ = nullptr;
    win::DestroyWindow(owner_);
  }

  // Visible item indices: 0 &Edit... (default), 1 separator, 2 &Merge, 3 &Remove (disabled), 4
  // Sub&menu holding &First and &Second, 5 Select all (AutoCheck, checked); Hidden takes no box.
  void Build() {
    edit_ = NewItem(menu_.Items(), "&Edit...", &log_);
    edit_->SetDefault(true);
    NewItem(menu_.Items(), "-");
    merge_ = NewItem(menu_.Items(), "&Merge", &log_);
    remove_ = NewItem(menu_.Items(), "&Remove", &log_);
    remove_->SetEnabled(false);
    sub_ = NewItem(menu_.Items(), "Sub&menu", &log_);
    NewItem(sub_, "&First", &log_);
    NewItem(sub_, "&Second", &log_)->SetShortCut(TextToShortCut("Ctrl+S"));
    selectAll_ = NewItem(menu_.Items(), "Select all", &log_);
    selectAll_->SetAutoCheck(true);
    selectAll_->SetChecked(true);
    NewItem(menu_.Items(), "Hidden", &log_)->SetVisible(false);
  }

  // Opens the menu (by default at a point of the screen) and plays the
  // steps while it tracks.
  void Play(std::vector<std::function<void()>> steps, int x = 300, int y = 120) {
    // The open lambda captures x and y by reference, which holds because it runs within this call.
    Play(std::move(steps), [&] { menu_.Popup(x, y); });
  }
  void Play(std::vector<std::function<void()>> steps, const std::function<void()>& open) {
    steps_ = std::move(steps);
    next_ = 0;
    // A 1 ms timer on the owner drives Tick while open runs.
    win::SetTimer(owner_, 1, 1, nullptr);
    open();
    win::KillTimer(owner_, 1);
    // Steps run from timer ticks during open, so if the menu closes early, Tick finds no tracking
    // window and the remaining steps never run.
    EXPECT_EQ(next_, steps_.size()) << "the menu closed before the script ended";
  }

  // Presses and then releases the key.
  static void Key(int vk) {
    win::InjectKey(vk, true);
    win::InjectKey(vk, false);
  }
  static void Text(const char* text) { win::InjectText(text); }

  // The screen centre of visible item `box` of the level showing `parent`.
  static TPoint Centre(int level, const TMenuItem& parent, int box) {
    // Recomputes the layout with the menu font, then offsets the box centre by the tracking
    // window's frame, e.g. a box from (3, 3) to (83, 21) in a frame at (300, 120) gives (343,
    // 132); boxes.at throws for a missing box.
    TCanvas measure;
    win::HDC dc = win::CreateDisplayDC();
    measure.SetHandle(dc);
    AssignMenuFont(*measure.Font());
    const MenuLayout layout = LayoutMenu(parent, measure);
    measure.SetHandle(nullptr);
    win::DeleteDC(dc);
    win::RECT frame;
    win::GetWindowRect(TrackingWindow(level), &frame);
    const TRect& r = layout.boxes.at(static_cast<size_t>(box)).rect;
    return {frame.left + (r.left + r.right) / 2, frame.top + (r.top + r.bottom) / 2};
  }
  static void Click(TPoint p) {
    win::InjectMouseMove(p);
    win::InjectMouseButton(win::MouseButton::Left, true, p);
    win::InjectMouseButton(win::MouseButton::Left, false, p);
  }

  static win::COLORREF PixelOf(win::HWND window, int x, int y) {
    return test::WindowPixel(window, x, y);
  }

  TPopupMenu menu_{nullptr};
  std::string log_;
  TMenuItem *edit_ = nullptr, *merge_ = nullptr, *remove_ = nullptr, *sub_ = nullptr, *selectAll_ = nullptr;

 private:
  static win::LRESULT Procedure(win::HWND window, win::UINT message, win::WPARAM w, win::LPARAM l) {
    // Timer ticks go to the live fixture, and every other message takes the default path.
    if (message == win::WM_TIMER && current_) {
      current_->Tick();
      return 0;
    }
    return win::DefWindowProc(window, message, w, l);
  }
  void Tick() {
    // Does nothing until the menu's first level is showing.
    if (!TrackingWindow(0)) return;
    // Each tick runs one step, so a step's input is handled before the next step runs; after the
    // last step, Escape is pressed every tick until the menu is gone.
    if (next_ < steps_.size())
      steps_[next_++]();
    else
      Key(win::VK_ESCAPE);
  }

  static inline PopupFixture* current_ = nullptr;
  win::HWND owner_ = nullptr;
  std::vector<std::function<void()>> steps_;
  size_t next_ = 0;
};

TEST_F(PopupFixture, KeysMoveOverSeparatorsAndEnterClicks) {
  win::HWND shown = nullptr;
  Play({
      [&] {
        shown = TrackingWindow(0);
        // No item is selected when the menu opens.
        EXPECT_EQ(TrackingSelection(0), -1);
        Key(win::VK_DOWN);
        // Down goes to 0, then skips the separator to 2.
        Key(win::VK_DOWN);
      },
      [&] {
        EXPECT_EQ(TrackingSelection(0), 2) << "the separator is stepped over";
        Key(win::VK_UP);
        // Up from 2 goes to 0, then wraps past the top to 5; the hidden item is not counted.
        Key(win::VK_UP);
      },
      [&] {
        EXPECT_EQ(TrackingSelection(0), 5) << "wraps to the last visible item";
        Key(win::VK_RETURN);
      },
  });
  EXPECT_EQ(log_, "Select all;");
  // Select all started checked, and its AutoCheck click cleared it.
  EXPECT_FALSE(selectAll_->Checked()) << "the click toggled its mark";
  EXPECT_FALSE(win::IsWindow(shown)) << "the menu's window is gone";
  EXPECT_EQ(TrackingWindow(0), nullptr);
}

TEST_F(PopupFixture, SubMenusOpenRightAndCloseLeftOrEscape) {
  Play({
      [&] {
        Key(win::VK_UP);
        // From no selection, Up goes to 5 and then to 4, the sub-menu item, which Right opens.
        Key(win::VK_UP);
        Key(win::VK_RIGHT);
      },
      [&] {
        ASSERT_NE(TrackingWindow(1), nullptr);
        EXPECT_EQ(TrackingSelection(1), 0);
        win::RECT parent, child;
        win::GetWindowRect(TrackingWindow(0), &parent);
        win::GetWindowRect(TrackingWindow(1), &child);
        EXPECT_GT(child.left, parent.left + 20) << "opens beside its parent";
        Key(win::VK_ESCAPE);
      },
      [&] {
        EXPECT_EQ(TrackingWindow(1), nullptr) << "Escape closes only the sub-menu";
        EXPECT_EQ(TrackingSelection(0), 4);
        Key(win::VK_RIGHT);
        // Right opens the sub-menu and Left closes it again.
        Key(win::VK_LEFT);
      },
      [&] {
        EXPECT_EQ(TrackingWindow(1), nullptr);
        Key(win::VK_RETURN);
        // Enter on an item with sub-items opens them, with &First selected, and Down moves to
        // &Second.
        Key(win::VK_DOWN);
      },
      [&] {
        EXPECT_EQ(TrackingSelection(1), 1);
        Key(win::VK_RETURN);
      },
  });
  // Captions are logged with their &.
  EXPECT_EQ(log_, "&Second;");
}

TEST_F(PopupFixture, AcceleratorsChooseOrCycleAndSkipDisabledItems) {
  Play({
      [&] { Text("m"); },
      [&] {
        EXPECT_EQ(TrackingSelection(0), 2) << "two items share M: the first is selected";
        // M is the accelerator of both &Merge and Sub&menu; typing it again cycles to the next
        // match without opening the sub-menu.
        Text("M");
      },
      [&] {
        EXPECT_EQ(TrackingSelection(0), 4);
        EXPECT_EQ(TrackingWindow(1), nullptr);
        Text("r");
      },
      [&] {
        // &Remove is the only R item, but as it is disabled it is only selected.
        EXPECT_EQ(TrackingSelection(0), 3) << "a disabled item is selected, not chosen";
        // E matches only &Edit..., which is chosen at once.
        Text("e");
      },
  });
  EXPECT_EQ(log_, "&Edit...;");
}

TEST_F(PopupFixture, EnterWithoutSelectionChoosesTheDefaultItem) {
  // Nothing is selected, so Enter falls through to the default item.
  Play({[&] { Key(win::VK_RETURN); }});
  EXPECT_EQ(log_, "&Edit...;");
}

TEST_F(PopupFixture, MouseHoverSelectsAndAClickChooses) {
  Play({
      [&] { win::InjectMouseMove(Centre(0, *menu_.Items(), 2)); },
      [&] {
        EXPECT_EQ(TrackingSelection(0), 2);
        // Box 3 is &Remove, which is disabled.
        Click(Centre(0, *menu_.Items(), 3));
      },
      [&] {
        EXPECT_EQ(TrackingSelection(0), 3) << "a click on a disabled item does nothing";
        // Hovering over box 4 opens Sub&menu.
        win::InjectMouseMove(Centre(0, *menu_.Items(), 4));
      },
      [&] {
        ASSERT_NE(TrackingWindow(1), nullptr) << "hovering opens the sub-menu";
        // Box 0 of the level-1 window, which shows sub_, is &First.
        Click(Centre(1, *sub_, 0));
      },
  });
  EXPECT_EQ(log_, "&First;");
}

TEST_F(PopupFixture, AClickOutsideDismisses) {
  // (5, 5) lies on the owner window, away from the menu opened at (300, 120).
  Play({[&] { Click(Point(5, 5)); }});
  EXPECT_EQ(log_, "");
  EXPECT_EQ(TrackingWindow(0), nullptr);
}

TEST_F(PopupFixture, OnPopupPreparesTheItemsFirst) {
  // OnPopup runs before the steps, so Merge is already disabled when m is typed.
  menu_.OnPopup = [&](TObject* sender) {
    EXPECT_EQ(sender, &menu_);
    merge_->SetEnabled(false);
  };
  // Enter chooses nothing, so the third step's Escape closes the menu; Play's step count confirms
  // the menu was still open after Enter.
  Play({
      [&] { Text("m"); },
      [&] { Key(win::VK_RETURN); },
      [&] { Key(win::VK_ESCAPE); },
  });
  EXPECT_EQ(log_, "") << "the item disabled in OnPopup is not chosen";
}

TEST_F(PopupFixture, SelectedItemIsHighlightedInTheClassicColours) {
  Play({
      [&] { Key(win::VK_DOWN); },
      [&] {
        win::HWND window = TrackingWindow(0);
        const TPoint edit = Centre(0, *menu_.Items(), 0);
        const TPoint merge = Centre(0, *menu_.Items(), 2);
        win::RECT frame;
        win::GetWindowRect(window, &frame);
        // After one Down, Edit is selected; both probes sit kBorder + 2 pixels in from the
        // window's left edge, at each row's centre in window coordinates.
        EXPECT_EQ(PixelOf(window, kBorder + 2, edit.y - frame.top), win::GetSysColor(win::COLOR_HIGHLIGHT));
        EXPECT_EQ(PixelOf(window, kBorder + 2, merge.y - frame.top), win::GetSysColor(win::COLOR_MENU));
        // The window's top-left pixel belongs to its outer light edge.
        EXPECT_EQ(PixelOf(window, 0, 0), win::GetSysColor(win::COLOR_3DLIGHT)) << "the raised classic edge";
        win::SaveWindowScreenshot(window, test::ScreenshotPath("popup_menu.png"));
        Key(win::VK_ESCAPE);
      },
  });
}

TEST_F(PopupFixture, StaysOnTheScreen) {
  win::RECT work;
  win::SystemParametersInfo(win::SPI_GETWORKAREA, 0, &work, 0);
  // Opening 5 pixels from the work area's bottom-right corner means the menu has to be moved back
  // inside it.
  Play(
      {[&] {
        win::RECT frame;
        win::GetWindowRect(TrackingWindow(0), &frame);
        EXPECT_LE(frame.right, work.right);
        EXPECT_LE(frame.bottom, work.bottom);
        // More than 40 pixels wide, so the menu was moved rather than cut down.
        EXPECT_GT(frame.right - frame.left, 40);
        Key(win::VK_ESCAPE);
      }},
      work.right - 5, work.bottom - 5);
}

TEST_F(PopupFixture, ControlsOpenTheirMenuAsItsPopupComponent) {
  auto* control = new TComponent(nullptr);
  TComponent* seen = nullptr;
  menu_.OnPopup = [&](TObject*) { seen = menu_.PopupComponent(); };
  bool shown = false;
  // ShowPopupMenu opens the menu with control as its popup component, which OnPopup reads.
  Play({[&] { Key(win::VK_ESCAPE); }}, [&] { shown = ShowPopupMenu(&menu_, control, 40, 40); });
  EXPECT_TRUE(shown);
  EXPECT_EQ(seen, control);
  // Freeing the control makes the menu forget it.
  delete control;
  EXPECT_EQ(menu_.PopupComponent(), nullptr) << "a freed control is forgotten";
  // With no menu, ShowPopupMenu shows nothing and returns false.
  EXPECT_FALSE(ShowPopupMenu(nullptr, control, 0, 0));
}

}  // namespace
}  // namespace qelo::vcl
