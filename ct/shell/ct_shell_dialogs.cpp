/*
 * Publishes the folder dialogs' properties to form files and runs the folder dialog. Form
 * placement is stored as one binary FormData value: WriteFormData writes it and ReadFormData
 * checks it before taking it in. Execute refuses a nested call and hands over to Run. Run makes a
 * TCtSelectFolderForm, copies the dialog's settings and look into it, shows it modally, reads the
 * placement and chosen folder back, and frees the form on every path.
 */
#include "ct_shell_dialogs.h"

#include <cstring>

#include "vcl/form_file.h"

namespace qelo::ct {

using namespace vcl;

namespace {

// The caption used when Title is empty.
constexpr const char* kBrowseForFolder = "Browse for Folder";
constexpr const char* kOkGlyph = "CTCOMMON_OK";
constexpr const char* kCancelGlyph = "CTCOMMON_CANCEL";
// The highest window-state and position values ReadFormData accepts from the stored bytes.
constexpr int kLastWindowState = wsMaximized;
constexpr int kLastPosition = poOwnerFormCenter;

// Appends the value's four bytes in the machine's own byte order, so Int32At reads them back as
// they were written.
void PutInt32(std::vector<uint8_t>& stream, int32_t value) {
  uint8_t bytes[sizeof value];
  std::memcpy(bytes, &value, sizeof value);
  stream.insert(stream.end(), bytes, bytes + sizeof value);
}

// The caller must make sure four bytes exist at `offset`; ReadFormData checks the stream's size
// before any call.
int32_t Int32At(const std::vector<uint8_t>& stream, std::size_t offset) {
  int32_t value = 0;
  std::memcpy(&value, stream.data() + offset, sizeof value);
  return value;
}

// The form hands its look to OK and Cancel.
void StyleButton(TCtBitBtn& button, const TCtShellDialog& dialog, const char* glyph) {
  button.SetColor(dialog.ButtonColor());
  button.SetHotTrack(dialog.HotTrack());
  button.SetHighlightColor(dialog.HighlightColor());
  button.SetHotTrackColor(dialog.HotTrackColor());
  button.SetHotTrackColorType(dialog.HotTrackColorType());
  // Without ShowButtonGlyphs no glyph is set, and the button keeps whatever it already had.
  if (dialog.ShowButtonGlyphs()) button.SetGlyphName(glyph);
}

// Tool buttons take only the gradient, selection and visual-style settings; the button colour and
// hot-track settings go to OK and Cancel alone.
void StyleToolButton(TCtToolButton& button, const TCtShellDialog& dialog) {
  button.SetGradientColorStyle(dialog.ToolBtnGradientColorStyle());
  button.SetSelectionColorStart(dialog.ToolBtnSelectionColorStart());
  button.SetSelectionColorStop(dialog.ToolBtnSelectionColorStop());
  button.SetSelectionFrameColor(dialog.ToolBtnSelectionFrameColor());
  button.SetVisualStyle(dialog.ToolBtnVisualStyle());
}

}  // namespace

// ---- the shared dialog ---------------------------------------------------------------

const ClassInfo& TCtShellDialog::StaticClass() {
  using T = TCtShellDialog;
  // Built once, on the first call. FormData has no getter or setter here; the lambda below reads
  // it.
  static const ClassInfo info =
      ClassBuilder<T>("TCtShellDialog", TComponent::StaticClass())
          .Enum("FormPosition", kPositionInfo, &T::FormPosition, &T::SetFormPosition)
          .Integer("FormLeft", &T::FormLeft, &T::SetFormLeft)
          .Integer("FormTop", &T::FormTop, &T::SetFormTop)
          .Integer("FormWidth", &T::FormWidth, &T::SetFormWidth)
          .Integer("FormHeight", &T::FormHeight, &T::SetFormHeight)
          .Enum("FormWindowState", kWindowStateInfo, &T::FormWindowState, &T::SetFormWindowState)
          .Color("FrameColor", &T::FrameColor, &T::SetFrameColor)
          .Enum("FrameStyle", kFrameStyleInfo, &T::FrameStyle, &T::SetFrameStyle)
          .Boolean("FrameVisible", &T::FrameVisible, &T::SetFrameVisible)
          .Enum("FramingPreference", kFramingPreferenceInfo, &T::FramingPreference, &T::SetFramingPreference)
          .Color("ButtonColor", &T::ButtonColor, &T::SetButtonColor)
          .Boolean("ShowButtonGlyphs", &T::ShowButtonGlyphs, &T::SetShowButtonGlyphs)
          .Boolean("HotTrack", &T::HotTrack, &T::SetHotTrack)
          .Color("HighlightColor", &T::HighlightColor, &T::SetHighlightColor)
          .Color("HotTrackColor", &T::HotTrackColor, &T::SetHotTrackColor)
          .Enum("HotTrackColorType", kCtHotTrackColorTypeInfo, &T::HotTrackColorType, &T::SetHotTrackColorType)
          .Enum("ToolBtnGradientColorStyle", kCtGradientColorStyleInfo, &T::ToolBtnGradientColorStyle,
                &T::SetToolBtnGradientColorStyle)
          .Color("ToolBtnSelectionColorStart", &T::ToolBtnSelectionColorStart, &T::SetToolBtnSelectionColorStart)
          .Color("ToolBtnSelectionColorStop", &T::ToolBtnSelectionColorStop, &T::SetToolBtnSelectionColorStop)
          .Color("ToolBtnSelectionFrameColor", &T::ToolBtnSelectionFrameColor, &T::SetToolBtnSelectionFrameColor)
          .Enum("ToolBtnVisualStyle", kCtVisualStyleInfo, &T::ToolBtnVisualStyle, &T::SetToolBtnVisualStyle)
          .Event("OnInitialized", &T::OnInitialized)
          .Event("OnFormShow", &T::OnFormShow)
          .Event("OnFormClose", &T::OnFormClose)
          .Defined("FormData",
                   [](TObject& self, const FormValue& value) {
                     // Either failure stops the read. ReadFormData checks everything before it
                     // assigns anything, so a rejected value leaves the placement fields
                     // unchanged.
                     if (value.type != FormValue::Type::Binary) throw EReadError("FormData must be binary data");
                     if (!static_cast<T&>(self).ReadFormData(value.bytes)) throw EReadError("FormData is damaged");
                   })
          .Done();
  return info;
}

TCtShellDialog::TCtShellDialog(TComponent* owner) : TComponent(owner) {}

bool TCtShellDialog::Execute() {
  // A second Execute made while Run is still under way, such as from one of the dialog's event
  // handlers, throws instead of opening another form.
  if (executing_) throw vcl::Exception(ClassName() + " already executing");
  TFlagScope running(executing_);
  return Run();
}

// Layout: left, top, width and height as four 32-bit values at offsets 0, 4, 8 and 12, then the
// window state at 16 and the position at 17. ReadFormData reads exactly these offsets.
void TCtShellDialog::WriteFormData(std::vector<uint8_t>& stream) const {
  for (int32_t value : {formLeft_, formTop_, formWidth_, formHeight_}) PutInt32(stream, value);
  stream.push_back(static_cast<uint8_t>(formWindowState_));
  stream.push_back(static_cast<uint8_t>(formPosition_));
}

bool TCtShellDialog::ReadFormData(const std::vector<uint8_t>& stream) {
  // A stream that is too short, or that holds an out-of-range state or position byte, is refused
  // before any field changes. The bytes are unsigned, so only the upper bound needs a check.
  if (stream.size() < kFormDataSize) return false;
  const uint8_t state = stream[16], position = stream[17];
  if (state > kLastWindowState || position > kLastPosition) return false;
  formLeft_ = Int32At(stream, 0);
  formTop_ = Int32At(stream, 4);
  formWidth_ = Int32At(stream, 8);
  formHeight_ = Int32At(stream, 12);
  formWindowState_ = static_cast<TWindowState>(state);
  formPosition_ = static_cast<TPosition>(position);
  return true;
}

// ---- the folder selection dialog ---------------------------------------------------------

const ClassInfo& TCtCustomSelectFolderDialog::StaticClass() {
  using T = TCtCustomSelectFolderDialog;
  // BaseFolder is registered as an object property without a setter, so a form file fills the
  // locator the constructor made.
  static const ClassInfo info =
      ClassBuilder<T>("TCtCustomSelectFolderDialog", TCtShellDialog::StaticClass())
          .String("Title", &T::Title, &T::SetTitle)
          .Object<TCtShellLocator>("BaseFolder", &T::BaseFolder)
          .Set("Options", kSelectFolderDialogOptionInfo, &T::Options, &T::SetOptions)
          .Event("OnAddItem", &T::OnAddItem)
          .Event("OnSelChange", &T::OnSelChange)
          .Done();
  return info;
}

const ClassInfo& TCtSelectFolderDialog::StaticClass() {
  static const ClassInfo info =
      ClassBuilder<TCtSelectFolderDialog>("TCtSelectFolderDialog", TCtCustomSelectFolderDialog::StaticClass()).Done();
  return info;
}

void RegisterCtShellDialogClasses() {
  // The lambda runs only on the first call. The folder form's classes are registered before the
  // dialog class.
  static const bool registered = [] {
    RegisterCtShellFolderFormClasses();
    RegisterClasses({&TCtSelectFolderDialog::StaticClass()});
    return true;
  }();
  (void)registered;
}

// Both locators exist from construction on, so BaseFolder and the selected-folder locator are
// never null.
TCtCustomSelectFolderDialog::TCtCustomSelectFolderDialog(TComponent* owner)
    : TCtShellDialog(owner),
      baseFolder_(std::make_unique<TCtShellLocator>()),
      selectedFolder_(std::make_unique<TCtShellLocator>()) {}

TCtCustomSelectFolderDialog::~TCtCustomSelectFolderDialog() = default;

// The form is made with Application as its owner, but Run frees it itself when it is done.
TCtSelectFolderForm* TCtCustomSelectFolderDialog::CreateForm() { return new TCtSelectFolderForm(Application()); }

// The cursor is the hourglass while the form is made and read back, the
// normal one while the user works in it.
bool TCtCustomSelectFolderDialog::Run() {
  // form_ is set only while a form is in use, so a Run started during another one's ShowModal
  // throws here.
  if (form_) throw vcl::Exception("TCtSelectFolderDialog form already active");
  TScreenCursorScope hourglass;
  TCtSelectFolderForm* form = CreateForm();
  TModalResult result = mrNone;
  try {
    CopySettingsToForm(*form);
    // form_ is set after the settings are copied and before OnInitialized, so the handler sees the
    // form already set up.
    form_ = form;
    if (OnInitialized) OnInitialized(this);
    {
      // The normal cursor lasts only for ShowModal; the hourglass is back while the results are
      // read.
      TScreenCursorScope normal(crDefault);
      result = form->ShowModal();
    }
    // At design time nothing is read back into the component.
    if (!ComponentState().Contains(csDesigning)) CopyResultsFromForm(*form);
  } catch (...) {
    // On any exception, form_ is cleared and the form freed before rethrowing, so a later Run is
    // not refused.
    form_ = nullptr;
    form->Free();
    throw;
  }
  form_ = nullptr;
  form->Free();
  return result == mrOk;
}

void TCtCustomSelectFolderDialog::CopySettingsToForm(TCtSelectFolderForm& form) {
  form.OnSelChange = OnSelChange;
  form.OnFormShow = OnFormShow;
  form.OnFormClose = OnFormClose;
  form.ShellTree->OnAddItem = OnAddItem;
  form.SetStatusText(StatusText());

  form.SetPosition(FormPosition());
  // poDesigned takes only the stored left and top. The size stays the form's own unless a stored
  // value is positive: with FormWidth 0 the form keeps its width.
  if (FormPosition() == poDesigned) form.SetBounds(FormLeft(), FormTop(), form.Width(), form.Height());
  if (FormWidth() > 0) form.SetWidth(FormWidth());
  if (FormHeight() > 0) form.SetHeight(FormHeight());
  form.SetWindowState(FormWindowState());

  form.ApplyOptions(Options());
  form.SetCaption(title_.empty() ? kBrowseForFolder : title_);

  TCtShellTree& tree = *form.ShellTree;
  tree.SetFrameColor(FrameColor());
  tree.SetFrameStyle(FrameStyle());
  tree.SetFrameVisible(FrameVisible());
  tree.SetFramingPreference(FramingPreference());

  StyleButton(*form.btnOk, *this, kOkGlyph);
  StyleButton(*form.btnCancel, *this, kCancelGlyph);
  StyleToolButton(*form.btnNewFolder, *this);
  StyleToolButton(*form.btnDeleteFolder, *this);
  form.CtStatusBar1->SetVisualStyle(ToolBtnVisualStyle());

  // The base folder reaches the tree before the selection, so the selection is taken against the
  // new base.
  tree.SetBaseFolder(baseFolder_.get());
  tree.SetSelectedFolder(selectedFolder_.get());
}

// The placement is kept after Cancel too; the folder only after OK.
void TCtCustomSelectFolderDialog::CopyResultsFromForm(TCtSelectFolderForm& form) {
  // The normal bounds are stored, not the current ones, and the window state is stored on its own.
  // A maximized form therefore keeps its restored size.
  const TRect normal = form.NormalBoundsRect();
  SetFormLeft(normal.left);
  SetFormTop(normal.top);
  SetFormWidth(normal.right - normal.left);
  SetFormHeight(normal.bottom - normal.top);
  SetFormWindowState(form.WindowState());
  SetFormPosition(form.Position());
  // Only OK updates the dialog's selected folder; after Cancel it stays as it was.
  if (form.ModalResult() == mrOk) selectedFolder_->Assign(form.ShellTree->SelectedFolder());
}

}  // namespace qelo::ct
