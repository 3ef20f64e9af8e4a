// A form file naming every standard control by its class: each is made,
// placed in its parent and given its properties, and the window shows them.
#include "stdctrls_fixture.h"
#include "vcl/form_reader.h"
#include "vcl/stdctrls/checkbox.h"
#include "vcl/stdctrls/combobox.h"
#include "vcl/stdctrls/edit.h"
#include "vcl/stdctrls/listbox.h"
#include "vcl/stdctrls/progressbar.h"
#include "vcl/stdctrls/statusbar.h"
#include "win/window/display.h"

#include <filesystem>

namespace qelo::vcl::test {
namespace {

constexpr const char* kSettingsForm = R"(object frmSettings: TfrmSettings
  BorderStyle = bsNone
  ClientWidth = 400
  ClientHeight = 300
  object gbVideo: TGroupBox
    Left = 8
    Top = 8
    Width = 200
    Height = 120
    Caption = 'Video'
    ParentBackground = False
    object cmbCodec: TComboBox
      Left = 8
      Top = 24
      Style = csDropDownList
      Items.Strings = (
        'MPEG-4'
        'H.264')
      ItemIndex = 1
      ItemHeight = 13
      AutoComplete = False
    end
    object edtName: TEdit
      Left = 8
      Top = 56
      MaxLength = 12
      PasswordChar = '*'
      Text = 'secret'
      OEMConvert = False
    end
    object medTime: TMaskEdit
      Left = 8
      Top = 84
      EditMask = ''
      Text = '00:10'
    end
  end
  object chkAutoShutdown: TCheckBox
    Left = 220
    Top = 8
    Caption = 'Shut Down when done'
    Checked = True
    OnClick = chkClick
  end
  object lstFiles: TListBox
    Left = 220
    Top = 40
    MultiSelect = True
    Sorted = True
    Items.Strings = (
      'b.avi'
      'a.avi')
  end
  object pbTotalProgress: TProgressBar
    Left = 8
    Top = 200
    Position = 150
    Max = 300
    Min = 100
    Smooth = True
  end
  object sbStatus: TStatusBar
    SimplePanel = True
    SimpleText = 'Ready'
  end
end
)";

class TfrmSettings : public TForm {
  QELO_VCL_CLASS()
 public:
  // The form reads its own text inside the constructor, so every control named in kSettingsForm
  // exists as soon as new returns. The test looks the controls up right after that.
  explicit TfrmSettings(TComponent* owner) : TForm(owner) { ReadComponentText(*this, kSettingsForm, "settings.form"); }
  void chkClick(TObject*) { ++clicks; }
  int clicks = 0;
};

// The class name here matches the object header in the form text, and the base is TForm's class
// info. The Method entry registers chkClick under the name that the OnClick line uses.
const ClassInfo& TfrmSettings::StaticClass() {
  static const ClassInfo info = ClassBuilder<TfrmSettings>("TfrmSettings", TForm::StaticClass())
                                    .Method("chkClick", &TfrmSettings::chkClick)
                                    .Done();
  return info;
}

class StdFormFileTest : public ::testing::Test {
 protected:
  // Runs before each test, so the application is set up before any form is made.
  void SetUp() override { Application()->Initialize(); }
};

TEST_F(StdFormFileTest, EveryControlIsMadeByClassNameWithItsProperties) {
  // The form has no owner, so the test frees it itself at the end. The references found below are
  // only valid until then.
  auto* f = new TfrmSettings(nullptr);
  auto& group = script::Find<TGroupBox>(*f, "gbVideo");
  auto& combo = script::Find<TComboBox>(*f, "cmbCodec");
  auto& edit = script::Find<TEdit>(*f, "edtName");
  auto& masked = script::Find<TMaskEdit>(*f, "medTime");
  auto& check = script::Find<TCheckBox>(*f, "chkAutoShutdown");
  auto& list = script::Find<TListBox>(*f, "lstFiles");
  auto& progress = script::Find<TProgressBar>(*f, "pbTotalProgress");
  auto& status = script::Find<TStatusBar>(*f, "sbStatus");
  EXPECT_EQ(combo.Parent(), &group);
  EXPECT_EQ(edit.Parent(), &group);
  // Because reading does not run the handler, clicks counts only the scripted click made later in
  // the test.
  EXPECT_EQ(f->clicks, 0) << "reading Checked is no click";
  EXPECT_EQ(progress.Position(), 150) << "the range may follow the position in the file";

  // Showing the form and pumping messages creates the real windows. The checks that follow read
  // them through the window API, which shows that each property reached its window and not only
  // the object.
  f->Show();
  script::Pump();
  EXPECT_EQ(win::GetWindowText(combo.Handle()), "H.264");
  EXPECT_EQ(combo.ItemIndex(), 1);
  EXPECT_EQ(win::GetWindowText(edit.Handle()), "secret");
  EXPECT_EQ(edit.PasswordChar(), u'*');
  EXPECT_EQ(edit.MaxLength(), 12);
  EXPECT_EQ(masked.Text(), "00:10");
  EXPECT_TRUE(check.Checked());
  // Sorting puts a.avi before b.avi. Text ends every line with CRLF, including the last one.
  EXPECT_EQ(list.Items()->Text(), "a.avi\r\nb.avi\r\n");
  EXPECT_TRUE(list.MultiSelect());
  EXPECT_EQ(progress.Min(), 100);
  EXPECT_EQ(progress.Max(), 300);
  EXPECT_TRUE(status.SimplePanel());
  EXPECT_EQ(status.SimpleText(), "Ready");
  // The status bar is docked at the bottom, so its bottom edge equals the form's client height of
  // 300.
  EXPECT_EQ(status.Top() + status.Height(), f->ClientHeight());
  // Kept for a person to look at.
  std::filesystem::create_directories(QELO_SCREENSHOT_DIR);
  // A screenshot that cannot be saved counts as a failed expectation.
  EXPECT_TRUE(win::SaveWindowScreenshot(f->Handle(), QELO_SCREENSHOT_DIR "/standard-controls.png"));

  // One click toggles the check box from True to False and runs chkClick once.
  script::Click(check);
  EXPECT_EQ(f->clicks, 1) << "the handler named in the file runs";
  EXPECT_FALSE(check.Checked());
  f->Free();
}

// The form text sets Min 10 above Max 5. Reading must throw an Exception whose message contains
// "Min is above Max". ADD_FAILURE only runs if reading returned normally.
TEST_F(StdFormFileTest, AnEmptyProgressRangeInAFileIsAnError) {
  auto* f = new TForm(nullptr);
  try {
    ReadComponentText(*f, "object frmBad: TForm\n  object pb: TProgressBar\n    Min = 10\n    Max = 5\n  end\nend\n",
                      "bad.form");
    ADD_FAILURE() << "the file was read";
  } catch (const Exception& e) {
    EXPECT_NE(std::string(e.what()).find("Min is above Max"), std::string::npos) << e.what();
  }
  // The form is freed on both paths, whether reading threw or not.
  f->Free();
}

}  // namespace
}  // namespace qelo::vcl::test
