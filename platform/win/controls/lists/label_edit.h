// The in-place edit box of list and tree view labels: an "Edit" child of
// the control over the label, ended by Enter (accepted), Escape (cancelled)
// or losing the focus (accepted); and LabelEditing, how both controls begin
// and end an edit.
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "win/controls/commctrl.h"

namespace qelo::win::lists {

// Called once when the edit ends, before its window is destroyed (or, when
// something else destroys it, as it goes, as a cancel); `text` is the
// edited text when accepted.
using LabelEditDone = std::function<void(bool accepted, const std::string& text)>;

// An edit is started in two steps, so that a control can tell its parent of
// the edit while the box exists but is not yet shown (the parent may put
// another text into it): the box made hidden (nullptr when no edit box can
// be made: the "Edit" class is missing), then shown with its text selected
// and the focus.
HWND CreateLabelEdit(HWND owner, RECT where, const std::string& text, HFONT font,
                     LabelEditDone done);
void ShowLabelEdit(HWND edit);
// Destroys an edit box that the parent refused, without calling its done.
void DiscardLabelEdit(HWND edit);
// Ends an edit started here; nothing for any other window.
void EndLabelEdit(HWND edit, bool accept);

// A control's label edit: the box in use and the item it edits, begun and
// ended the same way in the list and the tree view. What the control tells
// its parent and how it takes the new text are its own. `Item` is the
// control's item reference; `none` the value that names no item.
template <typename Item>
class LabelEditing {
 public:
  // Answers whether the edit may go on: the parent heard that it begins
  // and did not refuse, and the item still exists.
  using Begun = std::function<bool()>;
  // Told once when the edit of `item` ends, after the control has
  // forgotten the box; `text` as in LabelEditDone.
  using Ended = std::function<void(Item item, bool accepted, const std::string& text)>;

  explicit LabelEditing(Item none) : none_(none), item_(none) {}
  LabelEditing(const LabelEditing&) = delete;  // its box's end calls back into it
  LabelEditing& operator=(const LabelEditing&) = delete;

  HWND Box() const { return box_; }
  // The item being edited (none when there is no edit); the control moves
  // it when items before it come and go.
  Item& EditedItem() { return item_; }

  // Ends the edit in progress, if any, accepted or cancelled.
  void End(bool accept) {
    if (box_) EndLabelEdit(box_, accept);
  }

  // Starts an edit of `item` in a box over `where` with `text`: the box is
  // made hidden, `begun` tells the parent, then the box is shown with its
  // text selected. Null when the parent refused, the item went or another
  // edit began meanwhile (the box is destroyed, `ended` not called), or
  // when no box can be made (the edit ends at once, cancelled).
  HWND Begin(HWND owner, RECT where, const std::string& text, HFONT font, Item item, const Begun& begun,
             Ended ended) {
    LabelEditDone done = [this, ended = std::move(ended)](bool accepted, const std::string& edited) {
      const Item finished = std::exchange(item_, none_);
      box_ = nullptr;
      ended(finished, accepted, edited);
    };
    HWND box = CreateLabelEdit(owner, where, text, font, done);
    box_ = box;
    item_ = item;
    if (!begun() || box_ != box) {
      if (box_ == box) {
        box_ = nullptr;
        item_ = none_;
      }
      if (box) DiscardLabelEdit(box);
      return nullptr;
    }
    if (box == nullptr) {
      done(false, text);
      return nullptr;
    }
    ShowLabelEdit(box);
    return box;
  }

 private:
  Item none_;
  HWND box_ = nullptr;
  Item item_;
};

}  // namespace qelo::win::lists
