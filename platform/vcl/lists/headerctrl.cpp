/*
 * Wraps the native header window. THeaderControl owns a THeaderSections list of THeaderSection
 * objects, each knowing its owner and its index. Setters store the value and send only the changed
 * fields through the owner's Send, which does nothing while no window exists. CreateWnd inserts
 * every stored section when the window is made. Native notifications come back through Dispatch;
 * NotifyMessage keeps section widths in step with the user's drags and raises the click, track and
 * resize events, and owner-drawn sections are handed to OnDrawSection with a lent canvas.
 */
#include "vcl/lists/headerctrl.h"

namespace qelo::vcl {
namespace {

using namespace win;

int SectionFormat(TAlignment alignment, THeaderSectionStyle style) {
  // Any alignment other than right or centre gives left; owner-drawn sections get HDF_OWNERDRAW in
  // place of the string flag.
  const int justify = alignment == taRightJustify ? HDF_RIGHT : alignment == taCenter ? HDF_CENTER : HDF_LEFT;
  return justify | (style == hsOwnerDraw ? HDF_OWNERDRAW : HDF_STRING);
}

}  // namespace

// ---- sections ------------------------------------------------------------------

HDITEM THeaderSection::Native(UINT mask) const {
  HDITEM item;
  item.mask = mask;
  item.cxy = width_;
  // Points into text_, so the item is only good until text_ changes; Push and Insert send it at
  // once.
  item.pszText = const_cast<char*>(text_.c_str());
  item.fmt = SectionFormat(alignment_, style_);
  return item;
}

void THeaderSection::Push(UINT mask) const {
  // Only the fields named in mask are sent to the section at index_; with no window the value just
  // stays stored for CreateWnd.
  HDITEM item = Native(mask);
  owner_->Send(HDM_SETITEM, static_cast<WPARAM>(index_), reinterpret_cast<LPARAM>(&item));
}

void THeaderSection::SetText(const std::string& text) {
  if (text == text_) return;
  text_ = text;
  Push(HDI_TEXT);
}

void THeaderSection::SetWidth(int width) {
  // Negative widths become 0 before the equality check, so setting -5 on a zero-width section
  // sends nothing.
  width = std::max(width, 0);
  if (width == width_) return;
  width_ = width;
  Push(HDI_WIDTH);
}

void THeaderSection::SetAlignment(TAlignment alignment) {
  if (alignment == alignment_) return;
  alignment_ = alignment;
  Push(HDI_FORMAT);
}

void THeaderSection::SetStyle(THeaderSectionStyle style) {
  if (style == style_) return;
  style_ = style;
  Push(HDI_FORMAT);
}

int THeaderSection::Left() const {
  int left = 0;
  // Sums the stored widths of the sections before this one, e.g. widths 50 and 80 give 130 for
  // index 2; HDN_ITEMCHANGED keeps these widths current after drags.
  for (int i = 0; i < index_; ++i) left += owner_->sections_.Items(i)->width_;
  return left;
}

void THeaderSections::Insert(const THeaderSection& section) const {
  HDITEM item = section.Native(HDI_TEXT | HDI_WIDTH | HDI_FORMAT);
  owner_->Send(HDM_INSERTITEM, static_cast<WPARAM>(section.index_), reinterpret_cast<LPARAM>(&item));
}

THeaderSection* THeaderSections::Add() {
  // The new section's index is the count before the push, so it is always appended at the end.
  sections_.push_back(std::make_unique<THeaderSection>(owner_, Count()));
  Insert(*sections_.back());
  return sections_.back().get();
}

THeaderSection* THeaderSections::Items(int index) const {
  if (index < 0 || index >= Count()) throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  return sections_[static_cast<size_t>(index)].get();
}

void THeaderSections::Delete(int index) {
  // Validates the index, throwing EListError before anything is sent or erased.
  Items(index);
  owner_->Send(HDM_DELETEITEM, static_cast<WPARAM>(index));
  sections_.erase(sections_.begin() + index);
  // Later sections move down one place, so their stored indexes are renumbered to keep Push aimed
  // at the right native item.
  for (int i = index; i < Count(); ++i) sections_[static_cast<size_t>(i)]->index_ = i;
}

void THeaderSections::Clear() {
  while (Count() > 0) Delete(Count() - 1);
}

// ---- the control ---------------------------------------------------------------------

const ClassInfo& THeaderControl::StaticClass() {
  // Registers the class and its events so form files can name them.
  static const ClassInfo info = ClassBuilder<THeaderControl>("THeaderControl", TWinControl::StaticClass())
                                    .Event("OnDrawSection", &THeaderControl::OnDrawSection)
                                    .Event("OnSectionClick", &THeaderControl::OnSectionClick)
                                    .Event("OnSectionResize", &THeaderControl::OnSectionResize)
                                    .Event("OnSectionTrack", &THeaderControl::OnSectionTrack)
                                    .Done();
  return info;
}

THeaderControl::THeaderControl(TComponent* owner)
    : TWinControl(owner), sections_(this), canvas_(std::make_unique<TCanvas>()) {
  // Default height 17 and width 200; alTop docks it to the top of its parent.
  SetBounds(Left(), Top(), 200, 17);
  SetAlign(alTop);
}

LRESULT THeaderControl::Send(UINT msg, WPARAM w, LPARAM l) const {
  // Returns 0 with no window, which makes every push before creation a no-op.
  return HandleAllocated() ? win::SendMessage(WindowHandle(), msg, w, l) : 0;
}

void THeaderControl::CreateParams(TCreateParams& p) {
  TWinControl::CreateParams(p);
  p.WinClassName = WC_HEADER;
  p.Style |= HDS_BUTTONS | HDS_FULLDRAG;
}

void THeaderControl::CreateWnd() {
  // ICC_LISTVIEW_CLASSES also registers the header window class, so it must be loaded before the
  // base class creates the window.
  const INITCOMMONCONTROLSEX classes{sizeof(INITCOMMONCONTROLSEX), ICC_LISTVIEW_CLASSES};
  InitCommonControlsEx(&classes);
  TWinControl::CreateWnd();
  Send(WM_SETFONT, reinterpret_cast<WPARAM>(Font()->Handle()), 0);
  // A new or re-created window starts empty, so every stored section is inserted again in order.
  for (const auto& section : sections_.sections_) sections_.Insert(*section);
}

THeaderSection* THeaderControl::SectionOf(int index) const {
  // Returns null for an index out of range rather than throwing like Items, since the window may
  // report indexes such as -1.
  return index >= 0 && index < sections_.Count() ? sections_.sections_[static_cast<size_t>(index)].get() : nullptr;
}

void THeaderControl::DrawSection(THeaderSection* section, const TRect& rect, bool pressed) {
  if (OnDrawSection) OnDrawSection(this, section, rect, pressed);
}

void THeaderControl::SectionClick(THeaderSection* section) {
  if (OnSectionClick) OnSectionClick(this, section);
}

void THeaderControl::SectionResize(THeaderSection* section) {
  if (OnSectionResize) OnSectionResize(this, section);
}

void THeaderControl::SectionTrack(THeaderSection* section, int width, TSectionTrackState state) {
  if (OnSectionTrack) OnSectionTrack(this, section, width, state);
}

void THeaderControl::NotifyMessage(TMessage& m) {
  auto* n = reinterpret_cast<NMHEADER*>(m.LParam);
  m.Result = 0;
  THeaderSection* section = SectionOf(n->iItem);
  if (!section || ComponentState().Contains(csDestroying)) return;
  // The width the window reports when it sent one, else the stored width, so track events always
  // get a value.
  const int width = n->pitem && (n->pitem->mask & HDI_WIDTH) ? n->pitem->cxy : section->width_;
  switch (n->hdr.code) {
    case HDN_ITEMCLICK: return SectionClick(section);
    case HDN_BEGINTRACK: return SectionTrack(section, width, tsTrackBegin);
    case HDN_TRACK: return SectionTrack(section, width, tsTrackMove);
    case HDN_ENDTRACK: return SectionTrack(section, width, tsTrackEnd);
    case HDN_ITEMCHANGED:
      // The window's width is the section's; a user's drag ends here.
      if (!n->pitem || !(n->pitem->mask & HDI_WIDTH) || n->pitem->cxy == section->width_) return;
      // Stored before OnSectionResize runs, so the handler and Left already see the new width.
      section->width_ = n->pitem->cxy;
      return SectionResize(section);
    default: return;
  }
}

void THeaderControl::DrawItemMessage(TMessage& m) {
  auto* d = reinterpret_cast<DRAWITEMSTRUCT*>(m.LParam);
  // Sections are drawn only for valid indexes, with the control's font and the button face colour
  // preset; the canvas is lent only for the call.
  if (THeaderSection* section = SectionOf(static_cast<int>(d->itemID))) {
    TCanvasOnDC lent(*canvas_, d->hDC);
    canvas_->Font()->Assign(Font());
    canvas_->Brush()->SetColor(clBtnFace);
    DrawSection(section, Rect(d->rcItem.left, d->rcItem.top, d->rcItem.right, d->rcItem.bottom),
                (d->itemState & ODS_SELECTED) != 0);
  }
  // Tells the window the item was drawn, also when no section matched.
  m.Result = 1;
}

void THeaderControl::Dispatch(TMessage& m) {
  switch (m.Msg) {
    case CN_NOTIFY: return NotifyMessage(m);
    case CN_DRAWITEM: return DrawItemMessage(m);
    case CM_FONTCHANGED:
      // The window is given the new font and asked to redraw before the base class handles the
      // change.
      Send(WM_SETFONT, reinterpret_cast<WPARAM>(Font()->Handle()), 1);
      return TWinControl::Dispatch(m);
    default: return TWinControl::Dispatch(m);
  }
}

}  // namespace qelo::vcl
