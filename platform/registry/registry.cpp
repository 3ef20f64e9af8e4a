/*
 * Implements the registry calls on top of one store file. Each call loads the file through
 * LoadStore, and each change goes through ChangeStore: make the folder, take the lock file,
 * reload, apply a lambda, save with SaveStore. Open keys are numbers in a process-wide KeyTable
 * that maps each one to a full path and its access rights; the two roots are answered without the
 * table. Every wait for the lock goes through one LockWaits object, which retries flock until
 * kLockWait passes or AbandonLockWaits ends the wait. CheckStore follows the same folder, lock,
 * load order but changes no value.
 */
#include "registry/registry.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <unordered_map>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "registry/store_file.h"
#include "win/folders.h"
#include "win/small_file.h"

namespace qelo::reg {
namespace {

// The lock is a file of its own, so the store can be replaced by rename while the lock stays held
// on an unchanged file.
constexpr const char* kStoreName = "registry.dat";
constexpr const char* kLockName = "registry.lock";

// Keys that a freshly installed system has, with no values in them.
constexpr const char* kSystemKeys[] = {
    "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Direct3D\\Drivers",
    "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\DirectDraw",
};

// The path is the full key path beginning with the root name; access holds the rights given when
// the key was opened.
struct OpenedKey {
  std::string path;
  std::uint32_t access = 0;
};

// The table of open keys; guarded by its own mutex.
class KeyTable {
 public:
  // Handles are given out in increasing order after the two roots, so a closed handle is not given
  // out again.
  Key Add(OpenedKey key) {
    std::lock_guard lock(mutex_);
    const Key handle = next_++;
    keys_.emplace(handle, std::move(key));
    return handle;
  }
  bool Remove(Key handle) {
    std::lock_guard lock(mutex_);
    return keys_.erase(handle) == 1;
  }
  // The roots are answered without the lock, always with full access; other entries are copied out
  // under the lock, so the caller keeps no reference into the map.
  bool Find(Key handle, OpenedKey* key) const {
    if (handle == HKEY_LOCAL_MACHINE || handle == HKEY_CURRENT_USER) {
      *key = {handle == HKEY_LOCAL_MACHINE ? "HKEY_LOCAL_MACHINE" : "HKEY_CURRENT_USER",
              kAllAccess};
      return true;
    }
    std::lock_guard lock(mutex_);
    const auto it = keys_.find(handle);
    if (it == keys_.end()) return false;
    *key = it->second;
    return true;
  }

 private:
  mutable std::mutex mutex_;
  std::unordered_map<Key, OpenedKey> keys_;
  Key next_ = HKEY_CURRENT_USER + 1;
};

KeyTable& Keys() {
  static auto* table = new KeyTable;  // lives as long as the process
  return *table;
}

// The folder QELO_REGISTRY_DIR names (tests), else the program's config
// folder; without a trailing "/".
std::string StoreFolder() {
  // An empty QELO_REGISTRY_DIR counts as unset.
  if (const char* dir = std::getenv("QELO_REGISTRY_DIR"); dir && *dir) return dir;
  std::string folder = win::ConfigDataFolder();
  folder.pop_back();
  return folder;
}

// Joins a parent path and a sub-key path; false for empty parts ("a\\\\b").
bool JoinPath(const std::string& parent, std::string_view subKey, std::string* path) {
  *path = parent;
  // Example: parent "HKEY_CURRENT_USER" and subKey "Software\\App" give
  // "HKEY_CURRENT_USER\\Software\\App"; an empty subKey leaves the parent's path as it is.
  std::size_t start = 0;
  while (start < subKey.size()) {
    const std::size_t slash = subKey.find('\\', start);
    const std::size_t stop = slash == std::string_view::npos ? subKey.size() : slash;
    // Refuses a leading backslash and two backslashes in a row.
    if (stop == start) return false;
    *path += '\\';
    path->append(subKey.substr(start, stop - start));
    start = stop + 1;
    // Refuses a trailing backslash, as in "a\\".
    if (slash != std::string_view::npos && start == subKey.size()) return false;
  }
  return true;
}

// True when `path` is `key` or a key above it.
bool IsAtOrAbove(std::string_view path, std::string_view key) {
  // Example: "HKEY_LOCAL_MACHINE\\SOFTWARE" is above "HKEY_LOCAL_MACHINE\\software\\X", since the
  // prefix matches without regard to case and a backslash follows it; "...\\SOFT" is not, since
  // 'W' follows.
  if (path.size() > key.size() || !SameName(path, key.substr(0, path.size()))) return false;
  return path.size() == key.size() || key[path.size()] == '\\';
}

bool KeyExists(const Store& store, const std::string& path) {
  if (path.find('\\') == std::string::npos) return true;  // a root
  for (const char* system : kSystemKeys)
    if (IsAtOrAbove(path, system)) return true;
  // A key exists when it or any key below it is stored, so the keys above a stored key need no
  // lines of their own.
  for (const auto& [key, values] : store.keys)
    if (IsAtOrAbove(path, key)) return true;
  return false;
}

LoadResult ReadStore(Store* store) { return LoadStore(StorePath(), store); }

// What stands at the store's path and cannot be used is kept aside, all
// but a folder, which cannot be replaced either.
bool MustKeepAside(const LoadResult& loaded) {
  return loaded.state == LoadState::kDamaged || (loaded.state == LoadState::kUnusable && !loaded.folder);
}

// The process's waits for the store's lock, and whether they are abandoned.
// Guarded by its own mutex; the condition wakes the waits when they are.
class LockWaits {
 public:
  enum class Result { kHeld, kBusy, kAbandoned, kFailed };

  // Takes the lock of `fd`, waiting at most `kLockWait` while another
  // process holds it. flock has no timed form: the lock is tried again after
  // pauses that grow from 5 to 100 ms, each cut short when the waits are
  // abandoned.
  Result Lock(int fd) {
    // The deadline is fixed once, so retries and pauses never stretch the whole wait past
    // kLockWait.
    const auto deadline = std::chrono::steady_clock::now() + kLockWait;
    std::chrono::milliseconds pause{5};
    while (true) {
      if (flock(fd, LOCK_EX | LOCK_NB) == 0) return Result::kHeld;
      if (errno == EINTR) continue;
      // Any error but "held elsewhere" ends the wait, and errno still holds it for the caller's
      // message.
      if (errno != EWOULDBLOCK) return Result::kFailed;
      const auto now = std::chrono::steady_clock::now();
      if (now >= deadline) return Result::kBusy;
      std::unique_lock lock(mutex_);
      // Sleeps until the pause or the deadline ends, whichever comes first, and returns early only
      // when the abandoned flag is set, including a flag set before this wait began.
      if (changed_.wait_until(lock, std::min(deadline, now + pause), [this] { return abandoned_; }))
        return Result::kAbandoned;
      // The pauses run 5, 10, 20, 40, 80 ms, then 100 ms each.
      pause = std::min(pause * 2, std::chrono::milliseconds(100));
    }
  }

  void Abandon() {
    {
      std::lock_guard lock(mutex_);
      // The flag is set under the mutex, so a waiter cannot test it, miss the change and then
      // sleep through the notification.
      abandoned_ = true;
    }
    // The flag is never cleared, so later calls that find the lock busy return kAbandoned right
    // after their first try.
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool abandoned_ = false;  // mutex_
};

LockWaits& Waits() {
  static auto* waits = new LockWaits;  // lives as long as the process
  return *waits;
}

// Holds the store's lock file for one read-change-write; released at scope end.
class StoreLock {
 public:
  explicit StoreLock(const std::string& folder) {
    const std::string path = folder + "/" + kLockName;
    // O_NONBLOCK keeps the open from waiting on a FIFO that stands at the path.
    fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
    struct stat info;
    if (fd_ < 0) {
      problem_ = "its lock file " + path + " cannot be used: " + std::strerror(errno);
    } else if (fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
      problem_ = "its lock file " + path + " cannot be used: it is not a regular file";
    } else {
      switch (Waits().Lock(fd_)) {
        case LockWaits::Result::kHeld: break;
        case LockWaits::Result::kBusy:
          problem_ = "its lock file " + path + " is held by another program, which did not free it within " +
                     std::to_string(kLockWait.count()) + " seconds";
          break;
        case LockWaits::Result::kAbandoned:
          problem_ = "the program was asked to close while it waited for its lock file " + path;
          break;
        case LockWaits::Result::kFailed:
          problem_ = "its lock file " + path + " cannot be used: " + std::strerror(errno);
          break;
      }
    }
    // Every problem closes the descriptor, so held() is false exactly when problem() is not empty.
    if (!problem_.empty() && fd_ >= 0) {
      close(fd_);
      fd_ = -1;
    }
  }
  ~StoreLock() {
    // Closing the descriptor releases the flock.
    if (fd_ >= 0) close(fd_);
  }
  StoreLock(const StoreLock&) = delete;
  StoreLock& operator=(const StoreLock&) = delete;
  bool held() const { return fd_ >= 0; }
  const std::string& problem() const { return problem_; }

 private:
  int fd_ = -1;
  std::string problem_;
};

// Whether the store can be written: one that was read is written back as it
// is; in place of a missing one a new file is made beside it and removed.
// Why not, or empty.
std::string WriteTest(const std::string& path, const LoadResult& loaded, const Store& store) {
  std::string problem;
  // A readable store is saved unchanged, which also shows that a rename over it works.
  if (loaded.state == LoadState::kRead) return SaveStore(path, store, &problem) ? "" : problem;
  std::string temp = path + ".XXXXXX";
  // Nothing usable stands at the path, so only making a file in the folder is tried; that file is
  // removed at once.
  const int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return std::string("no new file can be made beside it: ") + std::strerror(errno);
  close(fd);
  unlink(temp.c_str());
  return "";
}

// Makes the store's folder; why it cannot be, or empty.
std::string MakeStoreFolder(const std::string& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  // Also fails when something other than a folder stands at the path.
  if (!error && std::filesystem::is_directory(folder, error)) return "";
  return "its folder " + folder + " cannot be made: " + (error ? error.message() : "a file stands there");
}

// Runs `change` on the current store and writes the result back.
template <typename Change>
Status ChangeStore(Change change) {
  const std::string folder = StoreFolder();
  // The reason is dropped; a change reports only kStoreFailed.
  if (!MakeStoreFolder(folder).empty()) return Status::kStoreFailed;
  StoreLock lock(folder);
  if (!lock.held()) return Status::kStoreFailed;
  Store store;
  // The store is reloaded under the lock, so another process's change made since the caller last
  // read it is kept.
  const LoadResult loaded = ReadStore(&store);
  const Status status = change(&store);
  if (status != Status::kOk) return status;
  const std::string path = StorePath();
  // What stood there is kept, never overwritten.
  if (MustKeepAside(loaded) && win::KeepAside(path, nullptr).empty()) return Status::kStoreFailed;
  return SaveStore(path, store) ? Status::kOk : Status::kStoreFailed;
}

Status OpenOrCreate(Key parent, std::string_view subKey, std::uint32_t access, Key* key,
                    bool create) {
  if (!key) return Status::kInvalidArgument;
  *key = kNoKey;
  OpenedKey opened;
  if (!Keys().Find(parent, &opened)) return Status::kInvalidHandle;
  std::string path;
  if (!JoinPath(opened.path, subKey, &path)) return Status::kInvalidArgument;
  Store store;
  // This read takes no lock, since it only checks existence; creating a key goes through
  // ChangeStore, which reads the store again under the lock.
  ReadStore(&store);
  if (!KeyExists(store, path)) {
    if (!create) return Status::kNotFound;
    const Status made = ChangeStore([&path](Store* s) {
      // try_emplace keeps the values of a key that another process created in the meantime.
      s->keys.try_emplace(path);
      return Status::kOk;
    });
    if (made != Status::kOk) return made;
  }
  *key = Keys().Add({path, access});
  return Status::kOk;
}

std::uint32_t StoredSize(const StoredValue& value) {
  // A string counts its terminating zero: "abc" needs 4 bytes.
  return value.type == ValueType::kDword ? 4u : static_cast<std::uint32_t>(value.text.size() + 1);
}

void CopyOut(const StoredValue& value, void* data) {
  if (value.type == ValueType::kDword)
    std::memcpy(data, &value.dword, sizeof value.dword);
  else
    std::memcpy(data, value.text.c_str(), value.text.size() + 1);
}

bool MakeValue(ValueType type, const void* data, std::uint32_t size, StoredValue* value) {
  value->type = type;
  if (type == ValueType::kDword) {
    if (size != sizeof value->dword || !data) return false;
    std::memcpy(&value->dword, data, sizeof value->dword);
    return true;
  }
  // Null data is allowed only with size 0, which stores an empty string.
  if (type != ValueType::kString || (!data && size != 0)) return false;
  const char* text = static_cast<const char*>(data);
  // The text stops at the first zero within size bytes: "ab\0cd" with size 5 stores "ab".
  value->text.assign(text, size ? strnlen(text, size) : 0);
  return true;
}

}  // namespace

std::string StorePath() { return StoreFolder() + "/" + kStoreName; }

void AbandonLockWaits() { Waits().Abandon(); }

StoreCheck CheckStore() {
  const std::string folder = StoreFolder();
  const std::string path = StorePath();
  const std::string name = "The registry store " + path;
  StoreCheck check;
  // Each failure marks the store unusable and adds one report; the default wording fits
  // read-and-write failures.
  auto unusable = [&check, &name](const std::string& problem, const char* what = " cannot be read or written (") {
    check.usable = false;
    check.reports.push_back(name + what + problem + ").");
  };
  if (const std::string problem = MakeStoreFolder(folder); !problem.empty()) {
    unusable(problem);
    return check;
  }
  // Held until the function returns, so keeping the file aside and the write test both happen
  // under the lock.
  const StoreLock lock(folder);
  if (!lock.held()) {
    unusable(lock.problem(), " cannot be written (");
    return check;
  }
  Store store;
  const LoadResult loaded = ReadStore(&store);
  // A folder at the store's path can be neither read nor moved aside, so nothing is changed.
  if (loaded.folder) {
    unusable(loaded.problem);
    return check;
  }
  if (MustKeepAside(loaded)) {
    const std::string why =
        loaded.state == LoadState::kDamaged ? " is damaged" : " cannot be read (" + loaded.problem + ")";
    std::string problem;
    // Returns the name the file was kept under, or an empty name with problem set.
    const std::string aside = win::KeepAside(path, &problem);
    if (aside.empty()) {
      unusable(loaded.state == LoadState::kDamaged ? "it is damaged and cannot be kept aside: " + problem
                                                   : loaded.problem);
      return check;
    }
    check.reports.push_back(name + why + "; it is kept as " + aside + ", and a new store is started.");
  }
  // After a keep-aside the load state is not kRead, so only making a new file is tried.
  if (const std::string problem = WriteTest(path, loaded, store); !problem.empty())
    unusable(problem, " cannot be written (");
  return check;
}

Status OpenKey(Key parent, std::string_view subKey, std::uint32_t access, Key* key) {
  return OpenOrCreate(parent, subKey, access, key, false);
}

Status CreateKey(Key parent, std::string_view subKey, std::uint32_t access, Key* key) {
  return OpenOrCreate(parent, subKey, access, key, true);
}

Status CloseKey(Key key) {
  if (key == HKEY_LOCAL_MACHINE || key == HKEY_CURRENT_USER) return Status::kOk;
  return Keys().Remove(key) ? Status::kOk : Status::kInvalidHandle;
}

Status QueryValue(Key key, std::string_view name, ValueType* type, void* data,
                  std::uint32_t* size) {
  OpenedKey opened;
  if (!Keys().Find(key, &opened)) return Status::kInvalidHandle;
  if (!(opened.access & kQueryValue)) return Status::kAccessDenied;
  // Data without a size is refused; a size without data gets only the size needed.
  if (data && !size) return Status::kInvalidArgument;
  Store store;
  ReadStore(&store);
  const auto keyIt = store.keys.find(opened.path);
  if (keyIt == store.keys.end()) return Status::kNotFound;
  const auto valueIt = keyIt->second.find(name);
  if (valueIt == keyIt->second.end()) return Status::kNotFound;
  const StoredValue& value = valueIt->second;
  if (type) *type = value.type;
  if (!size) return Status::kOk;
  const std::uint32_t needed = StoredSize(value);
  // Example: a 4-byte buffer for the string "abcd", which needs 5, sets size to 5 and returns
  // kMoreData with nothing copied.
  const bool fits = *size >= needed;
  *size = needed;
  if (!data) return Status::kOk;
  if (!fits) return Status::kMoreData;
  CopyOut(value, data);
  return Status::kOk;
}

Status SetValue(Key key, std::string_view name, ValueType type, const void* data,
                std::uint32_t size) {
  OpenedKey opened;
  if (!Keys().Find(key, &opened)) return Status::kInvalidHandle;
  if (!(opened.access & kSetValue)) return Status::kAccessDenied;
  StoredValue value;
  if (!MakeValue(type, data, size, &value)) return Status::kInvalidArgument;
  return ChangeStore([&](Store* store) {
    // operator[] creates the key and replaces any value of that name; a name that is already
    // stored keeps its first spelling, since the map ignores case.
    store->keys[opened.path][std::string(name)] = value;
    return Status::kOk;
  });
}

}  // namespace qelo::reg
