/*
 * Tests TImageList by cutting images from strip bitmaps, one cell per image, drawing them through
 * a TCanvas onto a test Canvas and reading the pixels back. The fixture gives each test a list of
 * 4 x 4 images and a 20 x 10 white sheet whose device context the canvas draws on. The destructor
 * detaches the canvas from that context. Further checks cover the native HIMAGELIST kept in step
 * with the list, borrowing another list's handle, masks, greyed drawing, overlays, PNG alpha,
 * change links and sizes set as properties.
 */
#include <gtest/gtest.h>

#include <memory>

#include "canvas.h"
#include "vcl/graphics/image_list.h"

namespace qelo::res {
// Resource table compiled into the test program; the PNG test below loads its ALPHA entry.
extern const ResourceTable kVclGraphicsTestResources;
}

namespace qelo::vcl {
namespace {

using qelo::test::Canvas;
using win::RGB;

// The sheet's colour wherever nothing was drawn.
constexpr win::COLORREF kWhiteRgb = RGB(255, 255, 255);

// An image list of 4 x 4 images and a white sheet to draw them on.
struct ImageListFixture : ::testing::Test {
  TImageList list{nullptr};
  Canvas pixels{20, 10};
  TCanvas canvas;
  ImageListFixture() {
    // Strip builds its cells at this size, so each cell becomes exactly one image.
    list.SetSize(4, 4);
    // The canvas draws straight onto the sheet's pixels, so Draw results can be read back with At
    // and Count.
    canvas.SetHandle(pixels.dc());
  }
  ~ImageListFixture() override { canvas.SetHandle(nullptr); }

  // A strip of `colours.size()` images, each filled with its colour and an
  // olive top-left pixel.
  static std::unique_ptr<TBitmap> Strip(std::initializer_list<TColor> colours) {
    // Width is 4 per colour, e.g. two colours give an 8 x 4 bitmap with cells starting at x 0 and
    // 4.
    auto strip = std::make_unique<TBitmap>(4 * static_cast<int>(colours.size()), 4);
    int left = 0;
    for (TColor c : colours) {
      strip->Canvas()->Brush()->SetColor(c);
      strip->Canvas()->FillRect(Rect(left, 0, left + 4, 4));
      // One olive pixel per cell lets tests pass olive as the mask colour and see that pixel left
      // out.
      strip->Canvas()->SetPixel(left, 0, clOlive);
      left += 4;
    }
    return strip;
  }
};

TEST_F(ImageListFixture, AStripAddsOneImagePerCellAndTheMaskColourIsLeftOut) {
  auto strip = Strip({clRed, clBlue});
  // AddMasked returns the index of the first added image, here 0, and splits the 8-pixel-wide
  // strip into two images.
  EXPECT_EQ(list.AddMasked(strip.get(), clOlive), 0);
  EXPECT_EQ(list.Count(), 2);
  // Image 1 is the blue one; placed at (10, 2) it covers x 10..13 and y 2..5.
  list.Draw(&canvas, 10, 2, 1);
  EXPECT_EQ(pixels.At(11, 3), RGB(0, 0, 255));
  EXPECT_EQ(pixels.At(10, 2), kWhiteRgb) << "the olive pixel is transparent";
  EXPECT_EQ(pixels.Count(RGB(255, 0, 0)), 0) << "only image 1 was drawn";
  // The cell's 16 pixels minus the transparent olive one give 15.
  EXPECT_EQ(pixels.Count(RGB(0, 0, 255)), 15);

  // Only images 0 and 1 exist, so index 7 must leave the sheet untouched.
  list.Draw(&canvas, 0, 0, 7);
  EXPECT_EQ(pixels.Count(RGB(255, 0, 0)), 0) << "an index out of range draws nothing";
}

// Native controls draw through Handle: it must hold the same images, size
// and overlays after every change, and keep its identity.
TEST_F(ImageListFixture, TheNativeHandleFollowsEveryChange) {
  // Taken once, so the later checks prove the same handle sees every change.
  const win::HIMAGELIST handle = list.Handle();
  auto strip = Strip({clRed, clBlue, clLime});
  list.AddMasked(strip.get(), clOlive);
  EXPECT_EQ(win::ImageList_GetImageCount(handle), 3);
  // Removing red shifts blue to index 0 and lime to index 1.
  list.Delete(0);
  EXPECT_EQ(win::ImageList_GetImageCount(handle), 2);
  ASSERT_TRUE(win::ImageList_Draw(handle, 0, pixels.dc(), 0, 0, win::ILD_TRANSPARENT));
  EXPECT_EQ(pixels.At(1, 1), RGB(0, 0, 255)) << "image 0 is the blue one after the delete";
  EXPECT_EQ(pixels.At(0, 0), kWhiteRgb) << "the mask colour stays transparent natively";

  // Image 1 is now lime, and it becomes overlay slot 0.
  ASSERT_TRUE(list.Overlay(1, 0));
  // Draws blue at (8, 0) with native overlay 1 on top, so the lime overlay covers (9, 1).
  ASSERT_TRUE(win::ImageList_Draw(handle, 0, pixels.dc(), 8, 0, win::ILD_TRANSPARENT | win::INDEXTOOVERLAYMASK(1)));
  EXPECT_EQ(pixels.At(9, 1), RGB(0, 255, 0)) << "overlay slot 0 is native overlay 1";

  // A size change empties the list, yet the handle keeps its identity and takes the new size.
  list.SetSize(8, 6);
  int cx = 0, cy = 0;
  ASSERT_TRUE(win::ImageList_GetIconSize(handle, &cx, &cy));
  EXPECT_EQ(std::make_pair(cx, cy), std::make_pair(8, 6));
  EXPECT_EQ(win::ImageList_GetImageCount(handle), 0);
  EXPECT_EQ(list.Handle(), handle);
}

// Standing for a list others own (the system's icons): its images are
// counted and drawn, it outlives this list, and its own images come back.
TEST_F(ImageListFixture, ASharedNativeListIsUsedAndNeverDestroyed) {
  // Made here outside any TImageList, so the test alone decides when it is destroyed.
  win::HIMAGELIST other = win::ImageList_Create(4, 4, win::ILC_COLOR32 | win::ILC_MASK, 2, 2);
  {
    TImageList sharing(nullptr);
    auto blue = Strip({clBlue, clBlue});
    // Two blue cells masked by olive, so other holds two images.
    win::ImageList_AddMasked(other, blue->Handle(), ColorToRGB(clOlive));
    sharing.ShareHandle(other);
    EXPECT_TRUE(sharing.SharesHandle());
    EXPECT_EQ(sharing.Handle(), other);
    EXPECT_EQ(sharing.Count(), win::ImageList_GetImageCount(other));
    // The size comes from the shared list, since SetSize was never called on sharing.
    EXPECT_EQ(std::make_pair(sharing.Width(), sharing.Height()), std::make_pair(4, 4));
    sharing.Draw(&canvas, 10, 2, 0);
    EXPECT_EQ(pixels.At(11, 3), RGB(0, 0, 255));
    EXPECT_THROW(sharing.Delete(0), EInvalidOperation) << "the other list's images are not this list's to change";
    // Passing nullptr ends the sharing and leaves sharing with an empty list of its own under a
    // different handle.
    sharing.ShareHandle(nullptr);
    EXPECT_NE(sharing.Handle(), other);
    EXPECT_EQ(sharing.Count(), 0);
  }
  EXPECT_EQ(win::ImageList_GetImageCount(other), 2) << "the shared list outlives the one that used it";
  win::ImageList_Destroy(other);
}

TEST_F(ImageListFixture, MasksAndReplacements) {
  auto strip = Strip({clRed});
  TBitmap mask(4, 4);
  // In the monochrome mask, white marks the transparent part.
  mask.SetMonochrome(true);
  mask.Canvas()->Brush()->SetColor(clWhite);
  mask.Canvas()->FillRect(Rect(0, 0, 4, 2));  // white: the top half is transparent
  // Image 0 gets the half-white mask, and image 1 gets none.
  list.Add(strip.get(), &mask);
  list.Add(strip.get(), nullptr);
  list.Draw(&canvas, 0, 0, 0);
  list.Draw(&canvas, 5, 0, 1);
  EXPECT_EQ(pixels.At(1, 1), kWhiteRgb);
  EXPECT_EQ(pixels.At(1, 3), RGB(255, 0, 0));
  // Image 1's olive top-left pixel shows, unlike with AddMasked.
  EXPECT_EQ(pixels.At(5, 0), RGB(128, 128, 0)) << "without a mask everything is opaque";

  auto blue = Strip({clBlue});
  // Replacing with a null mask drops image 0's old mask, so (1, 1) in the formerly transparent
  // half is now blue.
  list.Replace(0, blue.get(), nullptr);
  list.Draw(&canvas, 0, 0, 0);
  EXPECT_EQ(pixels.At(1, 1), RGB(0, 0, 255));

  // Only indices 0 and 1 exist, and bad indices and a null image each raise EInvalidOperation.
  EXPECT_THROW(list.Replace(2, blue.get(), nullptr), EInvalidOperation);
  EXPECT_THROW(list.Delete(5), EInvalidOperation);
  EXPECT_THROW(list.Add(nullptr, nullptr), EInvalidOperation);
}

TEST_F(ImageListFixture, GreyedImagesAreAnEmbossedShape) {
  auto strip = Strip({clRed});
  list.AddMasked(strip.get(), clOlive);
  const win::COLORREF teal = RGB(0, 128, 128);
  // A teal background tells drawn pixels from untouched ones.
  pixels.Fill(teal);
  // Drawn at (2, 2), the image covers x 2..5 and y 2..5.
  list.Draw(&canvas, 2, 2, 0, /*enabled=*/false);
  const win::COLORREF shadow = ColorToRGB(clBtnShadow);
  const win::COLORREF highlight = ColorToRGB(clBtnHighlight);
  EXPECT_EQ(pixels.Count(RGB(255, 0, 0)), 0) << "none of the image's colours";
  // The 16 cell pixels minus the transparent olive one at (2, 2).
  EXPECT_EQ(pixels.Count(shadow), 15) << "the shape in the shadow colour";
  EXPECT_EQ(pixels.At(6, 6), highlight) << "the highlight shows below right";
  EXPECT_EQ(pixels.At(2, 2), teal) << "the transparent pixel stays out of both";
  // The highlight is the shape shifted one pixel right and down, and it shows only where the
  // shadow leaves room: column x 6 for y 3..6 gives 4 pixels and row y 6 for x 3..5 gives 3.
  EXPECT_EQ(pixels.Count(highlight), 4 + 3) << "the right and bottom edges one pixel out";
  // The 20 x 10 sheet has 200 pixels, so no other colour appears anywhere.
  EXPECT_EQ(pixels.Count(shadow) + pixels.Count(highlight) + pixels.Count(teal), 200);
}

TEST_F(ImageListFixture, OverlaysDrawOverTheImageAndFollowDeletions) {
  auto strip = Strip({clRed, clBlue, clLime});
  TBitmap dot(4, 4);
  dot.Canvas()->Brush()->SetColor(clWhite);
  dot.Canvas()->FillRect(Rect(0, 0, 4, 4));
  // The dot is white except for a black pixel at (3, 3); masked by white, only that pixel shows.
  dot.Canvas()->SetPixel(3, 3, clBlack);
  list.AddMasked(strip.get(), clOlive);
  list.AddMasked(&dot, clWhite);
  // Image 3, the dot, becomes overlay slot 0, while slot 4 and the missing image 9 are refused
  // with false.
  EXPECT_TRUE(list.Overlay(3, 0));
  EXPECT_FALSE(list.Overlay(3, 4));
  EXPECT_FALSE(list.Overlay(9, 1));
  // Image 0 (red) with overlay slot 0 on top.
  list.DrawOverlay(&canvas, 0, 0, 0, 0);
  EXPECT_EQ(pixels.At(3, 3), RGB(0, 0, 0));
  EXPECT_EQ(pixels.At(2, 2), RGB(255, 0, 0));

  // Deleting blue moves lime to index 1 and the dot to index 2, and overlay slot 0 follows the
  // dot.
  list.Delete(1);
  pixels.Fill(kWhiteRgb);
  list.DrawOverlay(&canvas, 0, 0, 1, 0);
  EXPECT_EQ(pixels.At(3, 3), RGB(0, 0, 0)) << "the overlay moved down with its image";
  EXPECT_EQ(pixels.At(2, 2), RGB(0, 255, 0));
  // Deleting the dot empties slot 0, so drawing with that slot shows only lime.
  list.Delete(2);
  pixels.Fill(kWhiteRgb);
  list.DrawOverlay(&canvas, 0, 0, 1, 0);
  EXPECT_EQ(pixels.At(3, 3), RGB(0, 255, 0)) << "a deleted overlay is dropped";
}

TEST_F(ImageListFixture, PngImagesKeepTheirAlpha) {
  TPngImage png;
  png.LoadFromResourceName(res::kVclGraphicsTestResources, "ALPHA");
  // A 4 x 2 PNG in 4 x 4 cells leaves rows 2 and 3 of the cell empty.
  list.Add(&png);
  list.Draw(&canvas, 0, 0, 0);
  EXPECT_EQ(pixels.At(0, 0), RGB(255, 0, 0));
  // Pixel (1, 0) is blended over white: green is full and red stays well below 255.
  EXPECT_EQ(win::GetGValue(pixels.At(1, 0)), 255);
  EXPECT_LT(win::GetRValue(pixels.At(1, 0)), 140);
  EXPECT_EQ(pixels.At(2, 0), kWhiteRgb);
  EXPECT_EQ(pixels.At(0, 3), kWhiteRgb) << "padding below the image is transparent";
}

TEST(ChangeLinks, TellEveryLinkedUserAndOutliveEitherSide) {
  auto list = std::make_unique<TImageList>(nullptr);
  list->SetSize(2, 2);
  TBitmap image(2, 2);
  std::string heard;
  TChangeLink first, second;
  first.OnChange = [&](TObject* sender) {
    heard += "1";
    EXPECT_EQ(sender, list.get());
  };
  second.OnChange = [&](TObject*) { heard += "2"; };
  // first is registered twice but, as the expected strings show, it is told once; links are told
  // in registration order and the list's own OnChange comes last.
  list->RegisterChanges(&first);
  list->RegisterChanges(&second);
  list->RegisterChanges(&first);
  list->OnChange = [&](TObject*) { heard += "L"; };

  // Each change acts on the state the one before it left: Add makes 1 image, AddMasked 2, Replace
  // keeps 2, Delete leaves 1, Clear leaves 0, and SetWidth moves the width from 2 to 3.
  const std::function<void()> changes[] = {
      [&] { list->Add(&image, nullptr); },
      [&] { list->AddMasked(&image, clDefault); },
      [&] { list->Replace(0, &image, nullptr); },
      [&] { list->Delete(0); },
      [&] { list->Clear(); },
      [&] { list->SetWidth(3); },
  };
  for (const auto& change : changes) {
    heard.clear();
    change();
    EXPECT_EQ(heard, "12L");
  }
  heard.clear();
  // Clearing an empty list and setting the same width again are not changes.
  list->Clear();
  list->SetWidth(3);
  EXPECT_EQ(heard, "") << "no change, no news";

  {
    // A link destroyed while still registered is no longer told, so no G appears below.
    TChangeLink gone;
    gone.OnChange = [&](TObject*) { heard += "G"; };
    list->RegisterChanges(&gone);
  }
  // A handler that unlinks the next link keeps it from being told.
  first.OnChange = [&](TObject*) {
    heard += "1";
    list->UnRegisterChanges(&second);
  };
  heard.clear();
  list->Add(&image, nullptr);
  EXPECT_EQ(heard, "1L");
  // A link removed during notification has no sender left.
  EXPECT_EQ(second.Sender(), nullptr);

  // Destroying the list clears the sender of every link still registered.
  list.reset();
  EXPECT_EQ(first.Sender(), nullptr) << "the list cleared its links as it went";
}

TEST(ImageListForms, SizesAreProperties) {
  TImageList list(nullptr);
  // Sets the sizes by property name, as a form file would.
  SetOrdProp(list, "Width", 24);
  SetOrdProp(list, "Height", 20);
  EXPECT_EQ(list.Width(), 24);
  EXPECT_EQ(list.Height(), 20);
}

}  // namespace
}  // namespace qelo::vcl
