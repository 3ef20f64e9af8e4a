// The shell locator (lists, special folders, change events, the stored
// "Pidl" data and damaged data refused), the details adapter, and the
// unit's shared column widths and "DirectoryCols" reading.
#include <gtest/gtest.h>

#include <cstring>

#include "ct/shell/ct_shell_ctrls_locator.h"
#include "ct/shell/ct_shell_ctrls_unit.h"
#include "ct/shell/ct_shell_utils.h"
#include "shell/special_folders.h"
#include "shell/volumes.h"
#include "shell_fixture.h"
#include "vcl/form_reader.h"

namespace qelo::ct {
namespace {

using shell::IdListPtr;

class ShellLocator : public ::testing::Test {
 protected:
  void SetUp() override {
    // Before each test the volume source is swapped for one that yields no volumes, and after each
    // test it is handed an empty function again.
    shell::SetVolumeSourceForTesting([] { return std::vector<shell::Volume>{}; });
    // The handler only counts, so each test checks `changes` against the number of events it
    // expects so far.
    locator.OnChange = [this](vcl::TObject*) { ++changes; };
  }
  void TearDown() override { shell::SetVolumeSourceForTesting({}); }
  test::FakeHome home;
  TCtShellLocator locator;
  int changes = 0;
};

// Because the locator held nothing before, setting a list made by ILClone(nullptr) is expected to
// leave IdList null and to fire no event.
TEST_F(ShellLocator, TheDesktopsEmptyListHoldsNothing) {
  IdListPtr empty(shell::ILClone(nullptr));
  locator.SetIdList(empty.Get());
  EXPECT_EQ(locator.IdList(), nullptr);
  EXPECT_EQ(locator.GetPathName(), "");
  EXPECT_EQ(changes, 0);  // nothing before, nothing now
}

// Traced: a gives 1, a again stays at 1, b gives 2, an unparsable path clears the folder and gives
// 3, the special folder gives 4, and the home path gives 5 even though CSIDL_PROFILE resolves to
// that same folder (see the form test below).
TEST_F(ShellLocator, ChangesFireOnlyWhenTheFolderChanges) {
  test::MakeDir(home.Path("a"));
  test::MakeDir(home.Path("b"));
  locator.SetPathName(home.Path("a"));
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(locator.GetPathName(), home.Path("a"));
  locator.SetPathName(home.Path("a"));
  EXPECT_EQ(changes, 1);
  locator.SetPathName(home.Path("b"));
  EXPECT_EQ(changes, 2);
  locator.SetPathName(home.Path("missing"));  // cannot be parsed: no folder
  EXPECT_EQ(changes, 3);
  EXPECT_EQ(locator.IdList(), nullptr);
  locator.SetSpecialFolder(shell::CSIDL_PROFILE);
  EXPECT_EQ(changes, 4);
  locator.SetPathName(home.path());  // from a special folder always fires
  EXPECT_EQ(changes, 5);

  // Assign copies the folder, so the two locators compare equal. Assigning an equal source fires
  // nothing, while assigning nullptr clears the list and fires once.
  TCtShellLocator other;
  other.Assign(&locator);
  EXPECT_TRUE(other.IsEqual(locator));
  int otherChanges = 0;
  other.OnChange = [&](vcl::TObject*) { ++otherChanges; };
  other.Assign(&locator);  // equal: no event
  EXPECT_EQ(otherChanges, 0);
  other.Assign(nullptr);
  EXPECT_EQ(otherChanges, 1);
  EXPECT_EQ(other.IdList(), nullptr);
}

TEST_F(ShellLocator, ASpecialFolderIsStoredByNumberAndFetchedWhenAsked) {
  test::MakeDir(home.Path("Videos"));
  locator.SetSpecialFolder(shell::CSIDL_MYVIDEO);
  // A special folder is written as two bytes: tag 1, then the folder number.
  std::vector<uint8_t> stored = locator.WritePidlData();
  EXPECT_EQ(stored, (std::vector<uint8_t>{1, shell::CSIDL_MYVIDEO}));
  TCtShellLocator read;
  read.ReadPidlData(stored);
  EXPECT_EQ(read.Kind(), TCtShellLocator::kBySpecialFolder);
  EXPECT_EQ(read.SpecialFolder(), shell::CSIDL_MYVIDEO);
  // The double negative expects HasPidlData to be true after reading.
  EXPECT_FALSE(read.HasPidlData() == false);
  EXPECT_EQ(read.GetPathName(), home.Path("Videos"));  // fetched now
  EXPECT_TRUE(read.IsEqual(locator));

  TCtShellLocator byList;
  EXPECT_FALSE(byList.HasPidlData());
  byList.SetPathName(home.Path("Videos"));
  TCtShellLocator back;
  back.ReadPidlData(byList.WritePidlData());
  EXPECT_EQ(back.GetPathName(), home.Path("Videos"));
  TCtShellLocator desktop;
  // Tag 0 followed by a four-byte size of 0 reads back as special folder 0, not as a list.
  desktop.ReadPidlData({0, 0, 0, 0, 0});  // size 0: the desktop
  EXPECT_EQ(desktop.Kind(), TCtShellLocator::kBySpecialFolder);
  EXPECT_EQ(desktop.SpecialFolder(), 0);
}

// From withSize, the layout is byte 0 as the tag, bytes 1 to 4 as the list size in native byte
// order, and the list after them. So real is the total size less those 5 header bytes.
TEST_F(ShellLocator, StoredDataWhoseSizesLieIsRefused) {
  test::MakeDir(home.Path("Videos"));
  locator.SetPathName(home.Path("Videos"));
  std::vector<uint8_t> good = locator.WritePidlData();
  auto withSize = [&](uint32_t size) {
    std::vector<uint8_t> d = good;
    std::memcpy(d.data() + 1, &size, sizeof size);
    return d;
  };
  const uint32_t real = static_cast<uint32_t>(good.size() - 5);
  const std::vector<std::vector<uint8_t>> damaged = {
      {},                                        // nothing at all
      {0, 1},                                    // a size cut short
      {1},                                       // a folder number missing
      withSize(real + 100),                      // more bytes claimed than there are
      withSize(0x7FFFFFFF),
      withSize(real - 1),                        // the list's terminator left out
      std::vector<uint8_t>{0, 4, 0, 0, 0, 1, 0, 0, 0},  // a count of 1
  };
  // Every damaged input must throw EReadError and leave the locator with no list. Streaming
  // data.size() tells the failing cases apart in the message.
  for (const auto& data : damaged) {
    TCtShellLocator read;
    EXPECT_THROW(read.ReadPidlData(data), vcl::EReadError) << data.size();
    EXPECT_EQ(read.IdList(), nullptr);
  }
}

TEST_F(ShellLocator, FormFilesCarryTheStoredData) {
  // The reader registered under "Pidl" is called directly with a form value. A Binary value of tag
  // 1 and CSIDL_PROFILE must resolve to the fake home, and an Integer value is refused.
  const vcl::DefinedPropertyReader* reader = TCtShellLocator::StaticClass().FindDefinedProperty("Pidl");
  ASSERT_NE(reader, nullptr);
  vcl::FormValue value;
  value.type = vcl::FormValue::Type::Binary;
  value.bytes = {1, shell::CSIDL_PROFILE};
  TCtShellLocator read;
  (*reader)(read, value);
  EXPECT_EQ(read.GetPathName(), home.path());
  value.type = vcl::FormValue::Type::Integer;
  EXPECT_THROW((*reader)(read, value), vcl::EReadError);
}

// A folder whose second column is hidden by default.
class HidingFolder final : public shell::IShellFolder2 {
 public:
  // Holds a shared reference to the real folder. Only GetDefaultColumnState and GetDetailsOf are
  // forwarded, and the other folder calls return E_NOTIMPL.
  explicit HidingFolder(shell::IShellFolder2* real) : real_(shell::ComPtr<shell::IShellFolder2>::Share(real)) {}
  HRESULT QueryInterface(shell::REFIID iid, void** o) override {
    if (iid == shell::IID_IShellFolder2 || iid == shell::IID_IShellFolder || iid == shell::IID_IUnknown) {
      *o = static_cast<shell::IShellFolder2*>(this);
      return shell::S_OK;
    }
    *o = nullptr;
    return shell::E_NOINTERFACE;
  }
  // The counts are fixed because the object lives on the test's stack, so reference counting never
  // frees it.
  shell::ULONG AddRef() override { return 2; }
  shell::ULONG Release() override { return 1; }
  HRESULT ParseDisplayName(shell::HWND, void*, const char*, shell::ULONG*, shell::LPITEMIDLIST*, shell::ULONG*) override {
    return shell::E_NOTIMPL;
  }
  HRESULT EnumObjects(shell::HWND, shell::DWORD, shell::IEnumIDList**) override { return shell::E_NOTIMPL; }
  HRESULT BindToObject(LPCITEMIDLIST, void*, shell::REFIID, void**) override { return shell::E_NOTIMPL; }
  HRESULT CompareIDs(shell::LPARAM, LPCITEMIDLIST, LPCITEMIDLIST) override { return shell::E_NOTIMPL; }
  HRESULT CreateViewObject(shell::HWND, shell::REFIID, void**) override { return shell::E_NOTIMPL; }
  HRESULT GetAttributesOf(shell::UINT, LPCITEMIDLIST const*, shell::ULONG*) override { return shell::E_NOTIMPL; }
  HRESULT GetUIObjectOf(shell::HWND, shell::UINT, LPCITEMIDLIST const*, shell::REFIID, shell::UINT*, void**) override {
    return shell::E_NOTIMPL;
  }
  HRESULT GetDisplayNameOf(LPCITEMIDLIST, shell::DWORD, shell::STRRET*) override { return shell::E_NOTIMPL; }
  HRESULT SetNameOf(shell::HWND, LPCITEMIDLIST, const char*, shell::DWORD, shell::LPITEMIDLIST*) override {
    return shell::E_NOTIMPL;
  }
  HRESULT GetDefaultColumnState(shell::UINT column, shell::DWORD* state) override {
    HRESULT hr = real_->GetDefaultColumnState(column, state);
    // The real state is fetched first, and then only column 1 loses its on-by-default bit. The
    // real call's result is returned unchanged.
    if (column == 1) *state &= ~shell::SHCOLSTATE_ONBYDEFAULT;
    return hr;
  }
  HRESULT GetDetailsOf(LPCITEMIDLIST item, shell::UINT column, shell::SHELLDETAILS* details) override {
    return real_->GetDetailsOf(item, column, details);
  }

 private:
  shell::ComPtr<shell::IShellFolder2> real_;
};

// Asks for header details (a null item) for columns 0, 1, 2 and so on until the first failure, and
// returns how many succeeded. Each header's string goes to TakeStrRet before the loop moves on.
int ColumnCount(shell::IShellDetails* details) {
  int count = 0;
  for (shell::UINT c = 0;; ++c) {
    shell::SHELLDETAILS d;
    if (FAILED(details->GetDetailsOf(nullptr, c, &d))) return count;
    shell::TakeStrRet(&d.str, nullptr);
    ++count;
  }
}

// The plain folder gives 4 columns. Hiding column 1 by default cuts the count to 1, so the adapter
// stops at the first column not shown by default. A null folder yields no adapter.
TEST_F(ShellLocator, DetailsEndAtAColumnHiddenByDefault) {
  shell::ComPtr<IShellFolder> folder = test::BindPath(home.path());
  shell::ComPtr<shell::IShellDetails> details = GetShellDetails(folder.Get());
  ASSERT_TRUE(details);
  EXPECT_EQ(ColumnCount(details.Get()), 4);
  EXPECT_EQ(details->ColumnClick(0), shell::E_NOTIMPL);
  shell::ComPtr<shell::IShellFolder2> real;
  ASSERT_EQ(folder.As(shell::IID_IShellFolder2, &real), shell::S_OK);
  HidingFolder hiding(real.Get());
  shell::ComPtr<shell::IShellDetails> cut = GetShellDetails(&hiding);
  ASSERT_TRUE(cut);
  EXPECT_EQ(ColumnCount(cut.Get()), 1);
  EXPECT_FALSE(GetShellDetails(nullptr));
}

TEST(ShellCtrlsUnit, SavedWidthsAndDirectoryColsAreReadOnlyWhenTheyFit) {
  // InitializeShellCtrls runs first, so nothing is saved yet and the load yields no widths.
  InitializeShellCtrls();
  EXPECT_FALSE(LoadColumnWidths());
  SaveColumnWidths({200, 60, 100});
  EXPECT_EQ(*LoadColumnWidths(), (std::vector<int32_t>{200, 60, 100}));
  std::vector<uint8_t>& stream = SharedColumnWidthStream();
  int32_t lie = 1000;
  // The first four bytes of the shared stream hold the count. Overwriting them with 1000 while
  // only three widths follow must make the load refuse.
  std::memcpy(stream.data(), &lie, sizeof lie);
  EXPECT_FALSE(LoadColumnWidths());  // a count the bytes cannot hold

  // Each width is two bytes, low byte first: 200,0 gives 200, 60,0 gives 60, and so on.
  const std::vector<uint8_t> four = {200, 0, 60, 0, 100, 0, 120, 0};
  EXPECT_EQ(*DirectoryColsWidths(four), (std::array<int, 4>{200, 60, 100, 120}));
  EXPECT_FALSE(DirectoryColsWidths({200, 0, 60, 0, 100, 0}));  // under 8 bytes: not four words
  // Both inputs are filled with ones. 22 bytes are accepted and 23 refused, so the size limit lies
  // between them.
  EXPECT_FALSE(DirectoryColsWidths(std::vector<uint8_t>(23, 1)));
  EXPECT_TRUE(DirectoryColsWidths(std::vector<uint8_t>(22, 1)));
  EXPECT_EQ(MouseHoverTime(), 400u);
  EXPECT_GE(MouseHoverWidth(), 1);
  EXPECT_NE(ShellIdListFormat(), 0);
  // The format must match the one registered under the name "Shell IDList Array", not merely be
  // nonzero.
  EXPECT_EQ(ShellIdListFormat(), shell::RegisterClipboardFormat("Shell IDList Array"));
  // After finalizing, the shared width stream is expected to be empty.
  FinalizeShellCtrls();
  EXPECT_TRUE(SharedColumnWidthStream().empty());
}

}  // namespace
}  // namespace qelo::ct
