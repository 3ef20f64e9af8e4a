// A folder for the registry store in which the store can be read but never
// written, by any user (root too): its path leaves room for the names of
// the store and of its lock file, and none for the new file beside the
// store that every write makes (the path would pass the system's limit).
#pragma once

#include <climits>
#include <filesystem>
#include <string_view>
#include <string>

namespace qelo::test {

inline std::string MakeUnwritableStoreFolder(const std::string& parent) {
  // "/registry.dat" and ".XXXXXX" reach PATH_MAX; "/registry.lock" does not.
  constexpr std::size_t kLength = PATH_MAX - std::string_view("/registry.dat.XX").size();
  std::string folder = parent;
  // Parts of at most 201 characters, the last one never empty.
  while (folder.size() < kLength) {
    const std::size_t left = kLength - folder.size();
    folder += "/" + std::string(left > 202 ? 200 : left - 1, 'd');
  }
  std::filesystem::create_directories(folder);
  return folder;
}

}  // namespace qelo::test
