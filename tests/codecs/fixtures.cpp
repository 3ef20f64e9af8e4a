/*
 * Builds the media files the codec bridge suites read. Most clips are a file name plus an argument
 * list in ffmpeg's command-line form (lavfi test sources, filters, codec choices) handed to
 * Fixture. JoinedBytes, Truncated and RandomBytes instead write their bytes themselves at
 * FixturePath. ContainerClips and SeekClips gather one clip per container so one check can run
 * over all of them. TurnedClip is built from LandscapeClip's file. JoinedBytes returns an empty
 * string when a part is empty or unreadable or when the output stream has failed, while Truncated
 * and RandomBytes always return their path.
 */
#include "codecs/fixtures.h"

#include <fstream>
#include <random>

#include "codecs/codec_test_support.h"

namespace qelo::test {

std::string VideoAudioClip() {
  // -bf 2 allows up to two B-frames, so decode order differs from display order. -g 25 keeps at
  // most 25 frames, one second at 25 fps, between key frames.
  return Fixture("video_audio.mp4",
                 {"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=2", "-f", "lavfi",
                  "-i", "sine=frequency=440:sample_rate=44100:duration=2", "-ac", "2", "-c:v",
                  "libx264", "-bf", "2", "-g", "25", "-pix_fmt", "yuv420p", "-c:a", "aac"});
}

std::string VideoOnlyClip() {
  // -g 10 at 10 fps keeps key frames at most one second apart.
  return Fixture("video_only.avi", {"-f", "lavfi", "-i", "testsrc2=size=160x120:rate=10:duration=2",
                                    "-c:v", "mpeg4", "-g", "10"});
}

std::string AudioOnlyClip() {
  return Fixture("audio_only.wav",
                 {"-f", "lavfi", "-i", "sine=frequency=1000:sample_rate=22050:duration=2", "-c:a",
                  "pcm_s16le"});
}

std::string WideSampleAspectClip() {
  // setsar only tags the sample aspect, so the coded size stays 720x576 and each 720-pixel row is
  // meant to be shown 768 wide (720 * 16 / 15).
  return Fixture("sample_aspect.mpg", {"-f", "lavfi", "-i", "testsrc2=size=720x576:rate=25:duration=1",
                                       "-vf", "setsar=16/15", "-c:v", "mpeg2video"});
}

std::string ManyAudioPacketsClip() {
  // AMR-NB codes 20 ms per frame, so 90 s gives 4,500 audio packets against only 90 pictures. -ac
  // 1 and the 8 kHz source suit this encoder, which takes mono at 8 kHz.
  return Fixture("many_audio_packets.mkv",
                 {"-f", "lavfi", "-i", "testsrc2=size=16x16:rate=1:duration=90", "-f", "lavfi", "-i",
                  "sine=sample_rate=8000:duration=90", "-c:v", "mpeg4", "-c:a",
                  "libopencore_amrnb", "-ac", "1"});
}

std::string TransportStreamClip() {
  return Fixture("stream.ts", {"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=4",
                               "-f", "lavfi", "-i", "sine=sample_rate=48000:duration=4", "-c:v",
                               "libx264", "-g", "25", "-pix_fmt", "yuv420p", "-c:a", "mp2"});
}

// Unlike TransportStreamClip there is no -g and no -c:a, so x264 and the container keep their own
// defaults.
std::string X264DefaultsTransportStream() {
  return Fixture("x264_defaults.ts",
                 {"-f", "lavfi", "-i", "testsrc2=size=160x120:rate=25:duration=6", "-f", "lavfi",
                  "-i", "sine=duration=6", "-c:v", "libx264", "-pix_fmt", "yuv420p"});
}

std::string SingleKeyFrameClip() {
  // keyint=1000 exceeds the clip's 100 frames (4 s at 25 fps), and scenecut=0 stops x264 adding
  // key frames at scene changes, so frame 0 stays the only key frame.
  return Fixture("single_key_frame.mp4",
                 {"-f", "lavfi", "-i", "testsrc2=size=160x120:rate=25:duration=4", "-f", "lavfi",
                  "-i", "sine=sample_rate=44100:duration=4", "-c:v", "libx264", "-x264-params",
                  "keyint=1000:scenecut=0", "-pix_fmt", "yuv420p", "-c:a", "aac"});
}

std::string Orange444Clip() {
  // -q:v 1 is MJPEG's finest quantiser, keeping the flat colour near its source. yuvj444p keeps
  // chroma at full resolution in full-range levels.
  return Fixture("orange.avi", {"-f", "lavfi", "-i", "color=c=0xFF8000:size=64x48:rate=10:duration=1",
                                "-c:v", "mjpeg", "-q:v", "1", "-pix_fmt", "yuvj444p"});
}

std::string OddSizeClip() {
  // Both sides are even, as yuv420p requires, but neither 62 nor 46 is a multiple of 16.
  return Fixture("odd_width.avi", {"-f", "lavfi", "-i", "testsrc2=size=62x46:rate=10:duration=1",
                                   "-c:v", "mpeg4", "-pix_fmt", "yuv420p"});
}

std::string LandscapeClip() {
  return Fixture("landscape.mp4", {"-f", "lavfi", "-i", "testsrc2=size=64x48:rate=10:duration=1",
                                   "-c:v", "libx264", "-pix_fmt", "yuv420p"});
}

// The output uses stream copy, so the coded pictures are LandscapeClip's own and only the video
// stream's rotate tag is added. Each angle gets its own file name.
std::string TurnedClip(int degrees) {
  const std::string turn = std::to_string(degrees);
  return Fixture("rotate" + turn + ".mp4",
                 {"-i", LandscapeClip(), "-c", "copy", "-metadata:s:v", "rotate=" + turn});
}

std::string TooWideSampleAspectClip() {
  // max is raised so setsar accepts 120000/1. The shown width would be 20000 * 120000 =
  // 2,400,000,000, past the 2,147,483,647 a 32-bit signed int holds. Grey rawvideo is one byte per
  // pixel, 40,000 bytes per frame.
  return Fixture("wide_sar.nut", {"-f", "lavfi", "-i", "color=c=red:size=20000x2:rate=5:duration=3",
                                  "-vf", "setsar=sar=120000/1:max=1000000", "-c:v", "rawvideo",
                                  "-pix_fmt", "gray"});
}

namespace {

// Twenty pictures: 2 s at 10 fps.
const std::vector<std::string> kSmallPicture = {"-f", "lavfi", "-i",
                                                "testsrc2=size=64x48:rate=10:duration=2"};
const std::vector<std::string> kSmallSound = {"-f", "lavfi", "-i", "sine=duration=2"};

// Inputs come first and codec options after them, because options placed after the last -i apply
// to the output. A picture-only or sound-only clip simply leaves one input out, and empty codecs
// leave the container's defaults.
std::string SmallClip(const std::string& name, bool picture, bool sound,
                      const std::vector<std::string>& codecs) {
  std::vector<std::string> args;
  if (picture) args.insert(args.end(), kSmallPicture.begin(), kSmallPicture.end());
  if (sound) args.insert(args.end(), kSmallSound.begin(), kSmallSound.end());
  args.insert(args.end(), codecs.begin(), codecs.end());
  return Fixture(name, args);
}

}  // namespace

// Thirteen entries, one per container. The mp4, avi, wav and ts entries reuse the clips above, so
// their sizes and lengths are those clips' own (the ts one is 4 s at 320x240), not SmallClip's.
std::vector<ContainerClip> ContainerClips() {
  return {
      {"mp4", VideoAudioClip()},
      {"avi", VideoOnlyClip()},
      {"wav", AudioOnlyClip()},
      {"ts", TransportStreamClip()},
      {"mkv", SmallClip("small.mkv", true, true, {"-c:v", "mpeg4", "-c:a", "libvorbis"})},
      {"mov", SmallClip("small.mov", true, true, {"-c:v", "mpeg4", "-c:a", "pcm_s16le"})},
      {"flv", SmallClip("small.flv", true, true, {})},
      {"ogg", SmallClip("small.ogg", true, true, {"-c:v", "libtheora", "-c:a", "libvorbis"})},
      {"nut", SmallClip("small.nut", true, true, {"-c:v", "ffv1", "-c:a", "flac"})},
      {"wmv", SmallClip("small.wmv", true, true, {"-c:v", "wmv2", "-c:a", "wmav2"})},
      {"mp3", SmallClip("small.mp3", false, true, {"-c:a", "libmp3lame"})},
      {"flac", SmallClip("small.flac", false, true, {})},
      {"gif", SmallClip("small.gif", true, false, {})},
  };
}

// The tone's phase is 200t + 400t², so its frequency is 200 + 800t Hz, rising from 200 Hz at 0 s
// to 1,800 Hz at 2 s. No two moments have the same pitch.
std::vector<ContainerClip> SeekClips() {
  const std::vector<std::string> picture = {"-f", "lavfi", "-i",
                                            "testsrc2=size=64x48:rate=10:duration=2"};
  const std::vector<std::string> tone = {"-f", "lavfi", "-i",
                                         "aevalsrc=0.5*sin(2*PI*(200*t+400*t*t)):s=44100:d=2"};
  // Picture arguments precede the tone, so video is input 0 and sound input 1. Without pictures,
  // args starts empty and only the tone is read. The seek_ prefix keeps these names apart from the
  // other fixtures.
  auto clip = [&](const std::string& label, const std::string& name, bool withPicture,
                  const std::vector<std::string>& codecs) {
    std::vector<std::string> args;
    if (withPicture) args = picture;
    args.insert(args.end(), tone.begin(), tone.end());
    args.insert(args.end(), codecs.begin(), codecs.end());
    return ContainerClip{label, Fixture("seek_" + name, args)};
  };
  const std::vector<std::string> h264 = {"-c:v", "libx264", "-pix_fmt", "yuv420p"};
  // a is taken by value, so h264 stays unchanged for its later uses by MKV and MPEG-TS.
  auto with = [](std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  // 3GP sets -ar 8000 and -ac 1 because AMR-NB codes only 8 kHz mono, so the 44,100 Hz tone is
  // resampled. FLV passes no codecs and keeps the container's defaults.
  return {
      clip("MP4", "clip.mp4", true, with(h264, {"-c:a", "aac"})),
      clip("MOV", "clip.mov", true, {"-c:v", "mpeg4", "-c:a", "pcm_s16le"}),
      clip("3GP", "clip.3gp", true,
           {"-c:v", "mpeg4", "-c:a", "libopencore_amrnb", "-ar", "8000", "-ac", "1"}),
      clip("MKV", "clip.mkv", true, with(h264, {"-c:a", "libvorbis"})),
      clip("AVI", "clip.avi", true, {"-c:v", "mpeg4", "-c:a", "libmp3lame"}),
      clip("FLV", "clip.flv", true, {}),
      clip("ASF/WMV", "clip.wmv", true, {"-c:v", "wmv2", "-c:a", "wmav2"}),
      clip("MPEG-PS", "clip.mpg", true, {"-c:v", "mpeg2video", "-c:a", "mp2"}),
      clip("MPEG-TS", "clip.ts", true, with(h264, {"-c:a", "aac"})),
      clip("Ogg", "clip.ogg", true, {"-c:v", "libtheora", "-c:a", "libvorbis"}),
      clip("Ogg Vorbis", "vorbis.ogg", false, {"-c:a", "libvorbis"}),
      clip("MP3", "clip.mp3", false, {"-c:a", "libmp3lame"}),
      clip("WAV", "clip.wav", false, {"-c:a", "pcm_s16le"}),
  };
}

// Opens and truncates the output before reading any part, then copies each part whole in order.
// Two 5 s recordings give one file whose second half repeats the first byte for byte.
std::string JoinedBytes(const std::vector<std::string>& parts, const std::string& name) {
  const std::string path = FixturePath(name);
  std::ofstream out(path, std::ios::binary);
  for (const std::string& part : parts) {
    std::ifstream in(part, std::ios::binary);
    if (part.empty() || !in) return "";
    // Inserting rdbuf copies the part until its end.
    out << in.rdbuf();
  }
  return out ? path : "";
}

// The copy is at most `bytes` long, and shorter when the source is. For example, a 100-byte source
// asked for 4096 bytes gives 100.
std::string Truncated(const std::string& source, long bytes, const std::string& name) {
  std::ifstream in(source, std::ios::binary);
  std::string head(static_cast<size_t>(bytes), '\0');
  in.read(head.data(), bytes);
  // gcount is what read actually got, so no zero padding is kept past the source's end.
  head.resize(static_cast<size_t>(in.gcount()));
  const std::string path = FixturePath(name);
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // the path is returned.
  std::ofstream(path, std::ios::binary) << head;
  return path;
}

// std::mt19937 is fully specified, so one seed gives the same bytes on every run. Each 32-bit draw
// is narrowed to one char.
std::string RandomBytes(long bytes, unsigned seed, const std::string& name) {
  std::mt19937 generator(seed);
  std::string data(static_cast<size_t>(bytes), '\0');
  for (char& byte : data) byte = static_cast<char>(generator());
  const std::string path = FixturePath(name);
  std::ofstream(path, std::ios::binary) << data;
  return path;
}

}  // namespace qelo::test
