/*
 * Holds a text or image watermark as a copy of the host's state, whose region is kept as fractions
 * of the video rectangle, together with the GDI+ objects built from it. Changing the kind rebuilds
 * the font and brush, or reloads and rescales the picture, then recomputes the window position and
 * the measured bounds. A new video rectangle or region repeats the layout and measurement. Drawing
 * places the watermark at the region's fractions of the frame size, not the window. Mouse moves
 * clamp the window position into the video rectangle and write the new left and top fractions back
 * into the state.
 */
#include "watermark_layer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "qelo/watermark_opacity.h"
#include "win/codepage.h"

namespace qelo::player {
namespace {

using gdiplus::RectF;

template <size_t N>
std::string FieldText(const char16_t (&field)[N]) {
  return win::Utf16ToUtf8(win::Utf16Field(field, N));
}

// The alpha goes into the top byte, over the font colour's red, green and
// blue (the colour's own top byte means nothing).
gdiplus::Color TextColor(const TextWatermark& text) {
  // Alpha 300 is clamped to 255; with alpha 128 and colour 0x00FF0000 the result is 0x80FF0000.
  const uint32_t alpha = static_cast<uint32_t>(std::clamp(text.alpha, 0, 255));
  return gdiplus::Color(alpha << 24 | (text.font.color & 0xFFFFFFu));
}

std::unique_ptr<gdiplus::Font> MakeFont(const WatermarkFont& font) {
  const gdiplus::FontFamily family(FieldText(font.faceName));
  // An unknown face name falls back to the generic sans-serif family rather than failing; only a
  // font that still cannot be made yields null, which leaves the text undrawn.
  const gdiplus::FontFamily* use = family.GetLastStatus() == gdiplus::Status::Ok
                                       ? &family
                                       : gdiplus::FontFamily::GenericSansSerif();
  auto made = std::make_unique<gdiplus::Font>(use, static_cast<float>(font.size), font.style, gdiplus::Unit::Point);
  if (made->GetLastStatus() != gdiplus::Status::Ok) return nullptr;
  return made;
}

std::unique_ptr<WatermarkState> ClearedState(int32_t kind) {
  auto state = std::make_unique<WatermarkState>();
  // Zeroing the whole state clears the other kind's fields, so nothing stale from an earlier
  // watermark survives a switch.
  std::memset(state.get(), 0, sizeof(WatermarkState));
  state->kind = kind;
  return state;
}

}  // namespace

WatermarkLayer::WatermarkLayer() : scratch_(std::make_unique<gdiplus::Bitmap>(1, 1)) {}

WatermarkLayer::~WatermarkLayer() = default;

void WatermarkLayer::Enable(const WatermarkState* state) {
  if (state) {
    state_ = std::make_unique<WatermarkState>(*state);
    watermarkOn_ = true;
  } else {
    state_.reset();
    watermarkOn_ = false;
  }
  ApplyWatermarkKind();
}

void WatermarkLayer::GetState(WatermarkState* out) const {
  if (state_) *out = *state_;
  else std::memset(out, 0, sizeof *out);
}

void WatermarkLayer::SetImage(const ImageWatermark& image) {
  // An image or text replaces any earlier state of either kind; watermarkOn_ is left as it was.
  state_ = ClearedState(WATERMARK_IMAGE);
  state_->image = image;
  ApplyWatermarkKind();
}

void WatermarkLayer::SetText(const TextWatermark& text) {
  state_ = ClearedState(WATERMARK_TEXT);
  state_->text = text;
  ApplyWatermarkKind();
}

// Returns a pointer into the owned state, valid until the state is replaced or reset; null without
// a watermark or for any other kind.
RelativeRect* WatermarkLayer::Region() const {
  if (!state_) return nullptr;
  if (state_->kind == WATERMARK_TEXT) return &state_->text.region;
  if (state_->kind == WATERMARK_IMAGE) return &state_->image.region;
  return nullptr;
}

void WatermarkLayer::SetRegion(const RelativeRect& region) {
  RelativeRect* mine = Region();
  if (mine == nullptr) return;
  *mine = region;
  LayoutWatermark();
  MeasureWatermark();
}

bool WatermarkLayer::GetRegion(RelativeRect* out) const {
  if (!state_) return false;
  const RelativeRect* mine = Region();
  *out = mine ? *mine : RelativeRect{};
  return true;
}

void WatermarkLayer::SetFont(const WatermarkFont& font) {
  if (!state_ || state_->kind != WATERMARK_TEXT) return;
  state_->text.font = font;
  SetupTextWatermark();
  MeasureWatermark();
}

void WatermarkLayer::SetTransparent(int alpha) {
  if (!state_) return;
  if (state_->kind == WATERMARK_TEXT) {
    state_->text.alpha = alpha;
    if (watermarkBrush_) watermarkBrush_->SetColor(TextColor(state_->text));
  } else if (state_->kind == WATERMARK_IMAGE) {
    state_->image.alpha = alpha;
    ScalePicture();  // from the source again, so alphas never compound
  }
}

void WatermarkLayer::Reset() {
  watermarkOn_ = false;
  state_.reset();
  DropObjects();
  watermarkX_ = watermarkY_ = 0;
  watermarkBounds_ = {};
}

void WatermarkLayer::SetVideoRect(const RectF& videoRect) {
  videoRect_ = videoRect;
  LayoutWatermark();
  MeasureWatermark();
}

gdiplus::Argb WatermarkLayer::textColor() const { return watermarkBrush_ ? watermarkBrush_->GetColor().GetValue() : 0; }

void WatermarkLayer::DropObjects() {
  watermarkFont_.reset();
  watermarkBrush_.reset();
  watermarkSource_.reset();
  watermarkScaled_.reset();
}

void WatermarkLayer::ApplyWatermarkKind() {
  const int kind = state_ ? state_->kind : WATERMARK_NONE;
  // The previous kind's objects are dropped first, so a switch from image to text leaves no
  // picture behind.
  DropObjects();
  if (kind == WATERMARK_IMAGE) LoadWatermarkPicture();
  if (kind == WATERMARK_TEXT) SetupTextWatermark();
  LayoutWatermark();
  MeasureWatermark();
}

void WatermarkLayer::SetupTextWatermark() {
  const TextWatermark& text = state_->text;
  if (watermarkBrush_) watermarkBrush_->SetColor(TextColor(text));
  else watermarkBrush_ = std::make_unique<gdiplus::SolidBrush>(TextColor(text));
  watermarkFont_ = MakeFont(text.font);
}

void WatermarkLayer::LoadWatermarkPicture() {
  watermarkSource_.reset();
  watermarkScaled_.reset();  // a picture that fails to load leaves none behind
  auto loaded = std::make_unique<gdiplus::Bitmap>(FieldText(state_->image.imagePath));
  if (loaded->GetLastStatus() == gdiplus::Status::Ok) watermarkSource_ = std::move(loaded);
}

void WatermarkLayer::LayoutWatermark() {
  if (state_ && state_->kind == WATERMARK_IMAGE) ScalePicture();
  const RelativeRect* region = Region();
  if (region == nullptr) return;
  // A video rectangle at X 10 with width 800 and a left of 0.25 puts the watermark at window X
  // 210.
  watermarkX_ = static_cast<float>(videoRect_.Width * region->left + videoRect_.X);
  watermarkY_ = static_cast<float>(videoRect_.Height * region->top + videoRect_.Y);
}

void WatermarkLayer::ScalePicture() {
  watermarkScaled_.reset();
  if (!watermarkSource_ || !state_ || state_->kind != WATERMARK_IMAGE) return;
  const RelativeRect& region = state_->image.region;
  // The picture is fitted inside the region's pixel size, keeping its aspect and centred along the
  // side with spare room. For a 400 x 100 target and a 200 x 200 source, 80000 > 20000, so the
  // fitted width is 100 at X 150 and the height stays 100.
  const double tw = videoRect_.Width * region.width, th = videoRect_.Height * region.height;
  const int width = static_cast<int>(std::trunc(tw)), height = static_cast<int>(std::trunc(th));
  // A region under one pixel wide or high leaves no scaled picture, so nothing is drawn.
  if (width <= 0 || height <= 0) return;
  auto scaled = std::make_unique<gdiplus::Bitmap>(width, height);
  const double sw = watermarkSource_->GetWidth(), sh = watermarkSource_->GetHeight();
  RectF fitted{0, 0, static_cast<float>(width), static_cast<float>(height)};
  if (sh * tw > sw * th) {
    fitted.Width = static_cast<float>(std::trunc(sw * th / sh));
    fitted.X = static_cast<float>(std::trunc((tw - fitted.Width) * 0.5));
  } else {
    fitted.Height = static_cast<float>(std::trunc(sh * tw / sw));
    fitted.Y = static_cast<float>(std::trunc((th - fitted.Height) * 0.5));
  }
  gdiplus::Graphics graphics(scaled.get());
  if (fitted.Width <= 0 || fitted.Height <= 0 || graphics.DrawImage(*watermarkSource_, fitted) != gdiplus::Status::Ok) return;
  watermarkScaled_ = std::move(scaled);
  ApplyWatermarkAlpha(state_->image.alpha);
}

// The engine's rule: the opacity scales each pixel's own alpha, so the
// transparent margins around a fitted picture stay transparent.
void WatermarkLayer::ApplyWatermarkAlpha(int alpha) {
  if (!watermarkScaled_) return;
  ScaleWatermarkAlpha(watermarkScaled_->Scan0(), watermarkScaled_->GetWidth(), watermarkScaled_->GetHeight(),
                      watermarkScaled_->Stride(), alpha);
}

void WatermarkLayer::MeasureWatermark() {
  const int kind = state_ ? state_->kind : WATERMARK_NONE;
  // Text bounds come from measuring the string at the window position, and image bounds are the
  // region's share of the video rectangle; any other kind keeps the previous bounds.
  if (kind == WATERMARK_TEXT && watermarkFont_) {
    gdiplus::Graphics graphics(scratch_.get());
    RectF measured;
    graphics.MeasureString(FieldText(state_->text.text), *watermarkFont_, {watermarkX_, watermarkY_}, &measured);
    watermarkBounds_ = {watermarkX_, watermarkY_, measured.Width, measured.Height};
  } else if (kind == WATERMARK_IMAGE) {
    const RelativeRect& region = state_->image.region;
    watermarkBounds_ = {watermarkX_, watermarkY_, static_cast<float>(videoRect_.Width * region.width),
               static_cast<float>(videoRect_.Height * region.height)};
  }
}

// Gives the origin in frame pixels for drawing onto the output bitmap, whereas watermarkX_ and
// watermarkY_ are window coordinates used for dragging. For a 1920-wide frame and a left of 0.25,
// X is 480.
gdiplus::PointF WatermarkLayer::Origin(int width, int height) const {
  const RelativeRect* region = Region();
  if (region == nullptr) return {};
  return {static_cast<float>(width * region->left), static_cast<float>(height * region->top)};
}

void WatermarkLayer::DrawWatermark(gdiplus::Graphics& graphics, int videoWidth, int videoHeight,
                          const gdiplus::Pen& framePen) const {
  if (!state_) return;
  const gdiplus::PointF at = Origin(videoWidth, videoHeight);
  if (state_->kind == WATERMARK_TEXT && watermarkFont_ && watermarkBrush_) {
    const std::string text = FieldText(state_->text.text);
    if (!text.empty()) graphics.DrawString(text, *watermarkFont_, at, *watermarkBrush_);
  } else if (state_->kind == WATERMARK_IMAGE && watermarkScaled_) {
    graphics.DrawImage(*watermarkScaled_, at.X, at.Y);
  }
  DrawOutline(graphics, videoWidth, videoHeight, framePen);
}

void WatermarkLayer::DrawOutline(gdiplus::Graphics& graphics, int videoWidth, int videoHeight,
                                 const gdiplus::Pen& framePen) const {
  if (!state_) return;
  const gdiplus::PointF at = Origin(videoWidth, videoHeight);
  // The pen is copied so that the dash style set here does not change the caller's pen; text gets
  // a dashed box and images a solid one.
  gdiplus::Pen pen = framePen;
  if (state_->kind == WATERMARK_TEXT && watermarkFont_) {
    const std::string text = FieldText(state_->text.text);
    if (text.empty()) return;
    RectF measured;
    graphics.MeasureString(text, *watermarkFont_, at, &measured);
    pen.SetDashStyle(gdiplus::DashStyle::Dash);
    graphics.DrawRectangle(pen, measured);
  } else if (state_->kind == WATERMARK_IMAGE && watermarkScaled_) {
    const RelativeRect& region = state_->image.region;
    pen.SetDashStyle(gdiplus::DashStyle::Solid);
    graphics.DrawRectangle(pen, {at.X, at.Y, static_cast<float>(videoWidth * region.width),
                                 static_cast<float>(videoHeight * region.height)});
  }
}

void WatermarkLayer::BeginMove() {
  // MoveBy offsets from this press position, not from the last move, so each move applies the
  // whole drag distance exactly once.
  watermarkAtDragStartX_ = watermarkX_;
  watermarkAtDragStartY_ = watermarkY_;
}

WatermarkLayer::Offset WatermarkLayer::MoveBy(int dx, int dy) {
  const RectF& vr = videoRect_;
  // The position is clamped so the bounds stay inside the video rectangle. With X 10, width 800, a
  // 100-wide watermark and a start at 650, dx 100 gives min(750, 710) = 710. The max comes last,
  // so a watermark wider than the video is pinned to the video's left edge.
  watermarkX_ = std::max(std::min(watermarkAtDragStartX_ + dx, vr.X + vr.Width - watermarkBounds_.Width), vr.X);
  watermarkY_ = std::max(std::min(watermarkAtDragStartY_ + dy, vr.Y + vr.Height - watermarkBounds_.Height), vr.Y);
  watermarkBounds_.X = watermarkX_;
  watermarkBounds_.Y = watermarkY_;
  // Offsets truncate toward zero to whole pixels, and the stored fractions are computed from those
  // same values, so the region matches what the host is told.
  const Offset offset{static_cast<int>(std::trunc(watermarkX_ - vr.X)), static_cast<int>(std::trunc(watermarkY_ - vr.Y))};
  RelativeRect* region = Region();
  // A zero-sized video rectangle leaves the fractions as they were, which avoids a division by
  // zero.
  if (region && vr.Width > 0 && vr.Height > 0) {
    region->left = offset.x / static_cast<double>(vr.Width);
    region->top = offset.y / static_cast<double>(vr.Height);
  }
  return offset;
}

}  // namespace qelo::player
