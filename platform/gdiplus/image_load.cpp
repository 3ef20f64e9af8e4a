// Loading image files: the kind is told by the first bytes, not the name.
#include <algorithm>
#include <fstream>
#include <initializer_list>

#include "image_io.h"

namespace qelo::gdiplus::detail {
namespace {

// 512 << 20 bytes is 512 MiB; a larger file is refused as UnknownImageFormat before anything is
// allocated.
constexpr std::size_t kMaxFileBytes = std::size_t{512} << 20;

bool StartsWith(std::span<const uint8_t> file, std::initializer_list<uint8_t> signature) {
  // A file shorter than the signature never matches.
  return file.size() >= signature.size() && std::equal(signature.begin(), signature.end(), file.begin());
}

Status FromPng(std::span<const uint8_t> file, DecodedImage* image) {
  switch (win::image::DecodePng(file, image)) {
    case win::image::PngResult::kDecoded: return Status::Ok;
    // A PNG that is too large maps to OutOfMemory, and an unreadable one to UnknownImageFormat.
    case win::image::PngResult::kTooLarge: return Status::OutOfMemory;
    case win::image::PngResult::kUnreadable: break;
  }
  return Status::UnknownImageFormat;
}

Status ReadWholeFile(const std::string& path, std::vector<uint8_t>* bytes) {
  // Opening at the end lets tellg report the file's size.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return Status::FileNotFound;
  const std::streamoff size = in.tellg();
  if (size < 0 || static_cast<std::size_t>(size) > kMaxFileBytes) return Status::UnknownImageFormat;
  bytes->resize(static_cast<std::size_t>(size));
  // The read must start from the beginning again after the size was taken at the end.
  in.seekg(0);
  if (!in.read(reinterpret_cast<char*>(bytes->data()), size)) return Status::FileNotFound;
  return Status::Ok;
}

}  // namespace

Status LoadImageFile(const std::string& path, DecodedImage* image) {
  if (path.empty()) return Status::InvalidParameter;
  std::vector<uint8_t> file;
  if (Status status = ReadWholeFile(path, &file); status != Status::Ok) return status;
  return DecodeImage(file, image);
}

// The checks run in order, PNG, then JPEG, then BMP, and the first match decides; the file's name
// is never consulted.
Status DecodeImage(std::span<const uint8_t> file, DecodedImage* image) {
  if (win::image::IsPng(file)) return FromPng(file, image);
  if (StartsWith(file, {0xFF, 0xD8, 0xFF})) return DecodeJpeg(file, image);
  if (win::image::IsBmp(file)) return win::image::DecodeBmp(file, image) ? Status::Ok : Status::UnknownImageFormat;
  return Status::UnknownImageFormat;
}

}  // namespace qelo::gdiplus::detail
