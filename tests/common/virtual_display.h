// An X server of the test's own (Xvfb), for the tests that need a real
// display beside other programs (the system clipboard, drops from other
// programs). It takes a free display number itself, so tests that run at
// the same time never share one; it ends with the object.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace qelo::test {

class VirtualDisplay {
 public:
  VirtualDisplay();
  ~VirtualDisplay();
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  // ":N" once the server is ready; empty when it could not be started.
  const std::string& Name() const { return name_; }

  // Makes the window system of this process show its windows on this
  // display through SDL (not headless), as on a desktop; for a test
  // program before its first window.
  void UseForThisProcess() const;

 private:
  int pid_ = -1;
  std::string name_;
};

class ChildProcess;

// Another program's use of the display's clipboard, through xclip.
// What it pastes (its text, or empty).
std::string OtherProgramPastes();
// It copies `text` (kept in a file in `folder`) and offers it until the
// object ends.
class OtherProgramCopies {
 public:
  OtherProgramCopies(const std::string& folder, const std::string& text);
  ~OtherProgramCopies();
  OtherProgramCopies(const OtherProgramCopies&) = delete;
  OtherProgramCopies& operator=(const OtherProgramCopies&) = delete;
  // Whether xclip said that it offers the text. It says so once it has
  // asked for the clipboard, which the server may not have granted yet: a
  // reader waits for the text (`Until`).
  bool Offering() const { return offering_; }

 private:
  std::unique_ptr<ChildProcess> xclip_;
  bool offering_ = false;
};

// Asks `done` again, after a short pause each time, until it holds or
// `limit` passed; whether it held. For answers that come from another
// process, each ask a round trip.
bool Until(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(10));

}  // namespace qelo::test
