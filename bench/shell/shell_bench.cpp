// Speed of the shell stand-in: listing a folder of 10,000 files with the
// display name, attributes and small icon index of each (what a shell list
// asks per item); the delay from a file created in a watched folder to the
// watch being signalled, and to the change thread's message reaching the
// control's window.
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "ct/shell/ct_shell_ctrls_change.h"
#include "shell/change_notify.h"
#include "shell/file_info.h"
#include "shell/namespace.h"

namespace {

using namespace qelo::shell;
namespace win = qelo::win;

constexpr int kFiles = 10000;
// The attributes a shell list asks of every item.
constexpr ULONG kListAttributes = 0x704F0037;

// A private folder removed at the end of the program.
class BenchFolder {
 public:
  BenchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "qelo-bench-XXXXXX").string();
    // path_ is set only when mkdtemp has created the folder.
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~BenchFolder() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Both statics are built on the first call only, so every run shares one folder, filled once and
// removed at program exit. Extensions cycle with i % 3: 3,334 .mp4 files (i = 0, 3, …), then 3,333
// .mp3 and 3,333 .txt files, each holding one byte.
const std::string& TenThousandFiles() {
  static BenchFolder folder;
  static bool made = [] {
    for (int i = 0; i < kFiles; ++i) {
      const char* extension = i % 3 == 0 ? ".mp4" : i % 3 == 1 ? ".mp3" : ".txt";
      std::ofstream(folder.path() + "/clip " + std::to_string(i) + extension) << "x";
    }
    return true;
  }();
  (void)made;
  return folder.path();
}

void BM_ListFolderWithNamesAttributesAndIcons(benchmark::State& state) {
  const std::string& path = TenThousandFiles();
  ComPtr<IShellFolder> desktop;
  SHGetDesktopFolder(desktop.Put());
  IdListPtr folderList;
  SHParsePath(path, folderList.Put());
  for (auto _ : state) {
    ComPtr<IShellFolder> folder;
    // The folder is bound again in every iteration, so binding and enumerating are timed together
    // with the per-item calls.
    desktop->BindToObject(folderList.Get(), nullptr, IID_IShellFolder, folder.PutVoid());
    ComPtr<IEnumIDList> items;
    folder->EnumObjects(nullptr, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS, items.Put());
    int count = 0;
    LPITEMIDLIST item = nullptr;
    while (items->Next(1, &item, nullptr) == S_OK) {
      // Each id list the enumerator returns is kept in an IdListPtr for the rest of the loop body.
      IdListPtr owned(item);
      STRRET name;
      folder->GetDisplayNameOf(item, SHGDN_NORMAL, &name);
      benchmark::DoNotOptimize(TakeStrRet(&name, item));
      LPCITEMIDLIST one[] = {item};
      // GetAttributesOf takes this value as the set of attributes asked for and writes its answer
      // into it, so the value is reset for every item.
      ULONG attributes = kListAttributes;
      folder->GetAttributesOf(1, one, &attributes);
      // The icon lookup needs an absolute id list: the folder's list joined with the item's
      // relative one.
      IdListPtr absolute(ILCombine(folderList.Get(), item));
      SHFILEINFO info;
      SHGetFileInfo(absolute.Get(), 0, &info, SHGFI_PIDL | SHGFI_SYSICONINDEX | SHGFI_SMALLICON);
      benchmark::DoNotOptimize(info.iIcon);
      ++count;
    }
    // Any iteration that lists a number of items other than 10,000 marks the benchmark as failed.
    if (count != kFiles) state.SkipWithError("not every file was listed");
  }
  // Reported as items so that the output shows files per second.
  state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(BM_ListFolderWithNamesAttributesAndIcons)->Unit(benchmark::kMillisecond);

void BM_ChangeSignalDelay(benchmark::State& state) {
  BenchFolder folder;
  // The watch is not recursive and fires only on file-name changes, which the creation of a new
  // file causes.
  HANDLE watch = FindFirstChangeNotification(folder.path(), 0, FILE_NOTIFY_CHANGE_FILE_NAME);
  int n = 0;
  for (auto _ : state) {
    std::string file = folder.path() + "/new " + std::to_string(n++);
    auto start = std::chrono::steady_clock::now();
    std::ofstream(file) << "x";
    // Waits up to 5 seconds. A timeout marks the run failed, but the iteration still records its
    // time.
    if (WaitForSingleObject(watch, 5000) != WAIT_OBJECT_0) state.SkipWithError("no change seen");
    auto seen = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(seen - start).count());
    // Rearms the watch for the next file. This happens after the time is taken, so it is not
    // timed.
    FindNextChangeNotification(watch);
  }
  FindCloseChangeNotification(watch);
}
BENCHMARK(BM_ChangeSignalDelay)->UseManualTime()->Unit(benchmark::kMicrosecond);

win::LRESULT ChangeOwnerProc(win::HWND window, win::UINT message, win::WPARAM w, win::LPARAM l) {
  return win::DefWindowProc(window, message, w, l);
}

void BM_ChangeMessageDelay(benchmark::State& state) {
  setenv("QELO_HEADLESS", "1", 0);
  BenchFolder folder;
  win::WNDCLASS c;
  c.lpfnWndProc = ChangeOwnerProc;
  c.lpszClassName = "ShellBenchOwner";
  win::RegisterClass(c);
  win::HWND window = win::CreateWindowEx(0, "ShellBenchOwner", "", win::WS_POPUP, 0, 0, 1, 1, nullptr, nullptr);
  // The change thread watches the folder and posts WM_SHELLCHANGED to this window. Each iteration
  // times a file write up to that message.
  qelo::ct::TChangeHandlerThread thread(window, qelo::ct::WM_SHELLCHANGED);
  int slot = -1;
  thread.AddWatch(folder.path(), FILE_NOTIFY_CHANGE_FILE_NAME, &slot, false);
  int n = 0;
  for (auto _ : state) {
    std::string file = folder.path() + "/new " + std::to_string(n++);
    auto start = std::chrono::steady_clock::now();
    std::ofstream(file) << "x";
    win::MSG m;
    bool seen = false;
    while (!seen && win::GetMessage(&m, window, 0, 0) > 0) seen = m.message == qelo::ct::WM_SHELLCHANGED;
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  win::DestroyWindow(window);
}
BENCHMARK(BM_ChangeMessageDelay)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
