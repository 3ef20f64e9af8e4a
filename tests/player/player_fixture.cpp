/*
 * Backs the player test fixture by building cached clips through CachedMedia from lavfi pattern
 * and tone sources, recording the frame times the hook sees in a FrameLog under its lock, and
 * giving each case host windows and a message pump. SetUp clears the shared log and starts the
 * player with CollectLog as its log sink. TearDown deinitialises it unless a case already did,
 * then destroys the hosts. WaitUntil is the single pump that Pump and WaitFor go through, and it
 * copies each WM_PLAYER_* message into received_ before dispatching it.
 */
#include "player_fixture.h"

#include <algorithm>
#include <cstdlib>

#include "common/media_fixture.h"
#include "win/codepage.h"

namespace qelo::test {

namespace {

// Guards gLogLines: CollectLog appends, LogLines copies and SetUp clears, each under this lock.
std::mutex gLogLock;
std::vector<std::string> gLogLines;

// Stores each player log line as UTF-8, so Logged can compare it with plain std::string text.
void CollectLog(const char16_t* line) {
  std::lock_guard guard(gLogLock);
  gLogLines.push_back(win::Utf16ToUtf8(line));
}

// std::to_string of a double prints six decimals, so 2 becomes "duration=2.000000"; the cached
// file names built from the same call carry that form too.
std::string Pattern(double seconds) {
  return "testsrc2=size=160x120:rate=25:duration=" + std::to_string(seconds);
}

std::string Tone(double seconds) {
  return "sine=frequency=440:sample_rate=44100:duration=" + std::to_string(seconds);
}

win::LRESULT HostProc(win::HWND window, win::UINT message, win::WPARAM w, win::LPARAM l) {
  return win::DefWindowProc(window, message, w, l);
}

void RegisterHostClass() {
  // The static lambda runs once per process, so only the first MakeHost registers the class and
  // later calls do nothing.
  static bool done = [] {
    win::WNDCLASS windowClass;
    windowClass.lpfnWndProc = HostProc;
    windowClass.lpszClassName = "Player Test Host";
    return win::RegisterClass(windowClass) != 0;
  }();
  (void)done;
}

}  // namespace

// The length is part of the cache name, so each length is built once; -g 1 makes every frame a
// keyframe and -shortest ends the file with its shorter input.
std::string VideoAudioClip(double seconds) {
  return CachedMedia("player-av-" + std::to_string(seconds) + ".mp4",
                     {"-f", "lavfi", "-i", Pattern(seconds), "-f", "lavfi", "-i", Tone(seconds),
                      "-ac", "2", "-pix_fmt", "yuv420p", "-g", "1", "-shortest"});
}

std::string VideoOnlyClip(double seconds) {
  return CachedMedia("player-v-" + std::to_string(seconds) + ".mp4",
                     {"-f", "lavfi", "-i", Pattern(seconds), "-pix_fmt", "yuv420p", "-g", "1"});
}

std::string AudioOnlyClip(double seconds) {
  return CachedMedia("player-a-" + std::to_string(seconds) + ".m4a",
                     {"-f", "lavfi", "-i", Tone(seconds), "-ac", "2"});
}

// Without -shortest the file lasts as long as the picture while the sound stops at soundSeconds;
// the second number keeps its name apart from VideoAudioClip's.
std::string VideoWithShortSoundClip(double seconds, double soundSeconds) {
  return CachedMedia("player-av-" + std::to_string(seconds) + "-" + std::to_string(soundSeconds) + ".mp4",
                     {"-f", "lavfi", "-i", Pattern(seconds), "-f", "lavfi", "-i", Tone(soundSeconds), "-ac", "2",
                      "-pix_fmt", "yuv420p", "-g", "1"});
}

std::string GreyRampClip(int width, int height, int rotate) {
  const std::string size = std::to_string(width) + "x" + std::to_string(height);
  const std::string upright =
      CachedMedia("player-ramp-" + size + ".mp4",
                  {"-f", "lavfi", "-i", "color=c=black:size=" + size + ":rate=25:duration=2", "-vf",
                   "format=yuv420p,geq=lum='16+4*N':cb=128:cr=128", "-c:v", "libx264", "-bf", "2", "-g", "250"});
  // A rotation of 0, or an empty path from a failed build, returns the upright file; otherwise 160
  // x 120 at 90 becomes "player-ramp-160x120-90.mp4".
  if (rotate == 0 || upright.empty()) return upright;
  // The tag is written when the stream is copied, not when it is encoded.
  return CachedMedia("player-ramp-" + size + "-" + std::to_string(rotate) + ".mp4",
                     {"-i", upright, "-c", "copy", "-metadata:s:v", "rotate=" + std::to_string(rotate)});
}

// self is the FrameLog that MakeInstance handed to QeloSetCallBack. extra_ runs while lock_ is
// held, so it must not call Times, Count or Last, which would lock the same std::mutex again.
void FrameLog::Hook(VideoFrame* frame, void* self) {
  auto* log = static_cast<FrameLog*>(self);
  std::lock_guard guard(log->lock_);
  log->times_.push_back(frame->pts);
  if (log->extra_) log->extra_(*frame);
}

// Returns a copy so the caller can read it after the lock is released.
std::vector<int64_t> FrameLog::Times() const {
  std::lock_guard guard(lock_);
  return times_;
}

size_t FrameLog::Count() const {
  std::lock_guard guard(lock_);
  return times_.size();
}

int64_t FrameLog::Last() const {
  std::lock_guard guard(lock_);
  return times_.empty() ? -1 : times_.back();
}

// Swapped under the lock, so a Hook running at the same moment sees either the old callback or the
// new one, never half of each.
void FrameLog::OnFrame(std::function<void(const VideoFrame&)> extra) {
  std::lock_guard guard(lock_);
  extra_ = std::move(extra);
}

void PlayerTest::SetUp() {
  {
    std::lock_guard guard(gLogLock);
    gLogLines.clear();
  }
  // A fatal failure here ends the case; gtest still runs TearDown, which then calls
  // DeInitializeQeloPlayer.
  ASSERT_EQ(InitializeQeloPlayer(CollectLog), 1);
}

void PlayerTest::TearDown() {
  // The player is shut down before the windows its instances were created on are destroyed.
  if (!deinitialized_) DeInitializeQeloPlayer();
  for (win::HWND host : hosts_) win::DestroyWindow(host);
}

win::HWND PlayerTest::MakeHost(int width, int height) {
  RegisterHostClass();
  win::HWND host = win::CreateWindowEx(0, "Player Test Host", "host", win::WS_POPUP | win::WS_VISIBLE,
                                       0, 0, width, height, nullptr, nullptr);
  // A failed window is not recorded; the nullptr is still returned and MakeInstance passes it on.
  if (host) hosts_.push_back(host);
  return host;
}

int PlayerTest::MakeInstance(FrameLog* frames, bool twoPane, int width, int height) {
  win::HWND host = MakeHost(width, height);
  const int index = QeloCreatePlayerInstance(host, twoPane ? 1 : 0);
  // A negative index comes back with neither the message handle nor the callback set.
  if (index < 0) return index;
  QeloSetMsgHandle(host, index);
  if (frames) QeloSetCallBack(FrameLog::Hook, 0, frames, index);
  return index;
}

bool PlayerTest::Open(const std::string& path, int index, MediaInfo** info) {
  MediaInfo* ignored = nullptr;
  // An empty path, which is what a failed clip build returns, yields false without calling the
  // player; success means QeloInitFile returned exactly 1, and ignored takes the info when the
  // caller wants none.
  return !path.empty() &&
         QeloInitFile(win::Utf8ToUtf16(path).c_str(), info ? info : &ignored, index) == 1;
}

void PlayerTest::Pump(std::chrono::milliseconds time) {
  // The condition is never true, so WaitUntil pumps and records for the whole time.
  WaitUntil([] { return false; }, time);
}

bool PlayerTest::WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    win::MSG message;
    // The whole queue is drained before done is checked, so any message that satisfies done has
    // already been recorded.
    while (win::PeekMessage(&message, nullptr, 0, 0, win::PM_REMOVE)) {
      // Only messages with values from WM_PLAYER_POSITION to WM_PLAYER_WATERMARK_MOVED are
      // recorded; all messages are still dispatched.
      if (message.message >= WM_PLAYER_POSITION && message.message <= WM_PLAYER_WATERMARK_MOVED)
        received_.push_back({message.message, message.wParam, message.lParam});
      win::DispatchMessage(&message);
    }
    // done is checked before the deadline, so a zero timeout still gets one pass.
    if (done()) return true;
    const auto now = std::chrono::steady_clock::now();
    if (now >= end) return false;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - now).count();
    // Each sleep is capped at 5 ms so done is polled again even when no input arrives; with 12 ms
    // left it waits 5.
    win::MsgWaitForMultipleObjects(0, nullptr, 0, win::DWORD(std::min<long long>(left, 5)),
                                   win::QS_ALLINPUT);
  }
}

bool PlayerTest::WaitFor(win::UINT message, std::chrono::milliseconds timeout) {
  // Searches everything recorded so far, so call ClearReceived first if only a new arrival should
  // count.
  return WaitUntil([&] { return !Received(message).empty(); }, timeout);
}

std::vector<HostMessage> PlayerTest::Received(win::UINT message) const {
  std::vector<HostMessage> found;
  for (const HostMessage& m : received_)
    if (m.message == message) found.push_back(m);
  return found;
}

std::vector<std::string> PlayerTest::LogLines() {
  std::lock_guard guard(gLogLock);
  return gLogLines;
}

bool PlayerTest::Logged(const std::string& line) {
  const auto lines = LogLines();
  // Matches whole lines with the prefix added: Logged("x") looks for exactly "Qelo Player: x".
  return std::find(lines.begin(), lines.end(), "Qelo Player: " + line) != lines.end();
}

}  // namespace qelo::test
