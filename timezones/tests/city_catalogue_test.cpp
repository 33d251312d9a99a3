// The catalogue operations: listing cities in file order within the buffers' limits, reading
// a city's TZI text, and reading and saving the chosen cities in plugin.ini.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "common/profile_store.h"
#include "platform/system/tests/temp_root.h"
#include "timezones/catalogue.h"

namespace {

const std::string kProgramDir = "Program Files/Tarvo/Wendaro/";
const char kLondonTzi[] = "00,00,00,00,00,00,00,00,c4,ff,ff,ff,00,00,0a,00,00,00,05,00,02,00,00,00,00,00,00,00,00,00,03,00,00,00,05,00,01,00,00,00,00,00,00,00";
const char kTokyoTzi[] = "c4,fd,ff,ff,00,00,00,00,c4,ff,ff,ff,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00,00";

// Room for the catalogue's buffers with a guard after each array: nothing may touch it.
struct Listing {
  char narrow[CATALOGUE_MAX_CITIES][CITY_NAME_BYTES];
  char narrowGuard[64];
  WCHAR wide[CATALOGUE_MAX_CITIES][CITY_NAME_UNITS];
  WCHAR wideGuard[64];
  Listing() {
    std::memset(this, 0x5A, sizeof *this);
  }
  bool GuardsIntact() const {
    for (char c : narrowGuard)
      if (c != 0x5A) return false;
    for (WCHAR c : wideGuard)
      if (c != 0x5A5A) return false;
    return true;
  }
};

class CityCatalogue : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(root.Host(kProgramDir));
    chosenCityName[0] = '\0';
  }
  void PutCatalogue(const std::string& text) const { root.Put(kProgramDir + "timezone.ini", text); }
  void PutChosen(const std::string& text) const { root.Put(kProgramDir + "plugin.ini", text); }
  std::string Chosen() const { return root.Get(kProgramDir + "plugin.ini"); }

  TempDeviceRoot root;
};

std::string Section(const std::string& name, const char* tzi) { return "[" + name + "]\nTZI=" + tzi + "\n"; }

TEST_F(CityCatalogue, ListsInFileOrderInBothForms) {
  PutCatalogue(Section("London", kLondonTzi) + Section("Paris", kLondonTzi) + Section("Tokyo", kTokyoTzi));
  Listing out;
  ASSERT_EQ(ListCatalogueCities(out.narrow, out.wide), 3);
  const char* want[] = {"London", "Paris", "Tokyo"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_STREQ(out.narrow[i], want[i]) << i;
    WCHAR wide[CITY_NAME_UNITS];
    WideFromNarrow(want[i], wide);
    EXPECT_EQ(std::u16string(out.wide[i]), std::u16string(wide)) << i;
  }
  EXPECT_TRUE(out.GuardsIntact());
}

TEST_F(CityCatalogue, MissingOrMalformedCatalogueListsNothing) {
  Listing out;
  EXPECT_EQ(ListCatalogueCities(out.narrow, out.wide), 0) << "missing";
  PutCatalogue(Section("London", kLondonTzi) + "[Paris\nTZI=00\n");
  EXPECT_EQ(ListCatalogueCities(out.narrow, out.wide), 0) << "a header without its ]";
  EXPECT_TRUE(out.GuardsIntact());
}

TEST_F(CityCatalogue, MoreThan131CitiesAreCutAtTheLimit) {
  std::string text;
  for (int i = 0; i < 140; ++i) text += Section("City " + std::to_string(i), kLondonTzi);
  PutCatalogue(text);
  Listing out;
  ASSERT_EQ(ListCatalogueCities(out.narrow, out.wide), CATALOGUE_MAX_CITIES);
  EXPECT_STREQ(out.narrow[0], "City 0");
  EXPECT_STREQ(out.narrow[130], "City 130");
  EXPECT_TRUE(out.GuardsIntact());
}

TEST_F(CityCatalogue, NamesLongerThan19BytesAreCut) {
  const std::string longest(lineLimit - 2, 'x');  // "[" + name + "]" fills a whole line
  PutCatalogue(Section("Exactly nineteen ch", kLondonTzi) + Section("Twenty bytes of name", kLondonTzi) +
               Section(longest, kLondonTzi));
  Listing out;
  ASSERT_EQ(ListCatalogueCities(out.narrow, out.wide), 3);
  EXPECT_STREQ(out.narrow[0], "Exactly nineteen ch");
  EXPECT_STREQ(out.narrow[1], "Twenty bytes of nam");
  EXPECT_EQ(std::string(out.narrow[2]), std::string(19, 'x'));
  EXPECT_EQ(std::u16string(out.wide[1]), u"Twenty bytes of nam");
  EXPECT_TRUE(out.GuardsIntact());
}

TEST_F(CityCatalogue, ReadCityTziKeepsTheBufferOnFailure) {
  char tzi[CITY_TZI_BYTES] = "previous";
  EXPECT_EQ(ReadCityTzi("Tokyo", tzi), PROFILE_CANNOT_READ);
  EXPECT_STREQ(tzi, "previous");
  PutCatalogue(Section("London", kLondonTzi) + Section("Tokyo", kTokyoTzi));
  EXPECT_EQ(ReadCityTzi("Rome", tzi), PROFILE_NO_SECTION);
  EXPECT_STREQ(tzi, "previous");
  EXPECT_EQ(ReadCityTzi("Tokyo", tzi), PROFILE_DONE);
  EXPECT_STREQ(tzi, kTokyoTzi);
}

TEST_F(CityCatalogue, ChosenCitiesShareOneNameBuffer) {
  // Missing file: the buffer stays empty.
  EXPECT_STREQ(ReadChosenCity(1), "");
  PutChosen("[plugin1]\nname=Paris\nTZI=00\n");
  EXPECT_STREQ(ReadChosenCity(1), "Paris");
  EXPECT_EQ(ReadChosenCity(2), chosenCityName);
  EXPECT_STREQ(ReadChosenCity(2), "Paris") << "no plugin2: the first city's name stays";
  PutChosen("[plugin1]\nname=Paris\n[plugin2]\nname=" + std::string(60, 'y') + "\n");
  EXPECT_EQ(std::string(ReadChosenCity(2)), std::string(19, 'y')) << "a long saved name is cut to the buffer";
}

TEST_F(CityCatalogue, SavingCreatesTheSectionWithNameAboveTzi) {
  SaveChosenCity(2, "Tokyo", kTokyoTzi);
  EXPECT_EQ(Chosen(), std::string("[plugin2]\nname=Tokyo\nTZI=") + kTokyoTzi + "\n");

  // Existing keys are rewritten in place, and the other slot is untouched.
  const std::string first = std::string("[plugin1]\nname=London\nTZI=") + kLondonTzi + "\n";
  PutChosen(first + "[plugin2]\nname=Paris\nTZI=" + kLondonTzi + "\n");
  SaveChosenCity(2, "Tokyo", kTokyoTzi);
  EXPECT_EQ(Chosen(), first + "[plugin2]\nname=Tokyo\nTZI=" + kTokyoTzi + "\n");
}

}  // namespace
