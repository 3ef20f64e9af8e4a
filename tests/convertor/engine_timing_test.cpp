// Time through the whole engine, read back with the ffmpeg tools: sound
// stays with its pictures at every seam of a join, a source without
// pictures shows none of the next one's, one job gives one file, and the
// clocks of real-world recordings (starting late, jumping where recordings
// were joined, pictures changing size, key frames far apart) come out as
// they are shown.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "common/media_fixture.h"
#include "common/process.h"
#include "common/watchdog.h"
#include "convertor/engine_fixture.h"
#include "qelo/codecs.h"
#include "win/codepage.h"

namespace qelo::test {
namespace {

using namespace std::chrono_literals;

constexpr double kFrameSeconds = 0.04;
constexpr double kBright = 128, kBlack = 30;

std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// A 5 s source marked at 1 s and 4 s with a white flash (three frames) and
// a 1 kHz beep (120 ms) starting at the same instants, on black and
// silence, with `codecs` in the container of `extension`.
std::string MarkedSource(const std::string& extension, const std::vector<std::string>& codecs) {
  std::vector<std::string> args = {
      "-f", "lavfi", "-i",
      "color=c=black:size=320x240:rate=25:duration=5,"
      "drawbox=x=0:y=0:w=iw:h=ih:color=white:t=fill:enable='between(t,1,1.11)+between(t,4,4.11)'",
      "-f", "lavfi", "-i",
      "aevalsrc=exprs='0.5*sin(2*PI*1000*t)*(between(t,1,1.12)+between(t,4,4.12))':s=44100:d=5", "-ac", "2"};
  args.insert(args.end(), codecs.begin(), codecs.end());
  return CachedMedia("marked" + extension, args);
}

// The mean brightness of every decoded picture after `filter`, which must
// leave `pixels` grey pixels a picture, in order.
std::vector<double> PictureMeans(const std::string& path, const std::vector<std::string>& filter, size_t pixels) {
  std::vector<std::string> args = {"ffmpeg", "-v", "error", "-nostdin", "-i", path, "-map", "0:v:0"};
  args.insert(args.end(), filter.begin(), filter.end());
  args.insert(args.end(), {"-pix_fmt", "gray", "-f", "rawvideo", "-"});
  const ProcessResult r = RunProcess(args);
  std::vector<double> means;
  for (size_t at = 0; at + pixels <= r.output.size(); at += pixels) {
    double sum = 0;
    for (size_t i = 0; i < pixels; ++i) sum += uint8_t(r.output[at + i]);
    means.push_back(sum / double(pixels));
  }
  return means;
}

// The mean brightness of every decoded picture, each once (none repeated to
// fill a gap before the first), in order.
std::vector<double> DecodedBrightness(const std::string& path) {
  return PictureMeans(path, {"-fps_mode", "passthrough", "-vf", "scale=16:12"}, 16 * 12);
}

double StartTime(const std::map<std::string, std::string>& fields) {
  const double start = ProbedStream{fields}.Number("start_time");
  return std::isnan(start) ? 0 : start;
}

// The times (seconds from the file's start) at which the white flashes
// start and the beeps start, as the ffmpeg tools decode them: the pictures
// (25 a second, none missing) one after another from the video stream's
// start, the sound placed by its stamps.
struct Marks {
  std::vector<double> flashes, beeps;
};

Marks FindMarks(const std::string& path) {
  Marks marks;
  const ProbedFile file = Probe(path);
  const double fileStart = StartTime(file.format);
  const double videoStart = file.First("video") ? StartTime(file.First("video")->fields) - fileStart : 0;
  const std::vector<double> brightness = DecodedBrightness(path);
  for (size_t i = 0; i < brightness.size(); ++i)
    if (brightness[i] > kBright && (i == 0 || brightness[i - 1] <= kBright))
      marks.flashes.push_back(videoStart + double(i) * kFrameSeconds);
  constexpr int kRate = 44100;
  const ProcessResult sound =
      RunProcess({"ffmpeg", "-v", "error", "-nostdin", "-i", path, "-map", "0:a:0", "-af",
                  "aresample=async=1:min_hard_comp=0.001:first_pts=0", "-ac", "1", "-ar", std::to_string(kRate), "-f", "s16le", "-"});
  int64_t lastLoud = -kRate;
  for (size_t i = 0; 2 * i + 1 < sound.output.size(); ++i) {
    const int16_t sample = int16_t(uint8_t(sound.output[2 * i]) | uint8_t(sound.output[2 * i + 1]) << 8);
    if (std::abs(int(sample)) < 4000) continue;
    if (int64_t(i) - lastLoud > kRate / 5) marks.beeps.push_back(double(i) / kRate);
    lastLoud = int64_t(i);
  }
  return marks;
}

// Beep minus flash, in milliseconds, for each flash (the nearest beep).
std::vector<double> Offsets(const Marks& marks) {
  std::vector<double> offsets;
  for (double flash : marks.flashes) {
    double nearest = NAN;
    for (double beep : marks.beeps)
      if (std::isnan(nearest) || std::fabs(beep - flash) < std::fabs(nearest - flash)) nearest = beep;
    offsets.push_back((nearest - flash) * 1000);
  }
  return offsets;
}

std::string Text(const std::vector<double>& values) {
  std::ostringstream out;
  for (double v : values) out << (v >= 0 ? " +" : " ") << std::lround(v);
  return out.str();
}

// Six parts joined, three runs each: at every mark of every part, beep
// minus flash stays the source's own within 40 ms (no drift from part to
// part), and the three runs write the same file.
TEST_F(Engine, SoundStaysWithItsPicturesAtEverySeamOfAJoinOnEveryRun) {
  struct Case {
    const char* name;
    std::string source;
    int64_t length, trimStart, trimEnd;  // trimEnd 0: the whole source
  } cases[] = {
      {"MP4 trimmed to 0.5-4.5 s", MarkedSource(".mp4", {"-c:v", "libx264", "-g", "25", "-pix_fmt", "yuv420p", "-c:a", "aac"}),
       5 * kSecond, kSecond / 2, 45 * kSecond / 10},
      {"WMV2 + WMA2, whole", MarkedSource(".wmv", {"-c:v", "wmv2", "-c:a", "wmav2"}), 5 * kSecond, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(c.source.empty());
    const std::vector<double> own = Offsets(FindMarks(c.source));
    ASSERT_EQ(own.size(), 2u);
    const double ownOffset = (own[0] + own[1]) / 2;
    std::vector<SourceEntry> parts;
    for (int i = 0; i < 6; ++i) {
      SourceEntry part = Entry(c.source, c.length);
      if (c.trimEnd > 0) part.trimEnabled = 1, part.trimStart = c.trimStart, part.trimEnd = c.trimEnd;
      parts.push_back(part);
    }
    std::string first;
    for (int run = 1; run <= 3; ++run) {
      SCOPED_TRACE(run);
      Group joined(Mpeg2(dir_.File("joined-" + std::to_string(run) + (c.trimEnd > 0 ? ".trimmed" : "") + ".mpg")),
                   parts);
      ASSERT_EQ(ConvertAlone(joined), ConvertAllDone);
      const std::vector<double> offsets = Offsets(FindMarks(joined.Output()));
      std::cout << "beep minus flash, " << c.name << ", run " << run << " (ms; the source's own "
                << std::lround(ownOffset) << "):" << Text(offsets) << "\n";
      ASSERT_EQ(offsets.size(), 12u);
      for (size_t i = 0; i < offsets.size(); ++i) EXPECT_NEAR(offsets[i], ownOffset, 40.0) << "mark " << i;
      const std::string bytes = Bytes(joined.Output());
      if (run == 1) first = bytes;
      EXPECT_TRUE(bytes == first) << "run " << run << " wrote another file than run 1";
    }
  }
}

// A sound file between two clips, and at the start: while it lasts, the
// pictures are black, and the next clip's first picture comes at its
// entry's start, on every run.
TEST_F(Engine, ASourceWithoutPicturesShowsNoPictureOfTheNext) {
  const std::string clip = Clip("engine-a.mp4", 2);
  const std::string voice = CachedMedia("voice-8k-mono.wav", {"-f", "lavfi", "-i",
                                                              "sine=frequency=300:sample_rate=8000:duration=2"});
  ASSERT_FALSE(clip.empty());
  ASSERT_FALSE(voice.empty());
  struct Case {
    const char* name;
    std::vector<SourceEntry> entries;
    int soundFrom, soundTo;  // output frames of the sound's entry
  } cases[] = {
      {"between two clips", {Entry(clip, 2 * kSecond), Entry(voice, 2 * kSecond), Entry(clip, 2 * kSecond)}, 50, 100},
      {"first", {Entry(voice, 2 * kSecond), Entry(clip, 2 * kSecond)}, 0, 50},
  };
  for (const Case& c : cases) {
    for (int run = 0; run < 3; ++run) {
      SCOPED_TRACE(std::string(c.name) + ", run " + std::to_string(run));
      Group group(Mpeg2(dir_.File(std::string(c.name) + std::to_string(run) + ".mpg")), c.entries);
      ASSERT_EQ(ConvertAlone(group), ConvertAllDone);
      const std::vector<double> brightness = FrameBrightness(group.Output());
      ASSERT_GT(int(brightness.size()), c.soundTo);
      for (int i = c.soundFrom; i < c.soundTo; ++i) EXPECT_LT(brightness[i], kBlack) << "frame " << i;
      EXPECT_GT(brightness[c.soundTo], kBlack) << "the next clip's first picture";
    }
  }
}

// The length the bridge reports is what the program enters; the engine
// then writes exactly the recording.
int64_t ReportedLength(const std::string& path) {
  static const bool codecsReady = QeloInitializeCodecs(nullptr) != 0;  // one more user, for the process
  if (!codecsReady) return -1;
  MediaInfo* info = QeloMallocFileFormatInfo(nullptr);
  const int handle = QeloLoadMediaFile(win::Utf8ToUtf16(path).c_str(), info);
  int64_t seconds = 0;
  for (int i = 0; i < info->streamCount; ++i) seconds = std::max(seconds, int64_t(info->streams[i]->duration));
  QeloFreeFileFormatInfo(info);
  if (handle >= 0) QeloUnloadMediaFile(handle);
  return seconds * kSecond;
}

// A 6 s recording whose clock starts at 95,000 s, and two 5 s recordings
// joined byte-wise (the clock jumps back where the second starts): 6 s and
// 10 s long, and every picture of them a real one.
TEST_F(Engine, LateAndJumpingClocksGiveTheirRecordingsLength) {
  const std::string late =
      CachedMedia("late-start.mkv", {"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=6", "-f", "lavfi",
                                     "-i", "sine=duration=6", "-c:v", "libx264", "-c:a", "aac", "-output_ts_offset",
                                     "95000"});
  const std::string part =
      CachedMedia("recording.ts", {"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=5", "-f", "lavfi",
                                   "-i", "sine=duration=5", "-c:v", "libx264", "-g", "25", "-pix_fmt", "yuv420p",
                                   "-c:a", "mp2"});
  ASSERT_FALSE(late.empty());
  ASSERT_FALSE(part.empty());
  const std::string joined = dir_.File("joined.ts");
  std::ofstream(joined, std::ios::binary) << Bytes(part) << Bytes(part);
  struct Case {
    const char* name;
    std::string path;
    int64_t length;
  } cases[] = {{"starting at 95,000 s", late, 6 * kSecond}, {"joined byte-wise", joined, 10 * kSecond}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(ReportedLength(c.path), c.length);
    Group group(Mpeg2(dir_.File(std::string(c.name) + ".mpg")), {Entry(c.path, c.length)});
    ASSERT_EQ(ConvertAlone(group), ConvertAllDone);
    const std::vector<double> brightness = FrameBrightness(group.Output());
    EXPECT_NEAR(brightness.size() * kFrameSeconds, c.length / double(kSecond), 0.04 + 1e-9);
    EXPECT_NEAR(StreamSeconds(group.Output(), "audio"), c.length / double(kSecond), 0.1);
    for (size_t i = 0; i < brightness.size(); ++i) EXPECT_GT(brightness[i], kBlack) << "frame " << i;
  }
}

// The mean brightness of rows [top, top + height) of every picture.
std::vector<double> StripBrightness(const std::string& path, int top, int height) {
  return PictureMeans(path, {"-vf", "crop=iw:" + std::to_string(height) + ":0:" + std::to_string(top) + ",scale=16:4"},
                      16 * 4);
}

// A recorder switching from 4:3 to 16:9 in one transport stream: in the
// 320x240 output the 16:9 half is letterboxed to 320x180 (black bars of 30
// rows above and below), not stretched.
TEST_F(Engine, APictureSizeChangeIsLetterboxed) {
  const std::string standard =
      CachedMedia("standard.ts", {"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=2", "-f", "lavfi",
                                  "-i", "sine=duration=2", "-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "mp2"});
  // The transport stream muxer starts the pictures 1.4 s after the offset.
  const std::string high = CachedMedia(
      "high.ts", {"-f", "lavfi", "-i", "testsrc2=size=640x360:rate=25:duration=2", "-f", "lavfi", "-i",
                  "sine=duration=2", "-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "mp2", "-output_ts_offset", "2.08"});
  ASSERT_FALSE(standard.empty());
  ASSERT_FALSE(high.empty());
  const std::string joined = dir_.File("standard-then-high.ts");
  std::ofstream(joined, std::ios::binary) << Bytes(standard) << Bytes(high);
  Group group(Mpeg2(dir_.File("letterboxed.mpg")), {Entry(joined, 4 * kSecond)});
  ASSERT_EQ(ConvertAlone(group), ConvertAllDone);
  const std::vector<double> top = StripBrightness(group.Output(), 0, 24);
  const std::vector<double> middle = StripBrightness(group.Output(), 100, 40);
  ASSERT_EQ(top.size(), 100u);
  ASSERT_EQ(middle.size(), 100u);
  for (size_t i = 0; i < 100; ++i) {
    SCOPED_TRACE(i);
    EXPECT_GT(middle[i], kBlack);
    if (i < 50) {
      EXPECT_GT(top[i], kBlack) << "the 4:3 half fills the frame";
    } else {
      EXPECT_LT(top[i], 20) << "the 16:9 half has a bar above";
    }
  }
}

// Numbered pictures (brightness 2 x the picture's number) in a transport
// stream with key frames 4 s apart and B-frames: a trim from 1.97 s shows
// the picture at 1.96 s first, then each one after it.
TEST_F(Engine, ATrimBetweenKeyFramesStartsWithThePictureShownThere) {
  const std::string numbered = CachedMedia(
      "numbered.ts", {"-f", "lavfi", "-i", "color=c=black:size=160x120:rate=25:duration=5,geq=lum='2*N':cb=128:cr=128",
                      "-f", "lavfi", "-i", "sine=duration=5", "-c:v", "libx264", "-g", "100", "-bf", "2", "-pix_fmt",
                      "yuv420p", "-c:a", "mp2"});
  ASSERT_FALSE(numbered.empty());
  const std::vector<double> source = FrameBrightness(numbered);
  ASSERT_GT(source.size(), 76u);
  SourceEntry entry = Entry(numbered, 5 * kSecond);
  entry.trimEnabled = 1;
  entry.trimStart = 197 * kSecond / 100;
  entry.trimEnd = 3 * kSecond;
  Group group(Mpeg2(dir_.File("trimmed.mpg"), 160, 120), {entry});
  ASSERT_EQ(ConvertAlone(group), ConvertAllDone);
  const std::vector<double> out = FrameBrightness(group.Output());
  ASSERT_GE(out.size(), 25u);
  for (size_t i = 0; i < 25; ++i) EXPECT_NEAR(out[i], source[49 + i], 3.0) << "output frame " << i;
}

}  // namespace
}  // namespace qelo::test
