// The folder selection form and dialog: paths shortened to fit, runs
// answered by a script (OK hands back the chosen folder, Cancel keeps the
// old one), the placement kept between runs and in its stream, the first
// look of a fresh dialog, the tool buttons (hidden, enabled by the
// selection, making and deleting folders), the guard against a second
// run and the smallest size.
#include <gtest/gtest.h>

#include <filesystem>

#include "ct/shell/ct_shell_dialogs.h"
#include "ct/shell/ct_shell_dialogs_script.h"
#include "shell/volumes.h"
#include "shell_tree_fixture.h"
#include "vcl/form_reader.h"
#include "vcl/controls/scripting.h"

namespace qelo::ct::test {
namespace {

using namespace vcl;
namespace vscript = vcl::script;
using qelo::test::Exists;
using qelo::test::MakeDir;

// ---- shortening paths ----------------------------------------------------------------

class MinimizePath : public vcl::test::FormTest {
 protected:
  // Points the canvas at a screen device context so TextWidth measures with a real font; TearDown
  // detaches it first, before FormTest's own teardown runs, so the canvas never keeps a handle
  // after the test.
  void SetUp() override {
    FormTest::SetUp();
    canvas.SetHandle(screen.dc());
  }
  void TearDown() override {
    canvas.SetHandle(nullptr);
    FormTest::TearDown();
  }
  // A context for the whole screen (no window), declared before the canvas so it is built first
  // and destroyed after it.
  win::DCScope screen{nullptr, win::DCScope::Area::kClient};
  TCanvas canvas;
};

// Each stage is what comes out when exactly it fits.
TEST_F(MinimizePath, ShortensStepByStepAndStopsAtTheFirstThatFits) {
  // Each row is a full path followed by the stages it is cut down through, longest first. The
  // rooted slash path has one stage more because it keeps its leading separator a step longer.
  const std::vector<std::vector<std::string>> cases = {
      {"C:/Videos/Clips/clip.mp4", "C:/.../Clips/clip.mp4", "C:/.../clip.mp4", ".../clip.mp4", "clip.mp4"},
      {"C:\\Videos\\Clips\\clip.mp4", "C:\\...\\Clips\\clip.mp4", "C:\\...\\clip.mp4", "...\\clip.mp4", "clip.mp4"},
      {"/home/ann/Videos/clip.mp4", "/.../ann/Videos/clip.mp4", "/.../Videos/clip.mp4", "/.../clip.mp4",
       ".../clip.mp4", "clip.mp4"},
  };
  for (const auto& stages : cases) {
    for (const std::string& stage : stages)
      EXPECT_EQ(MinimizePathText(stages.front(), canvas, canvas.TextWidth(stage)), stage) << stage;
    // Even at width 0 the file name comes back whole, so the result can be wider than the width
    // asked for.
    EXPECT_EQ(MinimizePathText(stages.front(), canvas, 0), "clip.mp4") << "the name is never cut";
  }
  // An empty path gives an empty result and does not fall back to any name.
  EXPECT_EQ(MinimizePathText("", canvas, 0), "");
}

// ---- the dialog ----------------------------------------------------------------------

TCtSelectFolderDialogOptions Plus(TCtSelectFolderDialogOptions options, TCtSelectFolderDialogOption option) {
  // Returns the set with one more option added; options is a by-value parameter, so Include can
  // only touch this copy.
  return options.Include(option);
}

class SelectFolderDialogTest : public ShellTreeFixture {
 protected:
  // Every test starts from the fixture's base folder, with the create and delete buttons added to
  // the defaults; the test that wants them hidden resets the options itself.
  void SetUp() override {
    ShellTreeFixture::SetUp();
    RegisterCtShellDialogClasses();
    // The fixture's form is the dialog's owner, and no test deletes it.
    dialog = new TCtSelectFolderDialog(form);
    dialog->BaseFolder()->SetPathName(base);
    dialog->SetOptions(Plus(kDefaultSelectFolderDialogOptions, sfdoCreateDeleteButtons));
  }

  TCtSelectFolderDialog* dialog = nullptr;
  // Holds the scripted answers that each modal run takes in turn; Unanswered counts those still
  // left when the test ends.
  vscript::ModalScript modal;
};

TEST_F(SelectFolderDialogTest, OkHandsBackTheChosenFolderAndCancelKeepsTheOldOne) {
  MakeDir(Path("first"));
  MakeDir(Path("second"));
  dialog->SetSelectedPathName(Path("first"));
  std::string opened;
  // The callback runs inside Execute while the form is shown modally, so it can read the tree
  // before the run ends.
  script::AnswerSelectFolder(modal, [&](TCtSelectFolderForm& f) {
    opened = f.ShellTree->SelectedPathName();
    f.btnOk->Click();
  });
  EXPECT_TRUE(dialog->Execute());
  EXPECT_EQ(opened, Path("first")) << "the tree opens at the folder set before";
  EXPECT_EQ(dialog->SelectedPathName(), Path("first"));

  // The path form of the script selects that folder and presses OK, or the given result when a
  // third argument is passed.
  script::AnswerSelectFolder(modal, Path("second"));
  EXPECT_TRUE(dialog->Execute());
  EXPECT_EQ(dialog->SelectedPathName(), Path("second"));

  script::AnswerSelectFolder(modal, Path("first"), mrCancel);
  EXPECT_FALSE(dialog->Execute());
  EXPECT_EQ(dialog->SelectedPathName(), Path("second"));

  // A folder that does not exist leaves Execute false and the earlier selection in place, and the
  // form is gone once the run ends.
  script::AnswerSelectFolder(modal, Path("missing"));
  EXPECT_FALSE(dialog->Execute()) << "a folder that cannot be chosen is no answer";
  EXPECT_EQ(dialog->SelectedPathName(), Path("second"));
  EXPECT_EQ(dialog->Form(), nullptr);
  EXPECT_EQ(modal.Unanswered(), 0);
}

TEST_F(SelectFolderDialogTest, AFreshDialogIsCentredAtTheFormsSizeAndTitledBrowseForFolder) {
  std::string caption, status;
  TRect bounds;
  script::AnswerSelectFolder(modal, [&](TCtSelectFolderForm& f) {
    caption = f.Caption();
    bounds = f.BoundsRect();
    status = f.CtStatusBar1->SimpleCaption();
    f.btnCancel->Click();
  });
  EXPECT_FALSE(dialog->Execute());
  EXPECT_EQ(caption, "Browse for Folder");
  // Centring is worked out in the work area. For example, an area 1920 wide at left 0 and a form
  // 400 wide give a left of (1920 - 400) / 2 = 760.
  const TRect area = Screen()->WorkAreaRect();
  EXPECT_EQ(bounds.left, area.left + (RectWidth(area) - RectWidth(bounds)) / 2);
  EXPECT_EQ(bounds.top, area.top + (RectHeight(area) - RectHeight(bounds)) / 2);
  // A fresh dialog reports -1 as its width (see the stream test), so matching the shown width here
  // proves the bounds were stored when Cancel closed the form.
  EXPECT_EQ(dialog->FormWidth(), RectWidth(bounds)) << "the placement is read back after Cancel too";
  EXPECT_EQ(status, base) << "the selected root's path, short enough to show whole";

  // The leading space is kept in the caption exactly as it was set.
  dialog->SetTitle(" Select Output Path");
  script::AnswerSelectFolder(modal, [&](TCtSelectFolderForm& f) {
    caption = f.Caption();
    f.btnCancel->Click();
  });
  dialog->Execute();
  EXPECT_EQ(caption, " Select Output Path");
}

TEST_F(SelectFolderDialogTest, ThePlacementTheUserLeavesIsTheNextRunsAlsoAfterCancel) {
  MakeDir(Path("kept"));
  // With poDesigned the stored left and top are used on the next run instead of centring the form
  // again.
  dialog->SetFormPosition(poDesigned);
  script::AnswerSelectFolder(modal, [&](TCtSelectFolderForm& f) {
    f.SetBounds(40, 30, 420, 390);
    f.btnCancel->Click();
  });
  EXPECT_FALSE(dialog->Execute());
  EXPECT_EQ(dialog->FormLeft(), 40);
  EXPECT_EQ(dialog->FormTop(), 30);
  EXPECT_EQ(dialog->FormWidth(), 420);
  EXPECT_EQ(dialog->FormHeight(), 390);
  TRect reopened;
  int treeBottomGap = 0;
  script::AnswerSelectFolder(modal, [&](TCtSelectFolderForm& f) {
    reopened = f.BoundsRect();
    // The gap between the tree's bottom and the button panel, taken at the restored size; a gap of
    // 4 there shows the tree was laid out to the new size.
    treeBottomGap = f.ButtonPanel->Top() - (f.ShellTree->Top() + f.ShellTree->Height());
    // The form is pushed below its smallest size, so the stored size ends up clamped to the
    // minimum track size.
    f.SetBounds(10, 10, 100, 100);  // below the smallest size
    f.btnOk->Click();
  });
  EXPECT_TRUE(dialog->Execute());
  EXPECT_EQ(std::vector<int>({reopened.left, reopened.top, reopened.right, reopened.bottom}),
            std::vector<int>({40, 30, 460, 420}));
  EXPECT_EQ(treeBottomGap, 4) << "the tree follows the form's size";
  EXPECT_EQ(dialog->FormWidth(), TCtSelectFolderForm::kMinTrackWidth);
  EXPECT_EQ(dialog->FormHeight(), TCtSelectFolderForm::kMinTrackHeight);
}

TEST_F(SelectFolderDialogTest, ThePlacementStreamReadsBackWhatWasWrittenAndRefusesShortData) {
  dialog->SetFormLeft(12);
  dialog->SetFormTop(-3);
  dialog->SetFormWidth(500);
  dialog->SetFormHeight(401);
  dialog->SetFormWindowState(wsMaximized);
  dialog->SetFormPosition(poDesigned);
  std::vector<uint8_t> stream;
  dialog->WriteFormData(stream);
  // The written stream always has the same fixed length.
  ASSERT_EQ(stream.size(), TCtShellDialog::kFormDataSize);
  TCtSelectFolderDialog other(nullptr);
  ASSERT_TRUE(other.ReadFormData(stream));
  EXPECT_EQ(other.FormLeft(), 12);
  EXPECT_EQ(other.FormTop(), -3);
  EXPECT_EQ(other.FormWidth(), 500);
  EXPECT_EQ(other.FormHeight(), 401);
  EXPECT_EQ(other.FormWindowState(), wsMaximized);
  EXPECT_EQ(other.FormPosition(), poDesigned);

  TCtSelectFolderDialog fresh(nullptr);
  // A stream one byte short is refused as a whole.
  std::vector<uint8_t> shortStream(stream.begin(), stream.end() - 1);
  EXPECT_FALSE(fresh.ReadFormData(shortStream));
  std::vector<uint8_t> badState = stream;
  // A stream of full length with byte 16 overwritten by 7 must also be refused.
  badState[16] = 7;
  EXPECT_FALSE(fresh.ReadFormData(badState));
  // -1 and poScreenCenter are what a fresh dialog starts with, so after two refused reads it still
  // holds none of the streamed values.
  EXPECT_EQ(fresh.FormWidth(), -1) << "nothing is taken from damaged data";
  EXPECT_EQ(fresh.FormPosition(), poScreenCenter);
}

TEST_F(SelectFolderDialogTest, ASecondRunWhileOneIsUnderWayIsRefused) {
  std::string refusal;
  script::AnswerSelectFolder(modal, [&](TCtSelectFolderForm& f) {
    try {
      // This nested Execute starts while the outer run is still showing its form, so it has to
      // throw; the outer run then closes with Cancel.
      dialog->Execute();
    } catch (const vcl::Exception& e) {
      refusal = e.what();
    }
    f.btnCancel->Click();
  });
  EXPECT_FALSE(dialog->Execute());
  EXPECT_EQ(refusal, "TCtSelectFolderDialog already executing");
  // After the refused nested run, the flag is cleared again once the outer run has ended.
  EXPECT_FALSE(dialog->Executing());
}

TEST_F(SelectFolderDialogTest, WithoutCreateAndDeleteButtonsTheTreeStartsAtTheTop) {
  dialog->SetOptions(kDefaultSelectFolderDialogOptions);
  bool buttonsShown = true;
  int treeTop = 0;
  script::AnswerSelectFolder(modal, [&](TCtSelectFolderForm& f) {
    buttonsShown = f.btnNewFolder->Visible() || f.btnDeleteFolder->Visible();
    treeTop = f.ShellTree->Top();
    f.btnCancel->Click();
  });
  dialog->Execute();
  EXPECT_FALSE(buttonsShown);
  // With no tool buttons the tree takes their place, just below the form's top edge.
  EXPECT_EQ(treeTop, 8);
}

// The dialog's look reaches its form: the tree's frame, OK and Cancel, the
// two tool buttons, and the status bar, which takes the tool buttons'
// visual style.
TEST_F(SelectFolderDialogTest, TheDialogsLookReachesTheTreeTheButtonsAndTheStatusBar) {
  // These are set on the dialog before Execute, so they can only reach the controls when the form
  // is built for the run.
  dialog->SetFrameVisible(true);
  dialog->SetButtonColor(clWhite);
  dialog->SetHotTrack(true);
  dialog->SetToolBtnGradientColorStyle(gcsCustom);
  dialog->SetToolBtnSelectionColorStart(clYellow);
  dialog->SetToolBtnVisualStyle(vsGradient);
  // Each default here differs from the value set above, so each check shows that the value was
  // really passed on to the control.
  struct Seen {
    bool treeFramed = false, okHotTrack = false, cancelHotTrack = false;
    TColor okColor = clNone, cancelColor = clNone, newStart = clNone, deleteStart = clNone;
    TCtGradientColorStyle deleteGradient = gcsSystem;
    TCtVisualStyle newStyle = vsWinXP, deleteStyle = vsWinXP, statusStyle = vsWinXP;
  } seen;
  script::AnswerSelectFolder(modal, [&](TCtSelectFolderForm& f) {
    seen.treeFramed = f.ShellTree->FrameVisible();
    seen.okHotTrack = f.btnOk->HotTrack();
    seen.cancelHotTrack = f.btnCancel->HotTrack();
    seen.okColor = f.btnOk->Color();
    seen.cancelColor = f.btnCancel->Color();
    seen.newStart = f.btnNewFolder->SelectionColorStart();
    seen.deleteStart = f.btnDeleteFolder->SelectionColorStart();
    seen.deleteGradient = f.btnDeleteFolder->GradientColorStyle();
    seen.newStyle = f.btnNewFolder->VisualStyle();
    seen.deleteStyle = f.btnDeleteFolder->VisualStyle();
    seen.statusStyle = f.CtStatusBar1->VisualStyle();
    f.btnCancel->Click();
  });
  dialog->Execute();
  EXPECT_TRUE(seen.treeFramed);
  EXPECT_TRUE(seen.okHotTrack);
  EXPECT_TRUE(seen.cancelHotTrack);
  EXPECT_EQ(seen.okColor, clWhite);
  EXPECT_EQ(seen.cancelColor, clWhite);
  EXPECT_EQ(seen.newStart, clYellow);
  EXPECT_EQ(seen.deleteStart, clYellow);
  EXPECT_EQ(seen.deleteGradient, gcsCustom);
  EXPECT_EQ(seen.newStyle, vsGradient);
  EXPECT_EQ(seen.deleteStyle, vsGradient);
  EXPECT_EQ(seen.statusStyle, vsGradient) << "the status bar takes the tool buttons' visual style";
}

TEST_F(SelectFolderDialogTest, TheToolButtonsFollowTheSelectionAndMakeAndDeleteFolders) {
  MakeDir(Path("victim"));
  struct Look {
    bool create, remove;
  };
  std::vector<Look> looks;
  bool editing = false;
  script::AnswerSelectFolder(modal, [&](TCtSelectFolderForm& f) {
    auto look = [&] { looks.push_back({f.btnNewFolder->Enabled(), f.btnDeleteFolder->Enabled()}); };
    // No folder is selected by the script yet at this point: New can be used, but Delete cannot.
    look();  // the tree's first node, a folder of its own
    vscript::Focus(*f.ShellTree);
    // Clicking New Folder starts editing the new folder's name, and Return accepts the name it was
    // given, "New Folder".
    f.btnNewFolder->Click();
    editing = f.ShellTree->IsEditing();
    vscript::PressKey(win::VK_RETURN);
    TCtShellLocator victim;
    victim.SetPathName(Path("victim"));
    f.ShellTree->SetSelectedFolder(&victim);
    look();
    // The confirmation shows modally inside Click, so the Yes answer has to be queued before the
    // button is clicked.
    modal.Answer(mrYes);  // the question before the Trash
    f.btnDeleteFolder->Click();
    f.btnOk->Click();
  });
  EXPECT_TRUE(dialog->Execute());
  ASSERT_EQ(looks.size(), 2u);
  EXPECT_TRUE(looks[0].create);
  EXPECT_FALSE(looks[0].remove);
  EXPECT_TRUE(looks[1].create);
  EXPECT_TRUE(looks[1].remove);
  EXPECT_TRUE(editing) << "the new folder's name is edited at once";
  EXPECT_TRUE(Exists(Path("New Folder")));
  EXPECT_FALSE(Exists(Path("victim")));
  EXPECT_TRUE(Exists(TrashedPath("victim")));
  // Deleting the selected folder moves the selection up to its parent, the base folder.
  EXPECT_EQ(dialog->SelectedPathName(), base) << "the selection moved up from the folder that went";
  EXPECT_EQ(modal.Unanswered(), 0);
}

TEST_F(SelectFolderDialogTest, AVirtualFolderTakesNeitherButtonAndShowsNoPath) {
  // A null list makes the root the desktop; sfdoVirtualFolders lets folders with no file-system
  // path appear in the tree.
  dialog->BaseFolder()->SetIdList(nullptr);  // the desktop
  dialog->SetOptions(Plus(dialog->Options(), sfdoVirtualFolders));
  bool create = true, remove = true;
  std::string status = "?";
  script::AnswerSelectFolder(modal, [&](TCtSelectFolderForm& f) {
    TTreeNode* computer = nullptr;
    // Looks for a node below the root whose data has an empty path, meaning a folder with no
    // file-system path; the last such node found is kept.
    for (TTreeNode* n = f.ShellTree->Items()->GetFirstNode(); n; n = n->GetNext())
      if (f.ShellTree->TreeData(n) && f.ShellTree->TreeData(n)->PathName().empty() && n->Parent()) computer = n;
    ASSERT_NE(computer, nullptr);
    f.ShellTree->SetSelected(computer);
    create = f.btnNewFolder->Enabled();
    remove = f.btnDeleteFolder->Enabled();
    status = f.CtStatusBar1->SimpleCaption();
    f.btnCancel->Click();
  });
  dialog->Execute();
  EXPECT_FALSE(create);
  EXPECT_FALSE(remove);
  EXPECT_EQ(status, "");
}

TEST_F(SelectFolderDialogTest, AFormFilePlacesTheDialogWithItsPlacement) {
  std::vector<uint8_t> stream;
  TCtSelectFolderDialog written(nullptr);
  written.SetFormWidth(400);
  written.SetFormPosition(poMainFormCenter);
  written.WriteFormData(stream);
  std::string bytes;
  // Writes each byte as two uppercase hex digits, the form a binary property takes inside braces
  // in form text.
  for (uint8_t b : stream) {
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02X", b);
    bytes += hex;
  }
  TForm* host = new TForm(form);
  ReadComponentText(*host,
                    "object Host: TForm\n"
                    "  object fdOutputPath: TCtSelectFolderDialog\n"
                    "    Title = ' Select Output Path'\n"
                    "    Options = [sfdoCreateDeleteButtons, sfdoCreateFolderIcon, sfdoDeleteFolderIcon, sfdoShowHidden]\n"
                    "    FormData = {" + bytes + "}\n"
                    "  end\n"
                    "end\n",
                    "host.form");
  // The reader created the dialog by its class name, so the class registration done in SetUp is
  // needed here.
  auto& placed = vscript::Find<TCtSelectFolderDialog>(*host, "fdOutputPath");
  EXPECT_EQ(placed.Title(), " Select Output Path");
  EXPECT_EQ(placed.FormWidth(), 400);
  EXPECT_EQ(placed.FormPosition(), poMainFormCenter);
  EXPECT_TRUE(placed.Options().Contains(sfdoCreateDeleteButtons));
  EXPECT_FALSE(placed.Options().Contains(sfdoContextMenus));
  // Two bytes of FormData are fewer than a full placement, so reading the form fails with
  // EReadError and nothing is taken from it.
  EXPECT_THROW(ReadComponentText(*new TForm(form),
                                 "object Host2: TForm\n"
                                 "  object fdBroken: TCtSelectFolderDialog\n"
                                 "    FormData = {0102}\n"
                                 "  end\n"
                                 "end\n",
                                 "host2.form"),
               EReadError);
}

}  // namespace
}  // namespace qelo::ct::test
