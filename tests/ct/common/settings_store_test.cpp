// The settings-store component: its defaults, the reopen flag its setters
// keep, and a form file that places it and sets it by name.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ct/common/ct_common_regini.h"
#include "vcl/form_reader.h"

namespace qelo::ct {
namespace {

// Stands in for the code that opens the store.
class TOpenedRegIniFile : public TCtRegIniFile {
 public:
  using TCtRegIniFile::TCtRegIniFile;
  // MarkOpened clears the reopen flag, which a new store reports as set, so the setter tests start
  // from a store that needs no reopening.
  void Open() { MarkOpened(); }
};

TEST(SettingsStore, DefaultsAreAnIniFileWithFullAccessUnderTheCurrentUser) {
  TCtRegIniFile store(nullptr);
  // These are the property values a store gets on construction, read back by property name through
  // the class information.
  EXPECT_EQ(vcl::GetStrProp(store, "Path"), "");
  EXPECT_EQ(vcl::GetEnumProp(store, "PathType"), "ptIniFile");
  EXPECT_EQ(vcl::GetEnumProp(store, "RegKey"), "hkeyCurrentUser");
  EXPECT_EQ(vcl::GetSetProp(store, "RegAccess"), "keyAllAccess");
  EXPECT_EQ(vcl::GetEnumProp(store, "SpecialFolder"), "sfNone");
  EXPECT_EQ(vcl::GetEnumProp(store, "FileEncoding"), "feDefault");
  EXPECT_TRUE(store.ReopenNeeded());
}

// Each property gets its own new store, so a flag set by one case cannot carry over into the next.
// Setting the value the store already holds must leave the flag clear. Only a different value sets
// it.
TEST(SettingsStore, OnlyAChangedValueAsksForReopening) {
  struct Case {
    const char* property;
    std::function<void(TCtRegIniFile&)> same, changed;
  } cases[] = {
      {"Path", [](TCtRegIniFile& s) { s.SetPath(""); }, [](TCtRegIniFile& s) { s.SetPath("clipshift.ini"); }},
      {"PathType", [](TCtRegIniFile& s) { s.SetPathType(ptIniFile); },
       [](TCtRegIniFile& s) { s.SetPathType(ptRegistry); }},
      {"RegKey", [](TCtRegIniFile& s) { s.SetRegKey(hkeyCurrentUser); },
       [](TCtRegIniFile& s) { s.SetRegKey(hkeyLocalMachine); }},
      {"RegAccess", [](TCtRegIniFile& s) { s.SetRegAccess({keyAllAccess}); },
       [](TCtRegIniFile& s) { s.SetRegAccess({keyRead, keyWrite}); }},
      {"SpecialFolder", [](TCtRegIniFile& s) { s.SetSpecialFolder(sfNone); },
       [](TCtRegIniFile& s) { s.SetSpecialFolder(sfUserDocuments); }},
      {"FileEncoding", [](TCtRegIniFile& s) { s.SetFileEncoding(feDefault); },
       [](TCtRegIniFile& s) { s.SetFileEncoding(feUTF8); }},
  };
  for (const Case& c : cases) {
    TOpenedRegIniFile store(nullptr);
    store.Open();
    c.same(store);
    EXPECT_FALSE(store.ReopenNeeded()) << c.property;
    c.changed(store);
    EXPECT_TRUE(store.ReopenNeeded()) << c.property;
  }
}

// The form class records Store as a named field, so the form reader can put the object it creates
// into that pointer.
class TfrmStoreSample : public vcl::TComponent {
  QELO_VCL_CLASS()
 public:
  using vcl::TComponent::TComponent;
  TCtRegIniFile* Store = nullptr;
};

// The class information is built once, in a function-local static, and chains to TComponent's so
// inherited properties stay readable.
const vcl::ClassInfo& TfrmStoreSample::StaticClass() {
  static const vcl::ClassInfo info =
      vcl::ClassBuilder<TfrmStoreSample>("TfrmStoreSample", vcl::TComponent::StaticClass())
          .Field("Store", &TfrmStoreSample::Store)
          .Done();
  return info;
}

TEST(SettingsStore, AFormPlacesItAndSetsItsPropertiesByName) {
  // The reader creates nested objects by class name, so TCtRegIniFile must be registered before
  // the text is read.
  vcl::RegisterClass(TCtRegIniFile::StaticClass());
  TfrmStoreSample form(nullptr);
  // The C++ string holds one backslash per doubled one, so the text holds a single backslash and
  // the Path reads back with one. RegAccess uses set syntax with two members.
  vcl::ReadComponentText(form,
                         "object frmStoreSample: TfrmStoreSample\n"
                         "  object Store: TCtRegIniFile\n"
                         "    Path = 'Clipshift\\Settings'\n"
                         "    PathType = ptRegistry\n"
                         "    RegKey = hkeyLocalMachine\n"
                         "    RegAccess = [keyQueryValue, keyRead]\n"
                         "    SpecialFolder = sfUserAppDataLocal\n"
                         "    FileEncoding = feUnicode\n"
                         "  end\n"
                         "end\n",
                         "store.form");
  ASSERT_NE(form.Store, nullptr);
  EXPECT_EQ(form.Store->Path(), "Clipshift\\Settings");
  EXPECT_EQ(form.Store->PathType(), ptRegistry);
  EXPECT_EQ(form.Store->RegKey(), hkeyLocalMachine);
  EXPECT_EQ(form.Store->RegAccess(), TCtRegAccess({keyQueryValue, keyRead}));
  EXPECT_EQ(form.Store->SpecialFolder(), sfUserAppDataLocal);
  EXPECT_EQ(form.Store->FileEncoding(), feUnicode);
}

}  // namespace
}  // namespace qelo::ct
