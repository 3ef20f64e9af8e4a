// Reading BMP and PNG files into pixels and writing PNG files: the one
// decoder of each kind, shared by the drawing layer (win/gdi) and the 2-D
// graphics layer (gdiplus), which turn the pixels into their own bitmaps.
// Pixels are bytes B, G, R, A, the colours not premultiplied by the alpha.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <vector>

namespace qelo::win::image {

// Pictures larger than this are refused rather than allocated: a side
// longer than a Cairo image surface takes, or more pixels than 256 MiB hold.
inline constexpr int kMaxSide = 32767;
inline constexpr int64_t kMaxPixels = int64_t{1} << 26;
constexpr bool SizeAllowed(int64_t width, int64_t height) {
  return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide && width * height <= kMaxPixels;
}

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;    // B, G, R, A; 4 x width bytes a row, top row first
  std::vector<uint32_t> palette;  // a paletted file's colours (opaque 0xAARRGGBB); empty for others
};

// Whether the file starts as a PNG or a BMP file does.
bool IsPng(std::span<const uint8_t> file);
bool IsBmp(std::span<const uint8_t> file);

// Uncompressed BMP files: 1, 4 and 8 bits with a palette; 16, 24 and 32 bits
// with the standard layouts or bit-field masks; rows bottom-up or top-down.
// False for anything else, a truncated file, or a size SizeAllowed refuses.
bool DecodeBmp(std::span<const uint8_t> file, Picture* picture);

enum class PngResult { kDecoded, kUnreadable, kTooLarge };
PngResult DecodePng(std::span<const uint8_t> file, Picture* picture);

// Rows of B, G, R, A pixels, `stride` bytes apart.
struct PixelRows {
  const uint8_t* pixels;
  int width;
  int height;
  int stride;
};
// kKept writes the alpha; kDropped writes an opaque RGB file and ignores
// the fourth byte, as a screen does.
enum class PngAlpha { kKept, kDropped };
// Writes a whole PNG file to an open stream; false on failure.
bool EncodePng(const PixelRows& rows, PngAlpha alpha, std::FILE* out);

}  // namespace qelo::win::image
