/*
 * Wraps the native progress-bar window as a control that form files can read: StaticClass
 * publishes Min, Max, Position, Step, Smooth and Orientation, and the fields min_, max_, step_ and
 * position_ hold those values while no window exists. CreateWnd pushes them into each new window,
 * DestroyWnd reads the position back, and setters forward changes to a live window. While a form
 * is being read, range and position checks wait until Loaded. Smooth and Orientation are window
 * styles, so changing either recreates the window.
 */
#include "vcl/stdctrls/progressbar.h"

#include <algorithm>

#include "win/controls/progress.h"

namespace qelo::vcl {

const EnumInfo kProgressBarOrientationInfo{"TProgressBarOrientation", {"pbHorizontal", "pbVertical"}};

const ClassInfo& TProgressBar::StaticClass() {
  static const ClassInfo info =
      ClassBuilder<TProgressBar>("TProgressBar", TWinControl::StaticClass())
          .Integer("Min", &TProgressBar::Min, &TProgressBar::SetMin)
          .Integer("Max", &TProgressBar::Max, &TProgressBar::SetMax)
          .Integer("Position", &TProgressBar::Position, &TProgressBar::SetPosition)
          .Integer("Step", &TProgressBar::Step, &TProgressBar::SetStep)
          .Boolean("Smooth", &TProgressBar::Smooth, &TProgressBar::SetSmooth)
          .Enum("Orientation", kProgressBarOrientationInfo, &TProgressBar::Orientation, &TProgressBar::SetOrientation)
          .Done();
  return info;
}

TProgressBar::TProgressBar(TComponent* owner) : TWinControl(owner) {
  // Default size is 150 by 16 pixels at the owner's origin.
  SetBounds(0, 0, 150, 16);
}

LRESULT TProgressBar::Send(UINT msg, WPARAM w, LPARAM l) const {
  return win::SendMessage(WindowHandle(), msg, w, l);
}

bool TProgressBar::Reading() const {
  // Either state counts as reading, so setters accept a range or position that is not yet
  // consistent.
  return ComponentState().Contains(csReading) || ComponentState().Contains(csLoading);
}

void TProgressBar::CreateParams(TCreateParams& p) {
  TWinControl::CreateParams(p);
  p.WinClassName = win::PROGRESS_CLASS;
  if (smooth_) p.Style |= win::PBS_SMOOTH;
  if (orientation_ == pbVertical) p.Style |= win::PBS_VERTICAL;
}

void TProgressBar::CreateWnd() {
  const win::INITCOMMONCONTROLSEX classes{sizeof(win::INITCOMMONCONTROLSEX), win::ICC_PROGRESS_CLASS};
  // The progress class is registered before TWinControl::CreateWnd makes a window of it.
  win::InitCommonControlsEx(&classes);
  TWinControl::CreateWnd();
  // Range is sent first, then step and position, so the stored position lands in the new range
  // rather than the window's default one.
  Send(win::PBM_SETRANGE32, static_cast<WPARAM>(min_), max_);
  Send(win::PBM_SETSTEP, static_cast<WPARAM>(step_));
  Send(win::PBM_SETPOS, static_cast<WPARAM>(position_));
}

// The window moves the position itself (StepIt); it outlives the window.
void TProgressBar::DestroyWnd() {
  if (HandleAllocated()) position_ = static_cast<int>(Send(win::PBM_GETPOS));
  TWinControl::DestroyWnd();
}

// A form file may give the range in any order; it is checked once read.
void TProgressBar::Loaded() {
  TWinControl::Loaded();
  if (min_ > max_) throw EInvalidOperation("Progress bar '" + Name() + "': Min is above Max");
  // Reapplies the stored position, now clamped to the checked range; e.g. Min 0, Max 100 and
  // Position 150 read from a file give 100.
  SetPosition(position_);
}

void TProgressBar::SetRange(int min, int max) {
  if (min > max && !Reading())
    throw EInvalidOperation("Progress bar range " + std::to_string(min) + " to " + std::to_string(max) + " is empty");
  min_ = min;
  max_ = max;
  if (HandleAllocated()) {
    Send(win::PBM_SETRANGE32, static_cast<WPARAM>(min_), max_);
    // The window clamps its own position into the new range, so reading it back keeps position_ in
    // step.
    position_ = static_cast<int>(Send(win::PBM_GETPOS));
  } else if (!Reading()) {
    // Without a window the clamp happens here; e.g. range 10 to 20 with position 5 gives 10. While
    // reading, Loaded does it instead.
    position_ = std::clamp(position_, min_, max_);
  }
}

void TProgressBar::SetMin(int value) {
  if (value != min_) SetRange(value, max_);
}

void TProgressBar::SetMax(int value) {
  if (value != max_) SetRange(min_, value);
}

// A live window may have moved through StepIt or StepBy, so the window is asked rather than
// position_.
int TProgressBar::Position() const { return HandleAllocated() ? static_cast<int>(Send(win::PBM_GETPOS)) : position_; }

void TProgressBar::SetPosition(int value) {
  // std::min and std::max keep the clamp bounds ordered even when min_ is above max_.
  position_ = Reading() ? value : std::clamp(value, std::min(min_, max_), std::max(min_, max_));
  if (HandleAllocated()) Send(win::PBM_SETPOS, static_cast<WPARAM>(position_));
}

void TProgressBar::SetStep(int value) {
  if (value == step_) return;
  step_ = value;
  if (HandleAllocated()) Send(win::PBM_SETSTEP, static_cast<WPARAM>(value));
}

void TProgressBar::StepIt() {
  // Stepping needs the window, which does the arithmetic; position_ is not updated here.
  HandleNeeded();
  Send(win::PBM_STEPIT);
}

void TProgressBar::StepBy(int delta) {
  HandleNeeded();
  Send(win::PBM_DELTAPOS, static_cast<WPARAM>(delta));
}

void TProgressBar::SetSmooth(bool value) {
  if (value == smooth_) return;
  smooth_ = value;
  RecreateWnd();
}

void TProgressBar::SetOrientation(TProgressBarOrientation value) {
  if (value == orientation_) return;
  orientation_ = value;
  RecreateWnd();
}

}  // namespace qelo::vcl
