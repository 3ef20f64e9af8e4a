// Drawing on a device context through a staging surface: what is drawn lands
// on the context's bitmap, and only within the context's clip. And the two
// layers read image files alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/media_fixture.h"
#include "common/temp_dir.h"
#include "gdiplus/dc_graphics.h"
#include "platform/gdiplus/canvas.h"

namespace qelo::gdiplus {
namespace {

TEST(DcGraphics, DrawingLandsWithinTheContextsClipOnly) {
  win::HDC dc = win::CreateCompatibleDC(nullptr);
  win::HBITMAP bitmap = win::CreateBitmap(20, 10, 1, 32, nullptr);
  win::HGDIOBJ old = win::SelectObject(dc, bitmap);
  const win::RECT whole{0, 0, 20, 10};
  win::HBRUSH white = win::CreateSolidBrush(win::RGB(255, 255, 255));
  win::FillRect(dc, &whole, white);
  win::IntersectClipRect(dc, 0, 0, 10, 10);
  {
    DcGraphics graphics(dc);
    ASSERT_EQ(graphics.GetLastStatus(), Status::Ok);
    EXPECT_EQ(win::GetPixel(dc, 5, 5), win::RGB(255, 255, 255)) << "drawn only when the object ends";
    graphics.graphics().Clear(Color(0xFFFF0000));
  }
  win::SelectClipRgn(dc, nullptr);
  EXPECT_EQ(win::GetPixel(dc, 5, 5), win::RGB(255, 0, 0));
  EXPECT_EQ(win::GetPixel(dc, 15, 5), win::RGB(255, 255, 255)) << "outside the clip";
  win::SelectObject(dc, old);
  win::DeleteObject(bitmap);
  win::DeleteObject(white);
  win::DeleteDC(dc);
}

TEST(DcGraphics, ABadContextGivesAGraphicsThatDrawsNothing) {
  DcGraphics graphics(nullptr);
  EXPECT_NE(graphics.GetLastStatus(), Status::Ok);
  EXPECT_NE(graphics.graphics().Clear(Color(0xFFFF0000)), Status::Ok);
}

// The drawing layer and the 2-D layer read image files through one decoder:
// a file gives both the same picture, the drawing layer's colours
// premultiplied by their alpha as its bitmaps keep them.
class ImageFilesInBothLayers : public test::GdiplusTest {
 protected:
  // One frame of ffmpeg's test pattern with an alpha ramp, in `pixelFormat`.
  std::vector<uint8_t> Pattern(const std::string& name, const std::string& pixelFormat) {
    const std::string path = dir_.File(name);
    EXPECT_TRUE(test::MakeMedia({"-f", "lavfi", "-i", "testsrc2=size=40x30", "-frames:v", "1", "-vf",
                                 "format=rgba,geq=r='r(X,Y)':g='g(X,Y)':b='b(X,Y)':a='X*6'", "-pix_fmt",
                                 pixelFormat},
                                path))
        << name;
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  // The same BMP file with its rows stored top-down.
  static std::vector<uint8_t> TopDown(std::vector<uint8_t> bmp) {
    auto field = [&](std::size_t at) { int32_t v; std::memcpy(&v, &bmp[at], 4); return v; };
    const int32_t offset = field(10), width = field(18), height = field(22);
    const int16_t bits = static_cast<int16_t>(bmp[28] | bmp[29] << 8);
    const std::size_t stride = (static_cast<std::size_t>(width) * bits + 31) / 32 * 4;
    const int32_t negative = -height;
    std::memcpy(&bmp[22], &negative, 4);
    for (int32_t y = 0; y < height / 2; ++y) {
      std::swap_ranges(bmp.begin() + offset + y * stride, bmp.begin() + offset + (y + 1) * stride,
                       bmp.begin() + offset + (height - 1 - y) * stride);
    }
    return bmp;
  }

  // The drawing layer's pixels of the file, rows top-down.
  static std::vector<uint32_t> GdiPixels(const std::vector<uint8_t>& file) {
    win::HBITMAP bitmap = win::LoadBitmapFromMemory(file.data(), file.size());
    std::vector<uint32_t> pixels;
    win::BITMAP info;
    if (bitmap && win::GetObject(bitmap, sizeof info, &info) && info.bmBits) {
      for (int y = 0; y < info.bmHeight; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(info.bmBits) +
                                                            static_cast<std::ptrdiff_t>(y) * info.bmWidthBytes);
        pixels.insert(pixels.end(), row, row + info.bmWidth);
      }
    }
    win::DeleteObject(bitmap);
    return pixels;
  }

  // The 2-D layer's pixels of the file, premultiplied as the drawing layer's.
  static std::vector<uint32_t> PremultipliedGdiplusPixels(const std::vector<uint8_t>& file) {
    Bitmap bitmap(std::span(file.data(), file.size()));
    std::vector<uint32_t> pixels = test::ReadPixels(bitmap);
    for (uint32_t& p : pixels) {
      const uint32_t alpha = p >> 24;
      uint32_t premultiplied = alpha << 24;
      for (int shift : {0, 8, 16}) {
        const uint32_t product = alpha * (p >> shift & 0xFF) + 0x80;
        premultiplied |= ((product + (product >> 8)) >> 8) << shift;
      }
      p = premultiplied;
    }
    return pixels;
  }

  test::TempDir dir_;
};

TEST_F(ImageFilesInBothLayers, GiveTheSamePixels) {
  const std::vector<uint8_t> bottomUp = Pattern("bgr24.bmp", "bgr24");
  const std::vector<uint8_t> png = Pattern("rgba.png", "rgba");
  const struct {
    const char* name;
    std::vector<uint8_t> file;
  } cases[] = {
      {"24-bit BMP, bottom-up", bottomUp},
      {"24-bit BMP, top-down", TopDown(bottomUp)},
      {"32-bit BMP", Pattern("bgra.bmp", "bgra")},
      {"16-bit BMP with masks", Pattern("rgb565.bmp", "rgb565")},
      {"8-bit BMP with a palette", Pattern("pal8.bmp", "pal8")},
      {"1-bit BMP", Pattern("monob.bmp", "monob")},
      {"PNG with alpha", png},
      {"16-bit PNG with alpha", Pattern("rgba64.png", "rgba64be")},
  };
  for (const auto& c : cases) {
    const std::vector<uint32_t> gdi = GdiPixels(c.file);
    ASSERT_EQ(gdi.size(), 40u * 30u) << c.name;
    EXPECT_EQ(gdi, PremultipliedGdiplusPixels(c.file)) << c.name;
  }
  EXPECT_EQ(GdiPixels(TopDown(bottomUp)), GdiPixels(bottomUp)) << "top-down rows read as bottom-up ones";
  // A 16-bit file is sRGB as an 8-bit one is: its colours read within
  // rounding of the same picture's 8-bit colours.
  Bitmap deepBitmap(std::span(cases[7].file.data(), cases[7].file.size())), shallowBitmap(std::span(png.data(), png.size()));
  const std::vector<uint32_t> deep = test::ReadPixels(deepBitmap), shallow = test::ReadPixels(shallowBitmap);
  ASSERT_EQ(deep.size(), shallow.size());
  for (std::size_t i = 0; i < deep.size(); ++i) {
    for (int shift : {0, 8, 16, 24}) {
      ASSERT_NEAR(int(deep[i] >> shift & 0xFF), int(shallow[i] >> shift & 0xFF), 1) << i;
    }
  }
}

}  // namespace
}  // namespace qelo::gdiplus
