// The header control of the form framework over the native "SysHeader32"
// class: a row of sections with text, width and alignment, drawn by the
// window or (hsOwnerDraw) by OnDrawSection, with click, track and resize
// events.
#pragma once

#include <memory>
#include <vector>

#include "vcl/lists/custom_draw.h"
#include "win/controls/lists/header.h"

namespace qelo::vcl {

// Wraps a native header window as framework objects. THeaderControl owns a THeaderSections list,
// which owns each THeaderSection and hands callers raw pointers. Each section keeps its text,
// width, alignment and style in its own fields, builds a native HDITEM from them and pushes the
// fields a mask names, reaching the window through its owner back-pointer. The control's private
// handlers take notification and draw-item messages, map a native index to a section, and reach
// the protected virtuals that subclasses may override.
class THeaderControl;

enum THeaderSectionStyle { hsText, hsOwnerDraw };
enum TSectionTrackState { tsTrackBegin, tsTrackMove, tsTrackEnd };

class THeaderSection : public TPersistent {
 public:
  THeaderSection(THeaderControl* owner, int index) : owner_(owner), index_(index) {}

  int Index() const { return index_; }
  const std::string& Text() const { return text_; }
  void SetText(const std::string& text);
  int Width() const { return width_; }
  void SetWidth(int width);
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment alignment);
  THeaderSectionStyle Style() const { return style_; }
  void SetStyle(THeaderSectionStyle style);
  // The left edge: the widths of the sections before this one.
  int Left() const;
  // Left plus width: with sections 50 and 80 wide, the second's Left is 50 and its Right 130.
  int Right() const { return Left() + width_; }

 private:
  friend class THeaderSections;
  friend class THeaderControl;
  // The mask picks which HDITEM fields are filled from this section's fields.
  win::HDITEM Native(win::UINT mask) const;
  // Sends only the fields in the mask, so one setter touches just its own field in the window.
  void Push(win::UINT mask) const;

  THeaderControl* owner_;
  int index_;
  std::string text_;
  int width_ = 50;
  TAlignment alignment_ = taLeftJustify;
  THeaderSectionStyle style_ = hsText;
};

class THeaderSections {
 public:
  explicit THeaderSections(THeaderControl* owner) : owner_(owner) {}
  THeaderSection* Add();
  void Delete(int index);
  void Clear();
  int Count() const { return static_cast<int>(sections_.size()); }
  THeaderSection* Items(int index) const;
  // Forwards to Items, so an index out of range behaves as it does there.
  THeaderSection* operator[](int index) const { return Items(index); }

 private:
  friend class THeaderControl;
  void Insert(const THeaderSection& section) const;

  THeaderControl* owner_;
  // Each section lives in its own allocation, so pointers from Add or Items survive the vector
  // growing.
  std::vector<std::unique_ptr<THeaderSection>> sections_;
};

using TDrawSectionEvent =
    std::function<void(THeaderControl* control, THeaderSection* section, const TRect& rect, bool pressed)>;
using TSectionNotifyEvent = std::function<void(THeaderControl* control, THeaderSection* section)>;
using TSectionTrackEvent =
    std::function<void(THeaderControl* control, THeaderSection* section, int width, TSectionTrackState state)>;

class THeaderControl : public TWinControl {
  QELO_VCL_CLASS()
 public:
  explicit THeaderControl(TComponent* owner);

  THeaderSections* Sections() { return &sections_; }
  TCanvas* Canvas() const { return canvas_.get(); }
  void Dispatch(TMessage& message) override;

  TDrawSectionEvent OnDrawSection;
  TSectionNotifyEvent OnSectionClick;
  TSectionNotifyEvent OnSectionResize;
  TSectionTrackEvent OnSectionTrack;

 protected:
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  virtual void DrawSection(THeaderSection* section, const TRect& rect, bool pressed);
  virtual void SectionClick(THeaderSection* section);
  virtual void SectionResize(THeaderSection* section);
  virtual void SectionTrack(THeaderSection* section, int width, TSectionTrackState state);

 private:
  friend class THeaderSection;
  friend class THeaderSections;
  // Message and parameters pass through unchanged, with wParam and lParam defaulting to 0.
  win::LRESULT Send(UINT msg, WPARAM w = 0, LPARAM l = 0) const;
  void NotifyMessage(TMessage& m);
  void DrawItemMessage(TMessage& m);
  THeaderSection* SectionOf(int index) const;

  THeaderSections sections_;
  std::unique_ptr<TCanvas> canvas_;
};

}  // namespace qelo::vcl
