#include "snapshot_taker.h"

#include <vector>

#include "gdiplus/bitmap.h"
#include "player_log.h"
#include "qelo/codecs.h"
#include "libs/player/display/snapshot.h"

namespace qelo::player {
namespace {

// With the file loaded as `handle`: the frame shown at `pts`, at the
// display size, saved to `jpegPath`.
bool DecodeAndSave(int handle, int64_t pts, const std::string& jpegPath) {
  int32_t width = 0, height = 0;  // no size asked: the display size
  if (QeloResizeVideoSize(&width, &height, handle) != 1) return false;
  const int bufferSize = QeloGetVideoBuffersize(handle);
  if (bufferSize <= 0) return false;
  std::vector<uint8_t> pixels(static_cast<size_t>(bufferSize));
  VideoFrame frame{};
  frame.pixels = pixels.data();
  frame.bufferSize = bufferSize;
  // A seek hands out the picture shown at its target first, as it did for
  // the player's own frames.
  if (QeloSeekMediaFile(pts, handle) != 1 || QeloGetNextVideoFrame(&frame, handle) != 1) return false;
  const gdiplus::Bitmap picture(frame.width, frame.height, frame.stride, gdiplus::PixelFormat::Argb32, frame.pixels);
  return SaveSnapshot(&picture, jpegPath);
}

}  // namespace

bool TakeSnapshot(const SnapshotRequest& request) {
  MediaInfo* info = QeloMallocFileFormatInfo(nullptr);
  const int handle = QeloLoadMediaFile(request.sourcePath.c_str(), info);
  const bool saved = handle >= 0 && DecodeAndSave(handle, request.shownPts, request.jpegPath);
  if (handle >= 0) QeloUnloadMediaFile(handle);
  QeloFreeFileFormatInfo(info);
  if (!saved) gLog.Write("failed to save snapshot(%s)...", request.jpegPath.c_str());
  return saved;
}

}  // namespace qelo::player
