// QeloPlayer: the preview player's exported functions. A host makes up to
// eight instances, each a child window over a host window; the instance
// index always comes last, and an index outside the table makes a call do
// nothing and return 0. Commands are posted to the instance's window
// (frame steps are sent and return after the step); the instance answers by
// posting WM_PLAYER_* messages to the window named by QeloSetMsgHandle.
#pragma once

#include <stdint.h>

#include "qelo/export.h"
#include "qelo/media.h"
#include "qelo/player.h"
#include "qelo/watermark.h"

#ifdef __cplusplus
namespace qelo::win {
struct WindowHandle;
}
typedef qelo::win::WindowHandle* QeloWindow;
#else
typedef void* QeloWindow;
#endif

QELO_EXPORT int InitializeQeloPlayer(LogCallback callback);
QELO_EXPORT int DeInitializeQeloPlayer(void);

// The new instance's index, or -1 (eight exist already). An instance whose
// window or window thread could not be made (the log says which) exists
// without a window: commands for its window answer 0.
QELO_EXPORT int QeloCreatePlayerInstance(QeloWindow parent, uint8_t twoPane);
QELO_EXPORT int QeloDestroyPlayerInstance(int index);
QELO_EXPORT int QeloInitStream(int flag, int index);

// 1 opened, 0 failed. *info receives the instance's MediaInfo, valid until
// the file is closed; the caller must not free it.
QELO_EXPORT int QeloInitFile(const char16_t* path, MediaInfo** info, int index);
QELO_EXPORT int QeloDeInitFile(int index);

QELO_EXPORT int QeloPlay(int index);
QELO_EXPORT int QeloPause(int index);
QELO_EXPORT int QeloStop(int index);
// The position in 100-ns units, split into its low and high 32 bits.
QELO_EXPORT int QeloSeek(uint32_t low, int32_t high, int index);
QELO_EXPORT int QeloResizeWnd(int width, int height, int index);
QELO_EXPORT int QeloNextFrame(int index);
QELO_EXPORT int QeloPreviousFrame(int index);
QELO_EXPORT int QeloSetCallBack(FrameCallback callback, int value, void* userData, int index);
QELO_EXPORT int QeloSetMsgHandle(QeloWindow window, int index);

QELO_EXPORT int QeloSetCrop(const RelativeRect* crop, int index);
QELO_EXPORT int QeloGetCrop(RelativeRect* crop, int index);
QELO_EXPORT int QeloEnableCrop(int enable, int index);
QELO_EXPORT int QeloForceClipAspect(int aspect, int index);

// Saves the frame shown as a JPEG file at the picture's own size (the file's
// display size, turned upright as shown), whatever size the pane draws it
// at; nothing without a frame shown. The frame is decoded anew on a thread
// of the library's: the file is written (whole, or not at all) after the
// call returns, and before DeInitializeQeloPlayer returns.
QELO_EXPORT int QeloSnapshot(const char16_t* path, int index);

QELO_EXPORT int QeloEnableWatermark(const WatermarkState* state, int index);
QELO_EXPORT int QeloGetWatermark(WatermarkState* state, int index);
QELO_EXPORT int QeloSetWatermarkImage(const ImageWatermark* image, int index);
QELO_EXPORT int QeloSetWatermarkText(const TextWatermark* text, int index);
QELO_EXPORT int QeloSetWatermarkRegion(const RelativeRect* region, int index);
QELO_EXPORT int QeloGetWatermarkRegion(RelativeRect* region, int index);
QELO_EXPORT int QeloSetWatermarkFont(const WatermarkFont* font, int index);
QELO_EXPORT int QeloSetWatermarkTransparent(int alpha, int index);
