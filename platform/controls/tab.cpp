// The tab control ("SysTabControl32"): a row of tabs along the bottom (TCS_BOTTOM) or the
// top, scroll arrows when the tabs do not fit, selection by tap and by Left/Right.
#include <algorithm>

#include "platform/controls/internal.h"
#include "platform/controls/list_look.h"

namespace platform::controls::tab {
namespace {

struct Tab {
  std::u16string text;
  int image = -1;
  LPARAM param = 0;
};

struct State {
  std::vector<Tab> tabs;
  int selection = -1;         // TCM_GETCURSEL
  int first = 0;              // first tab shown when they do not all fit
  HFONT font = nullptr;       // from WM_SETFONT; the stock font when null
  bool focused = false;
};

State* StateOf(HWND tab) { return listlook::StateOf<State>(tab); }

bool AtBottom(HWND tab) { return (GetWindowLong(tab, GWL_STYLE) & TCS_BOTTOM) != 0; }
int RowHeight(const State& s) { return listlook::LineHeight(s.font) + listlook::Scale(6); }
int ArrowWidth() { return listlook::Scale(15); }

// Geometry of the tab row: every tab's width, and whether the arrows are shown.
struct Row {
  RECT strip{0, 0, 0, 0};     // the whole row
  std::vector<int> widths;
  bool arrows = false;
  int room = 0;               // width the tabs may use
  int lastFirst = 0;          // the greatest useful `first`
};

Row LayOut(HWND tab, const State& s) {
  Row r;
  RECT c{0, 0, 0, 0};
  GetClientRect(tab, &c);
  const int h = RowHeight(s);
  r.strip = AtBottom(tab) ? RECT{c.left, c.bottom - h, c.right, c.bottom} : RECT{c.left, c.top, c.right, c.top + h};
  const bool fixed = GetWindowLong(tab, GWL_STYLE) & TCS_FIXEDWIDTH;
  int widest = 0, total = 0;
  for (const Tab& t : s.tabs) {
    r.widths.push_back(std::max(listlook::Scale(24), listlook::TextWidth(s.font, t.text) + listlook::Scale(12)));
    widest = std::max(widest, r.widths.back());
  }
  for (int& w : r.widths) total += (w = fixed ? widest : w);
  r.room = c.right - c.left;
  if (total > r.room) {
    r.arrows = true;
    r.room -= 2 * ArrowWidth();
    // The last tabs fill the room exactly when scrolled as far as useful.
    int tail = 0;
    r.lastFirst = int(r.widths.size()) - 1;
    for (int i = int(r.widths.size()) - 1; i >= 0; --i) {
      if (tail + r.widths[size_t(i)] > r.room) break;
      tail += r.widths[size_t(i)];
      r.lastFirst = i;
    }
  }
  return r;
}

RECT TabRect(const Row& r, const State& s, int index) {
  int x = r.strip.left;
  for (int i = 0; i < index; ++i) x += r.widths[size_t(i)];
  for (int i = 0; i < s.first && i < int(r.widths.size()); ++i) x -= r.widths[size_t(i)];
  return RECT{x, r.strip.top, x + r.widths[size_t(index)], r.strip.bottom};
}

RECT ArrowRect(const Row& r, bool forward) {
  const int right = r.strip.right - (forward ? 0 : ArrowWidth());
  return RECT{right - ArrowWidth(), r.strip.top + listlook::Scale(2), right, r.strip.bottom - listlook::Scale(2)};
}

void Scroll(HWND tab, State* s, int first) {
  const Row r = LayOut(tab, *s);
  s->first = r.arrows ? std::clamp(first, 0, r.lastFirst) : 0;
  InvalidateRect(tab, nullptr, FALSE);
}

// Scrolls so that the tab is wholly in view.
void EnsureVisible(HWND tab, State* s, int index) {
  const Row r = LayOut(tab, *s);
  if (!r.arrows || index < 0 || index >= int(s->tabs.size())) return Scroll(tab, s, s->first);
  if (index < s->first) return Scroll(tab, s, index);
  while (s->first < index && TabRect(r, *s, index).right > r.strip.left + r.room) ++s->first;
  Scroll(tab, s, s->first);
}

// A selection the user makes: TCN_SELCHANGING (the parent may refuse), then TCN_SELCHANGE.
void SelectByUser(HWND tab, State* s, int index) {
  if (index < 0 || index >= int(s->tabs.size()) || index == s->selection) return;
  NMHDR nm{};
  if (listlook::NotifyParent(tab, TCN_SELCHANGING, &nm)) return;
  if (!(s = StateOf(tab)) || index >= int(s->tabs.size())) return;
  s->selection = index;
  EnsureVisible(tab, s, index);
  listlook::NotifyParent(tab, TCN_SELCHANGE, &nm);
}

// One tab: the selected one is white and opens into the display area; the others are grey,
// stand back by two pixels and leave the strip's line along the display area standing.
// Neighbours share the line between them (a tab draws its outline on its own left column
// and its right neighbour's), so every separator is as thin as the selected tab's outline.
void PaintTab(HDC dc, HWND tab, const State& s, const Row& r, int index, bool bottom) {
  const bool selected = index == s.selection;
  RECT t = TabRect(r, s, index);
  const int gap = listlook::Scale(2);
  if (bottom) { if (selected) t.top -= 1; else { t.top += 1; t.bottom -= gap; } }
  else { if (selected) t.bottom += 1; else { t.bottom -= 1; t.top += gap; } }
  t.right += 1;
  listlook::Fill(dc, t, selected ? listlook::kWindow : listlook::kFace);
  listlook::VLine(dc, t.left, t.top, t.bottom, listlook::kFrame);
  listlook::VLine(dc, t.right - 1, t.top, t.bottom, listlook::kFrame);
  listlook::HLine(dc, t.left, t.right, bottom ? t.bottom - 1 : t.top, listlook::kFrame);
  RECT text{t.left + listlook::Scale(3), t.top, t.right - listlook::Scale(3), t.bottom};
  listlook::Text(dc, s.font, s.tabs[size_t(index)].text, text, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX,
             IsWindowEnabled(tab) ? listlook::kText : listlook::kGrayText);
  if (selected && s.focused) {
    RECT focus{text.left, text.top + listlook::Scale(2), text.right, text.bottom - listlook::Scale(2)};
    listlook::FocusFrame(dc, focus, listlook::kText);
  }
}

void Paint(HWND tab, State* s) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(tab, &ps);
  RECT c{0, 0, 0, 0};
  GetClientRect(tab, &c);
  listlook::Fill(dc, c, listlook::kWindow);
  const Row r = LayOut(tab, *s);
  const bool bottom = AtBottom(tab);
  const int edge = bottom ? r.strip.top : r.strip.bottom - 1;  // where the display area meets the tabs
  listlook::HLine(dc, c.left, c.right, edge, listlook::kFrame);
  for (int i = 0; i < int(s->tabs.size()); ++i)
    if (i != s->selection) PaintTab(dc, tab, *s, r, i, bottom);
  if (s->selection >= 0 && s->selection < int(s->tabs.size())) PaintTab(dc, tab, *s, r, s->selection, bottom);
  if (r.arrows) {
    // The arrows cover whatever part of a tab reaches under them.
    const int left = r.strip.left + r.room;
    listlook::Fill(dc, RECT{left, r.strip.top, r.strip.right, r.strip.bottom}, listlook::kWindow);
    listlook::HLine(dc, left, r.strip.right, edge, listlook::kFrame);
    for (bool forward : {false, true}) {
      const RECT a = ArrowRect(r, forward);
      const bool usable = forward ? s->first < r.lastFirst : s->first > 0;
      listlook::Fill(dc, a, listlook::kFace);
      listlook::Frame(dc, a, listlook::kSoftFrame);
      listlook::DrawArrow(dc, a, forward ? listlook::Arrow::Right : listlook::Arrow::Left, usable ? listlook::kText : listlook::kGrayText);
    }
  }
  EndPaint(tab, &ps);
}

void OnPointerDown(HWND tab, State* s, POINT p) {
  const Row r = LayOut(tab, *s);
  if (!RectContains(r.strip, p.x, p.y)) return;
  if (r.arrows && p.x >= r.strip.left + r.room) {
    Scroll(tab, s, s->first + (p.x >= ArrowRect(r, true).left ? 1 : -1));
    return;
  }
  for (int i = 0; i < int(s->tabs.size()); ++i)
    if (RectContains(TabRect(r, *s, i), p.x, p.y)) {
      if (GetFocus() != tab) SetFocus(tab);
      if ((s = StateOf(tab))) SelectByUser(tab, s, i);
      return;
    }
}

LRESULT InsertItem(HWND tab, State* s, int at, const TCITEM* item) {
  if (!item) return -1;
  at = std::clamp(at, 0, int(s->tabs.size()));
  Tab t;
  if (item->mask & TCIF_TEXT) t.text = listlook::FromPointer(item->pszText);
  if (item->mask & TCIF_IMAGE) t.image = item->iImage;
  if (item->mask & TCIF_PARAM) t.param = item->lParam;
  s->tabs.insert(s->tabs.begin() + at, t);
  if (s->selection < 0) s->selection = 0;          // the first tab comes in selected
  else if (at <= s->selection) ++s->selection;
  InvalidateRect(tab, nullptr, FALSE);
  return at;
}

LRESULT DeleteItem(HWND tab, State* s, int at) {
  if (at < 0 || at >= int(s->tabs.size())) return FALSE;
  s->tabs.erase(s->tabs.begin() + at);
  if (s->selection == at) s->selection = -1;
  else if (s->selection > at) --s->selection;
  Scroll(tab, s, s->first);
  return TRUE;
}

LRESULT ItemInfo(HWND tab, State* s, int at, TCITEM* item, bool set) {
  if (!item || at < 0 || at >= int(s->tabs.size())) return FALSE;
  Tab& t = s->tabs[size_t(at)];
  if (set) {
    if (item->mask & TCIF_TEXT) t.text = listlook::FromPointer(item->pszText);
    if (item->mask & TCIF_IMAGE) t.image = item->iImage;
    if (item->mask & TCIF_PARAM) t.param = item->lParam;
    InvalidateRect(tab, nullptr, FALSE);
  } else {
    if (item->mask & TCIF_TEXT) listlook::CopyOut(t.text, item->pszText, item->cchTextMax);
    if (item->mask & TCIF_IMAGE) item->iImage = t.image;
    if (item->mask & TCIF_PARAM) item->lParam = t.param;
  }
  return TRUE;
}

// TCM_ADJUSTRECT: the display area is what the row of tabs leaves.
LRESULT AdjustRect(HWND tab, State* s, bool larger, RECT* r) {
  if (!r) return 0;
  const int h = RowHeight(*s) * (larger ? 1 : -1);
  if (AtBottom(tab)) r->bottom += h; else r->top -= h;
  return 0;
}

LRESULT OnTabMessage(HWND tab, State* s, UINT message, WPARAM wParam, LPARAM lParam) {
  const int index = int(INT_PTR(wParam));
  switch (message) {
    case TCM_GETITEMCOUNT: return LRESULT(s->tabs.size());
    case TCM_INSERTITEM: return InsertItem(tab, s, index, reinterpret_cast<const TCITEM*>(lParam));
    case TCM_DELETEITEM: return DeleteItem(tab, s, index);
    case TCM_DELETEALLITEMS:
      s->tabs.clear();
      s->selection = -1;
      s->first = 0;
      InvalidateRect(tab, nullptr, FALSE);
      return TRUE;
    case TCM_GETITEM: return ItemInfo(tab, s, index, reinterpret_cast<TCITEM*>(lParam), false);
    case TCM_SETITEM: return ItemInfo(tab, s, index, reinterpret_cast<TCITEM*>(lParam), true);
    case TCM_GETCURSEL: return s->selection;
    case TCM_SETCURSEL: {
      if (index < 0 || index >= int(s->tabs.size())) return -1;
      const int old = s->selection;
      s->selection = index;
      EnsureVisible(tab, s, index);
      return old;
    }
    case TCM_SETCURFOCUS: SelectByUser(tab, s, index); return 0;
    case TCM_GETITEMRECT: {
      RECT* r = reinterpret_cast<RECT*>(lParam);
      if (!r || index < 0 || index >= int(s->tabs.size())) return FALSE;
      *r = TabRect(LayOut(tab, *s), *s, index);
      return TRUE;
    }
    case TCM_ADJUSTRECT: return AdjustRect(tab, s, wParam != 0, reinterpret_cast<RECT*>(lParam));
  }
  return 0;
}

LRESULT TabProc(HWND tab, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) {
    listlook::AttachState<State>(tab);
    return 0;
  }
  State* s = StateOf(tab);
  if (!s) return DefWindowProc(tab, message, wParam, lParam);
  if (message >= TCM_FIRST && message < TCM_FIRST + 0x100) return OnTabMessage(tab, s, message, wParam, lParam);
  switch (message) {
    case WM_PAINT: Paint(tab, s); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_SIZE: Scroll(tab, s, s->first); return 0;
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_LBUTTONDOWN: OnPointerDown(tab, s, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}); return 0;
    case WM_KEYDOWN:
      if (wParam == VK_LEFT) SelectByUser(tab, s, s->selection - 1);
      else if (wParam == VK_RIGHT) SelectByUser(tab, s, s->selection + 1);
      return 0;
    case WM_SETFOCUS: case WM_KILLFOCUS:
      s->focused = message == WM_SETFOCUS;
      InvalidateRect(tab, nullptr, FALSE);
      return 0;
    case WM_ENABLE: InvalidateRect(tab, nullptr, FALSE); return 0;
    case WM_SETFONT:
      s->font = HFONT(wParam);
      if (lParam) InvalidateRect(tab, nullptr, FALSE);
      return 0;
    case WM_GETFONT: return LRESULT(s->font);
    case WM_NCDESTROY: listlook::FreeState<State>(tab); return 0;
  }
  return DefWindowProc(tab, message, wParam, lParam);
}

}  // namespace
}  // namespace platform::controls::tab

void platform::controls::RegisterTabControl() {
  WNDCLASS wc{};
  wc.lpfnWndProc = tab::TabProc;
  wc.cbWndExtra = listlook::kExtraBytes;
  wc.lpszClassName = WC_TABCONTROL;
  RegisterClass(&wc);
}
