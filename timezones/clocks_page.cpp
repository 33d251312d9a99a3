// The Clocks page's dialog procedure: creation, the one-second tick, the paint of the three
// clocks through the back buffer, the city and face lists, and closing.
#include "timezones/clocks_page.h"

#include <cstdio>
#include <cstring>

#include "common/profile_store.h"
#include "platform/controls/controls.h"
#include "platform/gdi/gdi.h"
#include "platform/shell/shell.h"
#include "platform/system/clock.h"
#include "shell/screen_layout.h"
#include "timezones/catalogue.h"
#include "timezones/clock_face.h"
#include "timezones/tz_rules.h"

namespace {

#define LABEL_CHARS 32   // room for any of the page's time and date texts
#define BIG_FACE_SIZE 100
#define SMALL_FACE_SIZE 70

// Where the faces and hands go for one screen shape (pixels in the page).
struct ClockPlacement {
  POINT bigFace, bigCentre;  // local clock
  POINT firstFace, firstCentre;
  POINT secondFace, secondCentre;
};

const ClockPlacement placements[3] = {  // by ScreenLayout
    {{15, 15}, {65, 64}, {5, 127}, {29, 151}, {119, 127}, {142, 151}},    // Portrait
    {{15, 0}, {65, 50}, {8, 102}, {33, 127}, {165, 102}, {190, 127}},     // Landscape
    {{13, 0}, {63, 49}, {2, 98}, {27, 122}, {119, 98}, {144, 122}},       // Square
};

const char* const dayNames[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

char cityTzi[2][CITY_TZI_BYTES];  // TZI text of slot 1 and slot 2; kept for the whole run
SYSTEMTIME cityTimes[2];          // the two city times of the latest tick; zero before it
int faceIndex = 0;                // the face in use, 0-2; kept for the run, never saved
int clientWidth;                  // of the page, from its latest size message
int clientHeight;

const char* DayName(WORD dayOfWeek) { return dayOfWeek < 7 ? dayNames[dayOfWeek] : ""; }

void SetLabel(HWND page, int id, const char* text) {
  WCHAR wide[LABEL_CHARS];
  WideFromNarrow(text, wide);
  SetDlgItemText(page, id, wide);
}

void ShowTimeAndDate(HWND page, int timeId, int dateId, const SYSTEMTIME& t, bool seconds) {
  char text[LABEL_CHARS];
  if (seconds) std::snprintf(text, sizeof text, "%.2d:%.2d:%.2d", int(t.wHour), int(t.wMinute), int(t.wSecond));
  else std::snprintf(text, sizeof text, "%.2d:%.2d", int(t.wHour), int(t.wMinute));
  SetLabel(page, timeId, text);
  std::snprintf(text, sizeof text, "%.2u/%.2u %s", unsigned(t.wMonth), unsigned(t.wDay), DayName(t.wDayOfWeek));
  SetLabel(page, dateId, text);
}

void Tick(HWND page) {
  SYSTEMTIME local;
  GetLocalTime(&local);
  ShowTimeAndDate(page, IDC_LOCAL_TIME, IDC_LOCAL_DATE, local, true);
  CityLocalTime(&cityTimes[0], cityTzi[0]);
  ShowTimeAndDate(page, IDC_CITY1_TIME, IDC_CITY1_DATE, cityTimes[0], false);
  CityLocalTime(&cityTimes[1], cityTzi[1]);
  ShowTimeAndDate(page, IDC_CITY2_TIME, IDC_CITY2_DATE, cityTimes[1], false);
}

// A point of the placement table at the screen's resolution.
POINT Scaled(POINT p) { return POINT{ScaleForScreen(p.x), ScaleForScreen(p.y)}; }

// Loads a face picture, selects it into `pictures` and copies it into the frame at `at`
// (table pixels; the picture and its place scale with the screen's resolution). Returns the
// picture for deletion at the end of the paint; a missing one is not drawn.
HBITMAP CopyFace(HDC frame, HDC pictures, const WCHAR* path, POINT at, int size) {
  HBITMAP picture = SHLoadDIBitmap(path);
  if (!picture) return nullptr;
  SelectObject(pictures, picture);
  const POINT to = Scaled(at);
  size = ScaleForScreen(size);
  TransparentBlt(frame, to.x, to.y, size, size, pictures, 0, 0, size, size, RGB(0, 0, 0));
  return picture;
}

void Paint(HWND page) {
  PAINTSTRUCT ps;
  BeginPaint(page, &ps);
  HDC frame = CreateBackBuffer(ps.hdc, clientWidth, clientHeight);
  if (frame) {
    SYSTEMTIME local;
    GetLocalTime(&local);
    const ClockPlacement& at = placements[CurrentScreenLayout()];
    const ClockFace& face = clockFaces[faceIndex];
    HDC pictures = CreateCompatibleDC(frame);
    HGDIOBJ held = GetCurrentObject(pictures, OBJ_BITMAP);
    HBITMAP loaded[3] = {
        CopyFace(frame, pictures, face.bigPath, at.bigFace, BIG_FACE_SIZE),
        CopyFace(frame, pictures, face.smallPath, at.firstFace, SMALL_FACE_SIZE),
        CopyFace(frame, pictures, face.smallPath, at.secondFace, SMALL_FACE_SIZE),
    };
    SelectObject(frame, GetStockObject(BLACK_PEN));
    const POINT big = Scaled(at.bigCentre), first = Scaled(at.firstCentre), second = Scaled(at.secondCentre);
    DrawBigClockHands(frame, &local, big.x, big.y);
    DrawSmallClockHands(frame, &cityTimes[0], first.x, first.y);
    DrawSmallClockHands(frame, &cityTimes[1], second.x, second.y);
    PresentBackBuffer(page);
    if (pictures) SelectObject(pictures, held);
    FreeBackBuffer();
    if (pictures) DeleteDC(pictures);
    for (HBITMAP picture : loaded)
      if (picture) DeleteObject(picture);
  }
  EndPaint(page, &ps);
}

// Fills both city lists from the catalogue and selects the two saved cities.
void FillAndRestoreCities(HWND page) {
  char narrow[CATALOGUE_MAX_CITIES][CITY_NAME_BYTES];
  WCHAR wide[CATALOGUE_MAX_CITIES][CITY_NAME_UNITS];
  const int count = ListCatalogueCities(narrow, wide);
  for (int i = 0; i < count; ++i) {
    SendDlgItemMessage(page, IDC_CITY1_LIST, CB_ADDSTRING, 0, LPARAM(wide[i]));
    SendDlgItemMessage(page, IDC_CITY2_LIST, CB_ADDSTRING, 0, LPARAM(wide[i]));
  }
  WCHAR name[CITY_NAME_UNITS];
  WideFromNarrow(ReadChosenCity(1), name);
  const LRESULT first = SendDlgItemMessage(page, IDC_CITY1_LIST, CB_SELECTSTRING, WPARAM(-1), LPARAM(name));
  SendDlgItemMessage(page, IDC_CITY1_LIST, CB_SETCURSEL, WPARAM(first), 0);
  ReadCityTzi(chosenCityName, cityTzi[0]);
  // Without a saved second city the shared buffer still names the first: its entry is
  // found again, after the first list's index, and both clocks show that city.
  WideFromNarrow(ReadChosenCity(2), name);
  const LRESULT second = SendDlgItemMessage(page, IDC_CITY2_LIST, CB_FINDSTRING, WPARAM(first), LPARAM(name));
  SendDlgItemMessage(page, IDC_CITY2_LIST, CB_SETCURSEL, WPARAM(second), 0);
  ReadCityTzi(chosenCityName, cityTzi[1]);
}

void Create(HWND page) {
  SHINITDLGINFO info{SHIDIM_FLAGS, page, SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_SIPDOWN};
  SHInitDialog(&info);
  chosenCityName[0] = '\0';
  std::memset(cityTimes, 0, sizeof cityTimes);
  FillAndRestoreCities(page);
  for (int i = 0; i < CLOCK_FACES; ++i)
    SendDlgItemMessage(page, IDC_FACE_LIST, CB_INSERTSTRING, WPARAM(i), LPARAM(clockFaces[i].name));
  SendDlgItemMessage(page, IDC_FACE_LIST, CB_SETCURSEL, 0, 0);
  SetTimer(page, CLOCKS_TIMER, CLOCKS_TICK_MS, nullptr);
}

// The user closed a city list: that slot takes the list's entry and plugin.ini records it.
// With no entry selected (an empty catalogue) nothing is saved, so the saved choice stays.
void ChooseCity(HWND list, int slot) {
  WCHAR name[CITY_NAME_UNITS];
  std::memset(name, 0, sizeof name);
  std::memset(chosenCityName, 0, sizeof chosenCityName);
  const LRESULT entry = SendMessage(list, CB_GETCURSEL, 0, 0);
  if (entry < 0) return;
  if (SendMessage(list, CB_GETLBTEXTLEN, WPARAM(entry), 0) >= CITY_NAME_UNITS) return;
  SendMessage(list, CB_GETLBTEXT, WPARAM(entry), LPARAM(name));
  NarrowFromWide(name, chosenCityName);
  ReadCityTzi(chosenCityName, cityTzi[slot - 1]);
  SaveChosenCity(slot, chosenCityName, cityTzi[slot - 1]);
}

void CityListCommand(HWND page, HWND list, int slot, int code) {
  if (code == CBN_DROPDOWN) {
    KillTimer(page, CLOCKS_TIMER);  // nothing refreshes while the list is open
  } else if (code == CBN_CLOSEUP) {
    KillTimer(page, CLOCKS_TIMER);
    ChooseCity(list, slot);
    SetTimer(page, CLOCKS_TIMER, CLOCKS_TICK_MS, nullptr);
  }
}

void ChooseFace(HWND list) {
  const LRESULT selection = SendMessage(list, CB_GETCURSEL, 0, 0);
  if (selection >= 0 && selection < CLOCK_FACES) faceIndex = int(selection);
}

INT_PTR Command(HWND page, int id, int code, HWND control) {
  switch (id) {
    case IDOK:
      KillTimer(page, CLOCKS_TIMER);
      SendMessage(GetParent(page), WM_CLOSE, 0, 0);
      return TRUE;
    case IDC_CITY1_LIST:
      CityListCommand(page, control, 1, code);
      return FALSE;
    case IDC_CITY2_LIST:
      CityListCommand(page, control, 2, code);
      return FALSE;
    case IDC_FACE_LIST:
      if (code == CBN_CLOSEUP) ChooseFace(control);
      return FALSE;
  }
  return FALSE;
}

}  // namespace

INT_PTR ClocksPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      Create(page);
      return TRUE;
    case WM_SIZE:
      clientWidth = LOWORD(lParam);
      clientHeight = HIWORD(lParam);
      ApplyDialogLayout(GetModuleHandle(nullptr), page,
                        TemplateForLayout(IDD_CLOCKS_PORTRAIT, IDD_CLOCKS_LANDSCAPE, IDD_CLOCKS_SQUARE));
      return FALSE;
    case WM_TIMER:
      if (wParam == CLOCKS_TIMER) Tick(page);
      InvalidateRect(page, nullptr, FALSE);
      return FALSE;
    case WM_PAINT:
      Paint(page);
      return FALSE;
    case WM_COMMAND:
      return Command(page, LOWORD(wParam), HIWORD(wParam), HWND(lParam));
    case WM_CLOSE:
      KillTimer(page, CLOCKS_TIMER);
      PostQuitMessage(0);
      SendMessage(GetParent(page), WM_CLOSE, 0, 0);
      return FALSE;
  }
  return FALSE;
}
