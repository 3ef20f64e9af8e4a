/*
 * Builds a docking demo: three panels set up as dock sites (top, left and client), and five tool
 * panels docked into them with ManualDock. NewTool keeps the first edit it creates, and
 * ShowDockSheetStates focuses that edit once the sheet can take focus.
 */
#include "dock_sheet.h"

#include "ct/panel/ct_panel.h"
#include "vcl/stdctrls/edit.h"

namespace qelo::ct::sheet {

using namespace vcl;

namespace {

TEdit* focusedEdit = nullptr;

TCtPanel* NewSite(TWinControl* parent, TAlign align, int size) {
  auto* site = new TCtPanel(parent);
  site->SetParent(parent);
  site->SetAlign(align);
  // The size is a width for left and right sites and a height otherwise; the client site passes 0.
  if (align == alLeft || align == alRight) site->SetWidth(size);
  else site->SetHeight(size);
  site->SetBorderOuter(fsLowered);
  site->SetDockSite(true);
  site->SetUseDockManager(true);
  return site;
}

// A docked control: a panel holding an edit, so that it can hold the focus.
TCtPanel* NewTool(TWinControl* owner, const std::string& caption, TColor colour) {
  auto* tool = new TCtPanel(owner);
  tool->SetParent(owner);
  tool->SetBounds(0, 0, 120, 80);
  tool->SetCaption(caption);
  tool->SetBorderOuter(fsNone);
  tool->SetColor(colour);
  tool->SetAlignmentVertical(avBottom);
  auto* edit = new TEdit(owner);
  edit->SetParent(tool);
  edit->SetBounds(6, 6, 100, 22);
  edit->SetText(caption);
  // Only the first tool's edit ("Folders") is kept. The pointer is file-scope and never reset.
  if (!focusedEdit) focusedEdit = edit;
  return tool;
}

}  // namespace

void AddDockSheet(TWinControl* parent) {
  TCtPanel* bar = NewSite(parent, alTop, 84);
  TCtPanel* side = NewSite(parent, alLeft, 220);
  TCtPanel* plain = NewSite(parent, alClient, 0);
  plain->SetShowDockClientCaptions(false);
  plain->SetCaption("Framework grabbers");

  TCtPanel* tree = NewTool(parent, "Folders", clWindow);
  TCtPanel* properties = NewTool(parent, "Properties", 0xF8F0E8);
  tree->ManualDock(side);
  // Properties is docked inside the side site, below the Folders tool.
  properties->ManualDock(side, tree, alBottom);
  TCtPanel* search = NewTool(parent, "Search", clWindow);
  TCtPanel* filter = NewTool(parent, "Filter", 0xF8F0E8);
  search->ManualDock(bar);
  // Filter is docked to the right of Search in the top bar.
  filter->ManualDock(bar, search, alRight);
  NewTool(parent, "Preview", clWindow)->ManualDock(plain);
}

void ShowDockSheetStates() {
  // CanFocus guards against calling SetFocus while the edit cannot take focus.
  if (focusedEdit && focusedEdit->CanFocus()) focusedEdit->SetFocus();
}

}  // namespace qelo::ct::sheet
