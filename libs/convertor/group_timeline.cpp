/*
 * Lays a group's entries end to end. The constructor adds up each source's length into running
 * start offsets. EntryAt and EntryAtSample find the entry for a time or a sample, and SampleAt and
 * TimeOfSample convert between time units and sample frames, using 128-bit products so large times
 * don't overflow.
 */
#include "group_timeline.h"

#include <algorithm>

#include "work_group.h"

namespace qelo::convertor {
namespace {

constexpr int64_t kUnitsPerSecond = QELO_TIME_UNITS_PER_SECOND;

// a / b rounded towards minus infinity.
int64_t FloorDivide(__int128 a, int64_t b) {
  const __int128 q = a / b;
  // Integer division truncates toward zero, so step down one when it overshot: a=-7, b=2 gives
  // q=-3, and -6 > -7, so the result is -4.
  return int64_t(q * b > a ? q - 1 : q);
}

}  // namespace

GroupTimeline::GroupTimeline(const WorkGroup& group) : rate_(std::max(group.format.sampleRate, 0)) {
  int64_t at = 0;
  starts_.push_back(at);
  for (int k = 0; k < group.sourceCount; ++k) {
    at += EntryLength(*group.sources[k]);
    starts_.push_back(at);
  }
  // With no sources, a second zero keeps End(0) valid.
  if (group.sourceCount <= 0) starts_.push_back(at);  // an entry of no length
  lastEntry_ = std::max(group.sourceCount - 1, 0);
  lastRunsOn_ = group.sourceCount > 0 && group.sources[lastEntry_]->trimEnabled != 1;
}

int GroupTimeline::EntryAt(int64_t t) const {
  // The search stops at lastEntry_, so times past the group's end map to the last entry.
  const auto after = std::upper_bound(starts_.begin(), starts_.begin() + lastEntry_ + 1, t);
  return std::max(int(after - starts_.begin()) - 1, 0);
}

int64_t GroupTimeline::SampleAt(int64_t t) const {
  return FloorDivide(__int128(t) * rate_ + kUnitsPerSecond / 2, kUnitsPerSecond);
}

int64_t GroupTimeline::TimeOfSample(int64_t sample) const {
  return rate_ > 0 ? FloorDivide(__int128(sample) * kUnitsPerSecond, rate_) : 0;
}

int GroupTimeline::EntryAtSample(int64_t sample) const {
  int entry = 0;
  for (int k = 1; k <= lastEntry_; ++k)
    if (SampleAt(starts_[k]) <= sample) entry = k;
  return entry;
}

}  // namespace qelo::convertor
