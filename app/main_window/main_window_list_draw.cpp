// The file list draws nothing itself: the window draws each row (check
// mark, kind pictures, the tree lines of a merged job's files, the texts,
// the "Output Format" cell that opens the profile drop-down) and each
// header cell.
#include "app/core/file_list_rows.h"
#include "main_window.h"

namespace qelo::app {

using namespace vcl;

namespace {

// Fills the whole row behind a selected row; the row's text is then drawn in white on it.
constexpr TColor kSelectedRowColor = 0xA56E3A;
constexpr TColor kFormatCellFrameColor = 0x8A8580;
constexpr unsigned kLeftText = win::DT_LEFT | win::DT_VCENTER | win::DT_SINGLELINE | win::DT_NOPREFIX;
constexpr unsigned kCentredText = win::DT_CENTER | win::DT_VCENTER | win::DT_SINGLELINE | win::DT_NOPREFIX;
// Room the merged file rows keep for their tree lines, either side.
constexpr int kTreeIndent = 20;
// The vertical tree line runs this far right of the row's x, and each arm runs this far right
// again toward the file's picture.
constexpr int kTreeArm = 10;

// The rect is taken by value, so the caller's rect is not changed by DrawText. The clear brush
// lets the row's fill show through, and DT_END_ELLIPSIS cuts text that is too long with an
// ellipsis.
void DrawCellText(TCanvas& canvas, const std::string& text, TRect r, unsigned format) {
  canvas.Brush()->SetStyle(bsClear);
  win::DrawText(canvas.Handle(), text, &r, format | win::DT_END_ELLIPSIS);
}

// A row with fewer sub-items than asked for gives an empty text, so its cell is drawn blank and is
// never indexed out of range.
std::string SubItem(const TListItem& item, int index) {
  const TStrings& texts = *item.SubItems();
  return index < texts.Count() ? texts.Get(index) : std::string();
}

// Shrinks both sides by the same amount; for example left 100, right 180, by 2 gives 102 to 178.
TRect Narrowed(TRect r, int by) {
  r.left += by;
  r.right -= by;
  return r;
}

}  // namespace

// defaultDraw is set to false, so the list paints none of the row itself. The x trace: for a plain
// job row, x becomes the check mark's width plus 4, then is reset to 20 for the video picture. For
// a merged file row (no check mark), x becomes 20, the tree is drawn from there, then x becomes 40
// for the video. For a merged header, the group and merge pictures follow the check mark.
void TfrmVideoConvertor::lvMediaFileCustomDrawItem(TCustomListView* sender, TListItem* item, TCustomDrawState state,
                                                   bool& defaultDraw) {
  defaultDraw = false;
  TCanvas& canvas = *sender->Canvas();
  const uint32_t data = RowData(item);
  const uint32_t kind = RowKindOf(data);
  const TWorkGroupClass* job = jobs_.JobById(RowGroupId(data));
  const TRect row = item->DisplayRect(drBounds);
  const bool selected = state.Contains(cdsSelected) || item->Selected();
  canvas.Brush()->SetStyle(bsSolid);
  canvas.Brush()->SetColor(selected ? kSelectedRowColor : clWhite);
  canvas.FillRect(row);

  int x = 0;
  if (kind != rkMergedFile) {
    TPngImage& mark = job && job->checked ? listImages_.checked : listImages_.unchecked;
    DrawRowImage(canvas, mark, x, row);
    x = mark.Width() + 4;
  }
  if (kind == rkMergedHeader) {
    DrawRowImage(canvas, listImages_.group, x, row);
    x += listImages_.group.Width() + 2;
    DrawRowImage(canvas, listImages_.merge, x, row);
    x += listImages_.merge.Width() + 2;
  } else {
    if (kind == rkMergedFile) {
      x += kTreeIndent;
      // A file counts as the last when its index is at or past the job's entry count minus one;
      // without a job, the line runs on through the row.
      DrawRowTree(canvas, row, x, job && RowFileIndex(data) >= job->EntryCount() - 1);
      x += kTreeIndent;
    } else {
      x = kTreeIndent;
    }
    DrawRowImage(canvas, listImages_.video, x, row);
    x += listImages_.video.Width() + 2;
  }

  canvas.Font()->SetColor(selected ? clWhite : clBlack);
  TRect caption = ColumnRect(*item, 0);
  caption.left = row.left + x;
  DrawCellText(canvas, item->Caption(), caption, kLeftText);
  // Sub-items 0, 1 and 3 fill columns 1, 2 and 4. Sub-item 2, the output format, is drawn by
  // DrawFormatCell.
  for (int sub : {0, 1, 3}) DrawCellText(canvas, SubItem(*item, sub), Narrowed(ColumnRect(*item, sub + 1), 2), kCentredText);
  DrawFormatCell(canvas, *item, item->Index() == hotRow_);
}

// Centres the picture vertically; for example, a row 24 high with a picture 16 high draws it 4
// pixels below the row's top.
void TfrmVideoConvertor::DrawRowImage(TCanvas& canvas, const TPngImage& image, int x, const TRect& row) {
  if (image.Empty()) return;
  canvas.Draw(row.left + x, row.top + (RectHeight(row) - image.Height()) / 2, const_cast<TPngImage*>(&image));
}

// A merged job's files hang from a dotted line: down through every file,
// ending half-way at the last, with an arm to each file's picture.
void TfrmVideoConvertor::DrawRowTree(TCanvas& canvas, const TRect& row, int x, bool lastFile) {
  // With x at 20 and row.left at 0, the line stands at 30 and the arm reaches 40.
  const int lineX = row.left + x + kTreeArm;
  const int middle = row.top + RectHeight(row) / 2;
  canvas.Pen()->SetColor(clGray);
  canvas.Pen()->SetStyle(psDot);
  canvas.MoveTo(lineX, row.top);
  canvas.LineTo(lineX, lastFile ? middle : row.bottom);
  canvas.MoveTo(lineX, middle);
  canvas.LineTo(lineX + kTreeArm, middle);
  canvas.Pen()->SetStyle(psSolid);
}

// Only the hot row's cell gets the white box, frame and down arrow. Other rows just draw their
// text over the row's fill.
void TfrmVideoConvertor::DrawFormatCell(TCanvas& canvas, const TListItem& item, bool hot) {
  const TRect cell = FormatCellRect(item);
  const std::string text = SubItem(item, 2);
  if (!hot) {
    DrawCellText(canvas, text, Narrowed(cell, 2), kLeftText);
    return;
  }
  canvas.Brush()->SetStyle(bsSolid);
  canvas.Brush()->SetColor(clWhite);
  canvas.FillRect(cell);
  canvas.Brush()->SetColor(kFormatCellFrameColor);
  canvas.FrameRect(cell);
  TPngImage& arrow = listImages_.down;
  const int arrowLeft = cell.right - 2 - arrow.Width();
  if (!arrow.Empty()) canvas.Draw(arrowLeft, cell.top + (RectHeight(cell) - arrow.Height()) / 2, &arrow);
  canvas.Font()->SetColor(clBlack);
  TRect textRect = Narrowed(cell, 2);
  // Keeps the text clear of the arrow; for example, a cell ending at 300 with an arrow 12 wide
  // puts the arrow at 286 and ends the text at 284.
  textRect.right = std::min(textRect.right, arrowLeft - 2);
  DrawCellText(canvas, text, textRect, kLeftText);
}

// The given rect is grown (left by 2 for the first column, by 3 for the others; up by 2, right by
// 2, down by 1) before being filled and framed. An index outside the columns gets the frame
// without text.
void TfrmVideoConvertor::lvMediaFileDrawHeader(TObject*, TCanvas* canvas, int index, const TRect& rect) {
  TRect r = rect;
  r.left -= index == 0 ? 2 : 3;
  r.top -= 2;
  r.right += 2;
  r.bottom += 1;
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(clWhite);
  canvas->FillRect(r);
  canvas->Brush()->SetColor(lvMediaFile->FrameColor());
  canvas->FrameRect(r);
  canvas->Font()->SetColor(clBlack);
  const TListColumns& columns = *lvMediaFile->Columns();
  if (index >= 0 && index < columns.Count()) DrawCellText(*canvas, columns.Items(index)->Caption(), r, kCentredText);
}

}  // namespace qelo::app
