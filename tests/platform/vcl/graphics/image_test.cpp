/*
 * Tests TBitmap, TPngImage and TPicture with images loaded from the compiled-in test resource
 * table, from files written to a temporary directory, or from streams. Each image is drawn through
 * a TCanvas onto a test Canvas and checked pixel by pixel. Sheet pairs such a canvas with a white
 * sheet and detaches it on destruction. Failed loads are checked for their exception type and for
 * leaving the graphic as it was. The last test reads form text that names images by resource name,
 * which works only while the resource table is registered.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "canvas.h"
#include "common/temp_dir.h"
#include "vcl/form_reader.h"
#include "vcl/graphics/picture.h"

namespace qelo::res {
extern const ResourceTable kVclGraphicsTestResources;
}

namespace qelo::vcl {
namespace {

using qelo::test::Canvas;
using win::RGB;

constexpr win::COLORREF kOliveRgb = RGB(128, 128, 0);

// The bytes of a resource of the test table, as a file would hold them.
std::string ResourceBytes(std::string_view type, std::string_view name) {
  // Looks the entry up by resource type and name; a missing entry fails the test and yields an
  // empty string instead of reading through a null pointer.
  const res::Resource* r = res::FindResource(res::kVclGraphicsTestResources, type, name);
  EXPECT_NE(r, nullptr) << name;
  return r ? std::string(reinterpret_cast<const char*>(r->data), r->size) : std::string();
}

std::string WriteFile(const test::TempDir& dir, const std::string& name, const std::string& bytes) {
  const std::string path = dir.File(name);
  // Binary mode keeps the bytes unchanged; the temporary stream is flushed and closed at the end
  // of the statement, before the path is returned.
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

// Draws on a white sheet through a canvas and hands the sheet back.
struct Sheet {
  Canvas pixels;
  TCanvas canvas;
  // Attaches the canvas to the sheet's device context, and the destructor detaches it.
  Sheet(int w, int h) : pixels(w, h) { canvas.SetHandle(pixels.dc()); }
  ~Sheet() { canvas.SetHandle(nullptr); }
};

// True when a and b differ by at most 2, to allow for rounding when blending, e.g. Near(128, 127)
// holds and Near(130, 127) does not.
int Near(int a, int b) { return std::abs(a - b) <= 2; }

TEST(Bitmap, CanvasDrawsOnThePixelsAndResizingKeepsThem) {
  TBitmap bitmap(4, 3);
  int changes = 0;
  bitmap.OnChange = [&](TObject*) { ++changes; };
  bitmap.Canvas()->Brush()->SetColor(clRed);
  bitmap.Canvas()->FillRect(Rect(0, 0, 4, 3));
  // Setting the brush colour and one fill together yield exactly one notification.
  EXPECT_EQ(changes, 1) << "drawing on the canvas changes the bitmap";
  // Pixel 3 of row 2 is the last one; read as a 32-bit value the B, G, R, A bytes form 0xAARRGGBB,
  // so masking off alpha leaves 0xFF0000 for red.
  EXPECT_EQ(bitmap.ScanLine(2)[3] & 0xFFFFFF, 0xFF0000u) << "B, G, R, A bytes";

  // Growing to 6 x 5 keeps the red 4 x 3 block at the top left.
  bitmap.SetSize(6, 5);
  EXPECT_EQ(bitmap.Canvas()->Pixels(3, 2), RGB(255, 0, 0));
  EXPECT_EQ(bitmap.Canvas()->Pixels(5, 4), RGB(0, 0, 0)) << "new pixels start black";
  // The rows run from 0 to 4, so row 5 is out of range.
  EXPECT_THROW(bitmap.ScanLine(5), EInvalidGraphic);

  // The handle can be selected elsewhere once handed out, and drawing
  // afterwards still reaches the same pixels.
  win::HBITMAP handle = bitmap.Handle();
  // Selects the handle into a separate device context to read it outside the canvas, then restores
  // the old object before deleting that context.
  win::HDC dc = win::CreateCompatibleDC(nullptr);
  win::HGDIOBJ old = win::SelectObject(dc, handle);
  EXPECT_EQ(win::GetPixel(dc, 0, 0), RGB(255, 0, 0));
  win::SelectObject(dc, old);
  win::DeleteDC(dc);
  bitmap.Canvas()->SetPixel(0, 0, clBlue);
  // Drawing after the handle was used elsewhere keeps the same handle and still reaches its
  // pixels.
  EXPECT_EQ(bitmap.Handle(), handle);
  EXPECT_EQ(bitmap.Canvas()->Pixels(0, 0), RGB(0, 0, 255));

  // A 0 x 0 size leaves no handle at all.
  bitmap.SetSize(0, 0);
  EXPECT_TRUE(bitmap.Empty());
  EXPECT_EQ(bitmap.Handle(), nullptr);
}

TEST(Bitmap, MonochromeConversionAndAssignCopyPixels) {
  TBitmap colour(3, 1);
  colour.Canvas()->SetPixel(0, 0, clWhite);
  colour.Canvas()->SetPixel(1, 0, clBlack);
  TBitmap copy;
  // Assign copies the pixels, so the later red pixel in colour never reaches copy.
  copy.Assign(&colour);
  colour.Canvas()->SetPixel(0, 0, clRed);
  EXPECT_EQ(copy.Canvas()->Pixels(0, 0), RGB(255, 255, 255)) << "a copy, not a share";
  // White and black survive the conversion to monochrome.
  copy.SetMonochrome(true);
  EXPECT_TRUE(copy.Monochrome());
  EXPECT_EQ(copy.Canvas()->Pixels(0, 0), RGB(255, 255, 255));
  EXPECT_EQ(copy.Canvas()->Pixels(1, 0), RGB(0, 0, 0));
  // Scan lines are refused once the bitmap is monochrome.
  EXPECT_THROW(copy.ScanLine(0), EInvalidGraphic);
}

TEST(Bitmap, TransparentColourIsLeftOut) {
  TBitmap glyph;
  glyph.LoadFromResourceName(res::kVclGraphicsTestResources, "GLYPH");
  ASSERT_EQ(glyph.Width(), 3);
  ASSERT_EQ(glyph.Height(), 2);
  // In tmAuto mode the transparent colour is read from the bitmap's bottom-left pixel.
  EXPECT_EQ(glyph.TransparentMode(), tmAuto);
  EXPECT_EQ(glyph.TransparentColor(), kOliveRgb) << "the bottom-left pixel";

  Sheet sheet(3, 2);
  sheet.canvas.Draw(0, 0, &glyph);
  // Transparent is still off, so all 4 olive pixels of the 3 x 2 glyph are drawn.
  EXPECT_EQ(sheet.pixels.Count(kOliveRgb), 4) << "opaque until Transparent is set";

  sheet.pixels.Fill(RGB(255, 255, 255));
  glyph.SetTransparent(true);
  sheet.canvas.Draw(0, 0, &glyph);
  EXPECT_EQ(sheet.pixels.At(0, 0), RGB(255, 255, 255));
  EXPECT_EQ(sheet.pixels.At(1, 0), RGB(0, 0, 255));
  EXPECT_EQ(sheet.pixels.At(2, 1), RGB(255, 0, 0));

  sheet.pixels.Fill(RGB(255, 255, 255));
  // Naming a colour switches the mode to tmFixed, so now blue is left out and olive is drawn.
  glyph.SetTransparentColor(clBlue);
  EXPECT_EQ(glyph.TransparentMode(), tmFixed);
  sheet.canvas.Draw(0, 0, &glyph);
  EXPECT_EQ(sheet.pixels.At(0, 0), kOliveRgb);
  EXPECT_EQ(sheet.pixels.At(1, 0), RGB(255, 255, 255));

  // Back in tmAuto, the colour comes from the bottom-left pixel again.
  glyph.SetTransparentMode(tmAuto);
  EXPECT_EQ(glyph.TransparentColor(), kOliveRgb);
}

TEST(Bitmap, BrushCopyPaintsTheColourInTheBrush) {
  TBitmap glyph;
  glyph.LoadFromResourceName(res::kVclGraphicsTestResources, "GLYPH");
  Sheet sheet(6, 4);
  sheet.canvas.Brush()->SetColor(clLime);
  // Stretches the 3 x 2 glyph onto 6 x 4, so each source pixel becomes a 2 x 2 block; olive source
  // pixels are painted in the brush colour instead.
  sheet.canvas.BrushCopy(Rect(0, 0, 6, 4), &glyph, Rect(0, 0, 3, 2), clOlive);
  EXPECT_EQ(sheet.pixels.Count(kOliveRgb), 0);
  // 4 olive source pixels times 4 destination pixels each give 16 lime pixels.
  EXPECT_EQ(sheet.pixels.Count(RGB(0, 255, 0)), 16);
  // (2, 0) comes from source pixel (1, 0), and (5, 3) comes from (2, 1).
  EXPECT_EQ(sheet.pixels.At(2, 0), RGB(0, 0, 255));
  EXPECT_EQ(sheet.pixels.At(5, 3), RGB(255, 0, 0));
}

TEST(Bitmap, BadSourcesRaiseTheirErrors) {
  TBitmap bitmap;
  test::TempDir dir;
  EXPECT_THROW(bitmap.LoadFromResourceName(res::kVclGraphicsTestResources, "NOSUCH"), EResNotFound);
  EXPECT_THROW(bitmap.LoadFromFile(dir.File("missing.bmp")), EFOpenError);
  // The file starts with the BM bitmap signature but holds no readable bitmap.
  EXPECT_THROW(bitmap.LoadFromFile(WriteFile(dir, "junk.bmp", "BM not really")), EInvalidGraphic);
  EXPECT_TRUE(bitmap.Empty()) << "a failed load leaves the bitmap as it was";
}

TEST(PngImage, DrawsBlendedByItsAlpha) {
  TPngImage png;
  png.LoadFromResourceName(res::kVclGraphicsTestResources, "ALPHA");
  ASSERT_EQ(png.Width(), 4);
  ASSERT_EQ(png.Height(), 2);
  // A PNG with an alpha channel reports itself as transparent.
  EXPECT_TRUE(png.Transparent());

  Sheet sheet(8, 4);
  sheet.canvas.Draw(0, 0, &png);
  EXPECT_EQ(sheet.pixels.At(0, 0), RGB(255, 0, 0));
  // A partly transparent green pixel over white keeps green at 255, with red and blue near 127,
  // halfway between white and green.
  const win::COLORREF half = sheet.pixels.At(1, 0);
  EXPECT_TRUE(Near(win::GetRValue(half), 127) && win::GetGValue(half) == 255 && Near(win::GetBValue(half), 127))
      << std::hex << half;
  EXPECT_EQ(sheet.pixels.At(2, 0), RGB(255, 255, 255)) << "a fully transparent pixel shows the sheet";
  EXPECT_EQ(sheet.pixels.At(3, 1), RGB(0, 0, 0));

  sheet.pixels.Fill(RGB(255, 255, 255));
  // Doubling to 8 x 4 maps each PNG pixel to a 2 x 2 block: (1, 1) comes from (0, 0), (5, 1) from
  // (2, 0) and (7, 3) from (3, 1).
  sheet.canvas.StretchDraw(Rect(0, 0, 8, 4), &png);
  EXPECT_EQ(sheet.pixels.At(1, 1), RGB(255, 0, 0));
  EXPECT_EQ(sheet.pixels.At(5, 1), RGB(255, 255, 255));
  EXPECT_EQ(sheet.pixels.At(7, 3), RGB(0, 0, 0));

  // Growing to 6 x 3 keeps the old 4 x 2 pixels at the top left.
  png.SetWidth(6);
  png.SetHeight(3);
  sheet.pixels.Fill(RGB(255, 255, 255));
  sheet.canvas.Draw(0, 0, &png);
  EXPECT_EQ(sheet.pixels.At(0, 0), RGB(255, 0, 0)) << "resizing keeps the old pixels";
  EXPECT_EQ(sheet.pixels.At(5, 0), RGB(255, 255, 255)) << "and adds transparent ones";
  EXPECT_EQ(sheet.pixels.At(0, 2), RGB(255, 255, 255));
}

TEST(PngImage, LoadsFromFilesAndStreamsAndRefusesOtherData) {
  const std::string bytes = ResourceBytes("PNG", "ALPHA");
  test::TempDir dir;
  TPngImage fromFile;
  fromFile.LoadFromFile(WriteFile(dir, "a.png", bytes));
  EXPECT_EQ(fromFile.Width(), 4);
  std::istringstream stream(bytes);
  TPngImage fromStream;
  fromStream.LoadFromStream(stream);
  EXPECT_EQ(fromStream.Height(), 2);
  // ScanLine gives 32-bit B, G, R, A pixels with alpha in the top byte, so opaque red reads
  // 0xFFFF0000.
  EXPECT_EQ(fromStream.ScanLine(0)[0], 0xFFFF0000u) << "opaque red, B G R A";

  TPngImage png;
  // The PNG loader refuses bitmap data and also a PNG cut down to its first 40 bytes.
  EXPECT_THROW(png.LoadFromMemory(ResourceBytes("BITMAP", "GLYPH").data(), 78), EInvalidGraphic);
  std::string truncated = bytes.substr(0, 40);
  EXPECT_THROW(png.LoadFromMemory(truncated.data(), truncated.size()), EInvalidGraphic);
  // GLYPH exists only as a BITMAP resource, so a lookup for a PNG by that name finds nothing.
  EXPECT_THROW(png.LoadFromResourceName(res::kVclGraphicsTestResources, "GLYPH"), EResNotFound);
  // None of the failed loads leaves an image behind.
  EXPECT_TRUE(png.Empty());
}

TEST(Picture, LoadsByExtensionAndKeepsItsGraphicOnFailure) {
  test::TempDir dir;
  TPicture picture;
  int changes = 0;
  picture.OnChange = [&](TObject*) { ++changes; };
  // The extension picks the graphic class and is matched regardless of case.
  picture.LoadFromFile(WriteFile(dir, "a.PNG", ResourceBytes("PNG", "ALPHA")));
  EXPECT_NE(dynamic_cast<TPngImage*>(picture.Graphic()), nullptr);
  EXPECT_EQ(changes, 1);
  // A GIF extension is not read as an image and a missing file raises EFOpenError, and neither
  // failure replaces the loaded PNG.
  EXPECT_THROW(picture.LoadFromFile(WriteFile(dir, "a.gif", "GIF89a")), EInvalidGraphic);
  EXPECT_THROW(picture.LoadFromFile(dir.File("gone.bmp")), EFOpenError);
  EXPECT_EQ(picture.Width(), 4) << "the PNG stays";

  picture.LoadFromFile(WriteFile(dir, "g.bmp", ResourceBytes("BITMAP", "GLYPH")));
  ASSERT_NE(dynamic_cast<TBitmap*>(picture.Graphic()), nullptr);
  changes = 0;
  // The picture passes its graphic's changes on to its own OnChange.
  picture.Bitmap()->Canvas()->SetPixel(0, 0, clRed);
  EXPECT_EQ(changes, 1) << "drawing on the graphic changes the picture";

  TPicture copy;
  // Assign copies, so copy has the red pixel set before it, not the one set after; (1, 1) keeps
  // the glyph's olive.
  copy.Assign(&picture);
  picture.Bitmap()->Canvas()->SetPixel(1, 1, clRed);
  EXPECT_EQ(copy.Bitmap()->Canvas()->Pixels(0, 0), RGB(255, 0, 0));
  EXPECT_EQ(copy.Bitmap()->Canvas()->Pixels(1, 1), kOliveRgb);
}

// A component showing a picture that its form file names.
class TPictureHolder : public TComponent {
  // Declares StaticClass, defined below, which describes the class to the form reader.
  QELO_VCL_CLASS()
 public:
  explicit TPictureHolder(TComponent* owner) : TComponent(owner) {}
  TPicture* Picture() const { return picture_.get(); }
  std::string PictureName() const { return picture_->ResourceName(); }
  void SetPictureName(const std::string& name) { picture_->SetResourceName(name); }

 private:
  // Made together with the holder, so the accessors above always have a picture to use.
  std::unique_ptr<TPicture> picture_ = std::make_unique<TPicture>();
};

// Registers Picture as an image property, read and written as a resource name through PictureName
// and SetPictureName.
const ClassInfo& TPictureHolder::StaticClass() {
  static const ClassInfo info = ClassBuilder<TPictureHolder>("TPictureHolder", TComponent::StaticClass())
                                    .Image("Picture", &TPictureHolder::PictureName, &TPictureHolder::SetPictureName)
                                    .Done();
  return info;
}

TEST(Picture, FormFilesNameImagesOfTheRegisteredTables) {
  TPictureHolder holder(nullptr);
  // With no table registered, the name 'ALPHA' cannot be resolved and reading the form fails with
  // EReadError.
  EXPECT_THROW(ReadComponentText(holder, "object H: TPictureHolder\n  Picture = 'ALPHA'\nend\n", "h.form"),
               EReadError)
      << "no table registered yet";
  // From here on, picture names are looked up in the test table.
  RegisterPictureResources(res::kVclGraphicsTestResources);
  ReadComponentText(holder, "object H: TPictureHolder\n  Picture = 'ALPHA'\nend\n", "h.form");
  EXPECT_NE(dynamic_cast<TPngImage*>(holder.Picture()->Graphic()), nullptr);
  ReadComponentText(holder, "object H: TPictureHolder\n  Picture = 'GLYPH'\nend\n", "h.form");
  EXPECT_NE(dynamic_cast<TBitmap*>(holder.Picture()->Graphic()), nullptr);
  EXPECT_EQ(holder.Picture()->Width(), 3);
  // An empty name leaves the picture with no graphic.
  holder.SetPictureName("");
  EXPECT_EQ(holder.Picture()->Graphic(), nullptr);
  // Undoes the global registration, since the first expectation of this test needs no table to be
  // registered.
  UnregisterPictureResources(res::kVclGraphicsTestResources);
}

}  // namespace
}  // namespace qelo::vcl
