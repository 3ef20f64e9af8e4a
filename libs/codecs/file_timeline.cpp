#include "file_timeline.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "codec_library.h"
#include "ffmpeg_ptr.h"
#include "packet_queue.h"

namespace qelo::codecs {
namespace {

// How far a stream's stamp may fall back from where the stream was expected
// to go on, or run ahead of it, before it counts as a jump of the clock
// (the thresholds FFmpeg's own tools use for formats whose clock may jump).
constexpr int64_t kBackwardJump = AV_TIME_BASE / 10;
constexpr int64_t kForwardJump = 10 * AV_TIME_BASE;
// Reading the last stretch of a late-starting file gives up after this many
// bytes: its index leads nowhere near its end.
constexpr int64_t kEndReadBytes = 64 * 1024 * 1024;

struct InputDeleter {
  void operator()(AVFormatContext* c) const { avformat_close_input(&c); }
};
using InputPtr = std::unique_ptr<AVFormatContext, InputDeleter>;

// The file opened again with the format already found, for reading on its
// own: the opened context's reading is left as it is.
InputPtr OpenAgain(const std::string& path, const AVFormatContext* opened) {
  AVFormatContext* context = avformat_alloc_context();
  if (!context) return nullptr;
  context->interrupt_callback = opened->interrupt_callback;
  if (avformat_open_input(&context, path.c_str(), opened->iformat, nullptr) < 0) return nullptr;
  return InputPtr(context);
}

int64_t Microseconds(int64_t stamp, const AVStream* stream) {
  return av_rescale_q(stamp, stream->time_base, AV_TIME_BASE_Q);
}

}  // namespace

bool FileTimeline::Follows(const AVPacket* packet) const {
  return std::find(streams_.begin(), streams_.end(), packet->stream_index) != streams_.end();
}

// The first stamp (decoding, else presentation; microseconds) of a packet
// of a decoded stream read from where `reading` stands, and the packet's
// byte position; false at the end of the file.
bool FileTimeline::NextStamp(AVFormatContext* reading, AVPacket* packet, int64_t* time,
                             int64_t* position) const {
  while (av_read_frame(reading, packet) >= 0) {
    const AVStream* stream = reading->streams[packet->stream_index];
    const int64_t stamp = packet->dts != AV_NOPTS_VALUE ? packet->dts : packet->pts;
    const bool usable = Follows(packet) && stamp != AV_NOPTS_VALUE && packet->pos >= 0;
    if (usable) *time = Microseconds(stamp, stream), *position = packet->pos;
    av_packet_unref(packet);
    if (usable) return true;
  }
  return false;
}

// Chained Ogg files (FFmpeg counts Ogg among them) start each link with new
// decoder headers, which the bridge's decoders do not follow: their later
// links are not read, and their clock is left as FFmpeg gives it.
bool FileTimeline::ClockMayJump(const AVFormatContext* opened) {
  const int flags = opened->iformat->flags;
  return (flags & AVFMT_TS_DISCONT) && !(flags & AVFMT_NO_BYTE_SEEK) &&
         std::strcmp(opened->iformat->name, "ogg") != 0 && opened->pb &&
         (opened->pb->seekable & AVIO_SEEKABLE_NORMAL);
}

void FileTimeline::Measure(const std::string& path, const AVFormatContext* opened,
                           std::vector<int> decodedStreams) {
  streams_ = std::move(decodedStreams);
  const bool mayJump = ClockMayJump(opened);
  // FFmpeg measures the files of such formats from their first time to
  // their last itself, but for the jumps. A start within the first second
  // is the usual one of a codec's delay (priming samples, reordered
  // pictures), not a clock that started late.
  const bool lateStart = !mayJump && opened->start_time != AV_NOPTS_VALUE && opened->start_time >= AV_TIME_BASE;
  if (!mayJump && !lateStart) return;
  InputPtr reading = OpenAgain(path, opened);
  if (!reading) return;
  if (!mayJump) {
    MeasureLateStart(reading.get(), opened);
    return;
  }
  fileSize_ = avio_size(opened->pb);
  if (fileSize_ <= 0) return;
  if (fileSize_ > kWholeReadBytes && SampledClockIsSmooth(reading.get(), fileSize_)) return;
  if (av_seek_frame(reading.get(), -1, 0, AVSEEK_FLAG_BYTE) < 0) return;
  ReadJumps(reading.get(), fileSize_);
}

// Stamps read at spread byte positions of a file without jumps rise with
// the position, at a rate that never strays far from the usual one.
bool FileTimeline::SampledClockIsSmooth(AVFormatContext* reading, int64_t fileSize) const {
  PacketPtr packet(av_packet_alloc());
  if (!packet) return false;
  std::vector<int64_t> times, positions;
  for (int i = 0; i < kSamples; ++i) {
    int64_t time = 0, position = 0;
    if (av_seek_frame(reading, -1, fileSize / kSamples * i, AVSEEK_FLAG_BYTE) < 0 ||
        !NextStamp(reading, packet.get(), &time, &position))
      break;
    times.push_back(time);
    positions.push_back(position);
  }
  if (times.size() < 2) return false;
  std::vector<double> rates;  // microseconds a byte
  for (size_t i = 1; i < times.size(); ++i)
    if (positions[i] > positions[i - 1])
      rates.push_back(double(times[i] - times[i - 1]) / double(positions[i] - positions[i - 1]));
  if (rates.empty()) return false;
  std::nth_element(rates.begin(), rates.begin() + rates.size() / 2, rates.end());
  const double usual = std::max(rates[rates.size() / 2], 0.0);
  for (size_t i = 1; i < times.size(); ++i) {
    const int64_t step = times[i] - times[i - 1];
    const double expected = usual * double(positions[i] - positions[i - 1]);
    // The interleaving of the streams moves a sample's first stamp by up
    // to a second or so either way.
    if (step < -AV_TIME_BASE || double(step) > kForwardJump + 4 * expected) return false;
  }
  return true;
}

// A jump found at a packet of byte `position` that needs `offset` to go on
// at `next`: a new stretch from there on. A demultiplexer hands a large
// packet (a picture) out when it is whole, after smaller ones (sound) that
// start later in the file: a jump of the same size found at a packet before
// the last stretch's start moves that start back to it. Returns what the
// packet's time is then off from `next` (0 also for a jump that cannot be
// placed: its stream goes on as if there were none).
int64_t FileTimeline::StartStretch(std::vector<Stretch>* found, int64_t position, int64_t offset, int64_t next) {
  Stretch& last = found->back();
  if (position > last.position) {
    found->push_back({position, offset, next});
    return 0;
  }
  const bool sameJump = found->size() > 1 && std::llabs(offset - last.offset) < kForwardJump;
  if (!sameJump || position <= std::prev(found->end(), 2)->position) return 0;
  last.position = position;
  return last.offset - offset;
}

// Follows every decoded stream's stamps through the whole file.
// Where one falls back from where its stream was to go on, or runs far
// ahead of it, a new stretch starts at that packet's byte and continues the
// stream's time. Packets that start before a stretch (one stream's last
// packets of a segment may come after another's first of the next) keep
// the offset of the stretch their bytes lie in.
void FileTimeline::ReadJumps(AVFormatContext* reading, int64_t fileSize) {
  PacketPtr packet(av_packet_alloc());
  if (!packet) return;
  std::vector<Stretch> found{Stretch{}};
  std::vector<int64_t> expected;  // per stream: where it goes on; INT64_MIN before its first packet
  int64_t position = 0, first = INT64_MAX, end = INT64_MIN;
  auto offsetAt = [&found](int64_t at) {
    auto after = std::upper_bound(found.begin(), found.end(), at,
                                  [](int64_t p, const Stretch& s) { return p < s.position; });
    return after == found.begin() ? 0 : std::prev(after)->offset;
  };
  while (av_read_frame(reading, packet.get()) >= 0) {
    const AVStream* stream = reading->streams[packet->stream_index];
    const int64_t stamp = packet->dts != AV_NOPTS_VALUE ? packet->dts : packet->pts;
    if (packet->pos >= 0) position = packet->pos;
    if (Follows(packet.get()) && stamp != AV_NOPTS_VALUE) {
      if (expected.size() <= size_t(packet->stream_index)) expected.resize(packet->stream_index + 1, INT64_MIN);
      int64_t& next = expected[packet->stream_index];
      int64_t time = Microseconds(stamp, stream) + offsetAt(position);
      const bool jumped = next != INT64_MIN && (time < next - kBackwardJump || time > next + kForwardJump);
      if (jumped) time = next + StartStretch(&found, position, offsetAt(position) + next - time, next);
      const int64_t duration = std::max<int64_t>(0, Microseconds(packet->duration, stream));
      const int64_t shown =
          packet->pts != AV_NOPTS_VALUE ? Microseconds(packet->pts, stream) + offsetAt(position) : time;
      next = time + duration;
      first = std::min(first, time);
      end = std::max(end, shown + duration);
    }
    av_packet_unref(packet.get());
  }
  if (found.size() < 2 || first > end) return;
  found.front().firstTime = first;
  stretches_ = std::move(found);
  end_ = end;
  length_ = end - first;
  fileSize_ = fileSize;
}

// The end is read from the last key packet the index knows on; the first
// time is the file's start.
void FileTimeline::MeasureLateStart(AVFormatContext* reading, const AVFormatContext* opened) {
  const int64_t claimedEnd = opened->duration != AV_NOPTS_VALUE
                                 ? SaturatedAdd(opened->start_time, opened->duration)
                                 : INT64_MAX / 2;
  if (av_seek_frame(reading, -1, claimedEnd, AVSEEK_FLAG_BACKWARD) < 0) return;
  PacketPtr packet(av_packet_alloc());
  if (!packet) return;
  const int64_t from = avio_tell(reading->pb);
  int64_t end = INT64_MIN;
  while (avio_tell(reading->pb) - from < kEndReadBytes && av_read_frame(reading, packet.get()) >= 0) {
    const AVStream* stream = reading->streams[packet->stream_index];
    const int64_t stamp = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
    if (Follows(packet.get()) && stamp != AV_NOPTS_VALUE)
      end = std::max(end, Microseconds(stamp, stream) + std::max<int64_t>(0, Microseconds(packet->duration, stream)));
    av_packet_unref(packet.get());
  }
  if (avio_feof(reading->pb) && end > opened->start_time) length_ = end - opened->start_time;
}

int64_t FileTimeline::OffsetAt(int64_t position) const {
  auto after = std::upper_bound(stretches_.begin(), stretches_.end(), position,
                                [](int64_t p, const Stretch& s) { return p < s.position; });
  return after == stretches_.begin() ? 0 : std::prev(after)->offset;
}

int64_t FileTimeline::PositionOf(int64_t time) const {
  auto after = std::upper_bound(stretches_.begin(), stretches_.end(), time,
                                [](int64_t t, const Stretch& s) { return t < s.firstTime; });
  const auto stretch = after == stretches_.begin() ? stretches_.begin() : std::prev(after);
  const bool last = std::next(stretch) == stretches_.end();
  const int64_t spanTime = (last ? end_ : std::next(stretch)->firstTime) - stretch->firstTime;
  const int64_t spanBytes = (last ? fileSize_ : std::next(stretch)->position) - stretch->position;
  if (spanTime <= 0 || spanBytes <= 0) return stretch->position;
  const double fraction = std::clamp(double(time - stretch->firstTime) / double(spanTime), 0.0, 1.0);
  return stretch->position + int64_t(fraction * double(spanBytes));
}

}  // namespace qelo::codecs
