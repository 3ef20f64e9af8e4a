#include "common/virtual_display.h"

#include <fstream>

#include "common/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace qelo::test {
namespace {

// How long Xvfb may take to say which display it took, on a loaded machine.
constexpr std::chrono::seconds kStartWait{30};

// The display number Xvfb writes to `fd` once it is ready, or empty.
std::string ReadDisplayNumber(int fd) {
  const auto deadline = std::chrono::steady_clock::now() + kStartWait;
  std::string number;
  while (number.empty() || number.back() != '\n') {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    pollfd entry{fd, POLLIN, 0};
    if (left <= 0 || poll(&entry, 1, static_cast<int>(left)) <= 0) return {};
    char buffer[16];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) return {};
    number.append(buffer, static_cast<std::size_t>(n));
  }
  number.pop_back();
  return number;
}

}  // namespace

VirtualDisplay::VirtualDisplay() {
  int fds[2];
  if (pipe(fds) != 0) return;
  fcntl(fds[0], F_SETFD, FD_CLOEXEC);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  const std::string writeFd = std::to_string(fds[1]);
  std::vector<std::string> argv = {"Xvfb", "-displayfd", writeFd, "-screen", "0", "1024x768x24", "-nolisten", "tcp"};
  std::vector<char*> args;
  for (std::string& arg : argv) args.push_back(arg.data());
  args.push_back(nullptr);
  pid_t pid;
  if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) == 0) pid_ = pid;
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  if (pid_ > 0) {
    const std::string number = ReadDisplayNumber(fds[0]);
    if (!number.empty()) name_ = ":" + number;
  }
  close(fds[0]);
}

VirtualDisplay::~VirtualDisplay() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  waitpid(pid_, nullptr, 0);
}

void VirtualDisplay::UseForThisProcess() const {
  setenv("DISPLAY", name_.c_str(), 1);
  unsetenv("WAYLAND_DISPLAY");
  unsetenv("QELO_HEADLESS");
  setenv("SDL_VIDEODRIVER", "x11", 1);
}

std::string OtherProgramPastes() { return RunProcess({"xclip", "-selection", "clipboard", "-out"}).output; }

OtherProgramCopies::OtherProgramCopies(const std::string& folder, const std::string& text) {
  const std::string file = folder + "/copied-elsewhere.txt";
  std::ofstream(file, std::ios::binary) << text;
  // -quiet keeps xclip in the foreground, where it can be ended, and has it
  // say (on its standard error) when it offers the text.
  xclip_ = std::make_unique<ChildProcess>(
      std::vector<std::string>{"sh", "-c", "exec xclip -selection clipboard -in -quiet \"$0\" 2>&1", file});
  offering_ = xclip_->ReadLine(10'000).find("Waiting for selection requests") != std::string::npos;
}

OtherProgramCopies::~OtherProgramCopies() = default;

bool Until(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));  // a pause between asks, not a wait for the answer
  }
  return true;
}

}  // namespace qelo::test
