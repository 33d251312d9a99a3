// The rate update: the five base currencies' feeds fetched in turn into the rate image
// and, when all were read, written to moneyrate.ttr. Runs on the interface thread.
#pragma once

#include "online/rate_cache.h"

#define TITLE_PATH u"channel/item/title"  // the title path the Currencies page passes
#define RATE_URL_UNITS 300

// Reads RateServiceHost: SETTINGS_READY, or SETTINGS_MISSING with `problem`
// (SETTINGS_PROBLEM_UNITS) saying what to set where.
int CheckRateSettings(WCHAR* problem);

// 1 when all five feeds were read and moneyrate.ttr was written (then "Rate data update
// successfully" has been shown), 0 otherwise, with the file as it was. Messages are owned
// by `page`.
int FetchRates(const WCHAR* titlePath, HWND page);
