/*
 * A custom control that paints a catalogue of the ct drawing helpers: frame styles, composite and
 * control frames, gradients, drop-down arrows, check glyphs and edges and outlines. Each Section
 * holds a title, one picture size for all its items, and Items that pair a label with a paint
 * function. Sections builds this list once and keeps it. Paint goes through the sections from top
 * to bottom, placing their items in a grid of kColumns cells of kColumnWidth, centring each
 * picture and drawing its label underneath. SectionsWidth and SectionsHeight use the same
 * constants to report the size the control needs, so a layout change has to be made in both
 * places.
 */
#include "painter_sheet.h"

#include <functional>
#include <string>
#include <vector>

#include "ct/common/ct_common_borders.h"
#include "ct/common/ct_common_color.h"
#include "ct/common/ct_common_frames.h"
#include "ct/common/ct_common_glyphs.h"
#include "ct/grafx/ct_grafx_gradient.h"

namespace qelo::ct::sheet {

using namespace vcl;

namespace {

constexpr int kMargin = 12;
constexpr int kColumnWidth = 112;
constexpr int kColumns = 11;
constexpr int kTitleHeight = 22;
constexpr int kLabelHeight = 18;
constexpr int kRowGap = 8;
constexpr TColor kOneColour = 0xB48246;  // steel blue

using PaintItem = std::function<void(TCanvas&, const TRect&)>;

struct Item {
  std::string label;
  PaintItem paint;
};

// width and height are the picture size for every item of the section, and they decide both the
// centring and the row height.
struct Section {
  std::string title;
  int width, height;  // of each item's picture
  std::vector<Item> items;
};

// Rounds up: 12 items give (12 + 10) / 11 = 2 rows, and an empty section gives 0 rows and takes
// only its title height.
int Rows(const Section& s) { return (static_cast<int>(s.items.size()) + kColumns - 1) / kColumns; }
// For example, the nine check glyphs at height 13 give 22 + 1 * (13 + 18 + 8) = 61 px.
int SectionHeight(const Section& s) { return kTitleHeight + Rows(s) * (s.height + kLabelHeight + kRowGap); }

void Fill(TCanvas& c, const TRect& r, TColor color) {
  c.Brush()->SetColor(color);
  c.FillRect(r);
}

// Goes through every enum value from fsNone to fsFlatBold as an int and uses that value to index
// kFrameStyleInfo.names, so the name table has to follow the enum order. In one-colour mode the
// cell is filled with kOneColour and bordered in that colour; otherwise PaintBorder uses its own
// colours.
std::vector<Item> FrameStyles(bool oneColour) {
  std::vector<Item> items;
  for (int style = fsNone; style <= fsFlatBold; ++style) {
    const auto s = static_cast<TFrameStyle>(style);
    items.push_back({kFrameStyleInfo.names[style], [s, oneColour](TCanvas& c, const TRect& r) {
                       if (oneColour) {
                         Fill(c, r, kOneColour);
                         PaintColorBorder(c, r, kOneColour, s);
                       } else {
                         PaintBorder(c, r, s);
                       }
                     }});
  }
  return items;
}

// Fills the cell with the button face colour, paints the frame, and fills the inner rectangle
// returned by PaintStyledFrame with the frame's own Color.
Item Styled(std::string label, TStyledFrame frame) {
  return {std::move(label), [frame](TCanvas& c, const TRect& r) {
            Fill(c, r, clBtnFace);
            const TRect inner = PaintStyledFrame(c, r, frame);
            Fill(c, inner, frame.Color);
          }};
}

// Gives every composite sample the same colours; callers change single fields such as BevelWidth
// or SquareFlat after this returns.
TStyledFrame Frame(TFrameStyleEx outer, int width, TFrameStyleEx inner) {
  TStyledFrame f;
  f.BorderOuter = outer;
  f.BorderWidth = width;
  f.BorderInner = inner;
  f.BorderColor = 0xE0C8A8;
  f.FlatColor = clBtnShadow;
  f.Color = clWindow;
  f.ParentColor = clBtnFace;
  return f;
}

std::vector<Item> StyledFrames() {
  TStyledFrame status = Frame(fsStatus, 0, fsPopup);
  status.BevelWidth = 2;
  TStyledFrame progress = Frame(fsNone, 0, fsFlat);
  progress.SquareFlat = true;
  TStyledFrame darker = Frame(fsFlatBold, 1, fsNone);
  darker.FlatColorAdjustment = -60;
  return {Styled("raised, 2, lowered", Frame(fsRaised, 2, fsLowered)),
          Styled("rounded outer", Frame(fsFlatRounded, 2, fsNone)),
          Styled("rounded inner", Frame(fsFlat, 1, fsFlatRounded)),
          Styled("status, popup x2", status),
          Styled("square flat", progress),
          Styled("bold, darker", darker)};
}

// PaintControlFrame receives only a width and a height, so it paints from the origin. Moving the
// viewport origin to the cell's corner puts that origin at r, and it also shifts the fill of the
// inner rectangle. The old origin is restored afterwards so later items are not painted offset.
Item ControlFrame(std::string label, TFrameStyleEx style, TColor color) {
  return {std::move(label), [style, color](TCanvas& c, const TRect& r) {
            Fill(c, r, clBtnFace);
            c.Refresh();
            win::POINT origin;
            win::HDC dc = c.Handle();
            win::OffsetViewportOrgEx(dc, r.left, r.top, &origin);
            const TRect inner = PaintControlFrame(c, RectWidth(r), RectHeight(r), style, color, clNavy, kAllSides,
                                                  false);
            Fill(c, inner, color);
            win::SetViewportOrgEx(dc, origin.x, origin.y, nullptr);
          }};
}

std::vector<Item> ControlFrames() {
  return {ControlFrame("fsFlat, window", fsFlat, clWindow),
          ControlFrame("fsFlatBold, window", fsFlatBold, clWindow),
          ControlFrame("fsLowered, window", fsLowered, clWindow),
          ControlFrame("fsLowered, cream", fsLowered, clCream),
          ControlFrame("fsRaised, window", fsRaised, clWindow),
          ControlFrame("fsButtonUp, cream", fsButtonUp, clCream)};
}

std::vector<Item> Gradients() {
  std::vector<Item> items;
  // As in FrameStyles, the enum value indexes kGradientDirectionInfo.names, so the table has to
  // follow the order from gdDiagonalUp to gdBigSquareBox.
  for (int d = gdDiagonalUp; d <= gdBigSquareBox; ++d) {
    const auto direction = static_cast<TGradientDirection>(d);
    items.push_back({kGradientDirectionInfo.names[d], [direction](TCanvas& c, const TRect& r) {
                       PaintGradient(c, r, direction, clHighlight, clWhite, 1);
                     }});
  }
  return items;
}

Item Arrow(std::string label, int style, bool enabled) {
  return {std::move(label), [style, enabled](TCanvas& c, const TRect& r) {
            // A 17 by 21 button at the cell's top-left corner, matching the picture size of the
            // arrow section. The arrow is drawn in the face that PaintButtonEdge returns inside
            // the edge.
            const TRect button = TRect{r.left, r.top, r.left + 17, r.top + 21};
            Fill(c, button, clBtnFace);
            const TRect face = PaintButtonEdge(c, button, false);
            PaintDropDownButton(c, face, style, enabled);
          }};
}

// Sets the colours shared by all glyphs, then lets change adjust one more field. The glyph is
// captured by value, so each item keeps its own settings, and it is drawn 13 by 13, the size of
// the section.
Item Glyph(std::string label, TCheckGlyphState state, TCheckDrawState draw, auto change) {
  TCheckGlyph g;
  g.State = state;
  g.DrawState = draw;
  g.FrameColor = 0x7F5A1C;
  g.HotFrameColor = 0x3C8CF0;
  g.HotFillColor = 0xC8F0FF;
  g.FocusColor = 0xE6FFFF;
  change(g);
  return {std::move(label), [g](TCanvas& c, const TRect& r) {
            PaintCheckGlyph(c, TRect{r.left, r.top, r.left + 13, r.top + 13}, g);
          }};
}

std::vector<Item> CheckGlyphs() {
  // A no-op for the glyphs that need only state and draw state.
  auto same = [](TCheckGlyph&) {};
  return {Glyph("unchecked", cgsUnchecked, cdsNormal, same),
          Glyph("checked", cgsChecked, cdsNormal, same),
          Glyph("grayed", cgsGrayed, cdsNormal, same),
          Glyph("pressed", cgsChecked, cdsPressed, same),
          Glyph("hot, interior", cgsChecked, cdsHot, same),
          Glyph("hot, frame", cgsUnchecked, cdsHot, [](TCheckGlyph& g) { g.HotTrackStyle = htsFrame; }),
          Glyph("disabled", cgsChecked, cdsDisabled, same),
          Glyph("focused", cgsChecked, cdsNormal, [](TCheckGlyph& g) { g.Focused = true; }),
          Glyph("read-only", cgsChecked, cdsNormal, [](TCheckGlyph& g) { g.ReadOnly = true; })};
}

// Puts each edge on a button-face background before its own paint function runs.
Item Edge(std::string label, std::function<void(TCanvas&, const TRect&)> paint) {
  return {std::move(label), [paint](TCanvas& c, const TRect& r) {
            Fill(c, r, clBtnFace);
            paint(c, r);
          }};
}

std::vector<Item> Edges() {
  return {Edge("button edge", [](TCanvas& c, const TRect& r) { PaintButtonEdge(c, r, false); }),
          Edge("button edge, down", [](TCanvas& c, const TRect& r) { PaintButtonEdge(c, r, true); }),
          Edge("colour button", [](TCanvas& c, const TRect& r) {
            Fill(c, r, kOneColour);
            PaintColorButtonBorder(c, r, kOneColour, false);
          }),
          Edge("colour button, down", [](TCanvas& c, const TRect& r) {
            Fill(c, r, kOneColour);
            PaintColorButtonBorder(c, r, kOneColour, true);
          }),
          Edge("focus outline", [](TCanvas& c, const TRect& r) { PaintFocusOutline(c, r); }),
          Edge("box corners", [](TCanvas& c, const TRect& r) { PaintBoxCorners(c, r, clNavy, 6); }),
          Edge("rounded flat border", [](TCanvas& c, const TRect& r) {
            Fill(c, r, clWindow);
            PaintRoundedFlatBorder(c, r, clBtnShadow, kAllSides);
          }),
          Edge("gradient ring", [](TCanvas& c, const TRect& r) {
            PaintGradientRing(c, r, gdHorizontalEnd, 0x3C8CF0, 0xC8F0FF);
          }),
          Edge("box outline", [](TCanvas& c, const TRect& r) { PaintBoxOutline(c, r, clMaroon); })};
}

// Built on the first call and kept as a function-local static, so Paint and SectionsHeight read
// the same sections.
const std::vector<Section>& Sections() {
  static const std::vector<Section> sections = {
      {"Frame styles in system colours", 64, 36, FrameStyles(false)},
      {"Frame styles in one colour", 64, 36, FrameStyles(true)},
      {"Composite borders", 84, 40, StyledFrames()},
      {"Control frames", 84, 32, ControlFrames()},
      {"Gradients, highlight to white", 100, 50, Gradients()},
      {"Drop-down arrows", 17, 21,
       {Arrow("style 0", 0, true), Arrow("style 0, disabled", 0, false), Arrow("style 1", 1, true)}},
      {"Check glyphs", 13, 13, CheckGlyphs()},
      {"Edges and outlines", 64, 28, Edges()},
  };
  return sections;
}

// Titles are bold and left-aligned, and item labels are centred. DT_NOPREFIX keeps an ampersand
// literal. The brush is cleared so the text has no background, then set back to solid because Fill
// sets only the brush colour.
void DrawLabel(TCanvas& c, const TRect& r, const std::string& text, bool bold) {
  c.Font()->SetStyle(bold ? TFontStyles{fsBold} : TFontStyles{});
  c.Brush()->SetStyle(bsClear);
  TRect place = r;
  win::DrawText(c.Handle(), text, &place, win::DT_SINGLELINE | win::DT_NOPREFIX | (bold ? win::DT_LEFT : win::DT_CENTER));
  c.Brush()->SetStyle(bsSolid);
}

}  // namespace

// Paints on its own button-face colour instead of taking its parent's colour.
TPainterSheet::TPainterSheet(TComponent* owner) : TCustomControl(owner) {
  SetColor(clBtnFace);
  SetParentColor(false);
}

// 2 * 12 + 11 * 112 = 1256 px.
int TPainterSheet::SectionsWidth() { return 2 * kMargin + kColumns * kColumnWidth; }

int TPainterSheet::SectionsHeight() {
  int height = kMargin;
  for (const Section& s : Sections()) height += SectionHeight(s);
  return height + kMargin;
}

// The font is set on every paint, and the whole client area is filled first. y then moves down by
// SectionHeight, the same amount that SectionsHeight adds up.
void TPainterSheet::Paint() {
  TCanvas& c = *Canvas();
  c.Font()->SetName("Tahoma");
  c.Font()->SetSize(8);
  c.Font()->SetColor(clBtnText);
  Fill(c, ClientRect(), clBtnFace);
  int y = kMargin;
  for (const Section& s : Sections()) {
    DrawLabel(c, TRect{kMargin, y, ClientWidth() - kMargin, y + kTitleHeight}, s.title, true);
    for (size_t i = 0; i < s.items.size(); ++i) {
      // Items fill rows from left to right; item 12 goes to column 1 of row 1.
      const int column = static_cast<int>(i) % kColumns, row = static_cast<int>(i) / kColumns;
      const int cellLeft = kMargin + column * kColumnWidth;
      const int top = y + kTitleHeight + row * (s.height + kLabelHeight + kRowGap);
      // Centres the picture in its cell; a 64-px picture starts (112 - 64) / 2 = 24 px in.
      const int left = cellLeft + (kColumnWidth - s.width) / 2;
      s.items[i].paint(c, TRect{left, top, left + s.width, top + s.height});
      // The label band starts 2 px below the picture, spans the full cell width and ends 18 px
      // below the picture.
      DrawLabel(c, TRect{cellLeft, top + s.height + 2, cellLeft + kColumnWidth, top + s.height + kLabelHeight},
                s.items[i].label, false);
    }
    y += SectionHeight(s);
  }
}

}  // namespace qelo::ct::sheet
