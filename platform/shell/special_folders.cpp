/*
 * Maps special-folder numbers to paths and item-id lists. Paths come from the home folder, from
 * the user-dirs entries with their home-relative fallbacks, and from the data folder.
 * SpecialFolderPath switches on the number. SHGetSpecialFolderLocation builds the desktop,
 * Computer and home lists itself and sends every other known number through SpecialFolderPath,
 * parsing the path only when it names an existing directory.
 */
#include "shell/special_folders.h"

#include <sys/stat.h>

#include "shell/errors.h"
#include "shell/items.h"
#include "shell/namespace.h"
#include "win/folders.h"

namespace qelo::shell {
namespace {

// An empty path counts as no directory, so a missing folder reported as "" fails here without a
// call to stat.
bool IsDirectory(const std::string& path) {
  struct stat st;
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

struct UserDirName {
  UserDir which;
  const char* key;       // in user-dirs.dirs
  const char* fallback;  // under the home folder
};

// UserDirectory searches this table in order. The key is looked up in user-dirs.dirs, and the
// fallback is joined to the home folder only when that lookup gives an empty string.
constexpr UserDirName kUserDirNames[] = {
    {UserDir::kDesktop, "XDG_DESKTOP_DIR", "Desktop"},
    {UserDir::kDocuments, "XDG_DOCUMENTS_DIR", "Documents"},
    {UserDir::kMusic, "XDG_MUSIC_DIR", "Music"},
    {UserDir::kPictures, "XDG_PICTURES_DIR", "Pictures"},
    {UserDir::kVideos, "XDG_VIDEOS_DIR", "Videos"},
    {UserDir::kTemplates, "XDG_TEMPLATES_DIR", "Templates"},
};

// Lists of the folders with a path; null when the folder does not exist.
HRESULT PathFolderList(const std::string& path, LPITEMIDLIST* list) {
  if (!IsDirectory(path)) return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
  return SHParsePath(path, list);
}

}  // namespace

// An unset or empty home folder becomes "/", so the fallbacks still give absolute paths such as
// "//Desktop".
std::string HomeDirectory() {
  std::string home = win::HomeFolder();
  return home.empty() ? "/" : home;
}

std::string UserDirectory(UserDir which) {
  for (const UserDirName& name : kUserDirNames) {
    if (name.which != which) continue;
    std::string entry = win::UserDirsEntry(name.key);
    // With HOME=/home/u and no XDG_MUSIC_DIR entry, kMusic gives "/home/u/Music"; a configured
    // entry is returned as it stands.
    return entry.empty() ? HomeDirectory() + "/" + name.fallback : entry;
  }
  return HomeDirectory();
}

std::optional<std::string> DesktopDirectory() {
  std::string desktop = UserDirectory(UserDir::kDesktop);
  // A desktop entry that points at the home folder itself counts as no desktop folder, and so does
  // one that does not exist.
  if (!IsDirectory(desktop) || desktop == HomeDirectory()) return std::nullopt;
  return desktop;
}

std::string SendToDirectory() { return win::DataFolder() + "/" + win::kProductFolderName + "/SendTo"; }

std::string SpecialFolderPath(int folder) {
  switch (folder) {
    case CSIDL_DESKTOP:
    case CSIDL_DESKTOPDIRECTORY:
      // Both numbers share the desktop folder's path, which is empty when DesktopDirectory gives
      // nothing.
      return DesktopDirectory().value_or(std::string());
    case CSIDL_PERSONAL: return UserDirectory(UserDir::kDocuments);
    case CSIDL_MYMUSIC: return UserDirectory(UserDir::kMusic);
    case CSIDL_MYVIDEO: return UserDirectory(UserDir::kVideos);
    case CSIDL_MYPICTURES: return UserDirectory(UserDir::kPictures);
    case CSIDL_TEMPLATES: return UserDirectory(UserDir::kTemplates);
    case CSIDL_SENDTO: return SendToDirectory();
    case CSIDL_APPDATA: return win::DataFolder();
    case CSIDL_PROFILE: return HomeDirectory();
    default: return {};
  }
}

HRESULT SHGetSpecialFolderLocation(win::HWND, int folder, LPITEMIDLIST* list) {
  // Clearing *list before the switch leaves it null on every failing return.
  if (!list) return E_INVALIDARG;
  *list = nullptr;
  switch (folder) {
    case CSIDL_DESKTOP:
      *list = ILClone(nullptr);
      break;
    case CSIDL_DRIVES:
      *list = MakeComputerItem();
      break;
    case CSIDL_PROFILE:
      *list = MakeHomeItem();
      break;
    case CSIDL_DESKTOPDIRECTORY:
    case CSIDL_PERSONAL:
    case CSIDL_SENDTO:
    case CSIDL_MYMUSIC:
    case CSIDL_MYVIDEO:
    case CSIDL_TEMPLATES:
    case CSIDL_APPDATA:
    case CSIDL_MYPICTURES:
      // An empty path from SpecialFolderPath fails the directory check, so a missing desktop
      // folder gives ERROR_FILE_NOT_FOUND.
      return PathFolderList(SpecialFolderPath(folder), list);
    default:
      return E_INVALIDARG;
  }
  // Only the three built lists reach this line, and a null from their makers is reported as out of
  // memory.
  return *list ? S_OK : E_OUTOFMEMORY;
}

}  // namespace qelo::shell
