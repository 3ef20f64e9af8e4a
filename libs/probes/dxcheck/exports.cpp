// The flat entry points of QeloDxCheck.
#include "libs/probes/dxcheck/acceleration.h"
#include "libs/probes/dxcheck/dx_version.h"
#include "qelo/dxcheck.h"

// *version carries the required code in and the probed code out. The result is 1 only when the
// probed code reaches the required one; a null pointer gives 0 without probing.
int QeloCheckDxVersion(DxVersionCode* version) {
  if (!version) return 0;
  const DxVersionCode required = *version;
  *version = qelo::probes::ProbeDxVersion();
  return *version >= required ? 1 : 0;
}

int QeloCheckDirectXUsed() { return qelo::probes::AccelerationSwitchedOn() ? 1 : 0; }

int QeloTurnOnDirectX() { return qelo::probes::SwitchAccelerationOn() ? 1 : 0; }
