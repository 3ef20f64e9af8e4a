/*
 * Routes each window message and TVM_ request for the tree view to the TreeView state object, and
 * turns the result of the member that does the work into the LRESULT the sender expects. Messages
 * it does not handle fall through to DefWindowProc. Changes that move rows (font, indent, image
 * lists, item height) end in LayoutChanged, while colour and focus changes only repaint.
 * RegisterTreeViewClass registers WC_TREEVIEW with the per-window state procedure for TreeView,
 * and TreeViewMeasuringLabels looks up that state to ask whether it is measuring labels.
 */
#include "win/controls/lists/treeview.h"

#include <utility>

#include "controls/lists/label_edit.h"
#include "controls/lists/treeview_state.h"

namespace qelo::win {
namespace lists {
namespace {

// A node handle is used directly as a TreeNode pointer, so this is only a cast; it checks nothing,
// and callers test the result with Valid.
HTREEITEM ItemOf(LPARAM l) { return reinterpret_cast<HTREEITEM>(l); }

// Stores the new colour and returns the old one. An l whose colour is 0xFFFFFFFF (a -1 sent by the
// caller) is stored as CLR_NONE, so sending -1 after red returns red and leaves CLR_NONE.
COLORREF Swap(COLORREF* field, LPARAM l) {
  const auto colour = static_cast<COLORREF>(l);
  return std::exchange(*field, colour == 0xFFFFFFFF ? CLR_NONE : colour);
}

}  // namespace

LRESULT TreeView::Handle(UINT message, WPARAM w, LPARAM l) {
  switch (message) {
    // Any open label edit is ended without keeping its text, so the edit box does not outlive the
    // tree.
    case WM_DESTROY: labelEdit_.End(false); return 0;
    case WM_PAINT: Paint(reinterpret_cast<HDC>(w)); return 0;
    // Prints only into a DC that is given; a zero wParam paints nothing.
    case WM_PRINTCLIENT: if (w) Paint(reinterpret_cast<HDC>(w)); return 0;
    case WM_ERASEBKGND: return 1;  // painting fills the background
    // A new size can leave the scroll position out of range, so ClampScroll runs before the whole
    // client area is repainted.
    case WM_SIZE: ClampScroll(); InvalidateRect(window_, nullptr, 1); return 0;
    case WM_SETFONT:
      font_ = reinterpret_cast<HFONT>(w);
      // Every cached measure depends on the font: the cached height and the measurer are dropped,
      // and each node's width is marked kUnmeasured so that layout measures it again.
      fontHeight_.reset();
      measurer_.reset();  // it measures with the old font
      for (TreeNode* node : nodes_) node->textWidth = TreeNode::kUnmeasured;
      LayoutChanged();
      return 0;
    // The control's own message; TakeMeasuredWidths picks up the widths the measurer produced.
    case kLabelsMeasured: TakeMeasuredWidths(); return 0;
    case WM_SETREDRAW:
      redraw_ = w != 0;
      // If layoutPending_ was set, turning redraw back on clears it in the same step and runs
      // LayoutChanged once. DefWindowProc still gets the message.
      if (redraw_ && std::exchange(layoutPending_, false)) LayoutChanged();
      return DefWindowProc(window_, message, w, l);
    case WM_GETFONT: return reinterpret_cast<LRESULT>(font_);
    // Asks the dialog manager to pass arrow keys and characters to the control instead of using
    // them for dialog navigation.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS: case WM_KILLFOCUS: {
      InvalidateRect(window_, nullptr, 1);
      NMHDR n;
      // After the whole client area is invalidated, the parent hears NM_SETFOCUS or NM_KILLFOCUS
      // to match the message.
      Notify(message == WM_SETFOCUS ? NM_SETFOCUS : NM_KILLFOCUS, &n);
      return 0;
    }
    case WM_ENABLE: InvalidateRect(window_, nullptr, 1); return 0;
    case WM_LBUTTONDOWN: ButtonDown(PointOf(l), false); return 0;
    case WM_LBUTTONDBLCLK: ButtonDown(PointOf(l), true); return 0;
    case WM_LBUTTONUP: ButtonUp(); return 0;
    case WM_RBUTTONDOWN: RightButtonDown(PointOf(l)); return 0;
    case WM_RBUTTONUP: RightButtonUp(PointOf(l)); return 0;
    case WM_MOUSEMOVE: MouseMove(PointOf(l), w); return 0;
    // Losing capture drops any pending click, drag or edit-on-release, so a later button up or
    // move does nothing.
    case WM_CAPTURECHANGED: leftDown_ = rightDown_ = editOnUp_ = false; return 0;
    case WM_VSCROLL: case WM_HSCROLL:
      ScrollBarRequest(message == WM_VSCROLL ? SB_VERT : SB_HORZ, LOWORD(w), HIWORD(w));
      return 0;
    // One WHEEL_DELTA notch scrolls kWheelRows rows. The sign is flipped so that a positive delta
    // scrolls toward the top: a delta of 240 scrolls by -2 * kWheelRows rows.
    case WM_MOUSEWHEEL: Scroll(-GET_WHEEL_DELTA_WPARAM(w) * kWheelRows / WHEEL_DELTA); return 0;
    case WM_KEYDOWN: case WM_SYSKEYDOWN:
      // Alt key combinations go to DefWindowProc, except F10, which KeyDown handles like any other
      // key.
      if (message == WM_SYSKEYDOWN && w != static_cast<WPARAM>(VK_F10))
        return DefWindowProc(window_, message, w, l);
      KeyDown(static_cast<int>(w));
      return 0;
    case WM_CONTEXTMENU: return ForwardContextMenu(window_, w, l);

    case TVM_INSERTITEM: return reinterpret_cast<LRESULT>(Insert(reinterpret_cast<const TVINSERTSTRUCT*>(l)));
    case TVM_DELETEITEM: return Delete(ItemOf(l));
    case TVM_EXPAND: return Expand(ItemOf(l), static_cast<UINT>(w));
    case TVM_GETITEMRECT: return GetItemRect(w != 0, reinterpret_cast<RECT*>(l));
    case TVM_GETCOUNT: return static_cast<LRESULT>(nodes_.size());
    case TVM_GETINDENT: return indent_;
    // Indents below 4 are raised to 4, and the answer is always 1.
    case TVM_SETINDENT: indent_ = std::max(static_cast<int>(w), 4); LayoutChanged(); return 1;
    case TVM_GETIMAGELIST:
      // Only TVSIL_NORMAL and TVSIL_STATE have lists; any other kind answers null.
      return reinterpret_cast<LRESULT>(w == TVSIL_STATE ? stateImages_ : w == TVSIL_NORMAL ? images_ : nullptr);
    case TVM_SETIMAGELIST: {
      if (w != TVSIL_NORMAL && w != TVSIL_STATE) return 0;
      HIMAGELIST& slot = w == TVSIL_STATE ? stateImages_ : images_;
      // The previous list is returned to the sender, and layout is redone with the new one.
      HIMAGELIST old = std::exchange(slot, reinterpret_cast<HIMAGELIST>(l));
      LayoutChanged();
      return reinterpret_cast<LRESULT>(old);
    }
    case TVM_GETNEXTITEM: return reinterpret_cast<LRESULT>(Next(static_cast<UINT>(w), ItemOf(l)));
    case TVM_SELECTITEM:
      switch (w) {
        // The caret goes through Select, so the parent may refuse it in TVN_SELCHANGING. A null
        // item clears the selection.
        case TVGN_CARET: return Select(ItemOf(l), TVC_UNKNOWN);
        case TVGN_DROPHILITE:
          // An unknown handle clears the drop highlight instead of failing.
          dropHilite_ = Valid(ItemOf(l)) ? ItemOf(l) : nullptr;
          InvalidateRect(window_, nullptr, 1);
          return 1;
        case TVGN_FIRSTVISIBLE: {
          if (!Valid(ItemOf(l))) return 0;
          // EnsureVisible runs first so that the item has a row. Scrolling by the difference then
          // puts that row at the top: row 12 with top_ at 5 scrolls 7 rows.
          EnsureVisible(ItemOf(l));
          Scroll(Row(ItemOf(l)) - top_);
          return 1;
        }
        default: return 0;
      }
    case TVM_GETITEM: return GetItem(reinterpret_cast<TVITEM*>(l));
    case TVM_SETITEM: return SetItem(reinterpret_cast<const TVITEM*>(l));
    // wParam carries the item and lParam the state mask; an unknown item answers 0.
    case TVM_GETITEMSTATE: return Valid(reinterpret_cast<HTREEITEM>(w)) ? reinterpret_cast<HTREEITEM>(w)->state & static_cast<UINT>(l) : 0;
    case TVM_EDITLABEL: return reinterpret_cast<LRESULT>(EditLabel(ItemOf(l)));
    case TVM_GETEDITCONTROL: return reinterpret_cast<LRESULT>(labelEdit_.Box());
    case TVM_ENDEDITLABELNOW:
      if (!labelEdit_.Box()) return 0;
      // A nonzero wParam cancels the edit, so End is told to keep the text only when wParam is 0.
      // The answer is 0 when no edit box is open.
      labelEdit_.End(w == 0);
      return 1;
    case TVM_GETVISIBLECOUNT: return RowsPerPage();
    case TVM_HITTEST: {
      auto* hit = reinterpret_cast<TVHITTESTINFO*>(l);
      if (hit == nullptr) return 0;
      *hit = HitTest(hit->pt);
      return reinterpret_cast<LRESULT>(hit->hItem);
    }
    // Without a callback, Sort orders the nodes by text, ignoring case. A nonzero wParam also
    // sorts every level below.
    case TVM_SORTCHILDREN: return Sort(ItemOf(l), w != 0, nullptr);
    case TVM_SORTCHILDRENCB: {
      const auto* sort = reinterpret_cast<const TVSORTCB*>(l);
      // A missing struct or compare function fails instead of falling back to text order.
      if (sort == nullptr || sort->lpfnCompare == nullptr) return 0;
      return Sort(sort->hParent, w != 0, sort);
    }
    // The answer is whether the handle was valid, whatever EnsureVisible did.
    case TVM_ENSUREVISIBLE: EnsureVisible(ItemOf(l)); return Valid(ItemOf(l));
    case TVM_SETTOOLTIPS: return reinterpret_cast<LRESULT>(std::exchange(tooltips_, reinterpret_cast<HWND>(w)));
    case TVM_GETTOOLTIPS: return reinterpret_cast<LRESULT>(tooltips_);
    case TVM_SETITEMHEIGHT: {
      const int old = ItemHeight();
      // The low word is read as signed so that -1 comes through.
      int height = static_cast<int16_t>(LOWORD(w));
      // Odd heights drop by one unless TVS_NONEVENHEIGHT is set, so 17 becomes 16.
      if (height > 0 && height % 2 && !(Style() & TVS_NONEVENHEIGHT)) --height;
      // -1 is kept as -1, and any other value below 1 becomes 1. The height from before the change
      // is returned.
      itemHeight_ = height == -1 ? -1 : std::max(height, 1);
      LayoutChanged();
      return old;
    }
    case TVM_GETITEMHEIGHT: return ItemHeight();
    // The colour messages answer -1 instead of CLR_NONE when no colour is set, and each setter
    // repaints the whole control.
    case TVM_SETBKCOLOR: { LRESULT old = Swap(&background_, l); InvalidateRect(window_, nullptr, 1); return old == CLR_NONE ? -1 : old; }
    case TVM_GETBKCOLOR: return background_ == CLR_NONE ? -1 : background_;
    case TVM_SETTEXTCOLOR: { LRESULT old = Swap(&textColour_, l); InvalidateRect(window_, nullptr, 1); return old == CLR_NONE ? -1 : old; }
    case TVM_GETTEXTCOLOR: return textColour_ == CLR_NONE ? -1 : textColour_;
    case TVM_SETLINECOLOR: { LRESULT old = Swap(&lineColour_, l); InvalidateRect(window_, nullptr, 1); return old == CLR_NONE ? -1 : old; }
    case TVM_GETLINECOLOR: return lineColour_ == CLR_NONE ? -1 : lineColour_;
    default: return DefWindowProc(window_, message, w, l);
  }
}

}  // namespace lists

void RegisterTreeViewClass() {
  lists::RegisterDoubleClickClass(WC_TREEVIEW, &lists::StateWindowProc<lists::TreeView>);
}

// Windows without TreeView state answer false.
bool TreeViewMeasuringLabels(HWND tree) {
  const lists::TreeView* state = lists::StatesOf<lists::TreeView>().Find(tree);
  return state && state->Measuring();
}

}  // namespace qelo::win
