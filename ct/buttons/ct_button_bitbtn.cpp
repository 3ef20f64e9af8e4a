/*
 * Adds a picture to TCtButton's caption: either one cell of a glyph strip (set directly, loaded by
 * resource name, or the built-in glyph of a kind) or an image from an image list. A kind presets
 * the default, cancel, caption, modal result and glyph from kKinds, and Kind() drops back to
 * bkCustom once any of those stop matching. Layout, margin and spacing decide both GetCaptionRect
 * and GetGlyphRect. DrawButtonCaption draws the picture after the base class has drawn the
 * caption. imagesLink_ turns image list changes into repaints.
 */
#include "ct_button_bitbtn.h"

#include <algorithm>

#include "ct_button_kind_glyphs.h"
#include "ct/common/ct_common_types.h"
#include "ct/common/ct_resources.h"
#include "ct/grafx/ct_grafx_bitmaps.h"
#include "vcl/controls/actions.h"
#include "vcl/controls/text_drawing.h"
#include "vcl/graphics/picture.h"

namespace qelo::ct {

using namespace vcl;

namespace {

// DT_CALCRECT, DT_WORDBREAK, DT_EXPANDTABS, DT_CENTER and DT_VCENTER.
constexpr UINT kMeasureCaption = 0x455;
// TCtButton's caption rectangle lies this far inside the client area.
constexpr int kCaptionInset = 5;

// The values a kind sets; Kind() compares the button's current values with its row to tell whether
// it is still that kind.
struct KindInfo {
  const char* caption;
  TModalResult result;
  bool isDefault;
  bool cancel;
};

// InfoOf indexes this table by the TBitBtnKind value, so the rows must stay in the order of the
// enumeration.
constexpr KindInfo kKinds[] = {
    {"", mrNone, false, false},        // bkCustom
    {"OK", mrOk, true, false},         // bkOK
    {"Cancel", mrCancel, false, true},  // bkCancel
    {"&Help", mrNone, false, false},   // bkHelp
    {"&Yes", mrYes, true, false},      // bkYes
    {"&No", mrNo, false, true},        // bkNo
    {"&Close", mrNone, false, false},  // bkClose
    {"Abort", mrAbort, false, false},  // bkAbort
    {"&Retry", mrRetry, false, false},  // bkRetry
    {"&Ignore", mrIgnore, false, false},  // bkIgnore
    {"&All", mrAll, false, false},     // bkAll
};

const KindInfo& InfoOf(TBitBtnKind kind) { return kKinds[static_cast<size_t>(kind)]; }

}  // namespace

// The Caption property is stored in form files only when it differs from this.
std::string TCtBitBtn::KindCaption(TBitBtnKind kind) { return InfoOf(kind).caption; }

const ClassInfo& TCtBitBtn::StaticClass() {
  using B = TCtBitBtn;
  // Built once, on the first call, and layered on TCtButton's published properties.
  static const ClassInfo info = [] {
    ClassBuilder<B> b("TCtBitBtn", TCtButton::StaticClass());
    // Glyph, NumGlyphs, Cancel, Default and ModalResult are stored only for a custom button,
    // because reading a preset Kind back sets them again.
    const auto custom = [](const B& button) { return button.Kind() == bkCustom; };
    b.Image("Glyph", &B::GlyphName, &B::SetGlyphName)
        .Stored("Glyph", custom)
        .Enum("Kind", kBitBtnKindInfo, &B::Kind, &B::SetKind)
        .Enum("Layout", kButtonLayoutInfo, &B::Layout, &B::SetLayout)
        .Integer("Margin", &B::Margin, &B::SetMargin)
        .Integer("NumGlyphs", &B::NumGlyphs, &B::SetNumGlyphs)
        .Stored("NumGlyphs", custom)
        .Integer("Spacing", &B::Spacing, &B::SetSpacing)
        .Component<TImageList>("Images", &B::Images, &B::SetImages)
        .Integer("ImageIndex", &B::ImageIndex, &B::SetImageIndex)
        .Integer("DisabledIndex", &B::DisabledIndex, &B::SetDisabledIndex)
        .Stored("Cancel", custom)
        .Stored("Default", custom)
        .Stored("ModalResult", custom)
        .Stored("Caption", [](const B& button) { return button.Caption() != KindCaption(button.Kind()); });
    return b.Done();
  }();
  return info;
}

TCtBitBtn::TCtBitBtn(TComponent* owner) : TCtButton(owner), glyph_(std::make_unique<TBitmap>()) {
  RegisterCtPictureResources();
  // Every change to the strip runs GlyphChanged, which recounts its cells and invalidates.
  glyph_->OnChange = [this](TObject*) { GlyphChanged(); };
  imagesLink_.OnChange = [this](TObject*) { ImagesChanged(); };
}

TCtBitBtn::~TCtBitBtn() {
  // Unregistering keeps the list from calling into a destroyed button.
  if (images_) images_->UnRegisterChanges(&imagesLink_);
}

// ---- glyph and kind ---------------------------------------------------------------

void TCtBitBtn::SetGlyph(const TBitmap* glyph) {
  // A null glyph empties the strip to 0 x 0.
  if (glyph) glyph_->Assign(glyph);
  else glyph_->SetSize(0, 0);
  // A glyph set here is the user's own, so Kind() will report bkCustom from now on.
  ownGlyph_ = true;
  GlyphChanged();
}

// A picture of any kind (the library's are PNG images) becomes the strip.
void TCtBitBtn::SetGlyphName(const std::string& name) {
  glyphName_ = name;
  TPicture picture;
  picture.SetResourceName(name);
  // A name that loads no graphic clears the glyph, but glyphName_ keeps the name.
  if (!picture.Graphic()) return SetGlyph(nullptr);
  TBitmap strip;
  strip.Assign(picture.Graphic());
  SetGlyph(&strip);
}

// A strip of square cells tells how many cells it has.
void TCtBitBtn::GlyphChanged() {
  const int w = glyph_->Width(), h = glyph_->Height();
  // Only a strip whose width is a whole multiple of its height is counted. For example, 64 x 16
  // gives 4 cells, 80 x 16 gives 5, which falls back to 1, and 40 x 16 or an empty strip leaves
  // the count as it was.
  if (h != 0 && w % h == 0) {
    const int cells = w / h;
    numGlyphs_ = cells >= 1 && cells <= 4 ? cells : 1;
  }
  Invalidate();
}

TBitBtnKind TCtBitBtn::Kind() const {
  if (kind_ == bkCustom) return kind_;
  const KindInfo& k = InfoOf(kind_);
  // The demotion is lasting. An OK button whose ModalResult becomes mrYes reads as bkCustom, and
  // it stays custom even if mrOk is set again.
  if (Default() != k.isDefault || Cancel() != k.cancel || ModalResult() != k.result || ownGlyph_) kind_ = bkCustom;
  return kind_;
}

void TCtBitBtn::SetKind(TBitBtnKind kind) {
  if (kind == Kind()) return;
  // A repaint on the way reads the kind: it is stored once all its values hold.
  kind_ = bkCustom;
  if (kind != bkCustom) {
    const KindInfo& k = InfoOf(kind);
    SetDefault(k.isDefault);
    SetCancel(k.cancel);
    // While a form file is being read, a stored caption is kept and the kind's caption only fills
    // an empty one.
    if (!ComponentState().Contains(csReading) || Caption().empty()) SetCaption(k.caption);
    SetModalResult(k.result);
    glyph_->Assign(LoadKindGlyph(kind));
    // Set after the Assign, so the kind glyph is always read as two cells, whatever count
    // GlyphChanged worked out from its size.
    numGlyphs_ = 2;
    // The glyph is the kind's own, so Kind() does not treat it as custom.
    ownGlyph_ = false;
  }
  kind_ = kind;
  Invalidate();
}

// ---- other properties -------------------------------------------------------------

void TCtBitBtn::SetLayout(TButtonLayout value) {
  if (StoreChanged(layout_, value)) Invalidate();
}

void TCtBitBtn::SetMargin(int value) {
  // -1 means an automatic margin (the picture sits beside the caption's text); anything below it
  // is ignored.
  if (value < -1) return;
  if (StoreChanged(margin_, value)) Invalidate();
}

void TCtBitBtn::SetNumGlyphs(int value) {
  // Out-of-range counts are ignored; GlyphChanged keeps the same 1 to 4 range.
  if (value < 1 || value > 4) return;
  if (StoreChanged(numGlyphs_, value)) Invalidate();
}

void TCtBitBtn::SetSpacing(int value) {
  if (StoreChanged(spacing_, value)) Invalidate();
}

void TCtBitBtn::ChangeScale(int m, int d) {
  // An automatic margin (-1) is not scaled. Going from 96 to 144 pixels per inch, a margin of 4
  // becomes MulDiv(4, 144, 96) = 6.
  if (margin_ >= 0) SetMargin(win::MulDiv(margin_, m, d));
  SetSpacing(win::MulDiv(spacing_, m, d));
  TCtButton::ChangeScale(m, d);
}

void TCtBitBtn::SetImageIndex(int value) {
  if (StoreChanged(imageIndex_, value)) Invalidate();
}

void TCtBitBtn::SetDisabledIndex(int value) {
  if (StoreChanged(disabledIndex_, value)) Invalidate();
}

void TCtBitBtn::SetImages(TImageList* images) {
  if (ChangeImageList(images_, images, imagesLink_, *this)) Invalidate();
}

void TCtBitBtn::ImagesChanged() { Repaint(); }

void TCtBitBtn::Notification(TComponent* component, TOperation operation) {
  TCtButton::Notification(component, operation);
  // Drops the pointer when the image list it uses is being destroyed.
  if (operation == opRemove && component == images_) SetImages(nullptr);
}

void TCtBitBtn::ActionChange(TObject* sender, bool checkDefaults) {
  TCtButton::ActionChange(sender, checkDefaults);
  auto* action = dynamic_cast<TCustomAction*>(sender);
  // When only defaults are applied, the action's index fills in just an unset index (-1).
  if (action && (!checkDefaults || imageIndex_ == -1)) SetImageIndex(action->ImageIndex());
}

// ---- placement --------------------------------------------------------------------

// A kind's picture wins over the list's image.
bool TCtBitBtn::ShowsImage() const { return Kind() == bkCustom && images_ && imageIndex_ != -1; }

bool TCtBitBtn::HasPicture() const { return ShowsImage() || !glyph_->Empty(); }

TButtonLayout TCtBitBtn::EffectiveLayout() const {
  // Right-to-left reading mirrors only glyph-left; the other layouts are kept.
  return layout_ == blGlyphLeft && UseRightToLeftReading() ? blGlyphRight : layout_;
}

TSize TCtBitBtn::GetGlyphSize() const {
  if (ShowsImage()) return TSize{images_->Width(), images_->Height()};
  if (glyph_->Empty()) return TSize{0, 0};
  // One cell's width: a 64 x 16 strip of 4 glyphs gives 16 x 16.
  return TSize{glyph_->Width() / numGlyphs_, glyph_->Height()};
}

// Measured on a canvas of its own: placement is asked for outside painting too.
TRect TCtBitBtn::MeasureCaption(const TRect& rect) const {
  TBitmap scratch(1, 1);
  TCanvas& c = *scratch.Canvas();
  c.Font()->Assign(Font());
  TRect measured = rect;
  DrawCanvasText(c, Caption(), measured, kMeasureCaption);
  return measured;
}

int TCtBitBtn::CaptionHeight(const TRect& rect) const { return RectHeight(MeasureCaption(rect)); }

// Picture, spacing and caption stacked and centred in the button's height.
int TCtBitBtn::StackedOffset(int captionHeight) const {
  // Example: height 40, caption 14, glyph 16 and spacing 4 give (40 - 14 - 16 - 4) / 2 = 3.
  return (Height() - captionHeight - GetGlyphSize().cy - spacing_) / 2;
}

void TCtBitBtn::GetCaptionRect(TRect& rect) {
  TCtButton::GetCaptionRect(rect);
  if (!HasPicture()) return;
  const TSize g = GetGlyphSize();
  // The base rectangle starts kCaptionInset down, unless the pressed look moves it; that
  // difference is added back to the stacked caption.
  const int shiftY = rect.top - kCaptionInset;  // the pressed look's shift
  // A fixed margin takes margin + glyph + spacing from the picture's side. For example, margin 4,
  // glyph 16 and spacing 4 on the left move the left edge in by 24.
  if (margin_ >= 0) {
    switch (EffectiveLayout()) {
      case blGlyphLeft: rect.left += margin_ + g.cx + spacing_; break;
      case blGlyphRight: rect.right -= margin_ + g.cx + spacing_; break;
      case blGlyphTop: rect.top += margin_ + g.cy + spacing_; break;
      case blGlyphBottom: rect.bottom -= margin_ + g.cy + spacing_; break;
    }
    return;
  }
  const TButtonLayout layout = EffectiveLayout();
  // With an automatic margin, a side picture takes only glyph + spacing - 1, and GetGlyphRect then
  // puts the picture next to wherever the text lands.
  if (layout == blGlyphLeft) {
    rect.left += g.cx + spacing_ - 1;
    return;
  }
  if (layout == blGlyphRight) {
    rect.right -= g.cx + spacing_ - 1;
    return;
  }
  // Stacked layouts shrink the caption to its measured height. With the numbers above and
  // glyph-top, it starts at 3 + 16 + 4 = 23.
  const int h = CaptionHeight(rect);
  const int offset = StackedOffset(h);
  rect.top = (layout == blGlyphTop ? offset + g.cy + spacing_ : offset) + shiftY;
  rect.bottom = rect.top + h;
}

void TCtBitBtn::GetGlyphRect(TRect& rect) {
  TRect base;
  TCtButton::GetCaptionRect(base);
  // Puts the base rectangle back at its unpressed corner; the pressed shift is added once, at the
  // end.
  win::OffsetRect(&base, kCaptionInset - base.left, kCaptionInset - base.top);  // the pressed shift undone
  const TSize g = GetGlyphSize();
  const TButtonLayout layout = EffectiveLayout();
  int x = 0, y = 0;
  if (layout == blGlyphLeft || layout == blGlyphRight) {
    // The +1 rounds an odd leftover toward the bottom.
    y = base.top + (RectHeight(base) - g.cy + 1) / 2;
    if (margin_ >= 0) {
      x = layout == blGlyphLeft ? base.left + margin_ : base.right - margin_ - g.cx;
    } else {
      // Beside the caption's text, wherever the text is drawn.
      TRect caption;
      GetCaptionRect(caption);
      const TRect measured = MeasureCaption(caption);
      // The text is never treated as wider than its caption area.
      const int tw = std::min(RectWidth(measured), RectWidth(caption));
      TAlignment alignment = Alignment();
      // Right-to-left alignment swaps left and right justification, as the caption's drawing does.
      if (UseRightToLeftAlignment() && alignment != taCenter)
        alignment = alignment == taLeftJustify ? taRightJustify : taLeftJustify;
      const int textLeft = alignment == taLeftJustify    ? caption.left
                           : alignment == taRightJustify ? caption.right - tw
                                                         : caption.left + (RectWidth(caption) - tw) / 2;
      // Clamped so the picture stays inside the base rectangle.
      x = layout == blGlyphLeft ? std::max(base.left, textLeft - spacing_ - g.cx)
                                : std::min(base.right - g.cx, textLeft + tw + spacing_);
    }
  } else {
    x = base.left + (RectWidth(base) - g.cx + 1) / 2;
    if (margin_ >= 0) {
      y = layout == blGlyphTop ? base.top + margin_ : base.bottom - margin_ - g.cy;
    } else {
      const int h = CaptionHeight(base);
      const int offset = StackedOffset(h);
      // Uses the same offset as GetCaptionRect, so the picture and caption stack spacing_ apart
      // without overlapping.
      y = layout == blGlyphTop ? offset : offset + h + spacing_;
    }
  }
  // The pressed shift is 2 pixels right when themed, and 1 right and 1 down in the classic look.
  if (PressedLook()) {
    if (UseThemes()) x += 2;
    else {
      x += 1;
      y += 1;
    }
  }
  rect = Rect(x, y, x + g.cx, y + g.cy);
}

// ---- drawing ----------------------------------------------------------------------

void TCtBitBtn::DrawButtonCaption() {
  TCtButton::DrawButtonCaption();
  if (!HasPicture()) return;
  TRect r;
  GetGlyphRect(r);
  if (ShowsImage()) DrawImage(r);
  else DrawGlyph(r);
}

void TCtBitBtn::DrawImage(const TRect& rect) {
  int index = imageIndex_;
  bool enabledLook = Enabled();
  // With a disabled index, a disabled button shows that image and the list is always asked for the
  // enabled look; otherwise the list gets Enabled() as its flag.
  if (disabledIndex_ != -1) {
    index = Enabled() ? imageIndex_ : disabledIndex_;
    enabledLook = true;
  }
  if (index < 0 || index >= images_->Count()) return;  // nothing for an image the list lacks
  images_->Draw(Canvas(), rect.left, rect.top, index, enabledLook);
}

// The cell of the state, over what the button shows under it, with the
// strip's own transparent colour left out.
void TCtBitBtn::DrawGlyph(const TRect& rect) {
  const bool exclusive = GroupIndex() != 0 && Down();
  // Cell 3 needs four cells and a grouped button that stays down, cell 2 needs three cells and the
  // pressed look, and cell 1 needs two cells and a disabled button. For example, a 3-cell strip
  // that stays down in a group uses cell 2.
  int cell = 0;
  if (numGlyphs_ == 4 && exclusive) cell = 3;
  else if (numGlyphs_ >= 3 && PressedLook()) cell = 2;
  else if (numGlyphs_ >= 2 && !Enabled()) cell = 1;
  const int w = RectWidth(rect), h = RectHeight(rect);
  // Nothing is drawn for an empty rectangle or a strip too narrow to hold the chosen cell.
  if (w <= 0 || h <= 0 || (cell + 1) * w > glyph_->Width()) return;
  TBitmap under(w, h);
  TCanvas& c = *under.Canvas();
  c.Brush()->SetColor(Color());
  const TRect all = Rect(0, 0, w, h);
  // Composes off screen: it copies the button's pixels first, so the strip's transparent parts
  // show the button.
  c.CopyRect(all, *Canvas(), rect);
  DrawBitmapTransparent(c, *glyph_, all, glyph_->TransparentColor(), Rect(cell * w, 0, (cell + 1) * w, h));
  Canvas()->Draw(rect.left, rect.top, &under);
}

void RegisterCtBitBtnClasses() {
  // Makes TCtBitBtn known to the class registry, so that form files can place it.
  RegisterClasses({&TCtBitBtn::StaticClass()});
}

}  // namespace qelo::ct
