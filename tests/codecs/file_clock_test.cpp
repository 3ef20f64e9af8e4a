// Where a file's time runs: lengths from its first time to its last, a
// clock that jumps where recordings were joined byte-wise, pictures that
// change size mid-way, and the sound track a file flags as its default.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

#include "codecs/codec_test_support.h"
#include "codecs/fixtures.h"
#include "codecs/reference_decode.h"

namespace qelo::test {
namespace {

constexpr int64_t kSecond = 10000000;
constexpr int64_t kFrame = kSecond / 25;

class FileClock : public OpenFileTest {
 protected:
  // The whole-second lengths the file's streams are described with.
  std::vector<int64_t> Lengths(const std::string& path) {
    MediaInfo* info = QeloMallocFileFormatInfo(nullptr);
    handle_ = Load(path, info);
    std::vector<int64_t> lengths;
    for (int i = 0; i < info->streamCount; ++i) lengths.push_back(info->streams[i]->duration);
    QeloFreeFileFormatInfo(info);
    return lengths;
  }
  void Close() {
    if (handle_ >= 0) QeloUnloadMediaFile(handle_);
    handle_ = -1;
  }
};

std::vector<std::string> Picture(int width, int height, double seconds) {
  return {"-f", "lavfi", "-i",
          "testsrc2=size=" + std::to_string(width) + "x" + std::to_string(height) +
              ":rate=25:duration=" + std::to_string(seconds)};
}

std::vector<std::string> With(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

const std::vector<std::string> kSixSecondsOfSound = {"-f", "lavfi", "-i", "sine=duration=6"};

// A stream recording remuxed with its clock: it starts at 95,000 s, and its
// container may declare its end time as its duration.
TEST_F(FileClock, ALateStartingClockIsMeasuredFromItsFirstTime) {
  for (const std::string container : {"mkv", "mp4", "nut"}) {
    SCOPED_TRACE(container);
    const std::string clip = Fixture("late." + container, With(With(Picture(64, 48, 6), kSixSecondsOfSound),
                                                               {"-output_ts_offset", "95000"}));
    ASSERT_FALSE(clip.empty());
    EXPECT_EQ(Lengths(clip), (std::vector<int64_t>{6, 6}));
    ASSERT_GE(handle_, 0);
    OwnedFrame frame(QeloGetVideoBuffersize(handle_));
    ASSERT_EQ(QeloSeekMediaFile(3 * kSecond, handle_), 1);
    ASSERT_EQ(QeloGetNextVideoFrame(&frame.frame, handle_), 1);
    EXPECT_EQ(frame.frame.pts, 3 * kSecond);
    Close();
  }
}

// Two 5 s recordings joined byte-wise: the clock of the second starts where
// the first one's started. The file is 10 s long, its stamps run on across
// the jump, the second half's pictures are its own, and a seek into it lands
// where asked.
TEST_F(FileClock, RecordingsJoinedByteWiseRunOnAcrossTheJump) {
  struct Case {
    const char* container;
    std::vector<std::string> codecs;
  } cases[] = {
      {"ts", {"-c:v", "libx264", "-g", "25", "-pix_fmt", "yuv420p", "-c:a", "mp2"}},
      {"mpg", {"-c:v", "mpeg2video", "-c:a", "mp2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.container);
    const std::string part = Fixture(std::string("recording.") + c.container,
                                     With(With(Picture(160, 120, 5), {"-f", "lavfi", "-i", "sine=duration=5"}),
                                          c.codecs));
    ASSERT_FALSE(part.empty());
    const std::string joined = JoinedBytes({part, part}, std::string("joined.") + c.container);
    ASSERT_FALSE(joined.empty());
    const auto partPictures = ReferencePictures(part, 160, 120);
    ASSERT_EQ(partPictures.size(), 125u);

    EXPECT_EQ(Lengths(joined), (std::vector<int64_t>{10, 10}));
    ASSERT_GE(handle_, 0);
    OwnedFrame frame(QeloGetVideoBuffersize(handle_));
    std::vector<int64_t> times;
    while (QeloGetNextVideoFrame(&frame.frame, handle_) == 1) {
      const int shown = int(times.size()) % 125;
      if (times.size() >= 125) {
        EXPECT_LT(PictureDifference(frame.buffer.data(), partPictures[shown]), 3.0) << times.size();
      }
      times.push_back(frame.frame.pts);
    }
    ASSERT_EQ(times.size(), 250u);
    for (size_t i = 1; i < times.size(); ++i) EXPECT_NEAR(times[i] - times[i - 1], kFrame, kFrame / 2) << i;
    auto chunk = std::make_unique<AudioFrame>();
    int64_t lastSound = INT64_MIN;
    while (QeloGetNextAudioFrame(chunk.get(), handle_) == 1) {
      EXPECT_GE(chunk->pts, lastSound);
      lastSound = chunk->pts;
    }
    EXPECT_GT(lastSound, 99 * kSecond / 10);

    ASSERT_EQ(QeloSeekMediaFile(7 * kSecond + kFrame / 2, handle_), 1);
    ASSERT_EQ(QeloGetNextVideoFrame(&frame.frame, handle_), 1);
    EXPECT_NEAR(frame.frame.pts, 7 * kSecond, kFrame);
    EXPECT_EQ(NearestPicture(frame.buffer.data(), partPictures), 50);
    Close();
  }
}

// A file larger than the bridge reads whole when it opens it is first
// sampled at spread places; a jump found there has it read whole after all.
// Its pictures (noise, coded losslessly: large) come out of the file after
// the sound that follows them, the first one after the jump too.
TEST_F(FileClock, ALargeJoinedRecordingIsFoundBySampling) {
  const std::string part =
      Fixture("large-recording.ts",
              {"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=12,noise=alls=80:allf=t+u", "-f",
               "lavfi", "-i", "sine=duration=12", "-c:v", "libx264", "-preset", "ultrafast", "-qp", "0",
               "-pix_fmt", "yuv420p", "-c:a", "mp2"});
  ASSERT_FALSE(part.empty());
  ASSERT_GT(std::filesystem::file_size(part), 33u * 1024 * 1024);
  const std::string joined = JoinedBytes({part, part}, "large-joined.ts");
  ASSERT_FALSE(joined.empty());
  for (const auto& [path, seconds] : {std::pair{part, 12}, std::pair{joined, 24}}) {
    SCOPED_TRACE(seconds);
    EXPECT_EQ(Lengths(path)[0], seconds);
    ASSERT_GE(handle_, 0);
    OwnedFrame frame(QeloGetVideoBuffersize(handle_));
    int64_t count = 0, last = -1;
    while (QeloGetNextVideoFrame(&frame.frame, handle_) == 1) {
      EXPECT_GT(frame.frame.pts, last);
      last = frame.frame.pts;
      ++count;
    }
    EXPECT_EQ(count, seconds * 25);
    Close();
  }
}

// A recorder switching between standard and high definition: 320x240 and
// 640x360 in one transport stream, with one clock. Asked for 320x240, the
// pictures come fitted into it with their own aspect, each part's. A
// picture that needs more room than the caller's buffer has comes fitted
// into the size delivered last: a caller that sizes its buffer by
// QeloGetVideoBuffersize before each frame gets one such picture, one that
// keeps its buffer gets them all so.
TEST_F(FileClock, APictureSizeChangeMidwayIsLaidOutAgain) {
  const std::vector<std::string> codecs = {"-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "mp2"};
  const std::vector<std::string> sound = {"-f", "lavfi", "-i", "sine=duration=2"};
  // The transport stream muxer starts the pictures at 1.48 s; with an offset
  // of its own, a part starts 1.4 s after the offset.
  const std::string standard = Fixture("standard.ts", With(With(Picture(320, 240, 2), sound), codecs));
  const std::string high = Fixture("high.ts", With(With(With(Picture(640, 360, 2), sound), codecs),
                                                   {"-output_ts_offset", "2.08"}));
  const std::string highFirst = Fixture("high-first.ts", With(With(Picture(640, 360, 2), sound), codecs));
  const std::string standardSecond = Fixture("standard-second.ts", With(With(With(Picture(320, 240, 2), sound), codecs),
                                                                        {"-output_ts_offset", "2.08"}));
  struct Size {
    int width, height;
  };
  struct Case {
    const char* name;
    std::vector<std::string> parts;
    bool buffersFollow;
    Size first, change, after;  // the first part's pictures; the second part's first, and the ones after it
  } cases[] = {
      {"standard, then high", {standard, high}, true, {320, 240}, {320, 180}, {320, 180}},
      {"standard, then high, one buffer", {standard, high}, false, {320, 240}, {320, 180}, {320, 180}},
      {"high, then standard", {highFirst, standardSecond}, true, {320, 180}, {240, 180}, {320, 240}},
      {"high, then standard, one buffer", {highFirst, standardSecond}, false, {320, 180}, {240, 180}, {240, 180}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string joined = JoinedBytes(c.parts, "size-change.ts");
    ASSERT_FALSE(joined.empty());
    Open(joined);
    int32_t width = 320, height = 240;
    ASSERT_EQ(QeloResizeVideoSize(&width, &height, handle_), 1);
    const auto secondPictures = ReferencePictures(c.parts[1], c.after.width, c.after.height);
    ASSERT_EQ(secondPictures.size(), 50u);
    auto frame = std::make_unique<OwnedFrame>(QeloGetVideoBuffersize(handle_));
    std::vector<int64_t> times;
    for (;;) {
      if (c.buffersFollow && QeloGetVideoBuffersize(handle_) != frame->frame.bufferSize)
        frame = std::make_unique<OwnedFrame>(QeloGetVideoBuffersize(handle_));
      if (QeloGetNextVideoFrame(&frame->frame, handle_) != 1) break;
      const size_t index = times.size();
      const Size expected = index < 50 ? c.first : index == 50 ? c.change : c.after;
      EXPECT_EQ(frame->frame.width, expected.width) << index;
      EXPECT_EQ(frame->frame.height, expected.height) << index;
      if (index > 50) {
        EXPECT_LT(PictureDifference(frame->buffer.data(), secondPictures[index - 50]), 3.0) << index;
      }
      times.push_back(frame->frame.pts);
    }
    ASSERT_EQ(times.size(), 100u);
    for (size_t i = 1; i < times.size(); ++i) EXPECT_EQ(times[i] - times[i - 1], kFrame) << i;
    QeloUnloadMediaFile(handle_);
    handle_ = -1;
  }
}

// Two sound tracks, 22,050 Hz mono and 44,100 Hz stereo: the one the file
// flags as its default is decoded, else the first.
TEST_F(FileClock, TheSoundTrackFlaggedAsDefaultIsTaken) {
  struct Case {
    std::string container;
    const char* secondFlag;
    int rate, channels;
  } cases[] = {
      {"mkv", "default", 44100, 2}, {"mp4", "default", 44100, 2}, {"nut", "default", 44100, 2},
      {"mkv", "0", 22050, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.container + " " + c.secondFlag);
    const std::string clip = Fixture(
        std::string("two-tracks-") + c.secondFlag + "." + c.container,
        {"-f", "lavfi", "-i", "testsrc2=size=64x48:rate=10:duration=1", "-f", "lavfi", "-i",
         "sine=sample_rate=22050:duration=1", "-f", "lavfi", "-i", "sine=sample_rate=44100:duration=1", "-map", "0",
         "-map", "1", "-map", "2", "-ac:a:1", "2", "-disposition:a:0", "0", "-disposition:a:1", c.secondFlag});
    ASSERT_FALSE(clip.empty());
    MediaInfo* info = QeloMallocFileFormatInfo(nullptr);
    handle_ = Load(clip, info);
    ASSERT_GE(handle_, 0);
    ASSERT_EQ(info->streamCount, 2);
    EXPECT_EQ(info->streams[1]->type, STREAM_AUDIO);
    EXPECT_EQ(info->streams[1]->sampleRate, c.rate);
    EXPECT_EQ(info->streams[1]->channels, c.channels);
    QeloFreeFileFormatInfo(info);
    Close();
  }
}

}  // namespace
}  // namespace qelo::test
