// The shared blinking list: the tick's states and intervals, who is asked
// and who is told, and ticks whose handlers change or free the list.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "controls_fixture.h"
#include "ct/common/ct_common_blinking.h"
#include "vcl/controls/scripting.h"

namespace qelo::ct {
namespace {

// Answers the blink query as told and records the states it is sent; an
// optional handler runs on each CM_BLINK.
class TBlinkProbe : public vcl::TControl {
 public:
  // The probe has no owner, and the value in blinks_ fixes its answer to every blink query for its
  // whole life.
  explicit TBlinkProbe(bool blinks) : vcl::TControl(nullptr), blinks_(blinks) {}
  int queries = 0;
  std::vector<int> states;
  std::function<void()> onBlink;

 protected:
  // A blink query is counted and answered in Result, 1 for a blinking probe and 0 otherwise.
  // CM_BLINK records the state carried in WParam, then runs the handler. Both cases return early
  // so the base class never sees them. Every other message goes on to TControl.
  void Dispatch(vcl::TMessage& m) override {
    if (m.Msg == CM_BLINKQUERY) {
      ++queries;
      m.Result = blinks_ ? 1 : 0;
      return;
    }
    if (m.Msg == CM_BLINK) {
      states.push_back(static_cast<int>(m.WParam));
      // The handler runs after the state is recorded, so a handler that frees or adds controls
      // still leaves this probe's record complete.
      if (onBlink) onBlink();
      return;
    }
    vcl::TControl::Dispatch(m);
  }

 private:
  bool blinks_;
};

class BlinkingList : public vcl::test::FormTest {
 protected:
  // A test may already have freed the list, so each remaining probe is removed only when a list
  // still exists, and only then deleted. The pump then runs any freeing that was put off, so the
  // check that no list remains holds after every test.
  void TearDown() override {
    for (TBlinkProbe* p : probes_) {
      if (TCtBlinkingControlsList* list = ExistingBlinkingControlsList()) list->Remove(p);
      delete p;
    }
    FreeBlinkingControlsListIfEmpty();
    vcl::script::Pump();
    EXPECT_EQ(ExistingBlinkingControlsList(), nullptr);
    FormTest::TearDown();
  }
  // The fixture owns each probe it makes and deletes it in TearDown. The probe is registered with
  // the shared list from BlinkingControlsList.
  TBlinkProbe* Probe(bool blinks) {
    auto* p = new TBlinkProbe(blinks);
    probes_.push_back(p);
    BlinkingControlsList()->Add(p);
    return p;
  }
  // A probe freed by a test: the fixture no longer frees it.
  void Forget(TBlinkProbe* p) { std::erase(probes_, p); }

  // These probes are deleted in TearDown. A test that deletes one itself must call Forget first,
  // or it is deleted twice.
  std::vector<TBlinkProbe*> probes_;
};

// The list starts in state 1 with a 500 interval and a running timer. Each tick flips the state
// and then loads the interval for the new state: 1 to 0 takes IntervalOff (120), and 0 to 1 takes
// IntervalOn (340).
TEST_F(BlinkingList, TicksFlipTheStateAndTakeTheIntervalsAfreshEachTime) {
  TCtBlinkingControlsList* list = BlinkingControlsList();
  EXPECT_EQ(list->BlinkState(), 1);
  EXPECT_EQ(list->Timer()->Interval(), 500);
  EXPECT_TRUE(list->Timer()->Enabled());

  list->SetIntervalOff(120);
  list->SetIntervalOn(340);
  list->TimerFired(nullptr);
  EXPECT_EQ(list->BlinkState(), 0);
  EXPECT_EQ(list->Timer()->Interval(), 120);
  list->TimerFired(nullptr);
  EXPECT_EQ(list->BlinkState(), 1);
  EXPECT_EQ(list->Timer()->Interval(), 340);
  list->SetIntervalOff(75);  // applies from the next tick on
  // The running interval stays 340 until the next tick reads IntervalOff again.
  EXPECT_EQ(list->Timer()->Interval(), 340);
  list->TimerFired(nullptr);
  EXPECT_EQ(list->Timer()->Interval(), 75);
}

TEST_F(BlinkingList, EveryControlIsAskedAndOnlyBlinkingOnesAreToldTheNewState) {
  TBlinkProbe* still = Probe(false);
  TBlinkProbe* blinking = Probe(true);
  TCtBlinkingControlsList* list = BlinkingControlsList();
  EXPECT_EQ(list->GetCount(), 2);
  list->Add(blinking);  // a second registration changes nothing
  EXPECT_EQ(list->GetCount(), 2);

  // Starting from state 1, three ticks give 0, 1, 0. On each tick every control is queried, and
  // only a control that answers 1 gets CM_BLINK.
  list->TimerFired(nullptr);
  list->TimerFired(nullptr);
  list->TimerFired(nullptr);
  EXPECT_EQ(still->queries, 3);
  EXPECT_TRUE(still->states.empty());
  EXPECT_EQ(blinking->queries, 3);
  EXPECT_EQ(blinking->states, (std::vector<int>{0, 1, 0}));
}

TEST_F(BlinkingList, TheTimerRunsOnItsOwnAndOnlyAsksWhenNothingBlinks) {
  TBlinkProbe* still = Probe(false);
  TBlinkProbe* blinking = Probe(true);
  BlinkingControlsList()->SetIntervalOff(20);
  BlinkingControlsList()->SetIntervalOn(20);
  // Here the ticks come from the real timer, with both intervals at 20. The loop is pumped until
  // the blinking probe has seen two states, with 3000 as the bound.
  ASSERT_TRUE(vcl::script::PumpUntil([&] { return blinking->states.size() >= 2; }, 3000));
  // At least two ticks have passed, so the still probe has been queried on each of them and has
  // never been told a state.
  EXPECT_GE(still->queries, 2);
  EXPECT_TRUE(still->states.empty());
  EXPECT_EQ(blinking->states[0], 0);
  EXPECT_EQ(blinking->states[1], 1);
}

// During the first tick, the first probe's handler adds a newcomer and removes and deletes doomed,
// which is later in the list. leaving removes itself. The tick must skip doomed and still reach
// last. The newcomer check makes the first handler run only once.
TEST_F(BlinkingList, AHandlerThatFreesOrAddsControlsLeavesTheTickSound) {
  TBlinkProbe* first = Probe(true);
  TBlinkProbe* doomed = Probe(true);
  TBlinkProbe* leaving = Probe(true);
  TBlinkProbe* last = Probe(true);
  TBlinkProbe* newcomer = nullptr;
  first->onBlink = [&] {
    if (newcomer) return;
    newcomer = Probe(true);
    BlinkingControlsList()->Remove(doomed);
    // Forget comes before delete so that TearDown does not delete doomed a second time.
    Forget(doomed);
    delete doomed;
  };
  leaving->onBlink = [&] { BlinkingControlsList()->Remove(leaving); };

  BlinkingControlsList()->TimerFired(nullptr);
  EXPECT_EQ(first->states, (std::vector<int>{0}));
  EXPECT_EQ(leaving->states, (std::vector<int>{0}));
  EXPECT_EQ(last->states, (std::vector<int>{0}));
  ASSERT_NE(newcomer, nullptr);
  EXPECT_EQ(newcomer->queries, 0);  // arrived during the tick: asked from the next one on
  // What remains is first, last and newcomer, since doomed and leaving are gone.
  EXPECT_EQ(BlinkingControlsList()->GetCount(), 3);

  BlinkingControlsList()->TimerFired(nullptr);
  EXPECT_EQ(newcomer->states, (std::vector<int>{1}));
  // leaving was removed during the first tick, so its one query is from that tick only.
  EXPECT_EQ(leaving->queries, 1);
}

// The handler empties the list and asks for it to be freed while the tick is still running. The
// list has to stay valid until TimerFired returns, and it is freed at the next pump.
TEST_F(BlinkingList, TheLastControlLeavingDuringATickFreesTheListAfterTheTick) {
  TBlinkProbe* first = Probe(true);
  TBlinkProbe* later = Probe(false);
  first->onBlink = [&] {
    BlinkingControlsList()->Remove(later);
    // later is deleted here, so the fixture must stop owning it.
    Forget(later);
    delete later;
    BlinkingControlsList()->Remove(first);
    FreeBlinkingControlsListIfEmpty();
  };
  TCtBlinkingControlsList* list = BlinkingControlsList();
  list->TimerFired(nullptr);
  EXPECT_EQ(ExistingBlinkingControlsList(), list);  // kept for the rest of the tick
  vcl::script::Pump();
  EXPECT_EQ(ExistingBlinkingControlsList(), nullptr);
}

// Repeated calls return the same list. Freeing does nothing while a control is still registered.
TEST_F(BlinkingList, OneSharedListFreedOnlyWhenEmpty) {
  TBlinkProbe* p = Probe(false);
  TCtBlinkingControlsList* list = BlinkingControlsList();
  EXPECT_EQ(BlinkingControlsList(), list);
  FreeBlinkingControlsListIfEmpty();
  EXPECT_EQ(ExistingBlinkingControlsList(), list);
  list->Remove(p);
  FreeBlinkingControlsListIfEmpty();
  EXPECT_EQ(ExistingBlinkingControlsList(), nullptr);
}

}  // namespace
}  // namespace qelo::ct
