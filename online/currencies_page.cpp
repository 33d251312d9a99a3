// CurrenciesPageProc: the base currency box, the listing of its block, and the rate
// update with its confirmation, the wait cursor and the flag shared with the Weather page.
#include "online/currencies_page.h"

#include "online/rate_fetch.h"
#include "online/service_settings.h"
#include "online/weather_cache.h"
#include "online/weather_page.h"
#include "platform/controls/controls.h"
#include "platform/shell/shell.h"
#include "platform/system/clock.h"
#include "shell/screen_layout.h"

namespace {

HWND ratesPage;  // the page window: owner of the update's messages

HWND RatesList(HWND page) { return GetDlgItem(page, IDC_RATES_LIST); }

// CB_GETCURSEL gives -1 when nothing is chosen; that, like a position past the last block, falls
// back to block 0.
int ChosenBlock(HWND page) {
  const LRESULT chosen = SendDlgItemMessage(page, IDC_BASE_LIST, CB_GETCURSEL, 0, 0);
  return chosen >= 0 && chosen < RATE_BLOCKS ? int(chosen) : 0;
}

void Create(HWND page) {
  SHINITDLGINFO info{SHIDIM_FLAGS, page, SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_SIPDOWN};
  SHInitDialog(&info);
  // Each entry goes in at its own block number, which is what lets ChosenBlock use the box
  // position as a block.
  for (int block = 0; block < RATE_BLOCKS; ++block)
    SendDlgItemMessage(page, IDC_BASE_LIST, CB_INSERTSTRING, WPARAM(block), LPARAM(baseCurrencies[block].boxEntry));
  SendDlgItemMessage(page, IDC_BASE_LIST, CB_SETCURSEL, 0, 0);
  ListRateBlock(RatesList(page), 0);
  WCHAR stamp[STAMP_TEXT_UNITS];
  ReadUpdateStamp(STAMP_SECTION_RATES, STAMP_KEY_RATES, stamp);
  SetDlgItemText(page, IDC_RATES_STAMP, stamp);
  ratesPage = page;
}

// Runs the update behind the wait cursor; on success shows and stores the new stamp.
void RunUpdate(HWND page) {
  HCURSOR previous = SetCursor(LoadCursor(nullptr, IDC_WAIT));
  const int fetched = FetchRates(TITLE_PATH, ratesPage);
  SetCursor(previous);
  // A failed update leaves both the shown and the stored stamp at the last success.
  if (!fetched) return;
  SYSTEMTIME local;
  GetLocalTime(&local);
  WCHAR stamp[UPDATE_STAMP_UNITS];
  FormatUpdateStamp(&local, stamp);
  SetDlgItemText(page, IDC_RATES_STAMP, stamp);
  WriteUpdateStamp(STAMP_SECTION_RATES, STAMP_KEY_RATES, stamp);
}

// Refuses while another update runs or the settings are incomplete, then asks, fetches and lists.
// The flag is touched only after both refusals, so an early return never clears one that somebody
// else set.
void Update(HWND page) {
  if (updateBusy) {
    MessageBox(page, u"The weather data is updating, please wait until it completed", u"Promot", MB_OK);
    return;
  }
  WCHAR problem[SETTINGS_PROBLEM_UNITS];
  if (CheckRateSettings(problem) != SETTINGS_READY) {
    MessageBox(page, problem, u"Prompt", MB_OK | MB_ICONWARNING);
    return;
  }
  // Set before the question, not after it: a message box runs its own message loop, so other
  // commands can arrive while it is open.
  updateBusy = true;
  const int block = ChosenBlock(page);
  if (MessageBox(page, u"Update needs several minutes, continue?", u"Prompt", MB_YESNO) == IDYES) RunUpdate(page);
  // Runs after a No or a failed fetch too, so the list is rebuilt from the cache in every case.
  ListRateBlock(RatesList(page), block);
  updateBusy = false;
}

INT_PTR Command(HWND page, int id, int code) {
  switch (id) {
    // Closes the parent rather than this page, which is only one window inside it.
    case IDOK: SendMessage(GetParent(page), WM_CLOSE, 0, 0); return TRUE;
    case IDC_RATES_UPDATE:
      if (code == BN_CLICKED) Update(page);
      return TRUE;
    case IDC_BASE_LIST:
      // Acts when the list closes, so moving through the open list does not reload the rates.
      // Picking the same currency again lists it again.
      if (code == CBN_CLOSEUP) ListRateBlock(RatesList(page), ChosenBlock(page));
      return FALSE;
  }
  return FALSE;
}

}  // namespace

INT_PTR CurrenciesPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: Create(page); return TRUE;
    case WM_SIZE:
      ApplyDialogLayout(GetModuleHandle(nullptr), page,
                        TemplateForLayout(IDD_CURRENCIES_PORTRAIT, IDD_CURRENCIES_LANDSCAPE, IDD_CURRENCIES_SQUARE));
      return FALSE;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // The page draws nothing itself; the pair only marks the window as painted so that WM_PAINT
      // stops.
      BeginPaint(page, &ps);
      EndPaint(page, &ps);
      return TRUE;
    }
    case WM_COMMAND: return Command(page, LOWORD(wParam), HIWORD(wParam));
    case WM_CLOSE: PostQuitMessage(0); return TRUE;
    case WM_DESTROY:
      // Cleared only by the window it names, so an older page being destroyed cannot wipe the
      // handle of a newer one.
      if (ratesPage == page) ratesPage = nullptr;
      return FALSE;
  }
  return FALSE;
}
