// The shown form the GUI suites put their controls on: the framework's
// application started, a form shown before each test and freed after it
// with everything on it. (The window system is headless from the suites'
// main, headless_main.cpp.)
#pragma once

#include <gtest/gtest.h>

#include "vcl/controls/forms.h"

namespace qelo::test {

// Where the test form stands (its window, in screen coordinates) and its
// border.
struct FormLayout {
  int left = 0;
  int top = 0;
  int width = 400;
  int height = 300;
  vcl::TFormBorderStyle border = vcl::bsNone;
};

class FormTest : public ::testing::Test {
 protected:
  explicit FormTest(FormLayout layout = {}) : layout_(layout) {}
  void SetUp() override;
  void TearDown() override;

  vcl::TForm* form = nullptr;

 private:
  FormLayout layout_;
};

}  // namespace qelo::test
