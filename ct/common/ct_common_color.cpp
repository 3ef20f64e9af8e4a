/*
 * Converts colours between RGB and a hue, saturation and luminance model scaled to 0..240, and
 * builds darker, lighter, mixed and complementary colours from that model. It also reads the
 * platform's visual-style colour scheme and whether the screen shows more than 256 colours,
 * caching both in function-local statics. The tool-button and panel colour getters pick a fixed
 * row of `kSchemeColors` when the style is `gcsMSOffice` and visual styles are on. Otherwise they
 * derive the colours from system colours through the same HSL helpers.
 */
#include "ct_common_color.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

#include "ct_common_types.h"
#include "registry/registry.h"
#include "vcl/controls/themes.h"
#include "vcl/graphics/graphics.h"
#include "win/window/window.h"

namespace qelo::ct {
namespace {

// Hue, saturation and luminance all run from 0 to 240 rather than 0 to 1 or 0 to 360.
constexpr double kScale = 240.0;

// Rounds half to even through `Round`, then clamps, so 255.6 gives 255 and -3 gives 0.
uint8_t ToByte(double value) { return static_cast<uint8_t>(std::clamp(Round(value), 0, 255)); }

// `TColor` keeps red in the low byte and blue in bits 16 to 23, so 0x0000FF is pure red.
double Red(TColor rgb) { return (rgb & 0xFF) / 255.0; }
double Green(TColor rgb) { return ((rgb >> 8) & 0xFF) / 255.0; }
double Blue(TColor rgb) { return ((rgb >> 16) & 0xFF) / 255.0; }

// A channel of 0..1 (clipped) as a byte.
uint32_t Channel(double value) { return ToByte(std::clamp(value, 0.0, 1.0) * 255.0); }

// Each channel is clipped to 0..1 before scaling, so a channel that overshoots 1 saturates at 255
// instead of spilling into the next byte.
TColor FromChannels(double r, double g, double b) {
  return Channel(r) | (Channel(g) << 8) | (Channel(b) << 16);
}

}  // namespace

// System colours are resolved to RGB first. Pure red 0x0000FF gives max 1 and min 0, so l is 0.5,
// s is 1/(2-1-0) = 1 and h is 0, which comes out as hue 0, saturation 240 and luminance 120.
void ColorToHsl(TColor color, uint8_t& hue, uint8_t& saturation, uint8_t& luminance) {
  const TColor rgb = vcl::ColorToRGB(color);
  const double r = Red(rgb), g = Green(rgb), b = Blue(rgb);
  const double max = std::max({r, g, b}), min = std::min({r, g, b});
  const double l = (max + min) / 2;
  double h = 0, s = 0;
  if (max != min) {
    const double d = max - min;
    s = l < 0.5 ? d / (max + min) : d / (2 - max - min);
    if (r == max)
      h = (g - b) / d;
    else if (g == max)
      h = 2 + (b - r) / d;
    else
      h = 4 + (r - g) / d;
    h /= 6;
    // A negative h wraps onto the circle. Magenta has r equal to max, so h = (0-1)/1 = -1, then /6
    // gives -0.167, then +1 gives 0.833, which is hue 200.
    if (h < 0) h += 1;
  }
  hue = ToByte(h * kScale);
  saturation = ToByte(s * kScale);
  luminance = ToByte(l * kScale);
}

uint8_t HueOfColor(TColor color) {
  uint8_t h, s, l;
  ColorToHsl(color, h, s, l);
  return h;
}

// Hue 0, saturation 240 and luminance 120 give l 0.5 and s 1, so m2 = 0.5+1-0.5 = 1, m1 = 0 and
// sector 0, which yields FromChannels(1, 0, 0), pure red. Luminance 0 makes m2 zero and returns
// black before the division by m2.
TColor MakeColorFromHsl(uint8_t hue, uint8_t saturation, uint8_t luminance) {
  const double l = luminance / kScale, s = saturation / kScale;
  const double m2 = l < 0.5 ? l * (1 + s) : l + s - l * s;
  if (m2 <= 0) return vcl::clBlack;
  const double m1 = 2 * l - m2;
  const double position = hue / 239.0 * 6;
  const int sector = static_cast<int>(position);
  const double f = position - sector;
  // This works out to m1 + (m2-m1)*f and m2 - (m2-m1)*f, a linear ramp up or down across the
  // sector.
  const double rising = m1 + m2 * ((m2 - m1) / m2) * f;
  const double falling = m2 - m2 * ((m2 - m1) / m2) * f;
  // Hues 239 and above reach the seventh sector: the circle closes there,
  // so it is the red sector again (it has no row of its own).
  switch (sector % 6) {
    case 0: return FromChannels(m2, rising, m1);
    case 1: return FromChannels(falling, m2, m1);
    case 2: return FromChannels(m1, m2, rising);
    case 3: return FromChannels(m1, falling, m2);
    case 4: return FromChannels(rising, m1, m2);
    default: return FromChannels(m2, m1, falling);
  }
}

// The subtraction runs in int after promotion, so luminance 10 darkened by 40 floors at 0 instead
// of wrapping round.
TColor DarkenColor(TColor color, uint8_t amount) {
  uint8_t h, s, l;
  ColorToHsl(color, h, s, l);
  return MakeColorFromHsl(h, s, static_cast<uint8_t>(std::max(l - amount, 0)));
}

TColor LightenColor(TColor color, uint8_t amount) {
  uint8_t h, s, l;
  ColorToHsl(color, h, s, l);
  // The cap is 255, above the 240 scale. A luminance past 240 pushes m2 above 1, and `Channel`
  // clips each channel back to 255.
  return MakeColorFromHsl(h, s, static_cast<uint8_t>(std::min(l + amount, 255)));
}

// A delta of zero returns the colour untouched, so a system colour stays a system colour. Any
// other delta resolves it to RGB. The delta size is capped at 255.
TColor AdjustColorLuminance(TColor color, int delta) {
  if (delta < 0) return DarkenColor(color, static_cast<uint8_t>(std::min(-delta, 255)));
  if (delta > 0) return LightenColor(color, static_cast<uint8_t>(std::min(delta, 255)));
  return color;
}

// Weight 255 gives color1, 0 gives color2, and 77 takes about 30% of color1 per channel. The
// result is always a plain RGB value.
TColor MixColors(TColor color1, TColor color2, uint8_t weight) {
  const TColor a = vcl::ColorToRGB(color1), b = vcl::ColorToRGB(color2);
  const float w = weight / 255.0f;
  TColor mixed = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const float c1 = static_cast<float>((a >> shift) & 0xFF), c2 = static_cast<float>((b >> shift) & 0xFF);
    mixed |= static_cast<TColor>(ToByte(c1 * w + c2 * (1 - w))) << shift;
  }
  return mixed;
}

// Saturation is not compared, so a gray and a saturated colour with close hue and luminance count
// as similar.
bool ColorsAreSimilar(TColor color1, TColor color2) {
  uint8_t h1, s1, l1, h2, s2, l2;
  ColorToHsl(color1, h1, s1, l1);
  ColorToHsl(color2, h2, s2, l2);
  return std::abs(h1 - h2) < 20 && std::abs(l1 - l2) < 60;
}

// Adding or subtracting 120 moves the hue half way round the 240-step circle, so hue 30 becomes
// 150 and 200 becomes 80. The result is at full saturation.
TColor ComplementColor(TColor color, uint8_t luminance) {
  const int h = HueOfColor(color);
  return MakeColorFromHsl(static_cast<uint8_t>(h < 120 ? h + 120 : h - 120), 240, luminance);
}

// ---- colour scheme and display ----------------------------------------------

int GetXPColorScheme() {
  // If the key cannot be opened, the result is the blue scheme.
  reg::Key key = reg::kNoKey;
  if (reg::OpenKey(reg::HKEY_CURRENT_USER, "Software\\Microsoft\\Windows\\CurrentVersion\\ThemeManager",
                   reg::kQueryValue, &key) != reg::Status::kOk)
    return kXPColorSchemeBlue;
  std::string name;
  // The first query only asks for the size and the type. The second reads the bytes into a buffer
  // of that size.
  uint32_t size = 0;
  reg::ValueType type{};
  if (reg::QueryValue(key, "ColorName", &type, nullptr, &size) == reg::Status::kOk &&
      type == reg::ValueType::kString && size > 0) {
    name.resize(size);
    if (reg::QueryValue(key, "ColorName", &type, name.data(), &size) != reg::Status::kOk) name.clear();
    // Cuts the string at the first NUL. When there is none, `find` returns npos and the `min`
    // keeps the whole string.
    name.resize(std::min<size_t>(name.size(), name.find('\0')));
  }
  reg::CloseKey(key);
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  if (name == "HOMESTEAD") return kXPColorSchemeOlive;
  if (name == "METALLIC") return kXPColorSchemeSilver;
  // An empty, unread or unknown name gives the blue scheme as well.
  return kXPColorSchemeBlue;
}

bool HasFullColorDisplay() {
  win::HDC screen = win::GetDC(nullptr);
  if (screen == nullptr) return false;
  // `NUMCOLORS` is -1 on devices with more than 8 bits per pixel. The screen DC is released before
  // returning.
  const bool full = win::GetDeviceCaps(screen, win::NUMCOLORS) == -1;
  win::ReleaseDC(nullptr, screen);
  return full;
}

namespace {

std::optional<uint8_t>& SchemeState() {
  static std::optional<uint8_t> scheme;
  return scheme;
}

std::optional<bool>& FullColorState() {
  static std::optional<bool> full;
  return full;
}

}  // namespace

uint8_t XPColorScheme() {
  // The scheme is read on first use and then reused until `RefreshXPColorScheme` reads it again.
  if (!SchemeState()) RefreshXPColorScheme();
  return *SchemeState();
}

void RefreshXPColorScheme() { SchemeState() = static_cast<uint8_t>(GetXPColorScheme()); }

bool FullColorDisplay() {
  // Detection runs once. `SetFullColorDisplay` overrides it from then on.
  if (!FullColorState()) FullColorState() = HasFullColorDisplay();
  return *FullColorState();
}

void SetFullColorDisplay(bool full) { FullColorState() = full; }

// ---- theme colours ---------------------------------------------------------------

namespace {

struct SchemeColors {
  TColor selectionFrame, selectionStart, selectionStop, panelLight, panelDark, panelFrame;
};

constexpr std::array<SchemeColors, 3> kSchemeColors = {{
    {0x800000, 0xC2EEFF, 0xA0D9FF, 0xFFEFE3, 0xEABB99, 0xBF7F57},  // blue
    {0x385D3F, 0xC2EEFF, 0xA0D9FF, 0xEDFFFF, 0x92C7B8, 0x77A17F},  // olive
    {0x6F4B4B, 0xC2EEFF, 0xA0D9FF, 0xFFF9F9, 0xD0BCBD, 0xB19F9F},  // silver
}};

// The scheme's row when the style asks for the visual style's colours and
// visual styles are on; null otherwise.
const SchemeColors* ThemedColors(TCtGradientColorStyle style) {
  if (style != gcsMSOffice || !vcl::ThemeServices()->ThemesEnabled()) return nullptr;
  // The scheme is clamped to the last row, so a value past the table still indexes inside it.
  return &kSchemeColors[std::min<size_t>(XPColorScheme(), kSchemeColors.size() - 1)];
}

}  // namespace

TColor GetThemeElementColor(uint8_t kind) {
  constexpr int kBorderColor = 3801, kFillColor = 3802, kTextColor = 3803, kGradientColor1 = 3810;
  struct ElementColor {
    vcl::TThemedElementDetails element;
    int property;
  };
  static const std::array<ElementColor, 7> kElements = {{
      {{vcl::teEdit, 1, 0}, kBorderColor},
      {{vcl::teExplorerBar, 17, 0}, kTextColor},
      {{vcl::teExplorerBar, 25, 0}, kTextColor},
      {{vcl::teExplorerBar, 17, 0}, kFillColor},
      {{vcl::teExplorerBar, 1, 0}, kGradientColor1},
      {{vcl::teExplorerBar, 32, 0}, kFillColor},
      {{vcl::teButton, vcl::tbGroupBoxNormal, 0}, kTextColor},
  }};
  const vcl::TThemeServices& themes = *vcl::ThemeServices();
  // Without visual styles every kind gives `clBtnFace`, even a kind out of range.
  if (!themes.ThemesEnabled()) return vcl::clBtnFace;
  if (kind >= kElements.size()) return vcl::clWhite;
  // This is preset so the result is `clBtnFace` if `GetElementColor` leaves it unset.
  TColor color = vcl::clBtnFace;
  themes.GetElementColor(kElements[kind].element, kElements[kind].property, color);
  return color;
}

const vcl::EnumInfo kCtGradientColorStyleInfo{"TCtGradientColorStyle", {"gcsSystem", "gcsMSOffice", "gcsCustom"}};

void GetToolButtonSelectionColors(TCtGradientColorStyle style, TColor& frameColor, TColor& startColor,
                                  TColor& stopColor) {
  if (const SchemeColors* themed = ThemedColors(style)) {
    frameColor = themed->selectionFrame;
    startColor = themed->selectionStart;
    stopColor = themed->selectionStop;
  } else {
    frameColor = vcl::clHighlight;
    // The system look mixes about 30% highlight into the window colour and lightens the start by
    // 20 steps on the 240 scale. On displays of 256 colours or fewer, start equals stop, so the
    // gradient comes out flat.
    stopColor = MixColors(vcl::clHighlight, vcl::clWindow, 77);
    startColor = LightenColor(stopColor, 20);
  }
  if (!FullColorDisplay()) startColor = stopColor;
}

void GetPanelGradientColors(TCtGradientColorStyle style, TColor& startColor, TColor& stopColor) {
  if (const SchemeColors* themed = ThemedColors(style)) {
    startColor = themed->panelLight;
    stopColor = themed->panelDark;
    return;
  }
  startColor = vcl::clWindow;
  stopColor = DarkenColor(vcl::clBtnFace, 10);
}

TColor GetPanelFrameColor(TCtGradientColorStyle style) {
  if (const SchemeColors* themed = ThemedColors(style)) return themed->panelFrame;
  return LightenColor(vcl::clBtnShadow, 30);
}

void GetThemedPanelColors(TCtGradientColorStyle style, TColor& dark, TColor& light, TColor& frame) {
  if (const SchemeColors* themed = ThemedColors(style)) {
    dark = themed->panelDark;
    light = themed->panelLight;
    // The themed frame takes the row's dark panel colour, not `panelFrame`.
    frame = themed->panelDark;
    return;
  }
  dark = DarkenColor(vcl::clBtnFace, 20);
  light = vcl::clWindow;
  frame = DarkenColor(vcl::clBtnFace, 40);
}

}  // namespace qelo::ct
