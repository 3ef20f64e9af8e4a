// Waitable events and change-notification handles: which handle a wait
// picks, what each filter reports, subtree watches that cover only listed
// folders, their limit, and descriptors all closed again.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "fd_count.h"
#include "shell/change_notify.h"
#include "shell/errors.h"
#include "shell/launch.h"
#include "shell/namespace.h"
#include "shell/shell_log.h"
#include "shell/volumes.h"
#include "shell_fixture.h"

namespace qelo::shell {
namespace {

using test::MakeDir;
using test::WriteFile;

constexpr DWORD kShortWait = 300;  // for changes that must not be reported

TEST(WaitHandles, EventsResetAsTheyWereMade) {
  // The second argument picks manual reset (1) or automatic reset (0), and the third sets the
  // initial state, so only the automatic event starts set.
  HANDLE manual = CreateEvent(nullptr, 1, 0, nullptr);
  HANDLE automatic = CreateEvent(nullptr, 0, 1, nullptr);
  ASSERT_NE(manual, nullptr);
  ASSERT_NE(automatic, nullptr);
  HANDLE both[] = {manual, automatic};
  // Only the automatic event is set, so index 1 is reported and this wait consumes it.
  EXPECT_EQ(WaitForMultipleObjects(2, both, 0, 0), WAIT_OBJECT_0 + 1);
  EXPECT_EQ(WaitForMultipleObjects(2, both, 0, 0), WAIT_TIMEOUT);  // the automatic one reset itself
  ASSERT_TRUE(SetEvent(manual));
  ASSERT_TRUE(SetEvent(automatic));
  EXPECT_EQ(WaitForMultipleObjects(2, both, 0, 0), WAIT_OBJECT_0);  // array order decides
  EXPECT_EQ(WaitForMultipleObjects(2, both, 0, 0), WAIT_OBJECT_0);  // manual stays set
  ASSERT_TRUE(ResetEvent(manual));
  // With the manual event cleared, index 1 wins again, which shows the automatic event stayed set
  // while index 0 was being reported.
  EXPECT_EQ(WaitForMultipleObjects(2, both, 0, 0), WAIT_OBJECT_0 + 1);
  // Setting twice before a wait releases one wait.
  SetEvent(automatic);
  SetEvent(automatic);
  EXPECT_EQ(WaitForSingleObject(automatic, 0), WAIT_OBJECT_0);
  // The second set was absorbed: the event behaves as a flag, not a counter.
  EXPECT_EQ(WaitForSingleObject(automatic, 0), WAIT_TIMEOUT);
  EXPECT_TRUE(CloseHandle(manual));
  EXPECT_TRUE(CloseHandle(automatic));
  // Closing a second time fails, and a closed handle can no longer be set.
  EXPECT_FALSE(CloseHandle(manual));
  EXPECT_FALSE(SetEvent(manual));
}

TEST(WaitHandles, BadWaitsFail) {
  HANDLE event = CreateEvent(nullptr, 1, 0, nullptr);
  // This holds one more entry than the 64-handle maximum that the next waits probe.
  HANDLE many[65];
  for (HANDLE& h : many) h = event;
  // A count of zero fails outright rather than timing out.
  EXPECT_EQ(WaitForMultipleObjects(0, many, 0, 0), WAIT_FAILED);
  EXPECT_EQ(WaitForMultipleObjects(65, many, 0, 0), WAIT_FAILED);
  // The same unset manual event repeated 64 times is accepted and simply times out.
  EXPECT_EQ(WaitForMultipleObjects(64, many, 0, 0), WAIT_TIMEOUT);
  EXPECT_EQ(WaitForMultipleObjects(2, many, 1, 0), WAIT_FAILED);  // waiting for all is not offered
  // The address of a local array was never handed out as a handle.
  HANDLE stale = reinterpret_cast<HANDLE>(&many);
  EXPECT_EQ(WaitForSingleObject(stale, 0), WAIT_FAILED);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  CloseHandle(event);
}

TEST(WaitHandles, AWaitEndsWhenAnotherThreadSets) {
  HANDLE event = CreateEvent(nullptr, 0, 0, nullptr);
  auto start = std::chrono::steady_clock::now();
  std::thread setter([event] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    SetEvent(event);
  });
  EXPECT_EQ(WaitForSingleObject(event, 5000), WAIT_OBJECT_0);
  // This is far below the five-second timeout, so the wait ended because the event was set, not
  // because time ran out.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
  setter.join();
  // The first wait consumed the automatic event, so this wait must time out after its full 100 ms.
  auto before = std::chrono::steady_clock::now();
  EXPECT_EQ(WaitForSingleObject(event, 100), WAIT_TIMEOUT);
  EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(100));
  CloseHandle(event);
}

class ChangeNotification : public ::testing::Test {
 protected:
  // Every test starts with no volumes, no folders remembered as listed, and a subtree limit of 0.
  // TearDown restores the limit, so a test that changes it cannot leak the change into later
  // tests.
  void SetUp() override {
    SetVolumeSourceForTesting([] { return std::vector<Volume>{}; });
    ForgetListedFoldersForTesting();
    SetSubtreeFolderLimitForTesting(0);
  }
  void TearDown() override {
    // Empty callables undo the hooks that tests install.
    SetVolumeSourceForTesting({});
    SetShellLogSink({});
    SetSubtreeFolderLimitForTesting(0);
  }
  // Lists a folder through the namespace, as a tree does when it expands.
  void List(const std::string& path) {
    // Binding and enumerating a folder is what makes it count as listed for subtree watches.
    ComPtr<IShellFolder> folder = test::BindPath(path);
    ASSERT_TRUE(folder);
    test::EnumeratedNames(folder.Get(), SHCONTF_FOLDERS);
  }
  // Gives each test its own home directory for the folders and files it creates.
  test::FakeHome home;
};

TEST_F(ChangeNotification, FiltersChooseWhatIsReported) {
  std::string dir = home.Path("watched");
  MakeDir(dir);
  // Two flat watches on one folder: one reports file and folder names, the other reports folder
  // names only.
  HANDLE names = FindFirstChangeNotification(dir, 0, FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME);
  HANDLE folders = FindFirstChangeNotification(dir, 0, FILE_NOTIFY_CHANGE_DIR_NAME);
  ASSERT_NE(names, INVALID_HANDLE_VALUE);
  ASSERT_NE(folders, INVALID_HANDLE_VALUE);
  // Nothing has changed yet, so a fresh watch starts unsignalled.
  EXPECT_EQ(WaitForSingleObject(names, 0), WAIT_TIMEOUT);

  WriteFile(dir + "/new.txt", "x");
  EXPECT_EQ(WaitForSingleObject(names, 5000), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(names, 0), WAIT_OBJECT_0);  // stays signalled until asked for the next
  EXPECT_EQ(WaitForSingleObject(folders, kShortWait), WAIT_TIMEOUT);  // a file is no folder
  // Rearming clears the signal until the next matching change.
  EXPECT_TRUE(FindNextChangeNotification(names));
  EXPECT_EQ(WaitForSingleObject(names, 0), WAIT_TIMEOUT);

  // A new folder matches both filters, so both watches fire.
  MakeDir(dir + "/sub");
  EXPECT_EQ(WaitForSingleObject(folders, 5000), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(names, 5000), WAIT_OBJECT_0);
  EXPECT_TRUE(FindCloseChangeNotification(names));
  EXPECT_TRUE(FindCloseChangeNotification(folders));
  // Once closed, the handle is gone and rearming it fails.
  EXPECT_FALSE(FindNextChangeNotification(names));
}

TEST_F(ChangeNotification, AChangeBeforeAskingForTheNextIsNotLost) {
  std::string dir = home.Path("busy");
  MakeDir(dir);
  HANDLE watch = FindFirstChangeNotification(dir, 0, FILE_NOTIFY_CHANGE_FILE_NAME);
  ASSERT_NE(watch, INVALID_HANDLE_VALUE);
  WriteFile(dir + "/first", "x");
  ASSERT_EQ(WaitForSingleObject(watch, 5000), WAIT_OBJECT_0);
  WriteFile(dir + "/second", "x");  // after the wait ended, before the next is asked for
  // This pause gives the watcher time to record the second change before the watch is rearmed.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // The change that arrived before rearming stays pending, so the rearmed watch is signalled at
  // once.
  ASSERT_TRUE(FindNextChangeNotification(watch));
  EXPECT_EQ(WaitForSingleObject(watch, 0), WAIT_OBJECT_0);
  // With no further change, rearming again leaves the watch quiet.
  ASSERT_TRUE(FindNextChangeNotification(watch));
  EXPECT_EQ(WaitForSingleObject(watch, kShortWait), WAIT_TIMEOUT);
  FindCloseChangeNotification(watch);
}

TEST_F(ChangeNotification, ASubtreeWatchCoversOnlyListedFolders) {
  std::string root = home.Path("drive");
  MakeDir(root);
  MakeDir(root + "/listed");
  MakeDir(root + "/listed/deeper");
  MakeDir(root + "/unlisted");
  // Only the root and listed are listed; deeper and unlisted are not.
  List(root);
  List(root + "/listed");
  // A second argument of 1 watches the subtree, and 0 watches the folder alone.
  HANDLE subtree = FindFirstChangeNotification(root, 1, FILE_NOTIFY_CHANGE_FILE_NAME);
  HANDLE flat = FindFirstChangeNotification(root, 0, FILE_NOTIFY_CHANGE_FILE_NAME);
  ASSERT_NE(subtree, INVALID_HANDLE_VALUE);
  HANDLE both[] = {subtree, flat};

  WriteFile(root + "/unlisted/a", "x");
  // A file in a folder that was never listed reaches neither watch.
  EXPECT_EQ(WaitForMultipleObjects(2, both, 0, kShortWait), WAIT_TIMEOUT);

  WriteFile(root + "/listed/b", "x");
  // The subtree watch at index 0 reports a file in a listed child. The flat watch stays quiet
  // because the file is not directly in the root.
  EXPECT_EQ(WaitForMultipleObjects(2, both, 0, 5000), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(flat, kShortWait), WAIT_TIMEOUT);
  // Rearming here means the next checks see only later changes.
  FindNextChangeNotification(subtree);

  // A folder listed after the watch began joins it.
  WriteFile(root + "/listed/deeper/c", "x");
  // deeper has not been listed yet, so this write goes unseen.
  EXPECT_EQ(WaitForSingleObject(subtree, kShortWait), WAIT_TIMEOUT);
  List(root + "/listed/deeper");
  WriteFile(root + "/listed/deeper/d", "x");
  EXPECT_EQ(WaitForSingleObject(subtree, 5000), WAIT_OBJECT_0);

  FindCloseChangeNotification(subtree);
  FindCloseChangeNotification(flat);
}

TEST_F(ChangeNotification, ASubtreeWatchStopsAtItsLimitAndSaysSo) {
  std::vector<std::string> lines;
  SetShellLogSink([&lines](const std::string& line) { lines.push_back(line); });
  SetSubtreeFolderLimitForTesting(2);  // the root and one more
  std::string root = home.Path("big");
  MakeDir(root);
  MakeDir(root + "/one");
  MakeDir(root + "/two");
  MakeDir(root + "/three");
  // The watch begins before the children are listed, so each child joins it only when it is
  // listed.
  HANDLE watch = FindFirstChangeNotification(root, 1, FILE_NOTIFY_CHANGE_FILE_NAME);
  ASSERT_NE(watch, INVALID_HANDLE_VALUE);
  List(root + "/one");
  List(root + "/two");
  List(root + "/three");
  // one fills the limit, and two and three are refused, yet only a single log line is written.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("folder limit"), std::string::npos) << lines[0];
  WriteFile(root + "/two/x", "x");
  // two was listed after the limit was reached, so it is not watched.
  EXPECT_EQ(WaitForSingleObject(watch, kShortWait), WAIT_TIMEOUT);
  WriteFile(root + "/one/x", "x");
  EXPECT_EQ(WaitForSingleObject(watch, 5000), WAIT_OBJECT_0);
  FindCloseChangeNotification(watch);
}

TEST_F(ChangeNotification, AWatchWhoseFolderGoesAwayEnds) {
  std::string dir = home.Path("doomed");
  MakeDir(dir);
  // The watch covers folder names inside the folder, yet removing the folder itself still ends it.
  HANDLE watch = FindFirstChangeNotification(dir, 0, FILE_NOTIFY_CHANGE_DIR_NAME);
  ASSERT_NE(watch, INVALID_HANDLE_VALUE);
  ASSERT_EQ(rmdir(dir.c_str()), 0);
  EXPECT_EQ(WaitForSingleObject(watch, 5000), WAIT_OBJECT_0);
  // An ended watch cannot be rearmed and afterwards reports abandoned, but it must still be
  // closed.
  EXPECT_FALSE(FindNextChangeNotification(watch));
  EXPECT_EQ(WaitForSingleObject(watch, 0), WAIT_ABANDONED_0);
  EXPECT_TRUE(FindCloseChangeNotification(watch));
}

TEST_F(ChangeNotification, WatchesNeedAFolder) {
  // A missing path, a plain file, a filter of zero and an empty path each fail to create a watch.
  EXPECT_EQ(FindFirstChangeNotification(home.Path("missing"), 0, FILE_NOTIFY_CHANGE_FILE_NAME), INVALID_HANDLE_VALUE);
  WriteFile(home.Path("file"), "x");
  EXPECT_EQ(FindFirstChangeNotification(home.Path("file"), 0, FILE_NOTIFY_CHANGE_FILE_NAME), INVALID_HANDLE_VALUE);
  EXPECT_EQ(FindFirstChangeNotification(home.path(), 0, 0), INVALID_HANDLE_VALUE);
  EXPECT_EQ(FindFirstChangeNotification("", 0, FILE_NOTIFY_CHANGE_FILE_NAME), INVALID_HANDLE_VALUE);
}

TEST_F(ChangeNotification, EveryDescriptorIsClosedAgain) {
  // Counts this process's open descriptors, so a leak by watches, events or listing shows up as a
  // difference.
  int before = test::OpenDescriptorCount();
  std::vector<HANDLE> handles;
  for (int i = 0; i < 20; ++i) {
    // Alternates flat and subtree watches, and manual and automatic events, for 40 handles in all.
    handles.push_back(FindFirstChangeNotification(home.path(), i % 2, FILE_NOTIFY_CHANGE_FILE_NAME));
    handles.push_back(CreateEvent(nullptr, i % 2, 0, nullptr));
  }
  List(home.path());
  EXPECT_GT(test::OpenDescriptorCount(), before);
  for (HANDLE h : handles) EXPECT_TRUE(CloseHandle(h));
  // Closing every handle returns the count to where it began, even after listing, which subtree
  // watches react to.
  EXPECT_EQ(test::OpenDescriptorCount(), before);
}

TEST(DefaultHandler, TargetsAreHandedOverAsAddresses) {
  test::FakeHome home;
  std::vector<std::string> opened;
  // The recorder captures each address instead of launching it, and its return value stands for
  // whether the launch succeeded.
  SetLaunchRecorderForTesting([&opened](const std::string& uri) {
    opened.push_back(uri);
    return true;
  });
  MakeDir(home.Path("My Videos"));
  WriteFile(home.Path("My Videos/caf\xe9.mp4"), "x");
  // Folders and files are handed over as file addresses, with blanks and other bytes
  // percent-escaped.
  EXPECT_TRUE(OpenWithDefaultHandler(home.Path("My Videos")));
  EXPECT_TRUE(OpenWithDefaultHandler(home.Path("My Videos/caf\xe9.mp4")));
  // An address that already has a scheme passes through unchanged.
  EXPECT_TRUE(OpenWithDefaultHandler("https://example.org/help?x=1"));
  std::string error;
  // A missing target fails without launching anything and fills in error.
  EXPECT_FALSE(OpenWithDefaultHandler(home.Path("missing"), &error));
  EXPECT_FALSE(error.empty());
  // Relative paths and arbitrary text are refused, so only three addresses reach the recorder.
  EXPECT_FALSE(OpenWithDefaultHandler("relative/file"));
  EXPECT_FALSE(OpenWithDefaultHandler("; rm -rf ~"));
  ASSERT_EQ(opened.size(), 3u);
  EXPECT_EQ(opened[0], "file://" + home.path() + "/My%20Videos");
  EXPECT_EQ(opened[1], "file://" + home.path() + "/My%20Videos/caf%E9.mp4");
  EXPECT_EQ(opened[2], "https://example.org/help?x=1");

  // ShellExecute reports success with a value above 32, both for explore and for a null verb.
  EXPECT_GT(ShellExecute(nullptr, "explore", home.Path("My Videos").c_str(), nullptr, nullptr, 1), 32);
  EXPECT_GT(ShellExecute(nullptr, nullptr, home.Path("My Videos").c_str(), nullptr, nullptr, 1), 32);
  // An unsupported verb, a missing file, and a launcher that returns false each give their own
  // small error value.
  EXPECT_EQ(ShellExecute(nullptr, "print", home.Path("My Videos").c_str(), nullptr, nullptr, 1), 27);
  EXPECT_EQ(ShellExecute(nullptr, "open", home.Path("missing").c_str(), nullptr, nullptr, 1), 2);
  SetLaunchRecorderForTesting([](const std::string&) { return false; });
  EXPECT_EQ(ShellExecute(nullptr, "open", home.Path("My Videos").c_str(), nullptr, nullptr, 1), 31);
  // Clears the recorder so that later tests launch normally.
  SetLaunchRecorderForTesting({});
}

}  // namespace
}  // namespace qelo::shell
