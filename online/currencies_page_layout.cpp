// The Currencies page's three layouts: portrait 170, landscape 195, square 196.
#include "online/currencies_page.h"
#include "platform/controls/controls.h"
#include "platform/window/resources.h"

namespace {

using platform::layout::Control;
using platform::layout::Dialog;
using platform::layout::Kind;

const DWORD kSmallIcons = LVS_SMALLICON | WS_BORDER;

// Box and button share the first row, the stamp the second, and the list takes the rest: 33 + 104
// ends at 137 of 155. The box's height of 112 includes its dropped-down part, so it may overlap
// the controls below.
Dialog PortraitLayout() {
  return Dialog{IDD_CURRENCIES_PORTRAIT, 146, 155, u"Tarvo Wendaro", 10, {
      {IDC_BASE_LIST, Kind::DropList, nullptr, 11, 9, 69, 112},
      {IDC_RATES_UPDATE, Kind::Button, u"Update", 90, 9, 36, 11},
      {IDC_RATES_LABEL, Kind::Label, u"Update Time:", 10, 23, 44, 8},
      {IDC_RATES_STAMP, Kind::Label, u"", 57, 23, 69, 8},
      {IDC_RATES_LIST, Kind::ListView, nullptr, 11, 33, 116, 104, kSmallIcons},
  }};
}

Dialog LandscapeLayout() {
  // Height is scarce here, so the label and its stamp stand one above the other between the box,
  // which ends at 79, and the button at 140.
  return Dialog{IDD_CURRENCIES_LANDSCAPE, 192, 99, u"Tarvo Wendaro", 10, {
      {IDC_BASE_LIST, Kind::DropList, nullptr, 10, 10, 69, 112},
      {IDC_RATES_UPDATE, Kind::Button, u"Update", 140, 10, 36, 11},
      {IDC_RATES_LABEL, Kind::Label, u"Update Time:", 84, 7, 48, 8},
      {IDC_RATES_STAMP, Kind::Label, u"", 84, 18, 53, 8},
      {IDC_RATES_LIST, Kind::ListView, nullptr, 10, 28, 165, 60, kSmallIcons},
  }};
}

// Portrait's arrangement moved up, with the list cut to a height of 61.
Dialog SquareLayout() {
  return Dialog{IDD_CURRENCIES_SQUARE, 144, 130, u"Tarvo Wendaro", 10, {
      {IDC_BASE_LIST, Kind::DropList, nullptr, 11, 5, 69, 112},
      {IDC_RATES_UPDATE, Kind::Button, u"Update", 94, 5, 36, 11},
      {IDC_RATES_LABEL, Kind::Label, u"Update Time:", 11, 19, 46, 8},
      {IDC_RATES_STAMP, Kind::Label, u"", 64, 19, 62, 8},
      {IDC_RATES_LIST, Kind::ListView, nullptr, 11, 29, 117, 61, kSmallIcons},
  }};
}

}  // namespace

// Has to run before a page is created or resized, since both look templates up by these ids. A
// control added to one layout belongs in all three, because the page addresses its controls by id
// alone.
void RegisterCurrenciesPageLayouts(HINSTANCE module) {
  for (const Dialog& dialog : {PortraitLayout(), LandscapeLayout(), SquareLayout()})
    platform::resources::AddDialog(module, dialog.id, platform::layout::BuildTemplate(dialog));
}
