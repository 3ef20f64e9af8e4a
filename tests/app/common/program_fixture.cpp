/*
 * Runs the whole program inside a sandbox built for each test and gives the tests helpers to drive
 * it. SetUp builds the sandbox from the test's temporary folder and the skin folder, and TearDown
 * drops it, so every accessor that goes through `sandbox_` is valid only between the two.
 * RunProgram hands the test's script to the program's message loop once the main window exists.
 * The other helpers make media files, read back the settings file and the log, answer the Add
 * Files dialogs and inject mouse input at points of controls.
 */
#include "program_fixture.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "common/log_reading.h"
#include "common/media_fixture.h"
#include "common/watchdog.h"
#include "app/startup/program.h"
#include "vcl/dialogs/open_dialog_form.h"
#include "win/window/display.h"

namespace qelo::app::test {

namespace fs = std::filesystem;

void ProgramTestBase::SetUp() { sandbox_.emplace(dir.path(), QELO_SKIN_DIR); }

void ProgramTestBase::TearDown() { sandbox_.reset(); }

int ProgramTestBase::RunProgram(const std::function<void(TfrmVideoConvertor&)>& script,
                                const ProgramLibraries& libraries) {
  const qelo::test::Watchdog watchdog(std::chrono::seconds(120), "a run of the program");
  bool ran = false;
  // The callback only posts the script instead of running it, so the script runs from inside the
  // program's message loop; if the loop never handles the post, `ran` stays false and the check
  // below reports it.
  const int status = RunClipshift(libraries, [&script, &ran](vcl::TCustomForm& window) {
    auto* main = dynamic_cast<TfrmVideoConvertor*>(&window);
    // A failed ASSERT returns from this lambda only: nothing is posted, so the run is caught by
    // the `ran` check.
    ASSERT_NE(main, nullptr);
    vcl::Application()->Post([main, &script, &ran] {
      vcl::script::Pump();
      ran = true;
      script(*main);
      // If the script left the main window open it is closed here; a window the script already
      // closed is not closed again.
      if (main->Visible()) main->Close();
    });
  });
  // The last log entry serves as the failure message; with an empty log the message is empty.
  EXPECT_EQ(status, 0) << "the program failed: " << (Log().empty() ? "" : Log().back());
  EXPECT_TRUE(ran) << "the program ran no message loop";
  return status;
}

std::optional<std::vector<std::string>> ProgramTestBase::SettingsFileLines() const {
  std::ifstream in(SettingsFile(), std::ios::binary);
  if (!in) return std::nullopt;
  // Binary mode keeps every CR LF byte intact, so the split below sees them as written.
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> lines;
  size_t start = 0;
  // "a\r\nb\r\n" gives {"a", "b"}, while "a\r\nb" gives {"a", "(no CR LF) b"}; a lone LF stays
  // inside its line. An empty file gives an empty list, and a missing file gives nullopt.
  for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(text.substr(start, end - start));
  if (start != text.size()) lines.push_back("(no CR LF) " + text.substr(start));
  return lines;
}

bool ProgramTestBase::ShutDownRequested() const { return fs::exists(sandbox_->ShutDownMark()); }

std::vector<std::string> ProgramTestBase::Log() const { return qelo::test::LogTexts(ProgramFolder()); }

std::string ProgramTestBase::Folder(const std::string& name) const {
  const std::string folder = dir.File(name);
  fs::create_directories(folder);
  return folder;
}

std::string ProgramTestBase::Clip(const std::string& folder, const std::string& name) {
  const std::string path = qelo::test::MakeVideoAudio(Folder(folder), name, 1.0, 160, 120, 10);
  // EXPECT rather than ASSERT: the test goes on and receives the empty path.
  EXPECT_FALSE(path.empty()) << "ffmpeg made no " << name;
  return path;
}

std::string ProgramTestBase::Corrupt(const std::string& folder, const std::string& name) {
  const std::string path = Folder(folder) + "/" + name;
  // 4096 bytes of a single repeated value; a second call with the same name overwrites the file.
  std::ofstream(path, std::ios::binary) << std::string(4096, '\x5a');
  return path;
}

std::vector<std::string> ProgramTestBase::AddFiles(TfrmVideoConvertor& window, const std::vector<std::string>& files) {
  vcl::script::ModalScript modal;
  AnswerAddFiles(modal, files);
  // After the open dialog's answer, one OK is queued for each file, enough for a failure box per
  // file.
  for (size_t i = 0; i < files.size(); ++i) modal.Answer(vcl::mrOk);
  vcl::script::Click(*window.btnAddMediaFile);
  // The first modal seen is the open dialog itself, so it is dropped; with two corrupt files, the
  // two failure boxes' texts are returned.
  return std::vector<std::string>(modal.Seen().begin() + 1, modal.Seen().end());
}

std::vector<std::string> ProgramTestBase::Texts(TfrmVideoConvertor& window, int column) {
  std::vector<std::string> texts;
  vcl::TListItems& items = *window.lvMediaFile->Items();
  for (int i = 0; i < items.Count(); ++i)
    texts.push_back(column == 0 ? items[i]->Caption() : items[i]->SubItems()->Get(column - 1));
  return texts;
}

// ---- input ------------------------------------------------------------------------------

void ClickAt(vcl::TControl& control, vcl::TPoint point, bool right) {
  // Injected input takes screen coordinates, so the client point is converted first.
  const vcl::TPoint screen = control.ClientToScreen(point);
  const win::POINT p{screen.x, screen.y};
  const auto button = right ? win::MouseButton::Right : win::MouseButton::Left;
  win::InjectMouseMove(p);
  win::InjectMouseButton(button, true, p);
  win::InjectMouseButton(button, false, p);
  // A single pump after the press and release handles the messages of the whole click before
  // returning.
  vcl::script::Pump();
}

void MoveMouseTo(vcl::TControl& control, vcl::TPoint point) { vcl::script::MoveMouse(control, point); }

vcl::TPoint RowPoint(vcl::TListItem& row, int x) {
  const vcl::TRect r = row.DisplayRect(vcl::drBounds);
  // For bounds with top 40 and bottom 60 and x = 5, the point is (left + 5, 50).
  return vcl::Point(r.left + x, (r.top + r.bottom) / 2);
}

void SelectRows(vcl::TCustomListView& list, const std::vector<int>& rows) {
  // Clearing first leaves only the listed rows selected; a row listed twice stays selected.
  list.ClearSelection();
  for (int row : rows) list.Items()->Item(row)->SetSelected(true);
  vcl::script::Pump();
}

void AnswerAddFiles(vcl::script::ModalScript& modal, const std::vector<std::string>& files) {
  vcl::script::AnswerOpenDialog(modal, files);
}

}  // namespace qelo::app::test
