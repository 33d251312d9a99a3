// The city catalogue and the chosen cities, through the profile store.
#include "timezones/catalogue.h"

#include <cassert>
#include <cstring>

#include "common/profile_store.h"

const WCHAR catalogueFile[] = u"\\Program Files\\Tarvo\\Wendaro\\timezone.ini";
const WCHAR chosenCitiesFile[] = u"\\Program Files\\Tarvo\\Wendaro\\plugin.ini";

char chosenCityName[CITY_NAME_BYTES];  // shared by both slots; see the header

namespace {

const char* SlotSection(int slot) {
  assert((slot == 1 || slot == 2) && "a chosen city's slot is 1 (list 1112) or 2 (list 1113)");
  return slot == 1 ? "plugin1" : "plugin2";
}

// Copies at most CITY_NAME_BYTES - 1 bytes of `name` into `out`, always ending it.
void CopyCityName(const char* name, char out[CITY_NAME_BYTES]) {
  size_t length = std::strlen(name);
  if (length > CITY_NAME_BYTES - 1) length = CITY_NAME_BYTES - 1;
  std::memcpy(out, name, length);
  out[length] = '\0';
}

}  // namespace

int ListCatalogueCities(char narrow[][CITY_NAME_BYTES], WCHAR wide[][CITY_NAME_UNITS]) {
  // The store copies a whole header name (up to lineLimit bytes) into each buffer, so it
  // lists into buffers of that size; the null entry after the 131st ends the array there.
  static char scratch[CATALOGUE_MAX_CITIES][lineLimit + 1];
  char* names[CATALOGUE_MAX_CITIES + 1];
  for (int i = 0; i < CATALOGUE_MAX_CITIES; ++i) names[i] = scratch[i];
  names[CATALOGUE_MAX_CITIES] = nullptr;
  int count = ListProfileSections(catalogueFile, names);
  if (count < 0) return 0;
  if (count > CATALOGUE_MAX_CITIES) count = CATALOGUE_MAX_CITIES;
  for (int i = 0; i < count; ++i) {
    CopyCityName(scratch[i], narrow[i]);
    WideFromNarrow(narrow[i], wide[i]);
  }
  return count;
}

int ReadCityTzi(const char* city, char tzi[CITY_TZI_BYTES]) {
  static_assert(CITY_TZI_BYTES >= lineLimit + 1, "a TZI buffer must hold any value the store reads");
  return ReadProfileString(catalogueFile, city, "TZI", tzi);
}

const char* ReadChosenCity(int slot) {
  // The store may deliver a value of up to lineLimit bytes: read it whole, keep what fits.
  char value[lineLimit + 1];
  if (ReadProfileString(chosenCitiesFile, SlotSection(slot), "name", value) == PROFILE_DONE)
    CopyCityName(value, chosenCityName);
  return chosenCityName;
}

void SaveChosenCity(int slot, const char* city, const char* tzi) {
  const char* section = SlotSection(slot);
  WriteProfileString(chosenCitiesFile, section, "TZI", tzi);
  WriteProfileString(chosenCitiesFile, section, "name", city);
}
