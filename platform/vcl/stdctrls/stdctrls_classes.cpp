// The standard and common control classes that form files may name.
#include "vcl/stdctrls/checkbox.h"
#include "vcl/stdctrls/combobox.h"
#include "vcl/stdctrls/edit.h"
#include "vcl/stdctrls/listbox.h"
#include "vcl/stdctrls/progressbar.h"
#include "vcl/stdctrls/statusbar.h"

namespace qelo::vcl {

void RegisterStandardControlClasses() {
  RegisterClasses({&TCheckBox::StaticClass(), &TGroupBox::StaticClass(), &TEdit::StaticClass(), &TMaskEdit::StaticClass(),
                   &TComboBox::StaticClass(), &TListBox::StaticClass(),
                   &TStatusBar::StaticClass(), &TProgressBar::StaticClass()});
}

}  // namespace qelo::vcl
