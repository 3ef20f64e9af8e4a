#include "source_worker.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "convertor_log.h"
#include "win/codepage.h"
#include "work_group.h"

namespace qelo::convertor {
namespace {

constexpr int64_t kFillerFrameDuration = 500000;  // half a second
constexpr int64_t kUnitsPerSecond = QELO_TIME_UNITS_PER_SECOND;
// How far a chunk's time may stray from where its entry's sound stands
// before the sound is moved to it (silence put in, or sound cut off).
constexpr int64_t kSoundSlack = 50000;  // 5 ms

int Next(int index, int slots) { return (index + 1) % slots; }

}  // namespace

SourceWorker::SourceWorker(const WorkGroup& group, DecoderApi& decoder, EffectBandPool* bandPool)
    : group_(group),
      decoder_(decoder),
      timeline_(group),
      bytesPerSecond_(BytesPerSecond(group.format)),
      sampleFrameBytes_(BytesPerSampleFrame(group.format)),
      bandPool_(bandPool),
      outputWidth_(group.format.width),
      outputHeight_(group.format.height),
      audioRing_(std::make_unique<std::array<AudioFrame, AUDIO_RING_SLOTS>>()) {
  thread_.Start([this] { SourceWorkerThread(this); });
}

SourceWorker::~SourceWorker() { StopSourceWorker(); }

void SourceWorker::SourceWorkerThread(SourceWorker* reader) {
  if (reader) reader->ReadSources();
}

void SourceWorker::StopSourceWorker() {
  RequestStop();
  thread_.Join();
  UnloadMedia();
}

void SourceWorker::RequestStop() {
  stopFlag_ = true;
  spaceEvent_.Set();
  dataEvent_.Set();
}

void SourceWorker::UnloadMedia() {
  if (mediaHandle_ < 0) return;
  decoder_.Unload(mediaHandle_);
  mediaHandle_ = -1;
}

void SourceWorker::ReadSources() {
  for (int k = 0; k < group_.sourceCount && !stopFlag_; ++k) {
    if (!ReadSource(k)) {
      Fail();
      return;
    }
  }
  FinishReading();
}

void SourceWorker::Fail() {
  failed_ = true;
  RequestStop();
}

void SourceWorker::FinishReading() {
  win::CriticalSectionLock hold(lock_);
  readingOver_ = true;
  dataEvent_.Set();
}

bool SourceWorker::ReadSource(int index) {
  const SourceEntry& source = *group_.sources[index];
  UnloadMedia();
  mediaHandle_ = decoder_.Load(source.path);
  if (mediaHandle_ < 0) {
    gLog.Write("failed to decode file(%s)", win::Utf16ToUtf8(win::Utf16Field(source.path, QELO_PATH_CHARS)).c_str());
    return false;
  }
  const bool trimmed = source.trimEnabled == 1;
  {
    win::CriticalSectionLock hold(lock_);
    readingEntry_ = index;
    videoEnded_ = !HasVideo(group_.format);
    // A group without sound decodes none.
    audioEnded_ = !HasAudio(group_.format);
    if (!videoEnded_) {
      outputWidth_ = group_.format.width;
      outputHeight_ = group_.format.height;
      decoder_.ResizeVideo(&outputWidth_, &outputHeight_, mediaHandle_);
    }
    dataEvent_.Set();  // the entries before this one are over
  }
  if (HasVideo(group_.format) && trimmed && source.trimStart > 0) decoder_.Seek(source.trimStart, mediaHandle_);
  // A group without sound asks no PCM format (its rate and channels may be 0).
  if (HasAudio(group_.format))
    decoder_.Resample(group_.format.sampleRate, group_.format.bitsPerSample, group_.format.channels, mediaHandle_);

  const int64_t shift = timeline_.Start(index) - (trimmed ? source.trimStart : 0);
  StreamRead video, audio;
  while (WaitForWork()) {
    bool wantVideo, wantAudio;
    {
      win::CriticalSectionLock hold(lock_);
      wantVideo = !videoEnded_ && videoCount_ < VIDEO_RING_SLOTS;
      wantAudio = !audioEnded_ && audioCount_ < AUDIO_RING_SLOTS;
    }
    // Packets queued for a stream that has ended are thrown away.
    if (videoEnded_) decoder_.FlushVideo(mediaHandle_);
    if (audioEnded_) decoder_.FlushAudio(mediaHandle_);
    if (wantVideo) ReadVideoFrame(index, shift, &video);
    // The group's last source, when it has no pictures and runs on past its
    // entry, gets filler frames as long as its sound.
    const bool picturesFollowSound =
        HasVideo(group_.format) && video.answeredEnd && !video.delivered && timeline_.RunsOn(index);
    if (wantAudio) ReadAudioChunk(index, shift, picturesFollowSound, &audio);
    if (videoEnded_ && audioEnded_) return ReadToItsEnd(source, video, audio);
  }
  return true;  // stopped
}

// A stream that gave frames and then answered its end was read up to where
// the file's reading stopped: the decoder tells whether that was the end of
// the file or a failure. So does a source that gave nothing at all. A
// source whose streams ended at its trim end (or that lacks a stream) asks
// nothing: what lies beyond was not wanted, however far ahead the file's
// reading got.
bool SourceWorker::ReadToItsEnd(const SourceEntry& source, const StreamRead& video, const StreamRead& audio) {
  const bool readUpToItsEnd = (video.delivered && video.answeredEnd) || (audio.delivered && audio.answeredEnd) ||
                              (!video.delivered && !audio.delivered);
  if (!readUpToItsEnd || !decoder_.ReadFailed(mediaHandle_)) return true;
  gLog.Write("failed to read file(%s) to its end",
             win::Utf16ToUtf8(win::Utf16Field(source.path, QELO_PATH_CHARS)).c_str());
  return false;
}

bool SourceWorker::WaitForWork() {
  for (;;) {
    if (stopFlag_) return false;
    {
      win::CriticalSectionLock hold(lock_);
      if ((!videoEnded_ && videoCount_ < VIDEO_RING_SLOTS) || (!audioEnded_ && audioCount_ < AUDIO_RING_SLOTS))
        return true;
    }
    spaceEvent_.Wait();
    spaceEvent_.Reset();
  }
}

// The slot at videoWrite_ is the reader's own until it is counted, so the
// decoding and compositing run without the lock. A frame shown before its
// entry starts (only its display interval's end reaches into the entry: the
// one shown at a trim start) is kept; one that ends before is dropped.
void SourceWorker::ReadVideoFrame(int entry, int64_t shift, StreamRead* read) {
  const SourceEntry& source = *group_.sources[entry];
  OwnedFrame& slot = videoRing_[videoWrite_];
  slot.Reserve(decoder_.VideoBufferSize(mediaHandle_));
  if (!slot.frame.pixels || !decoder_.NextVideoFrame(&slot.frame, mediaHandle_)) {
    read->answeredEnd = true;
    EndStream(&videoEnded_);
    return;
  }
  read->delivered = true;
  slot.frame.pts += shift;
  slot.frame.nextPts += shift;
  const int64_t start = timeline_.Start(entry);
  const bool keep = slot.frame.nextPts > start || slot.frame.pts >= start;
  if (keep) CompositeFrame(source, &slot.frame, &cropFrame_, &imageCache_, bandPool_);
  videoEntry_[videoWrite_] = entry;
  Publish(keep, PastEntryEnd(entry, slot.frame.pts), &videoEnded_, &videoWrite_, &videoCount_, VIDEO_RING_SLOTS);
}

// A chunk that ends before its entry starts is dropped; the fetch cuts the
// others to the entry.
void SourceWorker::ReadAudioChunk(int entry, int64_t shift, bool picturesFollowSound, StreamRead* read) {
  AudioFrame& slot = (*audioRing_)[audioWrite_];
  if (!decoder_.NextAudioChunk(&slot, mediaHandle_)) {
    read->answeredEnd = true;
    EndStream(&audioEnded_);
    return;
  }
  read->delivered = true;
  slot.pts += shift;
  const int64_t end = slot.pts + int64_t(slot.byteCount) * kUnitsPerSecond / std::max(bytesPerSecond_, 1);
  const bool keep = end > timeline_.Start(entry);
  if (keep && picturesFollowSound) {
    win::CriticalSectionLock hold(lock_);
    soundOnlyEnd_ = std::max(soundOnlyEnd_, end);
  }
  audioEntry_[audioWrite_] = entry;
  Publish(keep, PastEntryEnd(entry, slot.pts), &audioEnded_, &audioWrite_, &audioCount_, AUDIO_RING_SLOTS);
}

bool SourceWorker::PastEntryEnd(int entry, int64_t timelineTime) const {
  return !timeline_.RunsOn(entry) && timelineTime >= timeline_.End(entry);
}

void SourceWorker::EndStream(bool* ended) {
  win::CriticalSectionLock hold(lock_);
  *ended = true;
  dataEvent_.Set();
}

// Counts the slot just filled when it is kept; a frame or chunk at or past
// its entry's end is the stream's last.
void SourceWorker::Publish(bool keep, bool pastEnd, bool* ended, int* write, int* count, int slots) {
  win::CriticalSectionLock hold(lock_);
  if (pastEnd) *ended = true;
  if (keep) {
    *write = Next(*write, slots);
    ++*count;
  }
  if (keep || pastEnd) dataEvent_.Set();
}

bool SourceWorker::ReaderWaitsForSpace() const {
  if (stopFlag_ || readingOver_ || (videoEnded_ && audioEnded_)) return false;
  return (videoEnded_ || videoCount_ == VIDEO_RING_SLOTS) && (audioEnded_ || audioCount_ == AUDIO_RING_SLOTS);
}

bool SourceWorker::PicturesOver(int entry) const {
  return readingOver_ || readingEntry_ > entry || (readingEntry_ == entry && videoEnded_);
}

bool SourceWorker::SoundOver(int entry) const {
  return readingOver_ || readingEntry_ > entry || (readingEntry_ == entry && audioEnded_);
}

// Where the frames and filler go follows from the timeline alone, never
// from how far the reader got: the entry shown at `t` serves its own
// frames; frames of earlier entries are past; a frame of a later entry
// waits for its entry's start (filler frames until then); an entry whose
// source has no picture left gets filler frames up to its end (not at it: a
// frame there would show past the entry). Nothing after a stop.
Fetch SourceWorker::FetchVideoFrame(int64_t t, OwnedFrame* target) {
  if (!HasVideo(group_.format)) return Fetch::None;
  const int entry = timeline_.EntryAt(t);
  std::unique_lock<win::CriticalSection> hold(lock_);
  for (;;) {
    while (videoCount_ > 0 && (videoEntry_[videoRead_] < entry ||
                               (videoEntry_[videoRead_] == entry && t >= videoRing_[videoRead_].frame.nextPts))) {
      videoRead_ = Next(videoRead_, VIDEO_RING_SLOTS);
      --videoCount_;
      spaceEvent_.Set();
    }
    if (videoCount_ > 0 && videoEntry_[videoRead_] == entry) {
      // The frame stays: it serves every time inside its display interval.
      CopyFrame(videoRing_[videoRead_].frame, target);
      return Fetch::Got;
    }
    if (stopFlag_) {
      dataEvent_.Set();
      return Fetch::None;
    }
    const int64_t fillerEnd = timeline_.RunsOn(entry) ? std::max(timeline_.End(entry), soundOnlyEnd_)
                                                      : timeline_.End(entry);
    if ((videoCount_ > 0 || PicturesOver(entry)) && t < fillerEnd) {
      GiveFillerFrame(t, target);
      return Fetch::Filler;
    }
    if (readingOver_) return Fetch::None;
    spaceEvent_.Set();
    if (!WaitForData(hold)) return Fetch::Later;
  }
}

// Waits, without the lock, for the reader's next frame, chunk or end; false
// at once when the reader itself waits for room, which only the other
// stream's fetch can make.
bool SourceWorker::WaitForData(std::unique_lock<win::CriticalSection>& hold) {
  if (ReaderWaitsForSpace()) return false;
  hold.unlock();
  dataEvent_.Wait();
  dataEvent_.Reset();
  hold.lock();
  return true;
}

void SourceWorker::CopyFrame(const VideoFrame& from, OwnedFrame* target) {
  target->Reserve(from.bufferSize);
  target->frame.width = from.width;
  target->frame.height = from.height;
  target->frame.stride = from.stride;
  target->frame.pts = from.pts;
  target->frame.nextPts = from.nextPts;
  if (from.bufferSize > 0) std::memcpy(target->frame.pixels, from.pixels, size_t(from.bufferSize));
}

void SourceWorker::GiveFillerFrame(int64_t t, OwnedFrame* target) const {
  const int width = std::max(outputWidth_, 0), height = std::max(outputHeight_, 0);
  target->Reserve(width * height * 4);
  std::fill(target->buffer.begin(), target->buffer.end(), uint8_t(0));
  target->frame.width = width;
  target->frame.height = height;
  target->frame.stride = width * 4;
  target->frame.pts = t;
  target->frame.nextPts = t + kFillerFrameDuration;
}

// The sound at the group's sample `soundSamples_` belongs to one entry; its
// chunks are placed where their times put them, and where nothing of the
// entry's own sound lies, silence goes: before its first chunk, between
// chunks apart by more than a slack, after its last one up to its end. A
// chunk's part before where the sound stands, or past its entry's end, is
// cut off. The untrimmed last entry's sound runs on as far as its source's.
// What is handed out so follows from the sources and the timeline alone.
Fetch SourceWorker::FetchAudioChunk(AudioFrame* target) {
  if (!HasAudio(group_.format) || bytesPerSecond_ <= 0) return Fetch::None;
  std::unique_lock<win::CriticalSection> hold(lock_);
  for (;;) {
    if (stopFlag_) {
      dataEvent_.Set();
      return Fetch::None;
    }
    const int entry = timeline_.EntryAtSample(soundSamples_);
    const int64_t end = timeline_.SampleAt(timeline_.End(entry));
    if (soundSamples_ >= end && !timeline_.RunsOn(entry)) return Fetch::None;
    if (audioCount_ > 0) {
      if (const std::optional<Fetch> placed = PlaceOldestChunk(entry, target)) return *placed;
      continue;
    }
    if (SoundOver(entry)) {
      if (soundSamples_ >= end) return Fetch::None;  // the last entry's sound ran on to its source's end
      GiveSilence(end - soundSamples_, target);
      return Fetch::Filler;
    }
    spaceEvent_.Set();
    if (!WaitForData(hold)) return Fetch::Later;
  }
}

std::optional<Fetch> SourceWorker::PlaceOldestChunk(int entry, AudioFrame* target) {
  const AudioFrame& chunk = (*audioRing_)[audioRead_];
  const int chunkEntry = audioEntry_[audioRead_];
  if (chunkEntry < entry) {
    DropOldestChunk();
    return std::nullopt;
  }
  if (chunkEntry > entry) {
    // The entry's own sound is over: silence up to the next entry's.
    GiveSilence(timeline_.SampleAt(timeline_.Start(chunkEntry)) - soundSamples_, target);
    return Fetch::Filler;
  }
  int64_t at = timeline_.SampleAt(chunk.pts);
  // Within an entry the chunks follow one another; their times (rounded by
  // the container, moved by a resampler's delay) may stray by a little.
  if (soundEntry_ == entry && std::llabs(at - soundSamples_) <= timeline_.SampleAt(kSoundSlack)) at = soundSamples_;
  const int64_t cut = timeline_.RunsOn(entry) ? INT64_MAX : timeline_.SampleAt(timeline_.End(entry));
  if (at > soundSamples_) {
    GiveSilence(std::min(at, cut) - soundSamples_, target);
    return Fetch::Filler;
  }
  const int64_t skip = soundSamples_ - at;
  const int64_t count = std::min(chunk.byteCount / sampleFrameBytes_ - skip, cut - soundSamples_);
  if (count > 0) CopySamples(chunk, skip, count, target);
  DropOldestChunk();
  if (count <= 0) return std::nullopt;
  soundEntry_ = entry;
  return Fetch::Got;
}

void SourceWorker::CopySamples(const AudioFrame& from, int64_t skip, int64_t count, AudioFrame* target) {
  std::memset(target, 0, sizeof *target);
  std::memcpy(target->data, from.data + skip * sampleFrameBytes_, size_t(count * sampleFrameBytes_));
  target->byteCount = int32_t(count * sampleFrameBytes_);
  target->pts = timeline_.TimeOfSample(soundSamples_);
  soundSamples_ += count;
}

// Up to one second of silence (in whole sample frames, so that the PCM stays
// aligned for the rest of the output).
void SourceWorker::GiveSilence(int64_t samples, AudioFrame* target) {
  const int64_t most = std::min<int64_t>(bytesPerSecond_, QELO_AUDIO_FRAME_BYTES) / sampleFrameBytes_;
  samples = std::clamp<int64_t>(samples, 1, most);
  std::memset(target, 0, sizeof *target);
  target->byteCount = int32_t(samples * sampleFrameBytes_);
  target->pts = timeline_.TimeOfSample(soundSamples_);
  soundSamples_ += samples;
}

void SourceWorker::DropOldestChunk() {
  audioRead_ = Next(audioRead_, AUDIO_RING_SLOTS);
  --audioCount_;
  spaceEvent_.Set();
}

void SourceWorker::DiscardOldestVideoFrame() {
  win::CriticalSectionLock hold(lock_);
  if (videoCount_ == 0) return;
  videoRead_ = Next(videoRead_, VIDEO_RING_SLOTS);
  --videoCount_;
  spaceEvent_.Set();
}

void SourceWorker::DiscardOldestAudioChunk() {
  win::CriticalSectionLock hold(lock_);
  if (audioCount_ > 0) DropOldestChunk();
}

}  // namespace qelo::convertor
