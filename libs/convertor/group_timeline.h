// A group's entries laid end to end on its one timeline: where each entry
// starts and ends, which entry a time (or a sample of the group's sound)
// belongs to, and the sound's sample positions.
#pragma once

#include <cstdint>
#include <vector>

#include "qelo/convertor.h"

namespace qelo::convertor {

class GroupTimeline {
 public:
  explicit GroupTimeline(const WorkGroup& group);

  int64_t Start(int entry) const { return starts_[entry]; }
  int64_t End(int entry) const { return starts_[entry + 1]; }
  // The entry shown at time `t`: the last one starting at or before it (an
  // entry of no length gives way to the one that starts where it does); the
  // last entry past the group's end.
  int EntryAt(int64_t t) const;
  // The group's last entry, when it is not trimmed, runs on past its end as
  // far as its source does (an entry's length is whole seconds); every other
  // entry ends at its end.
  bool RunsOn(int entry) const { return entry == lastEntry_ && lastRunsOn_; }

  // The sound, in sample frames at the group's rate from the group's start.
  int64_t SampleAt(int64_t t) const;  // the nearest sample at or after t - half a sample
  int64_t TimeOfSample(int64_t sample) const;
  int EntryAtSample(int64_t sample) const;

 private:
  std::vector<int64_t> starts_;  // one per entry, then the group's end
  int lastEntry_ = 0;
  bool lastRunsOn_ = false;
  int64_t rate_ = 0;
};

}  // namespace qelo::convertor
