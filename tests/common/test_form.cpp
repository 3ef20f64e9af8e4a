/*
 * Each test gets a fresh form, named frmTest, bordered and placed by layout_, and shown; TearDown
 * frees it, and both steps pump afterwards.
 */
#include "common/test_form.h"

#include "vcl/controls/scripting.h"

namespace qelo::test {

void FormTest::SetUp() {
  vcl::Application()->Initialize();
  form = new vcl::TForm(nullptr);
  form->SetName("frmTest");
  form->SetBorderStyle(layout_.border);
  form->SetBounds(layout_.left, layout_.top, layout_.width, layout_.height);
  form->Show();
  vcl::script::Pump();
}

void FormTest::TearDown() {
  form->Free();
  vcl::script::Pump();
}

}  // namespace qelo::test
