// The combo box as a drop-down list ("ComboBox", CBS_DROPDOWNLIST): items, sorting,
// selection, prefix search, the closed box's drawing and its keyboard and pointer input.
#include <algorithm>

#include "platform/controls/combo_internal.h"
#include "platform/controls/internal.h"

namespace platform::controls::combo {

State* StateOf(HWND combo) { return listlook::StateOf<State>(combo); }

int ItemHeight(const State& s) { return listlook::LineHeight(s.font) + listlook::Scale(3); }

namespace {

int ClosedHeight(const State& s) { return listlook::LineHeight(s.font) + listlook::Scale(7); }
int ArrowWidth() { return listlook::Scale(13); }

// Resizes the box to its closed height, keeping its place.
void FitClosedHeight(HWND combo, State* s) {
  s->closedHeight = ClosedHeight(*s);
  RECT r{0, 0, 0, 0};
  GetWindowRect(combo, &r);
  if (r.bottom - r.top == s->closedHeight) return;
  s->resizing = true;
  SetWindowPos(combo, nullptr, 0, 0, r.right - r.left, s->closedHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  if (State* again = StateOf(combo)) again->resizing = false;
}

// The first item after `start` (wrapping to the top; -1 or out of range: from the top)
// whose text begins with `text`, or matches it whole when `exact`; CB_ERR when none.
int Find(const State& s, int start, const std::u16string& text, bool exact) {
  const int n = int(s.items.size());
  if (n == 0) return CB_ERR;
  const int first = (start < 0 || start >= n) ? 0 : start + 1;
  for (int k = 0; k < n; ++k) {
    const int i = (first + k) % n;
    const std::u16string& item = s.items[size_t(i)].text;
    if (exact ? listlook::CompareFolded(item, text) == 0 : listlook::StartsWithFolded(item, text)) return i;
  }
  return CB_ERR;
}

// Where CB_ADDSTRING puts `text`: after every item that does not sort after it.
int SortedPosition(const State& s, const std::u16string& text) {
  auto at = std::upper_bound(s.items.begin(), s.items.end(), text, [](const std::u16string& t, const Item& item) {
    return listlook::CompareFolded(t, item.text) < 0;
  });
  return int(at - s.items.begin());
}

void Repaint(HWND combo, State* s) {
  InvalidateRect(combo, nullptr, FALSE);
  if (s->dropped) HighlightRow(combo, std::min(s->highlight, int(s->items.size()) - 1));
}

int Insert(HWND combo, State* s, int at, const WCHAR* text) {
  s->items.insert(s->items.begin() + at, Item{listlook::FromPointer(text), 0});
  if (s->selection >= at) ++s->selection;
  if (s->dropped && s->highlight >= at) ++s->highlight;
  Repaint(combo, s);
  return at;
}

int Delete(HWND combo, State* s, int at) {
  if (at < 0 || at >= int(s->items.size())) return CB_ERR;
  s->items.erase(s->items.begin() + at);
  if (s->selection == at) s->selection = -1;
  else if (s->selection > at) --s->selection;
  if (s->highlight >= int(s->items.size())) s->highlight = int(s->items.size()) - 1;
  Repaint(combo, s);
  return int(s->items.size());
}

int SetSelection(HWND combo, State* s, WPARAM index) {
  const int i = int(INT_PTR(index));
  const bool valid = i >= 0 && i < int(s->items.size());
  s->selection = valid ? i : -1;
  if (s->dropped) HighlightRow(combo, s->selection);
  Repaint(combo, s);
  return valid ? i : CB_ERR;
}

// A selection change made by the user without the list: CBN_SELCHANGE, no close-up.
void ChooseDirectly(HWND combo, State* s, int index) {
  const int n = int(s->items.size());
  if (n == 0) return;
  index = std::clamp(index, 0, n - 1);
  if (index == s->selection) return;
  s->selection = index;
  Repaint(combo, s);
  listlook::NotifyCommand(combo, CBN_SELCHANGE);
}

// The item after `from` whose text begins with the typed character.
int ByFirstLetter(const State& s, int from, WCHAR ch) {
  return Find(s, from, std::u16string(1, ch), false);
}

// Up, Down, Page Up, Page Down, Home and End: the index they lead to from `from`.
int StepFor(UINT key, int from, int count, int page) {
  switch (key) {
    case VK_UP: return from < 0 ? 0 : from - 1;
    case VK_DOWN: return from + 1;
    case VK_PRIOR: return from - std::max(1, page - 1);
    case VK_NEXT: return from + std::max(1, page - 1);
    case VK_HOME: return 0;
    case VK_END: return count - 1;
  }
  return from;
}

bool IsMoveKey(UINT key) {
  return key == VK_UP || key == VK_DOWN || key == VK_PRIOR || key == VK_NEXT || key == VK_HOME || key == VK_END;
}

void KeyWhileDropped(HWND combo, State* s, UINT key) {
  if ((key == VK_DOWN || key == VK_UP) && GetKeyState(VK_MENU) < 0) {  // Alt+Down and Alt+Up close it again
    CloseList(combo, true);
    return;
  }
  if (IsMoveKey(key)) {
    const int n = int(s->items.size());
    if (n) HighlightRow(combo, std::clamp(StepFor(key, s->highlight, n, s->rows), 0, n - 1));
    return;
  }
  if (key == VK_RETURN || key == VK_F4 || key == VK_TAB) CloseList(combo, true);
  else if (key == VK_ESCAPE) CloseList(combo, false);
}

void KeyWhileClosed(HWND combo, State* s, UINT key) {
  const bool alt = GetKeyState(VK_MENU) < 0;
  if ((key == VK_DOWN && (s->extendedUI || alt)) || (key == VK_F4 && !s->extendedUI)) {
    OpenList(combo);
    return;
  }
  if (IsMoveKey(key)) ChooseDirectly(combo, s, StepFor(key, s->selection, int(s->items.size()), 1));
}

void OnChar(HWND combo, State* s, WCHAR ch) {
  if (ch < 0x20) return;
  if (s->dropped) {
    const int found = ByFirstLetter(*s, s->highlight, ch);
    if (found != CB_ERR) HighlightRow(combo, found);
  } else {
    const int found = ByFirstLetter(*s, s->selection, ch);
    if (found != CB_ERR) ChooseDirectly(combo, s, found);
  }
}

void Paint(HWND combo, State* s) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(combo, &ps);
  RECT r{0, 0, 0, 0};
  GetClientRect(combo, &r);
  const bool enabled = IsWindowEnabled(combo);
  const int arrow = ArrowWidth();
  RECT field{r.left + 1, r.top + 1, r.right - arrow - 1, r.bottom - 1};
  RECT button{r.right - arrow - 1, r.top + 1, r.right - 1, r.bottom - 1};
  listlook::Fill(dc, field, enabled ? listlook::kWindow : listlook::kFace);
  listlook::Fill(dc, button, s->dropped ? listlook::kTrack : listlook::kFace);
  listlook::VLine(dc, button.left, button.top, button.bottom, listlook::kSoftFrame);
  listlook::DrawArrow(dc, button, listlook::Arrow::Down, enabled ? listlook::kText : listlook::kGrayText);
  listlook::Frame(dc, r, listlook::kFrame);
  COLORREF colour = enabled ? listlook::kText : listlook::kGrayText;
  if (s->focused && !s->dropped && enabled) {
    RECT mark{field.left + 1, field.top + 1, field.right - 1, field.bottom - 1};
    listlook::Fill(dc, mark, listlook::kHighlight);
    colour = listlook::kHighlightText;
  }
  if (s->selection >= 0 && s->selection < int(s->items.size())) {
    RECT text{field.left + listlook::Scale(3), field.top, field.right - listlook::Scale(2), field.bottom};
    listlook::Text(dc, s->font, s->items[size_t(s->selection)].text, text,
               DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS, colour);
  }
  EndPaint(combo, &ps);
}

void OnPositionChanged(HWND combo, State* s, const WINDOWPOS* pos) {
  if (!pos || s->resizing) return;
  if (s->dropped) CloseList(combo, false);
  s = StateOf(combo);
  if (!s || (pos->flags & SWP_NOSIZE)) return;
  // A height other than the box's own is how relayout and templates give the list's room.
  if (pos->cy != s->closedHeight) {
    s->droppedHeight = pos->cy;
    FitClosedHeight(combo, s);
  }
}

LRESULT OnText(HWND combo, State* s, UINT message, WPARAM wParam, LPARAM lParam) {
  const bool has = s->selection >= 0 && s->selection < int(s->items.size());
  const std::u16string empty;
  const std::u16string& text = has ? s->items[size_t(s->selection)].text : empty;
  switch (message) {
    case WM_GETTEXT: return listlook::CopyOut(text, reinterpret_cast<WCHAR*>(lParam), int(wParam));
    case WM_GETTEXTLENGTH: return LRESULT(text.size());
    default: {  // WM_SETTEXT: a drop-down list can only show one of its items
      const int found = Find(*s, -1, listlook::FromPointer(reinterpret_cast<const WCHAR*>(lParam)), true);
      if (found == CB_ERR) return CB_ERR;
      SetSelection(combo, s, WPARAM(found));
      return TRUE;
    }
  }
}

// The CB_ messages.
LRESULT OnComboMessage(HWND combo, State* s, UINT message, WPARAM wParam, LPARAM lParam) {
  const int n = int(s->items.size());
  const int index = int(INT_PTR(wParam));
  const bool inRange = index >= 0 && index < n;
  const WCHAR* text = reinterpret_cast<const WCHAR*>(lParam);
  switch (message) {
    case CB_ADDSTRING: {
      const bool sorted = GetWindowLong(combo, GWL_STYLE) & CBS_SORT;
      return Insert(combo, s, sorted ? SortedPosition(*s, listlook::FromPointer(text)) : n, text);
    }
    case CB_INSERTSTRING:
      if (index == -1) return Insert(combo, s, n, text);
      return (index < 0 || index > n) ? CB_ERR : Insert(combo, s, index, text);
    case CB_DELETESTRING: return Delete(combo, s, index);
    case CB_RESETCONTENT:
      s->items.clear();
      s->selection = s->highlight = -1;
      s->top = 0;
      Repaint(combo, s);
      return CB_OKAY;
    case CB_GETCOUNT: return n;
    case CB_GETLBTEXT: {
      // The message carries no buffer size: the caller sizes it by CB_GETLBTEXTLEN.
      if (!inRange || !text) return CB_ERR;
      const std::u16string& t = s->items[size_t(index)].text;
      return listlook::CopyOut(t, const_cast<WCHAR*>(text), int(t.size()) + 1);
    }
    case CB_GETLBTEXTLEN: return inRange ? LRESULT(s->items[size_t(index)].text.size()) : CB_ERR;
    case CB_SETCURSEL: return SetSelection(combo, s, wParam);
    case CB_GETCURSEL: return s->selection;
    case CB_FINDSTRING: return Find(*s, index, listlook::FromPointer(text), false);
    case CB_FINDSTRINGEXACT: return Find(*s, index, listlook::FromPointer(text), true);
    case CB_SELECTSTRING: {
      const int found = Find(*s, index, listlook::FromPointer(text), false);
      if (found != CB_ERR) SetSelection(combo, s, WPARAM(found));
      return found;
    }
    case CB_SETITEMDATA:
      if (!inRange) return CB_ERR;
      s->items[size_t(index)].data = lParam;
      return CB_OKAY;
    case CB_GETITEMDATA: return inRange ? s->items[size_t(index)].data : CB_ERR;
    case CB_SETEXTENDEDUI: s->extendedUI = wParam != 0; return CB_OKAY;
    case CB_GETEXTENDEDUI: return s->extendedUI ? TRUE : FALSE;
    case CB_SHOWDROPDOWN:
      if (wParam && !s->dropped) OpenList(combo);
      else if (!wParam && s->dropped) CloseList(combo, false);
      return TRUE;
    case CB_GETDROPPEDSTATE: return s->dropped ? TRUE : FALSE;
    case CB_GETDROPPEDCONTROLRECT: {
      RECT* out = reinterpret_cast<RECT*>(lParam);
      if (!out) return CB_ERR;
      GetWindowRect(combo, out);
      out->bottom = out->top + std::max(s->droppedHeight, s->closedHeight);
      return TRUE;
    }
  }
  return CB_ERR;
}

LRESULT ComboProc(HWND combo, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) {
    State* s = listlook::AttachState<State>(combo);
    const CREATESTRUCT* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
    s->droppedHeight = cs ? cs->cy : 0;
    FitClosedHeight(combo, s);
    return 0;
  }
  State* s = StateOf(combo);
  if (!s) return DefWindowProc(combo, message, wParam, lParam);
  if (message >= CB_ADDSTRING && message <= CB_FINDSTRINGEXACT) return OnComboMessage(combo, s, message, wParam, lParam);
  switch (message) {
    case WM_PAINT: Paint(combo, s); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS | (s->dropped ? DLGC_WANTALLKEYS : 0);
    case WM_LBUTTONDOWN:
      SetFocus(combo);
      if ((s = StateOf(combo)) && !s->dropped) OpenList(combo);
      return 0;
    case WM_KEYDOWN:
      if (s->dropped) KeyWhileDropped(combo, s, UINT(wParam)); else KeyWhileClosed(combo, s, UINT(wParam));
      return 0;
    case WM_CHAR: OnChar(combo, s, WCHAR(wParam)); return 0;
    case WM_SETFOCUS:
      s->focused = true;
      InvalidateRect(combo, nullptr, FALSE);
      listlook::NotifyCommand(combo, CBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      if (s->dropped) CloseList(combo, false);
      if ((s = StateOf(combo))) {
        s->focused = false;
        InvalidateRect(combo, nullptr, FALSE);
        listlook::NotifyCommand(combo, CBN_KILLFOCUS);
      }
      return 0;
    case WM_CANCELMODE:
      if (s->dropped) CloseList(combo, false);
      return 0;
    case WM_ENABLE:
      if (!wParam && s->dropped) CloseList(combo, false);
      InvalidateRect(combo, nullptr, FALSE);
      return 0;
    case WM_SETFONT:
      s->font = HFONT(wParam);
      FitClosedHeight(combo, s);
      if (lParam) InvalidateRect(combo, nullptr, TRUE);
      return 0;
    case WM_GETFONT: return LRESULT(s->font);
    case WM_SETTEXT: case WM_GETTEXT: case WM_GETTEXTLENGTH: return OnText(combo, s, message, wParam, lParam);
    case WM_WINDOWPOSCHANGED:
      OnPositionChanged(combo, s, reinterpret_cast<const WINDOWPOS*>(lParam));
      return DefWindowProc(combo, message, wParam, lParam);
    case WM_DESTROY:
      if (s->list && IsWindow(s->list)) DestroyWindow(s->list);
      s->list = nullptr;
      s->dropped = false;
      return 0;
    case WM_NCDESTROY: listlook::FreeState<State>(combo); return 0;
  }
  return DefWindowProc(combo, message, wParam, lParam);
}

}  // namespace
}  // namespace platform::controls::combo

void platform::controls::RegisterComboBox() {
  WNDCLASS wc{};
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = combo::ComboProc;
  wc.cbWndExtra = listlook::kExtraBytes;
  wc.lpszClassName = WC_COMBOBOX;
  RegisterClass(&wc);
  combo::RegisterListClass();
}
