// The real program started on damaged settings files and registry stores:
// it reaches its main window as on a good start, the log names the file and
// the reason, and what could not be used is kept aside without replacing a
// copy kept on an earlier start.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/unwritable_store.h"
#include "app/main_window/main_window.h"
#include "program_fixture.h"
#include "registry/registry.h"
#include "app/core/settings_file.h"
#include "vcl/controls/scripting.h"

namespace qelo::app {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

using DamagedFilesTest = test::ProgramTestBase;

// Reads the whole file as raw bytes; a missing or unreadable file leaves the stream failed, so the
// range is empty and the result is "".
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// symlink_status counts a link as present even when it points at a device or at nothing; the
// error_code overload does not throw, and on error the status is not-found, so the result is
// false.
bool Exists(const std::string& path) {
  std::error_code error;
  return fs::exists(fs::symlink_status(path, error));
}

TEST_F(DamagedFilesTest, StartUpReachesTheMainWindowAndTheLogSaysWhatWasWrong) {
  const std::string settings = SettingsFile();
  const std::string store = RegistryFolder() + "/registry.dat";
  struct Case {
    const char* name;
    std::string file;  // the settings file or the store
    std::function<void(const std::string& file)> make;
    std::string said;  // what the log says after the file's name
    bool keptAside;
  };
  const auto fifo = [](const std::string& file) { mkfifo(file.c_str(), 0600); };
  const auto zero = [](const std::string& file) { fs::create_symlink("/dev/zero", file); };
  const auto folder = [](const std::string& file) { fs::create_directories(file); };
  // Returns a maker that writes the given bytes in binary mode, so "\r\n" line ends reach the file
  // exactly as written.
  const auto text = [](std::string bytes) {
    return [bytes](const std::string& file) { std::ofstream(file, std::ios::binary) << bytes; };
  };
  const std::vector<Case> cases = {
      {"settings: a FIFO", settings, fifo, " cannot be read (it is a FIFO)", true},
      {"settings: a link to /dev/zero", settings, zero, " cannot be read (it is a link to a character device)", true},
      {"settings: a folder", settings, folder, " cannot be read (it is a folder)", false},
      {"settings: three lines", settings, text("/a\r\n0\r\n/b\r\n"), " has 3 lines instead of 6", true},
      {"settings: garbage", settings, text(std::string(100000, '\xA7')),
       " cannot be read (it is larger than 65536 bytes)", true},
      {"store: a FIFO", store, fifo, " cannot be read (it is a FIFO)", true},
      {"store: a link to /dev/zero", store, zero, " cannot be read (it is a link to a character device)", true},
      {"store: a folder", store, folder, " cannot be read or written (it is a folder)", false},
      {"store: its lock file a folder", store,
       [](const std::string& file) { fs::create_directories(fs::path(file).parent_path() / "registry.lock"); },
       " cannot be written (its lock file ", false},
      {"store: its folder a file", store,
       [](const std::string& file) {
         fs::remove_all(fs::path(file).parent_path());
         std::ofstream(fs::path(file).parent_path()) << "in the way";
       },
       " cannot be read or written (its folder ", false},
      {"store: garbage", store, text("qelo-registry 1\nkey :HKEY\xFF\xFE\n"), " is damaged", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears what an earlier case left: the settings file, its kept copies, the registry folder
    // and the log, so each case is judged only on its own run.
    for (const std::string& path : {settings, settings + ".damaged", settings + ".damaged-2", RegistryFolder(),
                                    ProgramFolder() + "QeloLog.log"})
      fs::remove_all(path);
    // The registry folder has to exist before the store's ".damaged" copy can be written beside
    // it.
    fs::create_directories(RegistryFolder());
    // A copy kept on an earlier start.
    std::ofstream(c.file + ".damaged") << "kept before";
    // The file is damaged only after the earlier copy exists, so the test can show that keeping it
    // aside does not overwrite that copy.
    c.make(c.file);

    // Time from launch until RunProgram hands over the main window; staying under 5 seconds shows
    // that no damaged file blocks start-up.
    const Clock::time_point start = Clock::now();
    Clock::duration reached{};
    RunProgram([&](TfrmVideoConvertor&) { reached = Clock::now() - start; });
    EXPECT_LT(reached, std::chrono::seconds(5));

    const std::vector<std::string> log = Log();
    // For example, the store FIFO case expects a line starting "Warning: The registry store
    // <folder>/registry.dat cannot be read (it is a FIFO)".
    const std::string named = (c.file == store ? "Warning: The registry store " : "Warning: The settings file ") +
                              c.file + c.said;
    std::string line;
    // A prefix match: rfind at position 0 only finds lines that begin with `named`. If several
    // lines match, the last one is kept.
    for (const std::string& l : log)
      if (l.rfind(named, 0) == 0) line = l;
    EXPECT_FALSE(line.empty()) << "no line starts with: " << named;
    if (c.keptAside) {
      // The new copy must go to ".damaged-2" because ".damaged" already holds the earlier copy.
      EXPECT_NE(line.find("it is kept as " + c.file + ".damaged-2,"), std::string::npos) << line;
      EXPECT_TRUE(Exists(c.file + ".damaged-2"));
    }
    if (Exists(c.file + ".damaged")) EXPECT_EQ(ReadBytes(c.file + ".damaged"), "kept before");
    else EXPECT_EQ(c.name, std::string("store: its folder a file"));
    // The end line comes last only when the program closed down through its normal path.
    EXPECT_EQ(log.back(), "Info: " + EndLine());
    // Settings that were kept aside are rebuilt and saved with all six lines. The folder case sets
    // keptAside false, so it skips this check.
    if (c.file == settings && c.keptAside) {
      const auto lines = SettingsFileLines();
      ASSERT_TRUE(lines.has_value()) << "the rebuilt settings are saved";
      EXPECT_EQ(lines->size(), 6u);
    }
  }
}

// Matches the whole line, unlike the prefix match used in the first test.
bool HasLine(const std::vector<std::string>& log, const std::string& line) {
  return std::find(log.begin(), log.end(), line) != log.end();
}

// A store whose lock another program holds (a second one stopped half-way
// through a change), or one that can be read but not written: start-up
// waits a bounded time at most, goes on without writing the store, and the
// log says why; acceleration is taken as on and no DirectX window is shown.
TEST_F(DamagedFilesTest, AStoreThatCannotBeWrittenDelaysStartUpABoundedTimeAndIsNamedInTheLog) {
  const std::string kTakenAsOn =
      "Warning: Hardware acceleration is taken as switched on: its switches live in the registry store.";
  {
    SCOPED_TRACE("its lock held by another program");
    fs::create_directories(RegistryFolder());
    // flock locks belong to the open file description, so the program's own open of this lock file
    // conflicts with it even inside this process.
    const int lock = open((RegistryFolder() + "/registry.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_EQ(flock(lock, LOCK_EX), 0);
    vcl::script::ModalScript modal;
    const Clock::time_point start = Clock::now();
    Clock::duration reached{};
    RunProgram([&](TfrmVideoConvertor&) { reached = Clock::now() - start; });
    // The lock is freed only after the run, so the program's whole wait happened while it was
    // held.
    close(lock);
    // Reaching the window no sooner than reg::kLockWait shows the program waited out the full
    // bound before going on without the store.
    EXPECT_GE(reached, reg::kLockWait);
    EXPECT_TRUE(modal.Seen().empty()) << modal.Seen()[0];
    const std::vector<std::string> log = Log();
    EXPECT_TRUE(HasLine(log, "Warning: The registry store " + RegistryFolder() +
                                 "/registry.dat cannot be written (its lock file " + RegistryFolder() +
                                 "/registry.lock is held by another program, which did not free it within 3 "
                                 "seconds)."));
    EXPECT_TRUE(HasLine(log, kTakenAsOn));
    // Giving up on the lock means the store is never created.
    EXPECT_FALSE(Exists(RegistryFolder() + "/registry.dat")) << "the store is not written";
  }
  {
    SCOPED_TRACE("readable, not writable, without the acceleration switches");
    // Removes the first block's log, so Log() returns only this run's lines.
    fs::remove(ProgramFolder() + "QeloLog.log");
    const std::string folder = qelo::test::MakeUnwritableStoreFolder(dir.File("store"));
    setenv("QELO_REGISTRY_DIR", folder.c_str(), 1);
    // A store that holds no keys: the acceleration switches are absent, so they read as off and
    // cannot be written on.
    std::ofstream(folder + "/registry.dat") << "qelo-registry 1\nend\n";
    vcl::script::ModalScript modal;
    RunProgram([](TfrmVideoConvertor&) {});
    EXPECT_TRUE(modal.Seen().empty()) << "the DirectX window was shown: " << modal.Seen()[0];
    const std::vector<std::string> log = Log();
    EXPECT_TRUE(HasLine(log, "Warning: The registry store " + folder +
                                 "/registry.dat cannot be written (no new file can be made beside it: File name "
                                 "too long)."));
    EXPECT_TRUE(HasLine(log, kTakenAsOn));
  }
}

}  // namespace
}  // namespace qelo::app
