// The Map page's dialog procedure: the UTC texts, the one-second timer and the paint of
// map, clock and day/night overlay through the back buffer.
#include "daynight/map_page.h"

#include <cstdio>

#include "daynight/overlay.h"
#include "platform/gdi/gdi.h"
#include "platform/shell/shell.h"
#include "platform/system/clock.h"
#include "shell/screen_layout.h"
#include "timezones/clock_face.h"

namespace {

#define MAP_TEXT_SIZE 32  // room for "mm/dd Wednesday" and more

const WCHAR kMapPicture[] = u"\\Program Files\\Tarvo\\Wendaro\\worldmap.bmp";
const int kMapWidth = 240;   // the map picture's size, at (0, 0) in every shape
const int kMapHeight = 140;
const COLORREF kTransparent = RGB(0, 0, 0);  // black pixels of a picture leave the frame as it is

// The clock of one screen shape: its face picture, where it goes and its hands.
struct MapClock {
  const WCHAR* picture;   // nullptr: no clock in this shape
  int x, y;               // where the face is copied, 100 x 100
  int centreX, centreY;   // the hands' centre
  void (*drawHands)(HDC, const SYSTEMTIME*, int, int);
};
const MapClock kPortraitClock = {u"\\Program Files\\Tarvo\\Wendaro\\clock1_big.bmp", 1, 140, 50, 190,
                                 DrawBigClockHands};
const MapClock kLandscapeClock = {u"\\Program Files\\Tarvo\\Wendaro\\clock1_small.bmp", 245, 25, 270, 50,
                                  DrawSmallClockHands};
const int kFaceSize = 100;

const char* const kDayNames[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

int pageWidth = 0;   // client size of the latest size message: the back buffer's size
int pageHeight = 0;

// The clock of the current screen shape, or nullptr for none (square screens).
const MapClock* ClockForLayout() {
  switch (CurrentScreenLayout()) {
    case Portrait: return &kPortraitClock;
    case Landscape: return &kLandscapeClock;
    default: return nullptr;
  }
}

// Widens 8-bit text into a control's text; `out` holds MAP_TEXT_SIZE code units.
void WidenText(const char* text, WCHAR* out) {
  int i = 0;
  for (; text[i] != '\0' && i < MAP_TEXT_SIZE - 1; ++i) out[i] = WCHAR(static_cast<unsigned char>(text[i]));
  out[i] = 0;
}

// Writes the UTC time and date into controls 1110 and 1111.
void ShowUtcTexts(HWND page) {
  SYSTEMTIME now;
  GetSystemTime(&now);
  char text[MAP_TEXT_SIZE];
  WCHAR wide[MAP_TEXT_SIZE];
  snprintf(text, sizeof text, "%.2d:%.2d:%.2d", now.wHour, now.wMinute, now.wSecond);
  WidenText(text, wide);
  SetDlgItemText(page, IDC_MAP_TIME, wide);
  snprintf(text, sizeof text, "%.2d/%.2d %s", now.wMonth, now.wDay, kDayNames[now.wDayOfWeek % 7]);
  WidenText(text, wide);
  SetDlgItemText(page, IDC_MAP_DATE, wide);
}

// Copies a picture file into `frame` at (x, y), width x height from its top-left corner,
// black being transparent, through `memoryDC`. A picture that cannot be loaded is skipped.
// Places and sizes are the table's 96-dpi pixels; they scale with the screen's resolution,
// and so does the picture.
void CopyPicture(HDC frame, HDC memoryDC, const WCHAR* path, int x, int y, int width, int height) {
  HBITMAP picture = SHLoadDIBitmap(path);
  if (picture == nullptr) return;
  HGDIOBJ previous = SelectObject(memoryDC, picture);
  x = ScaleForScreen(x);
  y = ScaleForScreen(y);
  width = ScaleForScreen(width);
  height = ScaleForScreen(height);
  TransparentBlt(frame, x, y, width, height, memoryDC, 0, 0, width, height, kTransparent);
  SelectObject(memoryDC, previous);
  DeleteObject(picture);
}

// One whole frame: map, clock face and hands, overlay, presented in one copy.
void PaintMapPage(HWND page) {
  HDC windowDC = GetDC(page);
  ValidateRect(page, nullptr);
  HDC frame = CreateBackBuffer(windowDC, pageWidth, pageHeight);
  if (frame == nullptr) {  // no size yet, or no memory: nothing to show
    ReleaseDC(page, windowDC);
    return;
  }
  SYSTEMTIME now;
  GetSystemTime(&now);
  HDC memoryDC = CreateCompatibleDC(frame);
  const MapClock* clock = ClockForLayout();
  if (clock != nullptr) CopyPicture(frame, memoryDC, clock->picture, clock->x, clock->y, kFaceSize, kFaceSize);
  CopyPicture(frame, memoryDC, kMapPicture, 0, 0, kMapWidth, kMapHeight);
  SelectObject(frame, GetStockObject(BLACK_PEN));
  if (clock != nullptr) clock->drawHands(frame, &now, ScaleForScreen(clock->centreX), ScaleForScreen(clock->centreY));
  DrawDayNightOverlay(frame);
  PresentBackBuffer(page);
  FreeBackBuffer();
  DeleteDC(memoryDC);
  ReleaseDC(page, windowDC);
}

void InitMapPage(HWND page) {
  SHINITDLGINFO info{SHIDIM_FLAGS, page, SHIDIF_DONEBUTTON | SHIDIF_SIPDOWN};
  SHInitDialog(&info);
  ShowUtcTexts(page);
  SetTimer(page, MAP_TIMER_ID, MAP_TIMER_PERIOD, nullptr);
}

void TickMapPage(HWND page) {
  ShowUtcTexts(page);
  const RECT area = {0, 0, ScaleForScreen(240), ScaleForScreen(300)};  // the map and every clock position
  InvalidateRect(page, &area, TRUE);
}

void ResizeMapPage(HWND page, LPARAM size) {
  pageWidth = LOWORD(size);
  pageHeight = HIWORD(size);
  ApplyDialogLayout(GetModuleHandle(nullptr), page,
                    TemplateForLayout(IDD_MAP_PORTRAIT, IDD_MAP_LANDSCAPE, IDD_MAP_SQUARE));
}

}  // namespace

INT_PTR MapPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      InitMapPage(page);
      return TRUE;
    case WM_TIMER:
      TickMapPage(page);
      return FALSE;
    case WM_PAINT:
      PaintMapPage(page);
      return FALSE;
    case WM_COMMAND:
      if (LOWORD(wParam) != IDOK) return FALSE;
      KillTimer(page, MAP_TIMER_ID);
      SendMessage(GetParent(page), WM_CLOSE, 0, 0);
      return TRUE;
    case WM_CLOSE:
      PostQuitMessage(0);
      return FALSE;
    case WM_SIZE:
      ResizeMapPage(page, lParam);
      return FALSE;
  }
  return FALSE;
}
