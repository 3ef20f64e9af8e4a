#include "program.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include "close_signals.h"
#include "ct/buttons/ct_bmp_btn.h"
#include "ct/buttons/ct_button.h"
#include "ct/common/ct_common_controller.h"
#include "ct/combo/ct_cmbo_bx.h"
#include "ct/label/ct_label.h"
#include "ct/lists/ct_listvw.h"
#include "ct/panel/ct_panel.h"
#include "ct/progress/ct_prgres.h"
#include "ct/shell/ct_shell_ctrls_unit.h"
#include "ct/shell/ct_shell_dialogs.h"
#include "ct/shell/ct_shell_intf.h"
#include "ct/shell/ct_shell_utils.h"
#include "app/log/log_bridge.h"
#include "program_resources.h"
#include "app/controls/register_controls.h"
#include "vcl/controls/forms.h"
#include "vcl/dialogs/dialogs.h"
#include "vcl/graphics/picture.h"
#include "app/main_window/main_window.h"
#include "registry/registry.h"
#include "win/folders.h"
#include "win/window/display.h"

namespace qelo::app {

bool DisplayAvailable() {
  if (std::strcmp(win::DisplayName(), "headless") != 0) return true;
  const char* forced = std::getenv("QELO_HEADLESS");
  return forced != nullptr && *forced != '\0' && std::strcmp(forced, "0") != 0;
}

void InitializeProgramFramework() {
  vcl::Application()->Initialize();
  static const bool registered = [] {
    vcl::RegisterPictureResources(ProgramResources());
    ct::RegisterCtCommonClasses();
    ct::RegisterCtButtonClasses();
    ct::RegisterCtBmpButtonClasses();
    ct::RegisterCtLabelClasses();
    ct::RegisterCtPanelClasses();
    ct::RegisterCtListViewClasses();
    ct::RegisterCtComboBoxClasses();
    ct::RegisterCtProgressBarClasses();
    // The folder dialog for the main window's form.
    ct::RegisterCtShellDialogClasses();
    vcl::RegisterDialogClasses();
    controls::RegisterCustomControls();
    return true;
  }();
  (void)registered;
}

namespace {

// The shell units the folder dialog runs on, started for the program's run
// and closed down at its end, after the windows and the libraries: the
// device-change window and its mount-watch thread, OLE and the object model
// are given back.
class ShellUnits {
 public:
  ShellUnits() {
    ct::InitializeCtShellIntf();
    ct::InitializeCtShellUtils();
    ct::InitializeShellCtrls();
  }
  ~ShellUnits() {
    ct::FinalizeShellCtrls();
    ct::FinalizeCtShellUtils();
    ct::FinalizeCtShellIntf();
  }
  ShellUnits(const ShellUnits&) = delete;
  ShellUnits& operator=(const ShellUnits&) = delete;
};

}  // namespace

int RunClipshift(const ProgramLibraries& libraries,
                 const std::function<void(vcl::TCustomForm& mainWindow)>& started) {
  InitializeProgramFramework();
  const ShellUnits shellUnits;
  vcl::TApplication& application = *vcl::Application();
  // A close request from outside ends every modal run and menu and then the
  // message loop; the main window then closes without asking. Start-up has
  // no message loop but in its windows: the request also ends its wait for
  // the registry store's lock at once, and no main window is made.
  bool closeRequested = false;
  std::atomic<bool> closingAtStart{false};
  const CloseSignals signals(
      [&closeRequested, &application] {
        closeRequested = true;
        application.Terminate();
      },
      [&closingAtStart] {
        closingAtStart = true;
        reg::AbandonLockWaits();
      });
  ProgramLife life(libraries);
  if (!life.StartUp(win::ProgramDataFolder(), win::ConfigDataFolder())) return 1;
  int status = 0;
  try {
    // Asked to close during start-up (the DirectX window, say): no window
    // is made, and the libraries close down at once.
    if (closingAtStart || closeRequested) {
      WriteLog("The program was asked to close while it started; it closes without its main window.", kLogInfo);
    } else {
      TfrmVideoConvertor* mainWindow = nullptr;
      application.CreateForm(mainWindow);
      if (started) started(*mainWindow);
      application.Run();
      if (closeRequested) mainWindow->CloseUnasked();
    }
  } catch (const std::exception& error) {
    WriteLog(std::string("The main window failed: ") + error.what(), kLogError);
    status = 1;
  }
  // The windows go before the libraries they show.
  application.DestroyComponents();
  life.CloseDown();
  return status;
}

}  // namespace qelo::app
