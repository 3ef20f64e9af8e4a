// Special folders from a private home folder and its user-dirs file, and
// the texts of errors and formatted messages.
#include <gtest/gtest.h>

#include "shell/errors.h"
#include "shell/namespace.h"
#include "shell/special_folders.h"
#include "shell_fixture.h"

namespace qelo::shell {
namespace {

using test::FakeHome;
using test::MakeDir;

// Defaults are resolved against the fake HOME. SendTo lies under XDG_DATA_HOME, which FakeHome
// sets to home/data. Drives have no path.
TEST(SpecialFolders, DefaultsLieUnderTheHomeFolder) {
  FakeHome home;
  EXPECT_EQ(HomeDirectory(), home.path());
  EXPECT_EQ(SpecialFolderPath(CSIDL_PERSONAL), home.Path("Documents"));
  EXPECT_EQ(SpecialFolderPath(CSIDL_MYVIDEO), home.Path("Videos"));
  EXPECT_EQ(SpecialFolderPath(CSIDL_PROFILE), home.path());
  EXPECT_EQ(SpecialFolderPath(CSIDL_SENDTO), home.Path("data/clipshift/SendTo"));
  EXPECT_EQ(SpecialFolderPath(CSIDL_DRIVES), "");
  // No desktop folder exists yet.
  EXPECT_EQ(SpecialFolderPath(CSIDL_DESKTOPDIRECTORY), "");
}

// The file's values may use $HOME and escaped quotes, and a line may start with spaces. The
// unquoted relative value for music is ignored, so music falls back to home/Music even though that
// folder was never made.
TEST(SpecialFolders, UserDirsFileDecides) {
  FakeHome home;
  MakeDir(home.Path("Filme"));
  MakeDir(home.Path("My \"Docs\""));
  MakeDir(home.Path("Schreibtisch"));
  home.WriteUserDirs(
      "# written by a test\n"
      "XDG_VIDEOS_DIR=\"$HOME/Filme\"\n"
      "XDG_DOCUMENTS_DIR=\"" + home.path() + "/My \\\"Docs\\\"\"\n"
      "  XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
      "XDG_MUSIC_DIR=relative/ignored\n");
  EXPECT_EQ(SpecialFolderPath(CSIDL_MYVIDEO), home.Path("Filme"));
  EXPECT_EQ(SpecialFolderPath(CSIDL_PERSONAL), home.Path("My \"Docs\""));
  EXPECT_EQ(SpecialFolderPath(CSIDL_DESKTOPDIRECTORY), home.Path("Schreibtisch"));
  EXPECT_EQ(SpecialFolderPath(CSIDL_MYMUSIC), home.Path("Music"));

  IdListPtr videos;
  ASSERT_EQ(SHGetSpecialFolderLocation(nullptr, CSIDL_MYVIDEO, videos.Put()), S_OK);
  EXPECT_EQ(SHPathOfIdList(videos.Get()), home.Path("Filme"));
  // The desktop itself is the empty list, whose path is the desktop folder.
  IdListPtr desktop;
  ASSERT_EQ(SHGetSpecialFolderLocation(nullptr, CSIDL_DESKTOP, desktop.Put()), S_OK);
  // Two bytes is the size of a list holding only its terminator.
  EXPECT_EQ(ILGetSize(desktop.Get()), 2u);
  EXPECT_EQ(SHPathOfIdList(desktop.Get()), home.Path("Schreibtisch"));
}

// Pictures was never created, so the call fails with file-not-found. An unknown number such as 99
// gives E_INVALIDARG and leaves the list null.
TEST(SpecialFolders, MissingOrUnknownFoldersHaveNoList) {
  FakeHome home;
  IdListPtr list;
  EXPECT_EQ(SHGetSpecialFolderLocation(nullptr, CSIDL_MYPICTURES, list.Put()),
            HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(SHGetSpecialFolderLocation(nullptr, 99, list.Put()), E_INVALIDARG);
  EXPECT_FALSE(list);
  ASSERT_EQ(SHGetSpecialFolderLocation(nullptr, CSIDL_PROFILE, list.Put()), S_OK);
  EXPECT_EQ(SHPathOfIdList(list.Get()), home.path());
}

// A desktop folder equal to the home folder counts as no desktop folder.
TEST(SpecialFolders, DesktopEqualToHomeShowsNoEntries) {
  FakeHome home;
  home.WriteUserDirs("XDG_DESKTOP_DIR=\"$HOME\"\n");
  EXPECT_FALSE(DesktopDirectory().has_value());
}

// Inserts are numbered from 1 and may repeat or carry a !s! spec. %% gives a percent sign, %n a
// newline, and %0 ends the output. Two digits, as in %12, name one insert.
TEST(ShellErrors, MessagesFillTheirInserts) {
  struct Case {
    const char* format;
    std::vector<std::string> inserts;
    bool ok;
    const char* expected;
  };
  const Case cases[] = {
      {"Unable to create the folder '%2'\n\n%1", {"Disk full.", "New Folder"}, true,
       "Unable to create the folder 'New Folder'\n\nDisk full."},
      {"%1!s! and %1", {"x"}, true, "x and x"},
      {"100%% done%n", {}, true, "100% done\n"},
      {"cut here%0 not shown", {}, true, "cut here"},
      {"%3 missing", {"a", "b"}, false, ""},
      {"%12", {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "twelve"}, true, "twelve"},
      {"", {}, true, ""},
  };
  for (const Case& c : cases) {
    // Seeding "stale" shows that the output is overwritten even on failure: the missing %3 leaves
    // it empty.
    std::string out = "stale";
    EXPECT_EQ(FormatMessageFromString(c.format, c.inserts, &out), c.ok) << c.format;
    EXPECT_EQ(out, c.expected) << c.format;
  }
}

// A Win32 code wrapped as an HRESULT reads as the plain code. E_FAIL carries no Win32 code, so it
// gives 0. EEXIST maps to ERROR_ALREADY_EXISTS, and an unknown code's text contains its hex value.
TEST(ShellErrors, ResultCodesReadAsTheirErrors) {
  EXPECT_EQ(SystemErrorText(HRESULT_FROM_WIN32(ERROR_ALREADY_EXISTS)), SystemErrorText(ERROR_ALREADY_EXISTS));
  EXPECT_EQ(Win32FromHResult(HRESULT_FROM_WIN32(ERROR_ALREADY_EXISTS)), ERROR_ALREADY_EXISTS);
  EXPECT_EQ(Win32FromHResult(E_FAIL), 0u);
  EXPECT_EQ(HResultFromErrno(EEXIST), HRESULT_FROM_WIN32(ERROR_ALREADY_EXISTS));
  EXPECT_NE(SystemErrorText(static_cast<HRESULT>(0x80001234)).find("0x80001234"), std::string::npos);
}

}  // namespace
}  // namespace qelo::shell
