// The Area codes page's fixed table: 182 countries with their international dialling
// codes and standard-time offsets from GMT.
#pragma once

#include "platform/base/types.h"

#define COUNTRY_COUNT 182
#define COUNTRY_FIELD_UNITS 35  // storage of each field, NUL-terminated and NUL-padded

// One country. The texts are shown as they stand.
struct CountryRecord {
  WCHAR name[COUNTRY_FIELD_UNITS];  // at most 26 characters
  WCHAR code[COUNTRY_FIELD_UNITS];  // 1 to 3 digits, without a prefix
  WCHAR gmt[COUNTRY_FIELD_UNITS];   // hours from GMT, "0", "+05.5", "-3.5-8" (a span of zones) …
};

// In table order, which is not quite alphabetical: the list view sorts the names.
extern const CountryRecord countryRecords[COUNTRY_COUNT];
