// The one opacity rule of a picture watermark, shared by the conversion
// engine and the preview player so that the preview and the file agree: the
// opacity scales each pixel's own alpha. An opaque pixel gets exactly the
// opacity; a transparent one (a logo's background, the margins of a fitted
// picture) stays transparent.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace qelo {

// The alpha of a pixel whose own alpha is `alpha`, drawn at `opacity`
// (0 invisible to 255 as it is; values outside are held to that range).
inline uint8_t WatermarkAlpha(uint8_t alpha, int opacity) {
  const unsigned held = static_cast<unsigned>(std::clamp(opacity, 0, 255));
  return static_cast<uint8_t>((alpha * held + 127) / 255);
}

// Applies WatermarkAlpha to every pixel of a picture of 32-bit pixels
// (bytes B, G, R, A, alpha not premultiplied) with rows `stride` bytes apart.
inline void ScaleWatermarkAlpha(uint8_t* pixels, int width, int height, int stride, int opacity) {
  if (pixels == nullptr || opacity >= 255) return;
  for (int y = 0; y < height; ++y) {
    uint8_t* row = pixels + static_cast<ptrdiff_t>(y) * stride;
    for (int x = 0; x < width; ++x) row[4 * x + 3] = WatermarkAlpha(row[4 * x + 3], opacity);
  }
}

}  // namespace qelo
