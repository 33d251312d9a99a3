// The soft input panel: an on-screen keyboard above the menu bar that types into the
// focused window by posting WM_CHAR, raised and lowered on request, and the activation
// record that keeps its state per window.
#include <algorithm>

#include "platform/gdi/gdi.h"
#include "platform/shell/internal.h"

#define WM_SIP_LOWER (WM_USER + 0x51)  // a deferred SIP_DOWN falls due

namespace platform::shell {
namespace {

constexpr const WCHAR* kClass = u"ShellInputPanel";
constexpr WCHAR kBackspace = 8;

// The keys on a grid of 24 half-key columns and 4 rows.
struct Key {
  WCHAR ch;
  int column;  // in half keys
  int span;    // in half keys
  int row;
};

constexpr Key kKeys[] = {
    {u'1', 0, 2, 0},  {u'2', 2, 2, 0},  {u'3', 4, 2, 0},  {u'4', 6, 2, 0},  {u'5', 8, 2, 0},
    {u'6', 10, 2, 0}, {u'7', 12, 2, 0}, {u'8', 14, 2, 0}, {u'9', 16, 2, 0}, {u'0', 18, 2, 0},
    {kBackspace, 20, 4, 0},
    {u'q', 1, 2, 1},  {u'w', 3, 2, 1},  {u'e', 5, 2, 1},  {u'r', 7, 2, 1},  {u't', 9, 2, 1},
    {u'y', 11, 2, 1}, {u'u', 13, 2, 1}, {u'i', 15, 2, 1}, {u'o', 17, 2, 1}, {u'p', 19, 2, 1},
    {u'a', 2, 2, 2},  {u's', 4, 2, 2},  {u'd', 6, 2, 2},  {u'f', 8, 2, 2},  {u'g', 10, 2, 2},
    {u'h', 12, 2, 2}, {u'j', 14, 2, 2}, {u'k', 16, 2, 2}, {u'l', 18, 2, 2}, {u'.', 20, 2, 2},
    {u'z', 3, 2, 3},  {u'x', 5, 2, 3},  {u'c', 7, 2, 3},  {u'v', 9, 2, 3},  {u'b', 11, 2, 3},
    {u'n', 13, 2, 3}, {u'm', 15, 2, 3}, {u' ', 17, 7, 3},
};
constexpr int kColumns = 24;
constexpr int kRows = 4;

HWND panel = nullptr;      // the keyboard window, made the first time it is raised
bool up = false;
UINT lowerTicket = 0;      // a SIP_DOWN waits for this ticket; a raise moves it on
int pressedKey = -1;

RECT KeyRect(const Key& key) {
  RECT client{};
  GetClientRect(panel, &client);
  const int width = client.right, height = client.bottom;
  return RECT{key.column * width / kColumns, key.row * height / kRows,
              (key.column + key.span) * width / kColumns, (key.row + 1) * height / kRows};
}

int KeyAt(int x, int y) {
  for (size_t i = 0; i < sizeof kKeys / sizeof kKeys[0]; ++i)
    if (RectContains(KeyRect(kKeys[i]), x, y)) return int(i);
  return -1;
}

void Paint(HWND window) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window, &ps);
  RECT client{};
  GetClientRect(window, &client);
  HBRUSH back = CreateSolidBrush(RGB(0xC6, 0xCB, 0xD6));
  FillRect(dc, &client, back);
  HBRUSH face = CreateSolidBrush(RGB(0xFF, 0xFF, 0xFF));
  HBRUSH held = CreateSolidBrush(RGB(0x31, 0x6A, 0xC5));
  HBRUSH border = CreateSolidBrush(RGB(0x6B, 0x73, 0x84));
  HFONT font = gdi::CreateDialogFont(u"Tahoma", 8, win::S().dpi);
  HGDIOBJ old = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  const int gap = std::max(1, Scaled(1));
  for (size_t i = 0; i < sizeof kKeys / sizeof kKeys[0]; ++i) {
    const Key& key = kKeys[i];
    RECT r = KeyRect(key);
    r.left += gap;
    r.top += gap;
    FillRect(dc, &r, border);
    RECT inner{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    const bool down = pressedKey == int(i);
    FillRect(dc, &inner, down ? held : face);
    SetTextColor(dc, down ? RGB(0xFF, 0xFF, 0xFF) : RGB(0, 0, 0));
    if (key.ch == kBackspace) {
      // A left arrow with a stem, drawn so that no glyph is needed.
      const int cy = (inner.top + inner.bottom) / 2, cx = (inner.left + inner.right) / 2;
      const int half = Scaled(4);
      HBRUSH ink = CreateSolidBrush(down ? RGB(0xFF, 0xFF, 0xFF) : RGB(0, 0, 0));
      const int line = std::max(1, Scaled(1));
      RECT stem{cx - half, cy, cx + half + Scaled(3), cy + line};
      FillRect(dc, &stem, ink);
      for (int d = 1; d <= Scaled(3); ++d) {
        RECT a{cx - half + d, cy - d, cx - half + d + line, cy + d + line};
        FillRect(dc, &a, ink);
      }
      DeleteObject(ink);
    } else if (key.ch != u' ') {
      WCHAR label[2] = {key.ch, 0};
      DrawText(dc, label, 1, &inner, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
  }
  SelectObject(dc, old);
  DeleteObject(font);
  DeleteObject(border);
  DeleteObject(held);
  DeleteObject(face);
  DeleteObject(back);
  EndPaint(window, &ps);
}

LRESULT InputPanelProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      Paint(window);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_LBUTTONDOWN: {
      // The key types at once, into whatever has the focus; the panel never takes it.
      pressedKey = KeyAt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      if (pressedKey >= 0) {
        if (HWND focus = GetFocus()) PostMessage(focus, WM_CHAR, WPARAM(kKeys[pressedKey].ch), 1);
        SetCapture(window);
        InvalidateRect(window, nullptr, FALSE);
      }
      return 0;
    }
    case WM_LBUTTONUP:
      if (pressedKey >= 0) {
        pressedKey = -1;
        ReleaseCapture();
        InvalidateRect(window, nullptr, FALSE);
      }
      return 0;
    case WM_SIP_LOWER:
      if (UINT(wParam) == lowerTicket) SipShowIM(SIPF_OFF);
      return 0;
    case WM_NCDESTROY:
      if (window == panel) panel = nullptr;
      up = false;
      pressedKey = -1;
      return 0;
  }
  return DefWindowProc(window, message, wParam, lParam);
}

void Show(bool raise) {
  ++lowerTicket;
  if (raise && !panel) {
    const RECT r = InputPanelRect();
    panel = CreateWindowEx(WS_EX_TOPMOST | WS_EX_NOACTIVATE, kClass, u"", WS_POPUP, r.left, r.top,
                           r.right - r.left, r.bottom - r.top, nullptr, nullptr, nullptr, nullptr);
    if (!panel) return;
  }
  if (raise == up) return;
  up = raise;
  if (panel) ShowWindow(panel, raise ? SW_SHOWNA : SW_HIDE);
  RefreshSipButtons();
}

}  // namespace

void RegisterInputPanelClass() {
  if (GetClassInfo(nullptr, kClass, nullptr)) return;
  WNDCLASS wc{};
  wc.lpfnWndProc = InputPanelProc;
  wc.lpszClassName = kClass;
  RegisterClass(&wc);
}

bool InputPanelUp() { return up; }

RECT InputPanelRect() {
  const win::State& s = win::S();
  const int bottom = s.screen.height - Scaled(kBarHeight);
  return RECT{0, bottom - Scaled(kPanelHeight), s.screen.width, bottom};
}

void PlaceInputPanel() {
  if (!panel) return;
  const RECT r = InputPanelRect();
  MoveWindow(panel, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
}

void ForgetInputPanel() {
  if (panel) DestroyWindow(panel);
  panel = nullptr;
  up = false;
  pressedKey = -1;
}

}  // namespace platform::shell

using namespace platform::shell;

BOOL SipShowIM(DWORD flags) {
  Show((flags & SIPF_ON) != 0);
  return TRUE;
}

BOOL SHSipPreference(HWND window, int request) {
  (void)window;
  switch (request) {
    case SIP_UP:
    case SIP_FORCEUP:
      Show(true);
      return TRUE;
    case SIP_DOWN:
      // Lowered only when the messages now waiting are handled, so that focus moving from
      // one edit box to the next does not drop and raise the panel.
      if (!up || !panel) return TRUE;
      PostMessage(panel, WM_SIP_LOWER, ++lowerTicket, 0);
      return TRUE;
    case SIP_FORCEDOWN:
      Show(false);
      return TRUE;
    case SIP_UNCHANGED:
      return TRUE;
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return FALSE;
}

BOOL SipGetInfo(SIPINFO* info) {
  if (!info || info->cbSize < sizeof(SIPINFO)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  info->fdwFlags = (up ? SIPF_ON : SIPF_OFF) | SIPF_DOCKED;
  info->rcSipRect = InputPanelRect();
  info->rcVisibleDesktop = WorkArea(true);
  if (up) info->rcVisibleDesktop.bottom = std::max(info->rcVisibleDesktop.top, info->rcSipRect.top);
  info->dwImDataSize = 0;
  info->pvImData = nullptr;
  return TRUE;
}

BOOL SHHandleWMActivate(HWND window, WPARAM wParam, LPARAM lParam, SHACTIVATEINFO* info,
                        DWORD flags) {
  (void)lParam;
  (void)flags;
  if (!info || info->cbSize < sizeof(SHACTIVATEINFO)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (LOWORD(wParam) == WA_INACTIVE) {
    // Remember how this window leaves the panel, and where its focus was.
    HWND focus = GetFocus();
    info->hwndLastFocus = (focus && (focus == window || IsChild(window, focus))) ? focus : nullptr;
    info->fSipUp = up ? 1 : 0;
    info->fSipOnDeactivation = up ? 1 : 0;
    info->fActive = 0;
  } else {
    info->fActive = 1;
    Show(info->fSipUp != 0);
  }
  return TRUE;
}
