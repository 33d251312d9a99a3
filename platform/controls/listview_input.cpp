// The list view's state changes and input: selection and focus with their notices, check
// boxes, scrolling, taps, the navigation keys and type-to-find.
#include <algorithm>

#include "platform/controls/listview_internal.h"
#include "platform/system/clock.h"

namespace platform::controls::listview {

// Turns taps, keys and timer ticks into row-state changes and scrolling. Row bits go through
// SetRowState to ChangeOne, which tells the parent before and after; scrolling adds to top,
// firstColumn or scrollX and lets LayOut clamp the sum. A notice runs parent code that may destroy
// the list or its rows, so the state is fetched again with StateOf afterwards. A press is held
// either by a scroll bar or by the body drag until OnPointerUp lets go.
#define LVHT_ONITEMSTATEICON 0x0008

namespace {

bool Valid(const State& s, int row) { return row >= 0 && row < int(s.rows.size()); }

int FocusedRow(const State& s) {
  for (size_t i = 0; i < s.rows.size(); ++i)
    if (s.rows[i].state & LVIS_FOCUSED) return int(i);
  return -1;
}

// Changes one row's bits, with the two notices; false when the list went away.
bool ChangeOne(HWND lv, int row, UINT state, UINT mask) {
  State* s = StateOf(lv);
  // A row outside the list is no failure: false is kept for a list that is gone, so callers' loops
  // can go on.
  if (!s || !Valid(*s, row)) return s != nullptr;
  Row& r = s->rows[size_t(row)];
  // Bits outside the mask survive: old 3 (focused and selected) with state 0 and mask 2 gives 1,
  // still focused.
  const UINT old = r.state, next = (old & ~mask) | (state & mask);
  if (next == old) return true;
  NMLISTVIEW nm{};
  nm.iItem = row;
  nm.uChanged = LVIF_STATE;
  nm.uOldState = old;
  nm.uNewState = next;
  nm.lParam = r.param;
  if (listlook::NotifyParent(lv, LVN_ITEMCHANGING, &nm.hdr)) return StateOf(lv) != nullptr;  // refused
  // The parent may have changed the rows during the notice, so `r` may dangle; the row is checked
  // and indexed afresh.
  if (!(s = StateOf(lv))) return false;
  if (!Valid(*s, row)) return true;
  s->rows[size_t(row)].state = next;
  InvalidateRect(lv, nullptr, FALSE);
  listlook::NotifyParent(lv, LVN_ITEMCHANGED, &nm.hdr);
  return StateOf(lv) != nullptr;
}

}  // namespace

bool SetRowState(HWND lv, int row, UINT state, UINT mask) {
  mask &= kStateBits;
  State* s = StateOf(lv);
  if (!s) return false;
  const bool single = (StyleOf(lv) & LVS_SINGLESEL) != 0;
  // What the row gains is taken from the others first, so that the notices arrive in the
  // platform's order: the old focus (or selection) goes, then the new one comes.
  UINT exclusive = 0;
  // Only gaining a bit takes it from other rows; clearing one leaves them alone.
  if ((mask & LVIS_FOCUSED) && (state & LVIS_FOCUSED)) exclusive |= LVIS_FOCUSED;
  if (single && (mask & LVIS_SELECTED) && (state & LVIS_SELECTED)) exclusive |= LVIS_SELECTED;
  if (exclusive)
    for (int i = 0; (s = StateOf(lv)) && i < int(s->rows.size()); ++i)
      if (i != row && (s->rows[size_t(i)].state & exclusive) && !ChangeOne(lv, i, 0, exclusive)) return false;
  return ChangeOne(lv, row, state, mask);
}

// Clears the other selections first, also in a multiple-selection list, where SetRowState would
// leave them. The old focus goes in the last SetRowState call.
void SelectOnly(HWND lv, int row) {
  State* s = StateOf(lv);
  if (!s || !Valid(*s, row)) return;
  for (int i = 0; (s = StateOf(lv)) && i < int(s->rows.size()); ++i)
    if (i != row && (s->rows[size_t(i)].state & LVIS_SELECTED) && !SetRowState(lv, i, 0, LVIS_SELECTED)) return;
  if (!SetRowState(lv, row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED)) return;
  if ((s = StateOf(lv))) EnsureVisible(lv, s, row);
}

void ToggleCheck(HWND lv, int row) {
  State* s = StateOf(lv);
  if (!s || !HasCheckBoxes(*s) || !Valid(*s, row)) return;
  // The state image index sits in bits 12 to 15: 0x2000 >> 12 is 2, checked. Any other index, 0
  // included, counts as unchecked and becomes 2.
  const bool checked = ((s->rows[size_t(row)].state & LVIS_STATEIMAGEMASK) >> 12) == 2;
  SetRowState(lv, row, INDEXTOSTATEIMAGEMASK(checked ? 1 : 2), LVIS_STATEIMAGEMASK);
}

void EnsureVisible(HWND lv, State* s, int row) {
  if (!Valid(*s, row)) return;
  const Layout l = LayOut(lv, s);
  if (l.report) {
    // Scrolls no further than needed: with top 0 and 10 rows a page, row 12 gives top 3, so rows 3
    // to 12 show.
    if (row < s->top) s->top = row;
    else if (row >= s->top + l.perPage) s->top = row - l.perPage + 1;
  } else {
    const int column = row / l.perColumn;
    if (column < s->firstColumn) s->firstColumn = column;
    else if (column >= s->firstColumn + l.visibleColumns) s->firstColumn = column - l.visibleColumns + 1;
  }
  // The second LayOut clamps the new position and copies it to the scroll bar.
  LayOut(lv, s);
  InvalidateRect(lv, nullptr, FALSE);
}

void ScrollBy(HWND lv, State* s, int amount) {
  if (LayOut(lv, s).report) s->top += amount; else s->firstColumn += amount;
  LayOut(lv, s);
  InvalidateRect(lv, nullptr, FALSE);
}

void ScrollSideways(HWND lv, State* s, int pixels) {
  s->scrollX += pixels;
  LayOut(lv, s);
  InvalidateRect(lv, nullptr, FALSE);
}

namespace {

// Follows a bar's new position: rows or entry columns for the main bar, pixels for the other.
void Follow(HWND lv, State* s, listlook::ScrollBar* bar, int before) {
  // LayOut keeps the bar's position equal to the list's own, so adding the difference to the
  // list's position lands where the bar now stands.
  if (bar->pos == before) return;
  if (bar == &s->hbar) ScrollSideways(lv, s, bar->pos - before);
  else ScrollBy(lv, s, bar->pos - before);
}

}  // namespace

void OnPointerDown(HWND lv, State* s, POINT p) {
  if (GetFocus() != lv) SetFocus(lv);
  // SetFocus sends messages before it returns, so the state passed in may be stale.
  if (!(s = StateOf(lv))) return;
  const Layout l = LayOut(lv, s);
  for (listlook::ScrollBar* bar : {&s->bar, &s->hbar})
    if (bar->Needed() && RectContains(bar->area, p.x, p.y)) {
      s->held = bar;
      // Capture keeps the moves and the release coming when the pointer leaves the list.
      SetCapture(lv);
      const int before = bar->pos;
      bar->Press(p);
      Follow(lv, s, bar, before);
      SetTimer(lv, listlook::kRepeatTimer, listlook::kRepeatDelayMs, nullptr);
      return;
    }
  UINT flags = 0;
  int sub = 0;
  const int row = HitTest(lv, *s, l, p, &flags, &sub);
  // A tap on the check box also selects the row below. SelectOnly looks the state up itself, so it
  // copes with a list destroyed by the toggle's notices.
  if (row >= 0 && (flags & LVHT_ONITEMSTATEICON)) ToggleCheck(lv, row);
  if (row >= 0) SelectOnly(lv, row);
  else
    for (int i = 0; (s = StateOf(lv)) && i < int(s->rows.size()); ++i)
      if ((s->rows[size_t(i)].state & LVIS_SELECTED) && !SetRowState(lv, i, 0, LVIS_SELECTED)) return;
  if (!StateOf(lv)) return;
  NMLISTVIEW nm{};
  // Stays -1 for a tap on empty space, which has dropped the selection but not the focus.
  nm.iItem = row;
  nm.iSubItem = sub;
  nm.ptAction = p;
  listlook::NotifyParent(lv, NM_CLICK, &nm.hdr);
  if ((s = StateOf(lv))) StartBodyDrag(lv, s, p);
}

void OnPointerMove(HWND lv, State* s, POINT p) {
  if (!s->held) {
    FollowBodyDrag(lv, s, p);
    return;
  }
  const int before = s->held->pos;
  if (s->held->Drag(p)) Follow(lv, s, s->held, before);
}

void OnPointerUp(HWND lv, State* s, POINT) {
  // Does nothing unless the body is held; a press on a bar returns before a body drag can start.
  EndBodyDrag(lv, s);
  if (!s->held) return;
  s->held->Release();
  s->held = nullptr;
  KillTimer(lv, listlook::kRepeatTimer);
  if (GetCapture() == lv) ReleaseCapture();
}

void OnRepeat(HWND lv, State* s) {
  if (!s->held) {
    KillTimer(lv, listlook::kRepeatTimer);
    return;
  }
  const int before = s->held->pos;
  if (s->held->Repeat()) Follow(lv, s, s->held, before);
  // Setting the same timer again replaces the first delay with the repeat period.
  SetTimer(lv, listlook::kRepeatTimer, listlook::kRepeatPeriodMs, nullptr);
}

void OnKeyDown(HWND lv, State* s, UINT key) {
  const int n = int(s->rows.size());
  if (n == 0) return;
  const int focus = FocusedRow(*s);
  if (key == VK_SPACE) {
    if (focus >= 0) ToggleCheck(lv, focus);
    return;
  }
  const Layout l = LayOut(lv, s);
  // Small-icon pages count entries: 8 per column and 3 columns make 24, so Page Down moves 23 and
  // keeps one entry in common.
  const int page = l.report ? l.perPage : l.perColumn * l.visibleColumns;
  const int sideways = l.report ? 0 : l.perColumn;
  int target;
  switch (key) {
    case VK_UP: target = focus - 1; break;
    case VK_DOWN: target = focus + 1; break;
    case VK_LEFT: if (!sideways) return; target = focus - sideways; break;
    case VK_RIGHT: if (!sideways) return; target = focus + sideways; break;
    case VK_PRIOR: target = focus - std::max(1, page - 1); break;
    case VK_NEXT: target = focus + std::max(1, page - 1); break;
    case VK_HOME: target = 0; break;
    case VK_END: target = n - 1; break;
    default: return;
  }
  if (focus < 0 && key != VK_HOME && key != VK_END) target = 0;  // no focus yet: start at the top
  // The clamp stops at the ends: Up on row 0 asks for -1 and gets 0. It needs n above 0, checked
  // at the top.
  SelectOnly(lv, std::clamp(target, 0, n - 1));
}

void OnChar(HWND lv, State* s, WCHAR ch) {
  if (ch < 0x20) return;
  const DWORD now = GetTickCount();
  // Unsigned subtraction stays right when the tick count wraps: 0x10 - 0xFFFFFFF0 is 32 ms.
  const bool fresh = s->prefix.empty() || now - s->lastTyped > kTypeAheadMs;
  if (ch == u' ' && fresh) return;  // a lone space is the check box's key
  if (fresh) s->prefix.clear();
  s->prefix.push_back(ch);
  s->lastTyped = now;
  // Each letter searches from the first row with the whole prefix. Without a match the selection
  // stays, and the letter still counts in the prefix.
  for (size_t i = 0; i < s->rows.size(); ++i)
    if (listlook::StartsWithFolded(TextOf(s->rows[i], 0), s->prefix)) {
      SelectOnly(lv, int(i));
      return;
    }
}

}  // namespace platform::controls::listview
