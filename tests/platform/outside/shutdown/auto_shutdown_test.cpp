/*
 * Tests QeloShutDown. With mode 0 it runs QELO_SHUTDOWN_COMMAND when that is set, otherwise asks
 * the login manager on the system bus to power off. It writes one log line for each outcome and
 * returns 1 on success and 0 otherwise. SetUp points the system bus at a socket path in the test
 * folder where no bus runs, and opens the log in that folder, so each test reads exactly the lines
 * its call wrote. FakeLoginManagerTest replaces that bus with a private dbus-daemon carrying the
 * fake manager.
 */
#include "outside/auto_shutdown.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/log_reading.h"
#include "common/process.h"
#include "common/temp_dir.h"
#include "outside/qelo_log.h"
#include "win/codepage.h"

namespace qelo::test {
namespace {

// Every case decides for itself what replaces the power-off; none may ever
// reach a real login manager, so the system bus is always one of ours (or
// none at all).
class AutoShutDownTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("DBUS_SYSTEM_BUS_ADDRESS", ("unix:path=" + dir_.File("no-bus")).c_str(), 1);
    unsetenv("QELO_SHUTDOWN_COMMAND");
    ASSERT_EQ(InitializeQeloLog(win::Utf8ToUtf16(dir_.path()).c_str()), 1);
  }
  void TearDown() override {
    DeInitializeQeloLog();
    unsetenv("QELO_SHUTDOWN_COMMAND");
  }
  static void UseCommand(const std::string& command) {
    setenv("QELO_SHUTDOWN_COMMAND", command.c_str(), 1);
  }
  std::vector<std::string> Log() const { return LogTexts(dir_.path()); }

  TempDir dir_;
};

TEST_F(AutoShutDownTest, TheCommandRunsAsAnArgumentVectorWithoutAShell) {
  // Each odd argument must reach touch as one literal name: the quoted path with a blank, the one
  // with a semicolon and the one with a dollar sign. The log line names only the program, not its
  // arguments.
  UseCommand("touch '" + dir_.File("with blank") + "' " + dir_.File("a;touch") + " " +
             dir_.File("$HOME"));
  EXPECT_EQ(QeloShutDown(0), 1);
  EXPECT_TRUE(std::filesystem::exists(dir_.File("with blank")));
  EXPECT_TRUE(std::filesystem::exists(dir_.File("a;touch")));
  EXPECT_TRUE(std::filesystem::exists(dir_.File("$HOME")));
  EXPECT_EQ(Log(), (std::vector<std::string>{"QeloAutoShutDown: ran the shut-down command \"touch\"."}));
}

// The reason GLib gives for a command it cannot split is its own wording;
// only the start and the end of the line are ours.
struct FailingCommand {
  // The name of the test instance.
  const char* name;
  const char* command;
  // The one log line must begin with lineStart and end with lineEnd; an empty lineEnd checks
  // nothing.
  const char* lineStart;
  const char* lineEnd;
};

class AutoShutDownFailureTest : public AutoShutDownTest,
                                public ::testing::WithParamInterface<FailingCommand> {};

TEST_P(AutoShutDownFailureTest, AFailingCommandIsReportedAndLogged) {
  UseCommand(GetParam().command);
  EXPECT_EQ(QeloShutDown(0), 0);
  const auto log = Log();
  ASSERT_EQ(log.size(), 1u);
  const std::string start = GetParam().lineStart, end = GetParam().lineEnd;
  EXPECT_EQ(log[0].substr(0, start.size()), start) << log[0];
  // The length is checked first, so the check of the end cannot start before the beginning of the
  // line.
  ASSERT_GE(log[0].size(), start.size() + end.size()) << log[0];
  EXPECT_EQ(log[0].substr(log[0].size() - end.size()), end) << log[0];
}

// false exits with status 1, a program that does not exist cannot start, and an unclosed quote or
// an empty command cannot be split, so nothing runs.
INSTANTIATE_TEST_SUITE_P(
    Commands, AutoShutDownFailureTest,
    ::testing::Values(
        FailingCommand{"ExitStatus", "false", "QeloAutoShutDown: the shut-down command \"false\" failed (status 1).", ""},
        FailingCommand{"NotFound", "qelo-no-such-program-here --now",
                       "QeloAutoShutDown: cannot start the shut-down command \"qelo-no-such-program-here\" "
                       "(error 2).",
                       ""},
        FailingCommand{"UnclosedQuote", "touch 'unclosed", "QeloAutoShutDown: cannot read the shut-down command \"touch 'unclosed\" (",
                       "); nothing was run."},
        FailingCommand{"Empty", "", "QeloAutoShutDown: cannot read the shut-down command \"\" (", "); nothing was run."}),
    [](const ::testing::TestParamInfo<FailingCommand>& info) { return std::string(info.param.name); });

TEST_F(AutoShutDownTest, AnUnknownModeIsRefusedWithoutRunningAnything) {
  UseCommand("touch " + dir_.File("ran"));
  // Mode 1 is refused before the command is looked at, so touch never makes "ran".
  EXPECT_EQ(QeloShutDown(1), 0);
  EXPECT_FALSE(std::filesystem::exists(dir_.File("ran")));
  EXPECT_EQ(Log(), (std::vector<std::string>{"QeloAutoShutDown: unknown shut-down mode; the computer stays on."}));
}

TEST_F(AutoShutDownTest, WithoutASystemBusTheRequestIsRefusedWithALogLine) {
  // With the bus address pointing where no bus runs, the request fails and the computer stays on.
  EXPECT_EQ(QeloShutDown(0), 0);
  const auto log = Log();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].rfind("QeloAutoShutDown: cannot reach the system bus (", 0), 0u) << log[0];
  EXPECT_NE(log[0].find("); the computer stays on."), std::string::npos) << log[0];
}

// A private message bus with a stand-in login manager on it, as the system bus.
class FakeLoginManagerTest : public AutoShutDownTest {
 protected:
  // Starts a dbus-daemon listening in the test folder and reads its address from its first output
  // line. The system-bus variable is pointed there, then the fake manager is started. The helper
  // waits for "ready", so the manager owns its name before QeloShutDown runs.
  void StartManager(const char* answer) {
    bus_ = std::make_unique<ChildProcess>(std::vector<std::string>{
        "dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=1",
        "--address=unix:dir=" + dir_.path()});
    const std::string address = bus_->ReadLine(10000);
    // GTEST_SKIP in a helper only returns from the helper, so each caller checks IsSkipped itself.
    if (address.empty()) GTEST_SKIP() << "dbus-daemon cannot be started here";
    setenv("DBUS_SYSTEM_BUS_ADDRESS", address.c_str(), 1);
    manager_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{QELO_FAKE_LOGIND, address, answer, dir_.File("asked")});
    ASSERT_EQ(manager_->ReadLine(10000), "ready");
  }
  // Returns the one line the fake manager wrote, or an empty string if it was never called.
  std::string Asked() const {
    std::ifstream file(dir_.File("asked"));
    std::string line;
    std::getline(file, line);
    return line;
  }

  std::unique_ptr<ChildProcess> bus_;
  std::unique_ptr<ChildProcess> manager_;
};

TEST_F(FakeLoginManagerTest, AnAcceptedRequestAsksLogindToPowerOffWithoutInteraction) {
  StartManager("accept");
  if (IsSkipped()) return;
  EXPECT_EQ(QeloShutDown(0), 1);
  // The manager exits with 0 after answering its single call.
  EXPECT_EQ(manager_->Wait(10000), 0);
  EXPECT_EQ(Asked(), "PowerOff interactive=false");
  EXPECT_EQ(Log(), (std::vector<std::string>{"QeloAutoShutDown: the login manager is powering the computer off."}));
}

TEST_F(FakeLoginManagerTest, ARefusedRequestIsLoggedWithTheManagersReason) {
  StartManager("refuse");
  if (IsSkipped()) return;
  EXPECT_EQ(QeloShutDown(0), 0);
  EXPECT_EQ(Asked(), "PowerOff interactive=false");
  // The manager's error name and message appear in the log line as GDBus puts them.
  EXPECT_EQ(Log(), (std::vector<std::string>{
                       "QeloAutoShutDown: the login manager refused to power the computer off "
                       "(GDBus.Error:org.freedesktop.DBus.Error.AccessDenied: Permission denied by the test)."}));
}

}  // namespace
}  // namespace qelo::test
