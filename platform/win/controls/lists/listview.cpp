/*
 * Message entry of a custom report-style list view window. Handle splits the traffic: LVM_*
 * requests from the parent go to Request, everything else (creation and destruction, painting,
 * input, scrolling, header notifications) to WindowMessage; both hand the work to ListView members
 * and fall back to DefWindowProc. Header notifications reach the parent first, so its answer can
 * stop a default action. RegisterListViewClass registers WC_LISTVIEW with
 * StateWindowProc<ListView> as its procedure.
 */
#include "win/controls/lists/listview.h"

#include "controls/lists/label_edit.h"
#include "controls/lists/listview_state.h"

namespace qelo::win {
namespace lists {
namespace {

// A plain reinterpret_cast of the message parameter; null stays null.
template <typename T>
T* As(LPARAM l) {
  return reinterpret_cast<T*>(l);
}

// The list view's own messages run from LVM_FIRST up to where the tree
// view's begin.
bool IsRequest(UINT message) { return message >= LVM_FIRST && message < LVM_FIRST + 0x100; }

}  // namespace

// The header's notifications go on to the list's parent, whose answer
// counts (so it can refuse a change); a click on a column becomes
// LVN_COLUMNCLICK.
LRESULT ListView::HeaderNotify(WPARAM w, NMHDR* n) {
  const LRESULT answer = SendMessage(GetParent(window_), WM_NOTIFY, w, reinterpret_cast<LPARAM>(n));
  const auto* h = reinterpret_cast<const NMHEADER*>(n);
  switch (n->code) {
    // Column widths change the scrollable width, so the scroll is re-clamped and the whole list
    // repainted.
    case HDN_ITEMCHANGED: ClampScroll(); InvalidateRect(window_, nullptr, 1); break;
    // Item -1 because a column, not a row, was clicked; h->iItem names the column.
    case HDN_ITEMCLICK: NotifyItem(LVN_COLUMNCLICK, -1, h->iItem); break;
    case HDN_DIVIDERDBLCLICK:
      // A double click on a divider autosizes that column unless the parent answered nonzero.
      if (answer == 0) SetColumnWidth(h->iItem, LVSCW_AUTOSIZE);
      break;
    default: break;
  }
  return answer;
}

LRESULT ListView::Handle(UINT message, WPARAM w, LPARAM l) {
  // IsRequest sends LVM_FIRST up to LVM_FIRST + 0xFF to Request; e.g. LVM_GETITEMCOUNT goes there,
  // WM_PAINT to WindowMessage.
  return IsRequest(message) ? Request(message, w, l) : WindowMessage(message, w, l);
}

// What the window system and the user send: creation and destruction,
// painting, font and focus, mouse and keys, scrolling, and the header's
// notifications.
LRESULT ListView::WindowMessage(UINT message, WPARAM w, LPARAM l) {
  switch (message) {
    // The header child is made as soon as the list window exists.
    case WM_CREATE: CreateHeader(); return 0;
    case WM_DESTROY:
      // Any label edit is cancelled so its done callback runs while the list still exists.
      labelEdit_.End(false);
      // With LVS_SHAREIMAGELISTS the lists are left alone; otherwise each is destroyed and its
      // slot nulled.
      if (!(Style() & LVS_SHAREIMAGELISTS))
        for (HIMAGELIST& list : images_) ImageList_Destroy(std::exchange(list, nullptr));
      return 0;
    case WM_PAINT: Paint(reinterpret_cast<HDC>(w)); return 0;
    // Paints only when w supplies a device context.
    case WM_PRINTCLIENT: if (w) Paint(reinterpret_cast<HDC>(w)); return 0;
    case WM_ERASEBKGND: return 1;  // painting fills the background
    case WM_SIZE: LayoutHeader(); ClampScroll(); InvalidateRect(window_, nullptr, 1); return 0;
    case WM_SETFONT:
      font_ = reinterpret_cast<HFONT>(w);
      SendMessage(header_, WM_SETFONT, w, 0);
      LayoutHeader();
      // The low word of l is WM_SETFONT's redraw flag.
      if (LOWORD(static_cast<uintptr_t>(l))) InvalidateRect(window_, nullptr, 1);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(font_);
    // Keeps arrow keys and characters from being taken by dialog navigation.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
      InvalidateRect(window_, nullptr, 1);
      NMHDR n;
      Notify(message == WM_SETFOCUS ? NM_SETFOCUS : NM_KILLFOCUS, &n);
      return 0;
    }
    case WM_ENABLE: InvalidateRect(window_, nullptr, 1); return 0;
    case WM_LBUTTONDOWN: ButtonDown(PointOf(l), w, false); return 0;
    case WM_LBUTTONDBLCLK: ButtonDown(PointOf(l), w, true); return 0;
    case WM_LBUTTONUP: ButtonUp(PointOf(l)); return 0;
    case WM_RBUTTONDOWN: case WM_RBUTTONDBLCLK: RightButtonDown(PointOf(l)); return 0;
    case WM_RBUTTONUP: RightButtonUp(PointOf(l)); return 0;
    case WM_MOUSEMOVE: MouseMove(PointOf(l), w); return 0;
    // Losing capture forgets both buttons and any edit waiting on the button's release.
    case WM_CAPTURECHANGED: leftDown_ = rightDown_ = editOnUp_ = false; return 0;
    case WM_CANCELMODE:
      leftDown_ = rightDown_ = editOnUp_ = false;
      // Capture is released only if this window holds it.
      if (GetCapture() == window_) ReleaseCapture();
      return 0;
    case WM_VSCROLL: case WM_HSCROLL:
      ScrollBarRequest(message == WM_VSCROLL ? SB_VERT : SB_HORZ, LOWORD(w), HIWORD(w));
      return 0;
    // Each WHEEL_DELTA notch scrolls kWheelRows rows; one forward notch of 120 gives -kWheelRows,
    // scrolling up.
    case WM_MOUSEWHEEL: Scroll(0, -GET_WHEEL_DELTA_WPARAM(w) * kWheelRows / WHEEL_DELTA); return 0;
    case WM_KEYDOWN: case WM_SYSKEYDOWN:
      // Of system keys only F10 reaches KeyDown; the others keep their default handling.
      if (message == WM_SYSKEYDOWN && w != static_cast<WPARAM>(VK_F10))
        return DefWindowProc(window_, message, w, l);
      KeyDown(static_cast<int>(w));
      return 0;
    case WM_CONTEXTMENU: return ForwardContextMenu(window_, w, l);
    case WM_NOTIFY: {
      auto* n = As<NMHDR>(l);
      // Header notifications get their own handling; any other child's go to the parent unchanged.
      if (n->hwndFrom == header_) return HeaderNotify(w, n);
      return SendMessage(GetParent(window_), WM_NOTIFY, w, l);
    }
    // Owner-draw requests from children are the parent's to answer.
    case WM_DRAWITEM: return SendMessage(GetParent(window_), WM_DRAWITEM, w, l);
    default: return DefWindowProc(window_, message, w, l);
  }
}

// What the parent asks of the list (LVM_*): items, groups, selection,
// colours and image lists, geometry and scrolling, editing, columns, view.
LRESULT ListView::Request(UINT message, WPARAM w, LPARAM l) {
  switch (message) {
    case LVM_GETBKCOLOR: return background_;
    case LVM_SETBKCOLOR: background_ = static_cast<COLORREF>(l); InvalidateRect(window_, nullptr, 1); return 1;
    case LVM_GETTEXTCOLOR: return textColour_;
    case LVM_SETTEXTCOLOR: textColour_ = static_cast<COLORREF>(l); InvalidateRect(window_, nullptr, 1); return 1;
    case LVM_GETTEXTBKCOLOR: return textBackground_;
    case LVM_SETTEXTBKCOLOR: textBackground_ = static_cast<COLORREF>(l); InvalidateRect(window_, nullptr, 1); return 1;
    case LVM_GETIMAGELIST:
      if (w == LVSIL_GROUPHEADER) return reinterpret_cast<LRESULT>(groupImages_);
      // LVSIL_GROUPHEADER is checked first as it lies outside images_; kinds past LVSIL_STATE give
      // 0.
      return w <= LVSIL_STATE ? reinterpret_cast<LRESULT>(images_[w]) : 0;
    case LVM_SETIMAGELIST: return reinterpret_cast<LRESULT>(SetImageList(w, reinterpret_cast<HIMAGELIST>(l)));
    case LVM_GETITEMCOUNT: return Count();
    case LVM_SETITEMCOUNT: return SetItemCount(static_cast<int>(w));
    case LVM_GETITEM: return GetItem(As<LVITEM>(l));
    case LVM_SETITEM: return SetItem(As<const LVITEM>(l));
    case LVM_INSERTITEM: return InsertItem(As<const LVITEM>(l));
    case LVM_DELETEITEM: return DeleteItem(static_cast<int>(w));
    case LVM_DELETEALLITEMS: return DeleteAllItems();
    case LVM_GETITEMTEXT: return GetItemText(static_cast<int>(w), As<LVITEM>(l));
    case LVM_SETITEMTEXT: return SetItemText(static_cast<int>(w), As<const LVITEM>(l));
    case LVM_SETITEMSTATE: return SetItemStates(w, As<const LVITEM>(l));
    case LVM_GETITEMSTATE:
      // Returns only the state bits asked for in l; e.g. a mask of LVIS_SELECTED gives just that
      // bit.
      return ValidItem(static_cast<int>(w)) ? items_[w].state & static_cast<UINT>(l) : 0;
    case LVM_GETNEXTITEM: return NextItem(static_cast<int>(w), static_cast<UINT>(l));
    case LVM_FINDITEM:
      // Owner-data items hold no text, so the search is passed to the parent.
      if (OwnerData()) return FindOwnerDataItem(static_cast<int>(w), As<const LVFINDINFO>(l));
      return FindItem(static_cast<int>(w), As<const LVFINDINFO>(l));
    case LVM_INSERTGROUP: return InsertGroup(static_cast<int>(w), As<const LVGROUP>(l));
    case LVM_SETGROUPINFO: return SetGroupInfo(static_cast<int>(w), As<const LVGROUP>(l));
    case LVM_GETGROUPINFO: return GetGroupInfo(static_cast<int>(w), As<LVGROUP>(l));
    case LVM_REMOVEGROUP: return RemoveGroup(static_cast<int>(w));
    case LVM_REMOVEALLGROUPS: return RemoveAllGroups();
    case LVM_GETGROUPCOUNT: return static_cast<LRESULT>(groups_.size());
    case LVM_HASGROUP: return GroupIndex(static_cast<int>(w)) >= 0;
    case LVM_ENABLEGROUPVIEW: return EnableGroupView(w != 0);
    case LVM_ISGROUPVIEWENABLED: return groupView_;
    case LVM_GETSELECTEDCOUNT: return SelectedCount();
    case LVM_GETSELECTIONMARK: return anchor_;
    // This and the next set requests return the previous value, as std::exchange gives the old
    // one.
    case LVM_SETSELECTIONMARK: return std::exchange(anchor_, static_cast<int>(l));
    case LVM_GETHOTITEM: return hot_;
    case LVM_SETHOTITEM: return std::exchange(hot_, static_cast<int>(w));
    case LVM_GETHOVERTIME: return hoverTime_;
    case LVM_SETHOVERTIME: return std::exchange(hoverTime_, static_cast<int>(l));
    case LVM_SORTITEMS: return SortItems(static_cast<LPARAM>(w), reinterpret_cast<PFNLVCOMPARE>(l));
    case LVM_GETITEMRECT: return GetItemRect(static_cast<int>(w), As<RECT>(l));
    case LVM_GETSUBITEMRECT: return GetSubItemRect(static_cast<int>(w), As<RECT>(l));
    case LVM_GETITEMPOSITION: return GetItemPosition(static_cast<int>(w), As<POINT>(l));
    case LVM_GETSTRINGWIDTH: return TextWidth(ReadText(As<const char>(l)));
    case LVM_HITTEST: case LVM_SUBITEMHITTEST: return HitTestRequest(As<LVHITTESTINFO>(l), message == LVM_SUBITEMHITTEST);
    // Scrolls first, then reports whether the index named an item.
    case LVM_ENSUREVISIBLE: EnsureVisible(static_cast<int>(w)); return ValidItem(static_cast<int>(w));
    case LVM_SCROLL: ScrollByPixels(static_cast<int>(w), static_cast<int>(l)); return 1;
    case LVM_GETTOPINDEX: return top_;
    case LVM_GETCOUNTPERPAGE: return RowsPerPage();
    case LVM_GETORIGIN: return 0;  // report layout has no origin
    case LVM_GETVIEWRECT: return GetViewRect(As<RECT>(l));
    // All three only repaint the whole window.
    case LVM_REDRAWITEMS: case LVM_UPDATE: case LVM_ARRANGE:
      InvalidateRect(window_, nullptr, 1);
      return 1;
    case LVM_EDITLABEL: return reinterpret_cast<LRESULT>(EditLabel(static_cast<int>(w)));
    case LVM_GETEDITCONTROL: return reinterpret_cast<LRESULT>(labelEdit_.Box());
    case LVM_GETCOLUMN: return GetColumn(static_cast<int>(w), As<LVCOLUMN>(l));
    case LVM_SETCOLUMN: return SetColumn(static_cast<int>(w), As<const LVCOLUMN>(l));
    case LVM_INSERTCOLUMN: return InsertColumn(static_cast<int>(w), As<const LVCOLUMN>(l));
    case LVM_DELETECOLUMN: return DeleteColumn(static_cast<int>(w));
    case LVM_GETCOLUMNWIDTH: return ColumnWidth(static_cast<int>(w));
    case LVM_GETCOLUMNORDERARRAY: return SendMessage(header_, HDM_GETORDERARRAY, w, l);
    case LVM_SETCOLUMNORDERARRAY:
      // The header checks the order; when it refuses, nothing is repainted.
      if (!SendMessage(header_, HDM_SETORDERARRAY, w, l)) return 0;
      InvalidateRect(window_, nullptr, 1);
      return 1;
    // The width is the signed low word of l, so negative special values such as LVSCW_AUTOSIZE
    // survive.
    case LVM_SETCOLUMNWIDTH: return SetColumnWidth(static_cast<int>(w), static_cast<int16_t>(LOWORD(static_cast<uintptr_t>(l))));
    case LVM_GETHEADER: return reinterpret_cast<LRESULT>(header_);
    case LVM_GETEXTENDEDLISTVIEWSTYLE: return exStyle_;
    case LVM_SETEXTENDEDLISTVIEWSTYLE: return SetExtendedStyle(static_cast<DWORD>(w), static_cast<DWORD>(l));
    case LVM_GETVIEW: return Style() & LVS_TYPEMASK;
    case LVM_SETVIEW: return SetView(w);
    default: return DefWindowProc(window_, message, w, l);
  }
}

// The old list of the kind; the group header's list beside the three kinds.
HIMAGELIST ListView::SetImageList(WPARAM kind, HIMAGELIST list) {
  if (kind == LVSIL_GROUPHEADER) {
    // The group-header list lives apart from images_ and does not go through ClampScroll.
    HIMAGELIST old = std::exchange(groupImages_, list);
    InvalidateRect(window_, nullptr, 1);
    return old;
  }
  // Other kinds past LVSIL_STATE are refused with null and nothing changes.
  if (kind > LVSIL_STATE) return nullptr;
  HIMAGELIST old = std::exchange(images_[kind], list);
  // Unlike the group-header list, these pass through ClampScroll before the repaint.
  ClampScroll();
  InvalidateRect(window_, nullptr, 1);
  return old;
}

LRESULT ListView::GetItemPosition(int index, POINT* p) {
  if (p == nullptr || !ValidItem(index)) return 0;
  // An item's position is its row rectangle's top-left corner.
  const RECT r = RowRect(index);
  *p = POINT{r.left, r.top};
  return 1;
}

// The item hit, -1 for none; a plain hit test names no sub-item.
LRESULT ListView::HitTestRequest(LVHITTESTINFO* hit, bool subItem) {
  if (hit == nullptr) return -1;
  *hit = HitTest(hit->pt);
  if (!subItem) hit->iSubItem = 0;
  return hit->iItem;
}

// Scrolls `dx` pixels across and as many rows as `dy` pixels reach into.
void ListView::ScrollByPixels(int dx, int dy) {
  // Partial rows round away from zero: with 20-pixel rows, dy 25 gives 2 rows, dy -25 gives -2, dy
  // 40 gives 2.
  const int rows = dy / RowHeight() + (dy % RowHeight() > 0) - (dy % RowHeight() < 0);
  Scroll(dx, rows);
}

LRESULT ListView::GetViewRect(RECT* r) {
  // The whole content in client coordinates, below the header and shifted by top_ rows and
  // scrollX_ pixels; e.g. header 20, rows 16, top_ 3 gives a top of -28.
  if (r == nullptr) return 0;
  *r = RECT{-scrollX_, HeaderHeight() - top_ * RowHeight(), TotalWidth() - scrollX_,
            HeaderHeight() + (RowCount() - top_) * RowHeight()};
  return 1;
}

LRESULT ListView::SetView(WPARAM view) {
  // Views above LV_VIEW_LIST are refused with -1; a valid view replaces only the LVS_TYPEMASK bits
  // of the style.
  if (view > LV_VIEW_LIST) return -1;
  SetWindowLongPtr(window_, GWL_STYLE, static_cast<LONG_PTR>((Style() & ~LVS_TYPEMASK) | view));
  // The header is laid out again and the list repainted for the new view.
  LayoutHeader();
  InvalidateRect(window_, nullptr, 1);
  return 1;
}

}  // namespace lists

void RegisterListViewClass() {
  lists::RegisterDoubleClickClass(WC_LISTVIEW, &lists::StateWindowProc<lists::ListView>);
}

}  // namespace qelo::win
