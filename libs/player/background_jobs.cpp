/*
 * Runs each job on a thread of its own, kept in a locked list with a flag the thread sets after
 * the job returns; each later start joins and drops the flagged threads, and the wait joins the
 * rest.
 */
#include "background_jobs.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace qelo::player {
namespace {

struct Job {
  std::thread thread;
  std::shared_ptr<std::atomic<bool>> ended;
};

// Guards the list, which the host's thread changes (closing, opening,
// snapshots, teardown) and library shutdown empties.
std::mutex gLock;
std::vector<Job>& Jobs() {
  static std::vector<Job> jobs;
  return jobs;
}

}  // namespace

void RunInBackground(std::function<void()> job) {
  auto ended = std::make_shared<std::atomic<bool>>(false);
  std::thread thread([job = std::move(job), ended] {
    job();
    ended->store(true);
  });
  std::lock_guard guard(gLock);
  std::erase_if(Jobs(), [](Job& done) {
    if (!done.ended->load()) return false;
    done.thread.join();
    return true;
  });
  Jobs().push_back({std::move(thread), std::move(ended)});
}

void WaitForBackgroundJobs() {
  std::vector<Job> jobs;
  {
    std::lock_guard guard(gLock);
    // The threads are joined outside the lock, so a job that starts another job while being waited
    // on can still take the lock; that new job lands in the emptied list and is not joined by this
    // call.
    jobs.swap(Jobs());
  }
  for (Job& job : jobs) job.thread.join();
}

}  // namespace qelo::player
