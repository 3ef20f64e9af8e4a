// The flat entry points of QeloPlayer: index checks, then the instance's
// lock for field changes and posted (or, for frame steps, sent) messages for
// everything that touches the window or the playback state.
#include <memory>
#include <optional>

#include "background_jobs.h"
#include "gdiplus/startup.h"
#include "player_instance_table.h"
#include "playback.h"
#include "player_log.h"
#include "qelo/codecs.h"
#include "qelo/player_exports.h"
#include "snapshot_taker.h"
#include "win/codepage.h"

using qelo::player::FreePlayerInstance;
using qelo::player::PlayerInstanceTable;
using qelo::player::PlayerInstance;
using qelo::player::gLog;
using Guard = qelo::win::CriticalSectionLock;

namespace {

// Returns a reference to the static pointer so that DeInitializeQeloPlayer can read it without
// creating a table and reset it to null, letting the next call that takes an index build a fresh
// one.
PlayerInstanceTable*& TablePointer() {
  static PlayerInstanceTable* table = nullptr;
  return table;
}

// Made on the first call that takes an index.
PlayerInstanceTable& Table() {
  PlayerInstanceTable*& table = TablePointer();
  if (!table) table = new PlayerInstanceTable;
  return *table;
}

// Zero means GDI+ is not started: InitializeQeloPlayer starts it only then, so repeated
// initializations start it once, and DeInitializeQeloPlayer resets it so a later initialization
// starts it again.
uintptr_t gGdiplusToken = 0;

// Null for an index the table does not hold; every entry point below then answers 0 without
// touching anything.
PlayerInstance* Find(int index) { return Table().Get(index); }

// An instance without a window takes no messages (a null window would post
// to the calling thread instead) and answers 0: nothing was posted, and a 1
// would tell the host that a play or a seek began that never will.
int PostToWindow(const PlayerInstance& instance, qelo::win::UINT message, qelo::win::WPARAM w = 0,
                 qelo::win::LPARAM l = 0) {
  qelo::win::HWND window = instance.window.load();
  return window && qelo::win::PostMessage(window, message, w, l) ? 1 : 0;
}

// Answers 0 for an unknown index and for an instance with no window; 1 only when the message was
// posted.
int Post(int index, qelo::win::UINT message, qelo::win::WPARAM w = 0, qelo::win::LPARAM l = 0) {
  PlayerInstance* instance = Find(index);
  return instance ? PostToWindow(*instance, message, w, l) : 0;
}

// Unlike Post, this waits until the window thread has handled the message, and it answers 1 for
// any found instance, even one without a window.
int Send(int index, qelo::win::UINT message) {
  PlayerInstance* instance = Find(index);
  if (!instance) return 0;
  if (qelo::win::HWND window = instance->window.load()) qelo::win::SendMessage(window, message, 0, 0);
  return 1;
}

// Runs `change` on the instance's display under its lock, then posts
// `message` to its window.
template <typename Change>
int ChangeDisplay(int index, qelo::win::UINT message, Change change) {
  // Answers 1 once the instance is found, whether or not the post succeeds. The lock is released
  // before posting, so the window thread can take it when it handles the message.
  PlayerInstance* instance = Find(index);
  if (!instance) return 0;
  {
    Guard guard(instance->lock);
    change(*instance);
  }
  PostToWindow(*instance, message);
  return 1;
}

// Answers 1 once the instance is found. It is also used for field writes that need no notice to
// the window, such as the hook and the notify window.
template <typename Read>
int ReadDisplay(int index, Read read) {
  PlayerInstance* instance = Find(index);
  if (!instance) return 0;
  Guard guard(instance->lock);
  read(*instance);
  return 1;
}

}  // namespace

int InitializeQeloPlayer(LogCallback callback) {
  gLog.SetCallback(callback);
  QeloInitializeCodecs(callback);
  if (!gGdiplusToken) qelo::gdiplus::Startup(&gGdiplusToken);
  return 1;
}

// Frees from the last index down, so each removal takes the table's final entry. Every instance's
// file is closed and its window thread stopped before the table is deleted.
int DeInitializeQeloPlayer() {
  // The instances still use the codec bridge, so they go first.
  if (PlayerInstanceTable* table = TablePointer()) {
    while (table->count() > 0) FreePlayerInstance(table->RemovePlayerInstance(table->count() - 1));
    delete table;
    TablePointer() = nullptr;
  }
  // Waits for the reader releases and snapshots that closing files queued, before the codecs they
  // use are shut down.
  qelo::player::WaitForBackgroundJobs();
  QeloDeInitializeCodecs(0);
  if (gGdiplusToken) qelo::gdiplus::Shutdown(gGdiplusToken);
  gGdiplusToken = 0;
  return 1;
}

// Answers -1 when the table is full; otherwise it answers whatever the table's Add returns for the
// new instance.
int QeloCreatePlayerInstance(QeloWindow parent, uint8_t twoPane) {
  PlayerInstanceTable& table = Table();
  if (table.Full()) {
    gLog.Write("too many player instance exist...");
    return -1;
  }
  return table.Add(qelo::player::BuildPlayerInstance(parent, twoPane != 0));
}

int QeloDestroyPlayerInstance(int index) {
  // Takes ownership out of the table; null for an unknown index, which answers 0.
  std::unique_ptr<PlayerInstance> instance = Table().RemovePlayerInstance(index);
  if (!instance) return 0;
  FreePlayerInstance(std::move(instance));
  return 1;
}

// Answers 0 in every case. A zero flag only logs and leaves streamFlag as it was.
int QeloInitStream(int flag, int index) {
  PlayerInstance* instance = Find(index);
  if (!instance) return 0;
  if (flag) {
    Guard guard(instance->lock);
    instance->streamFlag = 1;
  } else {
    gLog.Write("Error parameter...");
  }
  return 0;
}

int QeloInitFile(const char16_t* path, MediaInfo** info, int index) {
  PlayerInstance* instance = Find(index);
  if (!instance || !path) return 0;
  return qelo::player::OpenInstanceFile(*instance, path, info) ? 1 : 0;
}

int QeloDeInitFile(int index) {
  PlayerInstance* instance = Find(index);
  if (!instance) return 0;
  qelo::player::CloseMedia(*instance);
  return 1;
}

int QeloPlay(int index) { return Post(index, WM_PLAYWND_PLAY); }
int QeloPause(int index) { return Post(index, WM_PLAYWND_PAUSE); }
int QeloStop(int index) { return Post(index, WM_PLAYWND_STOP); }

// The 64-bit position is split: high half in WPARAM, low half in LPARAM. For example, high 1 and
// low 2 give position 0x100000002. WM_PLAYER_POSITION reports are packed the same way.
int QeloSeek(uint32_t low, int32_t high, int index) {
  return Post(index, WM_PLAYWND_SEEK, qelo::win::WPARAM(uint32_t(high)), qelo::win::LPARAM(low));
}

int QeloResizeWnd(int width, int height, int index) {
  return Post(index, WM_PLAYWND_RESIZE, qelo::win::WPARAM(width), qelo::win::LPARAM(height));
}

// Sent, not posted, so the step has shown its frame, or waited its short limit, before the host
// gets its answer.
int QeloNextFrame(int index) { return Send(index, WM_PLAYWND_NEXT_FRAME); }
int QeloPreviousFrame(int index) { return Send(index, WM_PLAYWND_PREV_FRAME); }

int QeloSetCallBack(FrameCallback callback, int value, void* userData, int index) {
  return ReadDisplay(index, [&](PlayerInstance& instance) {
    instance.frameCallback = callback;
    instance.hookValue = value;
    instance.hookUserData = userData;
    // The hook draws the output only when a callback is given and the value matches; passing a
    // null callback turns this off again.
    instance.display.SetHookDrawsOutput(callback && value == QELO_HOOK_DRAWS_OUTPUT);
  });
}

int QeloSetMsgHandle(QeloWindow window, int index) {
  return ReadDisplay(index, [&](PlayerInstance& instance) { instance.notifyWindow = window; });
}

int QeloSetCrop(const RelativeRect* crop, int index) {
  // An unknown index answers 0; a null crop answers 1 with nothing changed and nothing posted.
  if (!Find(index)) return 0;
  if (!crop) return 1;
  return ChangeDisplay(index, WM_PLAYWND_CROP_CHANGED,
                       [&](PlayerInstance& instance) { instance.display.crop().SetCrop(*crop); });
}

int QeloGetCrop(RelativeRect* crop, int index) {
  return ReadDisplay(index, [&](PlayerInstance& instance) {
    if (crop) *crop = instance.display.crop().crop();
  });
}

int QeloEnableCrop(int enable, int index) {
  return ChangeDisplay(index, WM_PLAYWND_CROP_CHANGED, [&](PlayerInstance& instance) {
    instance.display.crop().SetCropEditing(enable != 0);
  });
}

int QeloForceClipAspect(int aspect, int index) {
  return ChangeDisplay(index, WM_PLAYWND_FORCE_ASPECT, [&](PlayerInstance& instance) {
    instance.display.crop().SetClipAspect(aspect);
  });
}

// The frame shown is decoded anew at its own size on a thread of its own:
// the host does not wait for the decoding.
int QeloSnapshot(const char16_t* path, int index) {
  // The request is built under the lock and the decoding runs after it is released. The answer is
  // 1 for any found instance, even when no snapshot is taken: no path, no video, or no frame shown
  // yet.
  std::optional<qelo::player::SnapshotRequest> request;
  const int found = ReadDisplay(index, [&](PlayerInstance& instance) {
    if (path && instance.HasVideo() && instance.frameShown)
      request = {instance.path, instance.display.frames().decodedFrame().pts, qelo::win::Utf16ToUtf8(path)};
  });
  if (request) qelo::player::RunInBackground([shot = *request] { qelo::player::TakeSnapshot(shot); });
  return found;
}

int QeloEnableWatermark(const WatermarkState* state, int index) {
  return ChangeDisplay(index, WM_PLAYWND_REDRAW,
                       [&](PlayerInstance& instance) { instance.display.watermark().Enable(state); });
}

int QeloGetWatermark(WatermarkState* state, int index) {
  return ReadDisplay(index, [&](PlayerInstance& instance) {
    if (state) instance.display.watermark().GetState(state);
  });
}

// A null image still posts a redraw and answers 1, as do the null text, region and font setters
// below.
int QeloSetWatermarkImage(const ImageWatermark* image, int index) {
  return ChangeDisplay(index, WM_PLAYWND_REDRAW, [&](PlayerInstance& instance) {
    if (image) instance.display.watermark().SetImage(*image);
  });
}

int QeloSetWatermarkText(const TextWatermark* text, int index) {
  return ChangeDisplay(index, WM_PLAYWND_REDRAW, [&](PlayerInstance& instance) {
    if (text) instance.display.watermark().SetText(*text);
  });
}

int QeloSetWatermarkRegion(const RelativeRect* region, int index) {
  return ChangeDisplay(index, WM_PLAYWND_REDRAW, [&](PlayerInstance& instance) {
    if (region) instance.display.watermark().SetRegion(*region);
  });
}

int QeloGetWatermarkRegion(RelativeRect* region, int index) {
  return ReadDisplay(index, [&](PlayerInstance& instance) {
    if (region) instance.display.watermark().GetRegion(region);
  });
}

int QeloSetWatermarkFont(const WatermarkFont* font, int index) {
  return ChangeDisplay(index, WM_PLAYWND_REDRAW, [&](PlayerInstance& instance) {
    if (font) instance.display.watermark().SetFont(*font);
  });
}

int QeloSetWatermarkTransparent(int alpha, int index) {
  return ChangeDisplay(index, WM_PLAYWND_REDRAW,
                       [&](PlayerInstance& instance) { instance.display.watermark().SetTransparent(alpha); });
}
