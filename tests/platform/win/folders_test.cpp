/*
 * Checks how the program folder and the documents folder are found from the environment and from
 * the user-dirs file. ScopedEnv changes one variable for a scope, then puts back its old value or
 * unsets it, so each test leaves the process environment as it found it. DocumentsFolderTest
 * points HOME and XDG_CONFIG_HOME at fresh temporary folders. Its tests write user-dirs.dirs there
 * before asking for the documents folder.
 */
#include "win/folders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "common/temp_dir.h"
#include "common/watchdog.h"

namespace qelo::win {
namespace {

// Sets environment variables for one test and puts the old values back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // The old value is copied at construction, so later setenv calls cannot alter what the
    // destructor restores. A variable that was unset is restored as unset.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  // Only the pointer is kept, so the name string must outlive the object. The callers here pass
  // string literals or a named constant.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(ProgramFolderTest, IsTheExecutablesFolderUnlessTheTestNamesOne) {
  {
    ScopedEnv none(kProgramFolderVariable, nullptr);
    // With the variable unset, the result is the folder of the running executable, read through
    // the /proc link, with a trailing slash added.
    const std::string expected =
        std::filesystem::read_symlink("/proc/self/exe").parent_path().string() + "/";
    EXPECT_EQ(ProgramFolder(), expected);
  }
  {
    // A named folder without a trailing slash gets one added. The next case shows that a slash
    // already there is not doubled.
    ScopedEnv named(kProgramFolderVariable, "/opt/clipshift");
    EXPECT_EQ(ProgramFolder(), "/opt/clipshift/");
  }
  ScopedEnv withSlash(kProgramFolderVariable, "/opt/clipshift/");
  EXPECT_EQ(ProgramFolder(), "/opt/clipshift/");
}

class DocumentsFolderTest : public ::testing::Test {
 protected:
  void WriteUserDirs(const std::string& text) {
    std::filesystem::create_directories(config_.path());
    std::ofstream(config_.File("user-dirs.dirs")) << text;
  }
  // The temporary folders are declared before the ScopedEnv members, so their paths exist when the
  // variables are set. Members are destroyed in reverse order, so the variables are restored
  // before the folders are removed.
  test::TempDir home_;
  test::TempDir config_;
  ScopedEnv homeEnv_{"HOME", home_.path().c_str()};
  ScopedEnv configEnv_{"XDG_CONFIG_HOME", config_.path().c_str()};
};

TEST_F(DocumentsFolderTest, WithoutAUserDirsFileItIsDocumentsInTheHomeFolder) {
  EXPECT_EQ(DocumentsFolder(), home_.path() + "/Documents");
}

TEST_F(DocumentsFolderTest, TheXdgEntryWinsWithHomeReplaced) {
  WriteUserDirs("# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente/\"\n");
  // $HOME is replaced by the HOME value, and the trailing slash of "Dokumente/" is dropped. The
  // next write replaces the file, and its absolute entry is taken as it stands.
  EXPECT_EQ(DocumentsFolder(), home_.path() + "/Dokumente");
  WriteUserDirs("XDG_DOCUMENTS_DIR=\"/srv/papers\"\n");
  EXPECT_EQ(DocumentsFolder(), "/srv/papers");
}

TEST_F(DocumentsFolderTest, UnusableEntriesFallBackToDocuments) {
  // Neither line is usable: one is relative and one has no closing quote. So the home default
  // applies.
  WriteUserDirs("XDG_DOCUMENTS_DIR=\"relative/path\"\nXDG_DOCUMENTS_DIR=\"$HOME/unclosed\n");
  EXPECT_EQ(DocumentsFolder(), home_.path() + "/Documents");
}

// What is no regular file, or is far too large for one, counts as no
// user-dirs file: it is neither waited on (a FIFO with no writer) nor read
// without end (a device).
TEST_F(DocumentsFolderTest, AUserDirsFileThatIsNoRegularFileCountsAsAbsent) {
  const std::string file = config_.File("user-dirs.dirs");
  struct Case {
    const char* name;
    std::function<void()> make;
  } cases[] = {
      {"a FIFO", [&] { mkfifo(file.c_str(), 0600); }},
      {"a link to /dev/zero", [&] { std::filesystem::create_symlink("/dev/zero", file); }},
      {"a folder", [&] { std::filesystem::create_directory(file); }},
      {"too large", [&] {
         // The file starts with a valid entry, so only its size, over 100000 bytes, can make it
         // count as absent.
         std::ofstream(file) << "XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n" << std::string(100000, '#') << "\n";
       }},
  };
  // If reading blocks, on the FIFO for instance, the watchdog ends the run after 60 seconds
  // instead of letting it hang.
  const test::Watchdog watchdog(std::chrono::seconds(60), "reading the user-dirs file");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs the path empty first, since the previous case left a FIFO, link, folder or
    // file there.
    std::filesystem::remove_all(file);
    c.make();
    EXPECT_EQ(DocumentsFolder(), home_.path() + "/Documents");
  }
}

TEST_F(DocumentsFolderTest, TheDefaultConfigFolderIsDotConfigInTheHomeFolder) {
  // This is nested in the fixture's own ScopedEnv. On destruction the temporary config path comes
  // back first, and the fixture then restores the original value.
  ScopedEnv noConfig("XDG_CONFIG_HOME", nullptr);
  std::filesystem::create_directories(home_.File(".config"));
  std::ofstream(home_.File(".config/user-dirs.dirs")) << "XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n";
  EXPECT_EQ(DocumentsFolder(), home_.path() + "/Docs");
}

}  // namespace
}  // namespace qelo::win
