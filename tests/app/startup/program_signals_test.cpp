// The real program, in a process of its own, asked to close by SIGTERM,
// SIGINT or SIGHUP: idle, previewing a clip, converting one, with the close
// question of a run open (nobody there to answer it), or still starting
// with a window of start-up open. Each time it ends within 5 s through its
// normal close: a run is stopped, the settings file is written (once the
// main window was made) and the log gets its end line.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/log_reading.h"
#include "common/media_fixture.h"
#include "common/process.h"
#include "common/temp_dir.h"
#include "common/text_lines.h"
#include "program_sandbox.h"
#include "app/core/settings_file.h"
#include "app/startup/startup.h"

namespace qelo::app {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Long enough that no build, however slow, finishes converting it before
// the signal comes; small, so that it is made quickly.
constexpr double kClipSeconds = 300;

TEST(ProgramSignals, EachEndsTheProgramThroughItsCloseWithinFiveSeconds) {
  const qelo::test::TempDir dir;
  const test::ProgramSandbox sandbox(dir.path(), QELO_SKIN_DIR);
  const std::string clip = qelo::test::CachedMedia(
      "signals-clip-300.avi", {"-f", "lavfi", "-i", "testsrc2=size=160x120:rate=25:duration=300", "-f", "lavfi",
                               "-i", "sine=frequency=440:duration=300", "-shortest"});
  ASSERT_FALSE(clip.empty());
  struct Case {
    const char* state;
    int signal;
  };
  const Case cases[] = {{"idle", SIGTERM},       {"idle", SIGINT},       {"idle", SIGHUP},
                        {"previewing", SIGTERM}, {"previewing", SIGINT}, {"converting", SIGTERM},
                        {"converting", SIGINT},  {"asking", SIGTERM},    {"asking", SIGINT},
                        {"starting", SIGTERM}};
  // Start-up shows its DirectX window when the system reports DirectX 8.1.
  const std::string oldDirectX = dir.File("dxdiag.conf");
  std::ofstream(oldDirectX) << "property dwDirectXVersionMajor u32 8\nproperty dwDirectXVersionMinor u32 1\n"
                               "property szDirectXVersionLetter string a\n";
  const std::string settings = sandbox.ProgramFolder() + kSettingsFileName;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.state) + ", " + strsignal(c.signal));
    fs::remove(settings);
    fs::remove(sandbox.ProgramFolder() + "QeloLog.log");
    fs::remove_all(sandbox.DocumentsFolder() + "/Clipshift");

    const bool starting = std::string(c.state) == "starting";
    if (starting) setenv("QELO_DXDIAG_CONFIG", oldDirectX.c_str(), 1);
    qelo::test::ChildProcess program({QELO_SCRIPTED_PROGRAM, "--state", c.state, "--clip", clip});
    unsetenv("QELO_DXDIAG_CONFIG");
    ASSERT_TRUE(program.Started());
    const std::string ready = program.ReadLine(60'000);
    ASSERT_EQ(ready.rfind("ready", 0), 0u) << "the program did not reach the state: " << ready;
    const std::string output = ready.size() > 6 ? ready.substr(6) : "";

    const Clock::time_point signalled = Clock::now();
    ASSERT_TRUE(program.Signal(c.signal));
    const int status = program.Wait(5'000);
    const double seconds = std::chrono::duration<double>(Clock::now() - signalled).count();
    ASSERT_EQ(status, 0) << "still running or killed after " << seconds << " s";

    EXPECT_EQ(qelo::test::CrLfLines(settings).size(), starting ? 0u : 6u)
        << "the settings file is written with the window";
    const std::vector<std::string> log = qelo::test::LogTexts(sandbox.ProgramFolder());
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "Info: " + EndLine());
    if (!output.empty()) {
      // The log names the file that the stopped run leaves.
      const std::string stopped =
          "Warning: The running conversion was stopped as the program closed; its output file " + output;
      EXPECT_TRUE(std::any_of(log.begin(), log.end(),
                              [&stopped](const std::string& line) { return line.rfind(stopped, 0) == 0; }))
          << "no line starts with: " << stopped;
      // Stopped, not finished: the output is shorter than the clip (or,
      // stopped before anything was written, gone).
      const qelo::test::ProbedFile converted = qelo::test::Probe(output);
      if (converted.ok) {
        EXPECT_LT(converted.Duration(), kClipSeconds - 1) << output;
      }
    }
  }
}

// The store's lock as a second program stopped half-way through a change
// holds it.
class HeldStoreLock {
 public:
  explicit HeldStoreLock(const std::string& folder) {
    fs::create_directories(folder);
    fd_ = open((folder + "/registry.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    EXPECT_EQ(flock(fd_, LOCK_EX), 0);
  }
  ~HeldStoreLock() { close(fd_); }
  HeldStoreLock(const HeldStoreLock&) = delete;
  HeldStoreLock& operator=(const HeldStoreLock&) = delete;

 private:
  int fd_ = -1;
};

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

bool HasLine(const std::vector<std::string>& log, const std::string& line) {
  return std::find(log.begin(), log.end(), line) != log.end();
}

// Start-up waits for the registry store's lock while another program holds
// it; a close signal then ends the wait and the program at once, through
// its close-down, and the log says why it stopped.
TEST(ProgramSignals, EachEndsStartUpWhileItWaitsForTheRegistryStoresLock) {
  const qelo::test::TempDir dir;
  const test::ProgramSandbox sandbox(dir.path(), QELO_SKIN_DIR);
  const HeldStoreLock held(sandbox.RegistryFolder());
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    fs::remove(sandbox.ProgramFolder() + "QeloLog.log");
    qelo::test::ChildProcess program({QELO_SCRIPTED_PROGRAM, "--state", "storing"});
    ASSERT_TRUE(program.Started());
    ASSERT_EQ(program.ReadLine(60'000), "ready");

    ASSERT_TRUE(program.Signal(signal));
    ASSERT_EQ(program.Wait(5'000), 0) << "still running or killed";

    const std::vector<std::string> log = qelo::test::LogTexts(sandbox.ProgramFolder());
    const std::string store = sandbox.RegistryFolder() + "/registry.dat";
    EXPECT_TRUE(HasLine(log, "Warning: The registry store " + store +
                                 " cannot be written (the program was asked to close while it waited for its lock "
                                 "file " + sandbox.RegistryFolder() + "/registry.lock)."));
    EXPECT_TRUE(HasLine(log, "Info: The program was asked to close while it started; it closes without its main "
                             "window."));
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "Info: " + EndLine());
    EXPECT_FALSE(fs::exists(sandbox.ProgramFolder() + kSettingsFileName)) << "no main window was made";
    EXPECT_FALSE(fs::exists(store)) << "the store is not written";
  }
}

// What the program reads or writes of its own may be a FIFO or a device:
// the log's file (the log then goes to the config folder, saying why) or
// the user-dirs file (which then counts as absent). Start-up never waits
// on them, and a close signal ends the program as at any other time.
TEST(ProgramSignals, SpecialFilesNeitherStopStartUpNorKeepTheProgramFromClosing) {
  const qelo::test::TempDir dir;
  const test::ProgramSandbox sandbox(dir.path(), QELO_SKIN_DIR);
  const std::string home = dir.path() + "/home";
  const std::string userDirs = home + "/.config/user-dirs.dirs";
  const std::string programLog = sandbox.ProgramFolder() + "QeloLog.log";
  const std::string configFolder = home + "/.config/clipshift/";
  struct Case {
    const char* name;
    std::string file;
    std::function<void(const std::string&)> make;
    std::string logFolder;       // where the log is kept
    std::string outputFolder;    // the settings' output folder
  };
  const auto fifo = [](const std::string& file) { mkfifo(file.c_str(), 0600); };
  const auto zero = [](const std::string& file) { fs::create_symlink("/dev/zero", file); };
  const std::string documents = sandbox.DocumentsFolder() + "/Clipshift/";
  const std::string plainDocuments = home + "/Documents/Clipshift/";
  const Case cases[] = {
      {"the log a FIFO", programLog, fifo, configFolder, documents},
      {"the user-dirs file a FIFO", userDirs, fifo, sandbox.ProgramFolder(), plainDocuments},
      {"the user-dirs file a link to /dev/zero", userDirs, zero, sandbox.ProgramFolder(), plainDocuments},
  };
  const std::string userDirsText = ReadText(userDirs);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const std::string& path : {programLog, configFolder + "QeloLog.log", userDirs,
                                    sandbox.ProgramFolder() + std::string(kSettingsFileName)})
      fs::remove(path);
    std::ofstream(userDirs) << userDirsText;
    if (c.file == userDirs) fs::remove(userDirs);
    c.make(c.file);

    qelo::test::ChildProcess program({QELO_SCRIPTED_PROGRAM, "--state", "idle"});
    ASSERT_TRUE(program.Started());
    ASSERT_EQ(program.ReadLine(60'000), "ready") << "start-up did not reach the main window";
    ASSERT_TRUE(program.Signal(SIGTERM));
    ASSERT_EQ(program.Wait(5'000), 0) << "still running or killed";

    const std::vector<std::string> log = qelo::test::LogTexts(c.logFolder);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "Info: " + EndLine());
    if (c.file == programLog) {
      EXPECT_TRUE(HasLine(log, "Warning: The log file " + programLog + " cannot be written (it is a FIFO); the log is "
                               "kept in " + configFolder + "QeloLog.log instead."));
    }
    const std::vector<std::string> settings = qelo::test::CrLfLines(sandbox.ProgramFolder() + kSettingsFileName);
    ASSERT_EQ(settings.size(), 6u);
    EXPECT_EQ(settings[3], c.outputFolder);
  }
}

}  // namespace
}  // namespace qelo::app
