// The Conversion page's three dialog layouts: portrait 146, landscape 147, square 148.
#include "platform/controls/controls.h"
#include "platform/window/resources.h"
#include "tools/conversion_page.h"

namespace {

using platform::layout::Dialog;
using platform::layout::Kind;

const DWORD kKindBox = CBS_SORT | CBS_AUTOHSCROLL;  // besides the drop-down list's own bits and vertical scroll
const DWORD kUnitBox = CBS_SORT;

Dialog PortraitLayout() {
  return Dialog{IDD_CONVERSION_PORTRAIT, 150, 120, u"Tarvo Wendaro", 10, {
      {IDC_CONV_CAPTION, Kind::LabelRight, u"Convert:", 14, 28, 33, 10},
      {IDC_CONV_KIND, Kind::DropList, nullptr, 52, 26, 61, 73, kKindBox},
      {IDC_CONV_FROM, Kind::DropList, nullptr, 52, 46, 61, 95, kUnitBox},
      {IDC_CONV_TO, Kind::DropList, nullptr, 52, 65, 61, 95, kUnitBox},
      {IDC_CONV_AMOUNT, Kind::LabelRight, u"1", 21, 48, 26, 10},
      {IDC_CONV_VERB, Kind::Label, u"is", 118, 48, 12, 10},
      {IDC_CONV_RESULT, Kind::LabelRight, u"11", 3, 66, 44, 10},
  }};
}

Dialog LandscapeLayout() {
  return Dialog{IDD_CONVERSION_LANDSCAPE, 183, 96, u"Tarvo Wendaro", 10, {
      {IDC_CONV_CAPTION, Kind::LabelRight, u"Convert:", 21, 18, 40, 10},
      {IDC_CONV_KIND, Kind::DropList, nullptr, 68, 16, 61, 73, kKindBox},
      {IDC_CONV_FROM, Kind::DropList, nullptr, 68, 36, 61, 95, kUnitBox},
      {IDC_CONV_TO, Kind::DropList, nullptr, 68, 54, 61, 95, kUnitBox},
      {IDC_CONV_AMOUNT, Kind::LabelRight, u"1", 21, 38, 40, 10},
      {IDC_CONV_VERB, Kind::Label, u"is", 134, 37, 12, 10},
      {IDC_CONV_RESULT, Kind::LabelRight, u"11", 21, 56, 40, 10},
  }};
}

Dialog SquareLayout() {
  return Dialog{IDD_CONVERSION_SQUARE, 141, 83, u"Tarvo Wendaro", 10, {
      {IDC_CONV_CAPTION, Kind::LabelRight, u"Convert:", 9, 18, 40, 10},
      {IDC_CONV_KIND, Kind::DropList, nullptr, 56, 16, 61, 73, kKindBox},
      {IDC_CONV_FROM, Kind::DropList, nullptr, 56, 36, 61, 95, kUnitBox},
      {IDC_CONV_TO, Kind::DropList, nullptr, 56, 54, 61, 95, kUnitBox},
      {IDC_CONV_AMOUNT, Kind::LabelRight, u"1", 9, 38, 40, 10},
      {IDC_CONV_VERB, Kind::Label, u"is", 120, 37, 14, 10},
      {IDC_CONV_RESULT, Kind::LabelRight, u"11", 9, 56, 40, 10},
  }};
}

}  // namespace

void RegisterConversionPageLayouts(HINSTANCE module) {
  for (const Dialog& dialog : {PortraitLayout(), LandscapeLayout(), SquareLayout()})
    platform::resources::AddDialog(module, dialog.id, platform::layout::BuildTemplate(dialog));
}
