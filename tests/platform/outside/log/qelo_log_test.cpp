/*
 * Tests the log behind InitializeQeloLog, QeloLogTextW and DeInitializeQeloLog. Opening a folder
 * returns 1 and appends to QeloLog.log in it, each text call adds one stamped line, and closing
 * ends the writing. LogTexts reads the lines back without their stamps. TearDown closes the log
 * after every test, so a log left open cannot reach the next test. Calls made while no log is
 * open, a null line and a second close are all accepted without effect.
 */
#include "outside/qelo_log.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>

#include "common/log_reading.h"
#include "common/temp_dir.h"
#include "common/watchdog.h"
#include "win/codepage.h"

namespace qelo::test {
namespace {

class QeloLogTest : public ::testing::Test {
 protected:
  void TearDown() override { DeInitializeQeloLog(); }
  bool Open(const std::string& folder) {
    return InitializeQeloLog(win::Utf8ToUtf16(folder).c_str()) == 1;
  }
  TempDir dir_;
};

TEST_F(QeloLogTest, EachCallIsOneStampedLineAppendedToTheFileInTheFolder) {
  ASSERT_TRUE(Open(dir_.path() + "/"));
  QeloLogTextW(u"Info: first");
  QeloLogTextW(u"Error: second");
  DeInitializeQeloLog();

  std::ifstream file(dir_.File("QeloLog.log"));
  std::string line;
  ASSERT_TRUE(std::getline(file, line));
  // The stamp is the date, then the time with milliseconds, then one blank, then the text
  // unchanged.
  EXPECT_TRUE(std::regex_match(line, std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} Info: first)")))
      << line;
  // The file name is fixed by the log, and the order of the lines is the order of the calls.
  EXPECT_EQ(LogTexts(dir_.path()), (std::vector<std::string>{"Info: first", "Error: second"}));
}

TEST_F(QeloLogTest, ReopeningKeepsEarlierLinesAndAFolderWithoutSlashWorks) {
  ASSERT_TRUE(Open(dir_.path()));
  QeloLogTextW(u"run one");
  DeInitializeQeloLog();
  ASSERT_TRUE(Open(dir_.path()));
  QeloLogTextW(u"run two");
  // Reopening appends instead of starting the file again, so the lines of both runs are read.
  EXPECT_EQ(LogTexts(dir_.path()), (std::vector<std::string>{"run one", "run two"}));
}

TEST_F(QeloLogTest, LineBreaksInsideALineBecomeBlanksAndTextIsStoredAsUtf8) {
  ASSERT_TRUE(Open(dir_.path()));
  // \r, \n and \t each become one blank, so the two-character break leaves two blanks.
  QeloLogTextW(u"Qelo Codecs: failed to load\r\nnext\tpart caf\u00e9 \xD800!");
  EXPECT_EQ(LogTexts(dir_.path()),
            (std::vector<std::string>{"Qelo Codecs: failed to load  next part caf\xC3\xA9 \xEF\xBF\xBD!"}));
}

// What stands in the log file's place and is no regular file is never
// opened for the lines: not a FIFO (the open would wait for a reader for
// ever), not a device (the lines would be lost), not a folder.
TEST_F(QeloLogTest, ALogFileThatIsNoRegularFileIsNotOpened) {
  const std::string file = dir_.File("QeloLog.log");
  struct Case {
    const char* name;
    std::function<void()> make;
  } cases[] = {
      {"a FIFO", [&] { mkfifo(file.c_str(), 0600); }},
      {"a link to /dev/null", [&] { std::filesystem::create_symlink("/dev/null", file); }},
      {"a folder", [&] { std::filesystem::create_directory(file); }},
  };
  // The watchdog ends the run after 60 seconds if opening ever blocks on the FIFO.
  const Watchdog watchdog(std::chrono::seconds(60), "opening the log");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(file);
    c.make();
    EXPECT_FALSE(Open(dir_.path()));
    // Writing after a refused open must be dropped quietly.
    QeloLogTextW(u"dropped");
  }
  // A link to a regular file is a log like any other.
  std::filesystem::remove_all(file);
  std::ofstream(dir_.File("elsewhere.log")) << "";
  std::filesystem::create_symlink(dir_.File("elsewhere.log"), file);
  ASSERT_TRUE(Open(dir_.path()));
  QeloLogTextW(u"kept");
  // The line is written through the link, and LogTexts reads it back through QeloLog.log.
  EXPECT_EQ(LogTexts(dir_.path()), std::vector<std::string>{"kept"});
}

TEST_F(QeloLogTest, LinesOutsideAnOpenLogAreDroppedQuietly) {
  QeloLogTextW(u"before");
  QeloLogTextW(nullptr);
  EXPECT_EQ(InitializeQeloLog(nullptr), 0);
  EXPECT_EQ(InitializeQeloLog(u""), 0);
  // A folder that does not exist is refused and is not created, as the last check shows.
  EXPECT_EQ(InitializeQeloLog(win::Utf8ToUtf16(dir_.File("missing/folder")).c_str()), 0);
  QeloLogTextW(u"into nothing");
  ASSERT_TRUE(Open(dir_.path()));
  QeloLogTextW(u"kept");
  DeInitializeQeloLog();
  // A second close does no harm, and lines written after it are dropped.
  DeInitializeQeloLog();
  QeloLogTextW(u"after");
  EXPECT_EQ(LogTexts(dir_.path()), (std::vector<std::string>{"kept"}));
  EXPECT_FALSE(std::filesystem::exists(dir_.File("missing")));
}

TEST_F(QeloLogTest, OpeningAnotherFolderMovesTheLogThere) {
  TempDir other;
  ASSERT_TRUE(Open(dir_.path()));
  QeloLogTextW(u"here");
  // Opening a second folder without closing moves the log. The first folder keeps only what was
  // written before the move.
  ASSERT_TRUE(Open(other.path()));
  QeloLogTextW(u"there");
  EXPECT_EQ(LogTexts(dir_.path()), (std::vector<std::string>{"here"}));
  EXPECT_EQ(LogTexts(other.path()), (std::vector<std::string>{"there"}));
}

// Libraries log from their own threads while the program closes the log.
TEST_F(QeloLogTest, LinesFromManyThreadsStayWholeWhileTheLogCloses) {
  ASSERT_TRUE(Open(dir_.path()));
  constexpr int kThreads = 8;
  constexpr int kLines = 300;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < kLines; ++i) {
        const std::u16string line = win::Utf8ToUtf16("thread " + std::to_string(t) + " line " +
                                                     std::to_string(i) + std::string(100, '.'));
        QeloLogTextW(line.c_str());
      }
    });
  }
  // The closer runs alongside the writers, so each line must land whole or not at all.
  std::thread closer([] { DeInitializeQeloLog(); });
  for (auto& thread : threads) thread.join();
  closer.join();

  const std::regex whole(R"(thread \d line \d+\.{100})");
  std::set<std::string> distinct;
  for (const std::string& text : LogTexts(dir_.path())) {
    EXPECT_TRUE(std::regex_match(text, whole)) << text;
    distinct.insert(text);
  }
  // Every kept line matches the pattern. The set being as large as the list shows that no line was
  // written twice.
  EXPECT_LE(distinct.size(), static_cast<size_t>(kThreads * kLines));
  EXPECT_EQ(distinct.size(), LogTexts(dir_.path()).size());
}

}  // namespace
}  // namespace qelo::test
