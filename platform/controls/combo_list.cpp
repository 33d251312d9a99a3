// The combo box's drop-down list: a top-level popup over everything, placed below the
// box (or above it), that holds the pointer while open so that a tap outside closes it.
#include <algorithm>

#include "platform/controls/combo_internal.h"
#include "platform/window/internal.h"

namespace platform::controls::combo {
namespace {

constexpr const WCHAR* kListClass = u"ComboLBox";

HWND ComboOf(HWND list) { return HWND(GetWindowLong(list, listlook::kStateSlot)); }

RECT ClientOf(HWND window) {
  RECT r{0, 0, 0, 0};
  GetClientRect(window, &r);
  return r;
}

// Lays the scroll bar along the right edge when the rows do not all fit.
void SyncBar(HWND list, State* s) {
  const RECT c = ClientOf(list);
  s->bar.vertical = true;
  s->bar.total = int(s->items.size());
  s->bar.page = s->rows;
  s->bar.pos = s->top;
  s->bar.area = s->bar.Needed() ? RECT{c.right - listlook::ScrollBarSize(), c.top, c.right, c.bottom} : RECT{0, 0, 0, 0};
}

void ScrollTo(HWND list, State* s, int top) {
  const int maxTop = std::max(0, int(s->items.size()) - s->rows);
  s->top = std::clamp(top, 0, maxTop);
  SyncBar(list, s);
  InvalidateRect(list, nullptr, FALSE);
}

int RowAt(const State& s, POINT p) {
  const int row = s.top + p.y / std::max(1, ItemHeight(s));
  return (p.y < 0 || row >= int(s.items.size())) ? -1 : row;
}

void Paint(HWND list, State* s) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(list, &ps);
  const RECT c = ClientOf(list);
  const int h = ItemHeight(*s);
  const int right = s->bar.Needed() ? s->bar.area.left : c.right;
  listlook::Fill(dc, RECT{c.left, c.top, right, c.bottom}, listlook::kWindow);
  for (int row = s->top, y = 0; row < int(s->items.size()) && y < c.bottom; ++row, y += h) {
    RECT line{c.left, y, right, y + h};
    COLORREF colour = listlook::kText;
    if (row == s->highlight) {
      listlook::Fill(dc, line, listlook::kHighlight);
      colour = listlook::kHighlightText;
    }
    line.left += listlook::Scale(3);
    listlook::Text(dc, s->font, s->items[size_t(row)].text, line,
               DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS, colour);
  }
  if (s->bar.Needed()) s->bar.Draw(dc);
  EndPaint(list, &ps);
}

void OnPointerDown(HWND list, HWND combo, State* s, POINT p) {
  const RECT c = ClientOf(list);
  if (!RectContains(c, p.x, p.y)) {  // a tap anywhere else, the box included, cancels
    CloseList(combo, false);
    return;
  }
  if (s->bar.Needed() && RectContains(s->bar.area, p.x, p.y)) {
    s->scrolling = true;
    if (s->bar.Press(p)) ScrollTo(list, s, s->bar.pos);
    SetTimer(list, listlook::kRepeatTimer, listlook::kRepeatDelayMs, nullptr);
    return;
  }
  s->pressed = true;
  const int row = RowAt(*s, p);
  if (row >= 0) HighlightRow(combo, row);
}

void OnPointerMove(HWND list, HWND combo, State* s, POINT p, bool down) {
  if (s->scrolling) {
    if (s->bar.Drag(p)) ScrollTo(list, s, s->bar.pos);
    return;
  }
  const RECT c = ClientOf(list);
  const int right = s->bar.Needed() ? s->bar.area.left : c.right;
  if (!down || p.x < c.left || p.x >= right || p.y < c.top || p.y >= c.bottom) return;
  const int row = RowAt(*s, p);
  if (row >= 0) HighlightRow(combo, row);
}

void OnPointerUp(HWND list, HWND combo, State* s, POINT p) {
  if (s->scrolling) {
    s->scrolling = false;
    s->bar.Release();
    KillTimer(list, listlook::kRepeatTimer);
    return;
  }
  const RECT c = ClientOf(list);
  const int right = s->bar.Needed() ? s->bar.area.left : c.right;
  // The release of the tap that opened the list lands on the box: it chooses nothing.
  if (p.x < c.left || p.x >= right || p.y < c.top || p.y >= c.bottom) return;
  const int row = RowAt(*s, p);
  if (row < 0) return;
  s->highlight = row;
  CloseList(combo, true);
}

LRESULT ListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND combo = ComboOf(list);
  State* s = combo ? StateOf(combo) : nullptr;
  if (!s) return DefWindowProc(list, message, wParam, lParam);
  const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  switch (message) {
    case WM_PAINT: Paint(list, s); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_LBUTTONDOWN: case WM_LBUTTONDBLCLK: OnPointerDown(list, combo, s, p); return 0;
    case WM_MOUSEMOVE: OnPointerMove(list, combo, s, p, (wParam & MK_LBUTTON) != 0); return 0;
    case WM_LBUTTONUP: OnPointerUp(list, combo, s, p); return 0;
    case WM_CAPTURECHANGED:
      // Someone else took the pointer: the list cannot see taps outside any more.
      if (s->dropped && HWND(lParam) != list) CloseList(combo, false);
      return 0;
    case WM_TIMER:
      if (wParam != listlook::kRepeatTimer) return 0;
      if (!s->scrolling) {
        KillTimer(list, wParam);
      } else {
        if (s->bar.Repeat()) ScrollTo(list, s, s->bar.pos);
        SetTimer(list, wParam, listlook::kRepeatPeriodMs, nullptr);
      }
      return 0;
    case WM_NCHITTEST: return HTCLIENT;
    case WM_MOUSEWHEEL:  // three rows a notch
      ScrollTo(list, s, s->top - 3 * GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA);
      return 0;
    // As a list box: its rows are the combo box's items, its selection the highlight.
    case LB_GETCOUNT: return LRESULT(s->items.size());
    case LB_GETCURSEL: return s->highlight;
    case LB_GETTOPINDEX: return s->top;
    case LB_GETTEXTLEN:
    case LB_GETTEXT:
      return SendMessage(combo, message == LB_GETTEXT ? CB_GETLBTEXT : CB_GETLBTEXTLEN, wParam, lParam);
  }
  return DefWindowProc(list, message, wParam, lParam);
}

// Rows that fit in the template's room below the box, but no more than there are items.
int RowsFor(const State& s) {
  const int h = ItemHeight(s);
  const int room = std::max(h, s.droppedHeight - s.closedHeight - 2);
  return std::clamp(room / h, 1, std::max(1, int(s.items.size())));
}

// The list's place in screen pixels: below the box, or above it when below is short.
RECT ListRect(HWND combo, State* s) {
  RECT box{0, 0, 0, 0};
  GetWindowRect(combo, &box);
  const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
  const int h = ItemHeight(*s);
  int rows = RowsFor(*s);
  const int below = screenHeight - box.bottom - 2, above = box.top - 2;
  bool up = false;
  if (rows * h > below) {
    up = above > below;
    rows = std::clamp((up ? above : below) / h, 1, rows);
  }
  s->rows = rows;
  const int height = rows * h + 2;
  const int top = up ? box.top - height : box.bottom;
  return RECT{box.left, top, box.right, top + height};
}

}  // namespace

void HighlightRow(HWND combo, int row) {
  State* s = StateOf(combo);
  if (!s) return;
  s->highlight = row;
  if (!s->list) return;
  if (row >= 0 && row < s->top) s->top = row;
  else if (row >= s->top + s->rows) s->top = row - s->rows + 1;
  ScrollTo(s->list, s, s->top);  // also fits the scroll bar to a changed number of items
}

void OpenList(HWND combo) {
  State* s = StateOf(combo);
  if (!s || s->dropped) return;
  listlook::NotifyCommand(combo, CBN_DROPDOWN);
  if (!(s = StateOf(combo)) || s->dropped || !IsWindowVisible(combo)) return;
  platform::win::Window* w = platform::win::FromHandle(combo);
  HWND top = platform::win::TopLevelOf(w)->handle;
  if (!s->list || !IsWindow(s->list)) {
    s->list = CreateWindowEx(WS_EX_TOPMOST | WS_EX_NOACTIVATE, kListClass, u"", WS_POPUP | WS_BORDER, 0, 0, 1, 1,
                             top, nullptr, nullptr, nullptr);
    if (!s->list) return;
    SetWindowLong(s->list, listlook::kStateSlot, LONG_PTR(combo));
  }
  const RECT r = ListRect(combo, s);
  s->dropped = true;
  s->pressed = s->scrolling = false;
  s->highlight = s->selection;
  s->top = 0;
  SetWindowPos(s->list, HWND_TOPMOST, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOACTIVATE);
  SetWindowPos(s->list, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW | SWP_NOACTIVATE);
  HighlightRow(combo, s->highlight);
  SyncBar(s->list, s);
  SetCapture(s->list);
  InvalidateRect(combo, nullptr, FALSE);
}

void CloseList(HWND combo, bool choose) {
  State* s = StateOf(combo);
  if (!s || !s->dropped) return;
  s->dropped = false;  // first, so that what the notifications do cannot close it twice
  HWND list = s->list;
  if (list && GetCapture() == list) ReleaseCapture();
  if (!(s = StateOf(combo))) return;
  const int chosen = s->highlight;
  if (choose && chosen >= 0 && chosen < int(s->items.size()) && chosen != s->selection) {
    s->selection = chosen;
    InvalidateRect(combo, nullptr, FALSE);
    listlook::NotifyCommand(combo, CBN_SELCHANGE);
    if (!IsWindow(combo)) return;
  }
  listlook::NotifyCommand(combo, choose ? CBN_SELENDOK : CBN_SELENDCANCEL);
  if (!IsWindow(combo)) return;
  if (list && IsWindow(list)) ShowWindow(list, SW_HIDE);
  InvalidateRect(combo, nullptr, FALSE);
  listlook::NotifyCommand(combo, CBN_CLOSEUP);
}

void RegisterListClass() {
  WNDCLASS wc{};
  wc.lpfnWndProc = ListProc;
  wc.cbWndExtra = listlook::kExtraBytes;
  wc.lpszClassName = kListClass;
  RegisterClass(&wc);
}

}  // namespace platform::controls::combo
