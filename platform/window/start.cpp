// Starting and stopping the window system: the interface thread, the screen, the
// desktop window, turning the screen, and the reset that tests use.
#include "platform/backends/backend.h"
#include "platform/gdi/gdi.h"
#include "platform/window/internal.h"

namespace platform::win {
namespace {

LRESULT DesktopProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ERASEBKGND) {
    RECT r{0, 0, S().screen.width, S().screen.height};
    HBRUSH brush = CreateSolidBrush(RGB(0xD6, 0xDF, 0xF7));  // the Today screen's pale blue
    FillRect(HDC(wParam), &r, brush);
    DeleteObject(brush);
    return 1;
  }
  return DefWindowProc(window, message, wParam, lParam);
}

LRESULT DialogClassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefDlgProc(window, message, wParam, lParam);
}

void CreateDesktop() {
  State& s = S();
  auto d = std::make_unique<Window>();
  d->handle = HWND(s.nextHandle);
  s.nextHandle += 4;
  d->className = u"Desktop";
  d->proc = DesktopProc;
  d->style = WS_VISIBLE;
  d->rect = RECT{0, 0, s.screen.width, s.screen.height};
  d->update = Region(d->rect);
  d->erase = true;
  s.desktop = d.get();
  s.windows[ULONG_PTR(d->handle)] = std::move(d);
}

void RegisterSystemClasses() {
  WNDCLASS dialog{};
  dialog.lpfnWndProc = DialogClassProc;
  dialog.cbWndExtra = 32;
  dialog.hbrBackground = HBRUSH(GetStockObject(WHITE_BRUSH));
  dialog.lpszClassName = WC_DIALOG;
  RegisterClass(&dialog);
  RegisterControlClasses();
}

}  // namespace

void SetScreen(int width, int height, int dpi) {
  State& s = S();
  s.screen.Resize(width, height);
  s.dpi = dpi;
  gdi::SetDisplayMetrics(width, height, dpi);
  if (s.desktop) {
    s.desktop->rect = RECT{0, 0, width, height};
    InvalidateScreenArea(s.desktop->rect);
  }
  if (s.backend) s.backend->ScreenChanged(width, height);
}

void TurnScreen() {
  State& s = S();
  // Open menus and lists belong to the old screen: whatever holds the pointer lets go first.
  if (s.capture) Send(s.capture, WM_CANCELMODE, 0, 0);
  SetScreen(s.screen.height, s.screen.width, s.dpi);
  if (s.screenTurned) {
    s.screenTurned();
  } else {
    std::vector<HWND> tops;
    for (Window* t : s.topLevels) tops.push_back(t->handle);
    for (HWND h : tops) SendMessage(h, WM_SETTINGCHANGE, SETTINGCHANGE_RESET, 0);
  }
}

void StartWindowSystem(int width, int height, int dpi, backend::Backend* backend) {
  State& s = S();
  s.interfaceThread = std::this_thread::get_id();
  StartServing();
  s.backend = backend;
  s.screen.exactCopyDamage = backend && backend->SendsOnlyChanges();
  SetScreen(width, height, dpi);
  if (!s.desktop) CreateDesktop();
  if (s.classes.empty()) RegisterSystemClasses();
  StartShellServices();
}

void ResetState() {
  State& s = S();
  StopShellServices();
  std::vector<HWND> tops;
  for (Window* t : s.topLevels) tops.push_back(t->handle);
  for (HWND h : tops)
    if (FromHandle(h)) DestroyWindow(h);
  ResetQueue();
  s.focus = s.active = s.capture = nullptr;
  for (auto& k : s.keys) k = 0;
  s.pointerDown = false;
  s.cursor = nullptr;
  s.screenTurned = nullptr;
  s.activeChanged = nullptr;
  s.titleChanged = nullptr;
  if (s.desktop) ForgetPaint(s.desktop);
}

void StopWindowSystem() {
  StopServing();
  ResetState();
  S().backend = nullptr;
}

}  // namespace platform::win

