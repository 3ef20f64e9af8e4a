// The main window driven as a user would, on the real libraries: the first
// start, adding files (a corrupt one among them), choosing a profile and a
// format through the drop-down, the settings dialog, the About box, and
// the settings file written at close and read again at the next start.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "app/dialogs/about.h"
#include "app/dialogs/advanced_setting.h"
#include "common/composed_window.h"
#include "common/media_fixture.h"
#include "ct/shell/ct_shell_dialogs_script.h"
#include "app/core/file_list_rows.h"
#include "program_fixture.h"
#include "qelo/fileformat.h"
#include "app/core/settings_file.h"
#include "shell/launch.h"
#include "vcl/controls/scripting.h"
#include "win/codepage.h"
#include "win/window/display.h"

namespace qelo::app::test {
namespace {

namespace fs = std::filesystem;
using namespace vcl;

// The catalogue's first profile and the MP4 format in it.
constexpr int kMp4Format = 6;
constexpr const char* kFirstFormat = "MPEG-2 Movie File(*.mpg)";
constexpr const char* kMp4FormatName = "MP4-MPEG4 Video File(*.mp4)";

void Screenshot(TWinControl& window, const std::string& name) {
  fs::create_directories(QELO_SCREENSHOT_DIR);
  EXPECT_TRUE(win::SaveWindowScreenshot(window.Handle(), std::string(QELO_SCREENSHOT_DIR) + "/" + name + ".png"));
}

class MainWindowTest : public ProgramTestBase {
 protected:
  std::string Outputs() const { return DocumentsFolder() + "/Clipshift/"; }
  // Opens the drop-down from the "Convert to" button and picks the format
  // of the first profile, with the mouse.
  static void ChooseFormat(TfrmVideoConvertor& window, int format) {
    // Clicking the button opens the profile menu; if it does not appear, the ASSERT returns from
    // ChooseFormat only, because a fatal gtest check in a helper ends just that function.
    script::Click(*window.btnProfile);
    controls::TQeloComBobox& menu = *window.ProfileMenu();
    ASSERT_TRUE(menu.Visible());
    // Hovering over the first group before clicking makes the menu list that group's items, so the
    // item rectangle taken next belongs to the first profile.
    MoveMouseTo(menu, Point(40, 15));  // the first group
    // Item rows are counted from the menu's first shown item; e.g. format 6 with FirstItem() 0
    // takes the seventh row's rectangle, and its centre is clicked.
    const TRect item = menu.GetAreaRect(format - menu.FirstItem(), controls::TQeloComBobox::akItemRow);
    ClickAt(menu, Point((item.left + item.right) / 2, (item.top + item.bottom) / 2));
    // Lets the click's messages be handled, so the choice is applied before the caller checks the
    // window.
    script::Pump();
  }
};

// The run starts with no settings file: the window holds the default lines in memory but writes
// them only when it closes. Closing empties the program's temporary folder and leaves the user's
// other documents alone.
TEST_F(MainWindowTest, AFirstStartShowsTheDefaultsAndWritesThemOnlyWhenTheWindowGoes) {
  const std::string letter = DocumentsFolder() + "/letter.txt";
  // A user's own file in the documents folder, which the clean-up at close must not remove.
  std::ofstream(letter) << "the user's";
  // The six expected lines in order, compared index by index in memory and, after close, with the
  // lines read from the settings file.
  const std::vector<std::string> defaults = {ProgramFolder(), "0", Outputs(), Outputs(), "0", Outputs() + "Temp/"};
  const int status = RunProgram([&](TfrmVideoConvertor& window) {
    // Checked while the window is open: no file yet shows the defaults are not written before
    // close.
    EXPECT_FALSE(fs::exists(SettingsFile()));
    ASSERT_EQ(window.SettingsLines().Count(), kSettingsLineCount);
    // The << i puts the failing line's index in the message.
    for (int i = 0; i < kSettingsLineCount; ++i) EXPECT_EQ(window.SettingsLines().Get(i), defaults[i]) << i;
    EXPECT_EQ(window.btnProfile->Caption(), kFirstFormat);
    EXPECT_EQ(window.btnProfile->Tag(), 0);
    EXPECT_EQ(window.beOutpath->Caption(), Outputs());
    EXPECT_NE(window.PlayerIndex(), -1);
    // With no jobs, Start and Clear are disabled and the list has no headers; the adding test
    // expects the opposite once files are in.
    EXPECT_FALSE(window.BtnStart->Enabled());
    EXPECT_FALSE(window.miClear->Enabled());
    EXPECT_FALSE(window.lvMediaFile->ShowColumnHeaders());
    // The drop-down holds one group per default profile of the format library.
    EXPECT_EQ(window.ProfileMenu()->GroupCount(), QeloGetDefaultProfileCount());
    // A stray file in the program's temporary folder, to see it removed at close.
    std::ofstream(Outputs() + "Temp/scratch.tmp") << "left by a run";
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(SettingsFileLines(), defaults);
  EXPECT_TRUE(fs::exists(letter)) << "the documents folder keeps its files";
  EXPECT_FALSE(fs::exists(Outputs() + "Temp/scratch.tmp")) << "the program's temporary folder is emptied";
  // The folder is emptied, but the folder and its kTempFolderMark file remain.
  EXPECT_TRUE(fs::exists(Outputs() + "Temp/" + kTempFolderMark));
}

// Two files named clip.avi from different folders, with a corrupt file between them. The corrupt
// file raises one message box and gets no row, and the second clip's output is numbered so it does
// not clash with the first in the shared output folder.
TEST_F(MainWindowTest, AddedClipsOfOneNameGetNumberedOutputsAndACorruptFileIsReported) {
  const std::string first = Clip("one", "clip.avi");
  const std::string broken = Corrupt("one", "broken.avi");
  const std::string second = Clip("two", "clip.avi");
  RunProgram([&](TfrmVideoConvertor& window) {
    // AddFiles returns the texts of the message boxes raised while adding, in order.
    const std::vector<std::string> boxes = AddFiles(window, {first, broken, second});
    EXPECT_EQ(boxes, std::vector<std::string>{"Clipshift: Failed to add video file.(" + broken + ")"});
    // Columns by index: 0 source name, 1 duration, 3 output format, 4 output file name.
    EXPECT_EQ(Texts(window, 0), (std::vector<std::string>{"clip.avi", "clip.avi"}));
    EXPECT_EQ(Texts(window, 1), (std::vector<std::string>{"00:00:01", "00:00:01"}));
    EXPECT_EQ(Texts(window, 3), (std::vector<std::string>{kFirstFormat, kFirstFormat}));
    // The second job's plain name clip.mpg is already taken by the first job, so (1) is put before
    // the extension.
    EXPECT_EQ(Texts(window, 4), (std::vector<std::string>{"clip.mpg", "clip(1).mpg"}));
    ASSERT_EQ(window.Jobs().Count(), 2) << "the corrupt file's job is gone";
    EXPECT_EQ(window.Jobs().JobAt(1)->GetOutputName(), Outputs() + "clip(1).mpg");
    // Each row carries a 32-bit word from which RowKindOf and RowGroupId take the row's kind and
    // its job's group id; row 1 must point to job 1.
    const uint32_t data = TfrmVideoConvertor::RowData(window.lvMediaFile->Items()->Item(1));
    EXPECT_EQ(RowKindOf(data), rkSingleJob);
    EXPECT_EQ(RowGroupId(data), window.Jobs().JobAt(1)->groupId);
    // The folder of the last added file is kept with a trailing slash, and the file dialog's
    // filter index is kept as text.
    EXPECT_EQ(window.SettingsLines().Get(slOpenFolder), Folder("one") + "/");
    EXPECT_EQ(window.SettingsLines().Get(slFilterIndex), "1");
    EXPECT_TRUE(window.BtnStart->Enabled());
    EXPECT_TRUE(window.lvMediaFile->ShowColumnHeaders());
  });
}

// The list holds 128 jobs: the files beyond are reported, one box each.
TEST_F(MainWindowTest, FilesBeyondThe128thJobAreReported) {
  const std::string clip = Clip("in", "clip.avi");
  std::vector<std::string> files;
  // 130 hard links to one clip give valid files with their own names without copying data.
  // Numbering from 0 makes files[128] and files[129] the two beyond the limit.
  for (int i = 0; i < 130; ++i) {
    files.push_back(Folder("many") + "/take " + std::to_string(i) + ".avi");
    fs::create_hard_link(clip, files.back());
  }
  RunProgram([&](TfrmVideoConvertor& window) {
    const std::vector<std::string> boxes = AddFiles(window, files);
    // Only the two over the limit are refused, one box each, in the order given.
    EXPECT_EQ(boxes, (std::vector<std::string>{"Clipshift: Failed to add video file.(" + files[128] + ")",
                                               "Clipshift: Failed to add video file.(" + files[129] + ")"}));
    EXPECT_EQ(window.Jobs().Count(), 128);
    EXPECT_EQ(window.lvMediaFile->Items()->Count(), 128);
    // The last row is take 127.avi, so the list kept the first 128 files in order.
    EXPECT_EQ(Texts(window, 0).back(), "take 127.avi");
  });
}

TEST_F(MainWindowTest, AFormatChosenInTheDropDownGoesToTheSelectedJobs) {
  const std::string a = Clip("in", "a.avi");
  const std::string b = Clip("in", "b.avi");
  const std::string c = Clip("in", "c.avi");
  RunProgram([&](TfrmVideoConvertor& window) {
    AddFiles(window, {a, b, c});
    // Marking job 0 done shows that a new format clears the mark, so the job is converted again.
    window.Jobs().JobAt(0)->done = 1;
    // Only rows 0 and 2 are selected; row 1 must keep the first format.
    SelectRows(*window.lvMediaFile, {0, 2});
    ChooseFormat(window, kMp4Format);
    EXPECT_FALSE(window.ProfileMenu()->Visible());
    EXPECT_EQ(window.btnProfile->Caption(), kMp4FormatName);
    EXPECT_EQ(window.btnProfile->Tag(), kMp4Format);
    // The choice is stored as its format index, as text.
    EXPECT_EQ(window.SettingsLines().Get(slProfileChoice), "6");
    EXPECT_EQ(Texts(window, 3), (std::vector<std::string>{kMp4FormatName, kFirstFormat, kMp4FormatName}));
    // Selected rows get the new extension; b keeps .mpg.
    EXPECT_EQ(Texts(window, 4), (std::vector<std::string>{"a.mp4", "b.mpg", "c.mp4"}));
    TWorkGroupClass& job = *window.Jobs().JobAt(0);
    EXPECT_EQ(job.formatIndex, kMp4Format);
    EXPECT_EQ(job.GetOutputName(), Outputs() + "a.mp4");
    EXPECT_EQ(job.done, 0) << "a new choice is converted again";
    FormatSettings defaults{};
    // The job's codec must match the MP4 format's default from the format library, for profile 0
    // and format kMp4Format.
    QeloGetFileFormatDefault(0, kMp4Format, &defaults);
    EXPECT_EQ(job.GetFormatSettings().videoCodecId, defaults.videoCodecId);

    // The Output Format cell is hot under the mouse and opens the drop-down.
    TListItem& row = *window.lvMediaFile->Items()->Item(1);
    const TRect name = row.DisplayRect(drBounds);
    int cellX = 0;
    // The Output Format cell begins after the widths of columns 0 to 2; e.g. widths 200, 80 and
    // 120 put it 400 pixels right of the row's left edge, and 20 more lands inside it.
    for (int i = 0; i < 3; ++i) cellX += window.lvMediaFile->Columns()->Items(i)->Width();
    MoveMouseTo(*window.lvMediaFile, Point(name.left + cellX + 20, (name.top + name.bottom) / 2));
    // HotRow reports the row whose format cell is under the mouse.
    EXPECT_EQ(window.HotRow(), 1);
    Screenshot(window, "clipshift-main-window-hot-cell");
    ClickAt(*window.lvMediaFile, Point(name.left + cellX + 20, (name.top + name.bottom) / 2));
    EXPECT_TRUE(window.ProfileMenu()->Visible());
    // Escape closes the menu without choosing.
    script::PressKey(win::VK_ESCAPE);
    EXPECT_FALSE(window.ProfileMenu()->Visible());
    // 30 pixels into the row is in the name column, not the format cell, so no row is hot.
    MoveMouseTo(*window.lvMediaFile, Point(name.left + 30, (name.top + name.bottom) / 2));
    EXPECT_EQ(window.HotRow(), -1);
  });
}

// Settings are a format's own: selected jobs of another format keep theirs,
// and the user is told so.
TEST_F(MainWindowTest, TheSettingsDialogChangesSizeAndBitRateOfTheJobsOfItsFormat) {
  const std::string a = Clip("in", "a.avi");
  const std::string b = Clip("in", "b.avi");
  const std::string c = Clip("in", "c.avi");
  RunProgram([&](TfrmVideoConvertor& window) {
    AddFiles(window, {a, b, c});
    SelectRows(*window.lvMediaFile, {2});
    ChooseFormat(window, kMp4Format);
    // Kept to show later that the dialog leaves this MP4 job as it was.
    const FormatSettings mp4Before = window.Jobs().JobAt(2)->GetFormatSettings();
    const FileFormatDesc* desc = nullptr;
    // The descriptor of profile 0's format 0, whose default video codec supplies the lists the
    // dialog offers.
    QeloGetFileFormatDesEx(0, 0, &desc);
    ASSERT_NE(desc, nullptr);
    const VideoCodecDesc& codec = *desc->video.codecs.video[desc->video.def];
    // At least two entries are needed so that a value other than the default can be picked.
    ASSERT_GE(codec.resolution.count, 2);
    ASSERT_GE(codec.bitrate.count, 2);
    // Picks an index that differs from the default: 1 when the default is 0, else 0; e.g. a
    // default of 2 gives 0.
    const int size = codec.resolution.def == 0 ? 1 : 0;
    const int rate = codec.bitrate.def == 0 ? 1 : 0;

    // With all three rows selected, the message names the first format and counts one job of
    // another format, job 2.
    SelectRows(*window.lvMediaFile, {0, 1, 2});
    // Answers modal forms in the order they open: first the settings dialog, then the information
    // box. Seen() gives what each showed, and Unanswered() counts those left without an answer.
    script::ModalScript modal;
    bool shown = false;
    modal.Answer([&](TCustomForm& form) {
      // Lets the dialog finish filling its lists before they are read.
      script::Pump();
      auto& dialog = dynamic_cast<TfrmSettings&>(form);
      shown = true;
      EXPECT_EQ(dialog.Caption(), "Setting");
      EXPECT_EQ(dialog.LabCaption->Caption(), "Settings");
      EXPECT_EQ(dialog.cmbResolution->Items()->Count(), codec.resolution.count);
      EXPECT_EQ(dialog.cmbResolution->ItemIndex(), codec.resolution.def) << "the job's own values";
      EXPECT_TRUE(dialog.gbAudio->Enabled());
      dialog.cmbResolution->SetItemIndex(size);
      dialog.cmbVideoBitrate->SetItemIndex(rate);
      script::Pump();
      Screenshot(dialog, "clipshift-settings-dialog");
      script::Click(*dialog.btnOK);
    });
    modal.Answer([&](TCustomForm& box) {
      script::Pump();
      Screenshot(box, "clipshift-settings-other-format");
      // Closes the information box as if OK were pressed.
      box.SetModalResult(mrOk);
    });
    script::Click(*window.btnSettings);
    ASSERT_TRUE(shown);
    ASSERT_EQ(modal.Seen().size(), 2u);
    EXPECT_EQ(modal.Seen()[1], std::string("Information: The settings apply to ") + kFirstFormat +
                                   " only. 1 selected file(s) of another format keep their own settings.");
    EXPECT_EQ(modal.Unanswered(), 0);
    for (int i : {0, 1}) {
      const FormatSettings& s = window.Jobs().JobAt(i)->GetFormatSettings();
      EXPECT_EQ(s.width, codec.resolution.items[size]->value) << i;
      EXPECT_EQ(s.height, codec.resolution.items[size]->value2) << i;
      // A bit-rate item's value is a thousandth of the job's field; e.g. an item of 1500 becomes
      // 1500000.
      EXPECT_EQ(s.videoBitRate, codec.bitrate.items[rate]->value * 1000) << i;
      EXPECT_EQ(s.bitsPerSample, 16);
    }
    // Changing settings does not rename outputs.
    EXPECT_EQ(window.Jobs().JobAt(1)->GetOutputName(), Outputs() + "b.mpg") << "each keeps its own output";
    const FormatSettings& mp4 = window.Jobs().JobAt(2)->GetFormatSettings();
    EXPECT_EQ(mp4.formatId, mp4Before.formatId) << "a job of another format keeps its format and values";
    EXPECT_EQ(mp4.width, mp4Before.width);
    EXPECT_EQ(window.Jobs().JobAt(2)->GetOutputName(), Outputs() + "c.mp4");

    // Jobs of one format all take the settings, and nothing is said.
    window.Jobs().JobAt(0)->done = window.Jobs().JobAt(1)->done = 1;
    SelectRows(*window.lvMediaFile, {0, 1});
    script::ModalScript again;
    again.Answer([&](TCustomForm& form) {
      script::Pump();
      auto& dialog = dynamic_cast<TfrmSettings&>(form);
      // Returns the resolution to the default, a change from the earlier pick.
      dialog.cmbResolution->SetItemIndex(codec.resolution.def);
      script::Click(*dialog.btnOK);
    });
    script::Click(*window.btnSettings);
    // With no job of another format selected, no information box follows the dialog.
    EXPECT_EQ(again.Seen().size(), 1u) << "only the dialog";
    EXPECT_EQ(again.Unanswered(), 0);
    for (int i : {0, 1}) {
      EXPECT_EQ(window.Jobs().JobAt(i)->GetFormatSettings().width, codec.resolution.items[codec.resolution.def]->value);
      EXPECT_EQ(window.Jobs().JobAt(i)->done, 0) << i;
    }
  });
}

TEST_F(MainWindowTest, TheHelpMenuShowsTheAboutBox) {
  RunProgram([&](TfrmVideoConvertor& window) {
    script::PopupScript popups;
    // Picks the named item when a popup menu opens; Seen() lists each pick as menu: item.
    popups.Choose("About1");
    script::ModalScript modal;
    std::string name;
    modal.Answer([&](TCustomForm& form) {
      script::Pump();
      auto& about = dynamic_cast<TfrmAbout&>(form);
      name = about.LabName->Caption();
      // The skin image is loaded, and the window has no minimise button.
      EXPECT_FALSE(about.GetSkinImage()->Empty());
      EXPECT_FALSE(about.HasMinButton());
      Screenshot(about, "clipshift-about");
      about.SetModalResult(mrOk);
    });
    script::Click(*window.btnHelpMenu);
    EXPECT_EQ(popups.Seen(), std::vector<std::string>{"MenuHelp: About1"});
    // The program's name and four-part version as the About box shows them.
    EXPECT_EQ(name, "Clipshift 2.0.0.0");
    EXPECT_EQ(window.About1->Caption(), "About Clipshift...");
  });
}

// The guide as the build puts it beside the program: FreeClipshift.html
// and its pictures in Help/.
void InstallGuide(const std::string& programFolder) {
  // Symlinks make the built guide appear in the program folder under the name the program opens,
  // with its Help picture folder beside it.
  const fs::path guide = QELO_HELP_FILE;
  fs::create_symlink(guide, programFolder + "FreeClipshift.html");
  fs::create_directory_symlink(guide.parent_path() / "Help", programFolder + "Help");
}

// Help, the web site and the output folder go to the desktop's default
// handler; a help file that is not there opens nothing.
TEST_F(MainWindowTest, HelpTheWebSiteAndTheOutputFolderOpenWithTheDesktopsHandler) {
  std::vector<std::string> opened;
  // Every launch is recorded instead of being handed to the desktop, and is reported as a success.
  shell::SetLaunchRecorderForTesting([&](const std::string& uri) {
    opened.push_back(uri);
    return true;
  });
  // Restores real launching when the test ends, even after a failed ASSERT returns early.
  struct RealLaunchesAfter {
    ~RealLaunchesAfter() { shell::SetLaunchRecorderForTesting({}); }
  } restore;
  RunProgram([&](TfrmVideoConvertor& window) {
    // Each call opens the help menu and picks one item through a fresh PopupScript.
    auto choose = [&](const char* item) {
      script::PopupScript popups;
      popups.Choose(item);
      script::Click(*window.btnHelpMenu);
    };
    choose("miHelp");
    // Before InstallGuide the help file is absent, so the first pick opens nothing.
    EXPECT_TRUE(opened.empty()) << "no help file";
    InstallGuide(ProgramFolder());
    choose("miHelp");
    choose("ServiceSupport1");
    script::Click(*window.BtnOpenPath);
  });
  // Three launches: the guide, the support site and the output folder, in that order.
  ASSERT_EQ(opened.size(), 3u);
  EXPECT_EQ(opened[0], shell::TargetToUri(ProgramFolder() + "FreeClipshift.html"));
  EXPECT_EQ(opened[1].rfind("https://", 0), 0u) << opened[1];
  EXPECT_EQ(opened[2], shell::TargetToUri(Outputs()));
}

// The guide covers the main window, the settings dialog, the edit window
// and the folder dialog; every picture it shows is beside it and every
// link inside it has its target.
TEST(HelpGuide, ItsPicturesAndLinksAreAllThere) {
  const fs::path guide = QELO_HELP_FILE;
  std::ifstream in(guide);
  // Reads the whole file into one string; an unreadable file leaves it empty, which the next
  // assertion catches.
  const std::string html((std::istreambuf_iterator<char>(in)), {});
  ASSERT_FALSE(html.empty()) << guide;
  for (const char* section : {"id=\"main-window\"", "id=\"settings\"", "id=\"edit-window\"", "id=\"folder-dialog\""})
    EXPECT_NE(html.find(section), std::string::npos) << section;
  const auto attributes = [&](const std::string& name) {
    std::vector<std::string> values;
    for (size_t at = html.find(name + "=\""); at != std::string::npos; at = html.find(name + "=\"", at + 1)) {
      // Skips the name, '=' and the opening quote; the value runs to the next quote, e.g.
      // src="Help/a.png" gives Help/a.png.
      const size_t start = at + name.size() + 2;
      values.push_back(html.substr(start, html.find('"', start) - start));
    }
    return values;
  };
  const std::vector<std::string> pictures = attributes("src");
  EXPECT_GE(pictures.size(), 4u);
  for (const std::string& picture : pictures) {
    const fs::path file = guide.parent_path() / picture;
    EXPECT_TRUE(fs::is_regular_file(file)) << picture;
    std::ifstream png(file, std::ios::binary);
    char signature[8] = {};
    png.read(signature, sizeof signature);
    // Bytes 1 to 3 of a PNG signature are the letters PNG; a missing or short file leaves zeros,
    // and the check fails.
    EXPECT_EQ(std::string(signature + 1, 3), "PNG") << picture;
  }
  for (const std::string& link : attributes("href")) {
    // Only links within the page are expected; each #x must match an element with id x.
    ASSERT_EQ(link.front(), '#') << link;
    EXPECT_NE(html.find("id=\"" + link.substr(1) + "\""), std::string::npos) << link;
  }
}

TEST_F(MainWindowTest, ARestartRestoresTheChoiceAndTheOutputFolder) {
  const std::string clip = Clip("in", "clip.avi");
  // A non-ASCII folder name, to check that the output path comes back through the settings file
  // after a restart.
  const std::string folder = Folder("converted/Видео");
  RunProgram([&](TfrmVideoConvertor& window) {
    AddFiles(window, {clip});
    ChooseFormat(window, kMp4Format);
    script::ModalScript modal;
    // Answers the folder dialog by selecting the folder in its tree and pressing OK.
    ct::script::AnswerSelectFolder(modal, [&](ct::TCtSelectFolderForm& form) {
      EXPECT_EQ(form.ShellTree->SelectedPathName() + "/", Outputs()) << "the dialog starts at the output folder";
      ct::TCtShellLocator chosen;
      chosen.SetPathName(folder);
      form.ShellTree->SetSelectedFolder(&chosen);
      script::Click(*form.btnOk);
    });
    script::Click(*window.beOutpath);
    EXPECT_EQ(modal.Unanswered(), 0);
    EXPECT_EQ(window.beOutpath->Caption(), folder);
    // The format was chosen with no row selected, so the job keeps .mpg while its output moves to
    // the new folder.
    EXPECT_EQ(Texts(window, 4), std::vector<std::string>{"clip.mpg"}) << "the row was not selected: its format stays";
    EXPECT_EQ(window.Jobs().JobAt(0)->GetOutputName(), folder + "/clip.mpg");
  });
  // The file written at close, read back as six strings.
  const auto lines = SettingsFileLines();
  ASSERT_TRUE(lines.has_value());
  ASSERT_EQ(lines->size(), 6u);
  EXPECT_EQ((*lines)[slOutputFolder], folder);
  EXPECT_EQ((*lines)[slProfileChoice], "6");
  EXPECT_EQ((*lines)[slOpenFolder], Folder("in") + "/");

  // The second run reads that file: the format and folder come back, and a newly added clip gets
  // the MP4 name.
  RunProgram([&](TfrmVideoConvertor& window) {
    EXPECT_EQ(window.btnProfile->Caption(), kMp4FormatName);
    EXPECT_EQ(window.btnProfile->Tag(), kMp4Format);
    EXPECT_EQ(window.beOutpath->Caption(), folder);
    AddFiles(window, {clip});
    EXPECT_EQ(Texts(window, 4), std::vector<std::string>{"clip.mp4"});
    EXPECT_EQ(window.Jobs().JobAt(0)->GetOutputName(), folder + "/clip.mp4");
  });
}

// Outputs are named afresh in a new folder: a numbered name whose plain
// name is free there loses its number; done marks stay.
TEST_F(MainWindowTest, ANewOutputFolderNamesTheOutputsAfresh) {
  const std::string clip = Clip("in", "clip.avi");
  const std::string folder = Folder("elsewhere");
  RunProgram([&](TfrmVideoConvertor& window) {
    AddFiles(window, {clip, clip, clip});
    // The same file three times gets clip, clip(1) and clip(2).
    EXPECT_EQ(Texts(window, 4), (std::vector<std::string>{"clip.mpg", "clip(1).mpg", "clip(2).mpg"}));
    SelectRows(*window.lvMediaFile, {0});
    // Deleting row 0 frees clip.mpg; the other two keep their numbered names until the folder
    // changes.
    window.miDeleteClick(nullptr);
    // The done mark on job 1 must survive the renaming.
    window.Jobs().JobAt(1)->done = 1;
    {
      script::ModalScript modal;
      ct::script::AnswerSelectFolder(modal, folder);
      script::Click(*window.beOutpath);
    }
    // In the new folder the former clip(1) takes the free plain name, and clip(2) becomes clip(1).
    EXPECT_EQ(Texts(window, 4), (std::vector<std::string>{"clip.mpg", "clip(1).mpg"}));
    EXPECT_EQ(window.Jobs().JobAt(0)->GetOutputName(), folder + "/clip.mpg");
    EXPECT_EQ(window.Jobs().JobAt(1)->done, 1);
    EXPECT_EQ(window.SettingsLines().Get(slOutputFolder), folder);
    // A cancelled dialog changes nothing.
    {
      script::ModalScript modal;
      // Cancels the dialog even though a folder is given.
      ct::script::AnswerSelectFolder(modal, Folder("in"), mrCancel);
      script::Click(*window.beOutpath);
    }
    EXPECT_EQ(window.beOutpath->Caption(), folder);
  });
}

TEST_F(MainWindowTest, AChoiceTheCatalogueDoesNotHoldFallsBackToItsFirstFormat) {
  // Indexes the catalogue does not hold: too large, far too large and negative.
  for (const char* choice : {"999", "6553600", "-1"}) {
    // A settings file written by hand with CRLF line ends, the choice on its fifth line.
    std::ofstream(SettingsFile(), std::ios::binary)
        << ProgramFolder() << "\r\n0\r\n" << Outputs() << "\r\n" << Outputs() << "\r\n" << choice << "\r\n/nowhere/\r\n";
    RunProgram([&](TfrmVideoConvertor& window) {
      EXPECT_EQ(window.btnProfile->Tag(), 0) << choice;
      EXPECT_EQ(window.btnProfile->Caption(), kFirstFormat) << choice;
      // The fallback is written back into the settings lines as 0.
      EXPECT_EQ(window.SettingsLines().Get(slProfileChoice), "0");
    });
  }
}

TEST_F(MainWindowTest, TheWindowWithFilesListedAsAUserSeesIt) {
  const std::string a = Clip("in", "holiday at the lake.avi");
  const std::string b = Clip("in", "birthday.avi");
  const std::string c = Clip("in", "interview.avi");
  const std::string d = Clip("in", "concert.avi");
  RunProgram([&](TfrmVideoConvertor& window) {
    EXPECT_TRUE(AddFiles(window, {a, b, c, d}).empty()) << "no file is refused";
    SelectRows(*window.lvMediaFile, {1, 2});
    // Merging rows 1 and 2 puts a Merge Workgroup row before its members, so the list grows to
    // five rows and concert.avi moves to row 4.
    script::Click(*window.BtnMerge);
    // Job 0 is unchecked so its row's mark differs from the merged job's.
    window.Jobs().JobAt(0)->checked = 0;
    SelectRows(*window.lvMediaFile, {4});
    // Forces a repaint, so the capture below shows the new selection and mark.
    window.lvMediaFile->Invalidate();
    script::Pump();
    EXPECT_EQ(Texts(window, 0), (std::vector<std::string>{"holiday at the lake.avi", "Merge Workgroup", "birthday.avi",
                                                          "interview.avi", "concert.avi"}));
    // The colours along the middle of a row, across the list, as shown.
    const qelo::test::ComposedWindow shown(window.Handle());
    auto rowLine = [&](int row) {
      TCustomListView& list = *window.lvMediaFile;
      // Converts the row's point at x 0 from list coordinates to the window's, since the capture
      // covers the whole window.
      const TPoint start = window.ScreenToClient(list.ClientToScreen(RowPoint(*list.Items()->Item(row), 0)));
      std::vector<win::COLORREF> line;
      for (int x = 0; x < list.ClientWidth(); ++x) line.push_back(shown.Pixel(start.x + x, start.y));
      return line;
    };
    // The selected row is drawn over most of its width in a colour no other
    // row shows.
    const std::vector<win::COLORREF> selected = rowLine(4);
    std::map<win::COLORREF, int> widths;
    for (win::COLORREF c : selected) ++widths[c];
    // The most frequent colour along the selected row is taken as the highlight; e.g. 600 of 900
    // pixels in one colour make it, and it passes the more-than-half check.
    const auto [highlight, width] =
        *std::max_element(widths.begin(), widths.end(), [](auto& x, auto& y) { return x.second < y.second; });
    EXPECT_GT(width, std::ssize(selected) / 2);
    for (int row : {0, 1, 2, 3}) {
      const std::vector<win::COLORREF> line = rowLine(row);
      EXPECT_EQ(std::count(line.begin(), line.end(), highlight), 0) << "row " << row;
    }
    // The unchecked job's mark (its row's first 20 pixels) is not the checked
    // merged job's.
    const std::vector<win::COLORREF> unchecked = rowLine(0), checked = rowLine(1);
    // Compares only the first 20 pixels, where the check mark is drawn.
    EXPECT_FALSE(std::equal(unchecked.begin(), unchecked.begin() + 20, checked.begin()));
    Screenshot(window, "clipshift-main-window-files");
  });
}

}  // namespace
}  // namespace qelo::app::test
