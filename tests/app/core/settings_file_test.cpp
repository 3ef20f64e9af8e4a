// The settings file of the main window: a fresh start's lines and the
// folders made for them, files of other lengths and files that cannot be
// read kept aside and rebuilt, lines that are not numbers, writing and
// reading back any folder name, and the temporary folder that only the
// program's own marked folder is emptied of.
#include "app/core/settings_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "common/log_reading.h"
#include "common/temp_dir.h"
#include "common/watchdog.h"
#include "outside/qelo_log.h"
#include "win/codepage.h"

namespace qelo::app {
namespace {

namespace fs = std::filesystem;

// Copies a string list into a vector so whole lists can be compared with EXPECT_EQ.
std::vector<std::string> Lines(const vcl::TStrings& lines) {
  std::vector<std::string> out;
  for (int i = 0; i < lines.Count(); ++i) out.push_back(lines.Get(i));
  return out;
}

// Reads the whole file as raw bytes so that line ends and marker bytes compare exactly. A missing
// file gives an empty string.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces the file's contents with exactly these bytes, with no line-end translation.
void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

class SettingsFileTest : public ::testing::Test {
 protected:
  // The program and documents folders exist before each load. The log is started in the test's
  // temporary folder so LastLogLine can read what the load reported, and TearDown closes it.
  void SetUp() override {
    fs::create_directories(programFolder());
    fs::create_directories(documents());
    InitializeQeloLog(win::Utf8ToUtf16(dir_.path()).c_str());
  }
  void TearDown() override { DeInitializeQeloLog(); }
  // Returns the latest log line, or an empty string when nothing was logged.
  std::string LastLogLine() const {
    const std::vector<std::string> log = test::LogTexts(dir_.path());
    return log.empty() ? "" : log.back();
  }
  // The program folder ends in a slash, so the settings file name and Temp are joined to it
  // directly.
  std::string programFolder() const { return dir_.File("program") + "/"; }
  std::string documents() const { return dir_.File("Documents"); }
  std::string settingsFile() const { return programFolder() + kSettingsFileName; }
  SettingsFolders folders() const { return {programFolder(), documents()}; }
  // Loads into a fresh list and records in kept_ how the load went, so every test can check both
  // the lines and the outcome.
  std::vector<std::string> Load() {
    vcl::TStringList lines;
    kept_ = LoadSettingsLines(settingsFile(), folders(), lines);
    return Lines(lines);
  }
  // These are the six default lines in slot order: the program folder, filter index 0, the
  // snapshot and output folders under Documents/Clipshift, profile choice 0, and that folder's
  // Temp.
  std::vector<std::string> Defaults() const {
    const std::string out = documents() + "/Clipshift/";
    return {programFolder(), "0", out, out, "0", out + "Temp/"};
  }

  test::TempDir dir_;
  SettingsLoad kept_ = SettingsLoad::kDefaults;
};

TEST_F(SettingsFileTest, AFirstStartMakesTheClipshiftFoldersAndWritesNothing) {
  EXPECT_EQ(Load(), Defaults());
  EXPECT_EQ(kept_, SettingsLoad::kDefaults);
  EXPECT_EQ(LastLogLine(), "") << "a first start is no fault";
  EXPECT_TRUE(fs::is_directory(documents() + "/Clipshift"));
  EXPECT_TRUE(fs::is_regular_file(documents() + "/Clipshift/Temp/" + kTempFolderMark))
      << "the temporary folder made is marked as the program's";
  EXPECT_FALSE(fs::exists(settingsFile())) << "the file is written only when the window goes";
}

// A file of another length is rebuilt from the defaults; the file itself
// is kept aside, each under a name of its own, and the log says where.
TEST_F(SettingsFileTest, AFileOfAnyOtherLengthIsKeptAsideAndRebuilt) {
  struct Case {
    std::string text;
    int lines;
    std::string keptAs;
  };
  // Each case leaves its kept copy behind, so each next copy takes the next free suffix, first
  // .damaged and then .damaged-2 and onwards. A last line without a line end still counts, as the
  // seven-line case without one shows.
  const Case cases[] = {{"", 0, ".damaged"},
                        {"a\r\nb\r\nc\r\nd\r\ne\r\n", 5, ".damaged-2"},
                        {"a\r\nb\r\nc\r\nd\r\ne\r\nf\r\ng\r\n", 7, ".damaged-3"},
                        {"1\n2\n3\n4\n5\n6\n7", 7, ".damaged-4"},
                        {std::string("\x89PNG\0\xFF\xFE garbage", 16), 1, ".damaged-5"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    WriteBytes(settingsFile(), c.text);
    EXPECT_EQ(Load(), Defaults());
    EXPECT_EQ(kept_, SettingsLoad::kDefaults);
    EXPECT_FALSE(fs::exists(settingsFile()));
    EXPECT_EQ(ReadBytes(settingsFile() + c.keptAs), c.text);
    EXPECT_EQ(LastLogLine(), "Warning: The settings file " + settingsFile() + " has " + std::to_string(c.lines) +
                                 " lines instead of 6; it is kept as " + settingsFile() + c.keptAs +
                                 ", and the default settings are used.");
  }
  for (const Case& c : cases) EXPECT_EQ(ReadBytes(settingsFile() + c.keptAs), c.text) << "nothing kept is replaced";
}

// What cannot be read as a settings file is never waited on nor read
// without end; it is kept aside (all but a folder, which cannot be replaced
// either: the settings are then not saved).
TEST_F(SettingsFileTest, WhatCannotBeReadIsKeptAsideAtOnce) {
  const std::string file = settingsFile();
  struct Case {
    const char* name;
    std::function<void()> make;
    std::string reason;
    SettingsLoad load;
  };
  // Each case defeats a plain read. A FIFO can block waiting for a writer, a link to /dev/zero has
  // no end, and the large file is one byte over kSettingsSizeLimit. A folder is left in place.
  const std::vector<Case> cases = {
      {"a FIFO", [&] { mkfifo(file.c_str(), 0600); }, "it is a FIFO", SettingsLoad::kDefaults},
      {"a link to /dev/zero", [&] { fs::create_symlink("/dev/zero", file); }, "it is a link to a character device",
       SettingsLoad::kDefaults},
      {"too large", [&] { WriteBytes(file, std::string(kSettingsSizeLimit + 1, '\n')); },
       "it is larger than 65536 bytes", SettingsLoad::kDefaults},
      {"a folder", [&] { fs::create_directories(file); }, "it is a folder", SettingsLoad::kKeptOut},
  };
  // Guards the loop with a 60-second limit, so a load that blocks or reads without end cannot hang
  // the run unnoticed.
  test::Watchdog watchdog(std::chrono::seconds(60), "reading settings files that cannot be read");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts clean, with .damaged already taken by an earlier copy. The new copy must
    // therefore go to .damaged-2, and the old one must survive.
    fs::remove_all(file);
    fs::remove_all(file + ".damaged");
    WriteBytes(file + ".damaged", "an earlier copy");
    c.make();
    EXPECT_EQ(Load(), Defaults());
    EXPECT_EQ(kept_, c.load);
    const std::string said = "Warning: The settings file " + file + " cannot be read (" + c.reason + ")";
    if (c.load == SettingsLoad::kKeptOut) {
      EXPECT_EQ(LastLogLine(), said + "; the default settings are used, and they are not saved.");
      EXPECT_TRUE(fs::is_directory(file));
    } else {
      EXPECT_EQ(LastLogLine(), said + "; it is kept as " + file + ".damaged-2, and the default settings are used.");
      // symlink_status checks the entry itself, so a link moved aside is found even though it
      // points at a device.
      EXPECT_FALSE(fs::exists(fs::symlink_status(file)));
      EXPECT_TRUE(fs::exists(fs::symlink_status(file + ".damaged-2")));
      fs::remove(file + ".damaged-2");
    }
    EXPECT_EQ(ReadBytes(file + ".damaged"), "an earlier copy");
  }
}

TEST_F(SettingsFileTest, SixLinesAreKeptWithAnyLineEnds) {
  // A lone CR, a lone LF and CRLF each end a line. 65538 in the profile choice line stays exactly
  // as written.
  WriteBytes(settingsFile(), "/in\r3\n/snap/\r\n/out/\r65538\n/tmp/x/\r\n");
  EXPECT_EQ(Load(), (std::vector<std::string>{"/in", "3", "/snap/", "/out/", "65538", "/tmp/x/"}));
  EXPECT_EQ(kept_, SettingsLoad::kUsed);
}

// Lines 1 (filter index) and 4 (profile choice) are read as numbers later;
// text that is not one is replaced at load.
TEST_F(SettingsFileTest, NumberLinesThatAreNotNumbersBecomeZero) {
  struct Case {
    const char* filterIndex;
    const char* choice;
    const char* filterAfter;
    const char* choiceAfter;
  };
  // The filter index keeps only plain non-negative decimals, so -1, 0x10 and a leading space give
  // 0. The profile choice also keeps a sign, as -65536 and +7 show. Fractions, letters, an empty
  // line and 99999999999 give 0 in both.
  const Case cases[] = {
      {"2", "65537", "2", "65537"},   {"abc", "x1", "0", "0"},          {"-1", "-65536", "0", "-65536"},
      {" 3", "1.5", "0", "0"},        {"", "99999999999", "0", "0"},    {"0x10", "+7", "0", "+7"},
  };
  for (const Case& c : cases) {
    WriteBytes(settingsFile(), std::string("/in\r\n") + c.filterIndex + "\r\n/s/\r\n/o/\r\n" + c.choice + "\r\n/t/\r\n");
    const std::vector<std::string> lines = Load();
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[slFilterIndex], c.filterAfter) << c.filterIndex;
    EXPECT_EQ(lines[slProfileChoice], c.choiceAfter) << c.choice;
    EXPECT_EQ(lines[slOpenFolder], "/in") << "the other lines stay";
  }
}

TEST_F(SettingsFileTest, FoldersThatCannotBeMadeFallBack) {
  // A file stands where the Clipshift folder would be made.
  WriteBytes(documents() + "/Clipshift", "in the way");
  // With Documents/Clipshift blocked by a file, the snapshot and output lines fall back to
  // Documents itself. Temp falls back to the program folder's Temp, which is made and marked.
  std::vector<std::string> lines = Load();
  EXPECT_EQ(lines[slSnapshotFolder], documents());
  EXPECT_EQ(lines[slOutputFolder], documents());
  EXPECT_EQ(lines[slTempFolder], programFolder() + "Temp/");
  EXPECT_TRUE(fs::is_regular_file(programFolder() + "Temp/" + kTempFolderMark));

  // Nor can the program's Temp folder be made: the documents folder, unmarked.
  fs::remove_all(programFolder() + "Temp");
  WriteBytes(programFolder() + "Temp", "in the way");
  // Blocking that Temp as well leaves Documents as the temporary folder. It gets no mark, so it is
  // never emptied.
  lines = Load();
  EXPECT_EQ(lines[slTempFolder], documents());
  EXPECT_FALSE(fs::exists(documents() + "/" + kTempFolderMark));
}

TEST_F(SettingsFileTest, WithoutADocumentsFolderNothingIsMadeAtTheRoot) {
  vcl::TStringList lines;
  // An empty documents path puts every folder under the program folder rather than at the file
  // system root.
  LoadSettingsLines(settingsFile(), SettingsFolders{programFolder(), ""}, lines);
  EXPECT_EQ(lines.Get(slSnapshotFolder), programFolder());
  EXPECT_EQ(lines.Get(slOutputFolder), programFolder());
  EXPECT_EQ(lines.Get(slTempFolder), programFolder() + "Temp/");
}

TEST_F(SettingsFileTest, SavedLinesEndInCrLfAndAnyFolderNameComesBack) {
  vcl::TStringList lines;
  DefaultSettingsLines(folders(), lines);
  // A name mixing scripts and accented letters checks that the folder is saved and read back
  // unchanged.
  const std::string folder = documents() + "/Видео 日本 é/";
  lines.Put(slOutputFolder, folder);
  ASSERT_TRUE(SaveSettingsLines(settingsFile(), lines));
  const std::string bytes = ReadBytes(settingsFile());
  EXPECT_EQ(bytes.rfind("\xEF\xBB\xBF", 0), std::string::npos) << "no byte-order mark";
  size_t lineEnds = 0;
  // Counts CR LF pairs at every offset, so six lines, each ending in its own CRLF, give six.
  for (size_t i = 0; i + 1 < bytes.size(); ++i) lineEnds += bytes.compare(i, 2, "\r\n") == 0;
  EXPECT_EQ(lineEnds, 6u);
  EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
  EXPECT_NE(bytes.find(folder + "\r\n"), std::string::npos) << "written as UTF-8";
  EXPECT_EQ(Load()[slOutputFolder], folder);
  EXPECT_EQ(kept_, SettingsLoad::kUsed);
}

TEST_F(SettingsFileTest, AFileWithAUtf16MarkIsReadInThatEncoding) {
  const std::u16string text = u"/in\r\n0\r\n/s/\r\n/Видео/\r\n0\r\n/t/\r\n";
  std::string bytes = "\xFF\xFE";
  // Builds UTF-16 little-endian bytes after the two marker bytes, with the low byte of each unit
  // first.
  for (char16_t c : text) {
    bytes += static_cast<char>(c & 0xFF);
    bytes += static_cast<char>(c >> 8);
  }
  WriteBytes(settingsFile(), bytes);
  EXPECT_EQ(Load()[slOutputFolder], "/Видео/");
}

TEST_F(SettingsFileTest, OnlyAFolderTheProgramMarkedIsEmptied) {
  const std::string userFile = documents() + "/letter.txt";
  WriteBytes(userFile, "keep me");
  // The result is the number of files deleted. A folder without the program's mark, an empty path,
  // the current folder and a missing folder all give 0.
  EXPECT_EQ(ClearMarkedTempFolder(documents()), 0) << "the documents folder is never the program's";
  EXPECT_EQ(ClearMarkedTempFolder(documents() + "/"), 0);
  EXPECT_EQ(ClearMarkedTempFolder(""), 0) << "an empty line is not the current folder";
  EXPECT_EQ(ClearMarkedTempFolder("."), 0);
  EXPECT_EQ(ClearMarkedTempFolder(documents() + "/no such folder/"), 0);
  EXPECT_TRUE(fs::exists(userFile));

  vcl::TStringList lines;
  // The defaults make and mark the Temp folder, so this one may be emptied.
  DefaultSettingsLines(folders(), lines);
  const std::string temp = lines.Get(slTempFolder);
  WriteBytes(temp + "a.tmp", "1");
  WriteBytes(temp + "b.tmp", "2");
  fs::create_directories(temp + "sub");
  WriteBytes(temp + "sub/c.tmp", "3");
  // Only the two plain files count. The subfolder with its file and the mark file all stay.
  EXPECT_EQ(ClearMarkedTempFolder(temp), 2);
  EXPECT_FALSE(fs::exists(temp + "a.tmp"));
  EXPECT_FALSE(fs::exists(temp + "b.tmp"));
  EXPECT_TRUE(fs::exists(temp + "sub/c.tmp")) << "folders are left alone";
  EXPECT_TRUE(fs::exists(temp + kTempFolderMark)) << "the folder stays the program's";
  EXPECT_TRUE(fs::exists(userFile));
}

TEST_F(SettingsFileTest, AnExistingTemporaryFolderIsNotClaimed) {
  // A Temp folder the user made before the first start keeps its files.
  fs::create_directories(documents() + "/Clipshift/Temp");
  WriteBytes(documents() + "/Clipshift/Temp/mine.txt", "the user's");
  vcl::TStringList lines;
  // The defaults take the existing Temp folder as the temporary line but do not mark it, so
  // clearing it deletes nothing.
  DefaultSettingsLines(folders(), lines);
  EXPECT_EQ(lines.Get(slTempFolder), documents() + "/Clipshift/Temp/");
  EXPECT_EQ(ClearMarkedTempFolder(lines.Get(slTempFolder)), 0);
  EXPECT_TRUE(fs::exists(documents() + "/Clipshift/Temp/mine.txt"));
}

}  // namespace
}  // namespace qelo::app
