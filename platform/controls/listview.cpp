// The list view ("SysListView32"): rows, sub-items, columns, item state, sorting on
// insertion, finding, scrolling requests and the window procedure's message switch.
#include <algorithm>

#include "platform/controls/internal.h"
#include "platform/controls/listview_internal.h"

namespace platform::controls::listview {

// Keeps the list view's rows and columns and answers the messages sent to the control.
// ListViewProc creates the State on WM_CREATE, fetches it for each later message and frees it on
// WM_NCDESTROY; messages in the LVM range go on to OnListMessage, which unpacks the parameters and
// calls one function per request. Columns do not own text: each names a sub-item, and the text
// lies in the rows under that number. Notifications run the parent's code at once, which may
// change or destroy the list, so code that goes on after one fetches the State again.
#define LVIR_BOUNDS 0
// The two special widths are negative, so they cannot be mistaken for a width in pixels;
// SetColumnWidth replaces them with a measured one.
#define LVSCW_AUTOSIZE (-1)
#define LVSCW_AUTOSIZE_USEHEADER (-2)
#define LVNI_STATEMASK (LVNI_FOCUSED | LVNI_SELECTED)

State* StateOf(HWND lv) { return listlook::StateOf<State>(lv); }
DWORD StyleOf(HWND lv) { return DWORD(GetWindowLong(lv, GWL_STYLE)); }
bool HasCheckBoxes(const State& s) { return (s.exStyle & LVS_EX_CHECKBOXES) != 0; }

// A row stores texts only up to the highest sub-item ever set, so a missing one reads as empty.
// The result is a reference into the row and lasts only until its texts change.
const std::u16string& TextOf(const Row& row, int subItem) {
  static const std::u16string empty;
  return (subItem >= 0 && size_t(subItem) < row.texts.size()) ? row.texts[size_t(subItem)] : empty;
}

namespace {

bool Valid(const State& s, int row) { return row >= 0 && row < int(s.rows.size()); }

// LPSTR_TEXTCALLBACK asks the parent for the text; this list keeps none for it.
std::u16string TextIn(const WCHAR* text) {
  // The callback marker is the pointer value -1, not a string, so it must be caught before it is
  // read.
  if (!text || text == reinterpret_cast<const WCHAR*>(INT_PTR(-1))) return {};
  return text;
}

void Redraw(HWND lv) { InvalidateRect(lv, nullptr, FALSE); }

// lParam carries the row's param only when data is given; otherwise it stays 0.
LRESULT Notify(HWND lv, UINT code, int row, const Row* data) {
  NMLISTVIEW nm{};
  nm.iItem = row;
  if (data) nm.lParam = data->param;
  return listlook::NotifyParent(lv, code, &nm.hdr);
}

// Where a new row with `text` goes in a sorted list: after the rows that do not sort after it.
int SortedPosition(const State& s, const std::u16string& text, bool descending) {
  // The binary search relies on the rows already being in this order. It finds the first row that
  // must follow the text, so equal texts keep their order of insertion: "b" into "B", "D" goes to
  // 1.
  auto at = std::upper_bound(s.rows.begin(), s.rows.end(), text, [&](const std::u16string& t, const Row& r) {
    const int c = listlook::CompareFolded(t, TextOf(r, 0));
    return descending ? c > 0 : c < 0;
  });
  return int(at - s.rows.begin());
}

LRESULT InsertItem(HWND lv, State* s, const LVITEM* item) {
  if (!item || item->iSubItem != 0) return -1;
  Row row;
  row.texts.push_back((item->mask & LVIF_TEXT) ? TextIn(item->pszText) : std::u16string());
  if (item->mask & LVIF_STATE) row.state = item->state & item->stateMask & kStateBits;
  if (item->mask & LVIF_PARAM) row.param = item->lParam;
  // State image 1 is the unchecked box; a row that brings its own state image keeps it.
  if (HasCheckBoxes(*s) && !(row.state & LVIS_STATEIMAGEMASK)) row.state |= INDEXTOSTATEIMAGEMASK(1);
  const DWORD style = StyleOf(lv);
  // An index past the end appends and a negative one inserts at the front. In a sorted list the
  // caller's index is ignored altogether.
  int at = std::clamp(item->iItem, 0, int(s->rows.size()));
  if (style & (LVS_SORTASCENDING | LVS_SORTDESCENDING))
    at = SortedPosition(*s, row.texts[0], (style & LVS_SORTDESCENDING) != 0);
  // Focus and selection are taken off the new row and set through SetRowState once it is in the
  // list, like any later change to them.
  const UINT wanted = row.state;
  row.state &= ~(LVIS_FOCUSED | LVIS_SELECTED);
  s->rows.insert(s->rows.begin() + at, std::move(row));
  if (wanted & (LVIS_FOCUSED | LVIS_SELECTED)) SetRowState(lv, at, wanted, LVIS_FOCUSED | LVIS_SELECTED);
  // The window may be gone after SetRowState; FreeState clears the slot, so a null State ends the
  // insertion here.
  if (!(s = StateOf(lv))) return -1;
  Redraw(lv);
  // Sent last, with the row in place. Nothing after it uses s, whatever the parent does in reply.
  Notify(lv, LVN_INSERTITEM, at, nullptr);
  return at;
}

bool SetText(HWND lv, State* s, int row, int subItem, const WCHAR* text) {
  // The upper limit on subItem also bounds how far the resize below can grow a row.
  if (!Valid(*s, row) || subItem < 0 || subItem >= kMaxSubItems) return false;
  auto& texts = s->rows[size_t(row)].texts;
  // Gaps fill with empty texts: setting sub-item 3 on a row that has one text makes four, with 1
  // and 2 empty.
  if (texts.size() <= size_t(subItem)) texts.resize(size_t(subItem) + 1);
  texts[size_t(subItem)] = TextIn(text);
  Redraw(lv);
  return true;
}

LRESULT SetItem(HWND lv, State* s, const LVITEM* item) {
  if (!item || !Valid(*s, item->iItem)) return FALSE;
  // Text goes first, so a sub-item out of range fails the call before param or state has changed.
  if ((item->mask & LVIF_TEXT) && !SetText(lv, s, item->iItem, item->iSubItem, item->pszText)) return FALSE;
  // Param and state belong to the whole row, so they are taken only from an item that addresses
  // sub-item 0.
  if (item->iSubItem == 0 && (item->mask & LVIF_PARAM)) s->rows[size_t(item->iItem)].param = item->lParam;
  if (item->iSubItem == 0 && (item->mask & LVIF_STATE)) SetRowState(lv, item->iItem, item->state, item->stateMask);
  return TRUE;
}

// Only the fields named in mask are filled in. State is cut down to the bits in stateMask, and a
// sub-item without text gives an empty string.
LRESULT GetItem(const State& s, LVITEM* item) {
  if (!item || !Valid(s, item->iItem)) return FALSE;
  const Row& row = s.rows[size_t(item->iItem)];
  if (item->mask & LVIF_TEXT) listlook::CopyOut(TextOf(row, item->iSubItem), item->pszText, item->cchTextMax);
  if (item->mask & LVIF_STATE) item->state = row.state & item->stateMask;
  if (item->mask & LVIF_PARAM) item->lParam = row.param;
  return TRUE;
}

LRESULT GetItemText(const State& s, int row, LVITEM* item) {
  if (!item) return 0;
  // A row that does not exist still leaves a terminated empty string in the buffer, so the caller
  // never reads old contents.
  if (!Valid(s, row)) return listlook::CopyOut(std::u16string(), item->pszText, item->cchTextMax);
  return listlook::CopyOut(TextOf(s.rows[size_t(row)], item->iSubItem), item->pszText, item->cchTextMax);
}

LRESULT SetItemState(HWND lv, State* s, int row, const LVITEM* item) {
  if (!item) return FALSE;
  // Row -1 means every row; any other index must exist.
  if (row != -1) return Valid(*s, row) && SetRowState(lv, row, item->state, item->stateMask) ? TRUE : FALSE;
  // The State is fetched before each row and the size read anew, since a change to one row may
  // alter the list or end it. The first refusal stops the loop, and rows already changed stay
  // changed.
  for (int i = 0; (s = StateOf(lv)) && i < int(s->rows.size()); ++i)
    if (!SetRowState(lv, i, item->state, item->stateMask)) return FALSE;
  return TRUE;
}

LRESULT NextItem(const State& s, int start, UINT flags) {
  const UINT want = flags & LVNI_STATEMASK;
  // The search begins after start, so -1 begins at row 0, and passing back each result walks
  // through all matches. With both flags a row must be focused and selected; with neither, every
  // row matches.
  for (int i = std::max(start + 1, 0); i < int(s.rows.size()); ++i) {
    const UINT st = s.rows[size_t(i)].state;
    if (((want & LVNI_FOCUSED) && !(st & LVIS_FOCUSED)) || ((want & LVNI_SELECTED) && !(st & LVIS_SELECTED))) continue;
    return i;
  }
  return -1;
}

LRESULT DeleteItem(HWND lv, State* s, int row) {
  if (!Valid(*s, row)) return FALSE;
  // Sent while the row still exists, so that the parent can use its param, for example to free
  // what it points to.
  Notify(lv, LVN_DELETEITEM, row, &s->rows[size_t(row)]);
  // The parent may have destroyed the list or removed rows while it was notified, so both the
  // State and the index are checked again.
  if (!(s = StateOf(lv)) || !Valid(*s, row)) return FALSE;
  s->rows.erase(s->rows.begin() + row);
  LayOut(lv, s);
  Redraw(lv);
  return TRUE;
}

LRESULT DeleteAll(HWND lv, State* s) {
  // One notification with row -1 stands for all rows; no LVN_DELETEITEM follows for the single
  // ones.
  Notify(lv, LVN_DELETEALLITEMS, -1, nullptr);
  if (!(s = StateOf(lv))) return FALSE;
  s->rows.clear();
  // The scroll positions refer to rows that are gone, so they return to the start before the new
  // layout.
  s->top = s->firstColumn = s->scrollX = 0;
  s->prefix.clear();
  LayOut(lv, s);
  Redraw(lv);
  return TRUE;
}

LRESULT Find(const State& s, int start, const LVFINDINFO* find) {
  if (!find) return -1;
  const int n = int(s.rows.size());
  const int first = std::max(start + 1, 0);
  // With wrapping every row is tried once, start itself last: 5 rows and start 3 give 4, 0, 1, 2,
  // 3. Without it only row 4 is tried, and a start at or past the last row gives no tries.
  const int span = (find->flags & LVFI_WRAP) ? n : n - first;
  const std::u16string wanted = TextIn(find->psz);
  for (int k = 0; k < span; ++k) {
    const int i = (first + k) % std::max(n, 1);
    const Row& row = s.rows[size_t(i)];
    bool match;
    // A search by param takes precedence over the text flags. Text matches ignore case, and an
    // empty partial text matches the first row tried.
    if (find->flags & LVFI_PARAM) match = row.param == find->lParam;
    else if (find->flags & LVFI_PARTIAL) match = listlook::StartsWithFolded(TextOf(row, 0), wanted);
    else match = listlook::CompareFolded(TextOf(row, 0), wanted) == 0;
    if (match) return i;
  }
  return -1;
}

int AutoWidth(const State& s, int column, bool useHeader) {
  const Column& c = s.columns[size_t(column)];
  int width = useHeader ? listlook::TextWidth(s.font, c.title) : 0;
  for (const Row& r : s.rows) width = std::max(width, listlook::TextWidth(s.font, TextOf(r, c.subItem)));
  // Room for the check box and a gap, which only the first column needs. At 96 dpi a widest text
  // of 60 gives 60 + 13 + 4 + 12 = 89 there and 72 elsewhere.
  if (column == 0 && HasCheckBoxes(s)) width += listlook::CheckBoxSize() + listlook::Scale(4);
  return width + listlook::Scale(12);
}

LRESULT SetColumnWidth(HWND lv, State* s, int column, int cx) {
  if (column < 0 || column >= int(s->columns.size())) return FALSE;
  if (cx == LVSCW_AUTOSIZE) cx = AutoWidth(*s, column, false);
  else if (cx == LVSCW_AUTOSIZE_USEHEADER) cx = AutoWidth(*s, column, true);
  // Any other negative width becomes 0, which hides the column's contents but keeps the column.
  s->columns[size_t(column)].width = std::max(0, cx);
  Redraw(lv);
  return TRUE;
}

LRESULT InsertColumn(HWND lv, State* s, int at, const LVCOLUMN* column) {
  if (!column) return -1;
  at = std::clamp(at, 0, int(s->columns.size()));
  Column c;
  // Without an explicit sub-item the column shows the one that equals its position at insertion.
  // Later insertions shift the column but not this number.
  c.subItem = (column->mask & LVCF_SUBITEM) ? std::clamp(column->iSubItem, 0, kMaxSubItems - 1) : at;
  if (column->mask & LVCF_TEXT) c.title = TextIn(column->pszText);
  // Only right and centre are kept; neither bit set means left.
  if (column->mask & LVCF_FMT) c.format = column->fmt & (LVCFMT_RIGHT | LVCFMT_CENTER);
  c.width = (column->mask & LVCF_WIDTH) ? std::max(0, column->cx) : listlook::Scale(50);
  s->columns.insert(s->columns.begin() + at, c);
  Redraw(lv);
  return at;
}

// Serves both directions with one check of the index: set copies the fields named in mask into the
// column, otherwise they are copied out.
LRESULT ColumnInfo(HWND lv, State* s, int at, LVCOLUMN* column, bool set) {
  if (!column || at < 0 || at >= int(s->columns.size())) return FALSE;
  Column& c = s->columns[size_t(at)];
  if (set) {
    if (column->mask & LVCF_TEXT) c.title = TextIn(column->pszText);
    if (column->mask & LVCF_FMT) c.format = column->fmt & (LVCFMT_RIGHT | LVCFMT_CENTER);
    if (column->mask & LVCF_WIDTH) c.width = std::max(0, column->cx);
    if (column->mask & LVCF_SUBITEM) c.subItem = std::clamp(column->iSubItem, 0, kMaxSubItems - 1);
    Redraw(lv);
  } else {
    if (column->mask & LVCF_TEXT) listlook::CopyOut(c.title, column->pszText, column->cchTextMax);
    if (column->mask & LVCF_FMT) column->fmt = c.format;
    if (column->mask & LVCF_WIDTH) column->cx = c.width;
    if (column->mask & LVCF_SUBITEM) column->iSubItem = c.subItem;
  }
  return TRUE;
}

LRESULT SetExtendedStyle(HWND lv, State* s, DWORD mask, DWORD style) {
  const DWORD old = s->exStyle;
  // A mask of 0 means that all bits are replaced. Otherwise bits outside the mask keep their
  // value: old 0x21 with mask 0x20 and style 0 leaves 0x01.
  if (!mask) mask = ~DWORD(0);
  s->exStyle = (old & ~mask) | (style & mask);
  const bool boxes = HasCheckBoxes(*s);
  // The state images are reset only when check boxes are switched on or off, so changing another
  // style keeps the ticks.
  if (boxes != ((old & LVS_EX_CHECKBOXES) != 0))
    for (Row& r : s->rows) {
      r.state &= ~LVIS_STATEIMAGEMASK;
      if (boxes) r.state |= INDEXTOSTATEIMAGEMASK(1);
    }
  Redraw(lv);
  return LRESULT(old);
}

LRESULT Scroll(HWND lv, State* s, int dx, int dy) {
  const Layout l = LayOut(lv, s);
  if (l.report) {
    // Pixels become whole rows, rounded towards zero: dy 50 with rows of 20 moves two rows, and
    // less than one row does not move at all.
    ScrollBy(lv, s, dy / std::max(1, l.rowHeight));
    if (dx) ScrollSideways(lv, s, dx);
  } else {
    // Outside the report view the list scrolls only sideways, by whole columns of entries; dy has
    // no effect.
    ScrollBy(lv, s, dx / std::max(1, l.entryWidth));
  }
  return TRUE;
}

LRESULT OnListMessage(HWND lv, State* s, UINT message, WPARAM wParam, LPARAM lParam) {
  // Read as signed, so that -1, "all rows" or "before the first", survives the trip through
  // wParam.
  const int index = int(INT_PTR(wParam));
  switch (message) {
    case LVM_GETITEMCOUNT: return LRESULT(s->rows.size());
    case LVM_INSERTITEM: return InsertItem(lv, s, reinterpret_cast<const LVITEM*>(lParam));
    case LVM_DELETEITEM: return DeleteItem(lv, s, index);
    case LVM_DELETEALLITEMS: return DeleteAll(lv, s);
    case LVM_SETITEM: return SetItem(lv, s, reinterpret_cast<const LVITEM*>(lParam));
    case LVM_GETITEM: return GetItem(*s, reinterpret_cast<LVITEM*>(lParam));
    // The row comes from wParam; the item's own iItem is not looked at.
    case LVM_SETITEMTEXT: {
      const LVITEM* item = reinterpret_cast<const LVITEM*>(lParam);
      return item && SetText(lv, s, index, item->iSubItem, item->pszText) ? TRUE : FALSE;
    }
    case LVM_GETITEMTEXT: return GetItemText(*s, index, reinterpret_cast<LVITEM*>(lParam));
    case LVM_SETITEMSTATE: return SetItemState(lv, s, index, reinterpret_cast<const LVITEM*>(lParam));
    case LVM_GETITEMSTATE: return Valid(*s, index) ? LRESULT(s->rows[size_t(index)].state & UINT(lParam)) : 0;
    case LVM_GETNEXTITEM: return NextItem(*s, index, UINT(LOWORD(lParam)));
    case LVM_GETSELECTEDCOUNT:
      return std::count_if(s->rows.begin(), s->rows.end(), [](const Row& r) { return (r.state & LVIS_SELECTED) != 0; });
    case LVM_FINDITEM: return Find(*s, index, reinterpret_cast<const LVFINDINFO*>(lParam));
    case LVM_GETITEMRECT: {
      RECT* r = reinterpret_cast<RECT*>(lParam);
      // The rectangle is input as well: its left field names the wanted part (LVIR_BOUNDS is 0)
      // and is read before the result overwrites it.
      if (!r || !Valid(*s, index)) return FALSE;
      *r = ItemRect(lv, *s, LayOut(lv, s), index, int(r->left));
      return TRUE;
    }
    case LVM_HITTEST: {
      LVHITTESTINFO* info = reinterpret_cast<LVHITTESTINFO*>(lParam);
      if (!info) return -1;
      // The caller supplies the point; the row, sub-item and flags are written back into the same
      // structure.
      info->iItem = HitTest(lv, *s, LayOut(lv, s), info->pt, &info->flags, &info->iSubItem);
      return info->iItem;
    }
    case LVM_ENSUREVISIBLE: EnsureVisible(lv, s, index); return Valid(*s, index) ? TRUE : FALSE;
    case LVM_SCROLL: return Scroll(lv, s, index, int(lParam));
    case LVM_GETTOPINDEX: {
      const Layout l = LayOut(lv, s);
      // Outside the report view entries run down each column, so the first visible one is counted
      // from whole columns: firstColumn 2 with 8 per column gives 16.
      return l.report ? s->top : s->firstColumn * l.perColumn;
    }
    case LVM_GETCOUNTPERPAGE: {
      const Layout l = LayOut(lv, s);
      return l.report ? l.perPage : l.perColumn * l.visibleColumns;
    }
    case LVM_SETEXTENDEDLISTVIEWSTYLE: return SetExtendedStyle(lv, s, DWORD(wParam), DWORD(lParam));
    case LVM_GETEXTENDEDLISTVIEWSTYLE: return LRESULT(s->exStyle);
    case LVM_INSERTCOLUMN: return InsertColumn(lv, s, index, reinterpret_cast<const LVCOLUMN*>(lParam));
    case LVM_DELETECOLUMN:
      if (index < 0 || index >= int(s->columns.size())) return FALSE;
      // Only the column goes. The rows keep their texts, and the other columns keep their sub-item
      // numbers.
      s->columns.erase(s->columns.begin() + index);
      Redraw(lv);
      return TRUE;
    case LVM_GETCOLUMN: return ColumnInfo(lv, s, index, reinterpret_cast<LVCOLUMN*>(lParam), false);
    case LVM_SETCOLUMN: return ColumnInfo(lv, s, index, reinterpret_cast<LVCOLUMN*>(lParam), true);
    // The width travels in the low word and is widened with its sign, so that 0xFFFF arrives as
    // -1, LVSCW_AUTOSIZE.
    case LVM_SETCOLUMNWIDTH: return SetColumnWidth(lv, s, index, int(short(LOWORD(lParam))));
    case LVM_GETCOLUMNWIDTH:
      return (index >= 0 && index < int(s->columns.size())) ? s->columns[size_t(index)].width : 0;
  }
  return 0;
}

void OnFocus(HWND lv, State* s, bool gained) {
  // The flag and the redraw come before the notification, because s may no longer be valid after
  // it.
  s->focused = gained;
  Redraw(lv);
  NMHDR nm{};
  listlook::NotifyParent(lv, gained ? NM_SETFOCUS : NM_KILLFOCUS, &nm);
}

LRESULT ListViewProc(HWND lv, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) {
    listlook::AttachState<State>(lv);
    return 0;
  }
  State* s = StateOf(lv);
  // Messages arrive before WM_CREATE and may arrive after WM_NCDESTROY, when there is no State;
  // they get the default treatment.
  if (!s) return DefWindowProc(lv, message, wParam, lParam);
  if (message >= LVM_FIRST && message < LVM_FIRST + 0x100) return OnListMessage(lv, s, message, wParam, lParam);
  // Signed coordinates, since a captured pointer can lie left of or above the window. Only the
  // pointer messages below use them.
  const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  switch (message) {
    case WM_PAINT: Paint(lv, s); return 0;
    // Claims the background as erased, so that it is not wiped before Paint draws, which would
    // flicker.
    case WM_ERASEBKGND: return 1;
    case WM_SIZE: LayOut(lv, s); Redraw(lv); return 0;
    // Asks a dialog to leave the arrow keys and characters to the list instead of using them to
    // move between controls.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_LBUTTONDOWN: OnPointerDown(lv, s, p); return 0;
    case WM_MOUSEMOVE: OnPointerMove(lv, s, p); return 0;
    case WM_LBUTTONUP: OnPointerUp(lv, s, p); return 0;
    case WM_TIMER:
      if (wParam == listlook::kRepeatTimer) OnRepeat(lv, s);
      return 0;
    case WM_CAPTURECHANGED:
      // Losing the capture ends a scroll bar press and a drag of the body alike; otherwise later
      // moves or timer ticks would carry on with them.
      if (s->held) s->held->Release();
      s->held = nullptr;
      s->drag = BodyDrag{};
      return 0;
    case WM_KEYDOWN: OnKeyDown(lv, s, UINT(wParam)); return 0;
    // Turning the wheel away from the user gives a positive delta and must scroll back, hence the
    // minus. Half a notch, 60, gives -180 / 120 = -1.
    case WM_MOUSEWHEEL: ScrollBy(lv, s, -3 * GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA); return 0;  // three rows a notch
    case WM_CHAR: OnChar(lv, s, WCHAR(wParam)); return 0;
    case WM_SETFOCUS: OnFocus(lv, s, true); return 0;
    case WM_KILLFOCUS: OnFocus(lv, s, false); return 0;
    case WM_ENABLE: Redraw(lv); return 0;
    case WM_SETFONT:
      // The handle is kept as passed in, so the font must stay alive as long as the list uses it.
      s->font = HFONT(wParam);
      if (lParam) Redraw(lv);
      return 0;
    case WM_GETFONT: return LRESULT(s->font);
    case WM_NCDESTROY: listlook::FreeState<State>(lv); return 0;
  }
  return DefWindowProc(lv, message, wParam, lParam);
}

}  // namespace
}  // namespace platform::controls::listview

void platform::controls::RegisterListView() {
  WNDCLASS wc{};
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = listview::ListViewProc;
  // Reserves the window's extra bytes in which AttachState stores the State pointer.
  wc.cbWndExtra = listlook::kExtraBytes;
  wc.lpszClassName = WC_LISTVIEW;
  RegisterClass(&wc);
}
