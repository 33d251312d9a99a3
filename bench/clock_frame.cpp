// One frame of the Clocks page (portrait placement): back buffer, three face pictures
// loaded from the program directory and copied with black as the transparent colour,
// the hands, the copy to the window, and freeing everything again.
#include "bench/clock_frame.h"

#include "platform/gdi/gdi.h"
#include "platform/system/clock.h"
#include "timezones/clock_face.h"

void PaintClockFrame(HWND window, HDC paintDC, int width, int height) {
  CreateBackBuffer(paintDC, width, height);
  SYSTEMTIME now;
  GetLocalTime(&now);
  const ClockFace& face = clockFaces[0];
  HDC pictures = CreateCompatibleDC(backBuffer.dc);
  HBITMAP big = SHLoadDIBitmap(face.bigPath);
  HBITMAP small1 = SHLoadDIBitmap(face.smallPath);
  HBITMAP small2 = SHLoadDIBitmap(face.smallPath);
  HGDIOBJ old = SelectObject(pictures, big);
  TransparentBlt(backBuffer.dc, 15, 15, 100, 100, pictures, 0, 0, 100, 100, RGB(0, 0, 0));
  SelectObject(pictures, small1);
  TransparentBlt(backBuffer.dc, 5, 127, 70, 70, pictures, 0, 0, 70, 70, RGB(0, 0, 0));
  SelectObject(pictures, small2);
  TransparentBlt(backBuffer.dc, 119, 127, 70, 70, pictures, 0, 0, 70, 70, RGB(0, 0, 0));
  SelectObject(backBuffer.dc, GetStockObject(BLACK_PEN));
  DrawBigClockHands(backBuffer.dc, &now, 65, 64);
  DrawSmallClockHands(backBuffer.dc, &now, 29, 151);
  DrawSmallClockHands(backBuffer.dc, &now, 142, 151);
  PresentBackBuffer(window);
  SelectObject(pictures, old);
  FreeBackBuffer();
  DeleteDC(pictures);
  DeleteObject(big);
  DeleteObject(small1);
  DeleteObject(small2);
}
