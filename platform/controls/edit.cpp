// The single-line edit control: typing through WM_CHAR (so that a subclass procedure
// can filter it), caret and selection by keys and pointer, horizontal scrolling, the
// length limit and the notifications to the parent.
#include <algorithm>

#include "platform/controls/internal.h"
#include "platform/controls/look.h"

namespace platform::controls {
namespace {

using namespace look;

constexpr size_t kDefaultLimit = 32767;       // what the user may type before EM_LIMITTEXT
constexpr size_t kLargestLimit = 0x7FFFFFFE;  // EM_LIMITTEXT 0

struct Edit {
  HFONT font = nullptr;
  std::u16string text;
  size_t anchor = 0;  // the end of the selection that stays
  size_t caret = 0;   // the end that moves; the insertion point
  size_t limit = kDefaultLimit;
  int scroll = 0;     // pixels of text scrolled out at the left
  bool focused = false;
  bool dragging = false;
};

DWORD StyleOf(HWND window) { return DWORD(GetWindowLong(window, GWL_STYLE)); }
size_t Low(const Edit* e) { return std::min(e->anchor, e->caret); }
size_t High(const Edit* e) { return std::max(e->anchor, e->caret); }

std::u16string Shown(HWND window, const Edit* e) {
  if (StyleOf(window) & ES_PASSWORD) return std::u16string(e->text.size(), u'*');
  return e->text;
}

// A device context with the control's font, for measuring outside painting.
class Measure {
 public:
  Measure(HWND window, const Edit* e) : window_(window), dc_(GetDC(window)) { old_ = SelectObject(dc_, FontOr(e->font)); }
  ~Measure() {
    SelectObject(dc_, old_);
    ReleaseDC(window_, dc_);
  }
  HDC dc() const { return dc_; }

 private:
  HWND window_;
  HDC dc_;
  HGDIOBJ old_;
};

int Width(HDC dc, const std::u16string& text, size_t count) {
  if (count == 0) return 0;
  SIZE extent{};
  GetTextExtentPoint32(dc, text.c_str(), int(std::min(count, text.size())), &extent);
  return int(extent.cx);
}

int Margin() { return Scale(2); }

RECT TextArea(HWND window) {
  RECT client;
  GetClientRect(window, &client);
  return RECT{Margin(), 0, std::max<LONG>(Margin(), client.right - Margin()), client.bottom};
}

// How far right and centred text stands from the left edge of the text area. A text that
// does not fit scrolls as a left-aligned one does.
int AlignmentShift(HWND window, HDC dc, const std::u16string& shown) {
  const DWORD align = StyleOf(window) & (ES_CENTER | ES_RIGHT);
  if (!align) return 0;
  const RECT area = TextArea(window);
  const int room = area.right - area.left - 1 - Width(dc, shown, shown.size());  // 1: the caret at the end
  if (room <= 0) return 0;
  return (align & ES_RIGHT) ? room : room / 2;
}

// The character boundary nearest to x (client pixels).
size_t IndexAt(HWND window, const Edit* e, int x) {
  Measure m(window, e);
  const std::u16string shown = Shown(window, e);
  const int target = x - Margin() + e->scroll - AlignmentShift(window, m.dc(), shown);
  size_t low = 0, high = shown.size();
  while (low < high) {  // the first boundary whose right half-character lies past target
    const size_t mid = (low + high) / 2;
    const int middle = (Width(m.dc(), shown, mid) + Width(m.dc(), shown, mid + 1)) / 2;
    if (middle < target) low = mid + 1;
    else high = mid;
  }
  return low;
}

void KeepCaretVisible(HWND window, Edit* e) {
  if (!(StyleOf(window) & ES_AUTOHSCROLL)) {
    e->scroll = 0;
    return;
  }
  Measure m(window, e);
  const std::u16string shown = Shown(window, e);
  const RECT area = TextArea(window);
  const int width = std::max<int>(1, area.right - area.left - 1);
  const int caretX = Width(m.dc(), shown, e->caret);
  const int total = Width(m.dc(), shown, shown.size());
  if (caretX - e->scroll < 0) e->scroll = std::max(0, caretX - width / 3);
  if (caretX - e->scroll > width) e->scroll = caretX - width;
  if (total - e->scroll < width) e->scroll = std::max(0, total - width);
}

void Changed(HWND window, Edit* e) {
  KeepCaretVisible(window, e);
  Notify(window, EN_UPDATE);
  InvalidateRect(window, nullptr, FALSE);
  Notify(window, EN_CHANGE);
}

void Moved(HWND window, Edit* e) {
  KeepCaretVisible(window, e);
  InvalidateRect(window, nullptr, FALSE);
}

// How much of `insert` fits without passing the limit or, without ES_AUTOHSCROLL, the width.
size_t Fitting(HWND window, const Edit* e, const std::u16string& insert) {
  const size_t kept = e->text.size() - (High(e) - Low(e));
  size_t fits = kept >= e->limit ? 0 : std::min(insert.size(), e->limit - kept);
  if (!(StyleOf(window) & ES_AUTOHSCROLL) && fits > 0) {
    Measure m(window, e);
    const RECT area = TextArea(window);
    for (; fits > 0; --fits) {
      std::u16string next = e->text;
      next.replace(Low(e), High(e) - Low(e), insert.substr(0, fits));
      if (StyleOf(window) & ES_PASSWORD) next.assign(next.size(), u'*');
      if (Width(m.dc(), next, next.size()) <= area.right - area.left) break;
    }
  }
  return fits;
}

// Replaces the selection with `insert` (or as much as fits), caret after it.
void ReplaceSelection(HWND window, Edit* e, const std::u16string& insert) {
  const size_t fits = Fitting(window, e, insert);
  if (fits < insert.size()) Notify(window, EN_MAXTEXT);
  if (fits == 0 && Low(e) == High(e)) return;
  const size_t at = Low(e);
  e->text.replace(at, High(e) - at, insert.substr(0, fits));
  e->anchor = e->caret = at + fits;
  Changed(window, e);
}

void DeleteOne(HWND window, Edit* e, bool before) {
  if (Low(e) == High(e)) {
    if (before && e->caret == 0) return;
    if (!before && e->caret >= e->text.size()) return;
    e->anchor = before ? e->caret - 1 : e->caret + 1;
  }
  ReplaceSelection(window, e, u"");
}

void Char(HWND window, Edit* e, WCHAR ch) {
  const DWORD style = StyleOf(window);
  if (style & ES_READONLY) return;
  if (ch == VK_BACK) {
    DeleteOne(window, e, true);
    return;
  }
  if (ch < 0x20 || ch == 0x7F) return;  // control characters: Return, Escape, Tab, Ctrl+letter
  if ((style & ES_NUMBER) && (ch < u'0' || ch > u'9')) {
    MessageBeep(MB_OK);
    return;
  }
  ReplaceSelection(window, e, std::u16string(1, ch));
}

void MoveCaret(HWND window, Edit* e, size_t to, bool extend) {
  e->caret = std::min(to, e->text.size());
  if (!extend) e->anchor = e->caret;
  Moved(window, e);
}

void KeyDown(HWND window, Edit* e, WPARAM key) {
  const bool shift = GetKeyState(VK_SHIFT) < 0;
  const bool selection = Low(e) != High(e);
  switch (key) {
    case VK_LEFT:
      if (selection && !shift) MoveCaret(window, e, Low(e), false);
      else MoveCaret(window, e, e->caret > 0 ? e->caret - 1 : 0, shift);
      break;
    case VK_RIGHT:
      if (selection && !shift) MoveCaret(window, e, High(e), false);
      else MoveCaret(window, e, e->caret + 1, shift);
      break;
    case VK_HOME: MoveCaret(window, e, 0, shift); break;
    case VK_END: MoveCaret(window, e, e->text.size(), shift); break;
    case VK_DELETE:
      if (!(StyleOf(window) & ES_READONLY)) DeleteOne(window, e, false);
      break;
  }
}

void PointerDown(HWND window, Edit* e, LPARAM point) {
  if (GetFocus() != window) SetFocus(window);
  MoveCaret(window, e, IndexAt(window, e, GET_X_LPARAM(point)), GetKeyState(VK_SHIFT) < 0);
  SetCapture(window);
  e->dragging = true;
}

void PointerMove(HWND window, Edit* e, LPARAM point) {
  if (e->dragging) MoveCaret(window, e, IndexAt(window, e, GET_X_LPARAM(point)), true);
}

void PointerUp(HWND window, Edit* e) {
  if (!e->dragging) return;
  e->dragging = false;
  ReleaseCapture();
}

void Focus(HWND window, Edit* e, bool focused) {
  e->focused = focused;
  InvalidateRect(window, nullptr, FALSE);
  Notify(window, focused ? EN_SETFOCUS : EN_KILLFOCUS);
}

// EM_SETSEL: start -1 drops the selection; end -1 (or past the text) is the end.
void SetSelection(HWND window, Edit* e, LONG_PTR start, LONG_PTR end) {
  const size_t size = e->text.size();
  if (int(start) == -1) {
    e->anchor = e->caret;
  } else {
    e->anchor = start < 0 ? 0 : std::min(size_t(start), size);
    e->caret = (end < 0 || size_t(end) > size) ? size : size_t(end);
  }
  Moved(window, e);
}

LRESULT GetSelection(const Edit* e, WPARAM start, LPARAM end) {
  if (start) *reinterpret_cast<DWORD*>(start) = DWORD(Low(e));
  if (end) *reinterpret_cast<DWORD*>(end) = DWORD(High(e));
  if (High(e) > 0xFFFF) return -1;  // the packed answer has room for 16 bits each
  return MAKELRESULT(Low(e), High(e));
}

void SetText(HWND window, Edit* e, const WCHAR* text) {
  e->text = text ? text : u"";
  e->anchor = e->caret = 0;
  e->scroll = 0;
  Changed(window, e);  // a single-line edit reports text set from outside too
}

LRESULT GetText(const Edit* e, WPARAM size, LPARAM buffer) {
  WCHAR* out = reinterpret_cast<WCHAR*>(buffer);
  if (!out || size == 0) return 0;
  const size_t n = std::min(e->text.size(), size_t(size) - 1);
  std::copy(e->text.begin(), e->text.begin() + long(n), out);
  out[n] = 0;
  return LRESULT(n);
}

void DrawRun(HDC dc, const std::u16string& shown, size_t from, size_t to, int x0, int y, const RECT& clip,
             COLORREF colour) {
  if (from >= to) return;
  SetTextColor(dc, colour);
  ExtTextOut(dc, x0 + Width(dc, shown, from), y, ETO_CLIPPED, &clip, shown.c_str() + from, UINT(to - from), nullptr);
}

void Paint(HWND window, const Edit* e) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window, &ps);
  RECT client;
  GetClientRect(window, &client);
  const bool enabled = IsWindowEnabled(window);
  Fill(dc, client, enabled ? kWhite : kFace);
  HGDIOBJ oldFont = SelectObject(dc, FontOr(e->font));
  SetBkMode(dc, TRANSPARENT);
  const std::u16string shown = Shown(window, e);
  const RECT area = TextArea(window);
  const int height = TextHeight(dc);
  const int y = (client.bottom - height) / 2;
  const int x0 = area.left - e->scroll + AlignmentShift(window, dc, shown);
  const COLORREF colour = enabled ? kText : kDisabledText;
  const bool selection = e->focused && Low(e) != High(e);
  if (selection) {
    RECT band{x0 + Width(dc, shown, Low(e)), y, x0 + Width(dc, shown, High(e)), y + height};
    Fill(dc, RectIntersect(band, area), kHighlight);
    DrawRun(dc, shown, 0, Low(e), x0, y, area, colour);
    DrawRun(dc, shown, Low(e), High(e), x0, y, area, kHighlightText);
    DrawRun(dc, shown, High(e), shown.size(), x0, y, area, colour);
  } else {
    DrawRun(dc, shown, 0, shown.size(), x0, y, area, colour);
  }
  if (e->focused) {
    const int x = std::max<int>(area.left - 1, std::min<int>(x0 + Width(dc, shown, e->caret), area.right));
    Fill(dc, RECT{x, y, x + 1, y + height}, kText);
  }
  SelectObject(dc, oldFont);
  EndPaint(window, &ps);
}

void Create(HWND window, const CREATESTRUCT* cs) {
  Edit* e = CreateRecord<Edit>(window);
  if (cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) e->text = cs->lpszName;
}

LRESULT EditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Edit* e = Record<Edit>(window);
  if (!e && message != WM_CREATE) return DefWindowProc(window, message, wParam, lParam);
  switch (message) {
    case WM_CREATE: Create(window, reinterpret_cast<const CREATESTRUCT*>(lParam)); return 0;
    case WM_NCDESTROY: DeleteRecord<Edit>(window); return 0;
    case WM_PAINT: Paint(window, e); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_SIZE: KeepCaretVisible(window, e); return 0;
    case WM_CHAR: Char(window, e, WCHAR(wParam)); return 0;
    case WM_KEYDOWN: KeyDown(window, e, wParam); return 0;
    case WM_LBUTTONDOWN: PointerDown(window, e, lParam); return 0;
    case WM_MOUSEMOVE: PointerMove(window, e, lParam); return 0;
    case WM_LBUTTONUP: PointerUp(window, e); return 0;
    case WM_CAPTURECHANGED: e->dragging = false; return 0;
    case WM_SETFOCUS: Focus(window, e, true); return 0;
    case WM_KILLFOCUS: Focus(window, e, false); return 0;
    case WM_GETDLGCODE: return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    case WM_SETTEXT: SetText(window, e, reinterpret_cast<const WCHAR*>(lParam)); return TRUE;
    case WM_GETTEXT: return GetText(e, wParam, lParam);
    case WM_GETTEXTLENGTH: return LRESULT(e->text.size());
    case WM_SETFONT:
      e->font = HFONT(wParam);
      if (lParam) InvalidateRect(window, nullptr, TRUE);
      return 0;
    case WM_GETFONT: return LRESULT(e->font);
    case WM_ENABLE: InvalidateRect(window, nullptr, TRUE); return 0;
    case EM_GETSEL: return GetSelection(e, wParam, lParam);
    case EM_SETSEL: SetSelection(window, e, LONG_PTR(int(wParam)), lParam); return 0;
    case EM_REPLACESEL: {
      const WCHAR* text = reinterpret_cast<const WCHAR*>(lParam);
      ReplaceSelection(window, e, text ? text : u"");
      return 0;
    }
    case EM_LIMITTEXT: e->limit = wParam ? std::min<size_t>(wParam, kLargestLimit) : kLargestLimit; return 0;
    default: return DefWindowProc(window, message, wParam, lParam);
  }
}

}  // namespace

void RegisterEdit() { look::RegisterControlClass(WC_EDIT, EditProc); }

}  // namespace platform::controls
