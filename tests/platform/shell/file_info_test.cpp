// Icons, type names and attributes for showing items; shell links over
// symbolic links; the version facts; device changes as window messages.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <mutex>
#include <thread>

#include "fd_count.h"
#include "shell/file_info.h"
#include "shell/namespace.h"
#include "shell/shell_link.h"
#include "shell/special_folders.h"
#include "shell/system_icons.h"
#include "shell/version.h"
#include "shell/volumes.h"
#include "shell_fixture.h"
#include "win/gdi/gdi.h"

namespace qelo::shell {
namespace {

using test::MakeDir;
using test::WriteFile;

class FileInfo : public ::testing::Test {
 protected:
  // The "stick" directory under the fake home is reported as the only volume, and a removable one.
  void SetUp() override {
    stick_ = home.Path("stick");
    MakeDir(stick_);
    // A copy of the path is captured by value, so the volume source does not point into the
    // fixture.
    std::string stick = stick_;
    SetVolumeSourceForTesting([stick] { return std::vector<Volume>{{stick, "STICK", DRIVE_REMOVABLE}}; });
  }
  void TearDown() override { SetVolumeSourceForTesting({}); }

  int IconOf(const std::string& path, UINT extra = SHGFI_SMALLICON) {
    SHFILEINFO info;
    // -1 is no icon index, so a call that fills nothing shows up in the result.
    info.iIcon = -1;
    uintptr_t list = SHGetFileInfo(path, 0, &info, SHGFI_SYSICONINDEX | extra);
    // Asking for icon indexes returns the system image list of the size asked for; the
    // SHGFI_SMALLICON bit in extra decides which.
    EXPECT_EQ(list, reinterpret_cast<uintptr_t>(SystemImageList((extra & SHGFI_SMALLICON) != 0))) << path;
    return info.iIcon;
  }
  int IconOfList(LPCITEMIDLIST list) {
    SHFILEINFO info;
    // SHGFI_PIDL makes the first argument an item-id list instead of a path.
    SHGetFileInfo(list, 0, &info, SHGFI_PIDL | SHGFI_SYSICONINDEX | SHGFI_SMALLICON);
    return info.iIcon;
  }

  test::FakeHome home;
  std::string stick_;
};

TEST_F(FileInfo, EachKindOfItemHasItsIcon) {
  MakeDir(home.Path("folder"));
  struct Case {
    const char* name;
    int icon;
  };
  // Extensions match regardless of case (FILM.MKV is video); an unknown extension or none gives
  // the plain file icon.
  const Case files[] = {{"film.mp4", kIconVideo},  {"FILM.MKV", kIconVideo}, {"song.mp3", kIconAudio},
                        {"photo.png", kIconImage}, {"notes.txt", kIconText}, {"bundle.zip", kIconArchive},
                        {"strange.qqqz", kIconFile}, {"noextension", kIconFile}};
  for (const Case& c : files) {
    WriteFile(home.Path(c.name), "x");
    EXPECT_EQ(IconOf(home.Path(c.name)), c.icon) << c.name;
  }
  EXPECT_EQ(IconOf(home.Path("folder")), kIconFolder);
  // SHGFI_OPENICON gives the open-folder icon in place of the closed one.
  EXPECT_EQ(IconOf(home.Path("folder"), SHGFI_SMALLICON | SHGFI_OPENICON), kIconFolderOpen);
  EXPECT_EQ(IconOf(home.Path("folder"), SHGFI_LARGEICON), kIconFolder);
  EXPECT_EQ(IconOf(stick_), kIconDriveRemovable);
  // The root directory counts as a fixed drive even though the volume source lists only the stick.
  EXPECT_EQ(IconOf("/"), kIconDriveFixed);

  IdListPtr computer, profile, desktop;
  ASSERT_EQ(SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, computer.Put()), S_OK);
  ASSERT_EQ(SHGetSpecialFolderLocation(nullptr, CSIDL_PROFILE, profile.Put()), S_OK);
  ASSERT_EQ(SHGetSpecialFolderLocation(nullptr, CSIDL_DESKTOP, desktop.Put()), S_OK);
  EXPECT_EQ(IconOfList(computer.Get()), kIconComputer);
  EXPECT_EQ(IconOfList(profile.Get()), kIconHome);
  EXPECT_EQ(IconOfList(desktop.Get()), kIconDesktop);
  // A null list is treated as the desktop's empty list.
  EXPECT_EQ(IconOfList(nullptr), kIconDesktop);  // null is the desktop's empty list
}

TEST_F(FileInfo, NamesTypesAndAttributes) {
  MakeDir(home.Path("Clips"));
  WriteFile(home.Path("Clips/a.txt"), "x");
  SHFILEINFO info;
  ASSERT_NE(SHGetFileInfo(home.Path("Clips"), 0, &info, SHGFI_DISPLAYNAME | SHGFI_TYPENAME | SHGFI_ATTRIBUTES), 0u);
  EXPECT_EQ(info.szDisplayName, "Clips");
  EXPECT_EQ(info.szTypeName, "Folder");
  EXPECT_TRUE(info.dwAttributes & SFGAO_FOLDER);
  // With SHGFI_ATTR_SPECIFIED, dwAttributes is read as the attributes to ask about: of
  // FOLDER|STREAM, a file keeps only STREAM.
  info.dwAttributes = SFGAO_FOLDER | SFGAO_STREAM;
  ASSERT_NE(SHGetFileInfo(home.Path("Clips/a.txt"), 0, &info, SHGFI_ATTRIBUTES | SHGFI_ATTR_SPECIFIED | SHGFI_TYPENAME), 0u);
  EXPECT_EQ(info.dwAttributes, SFGAO_STREAM);
  EXPECT_FALSE(info.szTypeName.empty());
  EXPECT_NE(info.szTypeName, "Folder");
  // A path that does not exist gives 0.
  EXPECT_EQ(SHGetFileInfo(home.Path("missing"), 0, &info, SHGFI_TYPENAME), 0u);
}

TEST_F(FileInfo, FileAttributesNeedNoFile) {
  SHFILEINFO info;
  // With SHGFI_USEFILEATTRIBUTES nothing is read from disk: an empty name still gets the plain
  // file icon.
  EXPECT_EQ(SHGetFileInfo("", 0, &info, SHGFI_SYSICONINDEX | SHGFI_USEFILEATTRIBUTES | SHGFI_SMALLICON),
            reinterpret_cast<uintptr_t>(SystemImageList(true)));
  EXPECT_EQ(info.iIcon, kIconFile);
  // The icon comes from the extension alone, though /nowhere does not exist.
  SHGetFileInfo("/nowhere/clip.avi", 0, &info, SHGFI_SYSICONINDEX | SHGFI_USEFILEATTRIBUTES);
  EXPECT_EQ(info.iIcon, kIconVideo);
  // The directory attribute alone gives the folder icon.
  SHGetFileInfo("/nowhere/dir", FILE_ATTRIBUTE_DIRECTORY, &info, SHGFI_SYSICONINDEX | SHGFI_USEFILEATTRIBUTES);
  EXPECT_EQ(info.iIcon, kIconFolder);
}

// A colour bitmap selected into a memory context (a bitmap "compatible"
// with a fresh memory context would be monochrome).
win::HBITMAP ColourBitmap(int width, int height) {
  win::BITMAPINFOHEADER info;
  info.biWidth = width;
  // A negative height makes the rows top-down, so y 0 is the top row as GetPixel reads it.
  info.biHeight = -height;
  void* bits = nullptr;
  return win::CreateDIBSection(nullptr, &info, win::DIB_RGB_COLORS, &bits);
}

// Draws one image over white into a 32 by 32 colour bitmap and reads one pixel back.
win::COLORREF PixelAt(win::HIMAGELIST list, int index, UINT style, int x, int y) {
  win::HDC dc = win::CreateCompatibleDC(nullptr);
  win::HBITMAP bitmap = ColourBitmap(32, 32);
  win::HGDIOBJ old = win::SelectObject(dc, bitmap);
  win::RECT all{0, 0, 32, 32};
  win::HBRUSH white = win::CreateSolidBrush(win::RGB(255, 255, 255));
  win::FillRect(dc, &all, white);
  win::ImageList_Draw(list, index, dc, 0, 0, style);
  win::COLORREF pixel = win::GetPixel(dc, x, y);
  // The old object is selected back before the bitmap is deleted, since a bitmap still selected
  // into a context cannot be deleted.
  win::SelectObject(dc, old);
  win::DeleteObject(white);
  win::DeleteObject(bitmap);
  win::DeleteDC(dc);
  return pixel;
}

TEST(SystemImageLists, HoldEveryIconAtBothSizesWithTheOverlays) {
  for (bool small : {true, false}) {
    win::HIMAGELIST list = SystemImageList(small);
    ASSERT_NE(list, nullptr);
    // Each size has one list; asking twice gives the same handle.
    EXPECT_EQ(SystemImageList(small), list);
    EXPECT_EQ(win::ImageList_GetImageCount(list), kSystemIconCount);
    int cx = 0, cy = 0;
    win::ImageList_GetIconSize(list, &cx, &cy);
    EXPECT_EQ(cx, small ? 16 : 32);
    EXPECT_EQ(cy, cx);
    // The overlays mark the lower left of the icon they are drawn over.
    int scale = small ? 1 : 2;
    // Scaled points: the link overlay is checked at (3, 13) on a 16-pixel icon and at (6, 26) on a
    // 32-pixel one; drawing the overlay must change that pixel.
    EXPECT_NE(PixelAt(list, kIconFolder, win::ILD_NORMAL, 3 * scale, 13 * scale),
              PixelAt(list, kIconFolder, win::ILD_NORMAL | win::INDEXTOOVERLAYMASK(kLinkOverlay), 3 * scale, 13 * scale));
    EXPECT_NE(PixelAt(list, kIconFile, win::ILD_NORMAL, 3 * scale, 11 * scale),
              PixelAt(list, kIconFile, win::ILD_NORMAL | win::INDEXTOOVERLAYMASK(kShareOverlay), 3 * scale, 11 * scale));
  }
}

TEST(SystemImageLists, SheetForTheEye) {
  // Each icon takes a 32-pixel column plus a 6-pixel gap, with one more gap at the left, so n
  // icons need n times 38 plus 6 pixels. Height 66: small row at 6, large row at 28 ending at 60,
  // then a last gap.
  constexpr int kGap = 6, kWidth = kSystemIconCount * (32 + kGap) + kGap, kHeight = 16 + 32 + 3 * kGap;
  win::HDC dc = win::CreateCompatibleDC(nullptr);
  win::HBITMAP sheet = ColourBitmap(kWidth, kHeight);
  win::HGDIOBJ old = win::SelectObject(dc, sheet);
  win::RECT all{0, 0, kWidth, kHeight};
  win::HBRUSH white = win::CreateSolidBrush(win::RGB(255, 255, 255));
  win::FillRect(dc, &all, white);
  for (int i = 0; i < kSystemIconCount; ++i) {
    int x = kGap + i * (32 + kGap);
    // Small icons go in the top row and large ones below, each column starting at x.
    win::ImageList_Draw(SystemImageList(true), i, dc, x, kGap, win::ILD_TRANSPARENT);
    win::ImageList_Draw(SystemImageList(false), i, dc, x, 16 + 2 * kGap, win::ILD_TRANSPARENT);
  }
  win::SelectObject(dc, old);
  std::string dir = QELO_SCREENSHOT_DIR;
  std::filesystem::create_directories(dir);
  // The sheet is saved as a PNG for a person to look at; the test checks only that saving worked.
  EXPECT_TRUE(win::SaveBitmapToPng(sheet, dir + "/shell-icons.png"));
  win::DeleteObject(white);
  win::DeleteObject(sheet);
  win::DeleteDC(dc);
}

TEST(ShellLinks, SymbolicLinksReadAsLinks) {
  test::FakeHome home;
  // The folder name alone is 200 characters, and with the 120-character child the target runs past
  // 260.
  std::string longFolder = home.Path(std::string(200, 'd'));
  MakeDir(longFolder);
  MakeDir(longFolder + "/" + std::string(120, 't'));
  std::string target = longFolder + "/" + std::string(120, 't');  // longer than 260 characters
  test::MakeSymlink(target, home.Path("to folder"));
  // A relative target is resolved from the link's own folder, so it names the same directory as
  // the absolute link.
  test::MakeSymlink(std::string(200, 'd') + "/" + std::string(120, 't'), home.Path("relative"));
  test::MakeSymlink(home.Path("nothing"), home.Path("broken"));
  WriteFile(home.Path("plain"), "x");

  // Creates a shell link, loads the path through IPersistFile, resolves it without UI and reads
  // the target; it returns the first failing step's result, and GetPath only when both earlier
  // steps succeed.
  auto read = [](const std::string& path, std::string* out, WIN32_FIND_DATA* data) {
    ComPtr<IShellLink> link;
    ComPtr<IPersistFile> file;
    EXPECT_EQ(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLink, link.PutVoid()), S_OK);
    EXPECT_EQ(link.As(IID_IPersistFile, &file), S_OK);
    HRESULT hr = file->Load(path, 0);
    if (FAILED(hr)) return hr;
    if (HRESULT resolved = link->Resolve(nullptr, SLR_NO_UI); FAILED(resolved)) return resolved;
    return link->GetPath(out, data, 0);
  };
  std::string path;
  WIN32_FIND_DATA data;
  EXPECT_EQ(read(home.Path("to folder"), &path, &data), S_OK);
  EXPECT_EQ(path, target);
  EXPECT_EQ(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY, FILE_ATTRIBUTE_DIRECTORY);
  // The find data describes the target: its name is the 120-character child, and it is a
  // directory.
  EXPECT_EQ(data.cFileName, std::string(120, 't'));
  EXPECT_EQ(read(home.Path("relative"), &path, &data), S_OK);
  EXPECT_EQ(path, target);
  EXPECT_EQ(read(home.Path("broken"), &path, &data), HRESULT_FROM_WIN32(2));
  // A regular file is no link, so reading it fails with E_FAIL.
  EXPECT_EQ(read(home.Path("plain"), &path, &data), E_FAIL);
  EXPECT_TRUE(FAILED(read(home.Path("missing"), &path, &data)));

  ComPtr<IShellLink> link;
  // A context of 0 still creates the link object.
  EXPECT_EQ(CoCreateInstance(CLSID_ShellLink, nullptr, 0, IID_IShellLink, link.PutVoid()), S_OK);
  ComPtr<IUnknown> other;
  // A class id the code does not know gives CLASS_E_CLASSNOTAVAILABLE.
  EXPECT_EQ(CoCreateInstance(IID{"SomethingElse"}, nullptr, 0, IID_IUnknown, other.PutVoid()),
            CLASS_E_CLASSNOTAVAILABLE);
}

TEST(ShellVersion, ReportsSixPointZero) {
  win::DLLVERSIONINFO version;
  ASSERT_TRUE(GetShellVersion(&version));
  EXPECT_EQ(version.dwMajorVersion, 6u);
  EXPECT_EQ(version.dwMinorVersion, 0u);
  for (const char* file : {"shell32.dll", "COMCTL32.DLL"}) {
    uint32_t handle = 0;
    uint32_t size = GetFileVersionInfoSize(file, &handle);
    ASSERT_GT(size, 0u) << file;
    std::vector<unsigned char> buffer(size);
    ASSERT_TRUE(GetFileVersionInfo(file, handle, size, buffer.data()));
    void* value = nullptr;
    uint32_t length = 0;
    ASSERT_TRUE(VerQueryValue(buffer.data(), "\\", &value, &length));
    // dwFileVersionMS holds the major version in its high 16 bits and the minor in its low 16, so
    // 0x00060000 is 6.0.
    EXPECT_EQ(static_cast<VS_FIXEDFILEINFO*>(value)->dwFileVersionMS, 0x00060000u) << file;
    // A buffer one byte short of the reported size is refused.
    EXPECT_FALSE(GetFileVersionInfo(file, handle, size - 1, buffer.data()));
  }
  // Other library names report no version information.
  EXPECT_EQ(GetFileVersionInfoSize("netapi32.dll", nullptr), 0u);
}

// Global because the window procedure is a plain function with no state of its own; it collects
// the wParam of each WM_DEVICECHANGE.
std::vector<win::WPARAM> deviceEvents;

win::LRESULT RecordDeviceChanges(win::HWND window, win::UINT message, win::WPARAM w, win::LPARAM l) {
  if (message == WM_DEVICECHANGE) deviceEvents.push_back(w);
  return win::DefWindowProc(window, message, w, l);
}

// Dispatches every queued message, sleeps 5 ms, and repeats until the span has passed; the
// do-while makes at least one pass even for a zero span.
void PumpFor(std::chrono::milliseconds span) {
  auto end = std::chrono::steady_clock::now() + span;
  do {
    win::MSG msg;
    while (win::PeekMessage(&msg, nullptr, 0, 0, win::PM_REMOVE)) win::DispatchMessage(&msg);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  } while (std::chrono::steady_clock::now() < end);
}

TEST(DeviceChanges, VolumesComingAndGoingReachRegisteredWindows) {
  win::WNDCLASS windowClass;
  windowClass.lpfnWndProc = RecordDeviceChanges;
  windowClass.lpszClassName = "ShellDeviceChangeTest";
  // The class is registered once; this test runs only once per process.
  ASSERT_TRUE(win::RegisterClass(windowClass));
  win::HWND window = win::CreateWindowEx(0, "ShellDeviceChangeTest", "", win::WS_POPUP, 0, 0, 10, 10, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  // Counted before registering, so whatever the monitor opens for the window has to be closed
  // again by the end.
  int descriptors = test::OpenDescriptorCount();

  // The monitor thread may read the volumes too, should the real mount table change meanwhile.
  std::mutex volumesLock;
  std::vector<Volume> volumes;
  auto setVolumes = [&](std::vector<Volume> now) {
    std::lock_guard<std::mutex> hold(volumesLock);
    volumes = std::move(now);
  };
  SetVolumeSourceForTesting([&] {
    std::lock_guard<std::mutex> hold(volumesLock);
    return volumes;
  });
  // The window is registered first, so the arrival below reaches it.
  RegisterDeviceChangeWindow(window);
  setVolumes({{"/media/stick", "STICK", DRIVE_REMOVABLE}});
  CheckVolumeChanges();
  PumpFor(std::chrono::milliseconds(50));
  // Adding the stick and checking gives one arrival.
  EXPECT_EQ(deviceEvents, (std::vector<win::WPARAM>{DBT_DEVICEARRIVAL}));
  CheckVolumeChanges();  // nothing changed: no message
  setVolumes({});
  CheckVolumeChanges();
  PumpFor(std::chrono::milliseconds(50));
  // A check with nothing changed sent nothing, so removal makes exactly two events.
  EXPECT_EQ(deviceEvents, (std::vector<win::WPARAM>{DBT_DEVICEARRIVAL, DBT_DEVICEREMOVECOMPLETE}));

  UnregisterDeviceChangeWindow(window);
  setVolumes({{"/media/other", "OTHER", DRIVE_REMOVABLE}});
  CheckVolumeChanges();
  PumpFor(std::chrono::milliseconds(50));
  // Once the window is unregistered, the new volume sends it nothing and the count stays at 2.
  EXPECT_EQ(deviceEvents.size(), 2u);
  EXPECT_EQ(test::OpenDescriptorCount(), descriptors);  // the monitor thread closed what it opened
  SetVolumeSourceForTesting({});
  win::DestroyWindow(window);
}

}  // namespace
}  // namespace qelo::shell
