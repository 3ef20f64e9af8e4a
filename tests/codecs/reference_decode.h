// What the ffmpeg tools make of a media file: the independent reference
// the bridge's pictures, sound and time stamps are checked against.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qelo::test {

// Times in 100-ns units (ffprobe), counted as the bridge counts them: the
// pictures from the video stream's start, and the sound from there too in a
// file with pictures (from its own stream's start in a file without).
struct ReferenceTimes {
  bool ok = false;
  // The first video stream's decoded pictures, in order.
  std::vector<int64_t> pictures;
  // The first audio stream's first decoded samples.
  int64_t firstSound = 0;
  // How much later than the file's start the sound's times count from.
  int64_t soundOriginInFile = 0;
};
ReferenceTimes ProbeReferenceTimes(const std::string& path);

// The first video stream's decoded pictures, turned upright as the file's
// display matrix declares and passed through `filter` when one is given,
// each width x height 32-bit pixels (bytes B G R A), in order (ffmpeg).
std::vector<std::vector<uint8_t>> ReferencePictures(const std::string& path, int width,
                                                    int height, const std::string& filter = "");

// The first audio stream as mono signed 16-bit samples at `rate`, placed by
// their time stamps: sample i lies at i / rate from where the sound's times
// count from (ffmpeg). `times` tells where that is in the file.
std::vector<int16_t> ReferenceSound(const std::string& path, int rate, const ReferenceTimes& times);

// Mean absolute difference of a picture's bytes from a reference picture's
// (as many bytes as the reference has).
double PictureDifference(const uint8_t* pixels, const std::vector<uint8_t>& reference);

// The index of the reference picture most like `pixels`.
int NearestPicture(const uint8_t* pixels, const std::vector<std::vector<uint8_t>>& pictures);

}  // namespace qelo::test
