// PNG through libpng's simplified interface, in 8-bit B, G, R(, A).
#include <png.h>

#include <algorithm>
#include <cstring>

#include "win/image/image_files.h"

namespace qelo::win::image {
namespace {

png_image ImageOf(int width, int height, png_uint_32 format) {
  png_image image;
  // Zeroes the whole structure and sets the version, as libpng's simplified interface requires
  // before use.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.format = format;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  return image;
}

// The B, G and R bytes of each pixel, rows packed.
std::vector<uint8_t> WithoutAlpha(const PixelRows& rows) {
  std::vector<uint8_t> packed(static_cast<std::size_t>(rows.width) * rows.height * 3);
  for (int y = 0; y < rows.height; ++y) {
    const uint8_t* in = rows.pixels + static_cast<std::ptrdiff_t>(y) * rows.stride;
    uint8_t* out = packed.data() + static_cast<std::size_t>(y) * rows.width * 3;
    // Copies the first three bytes of each pixel and drops the fourth.
    for (int x = 0; x < rows.width; ++x) std::copy_n(in + 4 * x, 3, out + 3 * x);
  }
  return packed;
}

}  // namespace

bool IsPng(std::span<const uint8_t> file) {
  static constexpr uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  return file.size() >= sizeof kSignature && std::equal(std::begin(kSignature), std::end(kSignature), file.begin());
}

PngResult DecodePng(std::span<const uint8_t> file, Picture* out) {
  png_image image = ImageOf(0, 0, PNG_FORMAT_BGRA);
  // This fills in the file's width, height and format; nothing has been allocated yet on failure.
  if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) return PngResult::kUnreadable;
  if (!SizeAllowed(image.width, image.height)) {
    // Releases libpng's read state, because finish_read is never called on this path.
    png_image_free(&image);
    return PngResult::kTooLarge;
  }
  // Overrides the file's own format, which begin_read stored, so every file decodes to 8-bit BGRA.
  image.format = PNG_FORMAT_BGRA;
  // A 16-bit file that does not say otherwise is sRGB, as an 8-bit one is,
  // not linear light (libpng's default for 16 bits).
  image.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
  const int width = static_cast<int>(image.width), height = static_cast<int>(image.height);
  std::vector<uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
  // Rows of 4 * width bytes, with no background colour and no colour map.
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 4 * width, nullptr)) {
    png_image_free(&image);
    return PngResult::kUnreadable;
  }
  *out = {width, height, std::move(pixels), {}};
  return PngResult::kDecoded;
}

bool EncodePng(const PixelRows& rows, PngAlpha alpha, std::FILE* out) {
  const bool kept = alpha == PngAlpha::kKept;
  png_image image = ImageOf(rows.width, rows.height, kept ? PNG_FORMAT_BGRA : PNG_FORMAT_BGR);
  // When alpha is kept, the caller's rows are written in place with their own stride. Otherwise a
  // packed three-byte copy is made.
  const std::vector<uint8_t> packed = kept ? std::vector<uint8_t>() : WithoutAlpha(rows);
  const void* pixels = kept ? static_cast<const void*>(rows.pixels) : packed.data();
  const int stride = kept ? rows.stride : 3 * rows.width;
  // A 0 here writes 8-bit samples, and a nonzero return means success.
  const bool written = png_image_write_to_stdio(&image, out, 0, pixels, stride, nullptr) != 0;
  png_image_free(&image);
  return written;
}

}  // namespace qelo::win::image
