// The preview in the player panel: the selected entry's file open in the
// player instance, the play buttons' states, the seek bar following the
// player's position, and snapshots of the shown frame.
#include <cstdio>
#include <filesystem>

#include "app/core/file_list_rows.h"
#include "app/log/log_bridge.h"
#include "main_window.h"
#include "main_window_convert.h"
#include "qelo/player_exports.h"
#include "app/core/settings_file.h"
#include "shell/launch.h"
#include "win/codepage.h"

namespace qelo::app {

using namespace vcl;

namespace {

// A duration of 25,000,000 units is 2.5 seconds, shown on the seek bar as 2500 ms.
constexpr int64_t kUnitsPerSecond = 10'000'000;  // the player's 100-ns units
constexpr int kMenuGap = 2;                      // the snapshot menu sits 2 pixels below its button

// The seek bar's tag while the window itself moves it.
constexpr int kMovedByPlayer = 1;

}  // namespace

// The name carries hour, minute, second and month; for example, 14:05:09 in March gives
// Snap_14-05-09-03.jpg.
std::string SnapshotFileName(const std::tm& t) {
  char name[64];
  std::snprintf(name, sizeof name, "Snap_%02d-%02d-%02d-%02d.jpg", t.tm_hour, t.tm_min, t.tm_sec, t.tm_mon + 1);
  return name;
}

// An existing name gets " (2)", " (3)" and so on before its extension, such as "Snap_14-05-09-03
// (2).jpg", until a free path is found.
std::string UniqueSnapshotPath(const std::string& folder, const std::tm& local) {
  namespace fs = std::filesystem;
  const fs::path base = fs::path(folder) / SnapshotFileName(local);
  fs::path path = base;
  for (int n = 2; fs::exists(path); ++n)
    path = base.parent_path() / (base.stem().string() + " (" + std::to_string(n) + ")" + base.extension().string());
  return path.string();
}

// Clearing previewSource_ makes the next PreparePreview open the file again, even for the same
// entry.
void TfrmVideoConvertor::ClosePreviewFile() {
  if (!previewSource_) return;
  QeloDeInitFile(playerIndex_);
  SetPlayButtons(-1);
  previewSource_ = nullptr;
  tbPlayer->SetPosition(0);
}

// The state indexes the table at state + 1. Values outside -1 to 2 leave the buttons as they are.
void TfrmVideoConvertor::SetPlayButtons(int state) {
  struct Buttons {
    bool play, stop, pause, snapshot;
  };
  static constexpr Buttons kStates[] = {
      {false, false, false, false},  // -1 nothing open
      {true, true, false, false},    // 0 ready or paused
      {false, true, true, true},     // 1 playing
      {true, false, false, false},   // 2 stopped
  };
  if (state < -1 || state > 2) return;
  const Buttons& b = kStates[state + 1];
  BtnPlay->SetEnabled(b.play);
  btnStop->SetEnabled(b.stop);
  btnPause->SetEnabled(b.pause);
  btnSnapshot->SetEnabled(b.snapshot);
  miSnapshot->SetEnabled(b.snapshot);
}

void TfrmVideoConvertor::BtnPlayClick(TObject*) {
  const TListItem* row = SelectedRow();
  if (!row) return;
  const uint32_t data = RowData(row);
  // A failed start leaves the stopped state, in which only Play is enabled, so it can be tried
  // again.
  SetPlayButtons(PreparePreview(RowGroupId(data), RowFileIndex(data)) ? 1 : 2);
}

// The entry counts as open only once the player opened it, so a failed
// open is tried again at the next Play.
bool TfrmVideoConvertor::PreparePreview(int32_t groupId, int fileIndex) {
  if (playerIndex_ == -1) {
    WriteLog("create player instance first.", kLogInfo);
    return false;
  }
  SourceEntry* entry = jobs_.EntryOfJob(groupId, fileIndex);
  if (!entry) {
    WriteLog("No Media File Exist.", kLogInfo);
    return false;
  }
  // The same entry is resumed without being reopened.
  if (entry == previewSource_) return StartPlayback();
  ClosePreviewFile();
  if (!OpenPreviewFile(*entry)) {
    WriteLog("Failed to ready player.", kLogInfo);
    return false;
  }
  previewSource_ = entry;
  return StartPlayback();
}

bool TfrmVideoConvertor::OpenPreviewFile(const SourceEntry& entry) {
  MediaInfo* info = nullptr;  // the player's own
  const std::u16string path(win::Utf16Field(entry.path, QELO_PATH_CHARS));
  if (!QeloInitFile(path.c_str(), &info, playerIndex_)) {
    WriteLog("Failed to Media file.", kLogInfo);
    return false;
  }
  // The duration is divided down to whole seconds before being scaled, so 25,500,000 units gives a
  // bar of 2000 ms.
  tbPlayer->SetMax(entry.sourceDuration / kUnitsPerSecond * 1000);
  tbPlayer->SetEndPos(tbPlayer->Max());
  tbPlayer->SetPosition(0);
  tbPlayer->SetStartPos(0);
  return true;
}

bool TfrmVideoConvertor::StartPlayback() {
  if (QeloPlay(playerIndex_)) return true;
  WriteLog("Failed to play.", kLogInfo);
  return false;
}

void TfrmVideoConvertor::btnPauseClick(TObject*) {
  QeloPause(playerIndex_);
  SetPlayButtons(0);
}

void TfrmVideoConvertor::btnStopClick(TObject*) {
  QeloStop(playerIndex_);
  SetPlayButtons(2);
  MoveSeekBar(0);
}

void TfrmVideoConvertor::tbPlayerTrackChange(TObject*, int64_t position) {
  if (tbPlayer->Tag() == kMovedByPlayer) return;
  // Milliseconds back to player units, split into low and high 32 bits; for example, 2500 ms gives
  // 25,000,000 units, with 0 as the high half.
  const int64_t units = position * kUnitsPerSecond / 1000;
  QeloSeek(static_cast<uint32_t>(units & 0xFFFFFFFF), static_cast<int32_t>(units >> 32), playerIndex_);
}

void TfrmVideoConvertor::MoveSeekBar(int64_t milliseconds) {
  tbPlayer->SetTag(kMovedByPlayer);
  tbPlayer->SetPosition(milliseconds);
  tbPlayer->SetTag(0);
}

// Rebuilds the player's 64-bit position from its two halves and moves the bar through MoveSeekBar,
// so no seek is triggered.
void TfrmVideoConvertor::WMPlayerPosition(uint32_t high, uint32_t low) {
  const int64_t units = static_cast<int64_t>(static_cast<uint64_t>(high) << 32 | low);
  MoveSeekBar(units * 1000 / kUnitsPerSecond);
}

void TfrmVideoConvertor::WMPlayerEnd() {
  SetPlayButtons(2);
  MoveSeekBar(0);
}

void TfrmVideoConvertor::btnSnapshotClick(TObject*) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  const std::string path = UniqueSnapshotPath(settings_.Get(slSnapshotFolder), local);
  QeloSnapshot(win::Utf8ToUtf16(path).c_str(), playerIndex_);
}

// The menu opens in screen coordinates, 2 pixels below the button's bottom edge.
void TfrmVideoConvertor::btnSnapMenuClick(TObject*) {
  const TPoint at = btnSnapMenu->Parent()->ClientToScreen(
      Point(btnSnapMenu->Left(), btnSnapMenu->Top() + btnSnapMenu->Height() + kMenuGap));
  pmSnapshot->Popup(at.x, at.y);
}

void TfrmVideoConvertor::miExploreSnapClick(TObject*) {
  const std::string folder = settings_.Get(slSnapshotFolder);
  if (!folder.empty()) shell::ShellExecute(Handle(), "explore", folder.c_str(), nullptr, nullptr, win::SW_SHOWNORMAL);
}

// The snapshot folder changes only when the dialog is confirmed and gives a non-empty folder.
void TfrmVideoConvertor::miSetOutpathClick(TObject*) {
  std::string folder = settings_.Get(slSnapshotFolder);
  if (RunFolderDialog(folder) && !folder.empty()) settings_.Put(slSnapshotFolder, folder);
}

}  // namespace qelo::app
