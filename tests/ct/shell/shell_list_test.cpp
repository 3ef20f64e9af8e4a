// The shell list on a folder of its own: masks and the hidden filter, the
// detail columns and their widths kept between folders and lists, the
// list's own columns for a folder without details (with the
// "DirectoryCols" value), sorting by header clicks, opening and going up,
// the link to a shell tree both ways, refreshing after outside changes,
// renaming in place, the default keys and drops.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>

#include "ct/shell/ct_shell_ctrls_unit.h"
#include "ct/shell/ct_shell_intf.h"
#include "ct/shell/ct_shell_ctrls_list.h"
#include "ct/shell/ct_shell_utils.h"
#include "lists_fixture.h"
#include "registry/registry.h"
#include "shell/drag_drop.h"
#include "shell/errors.h"
#include "shell/file_operations.h"
#include "shell/launch.h"
#include "shell/namespace.h"
#include "shell/ole_data.h"
#include "shell/special_folders.h"
#include "shell/volumes.h"
#include "shell_tree_fixture.h"
#include "ui_script.h"
#include "vcl/controls/scripting.h"
#include "vcl/form_reader.h"
#include "win/window/display.h"
#include "win/window/scrollbars.h"

namespace qelo::ct::test {
namespace {

using namespace vcl;
namespace script = vcl::script;
using qelo::test::Exists;
using qelo::test::MakeDir;
using qelo::test::MakeSymlink;
using qelo::test::WriteFile;

// Drives the shell list through real files written under the fixture's base folder, then checks
// what its window reports. TestList opens the list's protected fill, timer and drop entry points,
// and counts the menu pop-ups and change messages that pass through Dispatch. PlainFolder wraps a
// real folder so that it offers no view object, and it can count shown-name requests or hand out a
// menu that records its flags. ShellListTest makes each list with watching off and in report
// style; Show sets a folder and pumps messages, and the readers query the window with list-view
// messages, so every caption and column text goes through the list's callbacks. The fills counter,
// bumped by OnFillStart, measures how often a list reads its folder.
constexpr uint16_t kF2 = 0x71;
// kF2 and kF5 are the Windows virtual-key codes for F2 and F5, pressed below to start an in-place
// rename and to refresh.
constexpr uint16_t kF5 = 0x74;

// No watching unless a test asks for it.
constexpr TCtShellListOptions kQuietOptions{sloAutoFill, sloVirtualFolders, sloDefaultKeyHandling, sloContextMenus,
                                            sloOleDrag, sloOleDrop};

// The list with its protected parts reachable.
class TestList : public TCtShellList {
 public:
  using TCtShellList::TCtShellList;
  using TCtCustomShellList::DelayTimerFired;
  using TCtCustomShellList::DragEnter;
  using TCtCustomShellList::DragOver;
  using TCtCustomShellList::Drop;
  using TCtCustomShellList::FillList;

  // Counts pop-ups that reach Dispatch with an LParam of zero; the keyboard and right-click tests
  // expect it to rise by one for each menu shown.
  int menusOpened = 0;    // shell menus the list owned
  // Tests reset it to zero before they change files, so any count above zero means the watch
  // reported something.
  int changesHeard = 0;  // WM_SHELLCHANGED from the change thread

 protected:
  // Counts first, then passes every message on to the list unchanged, so the list handles each
  // message as it would without the counting.
  void Dispatch(TMessage& m) override {
    if (m.Msg == shell::WM_INITMENUPOPUP && m.LParam == 0) ++menusOpened;
    if (m.Msg == WM_SHELLCHANGED) ++changesHeard;
    TCtShellList::Dispatch(m);
  }
};

// A shell menu object that only records the flags it was asked with.
class RecordingMenu final : public shell::ComObject<shell::IContextMenu, shell::IID_IContextMenu> {
 public:
  // Keeps a pointer to the caller's vector, which must outlive the menu.
  explicit RecordingMenu(std::vector<shell::UINT>* flags) : flags_(flags) {}
  // Adds no menu items and returns S_OK, so the only trace of the call is the flags value pushed
  // onto the vector.
  HRESULT QueryContextMenu(shell::HMENU, shell::UINT, shell::UINT, shell::UINT, shell::UINT flags) override {
    flags_->push_back(flags);
    return shell::S_OK;
  }
  // Every command fails: the tests only read the recorded flags and never run a menu choice.
  HRESULT InvokeCommand(shell::CMINVOKECOMMANDINFO*) override { return shell::E_FAIL; }
  HRESULT GetCommandString(shell::UINT_PTR, shell::UINT, shell::UINT*, char*, shell::UINT) override {
    return shell::E_FAIL;
  }

 private:
  // A private destructor rules out stack instances and outside delete, so instances are made with
  // new and handed out as interface pointers.
  ~RecordingMenu() = default;
  // Must point at a live vector, because QueryContextMenu writes through it without a check.
  std::vector<shell::UINT>* flags_;
};

// A folder that offers IShellFolder only: no detail columns.
class PlainFolder final : public shell::ComObject<shell::IShellFolder, shell::IID_IShellFolder> {
 public:
  // Wraps an existing folder and forwards nearly every call to it, so enumeration, names and
  // renames behave as in the real folder.
  explicit PlainFolder(IShellFolder* inner) : inner_(shell::ComPtr<IShellFolder>::Share(inner)) {}
  HRESULT ParseDisplayName(win::HWND o, void* b, const char* n, shell::ULONG* e, LPITEMIDLIST* l,
                           shell::ULONG* a) override {
    return inner_->ParseDisplayName(o, b, n, e, l, a);
  }
  HRESULT EnumObjects(win::HWND o, shell::DWORD f, shell::IEnumIDList** i) override {
    return inner_->EnumObjects(o, f, i);
  }
  HRESULT BindToObject(LPCITEMIDLIST l, void* b, shell::REFIID i, void** o) override {
    return inner_->BindToObject(l, b, i, o);
  }
  HRESULT CompareIDs(win::LPARAM c, LPCITEMIDLIST a, LPCITEMIDLIST b) override { return inner_->CompareIDs(c, a, b); }
  // Always reports no view object and clears the output, so the list cannot get detail columns
  // from this folder and falls back to its own; the test of a folder without details sees this as
  // ShellDetails() being null.
  HRESULT CreateViewObject(win::HWND, shell::REFIID, void** o) override {
    *o = nullptr;
    return shell::E_NOINTERFACE;
  }
  HRESULT GetAttributesOf(shell::UINT c, LPCITEMIDLIST const* i, shell::ULONG* a) override {
    return inner_->GetAttributesOf(c, i, a);
  }
  HRESULT GetUIObjectOf(win::HWND o, shell::UINT c, LPCITEMIDLIST const* i, shell::REFIID d, shell::UINT* r,
                        void** out) override {
    // When menuFlags is set, a context-menu request gets a RecordingMenu instead of the real one;
    // any other request, and every request while menuFlags is null, goes to the wrapped folder.
    if (menuFlags && d == shell::IID_IContextMenu) {
      *out = static_cast<shell::IContextMenu*>(new RecordingMenu(menuFlags));
      return shell::S_OK;
    }
    return inner_->GetUIObjectOf(o, c, i, d, r, out);
  }
  HRESULT GetDisplayNameOf(LPCITEMIDLIST i, shell::DWORD f, shell::STRRET* n) override {
    // Only SHGDN_NORMAL requests are counted, the kind the captions test expects once per item
    // shown; other name kinds pass through uncounted.
    if (normalNames && f == shell::SHGDN_NORMAL) ++*normalNames;
    return inner_->GetDisplayNameOf(i, f, n);
  }
  HRESULT SetNameOf(win::HWND o, LPCITEMIDLIST i, const char* n, shell::DWORD f, LPITEMIDLIST* l) override {
    return inner_->SetNameOf(o, i, n, f, l);
  }

  std::vector<shell::UINT>* menuFlags = nullptr;  // when set, menus only record their flags
  int* normalNames = nullptr;                      // when set, counts the names asked for as shown

 private:
  ~PlainFolder() = default;
  shell::ComPtr<IShellFolder> inner_;
};

class ShellListTest : public ShellTreeFixture {
 protected:
  // Registration comes before MakeList so the list classes exist when the first list is built;
  // every test then starts with one list on the fixture's form.
  void SetUp() override {
    ShellTreeFixture::SetUp();
    RegisterCtShellListClasses();
    list = MakeList();
  }

  // Each list made here is 460 by 300 pixels, with watching off and in report style, and counts
  // its fills into the shared fills field; a second list shares that counter unless its
  // OnFillStart is replaced.
  TestList* MakeList() {
    auto* made = new TestList(form);
    made->SetBounds(0, 0, 460, 300);
    made->SetOptions(kQuietOptions);
    made->SetViewStyle(vsReport);
    made->SetParent(form);
    made->OnFillStart = [this](TObject*) { ++fills; };
    return made;
  }

  // Hands the list a locator for the path and then pumps, so the fill and anything it posted have
  // run before the caller checks anything; a null which means the main list.
  void Show(const std::string& path, TestList* which = nullptr) {
    TCtShellLocator folder;
    folder.SetPathName(path);
    (which ? which : list)->SetFolder(&folder);
    script::Pump();
  }

  // The captions as the window shows them (asked of the list on display).
  std::vector<std::string> Captions(TestList* which = nullptr) const {
    // Reads column 0 of each row through Text in the window's current order, so the result
    // reflects sorting and callback names rather than stored captions.
    std::vector<std::string> captions;
    TestList* l = which ? which : list;
    for (int i = 0; i < l->Items()->Count(); ++i) captions.push_back(Text(i, 0, l));
    return captions;
  }
  // A column's text as the window shows it (asked of the list on display).
  std::string Text(int index, int subItem, TestList* which = nullptr) const {
    // 260 bytes caps a text read here, and cchTextMax gives the window that size, so a longer text
    // would come back cut.
    char buffer[260] = {};
    win::LVITEM item;
    item.iSubItem = subItem;
    item.pszText = buffer;
    item.cchTextMax = sizeof buffer;
    // LVM_GETITEMTEXT makes the window ask the list for any text it holds only as a callback,
    // which is how captions and detail texts get produced.
    win::SendMessage((which ? which : list)->Handle(), win::LVM_GETITEMTEXT, static_cast<win::WPARAM>(index),
                     reinterpret_cast<win::LPARAM>(&item));
    return buffer;
  }
  // Searches the rows one by one for the shown caption; -1 means no row shows it, which several
  // tests use to prove an item is gone.
  int IndexOf(const std::string& caption) const {
    for (int i = 0; i < list->Items()->Count(); ++i)
      if (Text(i, 0) == caption) return i;
    return -1;
  }
  TListItem* Item(const std::string& caption) const {
    const int i = IndexOf(caption);
    return i < 0 ? nullptr : list->Items()->Item(i);
  }
  // Fails the test early when the caption is missing; otherwise selects the item and focuses it,
  // so Enter, F2, Delete and the menu key act on it.
  void SelectOnly(const std::string& caption) {
    TListItem* item = Item(caption);
    ASSERT_NE(item, nullptr) << caption;
    list->SetSelected(item);
    item->SetFocused(true);
  }
  std::vector<std::string> ColumnCaptions() const {
    std::vector<std::string> captions;
    // Reads the list's column objects rather than the header control.
    for (int i = 0; i < list->Columns()->Count(); ++i) captions.push_back(list->Columns()->Items(i)->Caption());
    return captions;
  }
  // Takes the centre of one header item as a header-client rectangle, then converts it to screen
  // and back into the list's client space, because ClickAt takes list coordinates; an item from 0
  // to 196 wide and 0 to 20 high gives (98, 10) before conversion.
  TPoint HeaderPoint(int column) const {
    win::RECT r{};
    win::SendMessage(list->GetHeaderHandle(), win::HDM_GETITEMRECT, static_cast<win::WPARAM>(column),
                     reinterpret_cast<win::LPARAM>(&r));
    win::POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    win::ClientToScreen(list->GetHeaderHandle(), &p);
    return list->ScreenToClient(Point(p.x, p.y));
  }

  // Tests set fills to zero right before the step they measure.
  TestList* list = nullptr;
  int fills = 0;
};

// ---- filling and masks -------------------------------------------------------------------

TEST_F(ShellListTest, TheDefaultsListTheDesktopOnceTheWindowExists) {
  // Uses a plain TCtShellList, not MakeList, to see the class's own defaults before any option is
  // changed.
  auto* fresh = new TCtShellList(form);
  EXPECT_EQ(fresh->Options(), kDefaultShellListOptions);
  EXPECT_EQ(fresh->SortColumn(), 1);
  ASSERT_NE(fresh->SmallImages(), nullptr);
  EXPECT_EQ(fresh->SmallImages()->Handle(), GetSystemImageList(TCtImageListSize::ilsSmall));
  // Options are set before the window exists; the fill waits for a posted auto-fill message, so
  // the count stays zero until the pump.
  fresh->SetOptions(kQuietOptions);
  fresh->SetParent(form);
  EXPECT_EQ(fresh->Items()->Count(), 0) << "filled from the posted auto-fill message";
  script::Pump();
  EXPECT_GE(fresh->Items()->Count(), 2) << "Computer and Home at least";
}

// One mask row: the mask text, whether hidden names are shown, and the captions expected in the
// list's order, folders first.
struct MaskCase {
  const char* name;
  const char* mask;
  bool showHidden;
  std::vector<std::string> captions;
};

class ShellListMaskTest : public ShellListTest, public ::testing::WithParamInterface<MaskCase> {};

// Folders always pass a mask; masks match without regard to case.
TEST_P(ShellListMaskTest, MasksChooseTheFilesAndFoldersAlwaysPass) {
  const MaskCase& c = GetParam();
  // Names that start with a dot act as hidden here: .d.mp4 and .cache appear only in the rows that
  // set showHidden.
  for (const char* file : {"a.mp4", "b.AVI", "c.txt", ".d.mp4"}) WriteFile(Path(file), "x");
  // A folder named like a text file shows that masks never filter folders: it passes even *.mkv.
  MakeDir(Path("clips.txt"));
  MakeDir(Path(".cache"));
  TCtShellListOptions options = kQuietOptions;
  if (c.showHidden) options.Include(sloShowHidden);
  list->SetOptions(options);
  list->SetFileMask(c.mask);
  Show(base);
  EXPECT_EQ(Captions(), c.captions);
}

// Each row's name becomes the test's suffix. For example, "TwoMasksAnyCase" splits on the
// semicolon, so *.MP4 still takes a.mp4 and *.avi takes b.AVI while c.txt drops out; the empty
// mask with hidden names shown lists all six entries.
INSTANTIATE_TEST_SUITE_P(
    Masks, ShellListMaskTest,
    ::testing::Values(
        MaskCase{"Everything", "*", false, {"clips.txt", "a.mp4", "b.AVI", "c.txt"}},
        MaskCase{"EverythingDotted", "*.*", false, {"clips.txt", "a.mp4", "b.AVI", "c.txt"}},
        MaskCase{"OneMask", "*.mp4", false, {"clips.txt", "a.mp4"}},
        MaskCase{"TwoMasksAnyCase", "*.MP4; *.avi", false, {"clips.txt", "a.mp4", "b.AVI"}},
        MaskCase{"NoMatch", "*.mkv", false, {"clips.txt"}},
        MaskCase{"HiddenToo", "*.mp4", true, {".cache", "clips.txt", ".d.mp4", "a.mp4"}},
        MaskCase{"HiddenAll", "", true, {".cache", "clips.txt", ".d.mp4", "a.mp4", "b.AVI", "c.txt"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Items are made without their captions: the window asks for each as it
// shows it, and the name is made on that first need, once.
TEST_F(ShellListTest, CaptionsAreAskedForAsTheyAreShownAndMadeOnce) {
  for (const char* name : {"a.mp4", "b.mp4", "c.mp4"}) WriteFile(Path(name), "x");
  Show(base);
  // Clearing first lets FillList below refill through the counting wrapper alone, so every counted
  // name comes from it.
  list->Items()->Clear();
  shell::ComPtr<IShellFolder> folder;
  ASSERT_TRUE(SUCCEEDED(BindToShellFolder(list->FolderIdList(), &folder)));
  const shell::IdListPtr folderList(CopyIdList(ShellMalloc(), list->FolderIdList()));
  // The counting wrapper sits over the real folder, which was bound from the list's own id list.
  auto counting = shell::ComPtr<PlainFolder>::Adopt(new PlainFolder(folder.Get()));
  int names = 0;
  counting->normalNames = &names;
  // FillList takes the folder and its id list directly, without going through SetFolder.
  list->FillList(counting.Get(), folderList.Get());
  ASSERT_EQ(list->Items()->Count(), 3);
  EXPECT_EQ(names, 0) << "no name is made with the items";
  // The test expects each item's stored text to be the callback marker and its own caption to be
  // empty, so no name has been made yet.
  for (int i = 0; i < 3; ++i) {
    win::LVITEM item;
    item.mask = win::LVIF_TEXT;
    item.iItem = i;
    win::SendMessage(list->Handle(), win::LVM_GETITEM, 0, reinterpret_cast<win::LPARAM>(&item));
    EXPECT_EQ(item.pszText, win::LPSTR_TEXTCALLBACK) << i;
    EXPECT_TRUE(list->Items()->Item(i)->Caption().empty()) << i;
  }
  // Reading every caption through the window makes each name once; sorting removes any dependence
  // on the list's order.
  std::vector<std::string> shown = Captions();
  std::sort(shown.begin(), shown.end());
  EXPECT_EQ(shown, (std::vector<std::string>{"a.mp4", "b.mp4", "c.mp4"}));
  EXPECT_EQ(names, 3);
  // A second full read must reuse the names made above, so the count stays at three.
  Captions();
  EXPECT_EQ(names, 3) << "each name is made once";
}

// ---- columns -----------------------------------------------------------------------------

TEST_F(ShellListTest, DetailColumnsShowTheFolderDetailsAskedForOnDisplay) {
  // 10 bytes and 3000 bytes both show as whole kilobytes rounded up: 10/1024 gives 1 KB, and
  // 3000/1024, about 2.93, gives 3 KB.
  WriteFile(Path("small.txt"), std::string(10, 'x'));
  WriteFile(Path("large.bin"), std::string(3000, 'x'));
  MakeDir(Path("folder"));
  Show(base);
  // These four headings come from the folder's own details.
  EXPECT_EQ(ColumnCaptions(), (std::vector<std::string>{"Name", "Size", "Type", "Modified"}));
  EXPECT_EQ(list->Columns()->Items(1)->Alignment(), taRightJustify);
  EXPECT_EQ(list->Columns()->Items(0)->Width(), 28 * 7) << "a heading's characters, 7 pixels each";
  EXPECT_EQ(Text(IndexOf("small.txt"), 1), "1 KB");
  EXPECT_EQ(Text(IndexOf("large.bin"), 1), "3 KB");
  EXPECT_EQ(Text(IndexOf("folder"), 1), "") << "folders have no size";
  EXPECT_EQ(Text(IndexOf("folder"), 2), "Folder");
  EXPECT_FALSE(Text(IndexOf("small.txt"), 3).empty());
  EXPECT_TRUE(Item("small.txt")->SubItems()->Count() == 0) << "nothing stored: the texts are asked for";
}

// Widths set while one folder is shown carry over to the next folder and to a list made later.
TEST_F(ShellListTest, ColumnWidthsSurviveAFolderChangeAndANewListForFileSystemFolders) {
  MakeDir(Path("inner"));
  Show(base);
  // 123 and 77 are chosen to differ from any default width.
  list->Columns()->Items(0)->SetWidth(123);
  list->Columns()->Items(2)->SetWidth(77);
  Show(Path("inner"));
  EXPECT_EQ(list->Columns()->Items(0)->Width(), 123);
  EXPECT_EQ(list->Columns()->Items(2)->Width(), 77);

  TestList* second = MakeList();
  Show(base, second);
  EXPECT_EQ(second->Columns()->Items(0)->Width(), 123) << "widths are kept for the program's run";
  list->Free();
  second->Free();
}

TEST_F(ShellListTest, AFolderWithoutDetailsGetsTheListsOwnColumns) {
  // 2048 + 1 bytes is just over two kilobytes: 2049/1024 is about 2.001, which the list's own Size
  // column rounds up to 3KB, written without the space the folder-detail text uses.
  WriteFile(Path("clip.avi"), std::string(2048 + 1, 'x'));
  MakeDir(Path("sub"));
  Show(base);
  shell::ComPtr<IShellFolder> folder;
  ASSERT_TRUE(SUCCEEDED(BindToShellFolder(list->FolderIdList(), &folder)));
  const shell::IdListPtr folderList(CopyIdList(ShellMalloc(), list->FolderIdList()));
  auto plain = shell::ComPtr<IShellFolder>::Adopt(new PlainFolder(folder.Get()));
  // Refilling through PlainFolder, which offers no view object, makes the list build its own
  // columns.
  list->FillList(plain.Get(), folderList.Get());
  EXPECT_EQ(ColumnCaptions(), (std::vector<std::string>{"Name", "Size", "Type", "Modified"}));
  EXPECT_EQ(list->ShellDetails(), nullptr);
  EXPECT_EQ(Text(IndexOf("clip.avi"), 1), "3KB") << "kilobytes rounded up";
  EXPECT_EQ(Text(IndexOf("sub"), 1), "");
  EXPECT_EQ(Text(IndexOf("sub"), 2), "Folder");
  EXPECT_FALSE(Text(IndexOf("clip.avi"), 3).empty());
}

// The settings store keeps no binary values: "DirectoryCols" is read as the
// bytes of whatever value is there, and one shorter than four 16-bit words
// gives the default widths instead of being read past its end.
TEST_F(ShellListTest, DirectoryColsGivesWidthsOnlyWhenItHoldsFourWords) {
  // A temporary directory becomes the settings store through QELO_REGISTRY_DIR, so the values
  // written here go away with it.
  qelo::test::TempDir dir;
  qelo::test::ScopedEnv store("QELO_REGISTRY_DIR", dir.path());
  reg::Key key = reg::kNoKey;
  ASSERT_EQ(reg::CreateKey(reg::HKEY_CURRENT_USER, "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer",
                           reg::kAllAccess, &key),
            reg::Status::kOk);
  auto setString = [&](const std::string& text) {
    reg::SetValue(key, "DirectoryCols", reg::ValueType::kString, text.c_str(),
                  static_cast<std::uint32_t>(text.size() + 1));
  };
  // The widths DefaultColumnWidths gives when no usable value is stored.
  const std::array<int, 4> defaults{200, 60, 100, 120};
  // Both caches are cleared first, so each result is read from the store and not remembered from
  // another test; they are cleared again at the end.
  RememberedDirectoryCols().clear();
  SharedColumnWidthStream().clear();
  EXPECT_EQ(DefaultColumnWidths(), defaults) << "no value";

  // Four bytes, half of the eight that four 16-bit words need.
  const std::uint32_t dword = 0x00500040;
  reg::SetValue(key, "DirectoryCols", reg::ValueType::kDword, &dword, sizeof dword);
  EXPECT_EQ(DefaultColumnWidths(), defaults) << "four bytes hold two words, not four";

  setString("ABCDEFGH");  // nine bytes with the terminator: four words and one byte
  // Each pair of characters becomes one little-endian word: "AB" gives 0x4241 and "CD" gives
  // 0x4443, and the trailing terminator byte is ignored.
  EXPECT_EQ(DefaultColumnWidths(), (std::array<int, 4>{0x4241, 0x4443, 0x4645, 0x4847}));

  // Thirty letters plus the terminator make 31 bytes, past the 22-byte limit the next check names.
  setString(std::string(30, 'A'));
  EXPECT_EQ(DefaultColumnWidths(), defaults) << "more than 22 bytes is no column record";

  setString("ABCDEFGH");
  EXPECT_EQ(DefaultColumnWidths(), (std::array<int, 4>{0x4241, 0x4443, 0x4645, 0x4847}));
  // The first four of the five saved widths, 11 to 44, become the defaults while the store still
  // holds "ABCDEFGH"; writing "HGFEDCBA" next makes the stored value win again, with "HG" read as
  // 0x4748.
  SaveColumnWidths({11, 22, 33, 44, 55});
  EXPECT_EQ(DefaultColumnWidths(), (std::array<int, 4>{11, 22, 33, 44})) << "unchanged: the saved widths";
  setString("HGFEDCBA");
  EXPECT_EQ(DefaultColumnWidths(), (std::array<int, 4>{0x4748, 0x4546, 0x4344, 0x4142})) << "changed: the value's";
  reg::CloseKey(key);
  RememberedDirectoryCols().clear();
  SharedColumnWidthStream().clear();
}

// ---- sorting -----------------------------------------------------------------------------

TEST_F(ShellListTest, HeaderClicksSortByTheFoldersOrderAndASecondClickReverses) {
  // The sizes run in a different order from the names: by size a.txt (10) comes before C.txt
  // (2500), which comes before b.txt (5000).
  WriteFile(Path("b.txt"), std::string(5000, 'x'));
  WriteFile(Path("a.txt"), std::string(10, 'x'));
  WriteFile(Path("C.txt"), std::string(2500, 'x'));
  MakeDir(Path("zdir"));
  Show(base);
  // Name order ignores case, so C.txt comes after b.txt.
  EXPECT_EQ(Captions(), (std::vector<std::string>{"zdir", "a.txt", "b.txt", "C.txt"})) << "folders first, by name";
  // The table pairs header column c with sort column c+1, negated when descending. The list starts
  // at 1, so a click on column 0 reverses to -1, the next click restores 1, and column 1 then
  // starts ascending at 2 before reversing to -2. Descending orders put the folder last.
  struct Step {
    int column;
    int sortColumn;
    std::vector<std::string> captions;
  } steps[] = {
      {0, -1, {"C.txt", "b.txt", "a.txt", "zdir"}},
      {0, 1, {"zdir", "a.txt", "b.txt", "C.txt"}},
      {1, 2, {"zdir", "a.txt", "C.txt", "b.txt"}},
      {1, -2, {"b.txt", "C.txt", "a.txt", "zdir"}},
  };
  int n = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(n++);
    vcl::test::ClickAt(*list, HeaderPoint(s.column));
    script::PumpUntil([] { return false; }, 600);  // no two clicks make a double click
    EXPECT_EQ(list->SortColumn(), s.sortColumn);
    EXPECT_EQ(Captions(), s.captions);
    EXPECT_EQ(list->HeaderSortColumn(), s.column);
    EXPECT_EQ(list->HeaderSortDescending(), s.sortColumn < 0);
  }
  // A handler that sets the sort itself overrides the click's toggle, and HeaderSortColumn then
  // reports -1.
  list->OnColumnClick = [this](TObject*, TListColumn*) { list->SetSortColumn(0); };
  vcl::test::ClickAt(*list, HeaderPoint(0));
  EXPECT_EQ(list->SortColumn(), 0) << "a sort set by the click's handler stands";
  EXPECT_EQ(list->HeaderSortColumn(), -1);
}

// ---- opening and going up ------------------------------------------------------------------

TEST_F(ShellListTest, OpeningFoldersAndLinksToThemBrowsesBackspaceGoesUp) {
  // The symlink points at outer/inner, so opening it must browse into that folder rather than
  // launch it.
  MakeDir(Path("outer"));
  MakeDir(Path("outer/inner"));
  WriteFile(Path("outer/inner/deep.txt"), "x");
  MakeSymlink(Path("outer/inner"), Path("shortcut"));
  Show(base);
  script::Focus(*list);
  SelectOnly("outer");
  // Enter on a selected folder browses into it in place.
  script::PressKey(win::VK_RETURN);
  EXPECT_EQ(list->FolderPath(), Path("outer"));
  EXPECT_EQ(Captions(), std::vector<std::string>{"inner"});

  // A double click on the label does the same; the pump lets the double click finish before the
  // path is read.
  vcl::test::DoubleClickAt(*list, vcl::test::Centre(Item("inner")->DisplayRect(drLabel)));
  script::Pump();
  EXPECT_EQ(list->FolderPath(), Path("outer/inner"));
  EXPECT_EQ(Captions(), std::vector<std::string>{"deep.txt"});

  // Backspace goes up one level, and GoUp(1) from outer then lands back on base.
  script::PressKey(win::VK_BACK);
  EXPECT_EQ(list->FolderPath(), Path("outer"));
  list->GoUp(1);
  EXPECT_EQ(list->FolderPath(), base);

  SelectOnly("shortcut");
  script::PressKey(win::VK_RETURN);
  EXPECT_EQ(Captions(), std::vector<std::string>{"deep.txt"}) << "a link to a folder opens the folder";
}

TEST_F(ShellListTest, EnterOnAFileRunsItsDefaultCommandUnlessVetoed) {
  WriteFile(Path("movie.mp4"), "x");
  MakeDir(Path("folder"));
  std::vector<std::string> opened;
  // The recorder takes the place of launching: each URI the list asks to open is collected and
  // true is returned.
  shell::SetLaunchRecorderForTesting([&](const std::string& uri) {
    opened.push_back(uri);
    return true;
  });
  Show(base);
  script::Focus(*list);
  SelectOnly("movie.mp4");
  script::PressKey(win::VK_RETURN);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_NE(opened[0].find("movie.mp4"), std::string::npos) << opened[0];
  // Launching a file leaves the list on the same folder.
  EXPECT_EQ(list->FolderPath(), base);

  // Setting allow to false in OnOpenDefault cancels the launch.
  list->OnOpenDefault = [](TObject*, bool& allow) { allow = false; };
  script::PressKey(win::VK_RETURN);
  EXPECT_EQ(opened.size(), 1u) << "the event refused";

  // With sloNoBrowse, neither Enter on a folder nor Backspace changes the folder.
  list->SetOptions(TCtShellListOptions(kQuietOptions).Include(sloNoBrowse));
  SelectOnly("folder");
  script::PressKey(win::VK_RETURN);
  script::PressKey(win::VK_BACK);
  EXPECT_EQ(list->FolderPath(), base) << "no browsing: the list stays";
  // An empty function clears the recorder before the test ends.
  shell::SetLaunchRecorderForTesting({});
}

// ---- the tree's link -----------------------------------------------------------------------

TEST_F(ShellListTest, ALinkedListFollowsTheTreeAndTheTreeFollowsAnOpenedFolder) {
  MakeDir(Path("one"));
  MakeDir(Path("one/two"));
  WriteFile(Path("one/file.txt"), "x");
  auto* tree = new TCtShellTree(form);
  tree->SetBounds(0, 0, 200, 300);
  // The tree shows hidden items while the list keeps the quiet options.
  tree->SetOptions(TCtShellTreeOptions{stoAutoFill, stoVirtualFolders, stoShowHidden});
  tree->SetParent(form);
  list->SetLeft(210);
  // The link is made from the tree's side through the list's TreeLink, and the list then reports
  // the tree as its own.
  tree->SetShellList(list->TreeLink());
  EXPECT_EQ(list->ShellTree(), tree);
  TCtShellLocator root;
  root.SetPathName(base);
  // Setting the tree's base and pumping moves the list too, because the list follows the tree's
  // selection.
  tree->SetBaseFolder(&root);
  script::Pump();
  EXPECT_EQ(list->FolderPath(), base);
  EXPECT_EQ(Captions(), std::vector<std::string>{"one"});

  script::Focus(*list);
  SelectOnly("one");
  // Enter in the list moves the tree's selection to the folder it opened.
  script::PressKey(win::VK_RETURN);
  EXPECT_EQ(tree->SelectedPathName(), Path("one")) << "the tree follows";
  EXPECT_EQ(list->FolderPath(), Path("one"));
  EXPECT_EQ(Captions(), (std::vector<std::string>{"two", "file.txt"}));

  // With a tree linked, GoUp(1) changes the tree's selection, and that in turn moves the list.
  list->GoUp(1);
  EXPECT_EQ(tree->SelectedPathName(), base) << "going up goes through the tree";
  EXPECT_EQ(list->FolderPath(), base);

  // sloFilesOnly leaves folders to the tree: after one is selected, the list shows file.txt but
  // not two.
  list->SetOptions(TCtShellListOptions(kQuietOptions).Include(sloFilesOnly));
  TCtShellLocator one;
  one.SetPathName(Path("one"));
  tree->SetSelectedFolder(&one);
  script::Pump();
  EXPECT_EQ(Captions(), std::vector<std::string>{"file.txt"}) << "the tree shows the folders";
  EXPECT_TRUE(tree->Selected()->Expanded());

  // Freeing the tree clears the list's link, after which GoUp works from the list alone.
  tree->Free();
  EXPECT_EQ(list->ShellTree(), nullptr);
  list->GoUp(1);
  EXPECT_EQ(list->FolderPath(), base) << "on its own again";
}

// ---- refreshing ------------------------------------------------------------------------------

TEST_F(ShellListTest, OutsideChangesRefreshOnceAndKeepTheSelection) {
  WriteFile(Path("keep.txt"), "x");
  WriteFile(Path("gone.txt"), "x");
  // Watching is switched on here, unlike in the quiet options.
  list->SetOptions(TCtShellListOptions(kQuietOptions).Include(sloDynamicRefresh));
  Show(base);
  script::Focus(*list);
  SelectOnly("keep.txt");
  fills = 0;
  // One file removed and one added while the list watches.
  std::filesystem::remove(Path("gone.txt"));
  WriteFile(Path("new.txt"), "x");
  // Waits up to 3000 for the watch to bring new.txt into the list.
  EXPECT_TRUE(script::PumpUntil([&] { return IndexOf("new.txt") >= 0; }, 3000)) << "the change thread told";
  EXPECT_EQ(Captions(), (std::vector<std::string>{"keep.txt", "new.txt"}));
  // The selection made before the change survives the refresh.
  EXPECT_TRUE(Item("keep.txt")->Selected());

  // A full wait lets any notification left over from the changes above settle before fills is
  // reset.
  script::PumpUntil([] { return false; }, 600);
  fills = 0;
  for (int i = 0; i < 3; ++i) {
    // Three posted notifications, each followed by a pump of 100; the test expects them to end in
    // one fill.
    win::PostMessage(list->Handle(), WM_SHELLCHANGED, 0, 0);
    script::PumpUntil([] { return false; }, 100);
  }
  // Waits for the first fill, then waits a further 600 to prove that no second fill follows.
  EXPECT_TRUE(script::PumpUntil([&] { return fills > 0; }, 1500));
  script::PumpUntil([] { return false; }, 600);
  EXPECT_EQ(fills, 1) << "three notifications in a row, one refresh";
}

// The list watches its folder alone, for names that come and go: a file
// whose content changes, or a change in a sub-folder, is not told.
TEST_F(ShellListTest, TheWatchTellsOfNamesInTheFolderAloneNotOfContentsOrSubFolders) {
  // clip.mp4 exists before watching starts, so rewriting it later changes only its content.
  WriteFile(Path("clip.mp4"), "x");
  MakeDir(Path("sub"));
  list->SetOptions(TCtShellListOptions(kQuietOptions).Include(sloDynamicRefresh));
  Show(base);
  list->changesHeard = 0;
  // A content change here and a new file inside sub next; neither adds or removes a name in base
  // itself.
  WriteFile(Path("clip.mp4"), "a longer content");
  WriteFile(Path("sub/inside.mp4"), "x");
  // A full wait of 1000 with no predicate, so any report has time to arrive.
  script::PumpUntil([] { return false; }, 1000);
  EXPECT_EQ(list->changesHeard, 0);
  // A new name in base is the kind of change the watch does report.
  WriteFile(Path("new.mp4"), "x");
  EXPECT_TRUE(script::PumpUntil([&] { return list->changesHeard > 0; }, 3000)) << "a new name is told";
}

// Watching anew after a fill drops a refresh still waiting: the fill has
// just read the folder.
TEST_F(ShellListTest, AFillDropsARefreshStillWaiting) {
  list->SetOptions(TCtShellListOptions(kQuietOptions).Include(sloDynamicRefresh));
  Show(base);
  script::Focus(*list);
  // The posted notification would start a refresh; FillFolder then reads the folder first, and the
  // refresh must not follow it.
  win::PostMessage(list->Handle(), WM_SHELLCHANGED, 0, 0);
  script::Pump();
  fills = 0;
  // FillFolder runs to its end here: fills is already 1 right after the call.
  list->FillFolder();
  EXPECT_EQ(fills, 1);
  script::PumpUntil([] { return false; }, 1000);
  EXPECT_EQ(fills, 1) << "no refresh after the fill";
}

// ---- renaming and keys ---------------------------------------------------------------------

struct RenameCase {
  const char* name;
  const char* typed;
  const char* caption;  // the item's caption afterwards
  // Whether the file on disk changed its name; when false, an error box appears and must be
  // answered.
  bool renamed;
};

class ShellListRenameTest : public ShellListTest, public ::testing::WithParamInterface<RenameCase> {};

TEST_P(ShellListRenameTest, RenamesTrimmedAndRefusedNamesLeaveTheCaption) {
  const RenameCase& c = GetParam();
  WriteFile(Path("old.txt"), "x");
  WriteFile(Path("taken.txt"), "y");
  Show(base);
  script::Focus(*list);
  SelectOnly("old.txt");
  // F2 opens the in-place editor, and LVM_GETEDITCONTROL returns that editor's window handle.
  script::PressKey(kF2);
  auto edit = reinterpret_cast<win::HWND>(win::SendMessage(list->Handle(), win::LVM_GETEDITCONTROL, 0, 0));
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(win::GetWindowText(edit), "old.txt");
  // The typed text replaces the editor's text directly, without any key presses.
  win::SetWindowText(edit, c.typed);
  // Each expected message box gets one answer queued; the checks after Enter confirm that no
  // answer is left over and no box is still pending.
  script::ModalScript modal;
  if (!c.renamed) modal.Answer(mrOk);  // the shell tells the user why
  script::PressKey(win::VK_RETURN);
  EXPECT_EQ(modal.Unanswered(), 0);
  EXPECT_EQ(modal.Pending(), 0);
  EXPECT_NE(Item(c.caption), nullptr);
  // On success old.txt is gone; on refusal it stays, and the item's caption is still old.txt.
  EXPECT_EQ(Exists(Path("old.txt")), !c.renamed);
  EXPECT_EQ(qelo::test::ReadFile(Path("taken.txt")), "y") << "nothing is overwritten";
}

// Trimmed shows that leading spaces and a trailing tab are removed before renaming; Clash names an
// existing file and Slash a name with a separator, and both are refused.
INSTANTIATE_TEST_SUITE_P(Names, ShellListRenameTest,
                         ::testing::Values(RenameCase{"Plain", "new.txt", "new.txt", true},
                                           RenameCase{"Trimmed", "  spaced.txt \t", "spaced.txt", true},
                                           RenameCase{"Clash", "taken.txt", "old.txt", false},
                                           RenameCase{"Slash", "a/b", "old.txt", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShellListTest, TheDefaultKeysSelectCopyPasteAndDeleteToTheTrashWhenAsked) {
  MakeDir(Path("target"));
  WriteFile(Path("one.txt"), "1");
  WriteFile(Path("two.txt"), "2");
  Show(base);
  script::Focus(*list);
  // Ctrl+A selects all three items: the folder and the two files.
  script::PressKey('A', {ssCtrl});
  EXPECT_EQ(list->SelectedCount(), 3);

  SelectOnly("one.txt");
  // Ctrl+C puts one.txt on the clipboard; the paste happens in target after Show moves the list
  // there.
  script::PressKey('C', {ssCtrl});
  Show(Path("target"));
  fills = 0;
  // Ctrl+V copies the file and refills once, so target now lists one.txt.
  script::PressKey('V', {ssCtrl});
  EXPECT_TRUE(Exists(Path("target/one.txt")));
  EXPECT_EQ(Captions(), std::vector<std::string>{"one.txt"}) << "refreshed after the paste";
  EXPECT_EQ(fills, 1);

  Show(base);
  // mrNo answers the question that Shift+Del raises, so the file is kept.
  script::ModalScript modal;
  modal.Answer(mrNo);
  SelectOnly("two.txt");
  script::PressKey(win::VK_DELETE, {ssShift});
  EXPECT_TRUE(Exists(Path("two.txt"))) << "Shift+Del asks as Del does";
  // mrYes answers plain Del's question and the file moves to the Trash; two boxes were seen in
  // total.
  modal.Answer(mrYes);
  script::PressKey(win::VK_DELETE);
  EXPECT_FALSE(Exists(Path("two.txt")));
  EXPECT_TRUE(Exists(TrashedPath("two.txt"))) << "moved to the Trash, not destroyed";
  EXPECT_EQ(IndexOf("two.txt"), -1);
  EXPECT_EQ(modal.Seen().size(), 2u);
  EXPECT_EQ(modal.Unanswered(), 0);

  fills = 0;
  // F5 refills exactly once.
  script::PressKey(kF5);
  EXPECT_EQ(fills, 1);
  // Clears the clipboard that Ctrl+C filled.
  shell::OleSetClipboard(nullptr);
}

// The Trash refuses items of system mounts (/dev/shm is one): deleting such
// an item asks a second time, and only a second yes deletes it for good.
TEST_F(ShellListTest, AnItemTheTrashRefusesIsDeletedForGoodOnlyAfterASecondYes) {
  struct stat home, shm;
  // Skips unless /dev/shm is on a different device from base, as st_dev shows.
  if (stat(base.c_str(), &home) != 0 || stat("/dev/shm", &shm) != 0 || home.st_dev == shm.st_dev)
    GTEST_SKIP() << "no /dev/shm apart from the home folder";
  // mkdtemp replaces the trailing Xs in the buffer itself to make a unique folder.
  char pattern[] = "/dev/shm/qelo-trash-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string folder = pattern;
  WriteFile(folder + "/probe", "x");
  // A probe file checks that MoveToTrash refuses this mount with ERROR_NOT_SUPPORTED; if it does
  // not, the test removes its folder and skips.
  if (shell::MoveToTrash(folder + "/probe") != shell::HRESULT_FROM_WIN32(shell::ERROR_NOT_SUPPORTED)) {
    std::filesystem::remove_all(folder);
    GTEST_SKIP() << "the Trash takes items from /dev/shm here";
  }
  WriteFile(folder + "/clip.mp4", "x");
  Show(folder);
  script::Focus(*list);
  SelectOnly("clip.mp4");
  script::ModalScript modal;
  // Answers are used in order: yes to the first question, then no to the second, which offers
  // permanent deletion.
  modal.Answer(mrYes);
  modal.Answer(mrNo);
  script::PressKey(win::VK_DELETE);
  EXPECT_TRUE(Exists(folder + "/clip.mp4")) << "the second answer was no";
  ASSERT_EQ(modal.Seen().size(), 2u);
  // The second question's text must mention both the refusal and the permanent delete.
  EXPECT_NE(modal.Seen()[1].find("cannot be moved to the Trash"), std::string::npos) << modal.Seen()[1];
  EXPECT_NE(modal.Seen()[1].find("delete it permanently"), std::string::npos) << modal.Seen()[1];
  // Two yes answers this time: the item leaves the disk and the list, and nothing lands in the
  // Trash.
  modal.Answer(mrYes);
  modal.Answer(mrYes);
  script::PressKey(win::VK_DELETE);
  EXPECT_FALSE(Exists(folder + "/clip.mp4"));
  EXPECT_FALSE(Exists(TrashedPath("clip.mp4"))) << "deleted for good, not moved to the Trash";
  EXPECT_EQ(IndexOf("clip.mp4"), -1);
  EXPECT_EQ(modal.Unanswered(), 0);
  // Removes the folder made by mkdtemp, along with its contents.
  std::filesystem::remove_all(folder);
}

// ---- drops ---------------------------------------------------------------------------------

TEST_F(ShellListTest, DropsGoToTheFolderItemUnderThePointerOrBesideTheItemsToTheFolder) {
  MakeDir(Path("box"));
  MakeDir(Path("elsewhere"));
  WriteFile(Path("elsewhere/payload.txt"), "p");
  WriteFile(Path("elsewhere/second.txt"), "s");
  Show(base);
  // Builds a data object for one file in elsewhere from the folder's id list, the folder bound
  // from it, and the item parsed from its name.
  auto dropOf = [&](const std::string& name) {
    shell::ComPtr<IShellFolder> folder;
    shell::IdListPtr folderList, item;
    EXPECT_TRUE(SUCCEEDED(PathToIdList(Path("elsewhere"), folderList.Put())));
    EXPECT_TRUE(SUCCEEDED(BindToShellFolder(folderList.Get(), &folder)));
    shell::ULONG eaten = 0;
    folder->ParseDisplayName(nullptr, nullptr, name.c_str(), &eaten, item.Put(), nullptr);
    return TDataObject_shlv::Create(folder.Get(), folderList.Get(), {item.Get()});
  };
  // A screen point at the centre of box's label, because DragEnter and Drop take screen
  // coordinates.
  const TRect box = Item("box")->DisplayRect(drLabel);
  const TPoint onBox = list->ClientToScreen(vcl::test::Centre(box));
  uint32_t effect = shell::DROPEFFECT_COPY;
  shell::ComPtr<IDataObject> payload = dropOf("payload.txt");
  // The drag events are called directly, with no real mouse; the effect is reset to copy before
  // each call because the list writes into it through the pointer.
  list->DragEnter(payload.Get(), win::MK_LBUTTON, win::POINT{onBox.x, onBox.y}, &effect);
  EXPECT_NE(effect & shell::DROPEFFECT_COPY, 0u);
  // LVM_GETITEMSTATE masked with LVIS_DROPHILITED returns only that bit, and it is set when box is
  // the drop target.
  const auto highlighted = win::SendMessage(list->Handle(), win::LVM_GETITEMSTATE,
                                           static_cast<win::WPARAM>(IndexOf("box")), win::LVIS_DROPHILITED);
  EXPECT_EQ(highlighted, static_cast<win::LRESULT>(win::LVIS_DROPHILITED)) << "the folder under the pointer";
  effect = shell::DROPEFFECT_COPY;
  // Dropping on a folder item copies into that folder.
  list->Drop(payload.Get(), 0, win::POINT{onBox.x, onBox.y}, &effect);
  EXPECT_TRUE(Exists(Path("box/payload.txt")));

  // (400, 250) in the 460 by 300 list lies below the few items, so no item is under the pointer.
  const TPoint beside = list->ClientToScreen(Point(400, 250));
  effect = shell::DROPEFFECT_COPY;
  shell::ComPtr<IDataObject> second = dropOf("second.txt");
  list->DragEnter(second.Get(), win::MK_LBUTTON, win::POINT{beside.x, beside.y}, &effect);
  list->Drop(second.Get(), 0, win::POINT{beside.x, beside.y}, &effect);
  EXPECT_TRUE(Exists(Path("second.txt"))) << "beside the items: into the list's folder";
  EXPECT_GE(IndexOf("second.txt"), 0) << "refreshed after the drop";
}

// A form file names the tree's list; the list then knows its tree.
TEST_F(ShellListTest, AFormFileLinksATreeToItsList) {
  auto* host = new TForm(form);
  // The form text is read into a new host form; ShellList = Files names a component defined later
  // in the same text, and the link must still resolve.
  ReadComponentText(*host,
                    "object Host: TForm\n"
                    "  object Tree: TCtShellTree\n"
                    "    Options = []\n"
                    "    ShellList = Files\n"
                    "  end\n"
                    "  object Files: TCtShellList\n"
                    "    Options = []\n"
                    "  end\n"
                    "end\n",
                    "host.form");
  auto& tree = script::Find<TCtShellTree>(*host, "Tree");
  auto& files = script::Find<TCtShellList>(*host, "Files");
  // Both directions are checked: the tree's control is the list, and the list names the tree.
  EXPECT_EQ(tree.ShellListControl(), &files);
  EXPECT_EQ(files.ShellTree(), &tree);
}

// ---- drives, refreshing, the tree link, icons, menus, the wheel ------------------------------

TEST_F(ShellListTest, AListShowingComputerFollowsDrivesThatComeAndGo) {
  // The volume list is shared with the source lambda, so changing it here changes what the next
  // check sees.
  auto volumes = std::make_shared<std::vector<shell::Volume>>();
  shell::SetVolumeSourceForTesting([volumes] { return *volumes; });
  shell::IdListPtr computer;
  // Computer's id list comes from the special folder CSIDL_DRIVES.
  ASSERT_TRUE(SUCCEEDED(GetSpecialFolderIdList(nullptr, shell::CSIDL_DRIVES, computer.Put())));
  TCtShellLocator drives;
  drives.SetIdList(computer.Get());
  list->SetFolder(&drives);
  // A second list on base, showing that volume changes do not refill a list that shows a plain
  // folder.
  TestList* other = MakeList();
  Show(base, other);
  int otherFills = 0;
  // other gets its own counter, set after its first fill.
  other->OnFillStart = [&](TObject*) { ++otherFills; };
  script::Pump();
  EXPECT_EQ(IndexOf("Memory Stick"), -1);

  *volumes = {shell::Volume{"/media/stick", "Memory Stick", shell::DRIVE_REMOVABLE}};
  // Each change is announced with CheckVolumeChanges, and the test then waits for the list to show
  // it.
  shell::CheckVolumeChanges();
  EXPECT_TRUE(script::PumpUntil([&] { return IndexOf("Memory Stick") >= 0; }, 3000)) << "the stick came";
  volumes->clear();
  shell::CheckVolumeChanges();
  EXPECT_TRUE(script::PumpUntil([&] { return IndexOf("Memory Stick") < 0; }, 3000)) << "and went";
  EXPECT_EQ(otherFills, 0) << "a list on another folder is not read again";
}

// The list is compared with the folder, not filled again: the items that
// stay are the same items, still selected and focused, read anew, and the
// view stays where it was.
TEST_F(ShellListTest, ARefreshKeepsTheItemsThatStayAndTheirSelection) {
  // Sixty files, f10.txt to f69.txt, enough to need vertical scrolling in a 300-pixel list.
  for (int i = 0; i < 60; ++i) WriteFile(Path("f" + std::to_string(10 + i) + ".txt"), "x");
  Show(base);
  script::Focus(*list);
  SelectOnly("f50.txt");
  TListItem* kept = Item("f50.txt");
  // Scrolling to f65 moves the view; its position is kept so it can be compared after the refresh.
  Item("f65.txt")->MakeVisible();
  const int scrolled = win::GetScrollPos(list->Handle(), win::SB_VERT);
  ASSERT_GT(scrolled, 0);
  // One file removed (f11), one added (g.txt) and one resized (f51): 60 - 1 + 1 leaves 60 items,
  // and g.txt sorts after every f name, so its index is 59.
  std::filesystem::remove(Path("f11.txt"));
  WriteFile(Path("g.txt"), "new");
  WriteFile(Path("f51.txt"), std::string(5000, 'x'));
  fills = 0;
  // F5 refreshes by comparing the list with the folder, and one fill is counted.
  script::PressKey(kF5);
  EXPECT_EQ(Item("f50.txt"), kept) << "the same item, not made again";
  EXPECT_TRUE(kept->Selected());
  EXPECT_TRUE(kept->Focused());
  EXPECT_EQ(IndexOf("f11.txt"), -1);
  EXPECT_EQ(IndexOf("g.txt"), 59) << "new items take their sorted place: the last";
  // f51 now holds 5000 bytes; 5000/1024 is about 4.9, shown as 5 KB.
  EXPECT_EQ(Text(IndexOf("f51.txt"), 1), "5 KB") << "read again";
  EXPECT_EQ(win::GetScrollPos(list->Handle(), win::SB_VERT), scrolled);
  EXPECT_EQ(fills, 1);
}

// An item the list fails to add is told in a message box, and the failure
// goes on to whoever refreshed.
TEST_F(ShellListTest, AnItemThatFailsToBeAddedIsToldAndTheFailureGoesOn) {
  // two.txt appears after the first fill, so the refresh has a new item to add.
  WriteFile(Path("one.txt"), "1");
  Show(base);
  WriteFile(Path("two.txt"), "2");
  // The handler throws for every new item; the list shows a box about the failure and rethrows to
  // the caller of RefreshItems.
  list->OnAddItem = [](TObject*, IShellFolder*, LPCITEMIDLIST, LPCITEMIDLIST, shell::ULONG, bool&) {
    throw vcl::Exception("the handler failed");
  };
  // One answer for that box.
  script::ModalScript modal;
  modal.Answer(mrOk);
  EXPECT_THROW(list->RefreshItems(), vcl::Exception);
  EXPECT_EQ(modal.Seen(), std::vector<std::string>{"Clipshift: Exception in AddNewShellItem"});
}

TEST_F(ShellListTest, SettingTheFolderMovesTheLinkedTree) {
  MakeDir(Path("one"));
  // beside lies in the process home, outside the tree's base, so the tree has no node for it.
  MakeDir(ProcessHome().Path("beside"));
  auto* tree = new TCtShellTree(form);
  tree->SetBounds(0, 0, 200, 300);
  tree->SetOptions(TCtShellTreeOptions{stoAutoFill, stoVirtualFolders});
  tree->SetParent(form);
  list->SetLeft(210);
  TCtShellLocator root;
  root.SetPathName(base);
  tree->SetBaseFolder(&root);
  // Here the link is made from the tree's side by control rather than through TreeLink.
  tree->SetShellListControl(list);
  script::Pump();
  // Setting the list's folder moves the tree's selection to match.
  Show(Path("one"));
  EXPECT_EQ(tree->SelectedPathName(), Path("one"));
  EXPECT_EQ(list->FolderPath(), Path("one"));
  Show(ProcessHome().Path("beside"));
  EXPECT_EQ(list->FolderPath(), ProcessHome().Path("beside")) << "a folder the tree cannot reach is still shown";
  tree->Free();
}

// A selection the tree holds back (a key press with a list linked) goes
// before the list's own refresh.
TEST_F(ShellListTest, TheDelayedRefreshLetsTheTreesHeldBackSelectionGoFirst) {
  // Two sibling folders, so one Down key in the tree moves the selection from a to b.
  for (const char* name : {"a", "b"}) MakeDir(Path(name));
  auto* tree = new TCtShellTree(form);
  tree->SetBounds(0, 0, 200, 300);
  tree->SetOptions(TCtShellTreeOptions{stoAutoFill, stoVirtualFolders});
  tree->SetParent(form);
  list->SetLeft(210);
  tree->SetShellList(list->TreeLink());
  TCtShellLocator root;
  root.SetPathName(base);
  tree->SetBaseFolder(&root);
  Show(Path("a"));
  script::Focus(*tree);
  // The key moves the tree while the list stays on a, because the tree holds the selection back.
  script::PressKey(win::VK_DOWN);
  ASSERT_EQ(tree->SelectedPathName(), Path("b"));
  ASSERT_EQ(list->FolderPath(), Path("a")) << "held back";
  std::vector<std::string> shownWhenFilled;
  // Records the list's folder at the start of each fill.
  list->OnFillStart = [&](TObject*) { shownWhenFilled.push_back(list->Folder()->GetPathName()); };
  // Fires the delay timer by hand: the held-back selection must reach the list before the list's
  // refresh fills, so the first fill already reads b.
  list->DelayTimerFired();
  EXPECT_EQ(list->FolderPath(), Path("b"));
  ASSERT_FALSE(shownWhenFilled.empty());
  EXPECT_EQ(shownWhenFilled.front(), Path("b"));
  tree->Free();
}

TEST_F(ShellListTest, IconsComeFromTheEventTheItemsOwnIndexOrTheShell) {
  WriteFile(Path("asked.txt"), "x");
  WriteFile(Path("own.txt"), "x");
  WriteFile(Path("shell.txt"), "x");
  // Only asked.txt gets an index from the event, 7; every other item keeps its own.
  list->OnGetImageIndex = [this](TObject*, TListItem* item) {
    if (list->ListData(item)->DisplayName() == "asked.txt") item->SetImageIndex(7);
  };
  Show(base);
  // own.txt gets index 3 after the fill, set on the item itself.
  Item("own.txt")->SetImageIndex(3);
  // Reads the image index the window reports for a caption's row.
  auto image = [&](const std::string& caption) {
    win::LVITEM item;
    item.mask = win::LVIF_IMAGE;
    item.iItem = IndexOf(caption);
    win::SendMessage(list->Handle(), win::LVM_GETITEM, 0, reinterpret_cast<win::LPARAM>(&item));
    return item.iImage;
  };
  shell::IdListPtr shellItem;
  ASSERT_TRUE(SUCCEEDED(PathToIdList(Path("shell.txt"), shellItem.Put())));
  EXPECT_EQ(image("asked.txt"), 7);
  EXPECT_EQ(image("own.txt"), 3);
  // shell.txt has neither kind of index, so it must match the system small-icon index for its id
  // list.
  EXPECT_EQ(image("shell.txt"), GetSystemIconIndex(shellItem.Get(), shell::SHGFI_SMALLICON));
}

// The shell's menu offers renaming only for a focused item with a path.
TEST_F(ShellListTest, TheMenuOffersRenamingOnlyForAFocusedItemWithAPath) {
  // Fills from the desktop through the recording wrapper, so each menu request records its flags
  // instead of showing a real menu.
  shell::ComPtr<IShellFolder> desktop;
  ASSERT_TRUE(SUCCEEDED(DesktopFolder(&desktop)));
  auto recording = shell::ComPtr<PlainFolder>::Adopt(new PlainFolder(desktop.Get()));
  std::vector<shell::UINT> flags;
  recording->menuFlags = &flags;
  // A null folder id list is passed for the desktop.
  list->FillList(recording.Get(), nullptr);
  script::Focus(*list);
  // Pop-ups opened during the loop are handled by the script.
  script::PopupScript popups;
  for (const char* name : {"Computer", "Home"}) {
    SelectOnly(name);
    // The menu key opens one menu per item, Computer first, so flags[0] and flags[1] follow that
    // order.
    script::PressKey(win::VK_APPS);
  }
  ASSERT_EQ(flags.size(), 2u);
  EXPECT_EQ(flags[0] & shell::CMF_CANRENAME, 0u) << "Computer has no path";
  EXPECT_NE(flags[1] & shell::CMF_CANRENAME, 0u) << "Home has one";
}

// The button that opened a menu going up is not a second menu; a later
// right click opens the menu again.
TEST_F(ShellListTest, ARightClickAfterAMenuFromTheKeyboardOpensTheMenuAgain) {
  WriteFile(Path("clip.mp4"), "x");
  Show(base);
  script::Focus(*list);
  SelectOnly("clip.mp4");
  script::PopupScript popups;
  // The menu key opens the first menu; the right click afterwards must count as a second one.
  script::PressKey(win::VK_APPS);
  EXPECT_EQ(list->menusOpened, 1);
  // A right click on the label, made after the keyboard menu.
  vcl::test::ClickAt(*list, vcl::test::Centre(Item("clip.mp4")->DisplayRect(drLabel)), true);
  EXPECT_EQ(list->menusOpened, 2);
  EXPECT_EQ(popups.Unanswered(), 2) << "both dismissed";
}

// Shell extensions ask their host window for the process's shell browser.
TEST_F(ShellListTest, TheHostWindowAnswersTheShellBrowser) {
  // A bare COM object answering to IID_IShellBrowser, which is enough to compare pointers.
  class Browser final : public shell::ComObject<shell::IUnknown, shell::IID_IShellBrowser> {};
  // Sends WM_USER + 7 to the list and returns its result unchanged.
  const auto answer = [&] { return win::SendMessage(list->Handle(), win::WM_USER + 7, 0, 0); };
  EXPECT_EQ(answer(), 0) << "none registered";
  auto browser = shell::ComPtr<Browser>::Adopt(new Browser);
  // Once the object is registered, the list answers with its IUnknown pointer; clearing the
  // registration brings back 0.
  shell::SHSetInstanceExplorer(browser.Get());
  EXPECT_EQ(answer(), reinterpret_cast<win::LRESULT>(static_cast<shell::IUnknown*>(browser.Get())));
  shell::SHSetInstanceExplorer(nullptr);
  EXPECT_EQ(answer(), 0);
}

// In list style a notch scrolls the columns sideways, one line; in report
// style the rows move.
TEST_F(ShellListTest, TheWheelScrollsSidewaysInListStyle) {
  // Two hundred files in list style fill more columns than fit, so a horizontal scroll range
  // exists.
  for (int i = 0; i < 200; ++i) WriteFile(Path("clip" + std::to_string(100 + i) + ".mp4"), "x");
  list->SetViewStyle(vsList);
  Show(base);
  script::Focus(*list);
  ASSERT_EQ(win::GetScrollPos(list->Handle(), win::SB_HORZ), 0);
  // A negative delta moves the view right, and a positive one brings it back to 0.
  script::TurnWheel(*list, -win::WHEEL_DELTA);
  const int sideways = win::GetScrollPos(list->Handle(), win::SB_HORZ);
  EXPECT_GT(sideways, 0);
  script::TurnWheel(*list, win::WHEEL_DELTA);
  EXPECT_EQ(win::GetScrollPos(list->Handle(), win::SB_HORZ), 0);
  // In report style the same notch moves rows, so only the vertical position changes.
  list->SetViewStyle(vsReport);
  script::Pump();
  script::TurnWheel(*list, -win::WHEEL_DELTA);
  EXPECT_EQ(win::GetScrollPos(list->Handle(), win::SB_HORZ), 0);
  EXPECT_GT(win::GetScrollPos(list->Handle(), win::SB_VERT), 0);
}

// ---- dragging out ----------------------------------------------------------------------------

// A drag played step by step through the pointer: a press, moves, the
// release over the target and, when the drop asks what to do, a letter.
struct DragCase {
  const char* name;
  // Right-button drops ask what to do; left-button drops do not, as the cases below show.
  bool rightButton;
  const char* answer;  // the letter for the drop's question; null: no question
  bool moved;          // else copied
};

class ShellDragOutTest : public ShellListTest, public ::testing::WithParamInterface<DragCase> {
 protected:
  // The tree lists base with drag and drop on, and the list moves to the right of it so the two do
  // not overlap.
  TCtShellTree* MakeTree() {
    auto* tree = new TCtShellTree(form);
    tree->SetBounds(0, 0, 200, 300);
    tree->SetOptions(TCtShellTreeOptions{stoAutoFill, stoVirtualFolders, stoOleDrag, stoOleDrop});
    tree->SetParent(form);
    list->SetLeft(210);
    TCtShellLocator root;
    root.SetPathName(base);
    tree->SetBaseFolder(&root);
    script::Pump();
    return tree;
  }
  // Plays the drag from a client point of one control to one of another.
  void Drag(TControl& from, TPoint start, TControl& to, TPoint end, const DragCase& c) {
    // Both points are converted to screen coordinates, because injected mouse input works in
    // screen space.
    const TPoint a = from.ClientToScreen(start), b = to.ClientToScreen(end);
    const auto button = c.rightButton ? win::MouseButton::Right : win::MouseButton::Left;
    // Seven steps: move to the start, press, move 12 right and 2 down, go halfway, reach the end,
    // move one more pixel, and release there.
    std::vector<std::function<void()>> steps = {
        [=] { win::InjectMouseMove({a.x, a.y}); },
        [=] { win::InjectMouseButton(button, true, {a.x, a.y}); },
        [=] { win::InjectMouseMove({a.x + 12, a.y + 2}); },
        [=] { win::InjectMouseMove({(a.x + b.x) / 2, (a.y + b.y) / 2}); },
        [=] { win::InjectMouseMove({b.x, b.y}); },
        [=] { win::InjectMouseMove({b.x + 1, b.y}); },
        [=] { win::InjectMouseButton(button, false, {b.x + 1, b.y}); }};
    // Inserting at end() - 1 puts each extra step before the release, while the button is still
    // down.
    for (const std::function<void()>& extra : during) steps.insert(steps.end() - 1, extra);
    // The letter is typed after the release, answering the question a right-button drop asks.
    if (c.answer) steps.push_back([text = c.answer] { win::InjectText(text); });
    // TimedSteps is given the steps and 40; the pump below must see it done within 10000 or the
    // test fails.
    qelo::test::TimedSteps timed(std::move(steps), 40);
    ASSERT_TRUE(script::PumpUntil([&] { return timed.Done(); }, 10000));
    // A further 200 of pumping lets the drop's refreshes arrive before the checks.
    script::PumpUntil([] { return false; }, 200);
  }
  // Filled by a test before it calls Drag; empty means no extra steps.
  std::vector<std::function<void()>> during;  // steps while the drag goes on
};

// Left drags move within one volume; the right-button cases answer c to copy or m to move.
TEST_P(ShellDragOutTest, AFolderDraggedOutOfTheTreeLandsInTheListsFolder) {
  const DragCase& c = GetParam();
  MakeDir(Path("box"));
  WriteFile(Path("box/inside.txt"), "x");
  MakeDir(Path("to"));
  TCtShellTree* tree = MakeTree();
  Show(Path("to"));
  TTreeNode* box = ChildNamed(tree->Items()->GetFirstNode(), "box");
  ASSERT_NE(box, nullptr);
  // Drags from box's label to a point in the list away from any item, so the drop goes into the
  // list's folder, to.
  Drag(*tree, vcl::test::Centre(box->DisplayRect(true)), *list, Point(100, 200), c);
  EXPECT_TRUE(Exists(Path("to/box/inside.txt")));
  EXPECT_EQ(Exists(Path("box")), !c.moved);
  EXPECT_EQ(ChildNamed(tree->Items()->GetFirstNode(), "box") != nullptr, !c.moved) << "the tree was read again";
  EXPECT_EQ(Captions(), std::vector<std::string>{"box"}) << "and so was the list";
  tree->Free();
}

TEST_P(ShellDragOutTest, AFileDraggedOutOfTheListLandsInTheTreesFolder) {
  const DragCase& c = GetParam();
  MakeDir(Path("bin"));
  MakeDir(Path("from"));
  WriteFile(Path("from/clip.mp4"), "movie");
  TCtShellTree* tree = MakeTree();
  Show(Path("from"));
  // The list's own menu does not open while its items are dragged.
  during.push_back([this] { win::SendMessage(list->Handle(), win::WM_CONTEXTMENU, 0, -1); });
  TTreeNode* bin = ChildNamed(tree->Items()->GetFirstNode(), "bin");
  ASSERT_NE(bin, nullptr);
  // Drags from clip.mp4's label in the list to bin's label in the tree.
  Drag(*list, vcl::test::Centre(Item("clip.mp4")->DisplayRect(drLabel)), *tree,
       vcl::test::Centre(bin->DisplayRect(true)), c);
  EXPECT_EQ(qelo::test::ReadFile(Path("bin/clip.mp4")), "movie");
  EXPECT_EQ(Exists(Path("from/clip.mp4")), !c.moved);
  EXPECT_EQ(IndexOf("clip.mp4") >= 0, !c.moved) << "the list was read again";
  // The WM_CONTEXTMENU sent during the drag opened no menu.
  EXPECT_EQ(list->menusOpened, 0);
  tree->Free();
}

// Three cases, each run for both drag directions.
INSTANTIATE_TEST_SUITE_P(Buttons, ShellDragOutTest,
                         ::testing::Values(DragCase{"LeftMovesWithinAVolume", false, nullptr, true},
                                           DragCase{"RightAsksAndCopies", true, "c", false},
                                           DragCase{"RightAsksAndMoves", true, "m", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qelo::ct::test
