// Each thread's queue: made on the thread's first use of the window system
// and ended with the thread (its windows destroyed, the threads waiting on
// what it was sent released); and running a call on a window's owner thread.
#include <atomic>

#include <unistd.h>

#include "window/internal.h"

namespace qelo::win {
namespace detail {
namespace {

std::atomic<DWORD> g_nextThreadId{1};

void DestroyThreadWindows(ThreadQueue& q) {
  State& s = GetState();
  for (;;) {
    HWND root = nullptr;
    {
      std::lock_guard lock(s.lock);
      for (Window* w : q.windows) {
        if (w->parent == nullptr || w->parent->owner.get() != &q) {
          root = w->handle;
          break;
        }
      }
    }
    if (root == nullptr) return;
    DestroyWindow(root);
  }
}

void EndQueue(const std::shared_ptr<ThreadQueue>& q) {
  DestroyThreadWindows(*q);
  State& s = GetState();
  std::lock_guard lock(s.lock);
  q->alive = false;
  ForgetThreadInput(*q);
  for (auto& sent : q->sent) {
    sent->done = true;
    sent->sender->wake.notify_all();
  }
  q->sent.clear();
  q->notices.clear();
  q->posted.clear();
  q->input.clear();
  s.threads.erase(q->threadId);
}

bool OnMainThread() { return gettid() == getpid(); }

struct ThreadHolder {
  DWORD id = g_nextThreadId++;
  std::shared_ptr<ThreadQueue> queue;
  ~ThreadHolder() {
    if (queue) EndQueue(queue);
    // The main thread's end is the first step of exit(), before any exit
    // handler or static destructor, of whatever library: the display stops
    // here while everything it uses (a renderer's libraries too) is whole.
    if (OnMainThread()) ShutdownDisplay();
  }
};

thread_local ThreadHolder t_thread;

}  // namespace

std::shared_ptr<ThreadQueue> CurrentQueue() {
  if (!t_thread.queue) {
    auto q = std::make_shared<ThreadQueue>();
    q->threadId = t_thread.id;
    State& s = GetState();
    std::lock_guard lock(s.lock);
    s.threads[q->threadId] = q;
    t_thread.queue = q;
  }
  return t_thread.queue;
}

LRESULT RunOnOwner(HWND window, const std::function<LRESULT()>& call) {
  bool own = false;
  {
    State& s = GetState();
    std::lock_guard lock(s.lock);
    Window* w = Find(window);
    if (w == nullptr) return 0;
    own = w->owner.get() == t_thread.queue.get();
  }
  if (own) return call();
  return SendMessage(window, kInternalCall, 0, reinterpret_cast<LPARAM>(&call));
}

}  // namespace detail

DWORD GetCurrentThreadId() { return detail::t_thread.id; }

}  // namespace qelo::win
