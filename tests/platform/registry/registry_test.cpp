/*
 * Tests the file-backed registry. Keys under HKEY_LOCAL_MACHINE and HKEY_CURRENT_USER are opened,
 * created and closed through handles, and values are set and queried by names that ignore case.
 * Everything is kept in a store file that a lock file guards. QELO_REGISTRY_DIR points the store
 * at each test's temporary folder: SetUp sets it and TearDown removes it. Several tests put
 * something unusable in the store's place and check that CheckStore reports it, and either keeps
 * it aside and starts a new store or marks the store unusable, in which case changes fail with
 * kStoreFailed.
 */
#include "registry/registry.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/temp_dir.h"
#include "common/unwritable_store.h"
#include "common/watchdog.h"
#include "win/folders.h"

namespace qelo::reg {
namespace {

constexpr const char* kDirectDraw = "SOFTWARE\\Microsoft\\DirectDraw";

class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override { PointStoreAt(dir_.path() + "/config"); }
  void TearDown() override { unsetenv("QELO_REGISTRY_DIR"); }

  static void PointStoreAt(const std::string& folder) {
    setenv("QELO_REGISTRY_DIR", folder.c_str(), 1);
  }

  // A failed open is recorded as a test failure, and kNoKey is returned.
  static Key Open(Key root, const char* path, std::uint32_t access = kAllAccess) {
    Key key = kNoKey;
    EXPECT_EQ(OpenKey(root, path, access, &key), Status::kOk) << path;
    return key;
  }

  // Writes the raw text at StorePath, making its folder first. The text may be any bytes,
  // including ones no store would hold.
  static void WriteStoreFile(const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(StorePath()).parent_path());
    std::ofstream(StorePath(), std::ios::binary) << text;
  }

  static std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // Passes exactly 4 bytes, the size a dword needs; a 2-byte value is refused further down.
  static Status SetDword(Key key, const char* name, std::uint32_t value) {
    return SetValue(key, name, ValueType::kDword, &value, sizeof value);
  }

  // No type is asked for. size goes in as the buffer size and comes back as the size of the value.
  static Status GetDword(Key key, const char* name, std::uint32_t* value) {
    std::uint32_t size = sizeof *value;
    return QueryValue(key, name, nullptr, value, &size);
  }

  qelo::test::TempDir dir_;
};

// Without a test's folder the store lies where the program keeps its
// settings when not beside itself: the program's config folder, by the same
// rule (an absolute XDG_CONFIG_HOME, else ~/.config: a relative one is
// ignored, as the XDG rules say).
TEST_F(RegistryTest, WithoutATestFolderTheStoreIsInTheProgramsConfigFolder) {
  // Without QELO_REGISTRY_DIR, StorePath follows XDG_CONFIG_HOME and HOME. Both are changed here,
  // and HOME is put back at the end.
  unsetenv("QELO_REGISTRY_DIR");
  const std::string home = dir_.path() + "/home";
  const std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
  setenv("HOME", home.c_str(), 1);
  const struct {
    const char* configHome;
    std::string store;
  } cases[] = {
      {"/srv/config", "/srv/config/clipshift/registry.dat"},
      {"relative/config", home + "/.config/clipshift/registry.dat"},
  };
  for (const auto& c : cases) {
    setenv("XDG_CONFIG_HOME", c.configHome, 1);
    EXPECT_EQ(StorePath(), c.store) << c.configHome;
    // StorePath must equal ConfigDataFolder plus the file name, so the store follows the same rule
    // as the program's other settings.
    EXPECT_EQ(StorePath(), win::ConfigDataFolder() + "registry.dat") << c.configHome;
  }
  unsetenv("XDG_CONFIG_HOME");
  setenv("HOME", savedHome.c_str(), 1);
}

TEST_F(RegistryTest, SystemKeysExistOtherKeysOnlyOnceCreated) {
  // System keys exist without being created, and path matching ignores case.
  const Key drivers = Open(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Direct3D\\Drivers");
  EXPECT_EQ(CloseKey(drivers), Status::kOk);
  EXPECT_EQ(CloseKey(Open(HKEY_LOCAL_MACHINE, "software\\MICROSOFT")), Status::kOk);

  Key key = kNoKey;
  // A failed open leaves the key as kNoKey.
  EXPECT_EQ(OpenKey(HKEY_CURRENT_USER, "Software\\Clipshift", kAllAccess, &key), Status::kNotFound);
  EXPECT_EQ(key, kNoKey);
  // CreateKey also makes missing parents: Software\Clipshift did not exist before and opens
  // afterwards.
  ASSERT_EQ(CreateKey(HKEY_CURRENT_USER, "Software\\Clipshift\\Jobs", kAllAccess, &key), Status::kOk);
  EXPECT_EQ(CloseKey(key), Status::kOk);
  const Key parent = Open(HKEY_CURRENT_USER, "Software\\Clipshift");
  // A subkey can be opened relative to an open key, in any case.
  EXPECT_EQ(CloseKey(Open(parent, "jobs")), Status::kOk);
  EXPECT_EQ(CloseKey(parent), Status::kOk);
}

TEST_F(RegistryTest, ValuesSurviveReopeningTheKey) {
  Key key = Open(HKEY_LOCAL_MACHINE, kDirectDraw);
  std::uint32_t value = 1;
  // A missing value leaves the output untouched.
  EXPECT_EQ(GetDword(key, "EmulationOnly", &value), Status::kNotFound);
  EXPECT_EQ(value, 1u);
  ASSERT_EQ(SetDword(key, "EmulationOnly", 0), Status::kOk);
  const std::string text = "caf\xC3\xA9 100% \"quoted\"\n\ttabbed";
  // The size includes the closing null byte, and the value is stored and read back with it.
  ASSERT_EQ(SetValue(key, "Label", ValueType::kString, text.c_str(), text.size() + 1), Status::kOk);
  EXPECT_EQ(CloseKey(key), Status::kOk);

  key = Open(HKEY_LOCAL_MACHINE, kDirectDraw, kQueryValue);
  value = 7;
  EXPECT_EQ(GetDword(key, "emulationonly", &value), Status::kOk);
  EXPECT_EQ(value, 0u);
  ValueType type{};
  std::uint32_t size = 0;
  // A query with a null buffer returns only the type and the size.
  ASSERT_EQ(QueryValue(key, "LABEL", &type, nullptr, &size), Status::kOk);
  EXPECT_EQ(type, ValueType::kString);
  ASSERT_EQ(size, text.size() + 1);
  std::string read(size, 'x');
  ASSERT_EQ(QueryValue(key, "Label", nullptr, read.data(), &size), Status::kOk);
  EXPECT_EQ(read, text + '\0');
  EXPECT_EQ(CloseKey(key), Status::kOk);
}

TEST_F(RegistryTest, SmallBufferGetsTheSizeNeededAndIsLeftAlone) {
  const Key key = Open(HKEY_LOCAL_MACHINE, kDirectDraw);
  ASSERT_EQ(SetValue(key, "Name", ValueType::kString, "abcdef", 7), Status::kOk);
  char buffer[4] = {'1', '2', '3', '4'};
  std::uint32_t size = sizeof buffer;
  // A buffer that is too small gets kMoreData. The needed size, 7, is written back, and the buffer
  // keeps its four bytes.
  EXPECT_EQ(QueryValue(key, "Name", nullptr, buffer, &size), Status::kMoreData);
  EXPECT_EQ(size, 7u);
  EXPECT_EQ(std::string(buffer, 4), "1234");
  // A value is replaced whole, whatever its earlier type.
  ASSERT_EQ(SetDword(key, "Name", 3), Status::kOk);
  std::uint32_t value = 0;
  EXPECT_EQ(GetDword(key, "Name", &value), Status::kOk);
  EXPECT_EQ(value, 3u);
  CloseKey(key);
}

TEST_F(RegistryTest, AccessRightsAndHandlesAreChecked) {
  const Key readOnly = Open(HKEY_LOCAL_MACHINE, kDirectDraw, kQueryValue);
  const Key writeOnly = Open(HKEY_LOCAL_MACHINE, kDirectDraw, kSetValue);
  // Access follows the rights the key was opened with: a query-only key cannot set, and a set-only
  // key cannot query.
  EXPECT_EQ(SetDword(readOnly, "EmulationOnly", 0), Status::kAccessDenied);
  EXPECT_EQ(SetDword(writeOnly, "EmulationOnly", 0), Status::kOk);
  std::uint32_t value = 0;
  EXPECT_EQ(GetDword(writeOnly, "EmulationOnly", &value), Status::kAccessDenied);
  EXPECT_EQ(CloseKey(readOnly), Status::kOk);
  // A closed handle is invalid for every later call, a second close included.
  EXPECT_EQ(CloseKey(readOnly), Status::kInvalidHandle);
  EXPECT_EQ(GetDword(readOnly, "EmulationOnly", &value), Status::kInvalidHandle);
  EXPECT_EQ(CloseKey(writeOnly), Status::kOk);
  Key key = kNoKey;
  // 12345 was never given out as a handle.
  EXPECT_EQ(OpenKey(12345, "", kAllAccess, &key), Status::kInvalidHandle);
}

TEST_F(RegistryTest, BadPathsAndDataAreRefused) {
  Key key = kNoKey;
  // A doubled backslash, a leading one and a trailing one each leave an empty part in the path,
  // and each is refused.
  for (const char* path : {"SOFTWARE\\\\Microsoft", "\\SOFTWARE", "SOFTWARE\\"})
    EXPECT_EQ(CreateKey(HKEY_CURRENT_USER, path, kAllAccess, &key), Status::kInvalidArgument) << path;
  key = Open(HKEY_LOCAL_MACHINE, kDirectDraw);
  const std::uint16_t shortValue = 0;
  // A dword given 2 bytes is refused.
  EXPECT_EQ(SetValue(key, "EmulationOnly", ValueType::kDword, &shortValue, 2), Status::kInvalidArgument);
  // SetValue refuses a type cast from 3.
  EXPECT_EQ(SetValue(key, "EmulationOnly", static_cast<ValueType>(3), "x", 1), Status::kInvalidArgument);
  std::uint32_t value = 0;
  // Neither refused write stored anything.
  EXPECT_EQ(GetDword(key, "EmulationOnly", &value), Status::kNotFound);
  CloseKey(key);
}

TEST_F(RegistryTest, DamagedStoreReadsAsEmptyAndIsKeptAside) {
  // Four kinds of damage: no header, a key left without its end line, a dword above 4294967295,
  // and a header followed by a null byte and one more byte.
  const std::vector<std::string> damaged = {
      "garbage\n",
      "qelo-registry 1\nkey :HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\DirectDraw\n"
      "dword :EmulationOnly 0\n",  // cut before its end line
      "qelo-registry 1\nkey :HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\DirectDraw\n"
      "dword :EmulationOnly 99999999999\nend\n",
      std::string("qelo-registry 1\0\xFF", 17),
  };
  // Each damaged store is kept under a name of its own: none replaces an
  // earlier one.
  std::vector<std::string> asides = {StorePath() + ".damaged"};
  // The first damaged store is kept as .damaged, then .damaged-2 up to .damaged-4, one for each
  // store in order.
  for (int n = 2; n <= 4; ++n) asides.push_back(StorePath() + ".damaged-" + std::to_string(n));
  for (std::size_t i = 0; i < damaged.size(); ++i) {
    const std::string& text = damaged[i];
    WriteStoreFile(text);
    const Key key = Open(HKEY_LOCAL_MACHINE, kDirectDraw);
    std::uint32_t value = 5;
    // A damaged store reads as empty, and the output stays at 5.
    EXPECT_EQ(GetDword(key, "EmulationOnly", &value), Status::kNotFound);
    EXPECT_EQ(value, 5u);

    ASSERT_EQ(SetDword(key, "SoftwareOnly", 1), Status::kOk);
    // Once the write has succeeded, each earlier damaged text is found unchanged under its own
    // name.
    for (std::size_t earlier = 0; earlier <= i; ++earlier) {
      std::ifstream aside(asides[earlier], std::ios::binary);
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(aside), {}), damaged[earlier]);
    }
    EXPECT_EQ(GetDword(key, "SoftwareOnly", &value), Status::kOk);
    EXPECT_EQ(value, 1u);
    CloseKey(key);
  }
}

// What start-up finds in the store's place: anything that cannot be read as
// a store is kept aside (after the copies kept before) and a new store is
// started; what can still not be read and written makes the store unusable.
// Reading never blocks on a FIFO nor runs on without end on a device.
TEST_F(RegistryTest, StartUpKeepsAsideWhatCannotBeUsedAndTellsWhy) {
  const std::string store = StorePath();
  const std::string folder = dir_.path() + "/config";
  struct Case {
    const char* name;
    std::function<void()> make;
    bool usable;
    std::vector<std::string> said;  // parts of the report
    const char* keptAs;             // "" when nothing is kept aside
  };
  // The first five cases stay usable: what was there is kept aside and a new store starts. The
  // last three make the store unusable and nothing is kept aside.
  const std::vector<Case> cases = {
      {"garbage", [] { WriteStoreFile("\x01\x02garbage\n"); }, true, {" is damaged"}, ".damaged"},
      {"a FIFO", [&] { mkfifo(store.c_str(), 0600); }, true, {"cannot be read (it is a FIFO)"}, ".damaged"},
      {"a link to /dev/zero", [&] { symlink("/dev/zero", store.c_str()); }, true,
       {"cannot be read (it is a link to a character device)"}, ".damaged"},
      {"too large", [] { WriteStoreFile(std::string((1 << 20) + 1, 'x')); }, true,
       {"cannot be read (it is larger than 1048576 bytes)"}, ".damaged"},
      {"after two kept copies",
       [&] {
         WriteStoreFile("damaged again\n");
         std::ofstream(store + ".damaged") << "first";
         std::ofstream(store + ".damaged-2") << "second";
       },
       true, {" is damaged"}, ".damaged-3"},
      {"a folder", [&] { std::filesystem::create_directories(store); }, false,
       {"cannot be read or written (it is a folder)"}, ""},
      {"its lock file a folder", [&] { std::filesystem::create_directories(folder + "/registry.lock"); }, false,
       {"cannot be written (its lock file " + folder + "/registry.lock cannot be used: Is a directory)."}, ""},
      {"its folder a file", [&] { std::ofstream(folder) << "x"; }, false, {"its folder " + folder + " cannot be made"},
       ""},
  };
  // The watchdog ends the run if reading the FIFO or /dev/zero ever blocks or runs on without end.
  qelo::test::Watchdog watchdog(std::chrono::seconds(60), "reading damaged stores");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(folder);
    // In that case the folder's own path must stay free, so that a plain file can be put there.
    if (std::string(c.name) != "its folder a file") std::filesystem::create_directories(folder);
    c.make();
    // The values read as missing, at once.
    Key key = kNoKey;
    // Even before CheckStore, opening and reading work and find no value.
    ASSERT_EQ(OpenKey(HKEY_LOCAL_MACHINE, kDirectDraw, kQueryValue, &key), Status::kOk);
    std::uint32_t value = 0;
    EXPECT_EQ(GetDword(key, "EmulationOnly", &value), Status::kNotFound);
    CloseKey(key);

    const StoreCheck check = CheckStore();
    EXPECT_EQ(check.usable, c.usable);
    ASSERT_EQ(check.reports.size(), 1u);
    const std::string& report = check.reports[0];
    EXPECT_EQ(report.rfind("The registry store " + store, 0), 0u) << report;
    for (const std::string& part : c.said) EXPECT_NE(report.find(part), std::string::npos) << report;
    if (*c.keptAs) {
      EXPECT_NE(report.find("it is kept as " + store + c.keptAs + ", and a new store is started."),
                std::string::npos)
          << report;
      std::error_code error;
      // symlink_status counts a kept-aside link or FIFO as existing without following it. The
      // store's own name must be free afterwards.
      EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(store + c.keptAs, error)));
      EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(store, error)));
      // The new store takes values again.
      ASSERT_EQ(OpenKey(HKEY_LOCAL_MACHINE, kDirectDraw, kAllAccess, &key), Status::kOk);
      EXPECT_EQ(SetDword(key, "EmulationOnly", 0), Status::kOk);
      CloseKey(key);
      // After the new store is written, a second check has nothing to report.
      EXPECT_TRUE(CheckStore().reports.empty());
    }
    if (std::string(c.name) == "after two kept copies") {
      EXPECT_EQ(ReadFile(store + ".damaged"), "first");
      EXPECT_EQ(ReadFile(store + ".damaged-2"), "second");
      EXPECT_EQ(ReadFile(store + ".damaged-3"), "damaged again\n");
    }
  }
  std::filesystem::remove_all(folder);
  // With the folder gone, the check succeeds: a missing store is simply a new one.
  const StoreCheck fresh = CheckStore();
  EXPECT_TRUE(fresh.usable);
  EXPECT_TRUE(fresh.reports.empty());
}

TEST_F(RegistryTest, UnwritableStoreFailsTheWriteAndKeepsWhatWasThere) {
  const Key key = Open(HKEY_LOCAL_MACHINE, kDirectDraw);
  ASSERT_EQ(SetDword(key, "EmulationOnly", 1), Status::kOk);
  // A store folder that cannot be made: its parent is a plain file.
  std::ofstream(dir_.File("plain")) << "x";
  // Pointing the store at a folder that cannot be made makes the write fail. The value in the
  // first store stays 1 once the store is pointed back.
  PointStoreAt(dir_.File("plain") + "/config");
  EXPECT_EQ(SetDword(key, "EmulationOnly", 0), Status::kStoreFailed);
  PointStoreAt(dir_.path() + "/config");
  std::uint32_t value = 0;
  EXPECT_EQ(GetDword(key, "EmulationOnly", &value), Status::kOk);
  EXPECT_EQ(value, 1u);
  CloseKey(key);
}

// A store that can be read but not written is found by the check at once,
// not only at the first change; its values still read, and it is left as
// it is.
TEST_F(RegistryTest, AStoreThatCanBeReadButNotWrittenIsUnusable) {
  const std::string folder = qelo::test::MakeUnwritableStoreFolder(dir_.path());
  PointStoreAt(folder);
  const std::string text =
      "qelo-registry 1\nkey :HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\DirectDraw\ndword :EmulationOnly 1\nend\n";
  WriteStoreFile(text);

  const StoreCheck check = CheckStore();
  EXPECT_FALSE(check.usable);
  ASSERT_EQ(check.reports.size(), 1u);
  // The check tries to make a new file beside the store, and the reason it gives is the system's
  // text for that failure.
  EXPECT_EQ(check.reports[0], "The registry store " + StorePath() +
                                  " cannot be written (no new file can be made beside it: File name too long).");
  const Key key = Open(HKEY_LOCAL_MACHINE, kDirectDraw);
  std::uint32_t value = 0;
  EXPECT_EQ(GetDword(key, "EmulationOnly", &value), Status::kOk);
  EXPECT_EQ(value, 1u);
  // The write fails, and the file keeps its exact text.
  EXPECT_EQ(SetDword(key, "EmulationOnly", 0), Status::kStoreFailed);
  CloseKey(key);
  EXPECT_EQ(ReadFile(StorePath()), text);
}

// The store's lock as another process holds it (a second program stopped
// half-way through a change).
class HeldLock {
 public:
  // Takes an exclusive flock on registry.lock, making the folder and file if needed, and holds it
  // until the destructor closes the descriptor. flock locks belong to an open file, so the
  // registry's own open of the same file in this process still has to wait.
  explicit HeldLock(const std::string& folder) {
    std::filesystem::create_directories(folder);
    fd_ = open((folder + "/registry.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    EXPECT_EQ(flock(fd_, LOCK_EX), 0);
  }
  ~HeldLock() { close(fd_); }
  HeldLock(const HeldLock&) = delete;
  HeldLock& operator=(const HeldLock&) = delete;

 private:
  // -1 until the file is opened.
  int fd_ = -1;
};

// A lock that is not freed makes changes fail after a bounded wait, and the
// check report the store unusable without changing anything in it (a
// damaged store is not kept aside while another program may be writing).
TEST_F(RegistryTest, ALockHeldElsewhereIsWaitedForABoundedTime) {
  const qelo::test::Watchdog watchdog(std::chrono::seconds(120), "waiting for a held lock");
  const Key key = Open(HKEY_LOCAL_MACHINE, kDirectDraw);
  WriteStoreFile("damaged\n");
  {
    const HeldLock held(dir_.path() + "/config");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(SetDword(key, "EmulationOnly", 0), Status::kStoreFailed);
    // The failed write waited at least kLockWait before giving up.
    EXPECT_GE(std::chrono::steady_clock::now() - start, kLockWait);
    const StoreCheck check = CheckStore();
    EXPECT_FALSE(check.usable);
    ASSERT_EQ(check.reports.size(), 1u);
    EXPECT_EQ(check.reports[0], "The registry store " + StorePath() + " cannot be written (its lock file " +
                                    dir_.path() + "/config/registry.lock is held by another program, which did "
                                    "not free it within 3 seconds).");
    // A damaged store is not moved aside while the lock is held.
    EXPECT_EQ(ReadFile(StorePath()), "damaged\n");
  }
  // Once the lock is freed, writes succeed again.
  EXPECT_EQ(SetDword(key, "EmulationOnly", 0), Status::kOk);
  CloseKey(key);
}

// Abandoning the waits (a program asked to close) ends a wait under way and
// every later one at once; a free lock is still taken. Run in a process of
// its own: the waits of the test program stay abandoned.
TEST_F(RegistryTest, AbandonedWaitsEndAtOnceAndAFreeLockIsStillTaken) {
  // The threadsafe style runs the test body in a fresh run of the program, since the child starts
  // a thread of its own.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string folder = dir_.path() + "/config";
  const auto abandonWhileWaiting = [&folder] {
    const Key key = Open(HKEY_LOCAL_MACHINE, kDirectDraw);
    {
      const HeldLock held(folder);
      StoreCheck waited;
      // CheckStore waits on the held lock in its own thread until AbandonLockWaits ends the wait.
      std::thread checking([&waited] { waited = CheckStore(); });
      AbandonLockWaits();
      checking.join();
      // Exit codes 1 to 3 show which check failed in the child; 0 means every check held.
      if (waited.usable || waited.reports.size() != 1 ||
          waited.reports[0].find("the program was asked to close while it waited for its lock file " + folder +
                                 "/registry.lock") == std::string::npos)
        std::exit(1);
      // Later waits end at once as well, so this write fails without waiting.
      if (SetDword(key, "EmulationOnly", 0) != Status::kStoreFailed) std::exit(2);
    }
    // With the lock free, the write still takes it and succeeds, even though waits are abandoned.
    std::exit(SetDword(key, "EmulationOnly", 0) == Status::kOk ? 0 : 3);
  };
  EXPECT_EXIT(abandonWhileWaiting(), ::testing::ExitedWithCode(0), "");
}

TEST_F(RegistryTest, WritesLeaveOnlyTheStoreAndItsLock) {
  const Key key = Open(HKEY_LOCAL_MACHINE, kDirectDraw);
  for (std::uint32_t i = 0; i < 5; ++i) ASSERT_EQ(SetDword(key, "EmulationOnly", i), Status::kOk);
  CloseKey(key);
  std::set<std::string> names;
  // After five writes, only the store and its lock remain in the folder.
  for (const auto& entry : std::filesystem::directory_iterator(dir_.path() + "/config"))
    names.insert(entry.path().filename().string());
  EXPECT_EQ(names, (std::set<std::string>{"registry.dat", "registry.lock"}));
}

TEST_F(RegistryTest, ConcurrentWritersLoseNoValue) {
  constexpr int kWriters = 4, kValuesEach = 10;
  std::vector<std::thread> writers;
  for (int w = 0; w < kWriters; ++w) {
    // Four threads each write ten names of their own through their own handle. Every name must be
    // found afterwards with its value, so no writer's change is lost to another's.
    writers.emplace_back([w] {
      const Key key = Open(HKEY_LOCAL_MACHINE, kDirectDraw);
      for (int i = 0; i < kValuesEach; ++i) {
        const std::string name = "v" + std::to_string(w) + "_" + std::to_string(i);
        EXPECT_EQ(SetDword(key, name.c_str(), static_cast<std::uint32_t>(i)), Status::kOk);
      }
      CloseKey(key);
    });
  }
  for (auto& writer : writers) writer.join();
  const Key key = Open(HKEY_LOCAL_MACHINE, kDirectDraw, kQueryValue);
  for (int w = 0; w < kWriters; ++w) {
    for (int i = 0; i < kValuesEach; ++i) {
      const std::string name = "v" + std::to_string(w) + "_" + std::to_string(i);
      std::uint32_t value = 99;
      EXPECT_EQ(GetDword(key, name.c_str(), &value), Status::kOk) << name;
      EXPECT_EQ(value, static_cast<std::uint32_t>(i));
    }
  }
  CloseKey(key);
}

}  // namespace
}  // namespace qelo::reg
