// A logo on a transparent background, for the watermark opacity checks of the
// engine and of the preview, which must draw it alike: 50 x 50 pixels, clear
// but for an opaque white square and a white strip of alpha 100 below it.
// Header only: the suites that use it link the 2-D layer already.
#pragma once

#include <cstdint>
#include <string>

#include "gdiplus/bitmap.h"
#include "gdiplus/encoders.h"

namespace qelo::test {

struct WatermarkLogo {
  static constexpr int kSize = 50;
  // The opaque square: x and y from 15 to 34.
  static constexpr int kSquareLeft = 15, kSquareTop = 10, kSquareSize = 20;
  // The strip of alpha 100: x from 15 to 34, y from 35 to 44.
  static constexpr int kStripTop = 35, kStripHeight = 10;
  static constexpr uint8_t kStripAlpha = 100;

  // Where a point of the logo lies, relative to its top-left corner.
  static bool InSquare(int x, int y) {
    return x >= kSquareLeft && x < kSquareLeft + kSquareSize && y >= kSquareTop && y < kSquareTop + kSquareSize;
  }
  static bool InStrip(int x, int y) {
    return x >= kSquareLeft && x < kSquareLeft + kSquareSize && y >= kStripTop && y < kStripTop + kStripHeight;
  }

  // Writes the logo as a PNG file at `path`; false when it was not written.
  static bool Write(const std::string& path) {
    gdiplus::Bitmap logo(kSize, kSize);  // transparent black
    for (int y = 0; y < kSize; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(logo.Scan0() + y * logo.Stride());
      for (int x = 0; x < kSize; ++x) {
        if (InSquare(x, y)) row[x] = 0xFFFFFFFFu;
        if (InStrip(x, y)) row[x] = uint32_t{kStripAlpha} << 24 | 0xFFFFFFu;
      }
    }
    const gdiplus::ImageCodecInfo* png = gdiplus::FindEncoder("image/png");
    return png && logo.Save(path, png->id) == gdiplus::Status::Ok;
  }

  // A white pixel of alpha `alpha` drawn over the grey `grey`: one channel.
  static int OverGrey(int grey, int alpha) { return grey + (255 - grey) * alpha / 255; }
};

}  // namespace qelo::test
