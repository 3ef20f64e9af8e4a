/*
 * Lists the two image encoders, JPEG and PNG, and writes image files through them. kEncoders and
 * kEncodeFunctions are paired by index, and FunctionFor uses that pairing to map an encoder id to
 * its function. SaveImageFile encodes into a mkstemp file beside the target and renames it over
 * the target only after the encode, flush, chmod and close have all succeeded.
 */
#include "gdiplus/encoders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "image_io.h"

namespace qelo::gdiplus {
namespace {

constexpr ImageCodecInfo kEncoders[] = {
    {{1}, "JPEG", "image/jpeg", "*.jpg;*.jpeg"},
    {{2}, "PNG", "image/png", "*.png"},
};
using EncodeFunction = bool (*)(const detail::PixelView&, std::FILE*);
constexpr EncodeFunction kEncodeFunctions[] = {detail::EncodeJpeg, detail::EncodePng};
// FunctionFor pairs the two tables by index, so they must stay the same length.
static_assert(std::size(kEncoders) == std::size(kEncodeFunctions));

EncodeFunction FunctionFor(EncoderId id) {
  for (std::size_t i = 0; i < std::size(kEncoders); ++i) {
    if (kEncoders[i].id == id) return kEncodeFunctions[i];
  }
  return nullptr;
}

// Encodes into the open temporary file and closes it; false on any failure.
bool WriteAndClose(int fd, EncodeFunction encode, const detail::PixelView& view) {
  // When fdopen succeeds the stream owns fd; when it fails, fd is closed here.
  std::FILE* out = fdopen(fd, "wb");
  if (!out) {
    close(fd);
    return false;
  }
  // mkstemp creates the file with mode 0600; 0644 is set before the file takes the final name.
  const bool encoded = encode(view, out) && std::fflush(out) == 0 && fchmod(fd, 0644) == 0;
  // fclose always runs and closes fd, even when encoding failed; a failed close also counts as a
  // failure.
  return std::fclose(out) == 0 && encoded;
}

}  // namespace

std::span<const ImageCodecInfo> GetImageEncoders() { return kEncoders; }

// An exact string match on the MIME type; nullptr when no encoder matches.
const ImageCodecInfo* FindEncoder(std::string_view mimeType) {
  for (const ImageCodecInfo& info : kEncoders) {
    if (mimeType == info.mimeType) return &info;
  }
  return nullptr;
}

namespace detail {

bool EncodePng(const PixelView& view, std::FILE* out) {
  return win::image::EncodePng(view, win::image::PngAlpha::kKept, out);
}

Status SaveImageFile(const std::string& path, EncoderId encoder, const PixelView& view) {
  const EncodeFunction encode = FunctionFor(encoder);
  if (!encode) return Status::InvalidParameter;
  // The temporary file sits in the same folder as path, so rename only has to replace a name
  // within that folder.
  std::string temporary = path + ".XXXXXX";
  const int fd = mkstemp(temporary.data());
  if (fd < 0) return Status::WriteFailed;
  if (!WriteAndClose(fd, encode, view) || std::rename(temporary.c_str(), path.c_str()) != 0) {
    // On any failure the temporary file is removed and the file at path is left as it was.
    std::remove(temporary.c_str());
    return Status::WriteFailed;
  }
  return Status::Ok;
}

}  // namespace detail
}  // namespace qelo::gdiplus
