/*
 * Finds the program's own folders and the user's XDG folders from environment variables, the user
 * database and the user-dirs file. ProgramFolder tries the test variable first, then the
 * executable's link in /proc, then the working directory; ProgramDataFolder uses that folder when
 * it is writable and otherwise falls back to ConfigDataFolder. ConfigFolder and DataFolder go
 * through BaseFolder, which depends on HomeFolder. DocumentsFolder reads the user-dirs file
 * through UserDirsEntry, which hands each quoted value to UserDirsValue. Nothing is cached: every
 * call reads the environment and the file again.
 */
#include "win/folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string_view>

#include "win/small_file.h"

namespace qelo::win {

namespace {

// The user-dirs file is a few lines; what is larger is no such file.
constexpr std::size_t kUserDirsSizeLimit = 64 * 1024;

// Adds "/" only when it is missing, so "" becomes "/" and "/opt/x/" stays as it is.
std::string WithSlash(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

// A quoted value of the user-dirs file with "$HOME" replaced; empty when
// it is not closed, not absolute or empty.
std::string UserDirsValue(std::string_view quoted, const std::string& home) {
  if (quoted.empty() || quoted.front() != '"') return {};
  std::string value;
  bool closed = false;
  // Reads up to the first quote that is not escaped, and anything after it is ignored. A backslash
  // takes the next character as it is, so \" yields a quote. A backslash in the last position is
  // kept.
  for (size_t i = 1; i < quoted.size() && !closed; ++i) {
    char c = quoted[i];
    if (c == '"') closed = true;
    else value += (c == '\\' && i + 1 < quoted.size()) ? quoted[++i] : c;
  }
  if (!closed) return {};
  // Only "$HOME" on its own or followed by "/" is replaced: with home "/home/u", "$HOME/Docs"
  // gives "/home/u/Docs". "$HOMEX" is left alone and then fails the absolute test below.
  if (value.rfind("$HOME", 0) == 0 && (value.size() == 5 || value[5] == '/')) value = home + value.substr(5);
  if (value.empty() || value[0] != '/') return {};
  while (value.size() > 1 && value.back() == '/') value.pop_back();
  return value;
}

// An XDG base folder: the variable when it names an absolute path (the
// standard says to ignore a relative one), else `underHome` in the home
// folder.
std::string BaseFolder(const char* variable, const char* underHome) {
  const char* value = std::getenv(variable);
  // An empty or relative variable falls back. With no home folder known, the result is just
  // `underHome`, for example "/.config".
  return value && *value == '/' ? std::string(value) : HomeFolder() + underHome;
}

}  // namespace

std::string ProgramFolder() {
  if (const char* folder = std::getenv(kProgramFolderVariable); folder && *folder)
    return WithSlash(folder);
  std::error_code error;
  // If the link cannot be read, the working directory is used. If that also fails, current_path
  // gives an empty path and WithSlash turns it into "/".
  const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return WithSlash(std::filesystem::current_path(error).string());
  return WithSlash(executable.parent_path().string());
}

std::string ProgramDataFolder() {
  const std::string program = ProgramFolder();
  // The program folder is used only when it is both writable and searchable.
  if (access(program.c_str(), W_OK | X_OK) == 0) return program;
  const std::string data = ConfigDataFolder();
  std::error_code error;
  // Any creation error stays in `error`, and the path is returned either way.
  std::filesystem::create_directories(data, error);
  return data;
}

std::string ConfigDataFolder() { return ConfigFolder() + "/" + kProductFolderName + "/"; }

std::string HomeFolder() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  // Falls back to the password entry when HOME is unset or empty.
  if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) return entry->pw_dir;
  return {};
}

std::string ConfigFolder() { return BaseFolder("XDG_CONFIG_HOME", "/.config"); }

std::string DataFolder() { return BaseFolder("XDG_DATA_HOME", "/.local/share"); }

std::string UserDirsEntry(std::string_view key) {
  const std::string home = HomeFolder();
  const SmallFile file = ReadSmallFile(ConfigFolder() + "/user-dirs.dirs", kUserDirsSizeLimit);
  std::istringstream lines(file.bytes);
  for (std::string line; std::getline(lines, line);) {
    const size_t start = line.find_first_not_of(" \t");
    // Skips blank lines and lines whose first non-blank character is '#'.
    if (start == std::string::npos || line[start] == '#') continue;
    const size_t equals = line.find('=', start);
    // The key must equal the whole text between the leading blanks and the first '='. A line
    // "XDG_DOCUMENTS_DIR =" with a space before '=' does not match.
    if (equals == std::string::npos || std::string_view(line).substr(start, equals - start) != key) continue;
    std::string value = UserDirsValue(std::string_view(line).substr(equals + 1), home);
    // The first usable value wins. An unclosed or relative value lets later lines with the same
    // key be tried.
    if (!value.empty()) return value;
  }
  return {};
}

std::string DocumentsFolder() {
  const std::string home = HomeFolder();
  // With no home folder, the user-dirs file is never read.
  if (home.empty()) return {};
  const std::string documents = UserDirsEntry("XDG_DOCUMENTS_DIR");
  return documents.empty() ? home + "/Documents" : documents;
}

}  // namespace qelo::win
