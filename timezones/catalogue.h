// The city catalogue (timezone.ini) and the two chosen cities (plugin.ini): listing the
// cities, reading a city's TZI text, and reading and saving the choices of the Clocks page.
#pragma once

#include "platform/base/types.h"

#define CATALOGUE_MAX_CITIES 131  // sections of timezone.ini that the city lists hold
#define CITY_NAME_BYTES 20        // an 8-bit city name with its NUL: at most 19 bytes
#define CITY_NAME_UNITS 20        // the same name in UTF-16 units
#define CITY_TZI_BYTES 152        // a TZI text buffer; holds any value the profile store reads

extern const WCHAR catalogueFile[];    // "\Program Files\Tarvo\Wendaro\timezone.ini"
extern const WCHAR chosenCitiesFile[]; // "\Program Files\Tarvo\Wendaro\plugin.ini"

// The single 8-bit name buffer that both slots share: ReadChosenCity fills it, choosing a
// city fetches the list's entry into it. Empty when the Clocks page is created.
extern char chosenCityName[CITY_NAME_BYTES];

// Lists the section names of timezone.ini in file order into narrow[0..] and, converted,
// wide[0..]; returns how many were stored (0 to CATALOGUE_MAX_CITIES). A missing or
// malformed catalogue counts as no city. Sections past the 131st are left out, and a name
// longer than 19 bytes is cut to its first 19 bytes.
int ListCatalogueCities(char narrow[][CITY_NAME_BYTES], WCHAR wide[][CITY_NAME_UNITS]);

// Reads key "TZI" of section `city` of timezone.ini into `tzi` (CITY_TZI_BYTES); on any
// failure `tzi` keeps its previous contents. Returns the profile store's status.
int ReadCityTzi(const char* city, char tzi[CITY_TZI_BYTES]);

// Reads key "name" of "plugin1" (slot 1) or "plugin2" (slot 2) of plugin.ini into
// chosenCityName (cut to 19 bytes) and returns that buffer; on failure it keeps what it held.
const char* ReadChosenCity(int slot);

// Writes key "TZI" with `tzi`, then key "name" with `city`, into the slot's section of
// plugin.ini. A failed write is not reported.
void SaveChosenCity(int slot, const char* city, const char* tzi);
