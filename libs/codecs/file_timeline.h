// Where a media file's time runs, where FFmpeg's own account of it is not
// enough.
//
// A transport or program stream (or another format whose clock may jump)
// is often recording segments joined byte-wise, as cameras and tuners
// write them: where one segment meets the next the clock jumps back, or far
// ahead. The file is read once when it is opened to find each jump; its
// stretches between jumps are then laid end to end, so that every packet's
// stamps can be moved by the offset of the stretch it comes from and the
// time after a jump continues from the time before it.
//
// A file whose clock starts late (a stream recording remuxed with its
// clock) may declare its end time as its duration: its length is measured
// as the last time minus the first.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct AVFormatContext;
struct AVPacket;

namespace qelo::codecs {

class FileTimeline {
 public:
  // Looks at the file `path`, opened in `opened` (whose streams have been
  // probed), with a demultiplexer of its own: the jumps of the clock of its
  // `decodedStreams` (their indexes), or its measured length, where FFmpeg's
  // may be wrong. Cheap for files that need neither. Another stream is left
  // out (a chained Ogg file's later links come as new streams).
  void Measure(const std::string& path, const AVFormatContext* opened,
               std::vector<int> decodedStreams);

  // The format's clock may jump (FFmpeg says so), and its files are sought
  // by bytes.
  static bool ClockMayJump(const AVFormatContext* opened);
  // The clock jumps somewhere in the file.
  bool Jumps() const { return stretches_.size() > 1; }
  // The length from the first time to the last, in FFmpeg's microseconds;
  // -1 when FFmpeg's own account of the length stands.
  int64_t Length() const { return length_; }
  // What to add (microseconds) to the stamps of a packet that starts at byte
  // `position` for its time to be continuous; 0 in a file without jumps.
  int64_t OffsetAt(int64_t position) const;
  // The byte at which to read a file with jumps to reach continuous time
  // `time` (microseconds, on the file's own clock), estimated within the
  // stretch that holds it: at or a little before where that time lies
  // when the stretch's bytes run evenly.
  int64_t PositionOf(int64_t time) const;

 private:
  // A stretch of the file between two jumps: from byte `position` on,
  // stamps move by `offset`, and continuous time starts at `firstTime`.
  struct Stretch {
    int64_t position = 0, offset = 0, firstTime = 0;
  };
  // Files up to this size are read whole at once; larger ones are first
  // sampled at spread positions, and read whole only when a jump shows.
  static constexpr int64_t kWholeReadBytes = 32 * 1024 * 1024;
  static constexpr int kSamples = 64;

  bool Follows(const AVPacket* packet) const;
  bool NextStamp(AVFormatContext* reading, AVPacket* packet, int64_t* time,
                 int64_t* position) const;
  bool SampledClockIsSmooth(AVFormatContext* reading, int64_t fileSize) const;
  void ReadJumps(AVFormatContext* reading, int64_t fileSize);
  static int64_t StartStretch(std::vector<Stretch>* found, int64_t position, int64_t offset, int64_t next);
  void MeasureLateStart(AVFormatContext* reading, const AVFormatContext* opened);

  std::vector<int> streams_;
  std::vector<Stretch> stretches_{Stretch{}};
  int64_t end_ = 0;       // continuous end of the last stretch, microseconds
  int64_t fileSize_ = 0;
  int64_t length_ = -1;
};

}  // namespace qelo::codecs
