/*
 * Exercises the event, thread and critical section wrappers. A manual reset event stays signalled
 * for every wait until it is reset, and a thread object runs one body at a time, can be joined
 * with a timeout and is reusable once joined. An idle priority is applied to the new thread only,
 * and the critical section can be entered again by the thread that holds it.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

#include "win/sync.h"
#include "win/thread.h"

#include <sys/resource.h>
#include <unistd.h>

namespace qelo::win {
namespace {

using namespace std::chrono_literals;

TEST(ManualResetEvent, StaysSetForEveryWaiterUntilReset) {
  ManualResetEvent event;
  // Unset, a bounded wait times out and returns false; after Set, each zero-length wait succeeds
  // because nothing clears the event but Reset.
  EXPECT_FALSE(event.WaitFor(20ms));
  event.Set();
  EXPECT_TRUE(event.WaitFor(0ms));
  EXPECT_TRUE(event.WaitFor(0ms));
  event.Reset();
  EXPECT_FALSE(event.IsSet());
  EXPECT_TRUE(ManualResetEvent(true).WaitFor(0ms));
}

TEST(ManualResetEvent, BoundedWaitReturnsAfterItsTimeout) {
  ManualResetEvent event;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(event.WaitFor(50ms));
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_GE(waited, 50ms);
  EXPECT_LT(waited, 5s);
}

TEST(ManualResetEvent, WakesAWaiterOnAnotherThread) {
  ManualResetEvent event;
  Thread t;
  ASSERT_TRUE(t.Start([&] { event.Set(); }));
  EXPECT_TRUE(event.WaitFor(10s));
  t.Join();
}

TEST(Thread, BoundedJoinLeavesARunningThreadOwned) {
  ManualResetEvent release;
  Thread t;
  ASSERT_TRUE(t.Start([&] { release.Wait(); }));
  EXPECT_FALSE(t.Start([] {}));  // one body per thread object
  // The body still blocks on release, so a 30 ms join fails and the thread stays owned until the
  // later join succeeds.
  EXPECT_FALSE(t.JoinFor(30ms));
  EXPECT_TRUE(t.Started());
  release.Set();
  EXPECT_TRUE(t.JoinFor(10s));
  EXPECT_FALSE(t.Started());
  EXPECT_TRUE(t.Start([] {}));  // reusable once joined
  t.Join();
}

// On Linux getpriority with a thread id reads that thread's own nice value, and 19 is the lowest
// priority, so the check shows idle reached the new thread and not the caller.
TEST(Thread, IdlePriorityLowersOnlyTheNewThread) {
  std::atomic<int> niceInThread{-100};
  Thread t;
  ASSERT_TRUE(t.Start([&] { niceInThread = getpriority(PRIO_PROCESS, gettid()); },
                      ThreadPriority::Idle));
  t.Join();
  EXPECT_EQ(niceInThread.load(), 19);
  EXPECT_NE(getpriority(PRIO_PROCESS, gettid()), 19);
}

TEST(CriticalSection, CanBeEnteredAgainByItsOwner) {
  CriticalSection cs;
  CriticalSectionLock outer(cs);
  // try_lock succeeds while the outer lock is held only because the section is recursive; the
  // matching unlock leaves the outer hold in place.
  EXPECT_TRUE(cs.try_lock());
  cs.unlock();
}

}  // namespace
}  // namespace qelo::win
