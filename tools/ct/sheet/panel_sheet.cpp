/*
 * Places six TCtPanel demonstrations in a row under a "Panels" caption. Panel creates each panel
 * in its numbered slot at 124 by 80 px, then the sheet changes its borders, text placement, visual
 * style, grid or enabled state.
 */
#include "panel_sheet.h"

#include <string>

#include "ct/panel/ct_panel.h"
#include "sheet_label.h"
#include "vcl/controls/stdctrls.h"

namespace qelo::ct::sheet {

using namespace vcl;

namespace {

constexpr int kMargin = 12;
constexpr int kLabelHeight = 18;
// Slot index sets left = 12 + index * 134, so slot 5 starts at x 682 and ends at 806.
constexpr int kPanelWidth = 124, kPanelHeight = 80, kGap = 10;

TCtPanel* Panel(TWinControl* parent, const std::string& caption, int index, int top) {
  auto* panel = new TCtPanel(parent);
  panel->SetParent(parent);
  panel->SetBounds(kMargin + index * (kPanelWidth + kGap), top, kPanelWidth, kPanelHeight);
  panel->SetCaption(caption);
  return panel;
}

}  // namespace

void AddPanelSheet(TWinControl* parent, int top, int) {
  AddSheetLabel(parent, "Panels", Rect(kMargin, top, kMargin + 300, top + kLabelHeight));
  // From here, top is the row of panels, 4 px below the caption.
  top += kLabelHeight + 4;

  Panel(parent, "Raised", 0, top);

  TCtPanel* lowered = Panel(parent, "Raised, lowered, top left", 1, top);
  lowered->SetBorderInner(fsLowered);
  lowered->SetBorderWidth(2);
  lowered->SetAlignment(taLeftJustify);
  lowered->SetAlignmentVertical(avTop);
  lowered->SetTextMargin(4);
  lowered->SetTextMarginVertical(2);

  TCtPanel* gradient = Panel(parent, "Gradient, bottom right", 2, top);
  gradient->SetBorderOuter(fsFlatRounded);
  gradient->SetVisualStyle(vsGradient);
  gradient->SetAlignment(taRightJustify);
  gradient->SetAlignmentVertical(avBottom);
  gradient->SetTextMargin(6);

  TCtPanel* grid = Panel(parent, "Dotted grid", 3, top);
  grid->SetBorderOuter(fsFlat);
  grid->SetColor(clWindow);
  grid->SetShowGrid(true);

  TCtPanel* lines = Panel(parent, "Grid lines", 4, top);
  lines->SetBorderOuter(fsFlatBold);
  lines->SetColor(clWindow);
  lines->SetShowGrid(true);
  lines->SetGridStyle(gsSolidLines);
  lines->SetGridXSize(16);
  lines->SetGridYSize(16);

  TCtPanel* disabled = Panel(parent, "Disabled", 5, top);
  disabled->SetBorderOuter(fsLowered);
  disabled->SetAlignmentVertical(avTop);
  disabled->SetTextMarginVertical(4);
  // The child is owned by the sheet's parent but parented to the disabled panel, so it is placed
  // inside it at 12, 30. The panel is disabled only after the child has been added.
  auto* inner = new TCtPanel(parent);
  inner->SetParent(disabled);
  inner->SetBounds(12, 30, 100, 38);
  inner->SetCaption("Child");
  disabled->SetEnabled(false);
}

}  // namespace qelo::ct::sheet
