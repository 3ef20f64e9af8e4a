// The process-wide state of the window system and its table of windows,
// looked up by handle.
#include "window/internal.h"

namespace qelo::win::detail {

State& GetState() {
  // Never destroyed: threads may still end after static destruction began.
  static State* state = new State;
  return *state;
}

Window* Find(HWND handle) {
  State& s = GetState();
  auto it = s.windows.find(reinterpret_cast<uintptr_t>(handle));
  if (it == s.windows.end()) return nullptr;
  return it->second.get();
}

WindowPtr FindShared(HWND handle) {
  State& s = GetState();
  auto it = s.windows.find(reinterpret_cast<uintptr_t>(handle));
  return it == s.windows.end() ? nullptr : it->second;
}

}  // namespace qelo::win::detail
