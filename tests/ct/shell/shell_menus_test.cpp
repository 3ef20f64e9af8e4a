// The shell controls' menu helpers: the key-text parser and the default-key
// table, commands by verb, new-folder naming, and the control's own Send To
// sub-menu (filled afresh, drawn by the owner, letters answered, hints),
// dropping on a Send To entry.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "controls_fixture.h"
#include "ct/shell/ct_shell_ctrls_keys.h"
#include "ct/shell/ct_shell_ctrls_menus.h"
#include "ct/shell/ct_shell_ctrls_unit.h"
#include "ct/shell/ct_shell_intf.h"
#include "ct/shell/ct_shell_utils.h"
#include "shell/special_folders.h"
#include "shell/volumes.h"
#include "shell_fixture.h"
#include "ui_script.h"
#include "vcl/controls/timer.h"
#include "win/controls/menu_popup.h"
#include "win/window/display.h"

namespace qelo::ct {
namespace {

using shell::IdListPtr;

// The table feeds each text to ShellTextToShortCut. Modifier and key names match whatever their
// case, "^" stands for Ctrl, and "#n" gives key number n as it is. An unknown name, a modifier
// with no key after it, or an empty text gives 0. The reverse calls show that ShellShortCutToText
// writes Shift before Ctrl, writes a key that has no name as "#" and its number, and turns 0 into
// an empty text.
TEST(ShellKeys, KeyTextsParseWithoutRegardToCase) {
  struct Case {
    const char* text;
    TShortCut expected;
  };
  const Case cases[] = {
      {"Ctrl+A", vcl::scCtrl | 'A'},
      {"ctrl+a", vcl::scCtrl | 'A'},
      {"^C", vcl::scCtrl | 'C'},
      {"Del", 46},
      {"Shift+Del", vcl::scShift | 46},
      {"alt+shift+F24", vcl::scAlt | vcl::scShift | 135},
      {"Ctrl+Alt+Enter", vcl::scCtrl | vcl::scAlt | 13},
      {"BkSp", 8},
      {"pgdn", 34},
      {"7", '7'},
      {"#300", 300},
      {"F5", 116},
      {"Foo", 0},
      {"Ctrl+", 0},
      {"", 0},
  };
  // The streamed text names the case that failed, since every case runs in this one loop.
  for (const Case& c : cases) EXPECT_EQ(ShellTextToShortCut(c.text), c.expected) << c.text;
  EXPECT_EQ(ShellShortCutToText(vcl::scShift | vcl::scCtrl | 'X'), "Shift+Ctrl+X");
  EXPECT_EQ(ShellShortCutToText(96), "0");  // the numeric pad's digits read as digits
  EXPECT_EQ(ShellShortCutToText(250), "#250");
  EXPECT_EQ(ShellShortCutToText(0), "");
}

// DefaultKey gives an entry of the default-key table together with its key text, and IsDefaultKey
// compares a shortcut with that entry's parsed key. IsDeleteKey accepts Del alone or with Shift,
// but not with Ctrl. ReleaseDefaultKeyTable drops the parsed table, so the last check makes the
// table be built again.
TEST(ShellKeys, TheDefaultKeysAndDeleteWithShift) {
  EXPECT_EQ(DefaultKey(dkSelectAll).keyText, "Ctrl+A");
  EXPECT_TRUE(IsDefaultKey(dkRename, 113));
  EXPECT_TRUE(IsDefaultKey(dkPaste, vcl::scCtrl | 'V'));
  EXPECT_FALSE(IsDefaultKey(dkCopy, vcl::scCtrl | 'V'));
  EXPECT_TRUE(IsDeleteKey(46));
  EXPECT_TRUE(IsDeleteKey(vcl::scShift | 46));
  EXPECT_FALSE(IsDeleteKey(vcl::scCtrl | 46));
  ReleaseDefaultKeyTable();
  EXPECT_TRUE(IsDefaultKey(dkRefresh, 116));  // parsed again on the next lookup
}

// Shell units start in the order interface, utilities, controls, and TearDown stops them in the
// reverse order before the form base goes down. The volume source is swapped for one that returns
// no volumes, and passing {} in TearDown clears it again.
class ShellMenus : public vcl::test::FormTest {
 protected:
  void SetUp() override {
    vcl::test::FormTest::SetUp();
    shell::SetVolumeSourceForTesting([] { return std::vector<shell::Volume>{}; });
    InitializeCtShellIntf();
    InitializeCtShellUtils();
    InitializeShellCtrls();
  }
  void TearDown() override {
    FinalizeShellCtrls();
    FinalizeCtShellUtils();
    FinalizeCtShellIntf();
    shell::SetVolumeSourceForTesting({});
    vcl::test::FormTest::TearDown();
  }
  // The child's id list is kept in the member `item`, because `one` only borrows it and later
  // tests reuse it. The menu is asked for with the form's window as owner. The check is non-fatal,
  // so on failure the returned menu is simply empty.
  shell::ComPtr<IContextMenu> ItemMenu(const std::string& folder, const std::string& name) {
    shell::ComPtr<shell::IShellFolder> f = test::BindPath(folder);
    item = test::ChildItem(folder, name);
    shell::LPCITEMIDLIST one = item.Get();
    shell::ComPtr<IContextMenu> menu;
    EXPECT_EQ(f->GetUIObjectOf(form->Handle(), 1, &one, shell::IID_IContextMenu, nullptr, menu.PutVoid()), shell::S_OK);
    return menu;
  }
  test::FakeHome home;
  IdListPtr item;
  // Scripted answers for modal dialogs: a test queues a result with Answer before the call that
  // shows a dialog, then reads the dialog texts with Seen and leftover answers with Unanswered.
  vcl::script::ModalScript modal;
};

// FindVerbCommand matches the verb whatever its case ("COPY" finds kVerbCopy) and gives -1 when
// the menu lacks the verb. InvokeContextCommand then returns E_FAIL and runs nothing. The copy
// command leaves a data object on the clipboard, which the test reads and then clears so later
// tests start with it empty.
TEST_F(ShellMenus, VerbsFindTheirCommandOrNothingRuns) {
  test::MakeDir(home.Path("f"));
  test::WriteFile(home.Path("f/clip.mp4"), "x");
  shell::ComPtr<IContextMenu> menu = ItemMenu(home.Path("f"), "clip.mp4");
  EXPECT_EQ(FindVerbCommand(menu.Get(), "COPY"), static_cast<int>(shell::kVerbCopy));
  EXPECT_EQ(FindVerbCommand(menu.Get(), "paste"), -1);  // a file's menu has no paste
  EXPECT_EQ(InvokeContextCommand(form->Handle(), menu.Get(), "paste"), shell::E_FAIL);
  EXPECT_EQ(InvokeContextCommand(form->Handle(), menu.Get(), "copy"), shell::S_OK);
  shell::ComPtr<shell::IDataObject> clip;
  EXPECT_EQ(shell::OleGetClipboard(clip.Put()), shell::S_OK);
  shell::OleSetClipboard(nullptr);

  shell::ComPtr<shell::IShellFolder> folder = test::BindPath(home.Path("f"));
  shell::ComPtr<IContextMenu> object;
  HMENU popup = nullptr;
  shell::LPCITEMIDLIST one = item.Get();
  // With a null owner, GetContextMenu still builds both the menu object and a popup. Its command
  // ids are shifted by kFirstShellCommand, so Open at position 0 carries kFirstShellCommand +
  // kVerbOpen.
  ASSERT_TRUE(SUCCEEDED(GetContextMenu(nullptr, folder.Get(), 1, &one, &object, &popup, shell::CMF_EXPLORE)));
  EXPECT_EQ(shell::GetMenuItemID(popup, 0), kFirstShellCommand + shell::kVerbOpen);
  shell::DestroyMenu(popup);
  // The id list cloned from null is not a child the folder can resolve, so the call fails. It also
  // resets `popup`, which still held the destroyed handle, to null, so a caller has no menu to
  // destroy after a failure.
  IdListPtr foreign(shell::ILClone(nullptr));
  shell::LPCITEMIDLIST bad = foreign.Get();
  EXPECT_TRUE(FAILED(GetContextMenu(nullptr, folder.Get(), 1, &bad, &object, &popup, 0)));
  EXPECT_EQ(popup, nullptr);
}

// CreateFolderIn returns 1 and reports the name it made. The first scheme tries "New Folder", "New
// Folder (2)" and onward, skipping names in use, which here gives (3). Once (4) to (50) are taken
// as well, it falls to "fldr" and then "fldr2".
TEST_F(ShellMenus, NewFoldersTakeTheNextFreeName) {
  std::string dir = home.Path("n");
  test::MakeDir(dir);
  test::MakeDir(dir + "/New Folder");
  test::MakeDir(dir + "/New Folder (2)");
  std::string name;
  EXPECT_EQ(CreateFolderIn(dir, &name), 1);
  EXPECT_EQ(name, "New Folder (3)");
  EXPECT_TRUE(test::Exists(dir + "/New Folder (3)"));
  // Every name of the first scheme taken: the second scheme.
  for (int n = 4; n <= 50; ++n) test::MakeDir(dir + "/New Folder (" + std::to_string(n) + ")");
  // A folder path ending in a separator is accepted and gives the same result as one without it.
  EXPECT_EQ(CreateFolderIn(dir + "/", &name), 1);
  EXPECT_EQ(name, "fldr");
  EXPECT_EQ(CreateFolderIn(dir, &name), 1);
  EXPECT_EQ(name, "fldr2");
  // No folder given: nothing is made anywhere, and the user is told.
  modal.Answer(vcl::mrOk);
  EXPECT_EQ(CreateFolderIn("", &name), 0);
  EXPECT_EQ(name, "");
  ASSERT_EQ(modal.Seen().size(), 1u);
  EXPECT_NE(modal.Seen()[0].find("Unable to create the folder 'New Folder'"), std::string::npos) << modal.Seen()[0];
  modal.Answer(vcl::mrOk);
  // A folder that does not exist fails the same way. Unanswered being 0 shows that both queued
  // answers were used, so each failure showed exactly one message.
  EXPECT_EQ(CreateFolderIn(home.Path("missing"), &name), 0);
  EXPECT_EQ(modal.Unanswered(), 0);
}

// WaitWithHourglass keeps running the message loop while it waits. Within the 150 ms, the posted
// WM_NULL is dispatched and the 20 ms timer fires, and afterwards the screen cursor is back to the
// default.
TEST_F(ShellMenus, WaitingKeepsHandlingMessages) {
  bool handled = false;
  win::PostMessage(form->Handle(), win::WM_NULL, 0, 0);
  vcl::TTimer timer(nullptr);
  timer.SetInterval(20);
  timer.SetOnTimer([&](vcl::TObject*) { handled = true; });
  timer.SetEnabled(true);
  WaitWithHourglass(150);
  EXPECT_TRUE(handled);
  EXPECT_EQ(vcl::Screen()->Cursor(), vcl::crDefault);
}

// The owner window of a tracked shell menu: passes the menu messages to the
// helpers as a shell control does.
TCtShellMenuSite* site = nullptr;
// Filled by the hint callback set in SendToMenus::SetUp. That lambda captures nothing, so the
// hints must go to a namespace-level vector, which each SetUp clears.
std::vector<std::string> hints;
// While `site` is set, every message goes first to HandleShellMenuMessage, which reports whether
// it took the message and gives its result. Anything it declines goes to DefWindowProc. `site` is
// a global because a window procedure receives no context pointer.
win::LRESULT SiteProc(win::HWND window, win::UINT message, win::WPARAM w, win::LPARAM l) {
  win::LRESULT result = 0;
  if (site && HandleShellMenuMessage(*site, message, w, l, &result)) return result;
  return win::DefWindowProc(window, message, w, l);
}

// The Send To folder gets a link named with ".lnk", a link with no extension, a ".desktop" file, a
// hidden file and a plain folder. The tests expect only the first three, with extensions dropped.
// The owner window's class is registered once per process by a static local initializer.
class SendToMenus : public ShellMenus {
 protected:
  void SetUp() override {
    ShellMenus::SetUp();
    sendTo = shell::SendToDirectory();
    std::filesystem::create_directories(sendTo);
    test::MakeDir(home.Path("Archive"));
    test::MakeDir(home.Path("Backup"));
    test::MakeSymlink(home.Path("Archive"), sendTo + "/Archive.lnk");
    test::MakeSymlink(home.Path("Backup"), sendTo + "/Backup");
    test::WriteFile(sendTo + "/Burner.desktop", "x");
    test::WriteFile(sendTo + "/.hidden", "x");
    test::MakeDir(sendTo + "/a folder");
    static const bool registered = [] {
      win::WNDCLASS c;
      c.lpfnWndProc = SiteProc;
      c.lpszClassName = "ShellMenuSite";
      return win::RegisterClass(c) != 0;
    }();
    ASSERT_TRUE(registered);
    owner = win::CreateWindowEx(0, "ShellMenuSite", "", win::WS_POPUP | win::WS_VISIBLE, 0, 0, 20, 20, nullptr, nullptr);
    test::MakeDir(home.Path("clips"));
    test::WriteFile(home.Path("clips/clip.mp4"), "movie");
    menuObject = ItemMenu(home.Path("clips"), "clip.mp4");
    // `state` only borrows the menu object, and the `menuObject` member keeps it alive for the
    // test.
    state.menuObject = menuObject.Get();
    state.smallImages = GetSystemImageList(TCtImageListSize::ilsSmall);
    state.onPopupHint = [](const std::string& hint) { hints.push_back(hint); };
    // `site` is set last, after `state` is complete, so SiteProc never routes a message to a
    // half-filled site.
    site = &state;
    hints.clear();
  }
  void TearDown() override {
    // Cleared before the window is destroyed, so messages sent during destruction go to
    // DefWindowProc rather than to `state`.
    site = nullptr;
    win::DestroyWindow(owner);
    ShellMenus::TearDown();
  }
  // The menu with its Send To sub-menu (position 2 after Open and a line).
  HMENU BuildMenu() {
    HMENU popup = shell::CreatePopupMenu();
    // Command ids are placed from kFirstShellCommand to kLastShellCommand, with the same
    // CMF_EXPLORE flag that GetContextMenu was given above.
    menuObject->QueryContextMenu(popup, 0, kFirstShellCommand, kLastShellCommand, shell::CMF_EXPLORE);
    return popup;
  }
  // Injects a press followed by a release, so the menu's modal loop sees one whole keystroke.
  static void Key(int vk) {
    win::InjectKey(vk, true);
    win::InjectKey(vk, false);
  }
  std::string sendTo;
  win::HWND owner = nullptr;
  shell::ComPtr<IContextMenu> menuObject;
  TCtShellMenuSite state;
};

// Sending WM_INITMENUPOPUP with the sub-menu handle and its position 2 fills the sub-menu from the
// Send To folder. Entries are owner-drawn, sorted, and numbered from 1 by position. The second
// round shows the folder is read again each time: once Burner.desktop is removed, both the menu
// and SendToList hold 2 entries.
TEST_F(SendToMenus, TheOwnerDrawnListIsSortedWithoutExtensionsAndFresh) {
  HMENU popup = BuildMenu();
  HMENU sub = shell::GetSubMenu(popup, 2);
  ASSERT_NE(sub, nullptr);
  win::LRESULT result = 0;
  ASSERT_TRUE(HandleShellMenuMessage(state, shell::WM_INITMENUPOPUP, reinterpret_cast<win::WPARAM>(sub), 2, &result));
  std::vector<std::string> names;
  for (int i = 0; i < shell::GetMenuItemCount(sub); ++i) {
    EXPECT_EQ(shell::GetMenuItemID(sub, i), static_cast<win::UINT>(i + 1));
    EXPECT_TRUE(shell::GetMenuState(sub, static_cast<win::UINT>(i), shell::MF_BYPOSITION) & shell::MF_OWNERDRAW);
    names.push_back(shell::GetMenuString(sub, static_cast<win::UINT>(i), shell::MF_BYPOSITION));
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Archive", "Backup", "Burner"}));  // no folders, nothing hidden
  shell::DestroyMenu(popup);

  // An entry that went away is gone from the next menu.
  std::filesystem::remove(sendTo + "/Burner.desktop");
  popup = BuildMenu();
  sub = shell::GetSubMenu(popup, 2);
  HandleShellMenuMessage(state, shell::WM_INITMENUPOPUP, reinterpret_cast<win::WPARAM>(sub), 2, &result);
  EXPECT_EQ(shell::GetMenuItemCount(sub), 2);
  EXPECT_EQ(SendToList()->Count(), 2);
  shell::DestroyMenu(popup);
}

// TimedSteps runs its steps while TrackPopupMenu's modal loop is running. A letter that starts two
// entries moves the highlight to each in turn, and a letter that starts only one runs it. With
// TPM_RETURNCMD, the call then returns that entry's id, 1. The hints begin with Open's help text
// and end with an empty hint when the menu closes.
TEST_F(SendToMenus, LettersSelectOrRunEntriesAndHintsFollowTheHighlight) {
  HMENU popup = BuildMenu();
  std::string shots = QELO_SCREENSHOT_DIR;
  std::filesystem::create_directories(shots);
  test::TimedSteps steps({
      [] { Key(win::VK_DOWN); },  // Open: its help text is the hint
      [] { Key(win::VK_DOWN); },
      [] { Key(win::VK_RIGHT); },  // Send To, filled as it opens
      [] { win::InjectText("b"); },  // Backup and Burner start with B: Backup
      [] { win::InjectText("b"); },  // then Burner
      [&] { win::SaveWindowScreenshot(win::menu_popup::TrackingWindow(1), shots + "/shell-sendto.png"); },
      [] { win::InjectText("a"); },  // one entry: Archive runs
  });
  win::UINT chosen = shell::TrackPopupMenu(popup, shell::TPM_RETURNCMD, 100, 100, 0, owner, nullptr);
  EXPECT_EQ(chosen, 1u);  // Archive, the first entry
  ASSERT_FALSE(hints.empty());
  EXPECT_EQ(hints.front(), "Opens the selected items.");
  EXPECT_EQ(hints.back(), "");  // the menu closed
  shell::DestroyMenu(popup);
}

// DropOnSendToEntry looks the entry up by its name in the Send To folder and drops the data object
// on it. For the link "Backup", the file is copied into the linked folder. An entry that does not
// exist, or one that is a plain file, throws vcl::Exception.
TEST_F(SendToMenus, DroppingOnAnEntryCopiesTheItems) {
  shell::ComPtr<shell::IShellFolder> folder = test::BindPath(home.Path("clips"));
  IdListPtr folderList = test::ParsePath(home.Path("clips"));
  shell::LPCITEMIDLIST one = item.Get();
  std::vector<shell::LPCITEMIDLIST> items{one};
  shell::ComPtr<shell::IDataObject> data;
  ASSERT_EQ(folder->GetUIObjectOf(nullptr, 1, &one, shell::IID_IDataObject, nullptr, data.PutVoid()), shell::S_OK);
  DropOnSendToEntry("Backup", data.Get());
  EXPECT_EQ(test::ReadFile(home.Path("Backup/clip.mp4")), "movie");
  EXPECT_EQ(test::ReadFile(home.Path("clips/clip.mp4")), "movie");  // copied, not moved
  EXPECT_THROW(DropOnSendToEntry("Nothing Here", data.Get()), vcl::Exception);
  EXPECT_THROW(DropOnSendToEntry("Burner.desktop", data.Get()), vcl::Exception);  // a file: no drop target
}

}  // namespace
}  // namespace qelo::ct
