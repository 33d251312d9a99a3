// The Map page's three layouts: portrait, landscape and square.
#include "daynight/map_page.h"

#include "platform/window/resources.h"

namespace {

using platform::layout::Control;
using platform::layout::Dialog;
using platform::layout::Kind;

const WORD kUnnamed = 65535;  // the label is never addressed

}  // namespace

void RegisterMapPageLayouts(HINSTANCE module) {
  const Dialog layouts[] = {
      {IDD_MAP_PORTRAIT, 143, 140, u"Tarvo Wendaro", 10,
       {
           Control{IDC_MAP_TIME, Kind::Label, nullptr, 78, 106, 46, 10},
           Control{IDC_MAP_DATE, Kind::Label, nullptr, 69, 120, 53, 10},
           Control{kUnnamed, Kind::Label, u"GMT London, Dubin", 63, 93, 68, 9},
       }},
      {IDD_MAP_LANDSCAPE, 199, 106, u"Tarvo Wendaro", 10,
       {
           Control{IDC_MAP_TIME, Kind::Label, u"1", 143, 49, 41, 10},
           Control{IDC_MAP_DATE, Kind::Label, u"2", 142, 63, 42, 10},
           Control{kUnnamed, Kind::Label, u"GMT London, Dubin", 119, 82, 68, 9},
       }},
      {IDD_MAP_SQUARE, 144, 98, u"Tarvo Wendaro", 10,
       {
           Control{IDC_MAP_TIME, Kind::Label, u"1", 76, 79, 43, 8},
           Control{IDC_MAP_DATE, Kind::Label, u"2", 76, 87, 53, 8},
           Control{kUnnamed, Kind::Label, u"GMT London, Dubin", 4, 79, 68, 9},
       }},
  };
  for (const Dialog& layout : layouts)
    platform::resources::AddDialog(module, layout.id, platform::layout::BuildTemplate(layout));
}
