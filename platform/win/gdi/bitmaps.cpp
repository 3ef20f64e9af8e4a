// Bitmaps: creation, DIB sections, BMP and PNG loading, PNG writing (the
// files through the platform's image files, win/image).
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <span>
#include <vector>

#include "gdi/objects.h"
#include "win/image/image_files.h"

namespace qelo::win {
namespace {

constexpr int kMaxSide = 32767;  // the rasteriser's limit

// Rejects zero, negative, and any side above kMaxSide.
bool SizeOk(int width, int height) {
  return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide;
}

// When Cairo fails to make the surface, the object is deleted and nullptr is returned. The bitmap
// is filled before it is registered.
HBITMAP NewBitmap(int width, int height, bool mono, Pixel fill) {
  auto* bitmap = new BitmapObject(width, height, mono);
  if (cairo_surface_status(bitmap->surface) != CAIRO_STATUS_SUCCESS) {
    delete bitmap;
    return nullptr;
  }
  for (int y = 0; y < height; ++y) std::fill_n(bitmap->Row(y), width, fill);
  RegisterObject(bitmap);
  return bitmap;
}

void CopyMonoBits(BitmapObject& bitmap, const uint8_t* bits) {
  // Source rows are padded to 16 bits: a width of 20 gives (35 / 16) * 2 = 4 bytes. Bit 7 of the
  // first byte is x = 0, and a set bit is white.
  const int stride = ((bitmap.width + 15) / 16) * 2;
  for (int y = 0; y < bitmap.height; ++y) {
    const uint8_t* row = bits + static_cast<ptrdiff_t>(y) * stride;
    for (int x = 0; x < bitmap.width; ++x) {
      const bool white = (row[x / 8] >> (7 - x % 8)) & 1;
      bitmap.Row(y)[x] = white ? kWhitePixel : kBlackPixel;
    }
  }
}

}  // namespace

HBITMAP CreateBitmap(int width, int height, unsigned planes, unsigned bitsPerPixel,
                     const void* bits) {
  if (!SizeOk(width, height) || planes != 1 || (bitsPerPixel != 1 && bitsPerPixel != 32)) {
    return nullptr;
  }
  // The new bitmap starts black, so a null `bits` leaves it black.
  HBITMAP bitmap = NewBitmap(width, height, bitsPerPixel == 1, kBlackPixel);
  if (bitmap == nullptr || bits == nullptr) return bitmap;
  if (bitsPerPixel == 1) {
    CopyMonoBits(*bitmap, static_cast<const uint8_t*>(bits));
  } else {
    for (int y = 0; y < height; ++y) {
      // The caller's rows are packed at width * 4 bytes, while destination rows are reached
      // through Row(y), so each row is copied separately.
      std::memcpy(bitmap->Row(y), static_cast<const uint8_t*>(bits) + static_cast<ptrdiff_t>(y) * width * 4,
                  static_cast<size_t>(width) * 4);
    }
  }
  return bitmap;
}

HBITMAP CreateCompatibleBitmap(HDC handle, int width, int height) {
  DeviceContext* dc = Live(handle);
  if (dc == nullptr || !SizeOk(width, height)) return nullptr;
  // Follows the depth of the context's current bitmap, which is monochrome for a fresh memory
  // context.
  return NewBitmap(width, height, dc->bitmap->mono, kBlackPixel);
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFOHEADER* info, unsigned usage, void** bits) {
  // Only 32-bit, uncompressed, single-plane, top-down sections pass. A biHeight of 0 is refused as
  // well, and the height used is -biHeight.
  if (info == nullptr || usage != DIB_RGB_COLORS || info->biBitCount != 32 ||
      info->biCompression != BI_RGB || info->biPlanes != 1 || info->biHeight >= 0 ||
      !SizeOk(info->biWidth, -info->biHeight)) {
    return nullptr;
  }
  // A fill of 0 makes every byte zero.
  HBITMAP bitmap = NewBitmap(info->biWidth, -info->biHeight, false, 0);
  // `*bits` points at the Cairo surface's own pixel data, so writes through it change the bitmap
  // directly.
  if (bitmap && bits) *bits = cairo_image_surface_get_data(bitmap->surface);
  return bitmap;
}

HBITMAP CreateBitmapOverBits(int width, int height, void* bits) {
  if (bits == nullptr || !SizeOk(width, height)) return nullptr;
  // No fill is done, so the caller's pixels are kept as they are.
  auto* bitmap = new BitmapObject(width, height, static_cast<uint8_t*>(bits));
  if (cairo_surface_status(bitmap->surface) != CAIRO_STATUS_SUCCESS) {
    delete bitmap;
    return nullptr;
  }
  RegisterObject(bitmap);
  return bitmap;
}

// ---- loading -------------------------------------------------------------

namespace {

// Cairo's rounding of a colour premultiplied by its alpha.
uint32_t Premultiplied(uint32_t channel, uint32_t alpha) {
  // Rounds channel * alpha / 255. For example, with channel 255 and alpha 128: product = 32768,
  // and (32768 + 128) >> 8 = 128.
  const uint32_t product = alpha * channel + 0x80;
  return (product + (product >> 8)) >> 8;
}

// A pixel of a decoded picture (straight alpha) as a bitmap keeps it.
Pixel BitmapPixel(const uint8_t* bgra) {
  const uint32_t alpha = bgra[3];
  // Opaque pixels skip the multiply and keep their channels exactly.
  if (alpha == 0xFF) return 0xFF000000u | (bgra[2] << 16) | (bgra[1] << 8) | bgra[0];
  return (alpha << 24) | (Premultiplied(bgra[2], alpha) << 16) | (Premultiplied(bgra[1], alpha) << 8) |
         Premultiplied(bgra[0], alpha);
}

HBITMAP BitmapOf(const image::Picture& picture) {
  HBITMAP bitmap = NewBitmap(picture.width, picture.height, false, kBlackPixel);
  if (bitmap == nullptr) return nullptr;
  // Keeps the BMP's palette as the colour table. PNG decoding leaves it empty.
  bitmap->colorTable = picture.palette;
  const uint8_t* in = picture.pixels.data();
  for (int y = 0; y < picture.height; ++y) {
    Pixel* out = bitmap->Row(y);
    // The picture's rows are read as packed, with `in` advancing 4 bytes per pixel and never
    // skipping padding.
    for (int x = 0; x < picture.width; ++x, in += 4) out[x] = BitmapPixel(in);
  }
  return bitmap;
}

}  // namespace

HBITMAP LoadBitmapFromMemory(const void* data, size_t size) {
  if (data == nullptr) return nullptr;
  const std::span file(static_cast<const uint8_t*>(data), size);
  image::Picture picture;
  // Files with the PNG signature go to libpng. Everything else goes to the BMP decoder, which
  // checks for "BM" itself.
  const bool decoded = image::IsPng(file) ? image::DecodePng(file, &picture) == image::PngResult::kDecoded
                                          : image::DecodeBmp(file, &picture);
  return decoded ? BitmapOf(picture) : nullptr;
}

HBITMAP LoadBitmapFromFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return nullptr;
  // Reads the whole file into memory. An empty file gives size 0, and both decoders then fail.
  const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  return LoadBitmapFromMemory(bytes.data(), bytes.size());
}

// ---- writing -------------------------------------------------------------

namespace {

// The part as an opaque picture: the alpha bytes are ignored, as the
// screen ignores them.
BOOL SavePixels(const BitmapObject& bitmap, const RECT& part, const std::string& path) {
  // An empty part writes nothing and opens no file.
  if (IsRectEmpty(&part)) return 0;
  const int stride = cairo_image_surface_get_stride(bitmap.surface);
  // Points at the part's top-left pixel, using the surface's stride to step down rows.
  const unsigned char* first = cairo_image_surface_get_data(bitmap.surface) +
                               static_cast<ptrdiff_t>(part.top) * stride + static_cast<ptrdiff_t>(part.left) * 4;
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) return 0;
  const image::PixelRows rows{first, part.right - part.left, part.bottom - part.top, stride};
  const bool written = image::EncodePng(rows, image::PngAlpha::kDropped, out);
  // fclose always runs. Success needs both the encoder and the close to succeed.
  return std::fclose(out) == 0 && written ? 1 : 0;
}

}  // namespace

BOOL SaveBitmapToPng(HBITMAP handle, const std::string& path) {
  BitmapObject* bitmap = Live(handle);
  if (bitmap == nullptr) return 0;
  return SavePixels(*bitmap, {0, 0, bitmap->width, bitmap->height}, path);
}

BOOL SaveDCToPng(HDC handle, const std::string& path) {
  DeviceContext* dc = Live(handle);
  if (dc == nullptr) return 0;
  RECT part = dc->bounds;
  // Moves the context's bounds by its area origin, which places the part within the shared surface
  // bitmap.
  OffsetRect(&part, dc->areaOrigin.x, dc->areaOrigin.y);
  return SavePixels(*dc->bitmap, part, path);
}

}  // namespace qelo::win
