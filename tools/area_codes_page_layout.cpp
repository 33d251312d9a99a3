// The Area codes page's three dialog layouts: portrait 152, landscape 182, square 183.
#include "platform/controls/controls.h"
#include "platform/window/resources.h"
#include "tools/area_codes_page.h"

namespace {

using platform::layout::Dialog;
using platform::layout::Kind;

const WCHAR kHeading[] = u"Show International Dialing Prefixes";
const WCHAR kNote[] = u"When the focus on the List control, input letter to find the country";
const DWORD kList = LVS_REPORT | LVS_SORTASCENDING | WS_BORDER;

Dialog PortraitLayout() {
  return Dialog{IDD_AREA_CODES_PORTRAIT, 143, 162, u"Tarvo Wendaro", 10, {
      {IDC_AREA_HEADING, Kind::Label, kHeading, 10, 7, 119, 10},
      {IDC_AREA_LIST, Kind::ListView, nullptr, 7, 19, 122, 99, kList},
      {IDC_AREA_NOTE, Kind::Label, kNote, 7, 120, 127, 19},
  }};
}

Dialog LandscapeLayout() {
  return Dialog{IDD_AREA_CODES_LANDSCAPE, 191, 113, u"Tarvo Wendaro", 10, {
      {IDC_AREA_HEADING, Kind::Label, kHeading, 39, 3, 119, 10},
      {IDC_AREA_LIST, Kind::ListView, nullptr, 7, 13, 170, 63, kList},
      {IDC_AREA_NOTE, Kind::Label, kNote, 7, 77, 170, 19},
  }};
}

Dialog SquareLayout() {
  return Dialog{IDD_AREA_CODES_SQUARE, 145, 98, u"Tarvo Wendaro", 10, {
      {IDC_AREA_HEADING, Kind::Label, kHeading, 7, 5, 119, 10},
      {IDC_AREA_LIST, Kind::ListView, nullptr, 7, 16, 122, 57, kList},
      {IDC_AREA_NOTE, Kind::Label, kNote, 7, 75, 127, 19},
  }};
}

}  // namespace

void RegisterAreaCodesPageLayouts(HINSTANCE module) {
  for (const Dialog& dialog : {PortraitLayout(), LandscapeLayout(), SquareLayout()})
    platform::resources::AddDialog(module, dialog.id, platform::layout::BuildTemplate(dialog));
}
