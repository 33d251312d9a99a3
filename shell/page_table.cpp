// The page table: the only way the shell reaches a page.
#include "shell/page_table.h"

#include "daynight/map_page.h"
#include "online/currencies_page.h"
#include "online/weather_page.h"
#include "shell/placeholder_page.h"
#include "timezones/clocks_page.h"
#include "tools/area_codes_page.h"
#include "tools/clothing_page.h"
#include "tools/conversion_page.h"
#include "tools/packing_list_page.h"
#include "tools/tips_page.h"

const PageRow pageTable[kPageCount] = {
    {u"Clocks", u"Clocks", 175, 189, 190, ClocksPageProc},
    {u"Weather", u"Weather Infor", 174, 191, 192, WeatherPageProc},
    {u"Map ", u"Day/Night Map", 173, 187, 188, MapPageProc},
    {u"Tips", u"Tip Calculator", 172, 216, 217, TipsPageProc},
    {u"Pockagelist", u"Packing List", 171, 185, 186, PackingListPageProc},
    {u"Currencies", u"Currencies", 170, 195, 196, CurrenciesPageProc},
    {u"AreaCodes", u"Area Codes", 152, 182, 183, AreaCodesPageProc},
    {u"ClothingSize", u"Clothing", 149, 150, 151, ClothingSizePageProc},
    {u"Conversion", u"Conversion", 146, 147, 148, ConversionPageProc},
};

void RegisterPageLayouts(HINSTANCE module) {
  RegisterClocksPageLayouts(module);
  RegisterMapPageLayouts(module);
  RegisterTipsPageLayouts(module);
  RegisterPackingListLayouts(module);
  RegisterAreaCodesPageLayouts(module);
  RegisterClothingSizePageLayouts(module);
  RegisterConversionPageLayouts(module);
  RegisterWeatherPageLayouts(module);
  RegisterCurrenciesPageLayouts(module);
  // Template sizes in dialog units (portrait, landscape, square) of the pages still to come.
  static const short sizes[kPageCount][3][2] = {
      {{147, 136}, {191, 97}, {144, 103}}, {{142, 180}, {192, 141}, {145, 113}},
      {{143, 140}, {199, 106}, {144, 98}}, {{147, 153}, {195, 100}, {146, 105}},
      {{151, 153}, {191, 105}, {143, 107}}, {{146, 155}, {192, 99}, {144, 130}},
      {{143, 162}, {191, 113}, {145, 98}}, {{147, 109}, {191, 98}, {143, 98}},
      {{150, 120}, {183, 96}, {141, 83}},
  };
  for (int page = 0; page < kPageCount; ++page) {
    const PageRow& row = pageTable[page];
    if (row.proc != PlaceholderPageProc) continue;
    const int ids[3] = {row.portrait, row.landscape, row.square};
    RegisterPlaceholderLayouts(module, ids, sizes[page], row.tabLabel);
  }
}
