/*
 * Turns mouse and keyboard input on the list view into selection, check box, focus, drag,
 * activation and label-edit changes, and reports each one to the parent through Notify. A left or
 * right press stores the pressed item, the press point and a button flag, and captures the mouse.
 * The matching release, or a move past the drag distance, uses up that record, so a release
 * handler acts only after its own press. Selection changes go through SelectOnly, SelectRange and
 * SetItemState, with anchor_ holding where Shift ranges start. Label editing is handed to
 * labelEdit_, and every press first closes any edit that is open.
 */
#include <algorithm>
#include <utility>

#include "controls/lists/label_edit.h"
#include "controls/lists/listview_state.h"

namespace qelo::win::lists {
namespace {

constexpr int kF2 = 0x71;

// GetKeyState returns a negative value while the key is down, because the high bit of the short is
// set. The state is the one at the time of the current message.
bool Down(int key) { return GetKeyState(key) < 0; }

// Builds the LVKF_* modifier mask that activation notifications carry; for example, Ctrl+Shift
// gives LVKF_SHIFT | LVKF_CONTROL.
UINT KeyFlags() {
  return (Down(VK_SHIFT) ? LVKF_SHIFT : 0u) | (Down(VK_CONTROL) ? LVKF_CONTROL : 0u) |
         (Down(VK_MENU) ? LVKF_ALT : 0u);
}

}  // namespace

// iItem comes straight from the hit test, so it is -1 beside the items, and then lParam and the
// states are not filled. For a valid item, the old and new states are both the current state,
// because activation changes nothing.
LRESULT ListView::NotifyActivate(UINT code, POINT p) {
  const LVHITTESTINFO hit = HitTest(p);
  NMITEMACTIVATE n;
  n.iItem = hit.iItem;
  n.iSubItem = hit.iSubItem;
  n.ptAction = p;
  n.uKeyFlags = KeyFlags();
  if (ValidItem(hit.iItem)) {
    n.lParam = items_[static_cast<size_t>(hit.iItem)].param;
    n.uNewState = n.uOldState = items_[static_cast<size_t>(hit.iItem)].state;
  }
  return Notify(code, &n.hdr);
}

// A left press selects as the platform does: alone, or with Ctrl toggled,
// or with Shift as a range from the anchor; a press on a check box toggles
// it; a press beside the items clears the selection.
void ListView::ButtonDown(POINT p, WPARAM keys, bool doubleClick) {
  labelEdit_.End(true);
  if (GetFocus() != window_) SetFocus(window_);
  const LVHITTESTINFO hit = HitTest(p);
  const int index = hit.iItem;
  const bool multi = !(Style() & LVS_SINGLESEL);
  // Must be read before the selection changes. A click on the label of the item that is already
  // the only selected and focused one arms editing for the release, while the click that first
  // selects it does not.
  const bool wasCurrent = ValidItem(index) && index == FocusedItem() &&
                          (items_[static_cast<size_t>(index)].state & LVIS_SELECTED) &&
                          SelectedCount() == 1;
  editOnUp_ = false;
  // A hit on the check box wins over selection: it toggles the box and leaves the selection as it
  // is.
  if (ValidItem(index) && (hit.flags & LVHT_ONITEMSTATEICON) && HasCheckBoxes()) {
    ToggleCheck(index);
  } else if (ValidItem(index)) {
    if ((keys & MK_CONTROL) && multi) {
      const UINT old = items_[static_cast<size_t>(index)].state;
      // The XOR flips only the selected bit and always sets focus; the mask holds both bits, so
      // the other state bits are kept.
      SetItemState(index, (old ^ LVIS_SELECTED) | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
      anchor_ = index;
    } else if ((keys & MK_SHIFT) && multi) {
      // anchor_ stays put, so repeated Shift clicks all extend from the same start; SelectRange
      // uses the clicked item when there is no anchor.
      SelectRange(anchor_, index);
    } else {
      SelectOnly(index);
      anchor_ = index;
      // A double click never arms editing, so its second press on the label does not open the
      // editor.
      editOnUp_ = !doubleClick && wasCurrent && (Style() & LVS_EDITLABELS) &&
                  (hit.flags & LVHT_ONITEMLABEL);
    }
  } else if (!(keys & (MK_CONTROL | MK_SHIFT))) {
    // A click on empty space with Ctrl or Shift held keeps the selection.
    DeselectAll();
  }
  // The press of a double click neither captures the mouse nor sets leftDown_, so its release
  // sends no NM_CLICK.
  leftDown_ = !doubleClick;
  downItem_ = index;
  downPoint_ = p;
  if (leftDown_) SetCapture(window_);
  if (doubleClick) {
    // NM_DBLCLK goes out even beside the items; LVN_ITEMACTIVATE goes out only over a valid item.
    NotifyActivate(NM_DBLCLK, p);
    if (ValidItem(index)) NotifyActivate(LVN_ITEMACTIVATE, p);
  }
}

void ListView::ButtonUp(POINT p) {
  if (!leftDown_) return;
  // Reads and clears the flag in one step, so no later release can reuse it.
  const bool edit = std::exchange(editOnUp_, false);
  leftDown_ = false;
  if (GetCapture() == window_) ReleaseCapture();
  NotifyActivate(NM_CLICK, p);
  // Editing starts after NM_CLICK, on the item that was pressed, not on the item under the
  // release.
  if (edit && ValidItem(downItem_)) EditLabel(downItem_);
}

void ListView::RightButtonDown(POINT p) {
  labelEdit_.End(true);
  if (GetFocus() != window_) SetFocus(window_);
  const LVHITTESTINFO hit = HitTest(p);
  if (ValidItem(hit.iItem)) {
    // A right press on an unselected item selects only that item. On an item that is already
    // selected, only the focus moves, so the whole selection survives for the context menu.
    if (!(items_[static_cast<size_t>(hit.iItem)].state & LVIS_SELECTED)) SelectOnly(hit.iItem);
    else SetItemState(hit.iItem, LVIS_FOCUSED, LVIS_FOCUSED);
    anchor_ = hit.iItem;
  } else if (!Down(VK_CONTROL)) {
    DeselectAll();
  }
  rightDown_ = true;
  downItem_ = hit.iItem;
  downPoint_ = p;
  // Captured every time, so the release is seen even outside the window.
  SetCapture(window_);
}

// NM_RCLICK, then, unless the parent answered it, WM_CONTEXTMENU to the
// control itself (whose default handling passes it to the parent).
void ListView::RightButtonUp(POINT p) {
  if (!rightDown_) return;
  rightDown_ = false;
  if (GetCapture() == window_) ReleaseCapture();
  // A nonzero answer to NM_RCLICK means the parent handled it, and then no WM_CONTEXTMENU is sent.
  if (NotifyActivate(NM_RCLICK, p) == 0)
    SendMessage(window_, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(window_),
                ScreenPointParam(window_, p));
}

// Moving an item with a button held starts a drag (LVN_BEGINDRAG for the
// left button, LVN_BEGINRDRAG for the right), which ends the click.
void ListView::MouseMove(POINT p, WPARAM keys) {
  // A drag needs both the stored press and the button still held according to this message's key
  // state.
  const bool left = leftDown_ && (keys & MK_LBUTTON);
  const bool right = rightDown_ && (keys & MK_RBUTTON);
  if ((left || right) && ValidItem(downItem_) && BeyondDragDistance(downPoint_, p)) {
    // Clearing all three flags ends the click: the later release returns at once, with no NM_CLICK
    // and no edit.
    leftDown_ = rightDown_ = editOnUp_ = false;
    ReleaseCapture();
    NMLISTVIEW n;
    n.iItem = downItem_;
    n.ptAction = downPoint_;
    n.lParam = items_[static_cast<size_t>(downItem_)].param;
    Notify(left ? LVN_BEGINDRAG : LVN_BEGINRDRAG, &n.hdr);
    return;
  }
  // hot_ is -1 while the cursor is off the items; an info tip is requested only when the item
  // under the cursor changes.
  const int over = HitTest(p).iItem;
  if (over != hot_) {
    hot_ = over;
    if (exStyle_ & LVS_EX_INFOTIP) AskInfoTip(over);
  }
}

// The parent gets the label (when it does not fit its column) to change;
// showing the tip is left to the tool-tip control.
void ListView::AskInfoTip(int index) {
  // tipItem_ keeps the parent from being asked again about the item it was asked about last.
  if (!ValidItem(index) || index == tipItem_) return;
  tipItem_ = index;
  const std::string label = Text(index, 0);
  const RECT r = PartRect(index, LVIR_LABEL);
  // Leaves a 4-pixel margin; for example, in a label rectangle 100 pixels wide, a 96-pixel label
  // fits and a 97-pixel one does not.
  const bool fits = TextWidth(label) + 4 <= r.right - r.left;
  NMLVGETINFOTIP tip;
  char text[1024];
  // A label that fits starts the buffer empty and is flagged LVGIT_UNFOLDED. A label that does not
  // fit starts the buffer with the label, which the parent may extend or replace within 1024
  // chars.
  CopyText(fits ? std::string() : label, text, sizeof text);
  tip.dwFlags = fits ? LVGIT_UNFOLDED : 0;
  tip.pszText = text;
  tip.cchTextMax = sizeof text;
  tip.iItem = index;
  tip.lParam = items_[static_cast<size_t>(index)].param;
  Notify(LVN_GETINFOTIP, &tip.hdr);
}

void ListView::MoveFocus(int to) {
  // Negative targets are ignored; targets past the end are clamped to the last item.
  if (Count() == 0 || to < 0) return;
  to = std::clamp(to, 0, Count() - 1);
  const bool multi = !(Style() & LVS_SINGLESEL);
  // Shift extends from the anchor and keeps it. Ctrl moves only the focus and leaves the
  // selection. A plain move selects just the target and makes it the new anchor.
  if (Down(VK_SHIFT) && multi) {
    SelectRange(anchor_, to);
  } else if (Down(VK_CONTROL) && multi) {
    SetItemState(to, LVIS_FOCUSED, LVIS_FOCUSED);
  } else {
    SelectOnly(to);
    anchor_ = to;
  }
  EnsureVisible(to);
}

void ListView::KeyDown(int key) {
  NMLVKEYDOWN n;
  n.wVKey = static_cast<uint16_t>(key);
  // LVN_KEYDOWN goes out first for every key, and its answer does not stop the default handling
  // below.
  Notify(LVN_KEYDOWN, &n.hdr);
  const int focus = FocusedItem();
  // One page is one row less than the rows visible, with a floor of 1; for example, 10 visible
  // rows move 9 and 1 visible row moves 1.
  const int page = std::max(1, RowsPerPage() - 1);
  switch (key) {
    // With no focused item, both Up and Down go to the first shown item.
    case VK_UP: MoveFocus(focus < 0 ? FirstShownItem() : StepItem(focus, -1)); break;
    case VK_DOWN: MoveFocus(focus < 0 ? FirstShownItem() : StepItem(focus, 1)); break;
    case VK_HOME: MoveFocus(FirstShownItem()); break;
    case VK_END: MoveFocus(LastShownItem()); break;
    case VK_PRIOR: MoveFocus(StepItem(focus, -page)); break;
    case VK_NEXT: MoveFocus(StepItem(focus, page)); break;
    case VK_SPACE:
      // With check boxes, Space toggles the focused item's box. Without them, Space adds the
      // focused item to the selection and keeps the others selected.
      if (HasCheckBoxes()) ToggleCheck(focus);
      else if (ValidItem(focus)) SetItemState(focus, LVIS_SELECTED, LVIS_SELECTED);
      break;
    case kF2:
      if (Style() & LVS_EDITLABELS) EditLabel(focus);
      break;
    case 'A':
      if (Down(VK_CONTROL) && !(Style() & LVS_SINGLESEL)) {
        LVITEM all;
        all.state = all.stateMask = LVIS_SELECTED;
        // Index -1 makes SetItemStates apply the state to every item.
        SetItemStates(static_cast<WPARAM>(-1), &all);
      }
      break;
    default: AnswerCommonKey(window_, key); break;
  }
}

// The edit box exists (hidden) while the parent hears LVN_BEGINLABELEDIT,
// so that the parent may put another text into it (LVM_GETEDITCONTROL).
HWND ListView::EditLabel(int index) {
  // Closes (commits) any edit that is open, because this can be reached while another label is
  // being edited.
  labelEdit_.End(true);
  if (!ValidItem(index)) return nullptr;
  EnsureVisible(index);
  const std::string text = Text(index, 0);
  // Sends LVN_BEGINLABELEDIT with a copy of the label. A nonzero answer cancels editing, and so
  // does removal of the item during the notification.
  auto begun = [this, index, offered = text]() mutable {  // the parent may read it, not grow it
    NMLVDISPINFO begin;
    begin.item.mask = LVIF_TEXT | LVIF_PARAM | LVIF_STATE;
    begin.item.iItem = index;
    begin.item.pszText = offered.data();
    begin.item.cchTextMax = static_cast<int>(offered.size() + 1);
    begin.item.lParam = items_[static_cast<size_t>(index)].param;
    begin.item.state = items_[static_cast<size_t>(index)].state;
    return Notify(LVN_BEGINLABELEDIT, &begin.hdr) == 0 && ValidItem(index);
  };
  // A null pszText tells the parent the edit was cancelled. The text is stored through SetItemText
  // only when the edit was accepted and the parent returns nonzero. Nothing is sent if the item
  // has gone.
  auto ended = [this](int item, bool accepted, std::string edited) {
    if (!ValidItem(item)) return;
    NMLVDISPINFO end;
    end.item.mask = LVIF_TEXT | LVIF_PARAM;
    end.item.iItem = item;
    end.item.pszText = accepted ? edited.data() : nullptr;
    end.item.cchTextMax = static_cast<int>(edited.size() + 1);
    end.item.lParam = items_[static_cast<size_t>(item)].param;
    if (Notify(LVN_ENDLABELEDIT, &end.hdr) != 0 && accepted) {
      LVITEM set;
      set.pszText = edited.data();
      SetItemText(item, &set);
    }
  };
  // ended takes its item index as an argument from labelEdit_ instead of capturing index, so it
  // follows the shifts that InsertItem and DeleteItem make to the edited item.
  return labelEdit_.Begin(window_, PartRect(index, LVIR_LABEL), text, ControlFont(font_), index, begun, ended);
}

}  // namespace qelo::win::lists
