/*
 * Supplies the shared shell-tree fixture. One home is made per process, and each test gets a new
 * numbered folder below it, removed again in TearDown. SetUp starts the shell units and registers
 * the tree classes. The helpers read a node's children and give an empty result or null for a null
 * node.
 */
#include "shell_tree_fixture.h"

#include <atomic>
#include <filesystem>

#include "ct/shell/ct_shell_ctrls_unit.h"
#include "ct/shell/ct_shell_intf.h"
#include "ct/shell/ct_shell_utils.h"
#include "shell/volumes.h"

namespace qelo::ct::test {

qelo::test::FakeHome& ProcessHome() {
  static auto* home = new qelo::test::FakeHome;  // never torn down: GIO keeps using it
  return *home;
}

void ShellTreeFixture::SetUp() {
  FormTest::SetUp();
  // The counter makes names case1, case2 and onward, so a folder that could not be removed never
  // reaches a later test.
  static std::atomic<int> counter{0};
  base = ProcessHome().Path("case" + std::to_string(++counter));
  std::filesystem::create_directories(base);
  shell::SetVolumeSourceForTesting([] { return std::vector<shell::Volume>{}; });
  InitializeCtShellIntf();
  InitializeCtShellUtils();
  InitializeShellCtrls();
  RegisterCtShellTreeClasses();
}

void ShellTreeFixture::TearDown() {
  // The form base goes down before the shell units are finalized, the reverse of SetUp's order.
  FormTest::TearDown();
  FinalizeShellCtrls();
  FinalizeCtShellUtils();
  FinalizeCtShellIntf();
  shell::SetVolumeSourceForTesting({});
  // The error_code overload keeps a failed removal from throwing out of TearDown.
  std::error_code ignored;
  std::filesystem::remove_all(base, ignored);
}

std::string ShellTreeFixture::TrashedPath(const std::string& name) {
  return ProcessHome().Path("data/Trash/files/" + name);
}

std::vector<std::string> ChildTexts(vcl::TTreeNode* node) {
  std::vector<std::string> texts;
  for (int i = 0; node && i < node->Count(); ++i) texts.push_back(node->Item(i)->Text());
  return texts;
}

vcl::TTreeNode* ChildNamed(vcl::TTreeNode* node, const std::string& text) {
  for (int i = 0; node && i < node->Count(); ++i)
    if (node->Item(i)->Text() == text) return node->Item(i);
  return nullptr;
}

}  // namespace qelo::ct::test
