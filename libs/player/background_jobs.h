// Work the player does on threads of its own, so that neither the host's
// thread nor a player window thread waits for it: releasing a closed file
// (which waits for the decoder's last round; a seek and a first decode at
// 1080p can take a tenth of a second) and decoding a snapshot's frame anew.
// The library waits for all of it before the codec bridge is closed.
#pragma once

#include <functional>

namespace qelo::player {

// Runs `job` on a thread of its own. Jobs that have ended are forgotten
// first.
void RunInBackground(std::function<void()> job);
// Waits until every job handed over so far has ended.
void WaitForBackgroundJobs();

}  // namespace qelo::player
