/*
 * Group view and owner-data support for ListView. In group view the shown rows are a cached vector
 * mixing group headers, stored as minus the group index minus one, and item indexes, rebuilt only
 * after rowsValid_ turns false; row and item lookups, stepping and painting all read it, and each
 * group change calls RowsChanged, ClampScroll and a repaint. Owner-data lists keep only per-item
 * states in blank placeholder items and turn to the parent, through notifications, for cache
 * hints, searches and range selections.
 */
#include <algorithm>

#include "controls/lists/listview_state.h"

namespace qelo::win::lists {

// ---- rows -------------------------------------------------------------------

const std::vector<int>& ListView::Rows() const {
  // The cached rows are reused until something marks them invalid.
  if (rowsValid_) return rows_;
  rows_.clear();
  for (size_t g = 0; g < groups_.size(); ++g) {
    const LvGroup& group = groups_[g];
    // Hidden groups add no row at all, not even a header.
    if (group.state & LVGS_HIDDEN) continue;
    // Header entries are negative: group 0 is -1, group 2 is -3, so they never clash with item
    // indexes.
    rows_.push_back(-static_cast<int>(g) - 1);
    if (group.state & LVGS_COLLAPSED) continue;
    // Items whose group id matches no group never appear in group view; the others follow group
    // order, then item index.
    for (int i = 0; i < Count(); ++i)
      if (items_[static_cast<size_t>(i)].group == group.id) rows_.push_back(i);
  }
  rowsValid_ = true;
  return rows_;
}

// Without group view each item is one row, so rows and item indexes coincide.
int ListView::RowCount() const { return groupView_ ? static_cast<int>(Rows().size()) : Count(); }

int ListView::RowOfItem(int index) const {
  if (!groupView_) return ValidItem(index) ? index : -1;
  const std::vector<int>& rows = Rows();
  const auto it = std::find(rows.begin(), rows.end(), index);
  // index < 0 is rejected so a negative argument never matches a header entry; e.g. -1 would find
  // group 0's header.
  return it == rows.end() || index < 0 ? -1 : static_cast<int>(it - rows.begin());
}

int ListView::ItemAtRow(int row) const {
  if (!groupView_) return ValidItem(row) ? row : -1;
  const std::vector<int>& rows = Rows();
  if (row < 0 || row >= static_cast<int>(rows.size())) return -1;
  return rows[static_cast<size_t>(row)] >= 0 ? rows[static_cast<size_t>(row)] : -1;
}

int ListView::GroupAtRow(int row) const {
  if (!groupView_) return -1;
  const std::vector<int>& rows = Rows();
  if (row < 0 || row >= static_cast<int>(rows.size())) return -1;
  const int entry = rows[static_cast<size_t>(row)];
  // Decodes a header entry: -3 gives group index 2; item rows give -1.
  return entry < 0 ? -entry - 1 : -1;
}

int ListView::FirstShownItem() const {
  for (int row = 0; row < RowCount(); ++row)
    if (const int item = ItemAtRow(row); item >= 0) return item;
  return -1;
}

int ListView::LastShownItem() const {
  for (int row = RowCount() - 1; row >= 0; --row)
    if (const int item = ItemAtRow(row); item >= 0) return item;
  return -1;
}

int ListView::StepItem(int from, int steps) const {
  // Plain lists clamp to the item range; e.g. from 3 with steps -10 gives 0, and an empty list
  // gives 0.
  if (!groupView_) return std::clamp(from + steps, 0, std::max(0, Count() - 1));
  int row = RowOfItem(from);
  // An item that is not shown starts the walk at the first shown item.
  if (row < 0) return FirstShownItem();
  int found = from;
  const int direction = steps < 0 ? -1 : 1;
  // Header rows use no step, and the walk stops at either end with the last item found; e.g. rows
  // [H0, 0, 1, H1, 2], from 1 with one step, give 2.
  for (int left = std::abs(steps); left > 0;) {
    row += direction;
    if (row < 0 || row >= RowCount()) break;
    if (const int item = ItemAtRow(row); item >= 0) {
      found = item;
      --left;
    }
  }
  return found;
}

// ---- groups -----------------------------------------------------------------

int ListView::GroupIndex(int id) const {
  for (size_t g = 0; g < groups_.size(); ++g)
    if (groups_[g].id == id) return static_cast<int>(g);
  return -1;
}

namespace {

void TakeGroup(LvGroup& group, const LVGROUP& in) {
  // Only the fields named in in.mask are taken.
  if (in.mask & LVGF_HEADER) group.header = ReadText(in.pszHeader);
  if (in.mask & LVGF_FOOTER) group.footer = ReadText(in.pszFooter);
  // Bits outside stateMask keep their values; e.g. mask LVGS_COLLAPSED with state 0 expands the
  // group and leaves LVGS_HIDDEN alone.
  if (in.mask & LVGF_STATE) group.state = (group.state & ~in.stateMask) | (in.state & in.stateMask);
  if (in.mask & LVGF_ALIGN) group.align = in.uAlign;
  if (in.mask & LVGF_TITLEIMAGE) group.titleImage = in.iTitleImage;
}

}  // namespace

LRESULT ListView::InsertGroup(int place, const LVGROUP* in) {
  // A group needs an id no other group has; duplicates are refused with -1.
  if (in == nullptr || !(in->mask & LVGF_GROUPID) || GroupIndex(in->iGroupId) >= 0) return -1;
  LvGroup group;
  group.id = in->iGroupId;
  TakeGroup(group, *in);
  // A negative or too-large place appends.
  const int at = place < 0 || place > static_cast<int>(groups_.size()) ? static_cast<int>(groups_.size()) : place;
  groups_.insert(groups_.begin() + at, group);
  RowsChanged();
  ClampScroll();
  InvalidateRect(window_, nullptr, 1);
  return group.id;
}

LRESULT ListView::SetGroupInfo(int id, const LVGROUP* in) {
  const int g = GroupIndex(id);
  if (in == nullptr || g < 0) return -1;
  LvGroup& group = groups_[static_cast<size_t>(g)];
  TakeGroup(group, *in);
  // A new id is taken only when free, and the group's items follow it; when taken, the other
  // fields still change and the old id is returned.
  if ((in->mask & LVGF_GROUPID) && in->iGroupId != id && GroupIndex(in->iGroupId) < 0) {
    for (LvItem& item : items_)
      if (item.group == id) item.group = in->iGroupId;
    group.id = in->iGroupId;
  }
  RowsChanged();
  ClampScroll();
  InvalidateRect(window_, nullptr, 1);
  return group.id;
}

LRESULT ListView::GetGroupInfo(int id, LVGROUP* out) const {
  const int g = GroupIndex(id);
  if (out == nullptr || g < 0) return -1;
  const LvGroup& group = groups_[static_cast<size_t>(g)];
  out->iGroupId = group.id;
  // Header and footer point into the group's strings and stay valid only while the group is
  // unchanged.
  out->pszHeader = group.header.c_str();
  out->pszFooter = group.footer.c_str();
  out->state = group.state & out->stateMask;
  out->uAlign = group.align;
  out->iTitleImage = group.titleImage;
  return id;
}

LRESULT ListView::RemoveGroup(int id) {
  const int g = GroupIndex(id);
  if (g < 0) return -1;
  // Items keep the removed id and so drop out of group view.
  groups_.erase(groups_.begin() + g);
  RowsChanged();
  ClampScroll();
  InvalidateRect(window_, nullptr, 1);
  // Returns the group's former position, not its id.
  return g;
}

LRESULT ListView::RemoveAllGroups() {
  groups_.clear();
  RowsChanged();
  ClampScroll();
  InvalidateRect(window_, nullptr, 1);
  return 1;
}

// The items of an owner-data list name no groups: it shows none.
LRESULT ListView::EnableGroupView(bool on) {
  if (on && OwnerData()) return -1;
  if (on == groupView_) return 0;
  groupView_ = on;
  RowsChanged();
  // The row layout changes entirely, so scrolling restarts at the top.
  top_ = 0;
  ClampScroll();
  InvalidateRect(window_, nullptr, 1);
  return 1;
}

// The header's text in the hot-light colour, the group's title image
// before it, and a line through the rest of the row.
void ListView::PaintGroupHeader(HDC dc, int group, const RECT& row) {
  const LvGroup& g = groups_[static_cast<size_t>(group)];
  RECT client;
  GetClientRect(window_, &client);
  const COLORREF ink = GetSysColor(COLOR_HOTLIGHT);
  int left = client.left + 4;
  int imageWidth = 0, imageHeight = 0;
  // The title image needs a group image list, a non-negative index and a known icon size; it is
  // centred vertically and pushes the text right.
  if (groupImages_ && g.titleImage >= 0 && ImageList_GetIconSize(groupImages_, &imageWidth, &imageHeight)) {
    ImageList_Draw(groupImages_, g.titleImage, dc, left, row.top + (row.bottom - row.top - imageHeight) / 2, ILD_NORMAL);
    left += imageWidth + 4;
  }
  const int textWidth = TextWidth(g.header);
  const int space = client.right - 4 - left;
  int textLeft = left;
  // Centre is tested before right, so when both bits are set right wins.
  if (g.align & LVGA_HEADER_CENTER) textLeft = left + (space - textWidth) / 2;
  if (g.align & LVGA_HEADER_RIGHT) textLeft = client.right - 4 - textWidth;
  SetTextColor(dc, ink);
  RECT text{textLeft, row.top, textLeft + textWidth, row.bottom};
  DrawText(dc, g.header, &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_LEFT);
  const int middle = (row.top + row.bottom) / 2;
  HPEN pen = CreatePen(PS_SOLID, 1, ink);
  HGDIOBJ old = SelectObject(dc, pen);
  // Lines keep a 6-pixel gap from the text and are drawn only where more than that room is left on
  // each side.
  if (textLeft - 6 > left) {
    MoveToEx(dc, left, middle, nullptr);
    LineTo(dc, textLeft - 6, middle);
  }
  if (textLeft + textWidth + 6 < client.right - 4) {
    MoveToEx(dc, textLeft + textWidth + 6, middle, nullptr);
    LineTo(dc, client.right - 4, middle);
  }
  SelectObject(dc, old);
  // The pen is deselected before deletion so the DC never holds a deleted object.
  DeleteObject(pen);
}

// ---- owner data -------------------------------------------------------------

// Every text and image is the parent's; the list keeps the states.
LRESULT ListView::SetItemCount(int count) {
  if (!OwnerData()) {
    // For ordinary lists the count only reserves capacity; no items are added.
    items_.reserve(static_cast<size_t>(std::max(count, 0)));
    return 1;
  }
  // An edit of an item that may vanish is cancelled first.
  labelEdit_.End(false);
  LvItem blank;
  // Each placeholder has one empty text entry and I_IMAGECALLBACK as its image; with check boxes
  // it starts unchecked.
  blank.texts.push_back(LvText{"", true});
  blank.image = I_IMAGECALLBACK;
  if (HasCheckBoxes()) blank.state = LVIS_UNCHECKED;
  // Negative counts empty the list; growth copies the blank, shrinking drops items from the end.
  items_.resize(static_cast<size_t>(std::max(count, 0)), blank);
  // Marks past the new end are forgotten.
  if (anchor_ >= Count()) anchor_ = -1;
  if (hot_ >= Count()) hot_ = -1;
  RowsChanged();
  ClampScroll();
  InvalidateRect(window_, nullptr, 1);
  return 1;
}

void ListView::HintCache(int firstRow, int lastRow) {
  if (!OwnerData()) return;
  int from = -1, to = -1;
  // Takes the lowest and highest item over the rows, skipping header rows; nothing is sent when no
  // item is found.
  for (int row = firstRow; row <= lastRow; ++row) {
    const int item = ItemAtRow(row);
    if (item < 0) continue;
    from = from < 0 ? item : std::min(from, item);
    to = std::max(to, item);
  }
  if (from < 0) return;
  NMLVCACHEHINT hint;
  hint.iFrom = from;
  hint.iTo = to;
  Notify(LVN_ODCACHEHINT, &hint.hdr);
}

LRESULT ListView::FindOwnerDataItem(int start, const LVFINDINFO* find) {
  if (find == nullptr || Count() == 0) return -1;
  NMLVFINDITEM n;
  // The search starts after start, or at 0 when start is negative.
  n.iStart = start < 0 ? 0 : start + 1;
  n.lvfi = *find;
  const auto found = static_cast<int>(Notify(LVN_ODFINDITEM, &n.hdr));
  // An answer outside the list, such as -1, means no match.
  return ValidItem(found) ? found : -1;
}

// The range is selected in one step and told in one notification; the
// items outside it are deselected one by one.
void ListView::SelectOwnerDataRange(int low, int high) {
  for (int i = 0; i < Count(); ++i)
    if ((i < low || i > high) && (items_[static_cast<size_t>(i)].state & LVIS_SELECTED))
      ChangeState(i, 0, LVIS_SELECTED);
  bool changed = false;
  // Stops at the first invalid index, so a range past the end selects only existing items.
  for (int i = low; i <= high && ValidItem(i); ++i) {
    UINT& state = items_[static_cast<size_t>(i)].state;
    changed = changed || !(state & LVIS_SELECTED);
    state |= LVIS_SELECTED;
  }
  // No notification when every item in the range was already selected.
  if (!changed) return;
  InvalidateRect(window_, nullptr, 1);
  NMLVODSTATECHANGE n;
  n.iFrom = low;
  n.iTo = high;
  n.uNewState = LVIS_SELECTED;
  // Only newly selected items set changed, but the notice names the whole range with old state 0.
  n.uOldState = 0;
  Notify(LVN_ODSTATECHANGED, &n.hdr);
}

}  // namespace qelo::win::lists
