// WeatherPageProc: the two city boxes with their first forecast days, the update stamp,
// the forecast dialogs, and the start, progress, cancel and end of a weather update.
#include "online/weather_page.h"

#include "common/profile_store.h"
#include "online/forecast_walk.h"
#include "online/weather_fetch.h"
#include "online/weather_state.h"
#include "platform/controls/controls.h"
#include "platform/shell/shell.h"
#include "platform/system/threads.h"
#include "shell/screen_layout.h"

// Keeps the page on the interface thread while a worker fetches, the two joined by atomics and
// sent messages. StartUpdate raises the flags and starts the worker; progress, stamp, texts and
// the return to the idle controls arrive through WeatherPageProc. The texts shown come from a
// whole image, either pageImage read from the file or the one a message points to. On destruction
// the worker is waited for before weatherPage is cleared.
std::atomic<bool> updateBusy{false};
std::atomic<HWND> weatherPage{nullptr};
WeatherCache pageImage;
std::atomic<int> cityIndexA{0};
std::atomic<int> cityIndexB{0};
std::atomic<bool> weatherUpdating{false};

namespace {

#define NO_MESSAGE (WM_APP + 0x1FF)  // a filter that admits no message: only sent calls are handled

HANDLE workerThread;  // the latest worker's thread, closed when the next starts or the page goes

// Shows the updating controls (progress bar, Cancel) or the idle ones (Update, its label, the stamp).
void ShowUpdating(HWND page, bool updating) {
  const int idle = updating ? SW_HIDE : SW_SHOW, busy = updating ? SW_SHOW : SW_HIDE;
  for (int id : {IDC_UPDATE_LABEL, IDC_UPDATE_STAMP, IDC_UPDATE}) ShowWindow(GetDlgItem(page, id), idle);
  for (int id : {IDC_PROGRESS, IDC_CANCEL}) ShowWindow(GetDlgItem(page, id), busy);
}

void ShowStamp(HWND page, const WCHAR* stamp) {
  for (int id : {IDC_UPDATE_STAMP, IDC_CITY_A_STAMP, IDC_CITY_B_STAMP}) SetDlgItemText(page, id, stamp);
}

void ShowFirstDay(HWND page, int textId, const WeatherCache* image, int city) {
  WCHAR text[DAY_TEXT_UNITS];
  // A city outside the records gives an empty text, which clears the control instead of leaving
  // the previous city's forecast.
  CopyDayText(image, city, 0, text);
  SetDlgItemText(page, textId, text);
}

void SelectCity(HWND page, int listId, int city) { SendDlgItemMessage(page, listId, CB_SETCURSEL, WPARAM(city), 0); }

void Create(HWND page) {
  SendDlgItemMessage(page, IDC_PROGRESS, PBM_SETRANGE, 0, MAKELPARAM(0, 100));
  // These flags outlive the window, so a page created during an update opens with the bar at the
  // last percentage instead of the Update button.
  ShowUpdating(page, weatherUpdating);
  if (weatherUpdating) SendDlgItemMessage(page, IDC_PROGRESS, PBM_SETPOS, WPARAM(weatherProgress.load()), 0);
  SHINITDLGINFO info{SHIDIM_FLAGS, page, SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_SIPDOWN};
  SHInitDialog(&info);
  WCHAR stamp[STAMP_TEXT_UNITS];
  ReadUpdateStamp(STAMP_SECTION_WEATHER, STAMP_KEY_WEATHER, stamp);
  ShowStamp(page, stamp);
  for (const CityEntry& city : CityTable) {
    // The boxes sort their entries, yet a box position is used as a city table index everywhere
    // else. The two agree only while CityTable stands in the boxes' sort order.
    SendDlgItemMessage(page, IDC_CITY_A_LIST, CB_ADDSTRING, 0, LPARAM(city.name));
    SendDlgItemMessage(page, IDC_CITY_B_LIST, CB_ADDSTRING, 0, LPARAM(city.name));
  }
  cityIndexA = ReadCityIndex(INDEX_SECTION_A, INDEX_KEY_A);
  SelectCity(page, IDC_CITY_A_LIST, cityIndexA);
  cityIndexB = ReadCityIndex(INDEX_SECTION_B, INDEX_KEY_B);
  SelectCity(page, IDC_CITY_B_LIST, cityIndexB);
  // Bytes the file does not supply keep their values; pageImage starts zeroed, so a first run
  // without a file shows empty texts.
  ReadWeatherCache(&pageImage);
  ShowFirstDays(page, &pageImage);
  // Published last, once the lists, stamp and texts are in place.
  weatherPage = page;
}

void StartUpdate(HWND page) {
  if (updateBusy) {
    MessageBox(page, u"The Currrencies window is updating data, please waite until it completed", u"Promot", MB_OK);
    return;
  }
  WCHAR problem[SETTINGS_PROBLEM_UNITS];
  // Checked before any flag is raised, so returning here leaves nothing to undo.
  if (CheckWeatherSettings(problem) != SETTINGS_READY) {
    MessageBox(page, problem, u"Prompt", MB_OK | MB_ICONWARNING);
    return;
  }
  // All three flags are set before the thread exists, because the worker may run at once. Clearing
  // weatherCancel later could erase the stop that a failed load had just set.
  updateBusy = true;
  weatherUpdating = true;
  weatherCancel = false;
  ShowUpdating(page, true);
  // Closing the handle does not end a thread; it only gives up the means to wait for it.
  if (workerThread) CloseHandle(workerThread);
  workerThread = CreateThread(nullptr, 0, WeatherUpdateWorker, nullptr, 0, nullptr);
  if (workerThread) return;
  // No thread was created, so nothing else would lower the flags or bring the Update button back.
  updateBusy = false;
  weatherUpdating = false;
  ShowUpdating(page, false);
}

// The program is quitting: the worker stops before its next city and the page waits for
// it, handling what it sends meanwhile, so that weather.ttr is never left to a dying process.
void StopWorker() {
  if (!workerThread) return;
  // A wait of zero only asks whether the worker has finished; if so, just the handle is left to
  // close.
  if (WaitForSingleObject(workerThread, 0) == WAIT_TIMEOUT) {
    // Keeps a failed load from opening a message box, which would hold up the worker while the
    // page waits for it.
    weatherQuitting = true;
    weatherCancel = true;
    MSG msg;
    // The worker may be blocked in SendMessage to this page, and a plain endless wait would then
    // deadlock both threads. PeekMessage lets such calls through every 10 ms, and PM_NOREMOVE
    // takes nothing from the queue.
    while (WaitForSingleObject(workerThread, 10) == WAIT_TIMEOUT)
      PeekMessage(&msg, nullptr, NO_MESSAGE, NO_MESSAGE, PM_NOREMOVE);
    weatherQuitting = false;
  }
  CloseHandle(workerThread);
  workerThread = nullptr;
}

void ChooseCity(HWND page, HWND list, bool first) {
  const LRESULT city = SendMessage(list, CB_GETCURSEL, 0, 0);
  // CB_GETCURSEL gives -1 when nothing is selected; the stored index then stays as it was.
  if (city < 0 || city >= CITY_COUNT) return;
  WriteCityIndex(first ? INDEX_SECTION_A : INDEX_SECTION_B, first ? INDEX_KEY_A : INDEX_KEY_B, int(city));
  (first ? cityIndexA : cityIndexB) = int(city);
  ReadWeatherCache(&pageImage);
  ShowFirstDay(page, first ? IDC_CITY_A_TEXT : IDC_CITY_B_TEXT, &pageImage, int(city));
}

void OpenForecast(HWND page, const ForecastDialog& dialog) {
  const int templateId = TemplateForLayout(dialog.portrait, dialog.landscape, dialog.square);
  // The dialog is modal, so the record behind this pointer only has to last until the call
  // returns.
  DialogBoxParam(GetModuleHandle(nullptr), MAKEINTRESOURCE(templateId), page, ForecastDialogProc, LPARAM(&dialog));
}

INT_PTR Command(HWND page, int id, int code, HWND control) {
  switch (id) {
    case IDOK: SendMessage(GetParent(page), WM_CLOSE, 0, 0); return TRUE;
    case IDC_UPDATE:
      if (code == BN_CLICKED) StartUpdate(page);
      return TRUE;
    case IDC_CANCEL:
      // Only a request: the idle controls return with WM_WEATHER_IDLE, after the load in progress
      // has ended.
      if (code == BN_CLICKED) weatherCancel = true;
      return TRUE;
    case IDC_CITY_A_MORE: OpenForecast(page, forecastDialogs[0]); return TRUE;
    case IDC_CITY_B_MORE: OpenForecast(page, forecastDialogs[1]); return TRUE;
    case IDC_CITY_A_LIST:
    case IDC_CITY_B_LIST:
      // Acting when the list closes gives one write and one cache read per choice, not one for
      // each entry passed on the way.
      if (code == CBN_CLOSEUP) ChooseCity(page, control, id == IDC_CITY_A_LIST);
      return FALSE;
  }
  return FALSE;
}

void Paint(HWND page) {
  PAINTSTRUCT ps;
  // The BeginPaint and EndPaint pair validates the window; without it WM_PAINT would keep coming,
  // since the message is reported as handled.
  BeginPaint(page, &ps);
  EndPaint(page, &ps);
}

}  // namespace

void ShowFirstDays(HWND page, const WeatherCache* image) {
  ShowFirstDay(page, IDC_CITY_A_TEXT, image, cityIndexA);
  ShowFirstDay(page, IDC_CITY_B_TEXT, image, cityIndexB);
}

INT_PTR WeatherPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: Create(page); return TRUE;
    case WM_SIZE:
      ApplyDialogLayout(GetModuleHandle(nullptr), page,
                        TemplateForLayout(IDD_WEATHER_PORTRAIT, IDD_WEATHER_LANDSCAPE, IDD_WEATHER_SQUARE));
      return FALSE;
    case WM_PAINT: Paint(page); return TRUE;
    case WM_COMMAND: return Command(page, LOWORD(wParam), HIWORD(wParam), HWND(lParam));
    case WM_CLOSE: PostQuitMessage(0); return TRUE;
    case WM_DESTROY:
      // Must come first: the child controls still exist during WM_DESTROY, so messages the worker
      // sends while it winds down find their targets.
      StopWorker();
      weatherPage = nullptr;
      return FALSE;
    case WM_WEATHER_PROGRESS: SendDlgItemMessage(page, IDC_PROGRESS, PBM_SETPOS, wParam, 0); return TRUE;
    // This pointer and the next belong to the sender, so both messages must be sent, not posted:
    // the data has to stay valid until the page has shown it.
    case WM_WEATHER_SHOW_STAMP: ShowStamp(page, reinterpret_cast<const WCHAR*>(lParam)); return TRUE;
    case WM_WEATHER_SHOW_TEXTS: ShowFirstDays(page, reinterpret_cast<const WeatherCache*>(lParam)); return TRUE;
    case WM_WEATHER_IDLE:
      ShowUpdating(page, false);
      SendDlgItemMessage(page, IDC_PROGRESS, PBM_SETPOS, 0, 0);
      return TRUE;
  }
  return FALSE;
}
