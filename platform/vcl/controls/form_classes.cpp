// The classes that form files may name: menus and image lists, actions,
// this folder's forms, timer and controls, and the wrappers of stdctrls/ and
// lists/ through the class list of each (declared in controls.h).
#include "vcl/controls/extctrls.h"
#include "vcl/controls/forms.h"
#include "vcl/controls/stdctrls.h"
#include "vcl/controls/timer.h"

namespace qelo::vcl {

void RegisterFormClasses() {
  static const bool registered = [] {
    RegisterGraphicsClasses();
    RegisterActionClasses();
    RegisterListControlClasses();
    RegisterClasses({&TForm::StaticClass(), &TTimer::StaticClass(), &TPanel::StaticClass(), &TLabel::StaticClass(), &TImage::StaticClass(),
                     &TButton::StaticClass()});
    RegisterStandardControlClasses();
    return true;
  }();
  (void)registered;
}

}  // namespace qelo::vcl
