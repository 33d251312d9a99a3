// The Today item's library and window: its entry on load and unload, its two exports,
// and the item window with its refresh query, painting, background, timer and tap.
//
// Contents:
//   item state
//   library entry and exports
//   refresh query
//   painting (plugin.ini is read afresh for every paint)
//   window procedure
#include <cstdio>
#include <cstring>

#include "common/profile_store.h"
#include "platform/gdi/gdi.h"
#include "platform/shell/library.h"
#include "platform/shell/shell.h"
#include "platform/system/clock.h"
#include "platform/system/handles.h"
#include "platform/system/memory.h"
#include "platform/system/threads.h"
#include "timezones/tz_rules.h"
#include "todayitem/today_item.h"

// ---- item state ---------------------------------------------------------------------------

HINSTANCE itemModule = nullptr;            // the library's module handle

namespace {

HICON itemIcon = nullptr;                  // icon 101 at the screen's resolution
HWND itemWindow = nullptr;                 // the window made for the host
int itemScale = 1;                         // 2 above 96 dots per inch, else 1
int screenDpiX = 96;                       // LOGPIXELSX of the screen, read at load
int screenDpiY = 96;                       // LOGPIXELSY of the screen, read at load
DWORD lastMemoryLoad = 0;                  // program-memory load (per cent) at the last refresh query
DWORD lastStorageUse = 0;                  // storage use (whole per cent) at the last refresh query
WCHAR itemClass[ITEM_CLASS_UNITS] = {};    // string 1: the class name and the window title

const WCHAR pluginFile[] = u"\\Program Files\\Tarvo\\Wendaro\\plugin.ini";
const WCHAR wendaroProgram[] = u"\\Program Files\\Tarvo\\Wendaro\\wendaro.exe";

// ---- library entry and exports ----------------------------------------------------------

void ReadScreenResolution() {
  HDC screen = GetDC(nullptr);
  screenDpiX = GetDeviceCaps(screen, LOGPIXELSX);
  screenDpiY = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
}

void RegisterItemClass() {
  WNDCLASS known{};
  if (GetClassInfo(itemModule, itemClass, &known)) UnregisterClass(itemClass, itemModule);
  WNDCLASS wc{};
  wc.style = 0;
  wc.lpfnWndProc = TodayItemWndProc;
  wc.hInstance = itemModule;
  wc.hbrBackground = HBRUSH(GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = itemClass;
  RegisterClass(&wc);
}

BOOL LoadItem(HINSTANCE module) {
  itemModule = module;
  ReadScreenResolution();
  const int width = ((screenDpiX + 3) * 16) / 96, height = ((screenDpiY + 3) * 16) / 96;
  itemIcon = HICON(LoadImage(module, MAKEINTRESOURCE(IDI_ITEM), IMAGE_ICON, width, height, LR_DEFAULTCOLOR));
  LoadString(module, IDS_ITEM_CLASS, itemClass, ITEM_CLASS_UNITS);
  RegisterItemClass();
  itemWindow = nullptr;
  itemScale = 1;
  lastMemoryLoad = lastStorageUse = 0;
  return TRUE;
}

void UnloadItem() {
  if (itemIcon) DestroyIcon(itemIcon);
  itemIcon = nullptr;
  UnregisterClass(itemClass, itemModule);
  itemModule = nullptr;
}

BOOL DllMain(HINSTANCE module, DWORD reason, void*) {
  if (reason == DLL_PROCESS_ATTACH) return LoadItem(module);
  if (reason == DLL_PROCESS_DETACH) UnloadItem();
  return TRUE;
}

const platform::library::Export itemExports[] = {
    {TODAY_ORDINAL_INITIALIZE, platform::library::AsExport(&InitializeCustomItem)},
    {TODAY_ORDINAL_OPTIONS, platform::library::AsExport(&CustomItemOptionsDlgProc)},
};

}  // namespace

PLATFORM_LIBRARY(DllMain, AddTodayItemResources, itemExports);

// The item spans the host's width: its second column stands at 140 pixels, 280 at 192
// dots per inch, past a fixed width of 240.
HWND InitializeCustomItem(TODAYLISTITEM*, HWND parent) {
  RECT area{};
  GetClientRect(parent, &area);
  const int width = area.right > 0 ? int(area.right) : 240;
  itemWindow = CreateWindow(itemClass, itemClass, WS_CHILD | WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT, width, 0,
                            parent, nullptr, itemModule, nullptr);
  SetTimer(itemWindow, ITEM_TIMER, 1000, nullptr);
  ShowWindow(itemWindow, SW_SHOWNORMAL);
  UpdateWindow(itemWindow);
  return itemWindow;
}

namespace {

// ---- refresh query ----------------------------------------------------------------------

// False while the shell's ready event exists and is not yet set; an absent event counts
// as ready.
bool ShellReady() {
  HANDLE ready = OpenEvent(EVENT_ALL_ACCESS, FALSE, u"SYSTEM/ShellAPIReady");
  if (!ready) return true;
  const bool timedOut = WaitForSingleObject(ready, 0) == WAIT_TIMEOUT;
  CloseHandle(ready);
  return !timedOut;
}

bool MemoryLoadChanged() {
  MEMORYSTATUS status{};
  status.dwLength = sizeof status;
  GlobalMemoryStatus(&status);
  if (status.dwMemoryLoad == lastMemoryLoad) return false;
  lastMemoryLoad = status.dwMemoryLoad;
  return true;
}

// A store that cannot be read, or reads as empty, gives no figure: the last one stands.
bool StorageUseChanged() {
  STORE_INFORMATION store{};
  if (!GetStoreInformation(&store) || store.dwStoreSize == 0) return false;
  const double use = double(store.dwStoreSize - store.dwFreeSize) / double(store.dwStoreSize) * 100.0;
  const DWORD whole = DWORD(use);
  if (whole == lastStorageUse) return false;
  lastStorageUse = whole;
  return true;
}

LRESULT QueryRefresh(TODAYLISTITEM* item) {
  if (!item) return FALSE;
  if (!ShellReady()) return FALSE;
  itemScale = screenDpiX > 96 ? 2 : 1;
  const bool memoryChanged = MemoryLoadChanged();
  const bool storageChanged = StorageUseChanged();
  if (item->cyp == 0) {
    item->cyp = DWORD(50 * itemScale);
    return TRUE;
  }
  return memoryChanged || storageChanged ? TRUE : FALSE;
}

// ---- painting -----------------------------------------------------------------------------

// One city line as the paint reads it: nothing survives from an earlier paint.
struct CityLine {
  char tzi[ITEM_TZI_BYTES];       // "TZI" of the city's section
  char name[ITEM_NAME_BYTES];     // "name" of the city's section
  bool known;                     // its "TZI" was read
};

// Reads "name" of `section` into the line's 20-byte buffer. The store may return a value
// up to its line limit, so it is read whole and cut to the 19 bytes of a catalogue name.
void ReadCityName(const char* section, CityLine* line) {
  char value[lineLimit + 1] = {};
  if (ReadProfileString(pluginFile, section, "name", value) != PROFILE_DONE) return;
  std::strncpy(line->name, value, ITEM_NAME_BYTES - 1);
  line->name[ITEM_NAME_BYTES - 1] = 0;
}

// In the item's order: "TZI" of plugin1 and plugin2, then "name" of plugin1 and plugin2.
void ReadChosenCities(CityLine lines[2]) {
  std::memset(lines, 0, 2 * sizeof(CityLine));
  lines[0].known = ReadProfileString(pluginFile, "plugin1", "TZI", lines[0].tzi) == PROFILE_DONE;
  lines[1].known = ReadProfileString(pluginFile, "plugin2", "TZI", lines[1].tzi) == PROFILE_DONE;
  ReadCityName("plugin1", &lines[0]);
  ReadCityName("plugin2", &lines[1]);
}

void FormatTime(const SYSTEMTIME& t, WCHAR out[16]) {
  char text[16];
  std::snprintf(text, sizeof text, "%.2d:%.2d", int(t.wHour), int(t.wMinute));
  WideFromNarrow(text, out);
}

// Text at (x, y) in the rectangle that runs to `right` and the window's foot.
void DrawItemText(HDC dc, int x, int y, int right, int bottom, const WCHAR* text, UINT extra = 0) {
  RECT r{x, y, right, bottom};
  DrawText(dc, text, -1, &r, DT_LEFT | DT_TOP | DT_NOPREFIX | extra);
}

// A city's name stops where its time begins: a long name ends in an ellipsis there.
void DrawCityLine(HDC dc, const RECT& client, int top, const CityLine& line, const SYSTEMTIME& time) {
  if (!line.known) return;
  const int s = itemScale;
  WCHAR name[ITEM_NAME_BYTES];
  WCHAR clock[16];
  WideFromNarrow(line.name, name);
  FormatTime(time, clock);
  DrawItemText(dc, 30 * s, top, 140 * s, client.bottom, name, DT_END_ELLIPSIS);
  DrawItemText(dc, 140 * s, top, client.right, client.bottom, clock);
}

void PaintItem(HWND window) {
  CityLine lines[2];
  ReadChosenCities(lines);
  SYSTEMTIME cityTime[2];
  CityLocalTime(&cityTime[0], lines[0].tzi);
  CityLocalTime(&cityTime[1], lines[1].tzi);
  SYSTEMTIME local;
  GetLocalTime(&local);

  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window, &ps);
  RECT client{};
  GetClientRect(window, &client);
  const int s = itemScale;
  SetTextColor(dc, COLORREF(SendMessage(GetParent(window), TODAYM_GETCOLOR, TODAYCOLOR_TEXT, 0)));
  SetBkMode(dc, TRANSPARENT);
  DrawIconEx(dc, 2 * s, 0, itemIcon, 0, 0, 0, nullptr, DI_NORMAL);
  WCHAR clock[16];
  FormatTime(local, clock);
  DrawItemText(dc, 30 * s, 0, 140 * s, client.bottom, u"Local Time:", DT_END_ELLIPSIS);
  DrawItemText(dc, 140 * s, 0, client.right, client.bottom, clock);
  DrawCityLine(dc, client, 16 * s, lines[0], cityTime[0]);
  DrawCityLine(dc, client, 33 * s, lines[1], cityTime[1]);
  EndPaint(window, &ps);
}

BOOL DrawBackground(HWND window, HDC dc) {
  TODAYDRAWWATERMARKINFO info{};
  info.hdc = dc;
  GetClientRect(window, &info.rc);
  info.hwnd = window;
  SendMessage(GetParent(window), TODAYM_DRAWWATERMARK, 0, LPARAM(&info));
  return TRUE;
}

// The display follows the minute: drawn again in the first three seconds of each.
void Tick(HWND window) {
  SYSTEMTIME local;
  GetLocalTime(&local);
  if (local.wSecond <= 2) InvalidateRect(window, nullptr, TRUE);
}

// The result is not checked: a failed start is silent. A running wendaro comes forward
// by itself.
void StartWendaro() {
  SHELLEXECUTEINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SEE_MASK_FLAG_NO_UI;
  info.lpVerb = u"open";
  info.lpFile = wendaroProgram;
  info.nShow = SW_SHOWNORMAL;
  ShellExecuteEx(&info);
}

}  // namespace

// ---- window procedure -------------------------------------------------------------------

LRESULT TodayItemWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_TODAYCUSTOM_QUERYREFRESHCACHE:
      return QueryRefresh(reinterpret_cast<TODAYLISTITEM*>(wParam));
    case WM_PAINT:
      PaintItem(window);
      return 0;
    case WM_ERASEBKGND:
      return DrawBackground(window, HDC(wParam));
    case WM_TIMER:
      Tick(window);
      return 0;
    case WM_SIZE:
      InvalidateRect(window, nullptr, TRUE);
      return 0;
    case WM_LBUTTONUP:
      StartWendaro();
      break;
  }
  return DefWindowProc(window, message, wParam, lParam);
}
