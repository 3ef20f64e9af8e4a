// The shell's clipboard on a real display (an X server of the test's own),
// beside another program (xclip): the items that the shell controls copy
// or cut keep their private formats between our own windows, while other
// programs get their names as text; a copy in another program replaces
// them.
#include <gtest/gtest.h>

#include <string>

#include "common/virtual_display.h"
#include "shell/ole_data.h"
#include "shell/shell_data_object.h"
#include "shell_fixture.h"
#include "win/window/display.h"
#include "win/window/window.h"

namespace qelo::shell {
namespace {

TEST(ShellClipboardOnADisplay, ItemsStayOursWhileOtherProgramsGetTheirNames) {
  const qelo::test::VirtualDisplay display;
  ASSERT_FALSE(display.Name().empty()) << "Xvfb could not be started";
  display.UseForThisProcess();
  ASSERT_STREQ(win::DisplayName(), "sdl");
  test::FakeHome home;
  test::MakeDir(home.Path("clips"));
  test::WriteFile(home.Path("clips/a.mp4"), "a");
  test::WriteFile(home.Path("clips/b.mp4"), "b");
  const IdListPtr folder = test::ParsePath(home.Path("clips"));
  const IdListPtr a = test::ChildItem(home.Path("clips"), "a.mp4");
  const IdListPtr b = test::ChildItem(home.Path("clips"), "b.mp4");

  ComPtr<IDataObject> data;
  ASSERT_EQ(CreateShellDataObject(folder.Get(), {a.Get(), b.Get()}, 0, data.Put()), S_OK);
  ASSERT_EQ(OleSetClipboard(data.Get()), S_OK);
  const std::string names = home.Path("clips/a.mp4") + "\n" + home.Path("clips/b.mp4");
  EXPECT_EQ(win::GetClipboardText(), names);
  EXPECT_EQ(qelo::test::OtherProgramPastes(), names);
  ComPtr<IDataObject> back;
  ASSERT_EQ(OleGetClipboard(back.Put()), S_OK);
  EXPECT_EQ(back.Get(), data.Get());
  HGLOBAL items = GetGlobalData(back.Get(), static_cast<CLIPFORMAT>(RegisterClipboardFormat(CFSTR_SHELLIDLIST)));
  EXPECT_NE(items, nullptr);
  GlobalFree(items);

  // Another program copies text: the items are no longer on the clipboard.
  const qelo::test::OtherProgramCopies other(home.path(), "a note");
  ASSERT_TRUE(other.Offering());
  EXPECT_TRUE(qelo::test::Until([] { return win::GetClipboardText() == "a note"; }));
  EXPECT_EQ(OleGetClipboard(back.Put()), E_FAIL);
  OleSetClipboard(nullptr);
  win::ShutdownDisplay();
}

}  // namespace
}  // namespace qelo::shell
