// The idle-cost program: a full-screen window in the real SDL back end that repaints the
// Clocks page's frame once a second, for comparing with a plain X11 clock. It prints one
// line when its first frame has gone to the display: milliseconds since the launch time
// in $TICK_CLOCK_LAUNCH_NS (nanoseconds of the real-time clock), when that is set.
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "bench/clock_frame.h"
#include "platform/backends/backend.h"
#include "platform/gdi/gdi.h"
#include "platform/window/window.h"

namespace {

const UINT_PTR kTick = 1;
bool firstShown = false;

void ReportFirstFrame() {
  timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  const long long nowNs = (long long)now.tv_sec * 1000000000LL + now.tv_nsec;
  const char* launch = std::getenv("TICK_CLOCK_LAUNCH_NS");
  if (launch && *launch) std::printf("first frame %.1f ms after launch\n", double(nowNs - std::atoll(launch)) / 1e6);
  else std::printf("first frame shown\n");
  std::fflush(stdout);
}

LRESULT TickProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      SetTimer(window, kTick, 1000, nullptr);
      return 0;
    case WM_TIMER:
      InvalidateRect(window, nullptr, FALSE);
      return 0;
    case WM_ERASEBKGND:
      return 1;  // the frame covers everything
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(window, &ps);
      RECT client;
      GetClientRect(window, &client);
      PaintClockFrame(window, dc, client.right, client.bottom);
      EndPaint(window, &ps);
      if (!firstShown) {
        firstShown = true;
        MSG pending;
        // With nothing else queued this sends the screen to the display now.
        PeekMessage(&pending, nullptr, 0, 0, PM_NOREMOVE);
        ReportFirstFrame();
      }
      return 0;
    }
    case WM_DESTROY:
      KillTimer(window, kTick);
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProc(window, message, wParam, lParam);
}

}  // namespace

int main(int argc, char** argv) {
  int exitCode = 0;
  if (!platform::Start(argc, argv, &exitCode)) return exitCode;
  WNDCLASS tickClass{};
  tickClass.lpfnWndProc = TickProc;
  tickClass.lpszClassName = u"TickClock";
  RegisterClass(&tickClass);
  CreateWindow(u"TickClock", u"Tick clock", WS_POPUP | WS_VISIBLE, 0, 0, GetSystemMetrics(SM_CXSCREEN),
               GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr, nullptr, nullptr);
  MSG msg;
  while (GetMessage(&msg, nullptr, 0, 0)) DispatchMessage(&msg);
  platform::Stop();
  return int(msg.wParam);
}
