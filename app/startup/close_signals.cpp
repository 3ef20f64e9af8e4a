/*
 * Turns the close signals into bytes on one process-wide pipe. The handler writes a byte, and the
 * watcher thread reads it, calls atOnce there and posts the request ahead of the GUI loop's queue.
 * The destructor puts the earlier handlers back, marks the shared target dead, writes the stop
 * byte and joins the watcher, so a request posted earlier that runs later does nothing.
 */
#include "close_signals.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <iterator>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include "vcl/controls/forms.h"

namespace qelo::app {
namespace {

constexpr int kCloseSignals[] = {SIGTERM, SIGINT, SIGHUP};
constexpr char kSignalled = 's';
// The watcher returns on this byte; every other byte it reads counts as one signal.
constexpr char kStop = 'q';

// The pipe lives as long as the process: a handler that began before its
// signal's old handling came back may still write into it.
struct WakePipe {
  int read = -1;
  int write = -1;
};

const WakePipe& Pipe() {
  static const WakePipe pipe = [] {
    WakePipe made;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return made;
    // A full pipe drops the byte: the requests waiting there are enough.
    fcntl(fds[1], F_SETFL, O_NONBLOCK);
    made.read = fds[0];
    made.write = fds[1];
    return made;
  }();
  return pipe;
}

// The handler cannot reach the object, so it reads the write end from here; the constructor stores
// it before any handler is installed.
std::atomic<int> gWriteFd{-1};
// Position i holds the earlier handling of kCloseSignals[i], saved at construction and put back at
// destruction.
struct sigaction gPrevious[std::size(kCloseSignals)];

void WakeWatcher(int) {
  // write may change errno, and the interrupted code must find its own value afterwards.
  const int saved = errno;
  const char byte = kSignalled;
  const ssize_t written = write(gWriteFd.load(std::memory_order_relaxed), &byte, 1);
  (void)written;
  errno = saved;
}

// Bytes of signals that came after the last watcher stopped.
void Drain(int fd) {
  pollfd entry{fd, POLLIN, 0};
  char bytes[64];
  // A zero timeout makes poll answer at once, so the loop ends as soon as the pipe is empty and
  // never blocks.
  while (poll(&entry, 1, 0) > 0 && read(fd, bytes, sizeof bytes) > 0) {
  }
}

void WriteStop(int fd) {
  const char byte = kStop;
  // A full pipe answers EAGAIN, so the loop waits for room and tries again; any other error
  // besides EINTR gives up.
  while (write(fd, &byte, 1) != 1) {
    if (errno != EAGAIN && errno != EINTR) return;
    pollfd entry{fd, POLLOUT, 0};
    poll(&entry, 1, -1);
  }
}

}  // namespace

CloseSignals::CloseSignals(std::function<void()> request, std::function<void()> atOnce)
    : target_(std::make_shared<Target>(Target{std::move(request), true})), atOnce_(std::move(atOnce)) {
  const WakePipe& pipe = Pipe();
  // Without a pipe no handler is installed, no thread starts and Active() is false.
  if (pipe.read < 0) return;
  // Bytes left over from an earlier object would otherwise become requests for this one.
  Drain(pipe.read);
  readFd_ = pipe.read;
  writeFd_ = pipe.write;
  gWriteFd.store(writeFd_);
  watcher_ = std::thread([this] { Watch(); });
  struct sigaction action {};
  action.sa_handler = WakeWatcher;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < std::size(kCloseSignals); ++i) sigaction(kCloseSignals[i], &action, &gPrevious[i]);
}

CloseSignals::~CloseSignals() {
  if (readFd_ < 0) return;
  for (std::size_t i = 0; i < std::size(kCloseSignals); ++i) sigaction(kCloseSignals[i], &gPrevious[i], nullptr);
  target_->live = false;
  WriteStop(writeFd_);
  watcher_.join();
}

void CloseSignals::Watch() {
  while (true) {
    char byte = 0;
    const ssize_t n = read(readFd_, &byte, 1);
    if (n < 0 && errno == EINTR) continue;
    // A read of 0 bytes, or any error other than EINTR, also ends the watcher.
    if (n <= 0 || byte == kStop) return;
    if (atOnce_) atOnce_();
    vcl::Application()->PostAhead([target = target_] {
      if (target->live) target->request();
    });
  }
}

}  // namespace qelo::app
