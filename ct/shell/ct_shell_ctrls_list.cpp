/*
 * Implements the shell list's item data and the list control's setup, teardown, properties, tree
 * link, window messages and shell UI objects. Each item's TCtShellListData owns its relative id
 * list and builds the absolute list, name and default column texts from its owner's folder on
 * first use; SetRelIdList drops those caches. The list owns the data through ownData_, and
 * ListData only returns pointers found there; FreeItemData runs on each LVN_DELETEITEM and from
 * ClearItems. Captions, column texts and icons are given on demand through LVN_GETDISPINFO. Folder
 * changes go from the locator's OnChange to FolderLocatorChanged, guarded by folderChanging_ so
 * the linked tree's answer does not change the folder again.
 */
#include "ct_shell_ctrls_list.h"

#include <ctime>
#include <utility>

#include "ct_shell_ctrls_unit.h"
#include "ct_shell_intf.h"
#include "shell/errors.h"
#include "shell/file_info.h"
#include "shell/namespace.h"
#include "shell/volumes.h"
#include "vcl/controls/forms.h"
#include "vcl/controls/timer.h"
#include "vcl/sysutils.h"
#include "win/controls/lists/control_data.h"

namespace qelo::ct {

using namespace vcl;

// The names follow the enum's order, so each name's index is its option's bit; the Options
// property is written and read by these names, so they must stay in step with TCtShellListOption.
const EnumInfo kShellListOptionInfo{
    "TCtShellListOption",
    {"sloAutoFill", "sloVirtualFolders", "sloDesignInteractive", "sloDefaultKeyHandling", "sloContextMenus",
     "sloNoBrowse", "sloUnused6", "sloDynamicRefresh", "sloFilesOnly", "sloOleDrag", "sloOleDrop", "sloUnused11",
     "sloShowHidden", "sloStreamFolders"}};

namespace {

// What an item's data asks its folder; shell32 6.0 also tells streams.
constexpr shell::ULONG kDataAttributes = 0x700F0037;
// Asked for in place of kDataAttributes when StreamsTold is true.
constexpr shell::ULONG kDataAttributesWithStream = 0x704F0037;
constexpr uint32_t kStreamAttributeVersion = 0x5FFFF;

// Compares only the most significant half of shell32's file version, and only a strictly greater
// value counts.
bool StreamsTold() { return Shell32FileVersion().mostSignificant > kStreamAttributeVersion; }

// Kilobytes rounded up, in groups of three digits: "1,234KB".
std::string SizeText(uint64_t bytes) {
  // Rounds up to whole kilobytes: 0 bytes gives "0", 1 and 1024 give "1", 1025 gives "2".
  const std::string digits = std::to_string((bytes + 1023) / 1024);
  std::string grouped;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes before each digit with a multiple of three digits left after it: "1234567" gets
    // commas before the 2 (six left) and the 5 (three left), giving "1,234,567KB".
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  return grouped + "KB";
}

// A file time (100-ns units since 1601) in local time, short date and time.
std::string ModifiedText(int64_t fileTime) {
  // The 1601-to-1970 offset in 100-ns units; the difference divided by 10,000,000 gives Unix
  // seconds.
  constexpr int64_t kUnixEpoch = 116444736000000000LL;
  const std::time_t seconds = static_cast<std::time_t>((fileTime - kUnixEpoch) / 10000000);
  std::tm local{};
  localtime_r(&seconds, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
  return text;
}

}  // namespace

// ---- item data -----------------------------------------------------------------------

TCtShellListData::TCtShellListData(TCtCustomShellList* owner, LPITEMIDLIST relative)
    : owner_(owner), relative_(relative) {}

TCtShellListData::~TCtShellListData() = default;

// Built once from the owner's FolderIdList at first call; only SetRelIdList makes it build again.
LPCITEMIDLIST TCtShellListData::AbsoluteIdList() {
  if (!absolute_) absolute_.Reset(ConcatIdLists(ShellMalloc(), owner_->FolderIdList(), relative_.Get()));
  return absolute_.Get();
}

const std::string& TCtShellListData::DisplayName() {
  // The optional marks whether a name was asked for, so an empty name is kept as well and not
  // asked again.
  if (!displayName_) displayName_ = GetDisplayNameOf(owner_->ShellFolder(), relative_.Get(), TCtNameKind::nkNormal);
  return *displayName_;
}

// Not cached: each call asks the folder again. The value goes in as the set of attributes asked
// for and comes back as the answer; on a removable drive read-only is left out of the question. A
// missing folder or a failed call gives 0, so IsFolder, IsLink and CanRename then answer false
// unless the ".lnk" rule applies.
shell::ULONG TCtShellListData::Attributes() {
  shell::ULONG attributes = StreamsTold() ? kDataAttributesWithStream : kDataAttributes;
  const std::string path = PathName();
  if (path.size() >= 4 && shell::GetDriveType(shell::VolumeOf(path).root) == shell::DRIVE_REMOVABLE)
    attributes &= ~shell::SFGAO_READONLY;
  IShellFolder* folder = owner_->ShellFolder();
  LPCITEMIDLIST item = relative_.Get();
  if (!folder || FAILED(folder->GetAttributesOf(1, &item, &attributes))) return 0;
  return attributes;
}

bool TCtShellListData::IsFolder() {
  const shell::ULONG attributes = Attributes();
  if (!(attributes & shell::SFGAO_FOLDER)) return false;
  // A folder that the shell also reports as a stream counts only with sloStreamFolders; where
  // StreamsTold is false every folder counts.
  return !StreamsTold() || !(attributes & shell::SFGAO_STREAM) || owner_->Options().Contains(sloStreamFolders);
}

// Shortcuts here are symbolic links; a ".lnk" name counts as one too.
bool TCtShellListData::IsLink() {
  // The extension is compared without regard to case, and a match answers without asking the
  // folder.
  if (CompareText(ExtractFileExt(PathName()), ".lnk") == 0) return true;
  return (Attributes() & shell::SFGAO_LINK) != 0;
}

bool TCtShellListData::CanRename() { return (Attributes() & shell::SFGAO_CANRENAME) != 0; }

std::string TCtShellListData::PathName() { return IdListToPath(AbsoluteIdList()); }

// A folder with detail columns answers every column above 0, and its failure gives an empty text;
// otherwise only columns 1 (size), 2 (type) and 3 (modified) have text.
std::string TCtShellListData::ColumnText(int column) {
  if (column <= 0) return {};
  if (shell::IShellDetails* details = owner_->ShellDetails()) {
    shell::SHELLDETAILS answer;
    if (FAILED(details->GetDetailsOf(relative_.Get(), static_cast<shell::UINT>(column), &answer))) return {};
    return shell::TakeStrRet(&answer.str, relative_.Get());
  }
  ReadDefaultTexts();
  switch (column) {
    case 1: return sizeText_;
    case 2: return typeText_;
    case 3: return modifiedText_;
    default: return {};
  }
}

// The flag is set first, so the texts are read once even when the lookups fail; SetRelIdList
// clears it.
void TCtShellListData::ReadDefaultTexts() {
  if (textsValid_) return;
  textsValid_ = true;
  const std::string path = PathName();
  shell::WIN32_FIND_DATA found;
  // Paths of three characters or fewer, such as a drive root "C:\", get no size or time.
  if (path.size() > 3 && shell::FindDataOf(path, &found)) {
    if (!(found.dwFileAttributes & shell::FILE_ATTRIBUTE_DIRECTORY)) sizeText_ = SizeText(found.nFileSize);
    // The last write time is used when set, else the creation time; with both zero the modified
    // text stays empty.
    const int64_t time = found.ftLastWriteTime != 0 ? found.ftLastWriteTime : found.ftCreationTime;
    if (time != 0) modifiedText_ = ModifiedText(time);
  }
  // Items outside the file system all show the same fixed type text.
  if (Attributes() & shell::SFGAO_FILESYSTEM) {
    shell::SHFILEINFO info;
    if (shell::SHGetFileInfo(AbsoluteIdList(), 0, &info, shell::SHGFI_PIDL | shell::SHGFI_TYPENAME))
      typeText_ = info.szTypeName;
  } else {
    typeText_ = "System Folder";
  }
}

// Every cached value depends on the relative list, so all are dropped together.
void TCtShellListData::SetRelIdList(LPITEMIDLIST list) {
  relative_.Reset(list);
  absolute_.Reset();
  displayName_.reset();
  textsValid_ = false;
  sizeText_.clear();
  typeText_.clear();
  modifiedText_.clear();
}

// ---- class registration ------------------------------------------------------------

const ClassInfo& TCtCustomShellList::StaticClass() {
  using T = TCtCustomShellList;
  // Publishes the folder, the options (streamed by kShellListOptionInfo's names) and the events on
  // top of the list view's class.
  static const ClassInfo info = ClassBuilder<T>("TCtCustomShellList", TCtCustomListView::StaticClass())
                                    .Object<TCtShellLocator>("Folder", &T::Folder)
                                    .Set("Options", kShellListOptionInfo, &T::Options, &T::SetOptions)
                                    .Event("OnAddItem", &T::OnAddItem)
                                    .Event("OnDeleteItem", &T::OnDeleteItem)
                                    .Event("OnGetImageIndex", &T::OnGetImageIndex)
                                    .Event("OnPopupHint", &T::OnPopupHint)
                                    .Event("OnFillStart", &T::OnFillStart)
                                    .Event("OnFillComplete", &T::OnFillComplete)
                                    .Event("OnFolderChanged", &T::OnFolderChanged)
                                    .Done();
  return info;
}

const ClassInfo& TCtShellList::StaticClass() {
  // Adds nothing to its base's published members.
  static const ClassInfo info = ClassBuilder<TCtShellList>("TCtShellList", TCtCustomShellList::StaticClass()).Done();
  return info;
}

void RegisterCtShellListClasses() {
  // The static's initializer runs once, so a repeated call registers nothing again; the list
  // view's classes come first as this class builds on them.
  static const bool registered = [] {
    RegisterCtListViewClasses();
    RegisterClasses({&TCtShellList::StaticClass()});
    return true;
  }();
  (void)registered;
}

// ---- life --------------------------------------------------------------------------

TCtCustomShellList::TCtCustomShellList(TComponent* owner)
    : TCtCustomListView(owner),
      folder_(std::make_unique<TCtShellLocator>()),
      smallImages_(std::make_unique<TImageList>(nullptr)),
      largeImages_(std::make_unique<TImageList>(nullptr)),
      delayTimer_(std::make_unique<TTimer>(nullptr)) {
  // The image lists share the system lists' handles; the large one goes to the window in
  // CreateWnd.
  SetMultiSelect(true);
  smallImages_->ShareHandle(GetSystemImageList(TCtImageListSize::ilsSmall));
  largeImages_->ShareHandle(GetSystemImageList(TCtImageListSize::ilsLarge));
  SetSmallImages(smallImages_.get());
  // The timer stays off until a delayed refresh needs it.
  delayTimer_->SetEnabled(false);
  delayTimer_->SetOnTimer([this](TObject*) { DelayTimerFired(); });
  folder_->OnChange = [this](TObject*) { FolderLocatorChanged(); };
  // The same method object is removed in the destructor.
  GetDeviceChangeHandler()->AddHandler(DeviceChangeMethod<TCtCustomShellList, &TCtCustomShellList::DeviceChanged>(this));
}

// Device notices and the timer stop first so no callback reaches a half-destroyed list; the small
// image list is detached before its unique_ptr frees it.
TCtCustomShellList::~TCtCustomShellList() {
  RemoveDeviceChangeHandler(DeviceChangeMethod<TCtCustomShellList, &TCtCustomShellList::DeviceChanged>(this));
  delayTimer_->SetEnabled(false);
  ReleaseWindowHelpers();
  if (tree_) tree_->SetShellList(nullptr);
  ClearItems();
  SetSmallImages(nullptr);
}

// Item data set by other code is not in ownData_ and yields null, so only the list's own data is
// ever used or freed.
TCtShellListData* TCtCustomShellList::ListData(TListItem* item) const {
  if (!item) return nullptr;
  auto* data = static_cast<const TCtShellListData*>(item->Data());
  return ownData_.count(data) ? const_cast<TCtShellListData*>(data) : nullptr;
}

// The drop highlight is cleared before its item goes. OnDeleteItem sees the data before it is
// freed, except while the component is being destroyed. Erasing and clearing Data before delete
// makes a second call for the same item do nothing.
void TCtCustomShellList::FreeItemData(TListItem* item) {
  if (item == dropHighlight_) dropHighlight_ = nullptr;
  TCtShellListData* data = ListData(item);
  if (!data) return;
  if (OnDeleteItem && !ComponentState().Contains(csDestroying)) OnDeleteItem(this, item, data);
  ownData_.erase(data);
  item->SetData(nullptr);
  delete data;
}

// Data is freed before Clear, so the deletions Clear causes find no data left to free.
void TCtCustomShellList::ClearItems() {
  if (dropHighlight_) dropHighlight_ = nullptr;
  for (int i = 0; i < Items()->Count(); ++i) FreeItemData(Items()->Item(i));
  Items()->Clear();
}

// Asked at most once per folder: detailsAsked_ stays true even when the answer is null, but
// nothing is asked while there is no folder.
shell::IShellDetails* TCtCustomShellList::ShellDetails() {
  if (!detailsAsked_ && shellFolder_) {
    detailsAsked_ = true;
    details_ = GetShellDetails(shellFolder_.Get());
  }
  return details_.Get();
}

// ---- properties --------------------------------------------------------------------

void TCtCustomShellList::SetFolder(TCtShellLocator* folder) { folder_->Assign(folder); }

// A linked tree selects the folder too; what the tree tells the list back
// meanwhile (the folder it could reach) does not change the list's folder.
void TCtCustomShellList::FolderLocatorChanged() {
  // While loading, Loaded fills instead; folderChanging_ also stops a change raised while one is
  // being handled.
  if (ComponentState().Contains(csLoading) || folderChanging_) return;
  {
    // While `inside` lives, TreeFolderChanged and TreeNodeSelected ignore what the tree reports
    // back.
    TFlagScope inside(folderChanging_);
    if (tree_) tree_->SetSelectedFolder(folder_.get());
    if (HandleAllocated()) FillFolder();
  }
  DoFolderChanged();
}

// The new options are kept even without a window, but take effect on the window only when it
// exists and not while designing.
void TCtCustomShellList::SetOptions(TCtShellListOptions options) {
  if (options == options_) return;
  const TCtShellListOptions old = options_;
  options_ = options;
  if (!HandleAllocated() || Designing()) return;
  if (old.Contains(sloOleDrop) != options.Contains(sloOleDrop))
    options.Contains(sloOleDrop) ? RegisterDropTarget() : RevokeDropTarget();
  if (old.Contains(sloDynamicRefresh) != options.Contains(sloDynamicRefresh))
    options.Contains(sloDynamicRefresh) ? SetChangeWatch() : StopWatching();
  // Only these options change what is listed: flipping sloShowHidden refills, flipping
  // sloContextMenus does not.
  const TCtShellListOptions refilling{sloVirtualFolders, sloFilesOnly, sloShowHidden, sloStreamFolders};
  if ((old.Mask() ^ options.Mask()) & refilling.Mask()) FillFolder();
}

void TCtCustomShellList::SetFileMask(const std::string& mask) {
  if (mask == fileMask_) return;
  fileMask_ = mask;
  if (HandleAllocated()) FillFolder();
}

win::HWND TCtCustomShellList::ShellOwnerWindow() { return ct::ShellOwnerWindow(this); }

// ---- the tree's link -----------------------------------------------------------------

void TCtCustomShellList::TreeLinked(TCtCustomShellTree* tree) {
  // The free notification moves to the new tree, so Notification can clear tree_ when that tree is
  // destroyed.
  if (tree_) tree_->RemoveFreeNotification(this);
  tree_ = tree;
  if (tree_) tree_->FreeNotification(this);
}

void TCtCustomShellList::TreeFolderChanged(TCtShellLocator& folder) {
  if (!folderChanging_) folder_->Assign(&folder);
}

void TCtCustomShellList::TreeNodeSelected(TTreeNode* node) {
  TCtShellTreeData* data = tree_ ? tree_->TreeData(node) : nullptr;
  if (data && !folderChanging_) folder_->SetIdList(data->AbsoluteIdList());
}

void TCtCustomShellList::Notification(TComponent* component, TOperation operation) {
  TCtCustomListView::Notification(component, operation);
  if (operation == opRemove && component && component == tree_) tree_ = nullptr;
}

// ---- window ------------------------------------------------------------------------

// The items go with the window; a new one fills again when the list fills
// by itself or was filled before.
void TCtCustomShellList::CreateWnd() {
  // The large images are set straight on the window as its normal image list.
  TCtCustomListView::CreateWnd();
  win::SendMessage(WindowHandle(), win::LVM_SETIMAGELIST, win::LVSIL_NORMAL,
                   reinterpret_cast<win::LPARAM>(largeImages_->Handle()));
  if (options_.Contains(sloOleDrop) && !Designing()) RegisterDropTarget();
  // During loading the fill is left to Loaded.
  if (ComponentState().Contains(csLoading)) return;
  // Posting lets the window finish being created before filling; items cleared by DestroyWnd are
  // refilled here when the list already had a folder.
  if (Items()->Count() == 0 && (options_.Contains(sloAutoFill) || shellFolder_))
    win::PostMessage(WindowHandle(), WM_SHELLAUTOFILL, 0, 0);
}

// Helpers go first, widths are saved while the columns still exist, and the items' data is freed
// before the base destroys the window.
void TCtCustomShellList::DestroyWnd() {
  ReleaseWindowHelpers();
  SaveColumnWidthsIfKept();
  ClearItems();
  TCtCustomListView::DestroyWnd();
}

// Runs from DestroyWnd, WM_NCDESTROY and the destructor, so it may run more than once for one
// window.
void TCtCustomShellList::ReleaseWindowHelpers() {
  RevokeDropTarget();
  changeThread_.reset();
}

void TCtCustomShellList::Loaded() {
  TCtCustomListView::Loaded();
  if (options_.Contains(sloAutoFill) && HandleAllocated()) FillFolder();
}

bool TCtCustomShellList::IsEditing() const {
  return HandleAllocated() && win::SendMessage(WindowHandle(), win::LVM_GETEDITCONTROL, 0, 0) != 0;
}

void TCtCustomShellList::Dispatch(TMessage& m) {
  switch (m.Msg) {
    case WM_SHELLCHANGED: return ShellChanged();
    // A fill posted by CreateWnd is skipped when items arrived meanwhile.
    case WM_SHELLAUTOFILL:
      if (Items()->Count() == 0) FillFolder();
      return;
    case CN_NOTIFY: return NotifyMessage(m);
    case kOpenSelectionMessage: return OpenSelection();
    // The pointer itself is the message's answer.
    case kGetShellBrowser: m.Result = reinterpret_cast<win::LRESULT>(ShellBrowser()); return;
    case win::WM_RBUTTONDOWN:
      menuShown_ = false;  // a new click: a menu shown before is not this one's
      return TCtCustomListView::Dispatch(m);
    case win::WM_RBUTTONUP:
      // A shell menu shown while the button was down: its release would
      // bring the framework's menu as well.
      if (std::exchange(menuShown_, false)) return;
      return TCtCustomListView::Dispatch(m);
    case CM_WANTSPECIALKEY: {
      TCtShellListData* data = ListData(Selected());
      // Claiming the key keeps Enter for the label editor while editing, and for opening a
      // selected folder.
      if (IsEditing() || (m.WParam == win::VK_RETURN && data && data->IsFolder())) {
        m.Result = 1;
        return;
      }
      return TCtCustomListView::Dispatch(m);
    }
    case win::WM_NCDESTROY:
      ReleaseWindowHelpers();
      return TCtCustomListView::Dispatch(m);
    default:
      // The base handles the message first; the tracker then passes menu messages on and reports
      // menu hints through OnPopupHint.
      TCtCustomListView::Dispatch(m);
      return menuTracker_.PassMenuMessage(m, [this](const std::string& hint) {
        if (OnPopupHint) OnPopupHint(this, hint);
      });
  }
}

void TCtCustomShellList::NotifyMessage(TMessage& m) {
  auto* header = reinterpret_cast<win::NMHDR*>(m.LParam);
  switch (header->code) {
    case win::LVN_GETDISPINFO:
      m.Result = 0;
      return GetDispInfo(*reinterpret_cast<win::NMLVDISPINFO*>(header));
    case win::LVN_DELETEITEM: {
      const auto& n = *reinterpret_cast<win::NMLISTVIEW*>(header);
      // The item's lParam carries the TListItem pointer.
      FreeItemData(reinterpret_cast<TListItem*>(n.lParam));
      return TCtCustomListView::Dispatch(m);
    }
    case win::LVN_BEGINDRAG:
    case win::LVN_BEGINRDRAG:
      // With sloOleDrag the drag is an OLE drag and the base's own drag does not start.
      if (!options_.Contains(sloOleDrag)) return TCtCustomListView::Dispatch(m);
      m.Result = 0;
      return BeginOleDrag(*reinterpret_cast<win::NMLISTVIEW*>(header), header->code == win::LVN_BEGINRDRAG);
    case win::LVN_ENDLABELEDIT: return EndLabelEdit(m);
    default: return TCtCustomListView::Dispatch(m);
  }
}

// Captions, column texts and icons are asked for as they are shown: the
// caption is the item's display name (made on first need); a column text
// put in SubItems wins over the folder's.
void TCtCustomShellList::GetDispInfo(win::NMLVDISPINFO& info) {
  const int index = info.item.iItem;
  // Requests outside the item range are ignored.
  if (index < 0 || index >= Items()->Count()) return;
  TListItem* item = Items()->Item(index);
  TCtShellListData* data = ListData(item);
  if (!data) return;
  if (info.item.mask & win::LVIF_TEXT) {
    const int sub = info.item.iSubItem;
    // Column 0 is the name; a column up to the SubItems count takes SubItems[column - 1]; later
    // columns ask the data. With one sub-item, column 1 shows it and column 2 asks ColumnText(2).
    const std::string text = sub == 0                          ? data->DisplayName()
                             : sub <= item->SubItems()->Count() ? item->SubItems()->Get(sub - 1)
                                                                : data->ColumnText(sub);
    win::lists::CopyText(text, info.item.pszText, info.item.cchTextMax);
  }
  if (info.item.mask & win::LVIF_IMAGE) {
    if (OnGetImageIndex) OnGetImageIndex(this, item);
    // An ImageIndex of 0 or less falls back to the shell's small icon.
    info.item.iImage = item->ImageIndex() >= 1 ? item->ImageIndex()
                                               : GetSystemIconIndex(data->AbsoluteIdList(), shell::SHGFI_SMALLICON);
    // The list view keeps the given values and does not ask for them again.
    info.item.mask |= win::LVIF_DI_SETITEM;
  }
}

// The item's texts are asked for again as it is drawn anew.
void TCtCustomShellList::RedrawItem(TListItem& item) {
  const auto index = static_cast<win::WPARAM>(item.Index());
  // A range of one item: first and last are both its index.
  win::SendMessage(WindowHandle(), win::LVM_REDRAWITEMS, index, static_cast<win::LPARAM>(index));
}

// ---- UI objects ----------------------------------------------------------------------

HRESULT TCtCustomShellList::GetSelectionUIObject(shell::REFIID iid, void** object) {
  *object = nullptr;
  const std::vector<LPCITEMIDLIST> selected = SelectedIdLists();
  // Fails with no folder or no selection; *object stays null.
  if (!shellFolder_ || selected.empty()) return shell::E_FAIL;
  return shellFolder_->GetUIObjectOf(ShellOwnerWindow(), static_cast<shell::UINT>(selected.size()), selected.data(),
                                     iid, nullptr, object);
}

HRESULT TCtCustomShellList::GetItemUIObject(TListItem* item, shell::REFIID iid, void** object) {
  *object = nullptr;
  TCtShellListData* data = ListData(item);
  if (!shellFolder_ || !data) return shell::E_FAIL;
  LPCITEMIDLIST relative = data->RelativeIdList();
  return shellFolder_->GetUIObjectOf(ShellOwnerWindow(), 1, &relative, iid, nullptr, object);
}

// The answer shell extensions expect from their host window: the
// process's shell browser, not counted (it lives as long as it stays
// registered); null without one.
shell::IUnknown* TCtCustomShellList::ShellBrowser() {
  // SHGetInstanceExplorer gives a counted reference, released by the ComPtr; Release then drops
  // the reference QueryInterface added, so the pointer returned is not counted.
  shell::ComPtr<shell::IUnknown> explorer;
  void* browser = nullptr;
  if (FAILED(shell::SHGetInstanceExplorer(explorer.Put())) ||
      FAILED(explorer->QueryInterface(shell::IID_IShellBrowser, &browser)))
    return nullptr;
  auto* answer = static_cast<shell::IUnknown*>(browser);
  answer->Release();
  return answer;
}

}  // namespace qelo::ct
