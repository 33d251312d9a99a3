// The Today screen's item: its library loaded by device path, its two exports found by
// ordinal, its window created and asked about, its options dialog, and its unloading.
// A library that cannot be had is told in a message; the screen then goes on without it.
#include <string>

#include "platform/controls/controls.h"
#include "platform/shell/library.h"
#include "platform/shell/todayhost/today_host.h"

namespace {

TODAYLISTITEM itemRecord{};                      // the item as the host keeps it
PFNCUSTOMOPTIONSDLGPROC itemOptionsProc = nullptr;  // ordinal 241, when the library has it

void CopyText(WCHAR* out, size_t units, const std::u16string& text) {
  const size_t n = text.size() < units - 1 ? text.size() : units - 1;
  text.copy(out, n);
  out[n] = 0;
}

void Complain(HWND host, const std::u16string& library, const std::u16string& why) {
  const std::u16string text = u"The Today item could not be shown.\n" + library + u"\n" + why;
  MessageBox(host, text.c_str(), u"Today", MB_OK | MB_ICONERROR);
}

std::u16string WhyNotLoaded(DWORD error) {
  switch (error) {
    case ERROR_MOD_NOT_FOUND: return u"There is no such library.";
    case ERROR_BAD_EXE_FORMAT: return u"It is not a Today item library.";
    case ERROR_DLL_INIT_FAILED: return u"The library refused to start.";
  }
  return u"The library cannot be loaded.";
}

void ForgetItem() {
  if (itemRecord.hinstDLL) FreeLibrary(itemRecord.hinstDLL);
  itemRecord = TODAYLISTITEM{};
  itemOptionsProc = nullptr;
}

}  // namespace

bool LoadTodayItem(HWND host, const TodaySettings& settings) {
  itemRecord = TODAYLISTITEM{};
  CopyText(itemRecord.szName, MAX_ITEMNAME, settings.name);
  CopyText(itemRecord.szDLLPath, MAX_PATH, settings.library);
  itemRecord.tlit = tlitCustom;
  itemRecord.fEnabled = TRUE;
  itemRecord.grfFlags = settings.flags;
  itemRecord.hinstDLL = LoadLibrary(itemRecord.szDLLPath);
  if (!itemRecord.hinstDLL) {
    Complain(host, settings.library, WhyNotLoaded(GetLastError()));
    ForgetItem();
    return false;
  }
  using platform::library::AsProc;
  auto initialize = AsProc<PFNCUSTOMINITIALIZEITEM>(GetProcAddress(itemRecord.hinstDLL, MAKEINTRESOURCE(TODAY_ORDINAL_INITIALIZE)));
  itemOptionsProc = AsProc<PFNCUSTOMOPTIONSDLGPROC>(GetProcAddress(itemRecord.hinstDLL, MAKEINTRESOURCE(TODAY_ORDINAL_OPTIONS)));
  itemRecord.fOptions = itemOptionsProc != nullptr;
  if (!initialize) {
    Complain(host, settings.library, u"It has no InitializeCustomItem (ordinal 240).");
    ForgetItem();
    return false;
  }
  itemRecord.hwndCustom = initialize(&itemRecord, host);
  if (!itemRecord.hwndCustom) {
    Complain(host, settings.library, u"It made no window for the Today screen.");
    ForgetItem();
    return false;
  }
  return true;
}

bool QueryTodayItem() {
  if (!IsWindow(itemRecord.hwndCustom)) return false;
  return SendMessage(itemRecord.hwndCustom, WM_TODAYCUSTOM_QUERYREFRESHCACHE, WPARAM(&itemRecord), 0) != FALSE;
}

HWND TodayItemWindow() { return itemRecord.hwndCustom; }
DWORD TodayItemHeight() { return itemRecord.cyp; }

bool RunTodayItemOptions(HWND host, DWORD* flags) {
  if (!itemRecord.hinstDLL) {
    MessageBox(host, u"There is no item on the Today screen.", u"Today", MB_OK | MB_ICONINFORMATION);
    return false;
  }
  if (!itemOptionsProc) {
    MessageBox(host, u"This item has no options.", u"Today", MB_OK | MB_ICONINFORMATION);
    return false;
  }
  const DWORD before = itemRecord.grfFlags;
  const INT_PTR result = DialogBoxParam(itemRecord.hinstDLL, MAKEINTRESOURCE(IDD_TODAY_CUSTOM), host, itemOptionsProc,
                                        LPARAM(&itemRecord));
  *flags = itemRecord.grfFlags;
  return result == IDOK && itemRecord.grfFlags != before;
}

// The item hears that it is about to go, its window goes with the host's say, and only
// then the library.
void UnloadTodayItem() {
  if (IsWindow(itemRecord.hwndCustom)) {
    SendMessage(itemRecord.hwndCustom, WM_TODAYCUSTOM_CLEARCACHE, WPARAM(&itemRecord), 0);
    DestroyWindow(itemRecord.hwndCustom);
  }
  ForgetItem();
}
