#include "ct_common_types.h"

#include <cmath>

namespace qelo::ct {

const vcl::EnumInfo kAlignmentVerticalInfo{"TAlignmentVertical", {"avTop", "avCenter", "avBottom"}};
const vcl::EnumInfo kTextStyleInfo{"TTextStyle", {"tsNormal", "tsRaised", "tsRecessed", "tsShadow"}};
const vcl::EnumInfo kCtHotTrackColorTypeInfo{"TCtHotTrackColorType", {"htctComplement", "htctActual"}};
const vcl::EnumInfo kCtVisualStyleInfo{"TCtVisualStyle", {"vsClassic", "vsWinXP", "vsGradient"}};

// The default rounding mode of the floating-point unit is to the nearest,
// ties to even; nothing in the program changes it.
int Round(double value) { return static_cast<int>(std::nearbyint(value)); }

}  // namespace qelo::ct
