/*
 * Helpers for the shell tests. ScopedEnv sets one environment variable and, on destruction, puts
 * back the old value or removes the variable. FakeHome uses three of them to point HOME,
 * XDG_CONFIG_HOME and XDG_DATA_HOME into its temporary folder. The file helpers record a test
 * failure on error, but an ASSERT here only ends the helper, not the calling test. The shell
 * helpers parse and bind absolute paths through the desktop folder, and turn lists into display
 * names.
 */
#include "shell_fixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "shell/namespace.h"

namespace qelo::test {

// The old value is saved before it is overwritten; if the variable was unset, old_ stays empty and
// the destructor unsets it.
ScopedEnv::ScopedEnv(const char* name, const std::string& value) : name_(name) {
  if (const char* old = std::getenv(name)) old_ = old;
  setenv(name, value.c_str(), 1);
}

ScopedEnv::~ScopedEnv() {
  if (old_) setenv(name_.c_str(), old_->c_str(), 1);
  else unsetenv(name_.c_str());
}

// Members are built in declaration order, so dir_ exists before its path is read. They are
// destroyed in reverse, so the variables are restored before the temporary folder goes.
FakeHome::FakeHome()
    : home_("HOME", dir_.path()),
      config_("XDG_CONFIG_HOME", dir_.path() + "/config"),
      data_("XDG_DATA_HOME", dir_.path() + "/data") {}

void FakeHome::WriteUserDirs(const std::string& text) const {
  MakeDir(Path("config"));
  WriteFile(Path("config/user-dirs.dirs"), text);
}

// Fails when the folder already exists or its parent is missing.
void MakeDir(const std::string& path) { ASSERT_EQ(mkdir(path.c_str(), 0755), 0) << path; }

void WriteFile(const std::string& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary);
  out << content;
  ASSERT_TRUE(out.good()) << path;
}

// A missing file gives an empty string rather than a failure.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Uses lstat, so a dangling symbolic link still counts as existing.
bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

void MakeSymlink(const std::string& target, const std::string& link) {
  ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0) << link;
}

// Each item from Next is handed to an IdListPtr, which frees it at the end of that loop pass. If
// enumeration gives no enumerator, the result is empty.
std::vector<std::string> EnumeratedNames(shell::IShellFolder* folder, shell::DWORD flags) {
  std::vector<std::string> names;
  shell::ComPtr<shell::IEnumIDList> items;
  EXPECT_EQ(folder->EnumObjects(nullptr, flags, items.Put()), shell::S_OK);
  if (!items) return names;
  shell::LPITEMIDLIST item = nullptr;
  while (items->Next(1, &item, nullptr) == shell::S_OK) {
    shell::IdListPtr owned(item);
    names.push_back(DisplayName(folder, item, shell::SHGDN_INFOLDER | shell::SHGDN_FORPARSING));
  }
  return names;
}

std::string DisplayName(shell::IShellFolder* folder, shell::LPCITEMIDLIST item, shell::DWORD flags) {
  shell::STRRET name;
  // "<failed>" marks the failure inside the compared name, so the test's message shows it.
  if (shell::FAILED(folder->GetDisplayNameOf(item, flags, &name))) return "<failed>";
  return shell::TakeStrRet(&name, item);
}

shell::ComPtr<shell::IShellFolder> BindPath(const std::string& path) {
  shell::ComPtr<shell::IShellFolder> desktop, folder;
  EXPECT_EQ(shell::SHGetDesktopFolder(desktop.Put()), shell::S_OK);
  shell::IdListPtr list = ParsePath(path);
  EXPECT_TRUE(list) << path;
  // When the desktop or the list is missing, the already recorded EXPECT explains why, and a null
  // folder is returned.
  if (!desktop || !list) return folder;
  EXPECT_EQ(desktop->BindToObject(list.Get(), nullptr, shell::IID_IShellFolder, folder.PutVoid()), shell::S_OK)
      << path;
  return folder;
}

shell::IdListPtr ParsePath(const std::string& path) {
  shell::IdListPtr list;
  // Resets on failure, so that no partly filled list is returned.
  if (shell::FAILED(shell::SHParsePath(path, list.Put()))) list.Reset();
  return list;
}

shell::IdListPtr ChildItem(const std::string& folderPath, const std::string& name) {
  shell::IdListPtr full = ParsePath(folderPath + "/" + name);
  if (!full) return {};
  // The last item of the full list is cloned on its own; for example, clips/a.mp4 yields a list
  // holding only the a.mp4 item.
  return shell::IdListPtr(shell::ILCloneFirstN(shell::ILFindLastID(full.Get()), 1));
}

}  // namespace qelo::test
