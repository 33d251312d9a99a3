// The navigation bar across the top of the screen: the foreground window's title in
// white on the dark blue bar and, for a shell dialog that asked for it, the "ok" button
// that sends IDOK to that dialog.
#include "platform/gdi/gdi.h"
#include "platform/shell/internal.h"

namespace platform::shell {
namespace {

constexpr const WCHAR* kClass = u"ShellNavigationBar";
HWND bar = nullptr;        // the bar, while the shell runs
bool pressed = false;      // the "ok" button is held down
bool tracking = false;     // a press started on the button

// The shell dialog with a Done button now in front, if any.
HWND DoneTarget() {
  HWND active = GetActiveWindow();
  DWORD flags = 0;
  if (active && IsShellDialog(active, &flags) && (flags & SHIDIF_DONEBUTTON)) return active;
  return nullptr;
}

RECT OkRect() {
  RECT client{};
  GetClientRect(bar, &client);
  const int w = Scaled(30), h = Scaled(18);
  const int right = client.right - Scaled(4);
  const int top = (client.bottom - h) / 2;
  return RECT{right - w, top, right, top + h};
}

HFONT BarFont(int weight) {
  LOGFONT lf{};
  lf.lfHeight = -Scaled(12);
  lf.lfWeight = weight;
  lf.lfQuality = ANTIALIASED_QUALITY;
  const WCHAR face[] = u"Tahoma";
  for (size_t i = 0; i < sizeof face / sizeof face[0]; ++i) lf.lfFaceName[i] = face[i];
  return CreateFontIndirect(&lf);
}

void Paint(HWND window) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window, &ps);
  RECT client{};
  GetClientRect(window, &client);
  // A vertical shade from the bar's lighter top to its darker foot.
  const int h = client.bottom > 0 ? client.bottom : 1;
  for (int y = 0; y < client.bottom; ++y) {
    const int r = 0x24 - 0x18 * y / h, g = 0x5A - 0x2C * y / h, b = 0xC8 - 0x50 * y / h;
    HBRUSH line = CreateSolidBrush(RGB(r, g, b));
    RECT row{0, y, client.right, y + 1};
    FillRect(dc, &row, line);
    DeleteObject(line);
  }
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(0xFF, 0xFF, 0xFF));
  const bool done = DoneTarget() != nullptr;
  const RECT ok = OkRect();
  HFONT title = BarFont(FW_BOLD);
  HGDIOBJ old = SelectObject(dc, title);
  WCHAR text[256] = {};
  if (HWND active = GetActiveWindow()) GetWindowText(active, text, 256);
  RECT titleRect{Scaled(6), 0, done ? ok.left - Scaled(4) : client.right - Scaled(4), client.bottom};
  DrawText(dc, text, -1, &titleRect, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
  if (done) {
    // The platform's "ok": white letters in a white ring, filled while held down.
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(0xFF, 0xFF, 0xFF));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HBRUSH fill = pressed ? CreateSolidBrush(RGB(0xFF, 0xFF, 0xFF)) : nullptr;
    HGDIOBJ oldBrush = SelectObject(dc, fill ? fill : GetStockObject(NULL_BRUSH));
    RoundRect(dc, ok.left, ok.top, ok.right, ok.bottom, Scaled(16), Scaled(16));
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    if (fill) DeleteObject(fill);
    DeleteObject(pen);
    SetTextColor(dc, pressed ? RGB(0x10, 0x3C, 0xA0) : RGB(0xFF, 0xFF, 0xFF));
    RECT label = ok;
    DrawText(dc, u"ok", -1, &label, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
  SelectObject(dc, old);
  DeleteObject(title);
  EndPaint(window, &ps);
}

bool InOk(LPARAM lParam) {
  const RECT ok = OkRect();
  const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
  return x >= ok.left && x < ok.right && y >= 0 && y < Scaled(kBarHeight);
}

LRESULT NavigationBarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      Paint(window);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_LBUTTONDOWN:
      if (DoneTarget() && InOk(lParam)) {
        tracking = pressed = true;
        SetCapture(window);
        InvalidateRect(window, nullptr, FALSE);
      }
      return 0;
    case WM_MOUSEMOVE:
      if (tracking && pressed != InOk(lParam)) {
        pressed = !pressed;
        InvalidateRect(window, nullptr, FALSE);
      }
      return 0;
    case WM_LBUTTONUP:
      if (tracking) {
        const bool fire = InOk(lParam);
        tracking = pressed = false;
        ReleaseCapture();
        InvalidateRect(window, nullptr, FALSE);
        // The dialog hears it as it would hear its own Done button.
        if (HWND target = fire ? DoneTarget() : nullptr) SendMessage(target, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
      }
      return 0;
    case WM_NCDESTROY:
      if (window == bar) bar = nullptr;
      tracking = pressed = false;
      return 0;
  }
  return DefWindowProc(window, message, wParam, lParam);
}

}  // namespace

void CreateNavigationBar() {
  WNDCLASS wc{};
  wc.lpfnWndProc = NavigationBarProc;
  wc.lpszClassName = kClass;
  if (!GetClassInfo(nullptr, kClass, nullptr)) RegisterClass(&wc);
  if (bar) return;
  bar = CreateWindowEx(WS_EX_TOPMOST | WS_EX_NOACTIVATE, kClass, u"", WS_POPUP, 0, 0,
                       win::S().screen.width, Scaled(kBarHeight), nullptr, nullptr, nullptr, nullptr);
  UpdateNavigationBar();
}

void UpdateNavigationBar() {
  if (!bar) return;
  if (BarsInUse() && !IsWindowVisible(bar)) ShowWindow(bar, SW_SHOWNA);
  if (!BarsInUse() && IsWindowVisible(bar)) ShowWindow(bar, SW_HIDE);
  if (tracking && !DoneTarget()) {
    tracking = pressed = false;
    ReleaseCapture();
  }
  InvalidateRect(bar, nullptr, FALSE);
}

void PlaceNavigationBar() {
  if (bar) MoveWindow(bar, 0, 0, win::S().screen.width, Scaled(kBarHeight), TRUE);
}

HWND NavigationBar() { return bar; }

}  // namespace platform::shell
