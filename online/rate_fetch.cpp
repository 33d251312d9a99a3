// FetchRates and ListRateBlock: the rate update over the five feeds, and a block's
// listing from moneyrate.ttr.
#include "online/rate_fetch.h"

#include <cstdio>

#include "common/profile_store.h"
#include "online/cache_file.h"
#include "online/service_settings.h"
#include "platform/controls/controls.h"

namespace {

const WCHAR kTimeOut[] = u"Time out! Update failed. Please make sure your device is connecting to the website!";

// Builds the base from the host, then appends the block's feed path; block 2 ends in
// "/RSS/CNY.xml". False when either piece does not fit.
bool FeedUrl(const char* host, int block, WCHAR* url) {
  return ServiceBase(host, url, RATE_URL_UNITS) && AppendText(baseCurrencies[block].feedPath, url, RATE_URL_UNITS);
}

void ShowError(HWND page, DWORD error) {
  char narrow[101];
  std::snprintf(narrow, sizeof narrow, "error %d", int(error));
  WCHAR text[101];
  WideFromNarrow(narrow, text);
  MessageBox(page, text, u"Prompt", MB_OK);
}

// Loads and reduces every feed with one document; false at the first that fails, after
// its message where the failure has one.
bool ReadFeeds(HXML document, const char* host, const WCHAR* titlePath, HWND page) {
  for (int block = 0; block < RATE_BLOCKS; ++block) {
    WCHAR url[RATE_URL_UNITS];
    BOOL loaded = FALSE;
    // `loaded` stays FALSE when the URL did not fit, so that case ends in the same message as a
    // failed load.
    if (FeedUrl(host, block, url)) XmlLoadUrl(document, url, &loaded);
    if (!loaded) {
      MessageBox(page, kTimeOut, u"Promt", MB_YESNO | MB_ICONINFORMATION);
      return false;
    }
    const int reduced = ReduceRateFeed(document, &rateImage, block, titlePath);
    if (reduced == RATE_FEED_NO_CHANNEL) ShowError(page, GetLastError());
    // Blocks reduced before a failure stay changed in rateImage. A broken feed, unlike a missing
    // channel, ends here without a message.
    if (reduced != RATE_FEED_READ) return false;
  }
  return true;
}

}  // namespace

int CheckRateSettings(WCHAR* problem) {
  char host[SETTING_BYTES];
  WCHAR url[RATE_URL_UNITS];
  int result = ReadRateSettings(host, problem);
  // One check covers all five feeds, because every feed path is 12 characters long.
  if (result == SETTINGS_READY && !FeedUrl(host, 0, url)) {
    problem[0] = 0;
    AppendText(u"RateServiceHost in section [Services] of \\Program Files\\Tarvo\\Wendaro\\services.ini is too long.",
               problem, SETTINGS_PROBLEM_UNITS);
    result = SETTINGS_MISSING;
  }
  return result;
}

int FetchRates(const WCHAR* titlePath, HWND page) {
  char host[SETTING_BYTES];
  WCHAR problem[SETTINGS_PROBLEM_UNITS];
  // The problem text is dropped here; a caller that wants to show it calls CheckRateSettings
  // first.
  if (ReadRateSettings(host, problem) != SETTINGS_READY) return 0;
  if (FAILED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) return 0;
  HXML document = nullptr;
  if (FAILED(XmlCreateDocument(&document))) {
    CoUninitialize();
    return 0;
  }
  // Loading has to be synchronous: ReduceRateFeed walks the document as soon as XmlLoadUrl
  // returns.
  XmlSetAsync(document, FALSE);  // the reader has no safety options to turn off
  bool done = ReadFeeds(document, host, titlePath, page);
  XmlRelease(document);
  // The file is replaced only after all five blocks were read, so it never mixes new blocks with
  // those of a failed update.
  if (done && !ReplaceCacheFile(RATE_CACHE_PATH, &rateImage, RATE_CACHE_BYTES)) {
    MessageBox(page, u"Writing file failed", u"Prompt", MB_OK | MB_ICONWARNING);
    done = false;
  }
  CoUninitialize();
  if (done) MessageBox(page, u"Rate data update successfully", u"Prompt", MB_OK | MB_SETFOREGROUND);
  return done ? 1 : 0;
}

void ListRateBlock(HWND listView, int block) {
  if (block < 0 || block >= RATE_BLOCKS) return;
  RateBlock* into = &rateImage.blocks[block];
  // The offset is the block's place in the file: block 2 starts at byte 2 * 2880 = 5760.
  ReadCacheFile(RATE_CACHE_PATH, DWORD(block) * RATE_BLOCK_BYTES, into, RATE_BLOCK_BYTES);
  ListView_DeleteAllItems(listView);
  for (int e = 0; e < RATE_ENTRIES; ++e) {
    WCHAR text[RATE_ENTRY_UNITS];
    int n = 0;
    // Stopping at 29 characters leaves room for the terminator even when an entry read from the
    // file has none.
    for (; n < RATE_ENTRY_CHARS && into->entries[e][n]; ++n) text[n] = into->entries[e][n];
    text[n] = 0;
    LVITEM item{};
    item.mask = LVIF_TEXT;
    item.iItem = e;
    item.pszText = text;
    ListView_InsertItem(listView, &item);
  }
}
