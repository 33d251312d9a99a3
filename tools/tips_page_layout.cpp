// The Tips page's three dialog layouts: portrait 172, landscape 216, square 217.
#include "platform/window/resources.h"
#include "tools/tips_page.h"

namespace {

using platform::layout::Dialog;
using platform::layout::Kind;

Dialog PortraitLayout() {
  return Dialog{IDD_TIPS_PORTRAIT, 147, 153, u"Tarvo Wendaro", 10, {
      {IDC_TIPS_COUNTRY_LABEL, Kind::Label, u"Country:", 7, 9, 29, 8},
      {IDC_TIPS_COUNTRY, Kind::DropList, nullptr, 46, 9, 83, 120},
      {IDC_TIPS_SERVICE_LABEL, Kind::Label, u"Service:", 7, 24, 27, 9},
      {IDC_TIPS_SERVICE, Kind::DropList, nullptr, 46, 23, 83, 91},
      {IDC_TIPS_REFERENCE, Kind::GroupBox, u"Referrence", 7, 39, 67, 44},
      {IDC_TIPS_NAME_TITLE, Kind::Label, u"Name", 11, 50, 22, 8},
      {IDC_TIPS_PERCENT_TITLE, Kind::LabelCenter, u"%", 38, 49, 26, 8},
      {IDC_TIPS_TIP_LABEL, Kind::Label, u"Tip", 14, 60, 11, 8},
      {IDC_TIPS_TIP_TEXT, Kind::LabelCenter, u"10", 33, 60, 36, 8},
      {IDC_TIPS_TAX_LABEL, Kind::Label, u"Tax", 14, 70, 13, 8},
      {IDC_TIPS_TAX_TEXT, Kind::LabelCenter, u"0", 33, 70, 33, 8},
      {IDC_TIPS_BILL_LABEL, Kind::Label, u"Bill Amount:", 77, 45, 41, 8},
      {IDC_TIPS_BILL, Kind::Edit, nullptr, 86, 57, 43, 12},
      {IDC_TIPS_TOTAL_LABEL, Kind::Label, u"Total: ", 76, 75, 19, 8},
      {IDC_TIPS_TOTAL, Kind::Label, u"110", 96, 75, 35, 8},
      {IDC_TIPS_ADD_TIP, Kind::CheckBox, u"Add Tip  %:", 7, 94, 50, 10},
      {IDC_TIPS_TIP_PERCENT, Kind::Edit, nullptr, 77, 93, 53, 12},
      {IDC_TIPS_ADD_TAX, Kind::CheckBox, u"Add Tax %:", 7, 108, 49, 10},
      {IDC_TIPS_TAX_PERCENT, Kind::Edit, nullptr, 77, 107, 53, 12},
  }};
}

Dialog LandscapeLayout() {
  return Dialog{IDD_TIPS_LANDSCAPE, 195, 100, u"Tarvo Wendaro", 10, {
      {IDC_TIPS_COUNTRY_LABEL, Kind::Label, u"Country:", 7, 8, 27, 9},
      {IDC_TIPS_COUNTRY, Kind::DropList, nullptr, 37, 7, 51, 120},
      {IDC_TIPS_SERVICE_LABEL, Kind::Label, u"Service:", 94, 8, 27, 9},
      {IDC_TIPS_SERVICE, Kind::DropList, nullptr, 124, 7, 50, 91},
      {IDC_TIPS_REFERENCE, Kind::GroupBox, u"Referrence", 7, 23, 67, 50},
      {IDC_TIPS_NAME_TITLE, Kind::Label, u"Name", 11, 36, 22, 8},
      {IDC_TIPS_PERCENT_TITLE, Kind::LabelCenter, u"%", 38, 35, 26, 8},
      {IDC_TIPS_TIP_LABEL, Kind::Label, u"Tip", 14, 48, 11, 8},
      {IDC_TIPS_TIP_TEXT, Kind::LabelCenter, u"10", 33, 48, 36, 8},
      {IDC_TIPS_TAX_LABEL, Kind::Label, u"Tax", 14, 59, 13, 8},
      {IDC_TIPS_TAX_TEXT, Kind::LabelCenter, u"0", 33, 59, 33, 8},
      {IDC_TIPS_BILL_LABEL, Kind::Label, u"Bill Amount:", 83, 28, 43, 8},
      {IDC_TIPS_BILL, Kind::Edit, nullptr, 128, 26, 46, 12},
      {IDC_TIPS_TOTAL_LABEL, Kind::Label, u"Total: ", 78, 65, 19, 8},
      {IDC_TIPS_TOTAL, Kind::Label, u"110", 101, 65, 68, 8},
      {IDC_TIPS_ADD_TIP, Kind::CheckBox, u"Add Tip  %:", 77, 40, 50, 10},
      {IDC_TIPS_TIP_PERCENT, Kind::Edit, nullptr, 128, 39, 46, 12},
      {IDC_TIPS_ADD_TAX, Kind::CheckBox, u"Add Tax %:", 77, 52, 49, 10},
      {IDC_TIPS_TAX_PERCENT, Kind::Edit, nullptr, 128, 52, 46, 12},
  }};
}

Dialog SquareLayout() {
  return Dialog{IDD_TIPS_SQUARE, 146, 105, u"Tarvo Wendaro", 10, {
      {IDC_TIPS_COUNTRY_LABEL, Kind::Label, u"Country:", 7, 5, 29, 8},
      {IDC_TIPS_COUNTRY, Kind::DropList, nullptr, 46, 5, 83, 120},
      {IDC_TIPS_SERVICE_LABEL, Kind::Label, u"Service:", 7, 20, 27, 9},
      {IDC_TIPS_SERVICE, Kind::DropList, nullptr, 46, 19, 83, 91},
      {IDC_TIPS_REFERENCE, Kind::GroupBox, u"Referrence", 7, 31, 67, 35},
      {IDC_TIPS_NAME_TITLE, Kind::Label, u"Name", 11, 39, 22, 8},
      {IDC_TIPS_PERCENT_TITLE, Kind::LabelCenter, u"%", 38, 38, 26, 8},
      {IDC_TIPS_TIP_LABEL, Kind::Label, u"Tip", 14, 46, 11, 8},
      {IDC_TIPS_TIP_TEXT, Kind::LabelCenter, u"10", 33, 46, 36, 8},
      {IDC_TIPS_TAX_LABEL, Kind::Label, u"Tax", 14, 56, 13, 8},
      {IDC_TIPS_TAX_TEXT, Kind::LabelCenter, u"0", 33, 56, 33, 8},
      {IDC_TIPS_BILL_LABEL, Kind::Label, u"Bill Amount:", 77, 34, 41, 8},
      {IDC_TIPS_BILL, Kind::Edit, nullptr, 86, 43, 43, 12},
      {IDC_TIPS_TOTAL_LABEL, Kind::Label, u"Total: ", 76, 58, 19, 8},
      {IDC_TIPS_TOTAL, Kind::Label, u"110", 96, 58, 35, 8},
      {IDC_TIPS_ADD_TIP, Kind::CheckBox, u"Add Tip  %:", 7, 68, 50, 10},
      {IDC_TIPS_TIP_PERCENT, Kind::Edit, nullptr, 58, 68, 40, 12},
      {IDC_TIPS_ADD_TAX, Kind::CheckBox, u"Add Tax %:", 7, 82, 49, 10},
      {IDC_TIPS_TAX_PERCENT, Kind::Edit, nullptr, 58, 82, 40, 12},
  }};
}

}  // namespace

void RegisterTipsPageLayouts(HINSTANCE module) {
  for (const Dialog& dialog : {PortraitLayout(), LandscapeLayout(), SquareLayout()})
    platform::resources::AddDialog(module, dialog.id, platform::layout::BuildTemplate(dialog));
}
