// Snapshots at the picture's own size. The screen's frames are decoded at
// the size they are drawn at, which costs far less than decoding whole
// pictures and scaling them down; a snapshot decodes the one frame shown
// anew, at the file's display size (turned upright as shown), through a
// handle of its own, and saves it as a JPEG file.
#pragma once

#include <cstdint>
#include <string>

namespace qelo::player {

struct SnapshotRequest {
  std::u16string sourcePath;  // the file open in the instance
  int64_t shownPts = 0;       // the time of the frame shown, 100-ns units
  std::string jpegPath;       // where the snapshot goes (UTF-8)
};

// Decodes the frame shown at request.shownPts at the display size and
// writes it to request.jpegPath. False (with a log line) when nothing was
// written. Runs on any thread; it waits for the decoding, at most a group
// of pictures.
bool TakeSnapshot(const SnapshotRequest& request);

}  // namespace qelo::player
