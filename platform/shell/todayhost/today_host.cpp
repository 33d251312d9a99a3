// The Today screen's window: a full-screen shell window with the date across the top and
// the item under it, the Today background behind both, the answers to the item's
// messages, the refresh query on a timer, the menu bar, turning with the screen, and the
// program's run from start to quit.
#include <cstdio>

#include "platform/controls/controls.h"
#include "platform/shell/shell.h"
#include "platform/shell/todayhost/today_host.h"
#include "platform/system/clock.h"

namespace {

HINSTANCE hostInstance = nullptr;   // the program's module
HWND hostWindow = nullptr;          // the Today screen
TodaySettings settings;             // the item and its flags, as the settings file holds them
WCHAR shownDate[64] = {};           // the date the header shows, to see the day change

const WCHAR kHostClass[] = u"TodayScreen";

int Scaled(int pixels) {
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
  ReleaseDC(nullptr, screen);
  return pixels * dpi / 96;
}

int HeaderHeight() { return Scaled(22); }

// ---- the Today background ---------------------------------------------------------------

// A shade from pale blue under the navigation bar to white at the screen's foot.
COLORREF BackgroundAt(int hostY, int hostHeight) {
  const int span = hostHeight > 1 ? hostHeight - 1 : 1;
  const int t = hostY < 0 ? 0 : hostY > span ? span : hostY;
  auto mix = [&](int top, int foot) { return top + (foot - top) * t / span; };
  return RGB(mix(0xC6, 0xFF), mix(0xD6, 0xFF), mix(0xF4, 0xFF));
}

// Paints the background into `part` of a DC whose origin stands `originY` pixels below
// the top of the host's client area; rows of one colour are filled together.
void DrawTodayBackground(HDC dc, const RECT& part, int originY) {
  RECT client{};
  GetClientRect(hostWindow, &client);
  for (int y = part.top; y < part.bottom;) {
    const COLORREF colour = BackgroundAt(originY + y, client.bottom);
    int end = y + 1;
    while (end < part.bottom && BackgroundAt(originY + end, client.bottom) == colour) ++end;
    RECT band{part.left, y, part.right, end};
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &band, brush);
    DeleteObject(brush);
    y = end;
  }
}

LRESULT DrawWatermark(const TODAYDRAWWATERMARKINFO* info) {
  if (!info || !info->hdc) return FALSE;
  POINT origin{0, 0};
  MapWindowPoints(info->hwnd, hostWindow, &origin, 1);
  DrawTodayBackground(info->hdc, info->rc, origin.y);
  return TRUE;
}

LRESULT TodayColour(WPARAM which) {
  switch (which) {
    case TODAYCOLOR_HIGHLIGHT: return LRESULT(RGB(0x10, 0x3C, 0xA0));
    case TODAYCOLOR_HIGHLIGHTEDTEXT: return LRESULT(RGB(0xFF, 0xFF, 0xFF));
  }
  return LRESULT(RGB(0, 0, 0));
}

// ---- the date header --------------------------------------------------------------------

void FormatToday(WCHAR* out, size_t units) {
  static const char* const days[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
  static const char* const months[] = {"January", "February", "March",     "April",   "May",      "June",
                                       "July",    "August",   "September", "October", "November", "December"};
  SYSTEMTIME now;
  GetLocalTime(&now);
  char text[64];
  std::snprintf(text, sizeof text, "%s, %s %d, %d", days[now.wDayOfWeek % 7], months[(now.wMonth + 11) % 12],
                int(now.wDay), int(now.wYear));
  size_t i = 0;
  for (; text[i] && i + 1 < units; ++i) out[i] = WCHAR(static_cast<unsigned char>(text[i]));
  out[i] = 0;
}

HFONT HeaderFont() {
  LOGFONT lf{};
  lf.lfHeight = -Scaled(12);
  lf.lfWeight = FW_BOLD;
  lf.lfQuality = ANTIALIASED_QUALITY;
  const WCHAR face[] = u"Tahoma";
  for (size_t i = 0; i < sizeof face / sizeof face[0]; ++i) lf.lfFaceName[i] = face[i];
  return CreateFontIndirect(&lf);
}

void PaintHeader(HWND window) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window, &ps);
  RECT client{};
  GetClientRect(window, &client);
  FormatToday(shownDate, sizeof shownDate / sizeof shownDate[0]);
  HFONT font = HeaderFont();
  HGDIOBJ old = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, COLORREF(TodayColour(TODAYCOLOR_TEXT)));
  RECT text{Scaled(6), 0, client.right - Scaled(4), HeaderHeight()};
  DrawText(dc, shownDate, -1, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
  SelectObject(dc, old);
  DeleteObject(font);
  RECT rule{0, HeaderHeight() - Scaled(1), client.right, HeaderHeight()};
  HBRUSH line = CreateSolidBrush(RGB(0x8C, 0xA2, 0xD6));
  FillRect(dc, &rule, line);
  DeleteObject(line);
  EndPaint(window, &ps);
}

// ---- layout and the refresh ---------------------------------------------------------------

// The item stands under the header across the whole width, as high as it asked.
void LayOutItem() {
  HWND item = TodayItemWindow();
  if (!item) return;
  RECT client{};
  GetClientRect(hostWindow, &client);
  MoveWindow(item, 0, HeaderHeight(), client.right, int(TodayItemHeight()), TRUE);
}

void Refresh() {
  if (QueryTodayItem()) {
    LayOutItem();
    InvalidateRect(TodayItemWindow(), nullptr, TRUE);
  }
  WCHAR today[64];
  FormatToday(today, sizeof today / sizeof today[0]);
  if (std::u16string(today) != shownDate) {
    RECT header{0, 0, GetSystemMetrics(SM_CXSCREEN), HeaderHeight()};
    InvalidateRect(hostWindow, &header, TRUE);
  }
}

void OpenItemOptions() {
  DWORD flags = 0;
  if (!RunTodayItemOptions(hostWindow, &flags)) return;
  settings.flags = flags;
  if (!WriteTodaySettings(settings))
    MessageBox(hostWindow, u"The item's settings could not be saved.", u"Today", MB_OK | MB_ICONWARNING);
}

LRESULT OnCommand(WORD command) {
  switch (command) {
    case IDM_TODAY_OPTIONS: OpenItemOptions(); return 0;
    case IDM_TODAY_QUIT: PostQuitMessage(0); return 0;
  }
  return 0;
}

LRESULT TodayHostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case TODAYM_GETCOLOR:
      return TodayColour(wParam);
    case TODAYM_DRAWWATERMARK:
      return DrawWatermark(reinterpret_cast<const TODAYDRAWWATERMARKINFO*>(lParam));
    case WM_ERASEBKGND: {
      RECT client{};
      GetClientRect(window, &client);
      DrawTodayBackground(HDC(wParam), client, 0);
      return TRUE;
    }
    case WM_PAINT:
      PaintHeader(window);
      return 0;
    case WM_SIZE:
      LayOutItem();
      InvalidateRect(window, nullptr, TRUE);
      return 0;
    case WM_TIMER:
      if (wParam == TODAY_REFRESH_TIMER) Refresh();
      return 0;
    case WM_COMMAND:
      return OnCommand(LOWORD(wParam));
    case WM_CLOSE:
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProc(window, message, wParam, lParam);
}

bool CreateHostWindow() {
  WNDCLASS wc{};
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = TodayHostProc;
  wc.hInstance = hostInstance;
  wc.lpszClassName = kHostClass;
  RegisterClass(&wc);
  hostWindow = CreateWindowEx(0, kHostClass, u"Today", WS_POPUP | WS_VISIBLE, 0, 0, CW_USEDEFAULT, CW_USEDEFAULT,
                              nullptr, nullptr, hostInstance, nullptr);
  if (!hostWindow) return false;
  SHINITDLGINFO info{SHIDIM_FLAGS, hostWindow, SHIDIF_SIZEDLGFULLSCREEN};
  SHInitDialog(&info);
  SHMENUBARINFO bar{};
  bar.cbSize = sizeof bar;
  bar.hwndParent = hostWindow;
  bar.nToolBarId = IDR_TODAY_MENUBAR;
  bar.hInstRes = hostInstance;
  SHCreateMenuBar(&bar);
  SetForegroundWindow(hostWindow);
  return true;
}

}  // namespace

void RegisterTodayHostResources(HINSTANCE instance) {
  namespace res = platform::resources;
  res::AddString(instance, IDS_TODAY_MENU, u"Menu");
  res::AddMenu(instance, IDR_TODAY_MENUBAR,
               {{u"Menu", 0, {{u"Item Options...", IDM_TODAY_OPTIONS, {}}, {nullptr, 0, {}}, {u"Quit", IDM_TODAY_QUIT, {}}}}});
  res::AddMenuBar(instance, IDR_TODAY_MENUBAR, {IDR_TODAY_MENUBAR, {{IDM_TODAY_MENU, IDS_TODAY_MENU, true, 0}}});
}

int TodayHostMain(HINSTANCE instance) {
  hostInstance = instance;
  settings = ReadTodaySettings();
  if (!CreateHostWindow()) return 1;
  if (LoadTodayItem(hostWindow, settings) && QueryTodayItem()) LayOutItem();
  SetTimer(hostWindow, TODAY_REFRESH_TIMER, TODAY_REFRESH_MS, nullptr);
  MSG msg{};
  while (GetMessage(&msg, nullptr, 0, 0)) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  KillTimer(hostWindow, TODAY_REFRESH_TIMER);
  UnloadTodayItem();
  DestroyWindow(hostWindow);
  hostWindow = nullptr;
  return int(msg.wParam);
}
