/*
 * Reads and sets two registry switches under HKEY_LOCAL_MACHINE, one for Direct3D and one for
 * DirectDraw. Acceleration counts as switched on only when both values can be read and are 0.
 * Switching it on writes DWORD 0 to both.
 */
#include "libs/probes/dxcheck/acceleration.h"

#include <cstdint>

#include "registry/registry.h"

namespace qelo::probes {
namespace {

namespace reg = qelo::reg;

struct Switch {
  const char* key;
  const char* value;
};

constexpr Switch kDirect3D{"SOFTWARE\\Microsoft\\Direct3D\\Drivers", "SoftwareOnly"};
constexpr Switch kDirectDraw{"SOFTWARE\\Microsoft\\DirectDraw", "EmulationOnly"};

// True when the switch's value can be read and is 0; its type is not looked at.
bool ReadsZero(const Switch& which) {
  reg::Key key = reg::kNoKey;
  if (reg::OpenKey(reg::HKEY_LOCAL_MACHINE, which.key, reg::kQueryValue, &key) != reg::Status::kOk)
    return false;
  // Starts at 1 so that nothing read leaves a nonzero value; size tells the query that the buffer
  // holds four bytes.
  std::uint32_t value = 1;
  std::uint32_t size = sizeof value;
  const bool read = reg::QueryValue(key, which.value, nullptr, &value, &size) == reg::Status::kOk;
  reg::CloseKey(key);
  return read && value == 0;
}

bool WriteZero(const Switch& which) {
  reg::Key key = reg::kNoKey;
  if (reg::OpenKey(reg::HKEY_LOCAL_MACHINE, which.key, reg::kSetValue, &key) != reg::Status::kOk)
    return false;
  // The value is written as a DWORD whatever type it had before.
  const std::uint32_t zero = 0;
  const bool written = reg::SetValue(key, which.value, reg::ValueType::kDword, &zero,
                                     sizeof zero) == reg::Status::kOk;
  reg::CloseKey(key);
  return written;
}

}  // namespace

// If the Direct3D switch is not 0, the DirectDraw switch is not read at all.
bool AccelerationSwitchedOn() { return ReadsZero(kDirect3D) && ReadsZero(kDirectDraw); }

// If the Direct3D write fails, the DirectDraw switch is left untouched.
bool SwitchAccelerationOn() { return WriteZero(kDirect3D) && WriteZero(kDirectDraw); }

}  // namespace qelo::probes
