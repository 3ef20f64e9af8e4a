/*
 * Runs start-up and close-down through the ProgramLibraries table. The registry store check comes
 * first, then the DirectX check, then the log, falling back to a second folder, and then four
 * library steps in order, each paired with its undo. codecStart_ carries the codec start's answer
 * from StartUp to CloseDown. RealLibraries fills the table with the real library calls, and tests
 * can put their own in its place.
 */
#include "startup.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "app/dialogs/chk_directx.h"
#include "app/log/log_bridge.h"
#include "outside/qelo_log.h"
#include "qelo/codecs.h"
#include "qelo/convertor.h"
#include "qelo/effect.h"
#include "qelo/fileformat.h"
#include "qelo/player_exports.h"
#include "win/codepage.h"
#include "win/small_file.h"

namespace qelo::app {

namespace {

// "logs" becomes "logs/", "logs/" stays as it is, and "" becomes "/".
std::string WithSlash(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

// Why the log file could not be opened.
std::string LogFileProblem(const std::string& file) {
  // Checks in this order: not a regular file, an existing file without write permission, then a
  // folder without write and search permission; errno comes from the access call that failed.
  if (std::string kind = win::NotARegularFile(file); !kind.empty()) return kind;
  // With no slash, rfind gives npos, npos + 1 wraps to 0, and the folder is then empty.
  const std::string folder = file.substr(0, file.rfind('/') + 1);
  if (access(file.c_str(), F_OK) == 0 && access(file.c_str(), W_OK) != 0) return std::strerror(errno);
  if (access(folder.c_str(), W_OK | X_OK) != 0) return "its folder: " + std::string(std::strerror(errno));
  return "it cannot be opened";
}

std::string FramedLine(const char* word) {
  return std::string(27, '=') + word + " " + kProgramName + " " + kProgramVersion + std::string(24, '=');
}

// One library step of start-up: its call, what undoes it, and the line a
// failure writes.
struct LibraryStep {
  // True on success; the codec step also stores its answer in codecStart_.
  std::function<bool()> start;
  std::function<void()> undo;
  const char* failure;
};

}  // namespace

std::string BeginLine() { return FramedLine("Begin"); }
std::string EndLine() { return FramedLine("End"); }

ProgramLibraries RealLibraries() {
  ProgramLibraries l;
  l.CheckRegistryStore = reg::CheckStore;
  l.CheckDxVersion = QeloCheckDxVersion;
  l.CheckDirectXUsed = QeloCheckDirectXUsed;
  l.TurnOnDirectX = QeloTurnOnDirectX;
  l.InitializeLog = InitializeQeloLog;
  l.DeInitializeLog = DeInitializeQeloLog;
  l.InitializeCodecs = QeloInitializeCodecs;
  l.DeInitializeCodecs = QeloDeInitializeCodecs;
  l.InitializePlayer = InitializeQeloPlayer;
  l.DeInitializePlayer = DeInitializeQeloPlayer;
  l.InitializeProfile = QeloInitializeProfile;
  l.DeInitializeProfile = QeloDeInitializeProfile;
  l.InitializeConvertor = InitializeVideoConvertor;
  l.DeInitializeConvertor = DeInitializeVideoConvertor;
  l.EffectDestroy = QeloEffectDestory;
  return l;
}

bool CheckDirectX(const ProgramLibraries& libraries, reg::StoreCheck& store) {
  // The value handed to the check; an answer of 0 means the version is too old.
  DxVersionCode version = QELO_DX_VERSION_9_0C;
  if (libraries.CheckDxVersion(&version) == 0) {
    ShowDirectXInformation(TfrmChkDirectX::kOldVersion);
  } else if (store.usable && libraries.CheckDirectXUsed() == 0 && libraries.TurnOnDirectX() == 0) {
    // Switching on failed while the store was usable; a second check tells a failing store apart
    // from acceleration that stays off.
    reg::StoreCheck again = libraries.CheckRegistryStore();
    if (again.usable) {
      ShowDirectXInformation(TfrmChkDirectX::kAccelerationOff);
    } else {
      // The store is what failed: its reports join those of the first check, and no window is
      // shown.
      store.usable = false;
      store.reports.insert(store.reports.end(), again.reports.begin(), again.reports.end());
    }
  }
  return true;
}

std::string ProgramLife::OpenLog(const std::string& folder, const std::string& fallback) {
  // Nonzero means the log opened in folder, so there is nothing to warn about.
  if (libraries_.InitializeLog(win::Utf8ToUtf16(folder).c_str()) != 0) return "";
  const std::string file = WithSlash(folder) + kQeloLogFileName;
  // Found before the fallback is tried, so it describes the file in the first folder.
  const std::string problem = LogFileProblem(file);
  if (OpenFallbackLog(fallback, folder))
    return "The log file " + file + " cannot be written (" + problem + "); the log is kept in " +
           WithSlash(fallback) + kQeloLogFileName + " instead.";
  std::fprintf(stderr, "Clipshift: the log file %s cannot be written (%s); no log is kept.\n", file.c_str(),
               problem.c_str());
  return "";
}

bool ProgramLife::OpenFallbackLog(const std::string& fallback, const std::string& folder) {
  // Only a different folder is tried; comparing with slashes makes "a" and "a/" the same folder.
  if (fallback.empty() || WithSlash(fallback) == WithSlash(folder)) return false;
  std::error_code error;
  // A failure here is not reported; InitializeLog then fails too, and the caller reports that.
  std::filesystem::create_directories(fallback, error);
  return libraries_.InitializeLog(win::Utf8ToUtf16(fallback).c_str()) != 0;
}

bool ProgramLife::StartUp(const std::string& logFolder, const std::string& fallbackLogFolder) {
  // The store is looked at before the check reads it; what was found is
  // logged once the log is open.
  reg::StoreCheck store = libraries_.CheckRegistryStore();
  // Its answer is always true and goes unused; it may mark the store unusable and add reports that
  // are logged below.
  CheckDirectX(libraries_, store);
  const std::string logMoved = OpenLog(logFolder, fallbackLogFolder);
  WriteLog(BeginLine(), kLogInfo);
  if (!logMoved.empty()) WriteLog(logMoved, kLogWarning);
  for (const std::string& report : store.reports) WriteLog(report, kLogWarning);
  if (!store.usable)
    WriteLog("Hardware acceleration is taken as switched on: its switches live in the registry store.", kLogWarning);

  ProgramLibraries& l = libraries_;
  // The convertor's undo is never called, because only the steps before the failing one are
  // undone.
  const LibraryStep steps[] = {
      {[&] { return (codecStart_ = l.InitializeCodecs(QeloLogTextW)) != 0; },
       [&] { l.DeInitializeCodecs(codecStart_); }, "Failed to Initialize Codecs."},
      {[&] { return l.InitializePlayer(QeloLogTextW) != 0; }, [&] { l.DeInitializePlayer(); },
       "Failed to Initialize Player."},
      {[&] { return l.InitializeProfile() != 0; }, [&] { l.DeInitializeProfile(); },
       "Failed to Initialize default profile."},
      {[&] { return l.InitializeConvertor(QeloLogTextW) != 0; }, [] {},
       "Failed to Initialize video converter."},
  };
  for (size_t done = 0; done < std::size(steps); ++done) {
    if (steps[done].start()) continue;
    WriteLog(steps[done].failure, kLogError);
    // Exactly the steps before the failing one are undone, in the order
    // they were made.
    for (size_t undo = 0; undo < done; ++undo) steps[undo].undo();
    // The log, opened before the steps, is closed last, after the error line and the undos.
    l.DeInitializeLog();
    return false;
  }
  return true;
}

// Meant to follow a StartUp that returned true; the codec close-down gets back the value StartUp
// saved.
void ProgramLife::CloseDown() {
  libraries_.DeInitializePlayer();
  libraries_.DeInitializeCodecs(codecStart_);
  libraries_.EffectDestroy();
  libraries_.DeInitializeProfile();
  libraries_.DeInitializeConvertor();
  // Written before the log closes, as the log's last line.
  WriteLog(EndLine(), kLogInfo);
  libraries_.DeInitializeLog();
}

}  // namespace qelo::app
