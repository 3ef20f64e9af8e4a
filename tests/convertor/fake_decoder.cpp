/*
 * Plays back scripted media in place of a real decoder. Tests register a FakeSource under a path
 * with Add, and Load then copies that script into a per-handle Open state. The next-frame,
 * next-chunk and Seek calls all move that state's video and audio positions along the script's
 * grid. One mutex guards every map and the seek log. FakeGroup builds a WorkGroup whose sources
 * point into its own entries vector.
 */
#include "convertor/fake_decoder.h"

#include <algorithm>
#include <cstring>

#include "win/codepage.h"

namespace qelo::test {

void FakeDecoder::Add(const std::u16string& path, const FakeSource& source) {
  std::lock_guard<std::mutex> hold(mutex_);
  sources_[path] = source;
}

std::vector<int64_t> FakeDecoder::Seeks() const {
  std::lock_guard<std::mutex> hold(mutex_);
  return seeks_;
}

int FakeDecoder::Load(const char16_t* path) {
  // The gate is copied under the lock and waited on after the lock is released, so a held source
  // does not block calls on other handles.
  std::shared_future<void> gate;
  {
    std::lock_guard<std::mutex> hold(mutex_);
    auto found = sources_.find(path);
    if (found == sources_.end()) return -1;
    gate = found->second.openGate;
  }
  if (gate.valid()) gate.wait();
  std::lock_guard<std::mutex> hold(mutex_);
  // The script is copied per handle, so ResizeVideo changes only this handle's size. Handles count
  // up from zero and are not reused.
  Open& opened = open_[nextHandle_] = Open{sources_.at(path)};
  opened.audioAt = opened.source.audioStart;
  return nextHandle_++;
}

void FakeDecoder::Unload(int handle) {
  std::lock_guard<std::mutex> hold(mutex_);
  open_.erase(handle);
}

int FakeDecoder::VideoBufferSize(int handle) {
  std::lock_guard<std::mutex> hold(mutex_);
  const Open& o = open_.at(handle);
  return o.source.videoLength > 0 ? o.source.width * o.source.height * 4 : 0;
}

bool FakeDecoder::NextVideoFrame(VideoFrame* frame, int handle) {
  std::lock_guard<std::mutex> hold(mutex_);
  Open& o = open_.at(handle);
  if (o.videoAt >= o.source.videoLength) return false;
  frame->width = o.source.width;
  frame->height = o.source.height;
  frame->stride = o.source.width * 4;
  frame->pts = o.videoAt;
  frame->nextPts = o.videoAt + o.source.frameInterval;
  // Every pixel byte carries the frame index modulo 256, which tests read back from pixels[0].
  std::memset(frame->pixels, o.frameIndex & 0xFF, size_t(frame->stride) * frame->height);
  o.videoAt += o.source.frameInterval;
  ++o.frameIndex;
  return true;
}

bool FakeDecoder::NextAudioChunk(AudioFrame* chunk, int handle) {
  std::unique_lock<std::mutex> hold(mutex_);
  Open& o = open_.at(handle);
  const int64_t soundEnd = o.source.audioStart + o.source.audioLength;
  if (o.audioAt >= soundEnd) {
    const std::shared_future<void> gate = o.source.audioEndGate;
    // The lock is released before waiting, so the other handles keep working while the sound's end
    // is held.
    hold.unlock();
    if (gate.valid()) gate.wait();
    return false;
  }
  // The last chunk is cut to the sound's end. Before Resample sets a rate, the sample count is
  // zero.
  const int64_t duration = std::min(o.source.chunkDuration, soundEnd - o.audioAt);
  // Sample numbers count from the source's start. For example, at 16,000 Hz a 0.1 s chunk at 1 s
  // gives first = 16,000 and samples = 1,600.
  const int64_t first = o.audioAt * o.sampleRate / QELO_TIME_UNITS_PER_SECOND;
  const int64_t samples = duration * o.sampleRate / QELO_TIME_UNITS_PER_SECOND;
  chunk->byteCount = int32_t(samples * o.sampleFrameBytes);
  for (int64_t i = 0; i < samples; ++i)
    for (int c = 0; c + 1 < o.sampleFrameBytes; c += 2) {
      const auto value = uint16_t((first + i) & 0x7FFF);
      chunk->data[i * o.sampleFrameBytes + c] = uint8_t(value & 0xFF);
      chunk->data[i * o.sampleFrameBytes + c + 1] = uint8_t(value >> 8);
    }
  chunk->pts = o.audioAt;
  o.audioAt += duration;
  return true;
}

void FakeDecoder::ResizeVideo(int32_t* width, int32_t* height, int handle) {
  std::lock_guard<std::mutex> hold(mutex_);
  Open& o = open_.at(handle);
  // The size only ever shrinks, and the chosen size is written back to the caller.
  o.source.width = std::min(o.source.width, *width);
  o.source.height = std::min(o.source.height, *height);
  *width = o.source.width;
  *height = o.source.height;
}

void FakeDecoder::Resample(int sampleRate, int bitsPerSample, int channels, int handle) {
  std::lock_guard<std::mutex> hold(mutex_);
  Open& o = open_.at(handle);
  o.sampleRate = sampleRate;
  // For example, 16-bit stereo gives 4 bytes a sample frame.
  o.sampleFrameBytes = bitsPerSample / 8 * channels;
  o.bytesPerSecond = sampleRate * o.sampleFrameBytes;
}

void FakeDecoder::Seek(int64_t time, int handle) {
  std::lock_guard<std::mutex> hold(mutex_);
  Open& o = open_.at(handle);
  seeks_.push_back(time);
  // With a 5 s target, a 0.5 s shortfall and 0.4 s frames, the landing is 4.5 s, so video resumes
  // at 4.4 s as frame 11.
  const int64_t landing = std::max<int64_t>(0, time - o.source.seekShortfall);
  o.videoAt = landing / o.source.frameInterval * o.source.frameInterval;
  o.frameIndex = int(o.videoAt / o.source.frameInterval);
  const int64_t intoSound = std::max<int64_t>(0, landing - o.source.audioStart);
  // Audio snaps down to the chunk grid counted from audioStart.
  o.audioAt = o.source.audioStart + intoSound / o.source.chunkDuration * o.source.chunkDuration;
}

bool FakeDecoder::ReadFailed(int handle) {
  std::lock_guard<std::mutex> hold(mutex_);
  return open_.at(handle).source.readFails;
}

FakeGroup::FakeGroup(int width, int height, bool video) {
  FormatSettings& f = group.format;
  f.formatId = FORMAT_MPEG2;
  f.videoCodecId = video ? VCODEC_MPEG2 : -1;
  f.audioCodecId = ACODEC_MP2;
  f.width = width;
  f.height = height;
  f.frameRateNum = 25;
  f.frameRateDen = 1;
  f.sampleRate = 16000;
  f.channels = 1;
  f.bitsPerSample = 16;
  // The reserve keeps entries from moving while no more than MAX_GROUP_SOURCES are added.
  entries.reserve(MAX_GROUP_SOURCES);
}

SourceEntry& FakeGroup::Add(const std::u16string& path, int64_t duration, int64_t trimStart, int64_t trimEnd) {
  SourceEntry& e = entries.emplace_back();
  win::CopyToUtf16Field(e.path, QELO_PATH_CHARS, path);
  e.sourceDuration = duration;
  // The trim start is kept only when trimEnd is positive.
  if (trimEnd > 0) {
    e.trimEnabled = 1;
    e.trimStart = trimStart;
    e.trimEnd = trimEnd;
  }
  return e;
}

const WorkGroup& FakeGroup::Finish() {
  group.sourceCount = int32_t(entries.size());
  for (size_t i = 0; i < entries.size(); ++i) group.sources[i] = &entries[i];
  return group;
}

}  // namespace qelo::test
