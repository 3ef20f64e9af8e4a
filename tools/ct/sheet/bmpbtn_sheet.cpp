/*
 * Builds a sheet of bitmap buttons whose faces are drawn at run time, not loaded from files. Face
 * paints one bitmap, and Button gives a button four faces of different fills, one per state (up,
 * hot, down, stayed down). FaceRow shows those faces in their states. BorderRow shows a glyph with
 * a caption under each border and style, and then a face tiled across a larger button.
 * AddBmpButtonSheet places the heading and puts BorderRow below FaceRow.
 */
#include "bmpbtn_sheet.h"

#include <memory>
#include <string>

#include "ct/buttons/ct_bmp_btn.h"
#include "sheet_label.h"
#include "vcl/controls/stdctrls.h"

namespace qelo::ct::sheet {

using namespace vcl;

namespace {

constexpr int kMargin = 12;
constexpr int kLabelHeight = 18;
constexpr int kColumn = 100;

void Caption(TWinControl* parent, const std::string& text, int left, int top) {
  AddSheetLabel(parent, text, Rect(left, top, left + kColumn - 4, top + kLabelHeight));
}

// A face of our own, `width` x 24: a rounded bar in `fill` with a dark
// outline and a white play mark, on the transparent olive.
std::unique_ptr<TBitmap> Face(TColor fill, int width = 64) {
  auto face = std::make_unique<TBitmap>(width, 24);
  TCanvas& c = *face->Canvas();
  // The olive fill covers the whole bitmap first, so the pixels outside the rounded corners stay
  // olive.
  c.Brush()->SetColor(clOlive);
  c.FillRect(Rect(0, 0, width, 24));
  c.Pen()->SetColor(clBlack);
  c.Brush()->SetColor(fill);
  c.RoundRect(1, 1, width - 1, 23, 10, 10);
  c.Pen()->SetColor(clWhite);
  c.Brush()->SetColor(clWhite);
  // For the default width of 64, x = 28 and the mark is (28,7), (28,17), (38,12), which centres it
  // on the bar's middle row, 12 of 24.
  const int x = width / 2 - 4;
  const TPoint mark[] = {{x, 7}, {x, 17}, {x + 10, 12}};
  c.Polygon(mark);
  return face;
}

TCtBmpButton* Button(TWinControl* parent, int left, int top) {
  auto* b = new TCtBmpButton(parent);
  b->SetParent(parent);
  b->SetLeft(left);
  b->SetTop(top);
  // Each state gets its own fill, so the state a button is in can be read from its colour alone.
  b->Bitmaps()->SetUp(Face(0xB06020).get());
  b->Bitmaps()->SetHot(Face(0xE0A050).get());
  b->Bitmaps()->SetDown(Face(0x703010).get());
  b->Bitmaps()->SetStayDown(Face(0x208040).get());
  return b;
}

// The faces as the main window's image buttons show them: sized to the
// bitmap, no border.
void FaceRow(TWinControl* parent, int top) {
  int left = kMargin;
  Caption(parent, "Up", left, top);
  Button(parent, left, top + kLabelHeight);
  left += kColumn;
  Caption(parent, "Hot", left, top);
  // CM_MOUSEENTER puts the button into its hot look without a real pointer over it.
  Button(parent, left, top + kLabelHeight)->Perform(CM_MOUSEENTER);
  left += kColumn;
  Caption(parent, "Stayed down", left, top);
  TCtBmpButton* grouped = Button(parent, left, top + kLabelHeight);
  // The button is given group 1 before SetDown, and it is the only button in that group.
  grouped->SetGroupIndex(1);
  grouped->SetDown(true);
  left += kColumn;
  Caption(parent, "Disabled", left, top);
  TCtBmpButton* disabled = Button(parent, left, top + kLabelHeight);
  // This button has its own grey Disabled face. The "Made disabled" button below has none set, so
  // it shows what the button draws for a disabled state without one.
  disabled->Bitmaps()->SetDisabled(Face(clGray).get());
  disabled->SetEnabled(false);
  left += kColumn;
  Caption(parent, "Made disabled", left, top);
  Button(parent, left, top + kLabelHeight)->SetEnabled(false);
}

// Glyph and caption with the three borders, and the face tiled.
void BorderRow(TWinControl* parent, int top) {
  // A 24 px glyph: x = 8, so the mark is (8,7), (8,17), (18,12).
  auto glyph = Face(0xB06020, 24);
  struct Sample {
    const char* caption;
    TButtonBorder border;
    TButtonStyle style;
    bool enabled;
  };
  const Sample samples[] = {{"&Start", bbNone, bsAutoDetect, true},
                            {"Single", bbSingle, bsAutoDetect, true},
                            {"Button", bbButton, bsAutoDetect, true},
                            {"Old look", bbButton, bsWin31, true},
                            {"Stop", bbButton, bsAutoDetect, false}};
  int left = kMargin;
  for (const Sample& s : samples) {
    auto* b = new TCtBmpButton(parent);
    b->SetParent(parent);
    b->SetButtonSize(bszNeither);
    b->SetButtonBorder(s.border);
    b->SetButtonStyle(s.style);
    b->Bitmaps()->SetUp(glyph.get());
    b->SetCaption(s.caption);
    // Each sample is 92 by 34, with 8 px between columns of 100.
    b->SetBounds(left, top, kColumn - 8, 34);
    b->SetEnabled(s.enabled);
    left += kColumn;
  }
  // After the five samples, left = 12 + 5 * 100 = 512. The button starts with the four faces from
  // Button, and its Up face is then replaced by the glyph to be tiled.
  auto* tiled = Button(parent, left, top);
  tiled->SetButtonSize(bszTileToButton);
  tiled->Bitmaps()->SetUp(glyph.get());
  tiled->SetBounds(left, top, 88, 34);
  tiled->SetButtonBorder(bbSingle);
}

}  // namespace

void AddBmpButtonSheet(TWinControl* parent, int top, int) {
  Caption(parent, "Bitmap buttons", kMargin, top);
  FaceRow(parent, top + kLabelHeight + 4);
  // The second row starts at top + 80: the first row's buttons begin at top + 40 and their 24 px
  // faces end at top + 64, followed by a 16 px gap.
  BorderRow(parent, top + 2 * kLabelHeight + 4 + 24 + 16);
}

}  // namespace qelo::ct::sheet
