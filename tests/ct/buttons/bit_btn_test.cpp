// The push button with a picture: the cell count a strip tells, the stock
// kinds and when they stop holding, what a form keeps of them, where
// picture and caption go in each layout, and which cell or image shows.
#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <set>
#include <string>

#include "common/window_pixel.h"
#include "controls_fixture.h"
#include "ct/buttons/ct_button_bitbtn.h"
#include "ct/buttons/ct_button_kind_glyphs.h"
#include "indexed_bmp.h"
#include "vcl/controls/scripting.h"
#include "vcl/form_reader.h"

namespace qelo::ct::test {
namespace {

using namespace vcl;

// A strip of square cells of one colour each.
std::unique_ptr<TBitmap> Strip(std::initializer_list<TColor> colours, int size = 16) {
  // The strip is as wide as all its cells side by side and one cell high, so three colours at the
  // default 16 give a 48 by 16 bitmap, filled cell by cell from the left.
  auto strip = std::make_unique<TBitmap>(static_cast<int>(colours.size()) * size, size);
  int x = 0;
  for (TColor c : colours) {
    strip->Canvas()->Brush()->SetColor(c);
    strip->Canvas()->FillRect(Rect(x, 0, x + size, size));
    x += size;
  }
  // Olive is the transparent colour, the same colour the kind-glyph test counts as an undrawn
  // pixel; none of the colours these tests pass in is olive, so every cell paints in full.
  strip->SetTransparentColor(clOlive);
  return strip;
}

// Each button made here is owned by and parented to the fixture's form, so the tests leave them to
// the form unless they free one early.
class BitBtnTest : public vcl::test::FormTest {
 protected:
  // The default 75 by 25 size is the one the layout and right-to-left expectations below are
  // worked out for.
  TCtBitBtn* NewButton(int width = 75, int height = 25) {
    auto* b = new TCtBitBtn(form);
    b->SetParent(form);
    b->SetBounds(20, 20, width, height);
    return b;
  }
  // Repaint and Pump make the new paint land before the read; x and y are offsets in the button,
  // moved into the form's window by adding the button's Left and Top.
  win::COLORREF Pixel(TCtBitBtn& b, int x, int y) {
    b.Repaint();
    script::Pump();
    return qelo::test::WindowPixel(form->Handle(), b.Left() + x, b.Top() + y);
  }
  // The centre uses integer halves, so a glyph rect of (7, 5, 23, 21) is read at (15, 13), well
  // inside a 16-pixel cell.
  win::COLORREF GlyphCentre(TCtBitBtn& b) {
    TRect r;
    b.GetGlyphRect(r);
    return Pixel(b, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
};

// In the table, width over height gives the cell count only when it divides evenly and lands in 1
// to 4; 80 by 16 would be five cells and comes out as 1, while a width of 30 or a height of 0
// keeps the count set just before.
TEST_F(BitBtnTest, StripOfSquareCellsTellsHowManyCellsItHas) {
  struct Case {
    int width, height;
    int before, expected;
  } cases[] = {
      {64, 16, 1, 4}, {32, 16, 1, 2}, {16, 16, 3, 1}, {48, 16, 1, 3},
      {80, 16, 3, 1},  // five cells are outside the range
      {30, 16, 3, 3},  // not whole cells: left as it was
      {16, 0, 2, 2},   // no height: left as it was
  };
  // One button serves every row; SetNumGlyphs(before) runs first each time so that "left as it
  // was" can be told from a recount.
  TCtBitBtn* b = NewButton();
  for (const Case& c : cases) {
    b->SetNumGlyphs(c.before);
    TBitmap glyph(c.width, c.height);
    b->SetGlyph(&glyph);
    EXPECT_EQ(b->NumGlyphs(), c.expected) << c.width << " by " << c.height;
  }
  // Both 5 and 0 are refused, so the count stays at the 2 the last table row left.
  b->SetNumGlyphs(5);
  b->SetNumGlyphs(0);
  EXPECT_EQ(b->NumGlyphs(), 2) << "outside 1 to 4 is ignored";
  // -1 is the centring margin the later test uses; anything lower does not replace it.
  b->SetMargin(-1);
  b->SetMargin(-2);
  EXPECT_EQ(b->Margin(), -1) << "-1 is taken, less is ignored";
}

TEST_F(BitBtnTest, EveryKindSetsItsRolesCaptionResultAndGlyphAndReadsBack) {
  struct Case {
    TBitBtnKind kind;
    const char* caption;
    TModalResult result;
    bool isDefault, cancel;
  } cases[] = {
      {bkOK, "OK", mrOk, true, false},         {bkCancel, "Cancel", mrCancel, false, true},
      {bkHelp, "&Help", mrNone, false, false},  {bkYes, "&Yes", mrYes, true, false},
      {bkNo, "&No", mrNo, false, true},         {bkClose, "&Close", mrNone, false, false},
      {bkAbort, "Abort", mrAbort, false, false}, {bkRetry, "&Retry", mrRetry, false, false},
      {bkIgnore, "&Ignore", mrIgnore, false, false}, {bkAll, "&All", mrAll, false, false},
  };
  // One button runs through every kind in turn, so each SetKind must overwrite all that the
  // previous kind set.
  TCtBitBtn* b = NewButton();
  for (const Case& c : cases) {
    b->SetKind(c.kind);
    // NameOf gives the kind's enumerator name, used both to label failures and to check that the
    // streamed Kind property reads back as that same text.
    const std::string name = kBitBtnKindInfo.NameOf(c.kind);
    EXPECT_EQ(b->Kind(), c.kind) << name;
    EXPECT_EQ(b->Caption(), c.caption) << name;
    EXPECT_EQ(b->ModalResult(), c.result) << name;
    EXPECT_EQ(b->Default(), c.isDefault) << name;
    EXPECT_EQ(b->Cancel(), c.cancel) << name;
    // A kind's glyph is always a two-cell strip of kKindGlyphSize squares, the picture and its
    // greyed form.
    EXPECT_EQ(b->NumGlyphs(), 2) << name;
    EXPECT_EQ(b->Glyph()->Width(), 2 * kKindGlyphSize) << name;
    EXPECT_EQ(GetEnumProp(*b, "Kind"), name);
  }
}

TEST_F(BitBtnTest, KindTurnsCustomOnceOneOfItsValuesChanges) {
  TCtBitBtn* b = NewButton();
  // Changing a value the kind supplied, here the modal result, turns the kind to bkCustom without
  // resetting the other values.
  b->SetKind(bkOK);
  b->SetModalResult(mrCancel);
  EXPECT_EQ(b->Kind(), bkCustom);
  EXPECT_EQ(b->Caption(), "OK") << "the rest stays as the kind left it";

  // Setting the kind again restores its modal result, so a fresh SetKind rewrites every value it
  // owns.
  b->SetKind(bkOK);
  EXPECT_EQ(b->ModalResult(), mrOk);
  b->SetDefault(false);
  EXPECT_EQ(b->Kind(), bkCustom);

  b->SetKind(bkCancel);
  // A single 16 by 16 cell of the user's own replaces the kind's strip, and the strip rule makes
  // its count 1.
  const auto own = Strip({clRed});
  b->SetGlyph(own.get());
  EXPECT_EQ(b->Kind(), bkCustom) << "a glyph of the user's own";
  EXPECT_EQ(b->NumGlyphs(), 1);

  // Unlike the modal result, default flag and glyph, the caption may be changed and the kind
  // stays.
  b->SetKind(bkNo);
  b->SetCaption("Nope");
  EXPECT_EQ(b->Kind(), bkNo) << "the caption may differ";
}

TEST_F(BitBtnTest, FormKeepsOnlyWhatTheKindDoesNotSupply) {
  TCtBitBtn* b = NewButton();
  // While a kind is set, the values it supplies are left out of the form file, since reading the
  // kind back recreates them.
  b->SetKind(bkOK);
  for (const char* name : {"Default", "Cancel", "ModalResult", "Glyph", "NumGlyphs", "Caption"})
    EXPECT_FALSE(IsStoredProp(*b, name)) << name;
  // A caption that differs from the kind's own must be written.
  b->SetCaption("Accept");
  EXPECT_TRUE(IsStoredProp(*b, "Caption"));
  // Once custom, the values are written; Cancel and Caption are not checked in this list.
  b->SetKind(bkCustom);
  for (const char* name : {"Default", "ModalResult", "Glyph", "NumGlyphs"}) EXPECT_TRUE(IsStoredProp(*b, name)) << name;
}

TEST(BitBtnForm, AKindReadFromAFormKeepsTheCaptionTheFormGives) {
  // This test has no fixture, so it brings up the application and registers the form and button
  // classes the reader must create by name.
  Application()->Initialize();
  RegisterFormClasses();
  RegisterCtBitBtnClasses();
  auto* f = new TForm(nullptr);
  // The first two buttons give Caption and Kind in opposite orders; both must end with 'Accept',
  // so reading Kind must not overwrite a caption the form gives in either order, while btnPlain,
  // with no caption, takes its kind's.
  ReadComponentText(*f,
                    "object frmKinds: TForm\n"
                    "  object btnCaptionFirst: TCtBitBtn\n"
                    "    Caption = 'Accept'\n"
                    "    Kind = bkOK\n"
                    "  end\n"
                    "  object btnKindFirst: TCtBitBtn\n"
                    "    Kind = bkOK\n"
                    "    Caption = 'Accept'\n"
                    "  end\n"
                    "  object btnPlain: TCtBitBtn\n"
                    "    Kind = bkCancel\n"
                    "  end\n"
                    "end\n",
                    "kinds.form");
  for (const char* name : {"btnCaptionFirst", "btnKindFirst"}) {
    auto& b = script::Find<TCtBitBtn>(*f, name);
    EXPECT_EQ(b.Caption(), "Accept") << name;
    EXPECT_EQ(b.Kind(), bkOK) << name;
    EXPECT_TRUE(b.Default()) << name;
  }
  EXPECT_EQ(script::Find<TCtBitBtn>(*f, "btnPlain").Caption(), "Cancel");
  // Freeing the form also frees the buttons it owns.
  f->Free();
}

// A kind's modal result reaches the form by an ordinary click, with no modal run needed.
TEST_F(BitBtnTest, ClickGivesTheFormTheKindsModalResult) {
  TCtBitBtn* b = NewButton();
  b->SetKind(bkCancel);
  script::Click(*b);
  EXPECT_EQ(form->ModalResult(), mrCancel);
}

// With a 75 by 25 button and 16 by 16 cells, the caption starts 4 past the glyph on the left (23
// to 27) and ends 4 before it on the right (48 to 52); stacked in a 60-high button, the gap is the
// same 4 vertically (23 to 27, 33 to 37).
TEST_F(BitBtnTest, PictureAndCaptionPlacesForEachLayoutWithAMargin) {
  struct Case {
    TButtonLayout layout;
    int height;
    TRect glyph;    // 16 by 16
    TRect caption;  // TCtButton's is the client area less 5 on each side
  } cases[] = {
      {blGlyphLeft, 25, Rect(7, 5, 23, 21), Rect(27, 5, 70, 20)},
      {blGlyphRight, 25, Rect(52, 5, 68, 21), Rect(5, 5, 48, 20)},
      {blGlyphTop, 60, Rect(30, 7, 46, 23), Rect(5, 27, 70, 55)},
      {blGlyphBottom, 60, Rect(30, 37, 46, 53), Rect(5, 5, 70, 33)},
  };
  // Two 16-pixel cells, so one 16 by 16 cell is what gets placed.
  const auto glyph = Strip({clRed, clBlue});
  for (const Case& c : cases) {
    // Each layout gets a fresh button of its own height and is freed at the end of the pass, so no
    // case sees another's settings.
    TCtBitBtn* b = NewButton(75, c.height);
    b->SetGlyph(glyph.get());
    b->SetLayout(c.layout);
    TRect g, caption;
    b->GetGlyphRect(g);
    b->GetCaptionRect(caption);
    const std::string name = kButtonLayoutInfo.NameOf(c.layout);
    EXPECT_TRUE(win::EqualRect(&g, &c.glyph)) << name << " glyph " << g.left << "," << g.top;
    EXPECT_TRUE(win::EqualRect(&caption, &c.caption))
        << name << " caption " << caption.left << "," << caption.top << "," << caption.right << "," << caption.bottom;
    b->Free();
  }
}

TEST_F(BitBtnTest, WithoutAMarginPictureAndCaptionAreCentredTogether) {
  const auto glyph = Strip({clRed, clBlue});
  // A 120-wide button leaves room for the picture and short caption to be centred as a group.
  TCtBitBtn* b = NewButton(120, 25);
  b->SetCaption("OK");
  b->SetGlyph(glyph.get());
  b->SetMargin(-1);
  TRect g, caption;
  b->GetGlyphRect(g);
  b->GetCaptionRect(caption);
  // The caption area begins at 5 + 16 + 4 - 1 = 24, after the inset, the glyph and the spacing.
  EXPECT_EQ(caption.left, 5 + 16 + 4 - 1);
  // A scratch canvas with the button's font measures the caption, giving where the centred text
  // actually starts inside the caption rect.
  TBitmap scratch(1, 1);
  scratch.Canvas()->Font()->Assign(b->Font());
  const int tw = scratch.Canvas()->TextWidth("OK");
  const int textLeft = caption.left + (RectWidth(caption) - tw) / 2;
  EXPECT_EQ(g.right + b->Spacing(), textLeft) << "the picture sits the spacing before the text";
  const int groupLeft = g.left, groupRight = textLeft + tw;
  // The space left of the picture and right of the text may differ by at most 4 pixels of
  // rounding.
  EXPECT_LE(std::abs(groupLeft - (120 - groupRight)), 4) << "the group is centred";

  // Stacked: picture, spacing and caption centred in the height.
  b->SetBounds(20, 20, 120, 80);
  b->SetLayout(blGlyphTop);
  b->GetGlyphRect(g);
  b->GetCaptionRect(caption);
  EXPECT_EQ(caption.top, g.bottom + b->Spacing());
  EXPECT_LE(std::abs(g.top - (80 - caption.bottom)), 1);
  b->SetLayout(blGlyphBottom);
  b->GetGlyphRect(g);
  b->GetCaptionRect(caption);
  EXPECT_EQ(g.top, caption.bottom + b->Spacing());
  EXPECT_LE(std::abs(caption.top - (80 - g.bottom)), 1);
}

TEST_F(BitBtnTest, RightToLeftPutsALeftGlyphOnTheRight) {
  const auto glyph = Strip({clRed});
  TCtBitBtn* b = NewButton();
  b->SetGlyph(glyph.get());
  b->SetBiDiMode(bdRightToLeft);
  TRect g;
  b->GetGlyphRect(g);
  // 75 - 5 - 2 = 68 is the left layout's glyph left of 7 mirrored across the 75-pixel width.
  EXPECT_EQ(g.right, 75 - 5 - 2);
}

TEST_F(BitBtnTest, CellOfTheStateShows) {
  TCtBitBtn* b = NewButton();
  const auto two = Strip({clRed, clBlue});
  b->SetGlyph(two.get());
  EXPECT_EQ(GlyphCentre(*b), ColorToRGB(clRed));
  b->SetEnabled(false);
  EXPECT_EQ(GlyphCentre(*b), ColorToRGB(clBlue)) << "disabled: cell 1";
  b->SetEnabled(true);

  // Held down, a two-cell glyph still shows cell 0; three cells show cell 2.
  const TPoint centre = b->ClientToScreen(Point(37, 12));
  win::InjectMouseMove({centre.x, centre.y});
  win::InjectMouseButton(win::MouseButton::Left, true, {centre.x, centre.y});
  script::Pump();
  // ASSERT stops the test if the injected press did not hold, since the cell checks after it mean
  // nothing unpressed.
  ASSERT_TRUE(b->Pressed());
  EXPECT_EQ(GlyphCentre(*b), ColorToRGB(clRed));
  const auto three = Strip({clRed, clBlue, clYellow});
  b->SetGlyph(three.get());
  EXPECT_EQ(GlyphCentre(*b), ColorToRGB(clYellow)) << "pressed: cell 2";
  // The press is released before the stayed-down check so only the Down state selects the cell
  // there.
  win::InjectMouseButton(win::MouseButton::Left, false, {centre.x, centre.y});
  script::Pump();

  const auto four = Strip({clRed, clBlue, clYellow, clAqua});
  b->SetGlyph(four.get());
  // The group index is set before SetDown; with four cells the last one is the stayed-down
  // picture.
  b->SetGroupIndex(1);
  b->SetDown(true);
  EXPECT_EQ(GlyphCentre(*b), ColorToRGB(clAqua)) << "stayed down: cell 3";
}

class BitBtnImageTest : public BitBtnTest {
 protected:
  // The list holds two single-colour images, red at index 0 and blue at index 1, and is owned by
  // the fixture's form.
  void SetUp() override {
    BitBtnTest::SetUp();
    images = new TImageList(form);
    for (TColor c : {clRed, clBlue}) {
      const auto cell = Strip({c});
      images->Add(cell.get(), nullptr);
    }
  }
  TImageList* images = nullptr;
};

TEST_F(BitBtnImageTest, ListImageShowsOnACustomButtonOnlyAndItsDisabledImageWhenDisabled) {
  TCtBitBtn* b = NewButton();
  b->SetImages(images);
  // A button with no kind set shows the list's image at ImageIndex.
  b->SetImageIndex(0);
  EXPECT_EQ(GlyphCentre(*b), ColorToRGB(clRed));
  // While disabled, DisabledIndex picks the list image, here blue.
  b->SetDisabledIndex(1);
  b->SetEnabled(false);
  EXPECT_EQ(GlyphCentre(*b), ColorToRGB(clBlue));
  b->SetEnabled(true);

  // Once a kind is set its glyph wins over the list, and the glyph size reported is the kind's
  // cell.
  b->SetKind(bkOK);
  EXPECT_NE(GlyphCentre(*b), ColorToRGB(clRed)) << "the kind's glyph, not the image";
  TSize size = b->GetGlyphSize();
  EXPECT_EQ(size.cx, kKindGlyphSize);

  // Freeing the list clears the button's Images, and the repaint after it draws with no list at
  // all.
  images->Free();
  EXPECT_EQ(b->Images(), nullptr);
  b->Repaint();
}

TEST_F(BitBtnImageTest, ActionGivesItsImageIndex) {
  auto* action = new TAction(form);
  // The button takes the action's ImageIndex when the action is set, and follows the action when
  // its index changes later.
  action->SetImageIndex(1);
  TCtBitBtn* b = NewButton();
  b->SetImages(images);
  b->SetAction(action);
  EXPECT_EQ(b->ImageIndex(), 1);
  action->SetImageIndex(0);
  EXPECT_EQ(b->ImageIndex(), 0);
}

TEST(KindGlyphs, EachKindHasAPictureOfItsOwnInTwoCellsMadeOnce) {
  std::set<std::string> pictures;
  // Walks every kind from bkOK to bkAll by integer, the same ten kinds as the caption table above.
  for (int k = bkOK; k <= bkAll; ++k) {
    TBitmap* strip = LoadKindGlyph(static_cast<TBitBtnKind>(k));
    ASSERT_NE(strip, nullptr);
    // A second load must return the very same bitmap, so each strip is built once and kept.
    EXPECT_EQ(strip, LoadKindGlyph(static_cast<TBitBtnKind>(k))) << "cached";
    ASSERT_EQ(strip->Width(), 2 * kKindGlyphSize);
    ASSERT_EQ(strip->Height(), kKindGlyphSize);
    std::string up, greyed;
    int drawn = 0;
    for (int y = 0; y < kKindGlyphSize; ++y)
      for (int x = 0; x < kKindGlyphSize; ++x) {
        const TColor p = strip->Canvas()->Pixels(x, y);
        // The up cell's colours are joined in row order into one string, so two kinds count as
        // alike only if every pixel matches.
        up += std::to_string(p) + ",";
        // Olive is the transparent colour, so only other pixels count as drawn; more than 20 rules
        // out a nearly empty picture.
        if (p != clOlive) ++drawn;
        // The greyed cell sits one cell to the right; it needs at least one drawn pixel.
        greyed += strip->Canvas()->Pixels(kKindGlyphSize + x, y) != clOlive ? '#' : '.';
      }
    EXPECT_GT(drawn, 20) << kBitBtnKindInfo.NameOf(k);
    EXPECT_NE(greyed.find('#'), std::string::npos) << "a greyed cell for " << kBitBtnKindInfo.NameOf(k);
    pictures.insert(up);
  }
  EXPECT_EQ(pictures.size(), 10u) << "no two kinds look the same";
  // bkCustom has no stock picture.
  EXPECT_EQ(LoadKindGlyph(bkCustom), nullptr);
}

// The kind's glyph and a button that names the picture (as the folder
// dialog's OK and Cancel do) show the same pixels.
TEST_F(BitBtnTest, KindGlyphsAreTheLibrarysPicturesThatButtonsMayNameToo) {
  TCtBitBtn* named = NewButton();
  for (int k = bkOK; k <= bkAll; ++k) {
    const auto kind = static_cast<TBitBtnKind>(k);
    const std::string name = KindGlyphResourceName(kind);
    // substr(2) drops the first two characters of the enumerator name and the loop uppercases the
    // rest, so bkOK is expected as CTCOMMON_OK.
    std::string upper = kBitBtnKindInfo.NameOf(k).substr(2);
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    EXPECT_EQ(name, "CTCOMMON_" + upper);
    // SetGlyphName loads the picture by that name into the button, the way a button that names a
    // picture gets it.
    named->SetGlyphName(name);
    EXPECT_EQ(named->NumGlyphs(), 2) << name << ": the picture and its greyed form";
    TBitmap* strip = LoadKindGlyph(kind);
    ASSERT_EQ(named->Glyph()->Width(), strip->Width()) << name;
    // Counts pixels that differ anywhere in the whole two-cell strip; any difference fails the
    // kind.
    int differing = 0;
    for (int y = 0; y < strip->Height(); ++y)
      for (int x = 0; x < strip->Width(); ++x)
        differing += named->Glyph()->Canvas()->Pixels(x, y) != strip->Canvas()->Pixels(x, y);
    EXPECT_EQ(differing, 0) << name;
  }
  EXPECT_EQ(KindGlyphResourceName(bkCustom), "");
}

TEST_F(BitBtnTest, PaletteIsTheGlyphsWhileItHasOne) {
  TCtBitBtn* b = NewButton();
  EXPECT_EQ(b->GetPalette(), nullptr) << "no glyph";
  // An indexed 32 by 16 bitmap with three palette colours, so a glyph set from it carries a
  // palette whose entry 1 is maroon.
  const std::vector<uint8_t> file = IndexedBmp(32, 16, {clTeal, clMaroon, clOlive});
  TBitmap indexed;
  indexed.LoadFromMemory(file.data(), file.size());
  b->SetGlyph(&indexed);
  ASSERT_NE(b->GetPalette(), nullptr);
  std::vector<win::PALETTEENTRY> entries(3);
  ASSERT_EQ(win::GetPaletteEntries(b->GetPalette(), 0, 3, entries.data()), 3u);
  EXPECT_EQ(win::RGB(entries[1].peRed, entries[1].peGreen, entries[1].peBlue), ColorToRGB(clMaroon));
  b->SetKind(bkOK);
  // A kind's glyph replaces the indexed one and takes its palette away.
  EXPECT_EQ(b->GetPalette(), nullptr) << "the kind glyphs have many colours";
  // The indexed glyph is set again first so that clearing it to null is what removes the palette.
  b->SetGlyph(&indexed);
  b->SetGlyph(nullptr);
  EXPECT_EQ(b->GetPalette(), nullptr) << "no glyph, no palette";
}

// At 3 over 2, margin 4 becomes 6 and spacing 6 becomes 9; spacing 3 becomes 5, so 4.5 rounds up,
// and the -1 centring margin is kept as it is.
TEST_F(BitBtnTest, ScalingGrowsMarginAndSpacingWithTheButtonButKeepsACentringMargin) {
  struct Case {
    int margin, spacing;
    int expectedMargin, expectedSpacing;
  } cases[] = {{4, 6, 6, 9}, {-1, 3, -1, 5}, {0, 0, 0, 0}};
  for (const Case& c : cases) {
    TCtBitBtn* b = NewButton(80, 24);
    b->SetMargin(c.margin);
    b->SetSpacing(c.spacing);
    b->ScaleBy(3, 2);
    EXPECT_EQ(b->Margin(), c.expectedMargin) << "margin " << c.margin;
    EXPECT_EQ(b->Spacing(), c.expectedSpacing) << "spacing " << c.spacing;
    const TRect bounds = b->BoundsRect();
    // The 80 by 24 button at (20, 20) scales to 120 by 36 at (30, 30), its right and bottom at 150
    // and 66.
    const TRect expected = Rect(30, 30, 150, 66);
    EXPECT_TRUE(win::EqualRect(&bounds, &expected)) << "the button's edges scale with it";
  }
}

}  // namespace
}  // namespace qelo::ct::test
