// The Clocks page's three dialog layouts: portrait 175, landscape 189, square 190.
#include "platform/controls/controls.h"
#include "platform/window/resources.h"
#include "timezones/clocks_page.h"

namespace {

using platform::layout::Control;
using platform::layout::Dialog;
using platform::layout::Kind;

const DWORD kSortedList = CBS_SORT;  // with the drop-down list's own bits: style 0x103

Dialog PortraitLayout() {
  return Dialog{IDD_CLOCKS_PORTRAIT, 147, 136, u"Tarvo Wendaro", 10, {
      {IDC_LOCAL_CAPTION, Kind::Label, u"Local time:", 75, 20, 49, 10},
      {IDC_LOCAL_TIME, Kind::Label, u"1", 76, 32, 41, 8},
      {IDC_LOCAL_DATE, Kind::Label, u"2", 76, 44, 41, 8},
      {IDC_FACE_CAPTION, Kind::Label, u"Clock face:", 60, 58, 38, 9},
      {IDC_FACE_LIST, Kind::DropList, nullptr, 99, 56, 31, 43, kSortedList},
      {IDC_CITY1_TIME, Kind::Label, u"Time", 34, 82, 28, 8},
      {IDC_CITY1_DATE, Kind::Label, u"Date", 34, 92, 35, 8},
      {IDC_CITY2_TIME, Kind::Label, u"T", 99, 82, 27, 8},
      {IDC_CITY2_DATE, Kind::Label, u"D", 99, 92, 40, 8},
      {IDC_CITY1_LIST, Kind::DropList, nullptr, 4, 105, 63, 97, kSortedList},
      {IDC_CITY2_LIST, Kind::DropList, nullptr, 70, 105, 63, 97, kSortedList},
  }};
}

Dialog LandscapeLayout() {
  return Dialog{IDD_CLOCKS_LANDSCAPE, 191, 97, u"Tarvo Wendaro", 10, {
      {IDC_LOCAL_CAPTION, Kind::Label, u"Local time:", 75, 10, 49, 10},
      {IDC_LOCAL_TIME, Kind::Label, u"1", 76, 22, 41, 8},
      {IDC_LOCAL_DATE, Kind::Label, u"2", 76, 34, 41, 8},
      {IDC_FACE_CAPTION, Kind::Label, u"Clock face:", 131, 13, 42, 9},
      {IDC_FACE_LIST, Kind::DropList, nullptr, 126, 23, 51, 43, kSortedList},
      {IDC_CITY1_TIME, Kind::Label, u"Time", 37, 59, 34, 8},
      {IDC_CITY1_DATE, Kind::Label, u"Date", 37, 68, 37, 8},
      {IDC_CITY2_TIME, Kind::Label, u"T", 126, 60, 38, 8},
      {IDC_CITY2_DATE, Kind::Label, u"D", 126, 68, 40, 8},
      {IDC_CITY1_LIST, Kind::DropList, nullptr, 37, 78, 51, 97, kSortedList},
      {IDC_CITY2_LIST, Kind::DropList, nullptr, 126, 78, 51, 97, kSortedList},
  }};
}

Dialog SquareLayout() {
  return Dialog{IDD_CLOCKS_SQUARE, 144, 103, u"Tarvo Wendaro", 10, {
      {IDC_LOCAL_CAPTION, Kind::Label, u"Local time", 75, 7, 49, 10},
      {IDC_LOCAL_TIME, Kind::Label, u"1", 76, 18, 41, 8},
      {IDC_LOCAL_DATE, Kind::Label, u"2", 76, 29, 41, 8},
      {IDC_FACE_CAPTION, Kind::Label, u"Clock face:", 62, 42, 37, 9},
      {IDC_FACE_LIST, Kind::DropList, nullptr, 99, 41, 38, 43, kSortedList},
      {IDC_CITY1_TIME, Kind::Label, u"Time", 32, 61, 32, 8},
      {IDC_CITY1_DATE, Kind::Label, u"Date", 31, 71, 36, 8},
      {IDC_CITY2_TIME, Kind::Label, u"T", 99, 61, 38, 8},
      {IDC_CITY2_DATE, Kind::Label, u"D", 99, 71, 40, 8},
      {IDC_CITY1_LIST, Kind::DropList, nullptr, 25, 83, 44, 97, kSortedList},
      {IDC_CITY2_LIST, Kind::DropList, nullptr, 92, 83, 43, 97, kSortedList},
  }};
}

}  // namespace

void RegisterClocksPageLayouts(HINSTANCE module) {
  for (const Dialog& dialog : {PortraitLayout(), LandscapeLayout(), SquareLayout()})
    platform::resources::AddDialog(module, dialog.id, platform::layout::BuildTemplate(dialog));
}
