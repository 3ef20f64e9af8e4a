// Menus: building and asking items, and a tracked menu whose owner fills a
// sub-menu as it opens, measures and draws its owner-drawn items, follows
// the highlight and answers letters.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ui_script.h"
#include "win/controls/menu_popup.h"
#include "win/controls/menus.h"
#include "win/window/display.h"

namespace qelo::win {
namespace {

// Builds a menu with a sub-menu and checks lookups by position and by command, default items,
// deletion and destruction. Every position it uses depends on where the insert below puts Second.
TEST(MenuHandles, ItemsAreFoundByPositionAndByCommand) {
  HMENU menu = CreatePopupMenu();
  HMENU sub = CreatePopupMenu();
  ASSERT_TRUE(AppendMenu(menu, MF_STRING, 1, "&Open"));
  ASSERT_TRUE(AppendMenu(menu, MF_SEPARATOR, 0, ""));
  ASSERT_TRUE(AppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "Send To"));
  ASSERT_TRUE(AppendMenu(sub, MF_STRING | MF_GRAYED, 7, "(empty)"));
  // Inserting by command before id 1 puts Second at position 0, so Open, the separator and Send To
  // move to positions 1, 2 and 3.
  ASSERT_TRUE(InsertMenu(menu, 1, MF_BYCOMMAND | MF_STRING | MF_CHECKED, 2, "Second"));  // before id 1
  EXPECT_EQ(GetMenuItemCount(menu), 4);
  EXPECT_EQ(GetMenuItemID(menu, 0), 2u);
  EXPECT_EQ(GetMenuItemID(menu, 3), 0xFFFFFFFFu);  // a sub-menu has no id
  EXPECT_EQ(GetSubMenu(menu, 3), sub);
  EXPECT_EQ(GetMenuState(menu, 7, MF_BYCOMMAND), MF_GRAYED);  // found inside the sub-menu
  // The state of Send To pairs MF_POPUP with the sub-menu's item count shifted left by 8; sub
  // holds only (empty) at this point, hence 1u << 8.
  EXPECT_EQ(GetMenuState(menu, 3, MF_BYPOSITION), MF_POPUP | (1u << 8));
  EXPECT_EQ(GetMenuState(menu, 2, MF_BYCOMMAND), MF_CHECKED);
  EXPECT_EQ(GetMenuString(menu, 1, MF_BYCOMMAND), "&Open");
  // With no default set, the lookup reports 0xFFFFFFFF.
  EXPECT_EQ(GetMenuDefaultItem(menu, 0, 0), 0xFFFFFFFFu);
  ASSERT_TRUE(SetMenuDefaultItem(menu, 1, 0));
  EXPECT_EQ(GetMenuDefaultItem(menu, 0, 0), 1u);
  // Open sits at position 1 after the insert, so asking by position also gives 1.
  EXPECT_EQ(GetMenuDefaultItem(menu, 1, 0), 1u);  // by position
  // Deleting by command reaches into the sub-menu, so removing id 7 leaves sub empty.
  ASSERT_TRUE(DeleteMenu(menu, 7, MF_BYCOMMAND));
  EXPECT_EQ(GetMenuItemCount(sub), 0);
  ASSERT_TRUE(DeleteMenu(menu, 3, MF_BYPOSITION));
  EXPECT_FALSE(IsMenu(sub));  // deleted with its item
  // An id found in neither menu makes the delete fail.
  EXPECT_FALSE(DeleteMenu(menu, 42, MF_BYCOMMAND));
  EXPECT_TRUE(DestroyMenu(menu));
  // A destroyed handle is no longer a menu: a second destroy fails and the count reads -1.
  EXPECT_FALSE(DestroyMenu(menu));
  EXPECT_EQ(GetMenuItemCount(menu), -1);
}

// The owner: fills "Send To" with three owner-drawn entries when it opens,
// and answers letters as a list of entries would.
struct Owner {
  // The sub-menu handle that OwnerProc compares with WM_INITMENUPOPUP's menu, to tell Send To from
  // the top menu.
  HMENU sendTo = nullptr;
  // Every notification in arrival order. The first tracked test compares it whole, so an added or
  // reordered message fails it.
  std::vector<std::string> log;
  // Item ids passed with each WM_DRAWITEM, repeats included.
  std::vector<UINT> drawn;
};
// OwnerProc is a plain function and reaches the fixture's state only through this pointer, which
// SetUp sets and TearDown clears. The proc dereferences it unchecked, so menus may be tracked only
// between the two.
Owner* owner = nullptr;

// Labels indexed by an item's data when drawing and by position when matching letters. Beta and
// Bravo share a first letter, which makes the cycling case.
const char* const kEntries[] = {"Alpha", "Beta", "Bravo"};

win::LRESULT OwnerProc(win::HWND window, win::UINT message, win::WPARAM w, win::LPARAM l) {
  switch (message) {
    case WM_INITMENUPOPUP:
      if (reinterpret_cast<HMENU>(w) == owner->sendTo) {
        owner->log.push_back("init sendto");
        // Only position 0 is removed, which on the first opening is the (empty) placeholder; the
        // three entries then go in at positions 0 to 2.
        DeleteMenu(owner->sendTo, 0, MF_BYPOSITION);
        for (int i = 0; i < 3; ++i) {
          MENUITEMINFO info;
          // Only id, type and data are set, and the mask names exactly those fields.
          info.fMask = MIIM_ID | MIIM_FTYPE | MIIM_DATA;
          info.fType = MFT_OWNERDRAW;
          // Ids 11, 12 and 13 are the commands the tests expect TrackPopupMenu to return.
          info.wID = 11 + i;
          // The data is the entry's index in kEntries, which WM_DRAWITEM uses to pick the label.
          info.dwItemData = static_cast<UINT_PTR>(i);
          InsertMenuItem(owner->sendTo, static_cast<UINT>(i), 1, &info);
        }
      } else {
        owner->log.push_back("init menu");
      }
      return 0;
    case win::WM_MEASUREITEM: {
      auto* m = reinterpret_cast<win::MEASUREITEMSTRUCT*>(l);
      EXPECT_EQ(m->CtlType, ODT_MENU);
      // Every owner-drawn item is given the same 120 by 22 size.
      m->itemWidth = 120;
      m->itemHeight = 22;
      return 1;
    }
    case win::WM_DRAWITEM: {
      auto* d = reinterpret_cast<win::DRAWITEMSTRUCT*>(l);
      // The id is recorded so a test can check that a given entry was painted.
      owner->drawn.push_back(d->itemID);
      bool selected = (d->itemState & win::ODS_SELECTED) != 0;
      win::HBRUSH brush = win::CreateSolidBrush(selected ? win::RGB(10, 36, 106) : win::RGB(212, 208, 200));
      win::FillRect(d->hDC, &d->rcItem, brush);
      win::DeleteObject(brush);
      win::SetBkMode(d->hDC, win::TRANSPARENT);
      win::SetTextColor(d->hDC, selected ? win::RGB(255, 255, 255) : win::RGB(0, 0, 0));
      win::RECT text = d->rcItem;
      // The label starts 32 pixels in from the item's left edge.
      text.left += 32;
      win::DrawText(d->hDC, kEntries[d->itemData], &text, win::DT_SINGLELINE | win::DT_VCENTER);
      return 1;
    }
    case WM_MENUSELECT:
      // A high word of 0xFFFF with no menu is the closing form. Otherwise the low word names the
      // item; Send To has no id, so its position, 2, appears as select 2 popup.
      if (win::HIWORD(w) == 0xFFFF && l == 0) owner->log.push_back("closed");
      else owner->log.push_back("select " + std::to_string(win::LOWORD(w)) + ((win::HIWORD(w) & MF_POPUP) ? " popup" : ""));
      return 0;
    case WM_MENUCHAR: {
      // The typed letter is upper-cased to compare with the entries' capital first letters; the
      // menu to search arrives in l.
      char letter = static_cast<char>(std::toupper(win::LOWORD(w)));
      HMENU menu = reinterpret_cast<HMENU>(l);
      // Holds the highlighted position, or -1 when nothing is highlighted, in which case the first
      // match counts as the next one.
      int highlighted = -1;
      for (int i = 0; i < GetMenuItemCount(menu); ++i)
        if (GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_HILITE) highlighted = i;
      std::vector<int> matches;
      // Matching goes by kEntries, whose indices equal the positions the entries were inserted at.
      for (int i = 0; i < 3; ++i)
        if (kEntries[i][0] == letter) matches.push_back(i);
      owner->log.push_back(std::string("char ") + letter);
      // No match closes the menu, one match runs that entry, and several select the first match
      // after the highlight, wrapping to the first. From Alpha at 0, B gives Beta at 1, then Bravo
      // at 2, then Beta again.
      if (matches.empty()) return MakeMenuCharResult(0, MNC_CLOSE);
      if (matches.size() == 1) return MakeMenuCharResult(matches[0], MNC_EXECUTE);
      int next = matches[0];
      for (int m : matches)
        if (m > highlighted) {
          next = m;
          break;
        }
      return MakeMenuCharResult(next, MNC_SELECT);
    }
    default:
      return win::DefWindowProc(window, message, w, l);
  }
}

class TrackedMenus : public ::testing::Test {
 protected:
  void SetUp() override {
    // The class is registered once per process, so repeated SetUp calls do not register it again.
    static const bool registered = [] {
      win::WNDCLASS c;
      c.lpfnWndProc = OwnerProc;
      c.lpszClassName = "ShellMenuOwner";
      return win::RegisterClass(c) != 0;
    }();
    ASSERT_TRUE(registered);
    // A visible 50 by 50 popup that owns the tracked menus and receives their notifications
    // through OwnerProc.
    window = win::CreateWindowEx(0, "ShellMenuOwner", "", win::WS_POPUP | win::WS_VISIBLE, 0, 0, 50, 50, nullptr,
                                 nullptr);
    ASSERT_NE(window, nullptr);
    // Must be set before any menu is tracked, since OwnerProc writes through it.
    owner = &state;
    menu = CreatePopupMenu();
    state.sendTo = CreatePopupMenu();
    // The top menu is Open (1), a separator, Send To with a grayed placeholder, then Delete (3);
    // the tests count positions in this order.
    AppendMenu(menu, MF_STRING, 1, "&Open");
    AppendMenu(menu, MF_SEPARATOR, 0, "");
    AppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(state.sendTo), "Se&nd To");
    AppendMenu(state.sendTo, MF_STRING | MF_GRAYED, 0, "(empty)");
    AppendMenu(menu, MF_STRING, 3, "&Delete");
  }
  void TearDown() override {
    DestroyMenu(menu);
    win::DestroyWindow(window);
    // Cleared only after the window is gone, so no later message reaches a stale Owner.
    owner = nullptr;
  }

  static void Key(int vk) {
    win::InjectKey(vk, true);
    win::InjectKey(vk, false);
  }
  // Level 0 is the top menu and level 1 the open Send To sub-menu, matching the file names used.
  static void Screenshot(int level, const std::string& name) {
    std::string dir = QELO_SCREENSHOT_DIR;
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(win::SaveWindowScreenshot(win::menu_popup::TrackingWindow(level), dir + "/" + name));
  }

  win::HWND window = nullptr;
  HMENU menu = nullptr;
  Owner state;
};

TEST_F(TrackedMenus, TheOwnerFillsDrawsAndAnswersLetters) {
  // The steps act on the open menu, so they must run while TrackPopupMenu below is tracking.
  qelo::test::TimedSteps steps({
      [] { Key(win::VK_DOWN); },   // Open
      [] { Key(win::VK_DOWN); },   // Send To (the separator is skipped)
      [] { Key(win::VK_RIGHT); },  // opens it: filled by the owner
      [] { win::InjectText("b"); },  // two entries start with B: Beta is selected
      [] { win::InjectText("b"); },  // then Bravo
      [] { Screenshot(0, "shell-menu.png"); Screenshot(1, "shell-menu-sendto.png"); },
      [] { Key(win::VK_RETURN); },
  });
  // With TPM_RETURNCMD the chosen id is returned rather than posted.
  UINT chosen = TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, 100, 100, 0, window, nullptr);
  EXPECT_EQ(chosen, 13u);
  // Opening Send To with Right highlights Alpha (11). The first B moves to Beta (12), the second
  // to Bravo (13), and Enter runs it before the closing notice.
  EXPECT_EQ(state.log, (std::vector<std::string>{"init menu", "select 1", "select 2 popup", "init sendto",
                                                 "select 11", "char B", "select 12", "char B", "select 13",
                                                 "closed"}));
  EXPECT_NE(std::find(state.drawn.begin(), state.drawn.end(), 13u), state.drawn.end());
  // Three items, not four, because the placeholder was removed before the entries were added.
  EXPECT_EQ(GetMenuItemCount(state.sendTo), 3);
}

TEST_F(TrackedMenus, ALetterOfOneEntryRunsItAndUnknownLettersClose) {
  {
    qelo::test::TimedSteps steps({[] { Key(win::VK_DOWN); }, [] { Key(win::VK_DOWN); }, [] { Key(win::VK_RIGHT); },
                            [] { win::InjectText("a"); }});
    // Only Alpha starts with A, so the owner answers MNC_EXECUTE and Alpha's id 11 comes back.
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 100, 100, 0, window, nullptr), 11u);
  }
  {
    qelo::test::TimedSteps steps({[] { Key(win::VK_DOWN); }, [] { Key(win::VK_DOWN); }, [] { Key(win::VK_RIGHT); },
                            [] { win::InjectText("z"); }});
    // No entry starts with Z, so the owner closes the menu and nothing is chosen.
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 100, 100, 0, window, nullptr), 0u);
  }
  // Without TPM_RETURNCMD the choice comes as WM_COMMAND.
  qelo::test::TimedSteps steps({[] { win::InjectText("d"); }});
  // D picks Delete, whose text marks that letter with an ampersand. The call returns 1, and the id
  // 3 goes to the owner window as a posted WM_COMMAND.
  EXPECT_EQ(TrackPopupMenu(menu, 0, 100, 100, 0, window, nullptr), 1u);
  win::MSG m;
  ASSERT_TRUE(win::PeekMessage(&m, window, WM_COMMAND, WM_COMMAND, win::PM_REMOVE));
  EXPECT_EQ(m.wParam, 3u);
}

}  // namespace
}  // namespace qelo::win
