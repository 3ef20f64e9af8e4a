// Images from PNG, JPEG and BMP files, and the JPEG and PNG encoders.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "canvas.h"
#include "common/media_fixture.h"
#include "common/temp_dir.h"
#include "gdiplus/encoders.h"
#include "gdiplus/graphics.h"

namespace qelo::test {
namespace {

using namespace qelo::gdiplus;

// gtest builds a new fixture for each test, so each test has its own dir_. The file count at the
// end of the saving test depends on that.
class ImageFiles : public GdiplusTest {
 protected:
  // One frame of ffmpeg's test pattern in `pixelFormat`, written as `name`.
  std::string Pattern(const std::string& name, const std::string& pixelFormat) {
    const std::string path = dir_.File(name);
    // Asks MakeMedia for one 40 x 30 frame of the lavfi testsrc2 source, converted to pixelFormat.
    const bool made = MakeMedia({"-f", "lavfi", "-i", "testsrc2=size=40x30", "-frames:v", "1", "-pix_fmt", pixelFormat},
                                path);
    // ASSERT cannot be used in a function that returns a value. The failure is recorded here, and
    // a missing file then fails again when it is loaded.
    EXPECT_TRUE(made) << name;
    return path;
  }
  static std::string Bytes(const std::string& path) {
    // If the file cannot be opened, the iterator starts at its end and the result is an empty
    // string.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  static void Write(const std::string& path, const std::string& bytes) {
    // The temporary stream truncates any existing file and is closed at the end of the statement,
    // so the bytes are on disk before the next line.
    std::ofstream(path, std::ios::binary) << bytes;
  }
  static EncoderId Encoder(const char* mime) {
    const ImageCodecInfo* info = FindEncoder(mime);
    EXPECT_NE(info, nullptr) << mime;
    // A missing encoder has already been reported, and the default id lets the caller's Save go on
    // and fail by itself.
    return info ? info->id : EncoderId{};
  }

  TempDir dir_;
};

// Returns the mean absolute difference per colour channel, leaving alpha out. One pixel that
// differs by 3 in red only gives 3 / 3 = 1. Vectors of different size, or empty ones, return 1e9
// so that any tolerance check fails.
double MeanDifference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  if (a.size() != b.size() || a.empty()) return 1e9;
  double sum = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    for (int shift : {0, 8, 16}) sum += std::abs(int(a[i] >> shift & 0xFF) - int(b[i] >> shift & 0xFF));
  }
  return sum / (3.0 * a.size());
}

TEST_F(ImageFiles, EncodersAreFoundByExactMimeType) {
  // Exactly two encoders exist, so JPEG and PNG are the whole list.
  ASSERT_EQ(GetImageEncoders().size(), 2u);
  ASSERT_NE(FindEncoder("image/jpeg"), nullptr);
  ASSERT_NE(FindEncoder("image/png"), nullptr);
  EXPECT_FALSE(FindEncoder("image/jpeg")->id == FindEncoder("image/png")->id);
  // Matching is exact, so upper case, an alias, an unsupported type, the empty string and a
  // trailing space all give null.
  for (const char* other : {"image/JPEG", "image/jpg", "image/bmp", "", "image/jpeg "}) {
    EXPECT_EQ(FindEncoder(other), nullptr) << other;
  }
}

TEST_F(ImageFiles, PngRoundTripKeepsEveryByteIncludingAlpha) {
  Canvas canvas(23, 17);
  FillFragile(canvas);
  canvas.At(0, 0) = 0xFF123456;
  canvas.At(1, 0) = 0x80FFFFFF;
  const std::string path = dir_.File("round.png");
  ASSERT_EQ(canvas.bitmap.Save(path, Encoder("image/png")), Status::Ok);
  // An outside prober reads the file, which checks that it is a real PNG and not just something
  // this library can read back.
  const ProbedFile probe = Probe(path);
  ASSERT_TRUE(probe.ok);
  ASSERT_EQ(probe.streams.size(), 1u);
  EXPECT_EQ(probe.streams[0].Get("codec_name"), "png");
  EXPECT_EQ(probe.streams[0].Get("width"), "23");

  Bitmap loaded(path);
  ASSERT_EQ(loaded.GetLastStatus(), Status::Ok);
  // PNG is lossless, so every word must survive, including the 0x80 alpha and whatever FillFragile
  // wrote.
  EXPECT_EQ(ReadPixels(loaded), canvas.pixels);
}

TEST_F(ImageFiles, JpegSaveIsReadableAndClose) {
  Bitmap source(Pattern("pattern.png", "rgb24"));
  ASSERT_EQ(source.GetLastStatus(), Status::Ok);
  const std::string path = dir_.File("snap.jpg");
  ASSERT_EQ(source.Save(path, Encoder("image/jpeg")), Status::Ok);
  const ProbedFile probe = Probe(path);
  ASSERT_TRUE(probe.ok);
  EXPECT_EQ(probe.streams.at(0).Get("codec_name"), "mjpeg");
  EXPECT_EQ(probe.streams.at(0).Get("width"), "40");
  EXPECT_EQ(probe.streams.at(0).Get("height"), "30");
  Bitmap loaded(path);
  ASSERT_EQ(loaded.GetLastStatus(), Status::Ok);
  const std::vector<uint32_t> pixels = ReadPixels(loaded);
  // JPEG is lossy, so only closeness within a mean of 12 per channel is required.
  EXPECT_LT(MeanDifference(pixels, ReadPixels(source)), 12);
  // JPEG carries no alpha, so every loaded pixel must be opaque.
  for (uint32_t p : pixels) ASSERT_EQ(p >> 24, 255u);
}

TEST_F(ImageFiles, FilesFromAnotherWriterLoadInEveryLayout) {
  // The lambda lets the bitmap go out of scope and keeps only its pixels as a constant reference.
  const std::vector<uint32_t> reference = [&] {
    Bitmap png(Pattern("reference.png", "rgb24"));
    return ReadPixels(png);
  }();
  // 40 x 30 is 1200 pixels. Without this check the reference could be empty and every
  // MeanDifference would be 1e9.
  ASSERT_EQ(reference.size(), 40u * 30u);
  // Each tolerance follows what the layout loses: none for 8-bit BMP and PNG layouts, 5 for 15-
  // and 16-bit layouts that drop low bits, 20 for a 256-colour palette, 12 for JPEG, and 60 for
  // grey, which loses colour altogether.
  const struct {
    const char* name;
    const char* pixelFormat;
    double tolerance;  // mean difference per channel against the 24-bit PNG
  } cases[] = {
      {"bgr24.bmp", "bgr24", 0},   {"bgra.bmp", "bgra", 0},         {"rgb555.bmp", "rgb555", 5},
      {"rgb565.bmp", "rgb565", 5}, {"pal8.bmp", "pal8", 20},         {"rgba.png", "rgba", 0},
      {"gray.png", "gray", 60},    {"pattern.jpg", "yuvj420p", 12},
  };
  for (const auto& c : cases) {
    Bitmap image(Pattern(c.name, c.pixelFormat));
    ASSERT_EQ(image.GetLastStatus(), Status::Ok) << c.name;
    EXPECT_EQ(image.GetWidth(), 40) << c.name;
    EXPECT_EQ(image.GetHeight(), 30) << c.name;
    const std::vector<uint32_t> pixels = ReadPixels(image);
    EXPECT_LE(MeanDifference(pixels, reference), c.tolerance) << c.name;
    // The loaded pixels must be opaque, including those from the bgra BMP and the rgba PNG.
    for (uint32_t p : pixels) ASSERT_EQ(p >> 24, 255u) << c.name;
    if (std::string(c.pixelFormat) == "gray") {
      // In a grey pixel red, green and blue are equal. The low 16 bits (green, blue) must then
      // equal bits 8..23 (red, green).
      for (uint32_t p : pixels) ASSERT_EQ(p & 0xFFFF, (p >> 8) & 0xFFFF) << "grey stays grey";
    }
  }
}

TEST_F(ImageFiles, PalettedAndOneBitBmpsMatchTheSamePng) {
  // The layouts are an 8-bit palette and monob, which is one bit per pixel.
  for (const char* format : {"pal8", "monob"}) {
    Bitmap bmp(Pattern(std::string(format) + ".bmp", format));
    Bitmap png(Pattern(std::string(format) + ".png", format));
    ASSERT_EQ(bmp.GetLastStatus(), Status::Ok) << format;
    ASSERT_EQ(png.GetLastStatus(), Status::Ok) << format;
    // Exact equality: the BMP and PNG decoders must agree pixel for pixel on the same paletted
    // image.
    EXPECT_EQ(ReadPixels(bmp), ReadPixels(png)) << format;
  }
}

// A BMP file of 2 x 2 pixels written by hand: `header` bytes of information
// header (40, or 108 with masks inside), rows top-down when `topDown`.
std::string HandMadeBmp(uint32_t header, uint16_t bits, uint32_t compression, bool topDown,
                        const std::vector<uint32_t>& masks, const std::string& rows) {
  std::string out;
  // Appends v in little-endian order, so put(0x1234, 2) adds 0x34 and then 0x12.
  auto put = [&](uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>(v >> (8 * i) & 0xFF);
  };
  // After a 40-byte header the masks are separate fields that push the pixel data back 4 bytes
  // each, so three masks add 12. Inside a 108-byte header they add nothing.
  const uint32_t extraMasks = header == 40 ? static_cast<uint32_t>(masks.size()) * 4 : 0;
  // The pixel offset is the 14-byte file header plus the information header plus any extra masks.
  // For the 5-6-5 case that is 14 + 40 + 12 = 66.
  const uint32_t offset = 14 + header + extraMasks;
  out += "BM";
  put(offset + static_cast<uint32_t>(rows.size()), 4);
  put(0, 4);
  put(offset, 4);
  put(header, 4);
  put(2, 4);
  // A negative height marks top-down rows. Here -2 is written as its 32-bit two's complement.
  put(topDown ? static_cast<uint32_t>(-2) : 2, 4);
  put(1, 2);
  put(bits, 2);
  // Compression 0 means plain rows. Compression 3 means bit fields read through the masks.
  put(compression, 4);
  put(static_cast<uint32_t>(rows.size()), 4);
  for (int field = 0; field < 4; ++field) put(0, 4);  // resolution, colours used, colours important
  for (uint32_t m : masks) put(m, 4);
  // Masks inside a 108-byte header fill only its first part. Zero padding up to 14 + 108 bytes
  // brings the pixel data to the offset written above.
  if (header > 40) out.resize(14 + header, '\0');
  return out + rows;
}

TEST_F(ImageFiles, HandMadeBmpsReadRowsAndMasksRight) {
  const std::string path = dir_.File("hand.bmp");
  // 24 bits, rows padded to 8 bytes, stored top-down.
  const std::string rows24("\x01\x02\x03\x04\x05\x06\0\0\x07\x08\x09\x0A\x0B\x0C\0\0", 16);
  Write(path, HandMadeBmp(40, 24, 0, true, {}, rows24));
  Bitmap topDown(path);
  ASSERT_EQ(topDown.GetLastStatus(), Status::Ok);
  // Bytes 01 02 03 are blue, green and red, so the first pixel reads as opaque 0xFF030201.
  EXPECT_EQ(ReadPixels(topDown), (std::vector<uint32_t>{0xFF030201, 0xFF060504, 0xFF090807, 0xFF0C0B0A}));

  // The same rows bottom-up.
  Write(path, HandMadeBmp(40, 24, 0, false, {}, rows24));
  Bitmap bottomUp(path);
  // In bottom-up order the first stored row is the bottom row, so the two rows swap places.
  EXPECT_EQ(ReadPixels(bottomUp), (std::vector<uint32_t>{0xFF090807, 0xFF0C0B0A, 0xFF030201, 0xFF060504}));

  // 32 bits with red, green, blue and alpha masks inside a 108-byte header:
  // the alpha is kept.
  const std::string rows32("\x11\x22\x33\x80\x44\x55\x66\x00\x77\x88\x99\xFF\xAA\xBB\xCC\x01", 16);
  Write(path, HandMadeBmp(108, 32, 3, true, {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000}, rows32));
  Bitmap withAlpha(path);
  ASSERT_EQ(withAlpha.GetLastStatus(), Status::Ok);
  // The alpha mask 0xFF000000 takes the fourth byte, so the alphas are 0x80, 0x00, 0xFF and 0x01.
  // A zero alpha is kept as it is.
  EXPECT_EQ(ReadPixels(withAlpha), (std::vector<uint32_t>{0x80332211, 0x00665544, 0xFF998877, 0x01CCBBAA}));

  // 32 bits without masks: the fourth byte is unused and the pixels opaque.
  Write(path, HandMadeBmp(40, 32, 0, true, {}, rows32));
  Bitmap noAlpha(path);
  EXPECT_EQ(ReadPixels(noAlpha), (std::vector<uint32_t>{0xFF332211, 0xFF665544, 0xFF998877, 0xFFCCBBAA}));

  // 16 bits with 5-6-5 masks after a 40-byte header: pure red, green, blue, white.
  const std::string rows16("\x00\xF8\xE0\x07\x1F\x00\xFF\xFF", 8);  // 4-byte rows need no padding
  Write(path, HandMadeBmp(40, 16, 3, true, {0xF800, 0x07E0, 0x001F}, rows16));
  Bitmap rgb565(path);
  ASSERT_EQ(rgb565.GetLastStatus(), Status::Ok);
  // Read little-endian, bytes 00 F8 give 0xF800, which sets all five red bits and must expand to a
  // full 0xFF. 0x07E0 and 0x001F do the same for green and blue, and 0xFFFF is white.
  EXPECT_EQ(ReadPixels(rgb565), (std::vector<uint32_t>{0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF}));
}

TEST_F(ImageFiles, PaddedRowsSaveAndLoad) {
  // The stride of 32 bytes is 20 bytes of pixels plus 12 bytes of padding per row.
  constexpr int kWidth = 5, kHeight = 3, kStride = 4 * kWidth + 12;
  // The padding holds 0xEE, so any pixel taken from padding bytes would show as a wrong value.
  std::vector<uint8_t> buffer(kStride * kHeight, 0xEE);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      // Red is y x 40 (0, 40, 80), green is x x 50 (0..200) and blue is 7.
      const uint32_t p = 0xFF000000u | static_cast<uint32_t>(y * 40 << 16 | x * 50 << 8 | 7);
      std::memcpy(buffer.data() + y * kStride + x * 4, &p, 4);
    }
  }
  Bitmap padded(kWidth, kHeight, kStride, PixelFormat::Argb32, buffer.data());
  const std::string png = dir_.File("padded.png"), jpg = dir_.File("padded.jpg");
  ASSERT_EQ(padded.Save(png, Encoder("image/png")), Status::Ok);
  ASSERT_EQ(padded.Save(jpg, Encoder("image/jpeg")), Status::Ok);
  Bitmap fromPng(png), fromJpg(jpg);
  // These are the bitmap's own 5 x 3 pixels, read without the padding.
  const std::vector<uint32_t> original = ReadPixels(padded);
  EXPECT_EQ(ReadPixels(fromPng), original);
  EXPECT_LT(MeanDifference(ReadPixels(fromJpg), original), 12);
}

TEST_F(ImageFiles, BytesInMemoryDecodeLikeTheirFiles) {
  for (const char* name : {"memory.bmp", "memory.png", "memory.jpg"}) {
    // The JPEG file is made as yuvj420p and the others as 24-bit bgr24.
    const std::string path = Pattern(name, std::string(name).ends_with(".jpg") ? "yuvj420p" : "bgr24");
    const std::string bytes = Bytes(path);
    Bitmap fromFile(path);
    // The span covers the same bytes as the file, so any difference between the two bitmaps comes
    // from the two loading paths.
    Bitmap fromMemory(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    ASSERT_EQ(fromMemory.GetLastStatus(), Status::Ok) << name;
    EXPECT_EQ(ReadPixels(fromMemory), ReadPixels(fromFile)) << name;
  }
  // An empty buffer has no signature, so its format is unknown.
  EXPECT_EQ(Bitmap(std::span<const uint8_t>()).GetLastStatus(), Status::UnknownImageFormat);
}

TEST_F(ImageFiles, UnreadableFilesGiveClearErrors) {
  const std::string bmp = Bytes(Pattern("good.bmp", "bgr24"));
  const std::string png = Bytes(Pattern("good.png", "rgb24"));
  const std::string jpg = Bytes(Pattern("good.jpg", "yuvj420p"));
  std::string hugeBmp = bmp;
  hugeBmp[18] = '\xFF';  // width 0x00FF0028 and more
  // Byte 20 is the third byte of the little-endian width that starts at byte 18. The width becomes
  // millions of pixels, far more than the file holds.
  hugeBmp[20] = '\x7F';
  std::string rleBmp = bmp;
  // Byte 30 is the low byte of the compression field (14 + 16). Setting it to 1 asks for
  // run-length coding, which must be refused.
  rleBmp[30] = 1;
  const struct {
    const char* name;
    std::string bytes;
    Status status;
  } cases[] = {
      {"text.png", "this is not an image", Status::UnknownImageFormat},
      {"empty.bmp", "", Status::UnknownImageFormat},
      {"header-only.bmp", bmp.substr(0, 20), Status::UnknownImageFormat},
      {"truncated.bmp", bmp.substr(0, bmp.size() - 10), Status::UnknownImageFormat},
      {"huge.bmp", hugeBmp, Status::UnknownImageFormat},
      {"rle.bmp", rleBmp, Status::UnknownImageFormat},
      {"truncated.png", png.substr(0, png.size() / 2), Status::UnknownImageFormat},
      {"signature.jpg", jpg.substr(0, 4), Status::UnknownImageFormat},
  };
  for (const auto& c : cases) {
    const std::string path = dir_.File(c.name);
    Write(path, c.bytes);
    Bitmap image(path);
    EXPECT_EQ(image.GetLastStatus(), c.status) << c.name;
    // A failed load leaves a bitmap of width 0.
    EXPECT_EQ(image.GetWidth(), 0) << c.name;
    Canvas target(4, 4);
    // A bitmap that failed to load must also be refused as a drawing source.
    EXPECT_EQ(Graphics(&target.bitmap).DrawImage(image, 0, 0), Status::InvalidParameter) << c.name;
  }
  EXPECT_EQ(Bitmap(dir_.File("missing.png")).GetLastStatus(), Status::FileNotFound);
  // A folder path must fail, though with no particular status.
  EXPECT_NE(Bitmap(dir_.path()).GetLastStatus(), Status::Ok);
  EXPECT_EQ(Bitmap(std::string()).GetLastStatus(), Status::InvalidParameter);
}

TEST_F(ImageFiles, SavingReplacesAFileOnlyWhenItSucceeds) {
  Canvas canvas(8, 8, 0xFF336699);
  const std::string path = dir_.File("keep.png");
  Write(path, "old contents");

  // An unknown encoder id is refused before the file is touched.
  EXPECT_EQ(canvas.bitmap.Save(path, EncoderId{999}), Status::InvalidParameter);
  EXPECT_EQ(Bytes(path), "old contents");
  BitmapData data;
  ASSERT_EQ(canvas.bitmap.LockBits(nullptr, ImageLockModeRead, PixelFormat::Argb32, &data), Status::Ok);
  // A locked bitmap cannot be saved. The old file must still be unchanged after the unlock.
  EXPECT_EQ(canvas.bitmap.Save(path, Encoder("image/png")), Status::WrongState);
  canvas.bitmap.UnlockBits(&data);
  EXPECT_EQ(Bytes(path), "old contents");

  // Saving into a folder that does not exist fails as a write, and no folders are created.
  EXPECT_EQ(canvas.bitmap.Save(dir_.File("no/such/folder/x.png"), Encoder("image/png")), Status::WriteFailed);
  std::filesystem::create_directory(dir_.File("folder.png"));
  // A directory that has the target's name cannot be replaced, so the save fails the same way.
  EXPECT_EQ(canvas.bitmap.Save(dir_.File("folder.png"), Encoder("image/png")), Status::WriteFailed);

  // Only a successful save replaces "old contents".
  ASSERT_EQ(canvas.bitmap.Save(path, Encoder("image/png")), Status::Ok);
  Bitmap loaded(path);
  EXPECT_EQ(ReadPixels(loaded), canvas.pixels);
  // Nothing but the files this test made is left in the folder.
  int entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir_.path())) ++entries;
  // The two entries are keep.png and the folder.png directory. The failed saves left no other
  // files behind.
  EXPECT_EQ(entries, 2);
}

TEST_F(ImageFiles, LoadedPictureFitsIntoAWatermarkBox) {
  // The engine's watermark: a 200 x 100 picture fitted into 100 x 100 is
  // drawn as 100 x 50 at top offset 25 on a transparent picture.
  Canvas wide(200, 100, 0xFF40C040);
  const std::string path = dir_.File("wide.png");
  // The picture is saved and loaded again, so the draw below uses a decoded file and not the
  // canvas buffer.
  ASSERT_EQ(wide.bitmap.Save(path, Encoder("image/png")), Status::Ok);
  Bitmap picture(path);
  // An owned bitmap starts transparent, which gives the clear picture around the fitted image.
  Bitmap fitted(100, 100);
  // The 200 x 100 picture is halved into a 100 x 50 destination at y 25.
  ASSERT_EQ(Graphics(&fitted).DrawImage(picture, RectF{0, 25, 100, 50}), Status::Ok);
  const std::vector<uint32_t> pixels = ReadPixels(fitted);
  for (int y = 0; y < 100; ++y) {
    // Column 50 must be green on rows 25..74 and transparent on all other rows.
    EXPECT_EQ(pixels[y * 100 + 50], y >= 25 && y < 75 ? 0xFF40C040u : 0u) << y;
  }
}

}  // namespace
}  // namespace qelo::test
