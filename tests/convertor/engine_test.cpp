// The engine through its exports, on generated files: a whole conversion
// checked with ffprobe, the callback order, stopping, deep copies and the
// table's limit.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <vector>

#include "common/media_fixture.h"
#include "common/watchdog.h"
#include "convertor/engine_fixture.h"
#include "qelo/effect.h"
#include "win/codepage.h"

namespace qelo::test {
namespace {

using namespace std::chrono_literals;

// A white text watermark of `points` in `face` at the region's corner.
void GiveWhiteText(SourceEntry& e, const char16_t* text, const char16_t* face, int points, RelativeRect region) {
  // The flag is what turns the text on; the lines below fill in what is drawn, in which face and
  // size, and where.
  e.textWatermarkEnabled = 1;
  win::CopyToUtf16Field(e.watermarkText, QELO_WATERMARK_TEXT_CHARS, text);
  win::CopyToUtf16Field(e.watermarkFont.faceName, 32, face);
  e.watermarkFont.size = points;
  // 0xFFFFFF is white as a 24-bit colour, the value the preview test at the end counts pixels
  // against.
  e.watermarkFont.color = 0xFFFFFF;
  e.watermarkRegion = region;
}

// The first group's entries are 2 s whole and a 4 s clip trimmed to 1 s to 3 s, so the joined file
// should last 2 + 2 = 4 s; the second group reuses the first clip for a sound-only MP3.
TEST_F(Engine, TwoSourcesBecomeOneFileThenAnAudioOnlyGroupIsWritten) {
  const std::string a = Clip("engine-a.mp4", 2), b = Clip("engine-b.mp4", 4);
  ASSERT_FALSE(a.empty());
  ASSERT_FALSE(b.empty());
  SourceEntry first = Entry(a, 2 * kSecond);
  first.cropEnabled = 1;
  // The crop values are fractions of the picture, not pixels, so they hold for any source size.
  first.cropRect = {0.1, 0.1, 0.8, 0.8};
  GiveWhiteText(first, u"Clipshift", u"DejaVu Sans", 12, {0.05, 0.05, 0.5, 0.2});
  first.effectCount = 1;
  first.effects[0].effectId = EFFECT_GRAY;
  SourceEntry second = Entry(b, 4 * kSecond);
  second.trimEnabled = 1;
  // The trim keeps 3 - 1 = 2 s of the 4 s clip, which is where the 4.0 expected below comes from.
  second.trimStart = 1 * kSecond;
  second.trimEnd = 3 * kSecond;
  const std::string video = dir_.File("joined.mpg"), audio = dir_.File("sound.mp3");
  Group joined(Mpeg2(video, 352, 288), {first, second});
  Group sound(Mp3(audio), {Entry(a, 2 * kSecond)});

  // QeloCreateWorkGroup returns the group's slot in the table, so clearing first is what makes
  // this group slot 0.
  QeloClearWorkGroup();
  ASSERT_EQ(QeloCreateWorkGroup(&joined.group), 0);
  {
    // The watchdog is scoped to the run alone, so its 120 s cover RunAndWait but not the probing
    // after it.
    Watchdog watchdog(120s, "the conversion");
    RunAndWait();
  }
  // The all-done call carries group 0, as the test of a run over no group also shows.
  EXPECT_EQ(recorder_.States().back(), (std::pair<int, int>{0, ConvertAllDone}));
  const ProbedFile out = Probe(video);
  ASSERT_TRUE(out.ok);
  const ProbedStream* v = out.First("video");
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->Get("codec_name"), "mpeg2video");
  EXPECT_EQ(v->Number("width"), 352);
  EXPECT_EQ(v->Number("height"), 288);
  ASSERT_NE(out.First("audio"), nullptr);
  EXPECT_EQ(out.First("audio")->Get("codec_name"), "mp2");
  // 2 s and the trimmed 2 s, within one frame; the sound may run a little
  // past (whole encoder frames, the decoders' own padding).
  EXPECT_NEAR(CountVideoFrames(video) / 25.0, 4.0, 0.04 + 1e-9);
  // Both the frame count over 25 and the stream's duration may be one 0.04 s frame from 4 s; the
  // added 1e-9 keeps a result exactly one frame away from failing by rounding.
  EXPECT_NEAR(v->Number("duration"), 4.0, 0.04 + 1e-9);
  EXPECT_NEAR(out.Duration(), 4.0, 0.15);

  RegisterCallBackPorcess(&Recorder::Callback, &recorder_);
  QeloClearWorkGroup();
  ASSERT_EQ(QeloCreateWorkGroup(&sound.group), 0);
  // The recorder still holds the first run's end, so this run's end is the second one it sees;
  // hence the 2.
  RunAndWait(2);
  const ProbedFile mp3 = Probe(audio);
  ASSERT_TRUE(mp3.ok);
  // Exactly one stream: the MP3 holds only sound, although its source has pictures.
  EXPECT_EQ(mp3.streams.size(), 1u);
  ASSERT_NE(mp3.First("audio"), nullptr);
  EXPECT_NEAR(mp3.Duration(), 2.0, 0.1);
}

// Standard error taken into a file while it lives.
class CapturedStandardError {
 public:
  // Flushing first sends any buffered text to the real standard error rather than into the file;
  // dup keeps the original descriptor for Restore.
  explicit CapturedStandardError(const std::string& path) : path_(path) {
    std::fflush(stderr);
    saved_ = ::dup(2);
    // After dup2 the file is reachable through descriptor 2, so its own descriptor is closed right
    // away.
    const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(file, 2);
    ::close(file);
  }
  // Restore does nothing once saved_ is -1, so destruction after Text() gives nothing back a
  // second time.
  ~CapturedStandardError() { Restore(); }
  // What was written, standard error given back.
  std::string Text() {
    // Standard error is flushed and given back before reading, so everything the run wrote is
    // already in the file.
    Restore();
    std::ifstream in(path_);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

 private:
  void Restore() {
    // saved_ is -1 once restored, and also if dup failed, in which case there is nothing to put
    // back.
    if (saved_ < 0) return;
    std::fflush(stderr);
    ::dup2(saved_, 2);
    ::close(saved_);
    saved_ = -1;
  }
  std::string path_;
  int saved_ = -1;
};

// A run over the suite's kinds of clip (MP4, AVI, MPEG transport stream,
// raw AAC sound, whose length FFmpeg can only estimate) writes nothing on
// standard error: FFmpeg's warnings are in the log, as lines of their own.
TEST_F(Engine, FfmpegMessagesGoToTheLogAndNeverToStandardError) {
  const std::string mp4 = Clip("engine-a.mp4", 2);
  const std::string avi = CachedMedia("engine-messages.avi", {"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=2",
                                                             "-f", "lavfi", "-i", "sine=duration=2", "-shortest"});
  const std::string ts = CachedMedia("engine-messages.ts", {"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=2",
                                                           "-f", "lavfi", "-i", "sine=duration=2", "-shortest"});
  // Raw AAC has no container to state its length, which is why FFmpeg estimates it from the
  // bitrate and logs the warning checked below.
  const std::string aac = CachedMedia("engine-messages.aac", {"-f", "lavfi", "-i", "sine=duration=2", "-c:a", "aac"});
  // An empty path means the clip could not be made.
  for (const std::string& clip : {mp4, avi, ts, aac}) ASSERT_FALSE(clip.empty());
  Group pictures(Mpeg2(dir_.File("joined.mpg")),
                 {Entry(mp4, 2 * kSecond), Entry(avi, 2 * kSecond), Entry(ts, 2 * kSecond)});
  Group sound(Mp3(dir_.File("sound.mp3")), {Entry(aac, 2 * kSecond)});
  std::string written;
  {
    CapturedStandardError captured(dir_.File("stderr.txt"));
    QeloClearWorkGroup();
    ASSERT_EQ(QeloCreateWorkGroup(&pictures.group), 0);
    // Both groups are made before a single run, so that one run covers all four kinds of clip.
    ASSERT_EQ(QeloCreateWorkGroup(&sound.group), 1);
    Watchdog watchdog(120s, "the conversion");
    RunAndWait();
    // The text is read inside the block while the capture still lives; Text() restores standard
    // error itself.
    written = captured.Text();
  }
  EXPECT_EQ(recorder_.States().back().second, ConvertAllDone);
  // Any byte at all on standard error fails this check, even a single newline.
  EXPECT_EQ(written, "") << "standard error";
  std::vector<std::string> ffmpegLines;
  for (const std::string& line : EngineLog())
    if (line.rfind("Qelo Codecs: FFmpeg ", 0) == 0) ffmpegLines.push_back(line);
  // found looks for its text anywhere in any of the FFmpeg lines.
  const auto found = [&](const std::string& part) {
    return std::any_of(ffmpegLines.begin(), ffmpegLines.end(),
                       [&](const std::string& line) { return line.find(part) != std::string::npos; });
  };
  EXPECT_TRUE(found("FFmpeg warning: [aac @ ")) << "the raw sound's estimated length";
  EXPECT_TRUE(found("Estimating duration from bitrate, this may be inaccurate"));
  // The muxer's message of three lines, as one.
  EXPECT_TRUE(found("FFmpeg warning: [mpeg @ "));
  EXPECT_TRUE(found("using default size of 230KB If you want the mpeg file"));
  for (const std::string& line : ffmpegLines) {
    // No carriage return or newline may remain inside a line, and no trailing space may be left by
    // the joining.
    EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << line;
    EXPECT_NE(line.back(), ' ') << line;
  }
}

TEST_F(Engine, AGroupWithoutSoundAsksNoSoundFormatAndWritesPicturesOnly) {
  const std::string clip = Clip("engine-silent.mp4", 1);
  ASSERT_FALSE(clip.empty());
  FormatSettings format = Mpeg2(dir_.File("pictures.mpg"));
  format.audioCodecId = ACODEC_NONE;
  // With no audio codec, every sound field is zeroed too, so nothing in the format describes
  // sound.
  format.sampleRate = format.channels = format.bitsPerSample = format.audioBitRate = 0;
  Group pictures(format, {Entry(clip, kSecond)});
  // The log is cleared so that the check at the end sees only this run's lines.
  ClearEngineLog();
  QeloClearWorkGroup();
  ASSERT_EQ(QeloCreateWorkGroup(&pictures.group), 0);
  RunAndWait();
  EXPECT_EQ(recorder_.States().back(), (std::pair<int, int>{0, ConvertAllDone}));
  const ProbedFile out = Probe(dir_.File("pictures.mpg"));
  ASSERT_TRUE(out.ok);
  ASSERT_EQ(out.streams.size(), 1u);
  EXPECT_NE(out.First("video"), nullptr);
  // No log line may mention an invalid audio format, which shows that no sound format was asked
  // for.
  for (const std::string& line : EngineLog()) EXPECT_EQ(line.find("invalid audio format"), std::string::npos) << line;
}

TEST_F(Engine, CallbacksComeInTheirOrderWithPercentsUpToAHundred) {
  const std::string a = Clip("engine-a.mp4", 2);
  Group one(Mpeg2(dir_.File("one.mpg")), {Entry(a, 2 * kSecond)});
  Group two(Mp3(dir_.File("two.mp3")), {Entry(a, 2 * kSecond), Entry(a, 2 * kSecond)});
  // These asserts of 0 and 1 rely on the table being empty when the test starts.
  ASSERT_EQ(QeloCreateWorkGroup(&one.group), 0);
  ASSERT_EQ(QeloCreateWorkGroup(&two.group), 1);
  RunAndWait();
  // Each group gives started, progress and done in turn; the closing all-done carries group 0, not
  // the last group's index.
  const std::vector<std::pair<int, int>> expected = {
      {0, ConvertGroupStarted}, {0, ConvertProgress}, {0, ConvertGroupDone},  {1, ConvertGroupStarted},
      {1, ConvertProgress},     {1, ConvertGroupDone}, {0, ConvertAllDone}};
  EXPECT_EQ(recorder_.States(), expected);
  double lastTotal = 0;
  for (const Call& c : recorder_.Calls()) {
    // Only progress calls carry percents; every other state must have both file and total at 0.
    if (c.state != ConvertProgress) {
      EXPECT_EQ(c.file, 0);
      EXPECT_EQ(c.total, 0);
      continue;
    }
    EXPECT_LE(c.file, 100.0);
    EXPECT_LE(c.total, 100.0);
    // The total never goes back, not even where one group hands over to the next.
    EXPECT_GE(c.total, lastTotal);
    lastTotal = c.total;
  }
  // The comparison is exact: the run's last progress must reach 100.
  EXPECT_EQ(lastTotal, 100.0);
  // The first group is a third of the run (its streams may run up to half a
  // second past its end).
  for (const Call& c : recorder_.Calls()) {
    if (c.state == ConvertProgress && c.group == 0) {
      // Group 0 is 2 s of the run's 2 + 2 + 2 = 6 s; allowing its 0.5 s overrun gives 2.5 / 6,
      // about 41.7 percent.
      EXPECT_LE(c.total, 2.5 / 6 * 100);
    }
  }
}

TEST_F(Engine, ARunOverNoGroupIsAllDoneAtOnce) {
  // With an empty table the run makes one call only, all-done, with no group started and no
  // progress.
  RunAndWait();
  const std::vector<Call> calls = recorder_.Calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].group, 0);
  EXPECT_EQ(calls[0].state, ConvertAllDone);
  EXPECT_EQ(calls[0].file, 0);
  EXPECT_EQ(calls[0].total, 0);
}

TEST_F(Engine, AStopEndsTheRunSoonClosesTheFileAndLeavesTheEngineReady) {
  // A 30 s clip at 720x576 takes long enough that the run is still converting when the stop comes.
  const std::string longClip = Clip("engine-long.mp4", 30);
  const std::string output = dir_.File("stopped.mpg");
  Group slow(Mpeg2(output, 720, 576), {Entry(longClip, 30 * kSecond)});
  ASSERT_EQ(QeloCreateWorkGroup(&slow.group), 0);
  ASSERT_NE(QeloRunWorkGroup(), nullptr);
  // Waiting for progress of at least 1.0 makes sure encoding has begun, and the output file is
  // open, before the stop.
  ASSERT_TRUE(recorder_.WaitForProgress(1.0));
  {
    Watchdog watchdog(10s, "stopping a run");
    // The states are read right after this returns, so the stop must end the run before returning;
    // the watchdog bounds that at 10 s.
    QeloStopWorkGroup();
  }
  const auto states = recorder_.States();
  EXPECT_EQ(states.back(), (std::pair<int, int>{0, ConvertStopped}));
  // A stopped run reports Stopped in place of all-done, never both.
  for (const auto& s : states) EXPECT_NE(s.second, ConvertAllDone);
  EXPECT_TRUE(Probe(output).ok);  // closed with its trailer

  // A fresh recorder holds only the new run's calls, so WaitForEnds(1) waits for this run alone.
  Recorder again;
  RegisterCallBackPorcess(&Recorder::Callback, &again);
  Group quick(Mp3(dir_.File("after.mp3")), {Entry(Clip("engine-a.mp4", 2), 2 * kSecond)});
  ASSERT_EQ(QeloCreateWorkGroup(&quick.group), 0);
  ASSERT_NE(QeloRunWorkGroup(), nullptr);
  ASSERT_TRUE(again.WaitForEnds(1));
  EXPECT_EQ(again.States().back(), (std::pair<int, int>{0, ConvertAllDone}));
}

// The second run stops the first (its last call is Stopped) and converts
// every group again from the first: the output the first run began is
// written anew, since the engine made it and it is as the engine left it.
TEST_F(Engine, ASecondRunStopsTheFirstAndConvertsAllGroupsAgain) {
  const std::string longClip = Clip("engine-long.mp4", 30);
  const std::string output = dir_.File("again.mpg");
  Group slow(Mpeg2(output), {Entry(longClip, 30 * kSecond)});
  ASSERT_EQ(QeloCreateWorkGroup(&slow.group), 0);
  ASSERT_NE(QeloRunWorkGroup(), nullptr);
  ASSERT_TRUE(recorder_.WaitForProgress(1.0));
  {
    Watchdog watchdog(10s, "stopping the first run");
    // A second run while the first is busy must stop that run and return within the watchdog's 10
    // s.
    ASSERT_NE(QeloRunWorkGroup(), nullptr);
  }
  // Two ends are awaited: the first run's Stopped and the second run's all-done, with 120 s for
  // the 30 s group.
  ASSERT_TRUE(recorder_.WaitForEnds(2, 120s));
  QeloClearWorkGroup();  // the run's last line is written

  const std::vector<Call> calls = recorder_.Calls();
  const auto stopped = std::find_if(calls.begin(), calls.end(), [](const Call& c) { return c.state == ConvertStopped; });
  ASSERT_NE(stopped, calls.end());
  std::vector<std::pair<int, int>> second;
  for (auto c = stopped; c != calls.end(); ++c)
    if (second.empty() || second.back() != std::pair{c->group, c->state}) second.push_back({c->group, c->state});
  EXPECT_EQ(second, (std::vector<std::pair<int, int>>{{0, ConvertStopped},
                                                      {0, ConvertGroupStarted},
                                                      {0, ConvertProgress},
                                                      {0, ConvertGroupDone},
                                                      {0, ConvertAllDone}}));
  // Two calls past Stopped comes GroupStarted and then the second run's first progress.
  ASSERT_LT(std::next(stopped, 2), calls.end());
  // A file percent under 1 shows the second run began at the start, not where the first one
  // stopped.
  EXPECT_LT(std::next(stopped, 2)->file, 1.0) << "the second run starts at the group's beginning";
  EXPECT_TRUE(Logged("Qelo Codecs: output file(" + output + ") made by this program before is written anew"));
  // A length of 30 s within 0.5 s means the file holds the whole group, not the stopped run's
  // part.
  EXPECT_NEAR(Probe(output).Duration(), 30.0, 0.5) << "the whole group";
}

TEST_F(Engine, TheEngineKeepsDeepCopiesOfTheCallersRecords) {
  const std::string a = Clip("engine-a.mp4", 2);
  const std::string output = dir_.File("copied.mp3");
  {
    // The group lives on the heap so that it can be freed before the run.
    auto caller = std::make_unique<Group>(Mp3(output), std::vector<SourceEntry>{Entry(a, 2 * kSecond)});
    ASSERT_EQ(QeloCreateWorkGroup(&caller->group), 0);
    // Changes made after QeloCreateWorkGroup must not reach the engine: a missing clip and another
    // output name.
    caller->entries[0] = Entry("/no/such/clip.mp4", kSecond);
    caller->group.format = Mp3(dir_.File("changed.mp3"));
  }  // and freed
  RunAndWait();
  EXPECT_EQ(recorder_.States().back(), (std::pair<int, int>{0, ConvertAllDone}));
  EXPECT_NEAR(Probe(output).Duration(), 2.0, 0.1);
  // The output named at creation is written; the changed name is never made.
  EXPECT_FALSE(Probe(dir_.File("changed.mp3")).ok);
}

TEST_F(Engine, TheTableHoldsAHundredAndTwentyEightGroups) {
  // Null records are accepted, and each call returns the next slot, from 0 to MAX_WORK_GROUPS - 1.
  for (int i = 0; i < MAX_WORK_GROUPS; ++i) ASSERT_EQ(QeloCreateWorkGroup(nullptr), i);
  // Past the limit the call fails with -1 instead of a slot.
  EXPECT_EQ(QeloCreateWorkGroup(nullptr), -1);
  QeloClearWorkGroup();
  // Clearing empties the table, so numbering starts again at 0.
  EXPECT_EQ(QeloCreateWorkGroup(nullptr), 0);
}

TEST_F(Engine, AfterAStopARunHasNoCallbackUntilOneIsRegistered) {
  // The stop comes before any run, yet after it the recorder registered earlier hears nothing from
  // the next run.
  QeloStopWorkGroup();
  ASSERT_NE(QeloRunWorkGroup(), nullptr);
  QeloClearWorkGroup();  // waits for the run's thread
  EXPECT_TRUE(recorder_.Calls().empty());
}

// What a preview draws through the export is the chain of a conversion, in
// its order: a white text drawn first and then inverted shows black on the
// inverted grey, never white.
TEST_F(Engine, ThePreviewsCompositingDrawsTheWatermarkBeforeTheEffects) {
  constexpr int kWidth = 96, kHeight = 48;
  // Every pixel starts mid-grey, 0x80 in each colour channel, with the top byte at 0xFF.
  std::vector<uint32_t> pixels(kWidth * kHeight, 0xFF808080u);
  VideoFrame frame{reinterpret_cast<uint8_t*>(pixels.data()), kWidth, kHeight, kWidth * 4,
                   int32_t(pixels.size() * 4), 0, 0};
  // The clip's path need not exist: compositing works only on the frame it is given.
  SourceEntry entry = Entry("/no/such/clip.mp4", kSecond);
  GiveWhiteText(entry, u"MMM", u"Sans", 20, {0.05, 0.05, 0.5, 0.5});
  entry.effectCount = 1;
  entry.effects[0].effectId = EFFECT_INVERT;
  // 1 means the watermark and effects were drawn into the frame.
  ASSERT_EQ(QeloCompositeFrame(&entry, &frame), 1);
  int black = 0, white = 0;
  for (uint32_t p : pixels) {
    // The packed value is under 0x202020 only when its top colour byte is under 0x20.
    black += (p & 0xFFFFFF) < 0x202020;
    // White needs the top four bits set in each of the three colour bytes, so every byte is at
    // least 0xF0.
    white += (p & 0xF0F0F0) == 0xF0F0F0;
  }
  EXPECT_GT(black, 40) << "the inverted text";
  EXPECT_EQ(white, 0);
  // Inverting 0x80 gives 0xFF - 0x80 = 0x7F in each channel; the last pixel is the bottom-right
  // corner, far from the text at the top left.
  EXPECT_EQ(pixels.back() & 0xFFFFFF, 0x7F7F7Fu) << "the inverted grey";
  // A null entry or a null frame returns 0.
  EXPECT_EQ(QeloCompositeFrame(nullptr, &frame), 0);
  EXPECT_EQ(QeloCompositeFrame(&entry, nullptr), 0);
}

}  // namespace
}  // namespace qelo::test
