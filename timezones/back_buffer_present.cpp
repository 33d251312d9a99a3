// Presenting the back buffer: the one step of a paint that needs the window system.
#include "timezones/clock_face.h"

#include "platform/gdi/gdi.h"
#include "platform/window/window.h"

void PresentBackBuffer(HWND window) {
  if (backBuffer.dc == nullptr) return;
  HDC windowDC = GetDC(window);
  if (windowDC == nullptr) return;
  BitBlt(windowDC, 0, 0, backBuffer.width, backBuffer.height, backBuffer.dc, 0, 0, SRCCOPY);
  ReleaseDC(window, windowDC);
}
