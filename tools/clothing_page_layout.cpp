// The Clothing size page's three dialog layouts: portrait 149 (9 points), landscape 150
// and square 151. The square one numbers its note 1008 where the others have 1048.
#include "platform/controls/controls.h"
#include "platform/window/resources.h"
#include "tools/clothing_page.h"

namespace {

using platform::layout::Dialog;
using platform::layout::Kind;

const WCHAR kNote[] = u"Note: Use as a guildeline only!";
const DWORD kTitle = SS_NOPREFIX;  // "Coats & Skirts": the "&" is text, not a mnemonic

Dialog PortraitLayout() {
  return Dialog{IDD_CLOTHING_PORTRAIT, 147, 109, u"Tarvo Wendaro", 9, {
      {IDC_CLOTHING_KIND, Kind::DropList, nullptr, 6, 10, 90, 102, CBS_SORT},
      {IDC_CLOTHING_TITLE, Kind::Label, nullptr, 7, 26, 130, 10, kTitle},
      {IDC_CLOTHING_US_LABEL, Kind::Label, u"US", 6, 42, 20, 9},
      {IDC_CLOTHING_EUROPE_LABEL, Kind::Label, u"Europe", 6, 52, 23, 9},
      {IDC_CLOTHING_UK_LABEL, Kind::Label, u"UK", 6, 62, 20, 9},
      {IDC_CLOTHING_FOURTH_LABEL, Kind::Label, u"Japan", 6, 72, 20, 9},
      {IDC_CLOTHING_US, Kind::Label, nullptr, 32, 42, 110, 9},
      {IDC_CLOTHING_EUROPE, Kind::Label, nullptr, 32, 52, 110, 9},
      {IDC_CLOTHING_UK, Kind::Label, nullptr, 32, 62, 110, 9},
      {IDC_CLOTHING_FOURTH, Kind::Label, nullptr, 32, 72, 110, 9},
      {IDC_CLOTHING_NOTE, Kind::Label, kNote, 6, 84, 112, 10},
  }};
}

Dialog LandscapeLayout() {
  return Dialog{IDD_CLOTHING_LANDSCAPE, 191, 98, u"Tarvo Wendaro", 10, {
      {IDC_CLOTHING_KIND, Kind::DropList, nullptr, 33, 9, 116, 102, CBS_SORT},
      {IDC_CLOTHING_TITLE, Kind::Label, nullptr, 15, 25, 138, 10, kTitle},
      {IDC_CLOTHING_US_LABEL, Kind::Label, u"US", 14, 38, 21, 9},
      {IDC_CLOTHING_EUROPE_LABEL, Kind::Label, u"Europe", 14, 47, 23, 9},
      {IDC_CLOTHING_UK_LABEL, Kind::Label, u"UK", 14, 57, 21, 9},
      {IDC_CLOTHING_FOURTH_LABEL, Kind::Label, u"Japan", 14, 67, 21, 9},
      {IDC_CLOTHING_US, Kind::Label, nullptr, 59, 38, 113, 9},
      {IDC_CLOTHING_EUROPE, Kind::Label, nullptr, 59, 48, 113, 9},
      {IDC_CLOTHING_UK, Kind::Label, nullptr, 59, 58, 113, 9},
      {IDC_CLOTHING_FOURTH, Kind::Label, nullptr, 59, 68, 113, 9},
      {IDC_CLOTHING_NOTE, Kind::Label, kNote, 42, 80, 118, 9},
  }};
}

Dialog SquareLayout() {
  return Dialog{IDD_CLOTHING_SQUARE, 143, 98, u"Tarvo Wendaro", 10, {
      {IDC_CLOTHING_KIND, Kind::DropList, nullptr, 2, 9, 89, 102, CBS_SORT},
      {IDC_CLOTHING_TITLE, Kind::Label, nullptr, 4, 25, 126, 10, kTitle},
      {IDC_CLOTHING_US_LABEL, Kind::Label, u"US", 2, 39, 21, 8},
      {IDC_CLOTHING_EUROPE_LABEL, Kind::Label, u"Europe", 2, 48, 23, 9},
      {IDC_CLOTHING_UK_LABEL, Kind::Label, u"UK", 2, 58, 21, 8},
      {IDC_CLOTHING_FOURTH_LABEL, Kind::Label, u"Japan", 2, 69, 21, 9},
      {IDC_CLOTHING_US, Kind::Label, nullptr, 25, 39, 113, 9},
      {IDC_CLOTHING_EUROPE, Kind::Label, nullptr, 25, 49, 113, 9},
      {IDC_CLOTHING_UK, Kind::Label, nullptr, 25, 59, 113, 9},
      {IDC_CLOTHING_FOURTH, Kind::Label, nullptr, 25, 69, 113, 9},
      {IDC_CLOTHING_SQUARE_NOTE, Kind::Label, kNote, 4, 81, 134, 10},
  }};
}

}  // namespace

void RegisterClothingSizePageLayouts(HINSTANCE module) {
  for (const Dialog& dialog : {PortraitLayout(), LandscapeLayout(), SquareLayout()})
    platform::resources::AddDialog(module, dialog.id, platform::layout::BuildTemplate(dialog));
}
