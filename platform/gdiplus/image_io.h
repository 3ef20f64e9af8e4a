// Reading and writing image files for Bitmap: PNG and BMP through the
// platform's image files (win/image), JPEG here.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

#include "gdiplus/bitmap.h"
#include "win/image/image_files.h"

namespace qelo::gdiplus::detail {

// Bitmaps larger than the platform's picture limit are refused rather than
// allocated.
using win::image::SizeAllowed;

// B, G, R, A; stride 4 x width (no palette: bitmaps here are 32-bit).
using DecodedImage = win::image::Picture;

// Decoders chosen by the file's first bytes.
Status LoadImageFile(const std::string& path, DecodedImage* image);
Status DecodeImage(std::span<const uint8_t> file, DecodedImage* image);
Status DecodeJpeg(std::span<const uint8_t> file, DecodedImage* image);

using PixelView = win::image::PixelRows;

// Each writes a whole file to an open stream; false on failure.
bool EncodeJpeg(const PixelView& view, std::FILE* out);
bool EncodePng(const PixelView& view, std::FILE* out);

// Writes through a temporary file beside `path`, renamed over it only when
// the encoder succeeded.
Status SaveImageFile(const std::string& path, EncoderId encoder, const PixelView& view);

}  // namespace qelo::gdiplus::detail
