/*
 * Builds and runs the window of the folder selection dialog and shortens the selected path for its
 * status bar. The constructor registers the classes the form file needs, reads the form and loads
 * the tool pictures. ApplyOptions then maps the dialog options onto the buttons and the shell
 * tree. DoShow fills the tree, lays out the controls and sets the captions. Every later selection
 * change or resize rewrites the status text through ShowSelectedPath, which uses MinimizePathText
 * to measure the path in the form's font.
 */
#include "ct_shell_folder_form.h"

#include <algorithm>

#include "ct/common/ct_resources.h"
#include "ct_shell_resources.h"
#include "vcl/form_reader.h"
#include "vcl/graphics/png_image.h"
#include "win/window/window.h"

namespace qelo::ct {

using namespace vcl;

// The names follow the enum's declaration order, so each name's position equals its option's
// value.
const EnumInfo kSelectFolderDialogOptionInfo{
    "TCtSelectFolderDialogOption",
    {"sfdoCreateDeleteButtons", "sfdoContextMenus", "sfdoReadOnly", "sfdoIncludeNonFolders", "sfdoOleDrag",
     "sfdoOleDrop", "sfdoCreateFolderIcon", "sfdoDeleteFolderIcon", "sfdoVirtualFolders", "sfdoShowHidden"}};

namespace {

constexpr const char* kBrowseForFolder = "Browse for Folder";
constexpr const char* kOkCaption = "OK";
constexpr const char* kCancelCaption = "Cancel";
constexpr const char* kCreateFolderCaption = "Create Folder";
constexpr const char* kDeleteCaption = "Delete";
constexpr const char* kFormFont = "MS Sans Serif";
// These indices follow kToolPictures: new folder at 0, delete at 2, each followed by its disabled
// picture.
constexpr int kNewFolderImage = 0, kDeleteImage = 2;
// The status text keeps this far from the bar's right end.
constexpr int kStatusTextMargin = 20;

// The tool pictures in image-list order: new folder, the same disabled,
// delete, the same disabled.
constexpr const char* kToolPictures[] = {"CTSELECTFOLDER_NEWFOLDER", "CTSELECTFOLDER_NEWFOLDER_DISABLED",
                                         "CTSELECTFOLDER_DELETE", "CTSELECTFOLDER_DELETE_DISABLED"};

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// "/" becomes empty; a leading separator is set aside and a leading "...\"
// dropped; then the first folder goes and "...\" stands in its place.
std::string DropFirstFolder(std::string folder) {
  // Worked example "C:/a/b/c/file.txt" through MinimizePathText: "/a/b/c/" becomes "/.../b/c/",
  // then "/.../c/", then "/.../".
  if (folder.size() == 1 && IsSeparator(folder[0])) return {};
  std::string lead;
  if (!folder.empty() && IsSeparator(folder[0])) {
    lead = folder.substr(0, 1);
    folder.erase(0, 1);
  }
  // A folder already shortened loses its ".../" here before the next folder is dropped. Without
  // this the ellipsis itself would be counted as a folder.
  if (folder.size() >= 4 && folder.compare(0, 3, "...") == 0 && IsSeparator(folder[3])) folder.erase(0, 4);
  const std::size_t separator = folder.find_first_of("/\\");
  // A folder text with no separator left, such as "abc", becomes empty rather than "...".
  folder = separator == std::string::npos ? std::string() : "..." + folder.substr(separator, 1) + folder.substr(separator + 1);
  return lead + folder;
}

bool IsEllipsisFolder(const std::string& folder) {
  // This is true only for the fully shortened "/.../" (either separator), the step before the
  // drive and the ellipsis go.
  return folder.size() == 5 && IsSeparator(folder[0]) && folder.compare(1, 3, "...") == 0 && IsSeparator(folder[4]);
}

}  // namespace

std::string MinimizePathText(const std::string& path, TCanvas& canvas, int maxWidth) {
  const std::size_t last = path.find_last_of("/\\");
  std::string folder = last == std::string::npos ? std::string() : path.substr(0, last + 1);
  const std::string name = last == std::string::npos ? path : path.substr(last + 1);
  std::string drive;
  // A drive prefix like "C:" is kept apart so that it can be dropped on its own.
  if (folder.size() >= 2 && folder[1] == ':') {
    drive = folder.substr(0, 2);
    folder.erase(0, 2);
  }
  std::string result = path;
  // The loop stops once the text fits, or once only the name is left, even if the name alone is
  // too wide. Continuing the trace, "/.../" turns into ".../" with the drive cleared
  // ("…/file.txt"), then into "" ("file.txt").
  while ((!folder.empty() || !drive.empty()) && canvas.TextWidth(result) > maxWidth) {
    if (IsEllipsisFolder(folder)) {
      drive.clear();
      folder = folder.substr(1);
    } else if (!folder.empty()) {
      folder = DropFirstFolder(folder);
    } else {
      // Only the drive is left to remove.
      drive.clear();
    }
    result = drive + folder + name;
  }
  return result;
}

// ---- class -------------------------------------------------------------------------

const ClassInfo& TCtSelectFolderForm::StaticClass() {
  using T = TCtSelectFolderForm;
  // The field and method names must match the names the form file uses, so that reading it can
  // bind the controls and event handlers. The function-local static builds the description once.
  static const ClassInfo info = ClassBuilder<T>("TCtSelectFolderForm", TForm::StaticClass())
                                    .Field("btnNewFolder", &T::btnNewFolder)
                                    .Field("btnDeleteFolder", &T::btnDeleteFolder)
                                    .Field("ShellTree", &T::ShellTree)
                                    .Field("ButtonPanel", &T::ButtonPanel)
                                    .Field("btnOk", &T::btnOk)
                                    .Field("btnCancel", &T::btnCancel)
                                    .Field("CtStatusBar1", &T::CtStatusBar1)
                                    .Field("ImageList1", &T::ImageList1)
                                    .Method("FormCreate", &T::FormCreate)
                                    .Method("FormResize", &T::FormResize)
                                    .Method("ShellTreeChange", &T::ShellTreeChange)
                                    .Method("CreateBtnClick", &T::CreateBtnClick)
                                    .Method("DeleteBtnClick", &T::DeleteBtnClick)
                                    .Done();
  return info;
}

void RegisterCtShellFolderFormClasses() {
  // The lambda runs only on the first call, so repeated form creation registers nothing twice.
  static const bool registered = [] {
    RegisterCtShellTreeClasses();
    RegisterCtToolButtonClasses();
    RegisterCtBitBtnClasses();
    RegisterCtBarClasses();
    RegisterCtPictureResources();
    RegisterPictureResources(CtShellResources());
    return true;
  }();
  (void)registered;
}

TCtSelectFolderForm::TCtSelectFolderForm(TComponent* owner) : TForm(owner) {
  // Registration must come before the read, or the form file's control classes could not be
  // resolved.
  RegisterCtShellFolderFormClasses();
  ReadComponentResource(*this, CtShellResources());
  // This runs after the read because ImageList1 is only assigned by the form file.
  LoadToolPictures();
}

void TCtSelectFolderForm::LoadToolPictures() {
  // The pictures are added in kToolPictures order, which the image indices in ApplyOptions depend
  // on.
  ImageList1->SetSize(16, 16);
  for (const char* name : kToolPictures) {
    TPngImage picture;
    picture.LoadFromResourceName(CtShellResources(), name);
    ImageList1->Add(&picture);
  }
}

// ---- options -----------------------------------------------------------------------

void TCtSelectFolderForm::ApplyOptions(TCtSelectFolderDialogOptions options) {
  options_ = options;
  // Without sfdoCreateDeleteButtons both tool buttons are hidden; FormResize then starts the tree
  // at the top.
  const bool buttons = options.Contains(sfdoCreateDeleteButtons);
  btnNewFolder->SetVisible(buttons);
  btnDeleteFolder->SetVisible(buttons);
  struct Mapping {
    TCtSelectFolderDialogOption option;
    TCtShellTreeOption treeOption;
  };
  static constexpr Mapping kMappings[] = {
      {sfdoContextMenus, stoContextMenus}, {sfdoIncludeNonFolders, stoIncludeNonFolders},
      {sfdoOleDrag, stoOleDrag},           {sfdoOleDrop, stoOleDrop},
      {sfdoVirtualFolders, stoVirtualFolders}, {sfdoShowHidden, stoShowHidden}};
  // Starting from the tree's current options leaves every tree option outside the six mapped ones
  // as it was.
  TCtShellTreeOptions treeOptions = ShellTree->Options();
  for (const Mapping& m : kMappings)
    options.Contains(m.option) ? treeOptions.Include(m.treeOption) : treeOptions.Exclude(m.treeOption);
  ShellTree->SetOptions(treeOptions);
  ShellTree->SetReadOnly(options.Contains(sfdoReadOnly));
  const bool newIcon = options.Contains(sfdoCreateFolderIcon);
  const bool deleteIcon = options.Contains(sfdoDeleteFolderIcon);
  // An index of -1 leaves a button without a picture.
  btnNewFolder->SetImageIndex(newIcon ? kNewFolderImage : -1);
  btnDeleteFolder->SetImageIndex(deleteIcon ? kDeleteImage : -1);
  // If either picture is missing, both buttons lose their flat look together.
  if (!newIcon || !deleteIcon) {
    btnNewFolder->SetFlat(false);
    btnDeleteFolder->SetFlat(false);
  }
}

void TCtSelectFolderForm::SetStatusText(const std::string& text) { CtStatusBar1->SetSimpleCaption(text); }

// ---- events ------------------------------------------------------------------------

void TCtSelectFolderForm::FormCreate(TObject*) {
  ShellTree->SetShowRoot(true);
  // Below everything, so that it stays the bottom-most control. Before
  // the window exists the form file's client height is the one that holds.
  CtStatusBar1->SetTop(std::max(Height(), ClientHeight()));
}

void TCtSelectFolderForm::DoShow() {
  TForm::DoShow();
  Font()->SetName(kFormFont);
  TCtShellTreeOptions options = ShellTree->Options();
  // stoAutoFill is switched on only now, so the tree is filled on show and not while the settings
  // are applied.
  ShellTree->SetOptions(options.Include(stoAutoFill));
  ShellTree->FillTree();
  FormResize(this);  // the size the dialog gave before the window existed
  // SetCaptions runs after show, so a title set beforehand survives, and only an empty caption
  // gets the default.
  SetCaptions();
  // The handler runs last and sees a filled tree, laid-out controls and the final captions.
  if (OnFormShow) OnFormShow(this);
}

void TCtSelectFolderForm::DoHide() {
  TForm::DoHide();
  if (OnFormClose) OnFormClose(this);
}

void TCtSelectFolderForm::SetCaptions() {
  btnOk->SetCaption(kOkCaption);
  btnCancel->SetCaption(kCancelCaption);
  btnNewFolder->SetCaption(kCreateFolderCaption);
  btnDeleteFolder->SetCaption(kDeleteCaption);
  if (Caption().empty()) SetCaption(kBrowseForFolder);
}

void TCtSelectFolderForm::ShowSelectedPath(const std::string& path) {
  // A throwaway canvas on the screen's device context, with the form's font, measures the text as
  // the status bar will draw it.
  win::DCScope screen(nullptr, win::DCScope::Area::kClient);
  TCanvas measure;
  TCanvasContextScope context(measure, screen.dc());
  measure.Font()->Assign(Font());
  // With kStatusTextMargin at 20, a 300-pixel bar allows 280 pixels of path text.
  SetStatusText(MinimizePathText(path, measure, CtStatusBar1->Width() - kStatusTextMargin));
}

// Virtual folders (no path) take neither a new folder nor a deletion; the
// tree's first node is never deleted from here.
void TCtSelectFolderForm::ShellTreeChange(TObject*, TTreeNode* node) {
  TCtShellTreeData* data = ShellTree->TreeData(node);
  // Nodes without shell data leave the status text and buttons as they were.
  if (!data) return;
  const std::string path = data->PathName();
  ShowSelectedPath(path);
  btnNewFolder->SetEnabled(!path.empty());
  btnDeleteFolder->SetEnabled(!path.empty() && node->AbsoluteIndex() != 0);
  if (OnSelChange) OnSelChange(this, data->AbsoluteIdList());
}

void TCtSelectFolderForm::FormResize(TObject*) {
  int top = 8;
  // The tree starts 4 pixels below the first visible tool button, or at 8 when both are hidden.
  if (btnNewFolder->Visible()) top = btnNewFolder->Top() + btnNewFolder->Height() + 4;
  else if (btnDeleteFolder->Visible()) top = btnDeleteFolder->Top() + btnDeleteFolder->Height() + 4;
  const int left = ShellTree->Left();
  // The tree leaves 24 pixels of the form width and ends 4 pixels above the button panel.
  ShellTree->SetBounds(left, top, Width() - 24, ButtonPanel->Top() - 4 - top);
  // Cancel sits 8 pixels from the right edge and OK 8 pixels left of Cancel.
  btnCancel->SetLeft(ClientWidth() - btnCancel->ClientWidth() - 8);
  btnOk->SetLeft(btnCancel->Left() - btnOk->ClientWidth() - 8);
  // The status bar's width may have changed, so the path is shortened again for the selected node.
  if (TCtShellTreeData* data = ShellTree->TreeData(ShellTree->Selected())) ShowSelectedPath(data->PathName());
}

void TCtSelectFolderForm::CreateBtnClick(TObject*) { ShellTree->CreateNewFolder(); }

void TCtSelectFolderForm::DeleteBtnClick(TObject*) {
  // This runs the shell's "delete" verb on the selected node; the refresh afterwards drops a
  // removed folder from the tree.
  ShellTree->DoCommandForNode(ShellTree->Selected(), "delete");
  ShellTree->RefreshNodes();
}

void TCtSelectFolderForm::Dispatch(TMessage& m) {
  TForm::Dispatch(m);
  // After the base handling, only WM_GETMINMAXINFO is touched, raising the minimum size the user
  // can drag to kMinTrackWidth by kMinTrackHeight.
  if (m.Msg != win::WM_GETMINMAXINFO) return;
  auto* info = reinterpret_cast<win::MINMAXINFO*>(m.LParam);
  info->ptMinTrackSize = win::POINT{kMinTrackWidth, kMinTrackHeight};
}

}  // namespace qelo::ct
