// The Weather page's three layouts (174, 191, 192) and the forecast dialogs' six
// (201, 207, 208 for city A; 202, 211, 212 for city B).
#include "online/weather_page.h"
#include "platform/controls/controls.h"
#include "platform/window/resources.h"

namespace {

using platform::layout::Control;
using platform::layout::Dialog;
using platform::layout::Kind;

// x, y, width, height in dialog units.
struct Box {
  short x, y, cx, cy;
};

// The page's controls in one shape, in the order of the table of controls.
struct PageBoxes {
  // The brace lists below fill these by position. All have the same type, so a swapped pair
  // compiles and merely puts two controls in each other's place.
  Box listA, stampA, textA, moreA, listB, stampB, textB, moreB, label, stamp, update, progress, cancel;
};

// Builds all three page shapes from one list of controls, so ids, kinds and captions cannot differ
// between them; a shape supplies only its size and boxes.
Dialog PageLayout(WORD id, short cx, short cy, const PageBoxes& b) {
  auto at = [](WORD control, Kind kind, const WCHAR* text, Box r, DWORD style = 0) {
    return Control{control, kind, text, r.x, r.y, r.cx, r.cy, style};
  };
  return Dialog{id, cx, cy, u"Tarvo Wendaro", 10, {
      at(IDC_CITY_A_LIST, Kind::DropList, nullptr, b.listA, CBS_SORT),
      at(IDC_CITY_A_STAMP, Kind::Label, u"", b.stampA),
      at(IDC_CITY_A_TEXT, Kind::Label, u"", b.textA),
      at(IDC_CITY_A_MORE, Kind::Button, u"More infor", b.moreA),
      at(IDC_CITY_B_LIST, Kind::DropList, nullptr, b.listB, CBS_SORT),
      at(IDC_CITY_B_STAMP, Kind::Label, u"", b.stampB),
      at(IDC_CITY_B_TEXT, Kind::Label, u"", b.textB),
      at(IDC_CITY_B_MORE, Kind::Button, u"More infor", b.moreB),
      at(IDC_UPDATE_LABEL, Kind::Label, u"Update Time:", b.label),
      at(IDC_UPDATE_STAMP, Kind::Label, u"", b.stamp),
      at(IDC_UPDATE, Kind::Button, u"Update", b.update),
      at(IDC_PROGRESS, Kind::Progress, nullptr, b.progress),
      at(IDC_CANCEL, Kind::Button, u"Cancel", b.cancel),
  }};
}

// The label, stamp and Update button overlap the progress bar and Cancel in every shape, which
// works because ShowUpdating shows one group at a time. A drop list's height includes its opened
// part: list A is 89 high, although its stamp begins 13 below its top.
const PageBoxes kPortrait{{5, 13, 72, 89}, {5, 26, 75, 8},   {5, 34, 128, 18},  {88, 13, 44, 12}, {5, 61, 72, 86},
                          {5, 74, 77, 8},  {5, 82, 125, 19}, {88, 61, 44, 12},  {5, 108, 44, 8},  {5, 117, 60, 8},
                          {88, 111, 44, 12}, {5, 111, 72, 12}, {86, 111, 49, 12}};
// Here stamp and text share a row: stamp A runs from 5 to 57, where text A begins.
const PageBoxes kLandscape{{5, 7, 107, 102}, {5, 20, 52, 8},   {57, 20, 128, 18}, {125, 7, 44, 12}, {5, 42, 107, 105},
                           {5, 55, 52, 8},   {57, 55, 125, 18}, {125, 42, 44, 12}, {5, 79, 56, 8},   {66, 79, 52, 8},
                           {125, 77, 44, 12}, {5, 77, 111, 12}, {123, 77, 46, 12}};
// Update and Cancel have the very same box in this shape.
const PageBoxes kSquare{{5, 2, 72, 66},  {5, 14, 52, 8},   {5, 22, 128, 16}, {85, 2, 42, 12},  {5, 41, 72, 62},
                        {5, 53, 52, 8},  {5, 61, 125, 16}, {85, 41, 42, 12}, {5, 80, 54, 8},   {5, 88, 50, 8},
                        {85, 82, 42, 12}, {5, 82, 72, 12}, {85, 82, 42, 12}};

// A forecast dialog in one shape: where its five labels and texts stand.
struct ForecastShape {
  WORD id;
  short cx, cy;
  // Index 0 is the first day in each of these arrays, matching the id tables in ForecastLayout.
  short labelY[5];
  short labelHeight[5];
  short firstLabelWidth;
  short textX, textWidth;
  short textY[5];
  bool close;            // the portrait and landscape templates have a Close button
  // Read only when close is true.
  short closeX, closeY;
  const WCHAR* fifthLabel;
};

Dialog ForecastLayout(const ForecastShape& s) {
  // The ids do not run in day order (1145 is followed by 1141, 1149 and 1150 by 1146), so they are
  // listed by day instead of computed.
  const WORD labels[5] = {IDC_DAY1_LABEL, IDC_DAY2_LABEL, IDC_DAY3_LABEL, IDC_DAY4_LABEL, IDC_DAY5_LABEL};
  const WORD texts[5] = {IDC_DAY1_TEXT, IDC_DAY2_TEXT, IDC_DAY3_TEXT, IDC_DAY4_TEXT, IDC_DAY5_TEXT};
  const WCHAR* names[5] = {u"The first day", u"The second day", u"The third day", u"The fourth day", s.fifthLabel};
  Dialog dialog{s.id, s.cx, s.cy, u"Tarvo Wendaro", 10, {}};
  for (int day = 0; day < 5; ++day) {
    // The first label also has to hold the update stamp, hence its own width: 94 where the text
    // stands below it, 54 in landscape, where the text begins at 62.
    const short width = day == 0 ? s.firstLabelWidth : 55;
    dialog.controls.push_back(Control{labels[day], Kind::Label, names[day], 7, s.labelY[day], width, s.labelHeight[day]});
  }
  for (int day = 0; day < 5; ++day)
    dialog.controls.push_back(Control{texts[day], Kind::Label, u"", s.textX, s.textY[day], s.textWidth, 16});
  // Close carries IDOK, the id the dialog procedure receives when it is pressed.
  if (s.close) dialog.controls.push_back(Control{IDOK, Kind::Button, u"Close", s.closeX, s.closeY, 33, 11});
  return dialog;
}

const short kEights[5] = {8, 8, 8, 8, 8};
const short kLandscapeHeights[5] = {8, 8, 10, 10, 8};
// Each text starts 8 below its label, exactly the label's height, and days are 28 apart. The last
// text ends at 122 + 16 = 138, just above the Close button at 140.
const short kPortraitLabels[5] = {2, 30, 58, 86, 114}, kPortraitTexts[5] = {10, 38, 66, 94, 122};
// The spacing is uneven, 57 to 87 being 30 where other days are 28 apart, so these rows cannot be
// derived from one step.
const short kSquareLabels[5] = {1, 29, 57, 87, 115}, kSquareTexts[5] = {9, 37, 65, 95, 124};
// Serves labels and texts alike, since they stand side by side. With 16-high texts, 18 between
// rows leaves a gap of 2.
const short kLandscapeRows[5] = {4, 22, 40, 58, 76};

// The two cities' portrait dialogs differ in height, text width and the fifth caption, so these
// are parameters; the rest is common.
ForecastShape Portrait(WORD id, short cy, short textWidth, const WCHAR* fifth) {
  ForecastShape s{id, 146, cy, {}, {}, 94, 7, textWidth, {}, true, 97, 140, fifth};
  // The arrays start zeroed and are filled here, because an array member cannot be initialised
  // from another array.
  for (int i = 0; i < 5; ++i) s.labelY[i] = kPortraitLabels[i], s.labelHeight[i] = kEights[i], s.textY[i] = kPortraitTexts[i];
  return s;
}
ForecastShape Landscape(WORD id) {
  // Texts span 62 to 186 of the 199 units, and the last row ends at 92, one above the Close
  // button.
  ForecastShape s{id, 199, 126, {}, {}, 54, 62, 124, {}, true, 144, 93, u"the fifth day"};
  for (int i = 0; i < 5; ++i) s.labelY[i] = kLandscapeRows[i], s.labelHeight[i] = kLandscapeHeights[i], s.textY[i] = kLandscapeRows[i];
  return s;
}
ForecastShape SquareShape(WORD id, short cy) {
  // No Close button, so its position stays 0, 0. The last text ends at 124 + 16 = 140, within
  // either height, 219 or 183.
  ForecastShape s{id, 147, cy, {}, {}, 94, 7, 124, {}, false, 0, 0, u"the fifth day"};
  for (int i = 0; i < 5; ++i) s.labelY[i] = kSquareLabels[i], s.labelHeight[i] = kEights[i], s.textY[i] = kSquareTexts[i];
  return s;
}

}  // namespace

void RegisterWeatherPageLayouts(HINSTANCE module) {
  // Has to run before the page or a forecast dialog opens, with the module that
  // GetModuleHandle(nullptr) returns, because OpenForecast and the WM_SIZE handling look the
  // templates up there by id.
  const Dialog dialogs[] = {
      PageLayout(IDD_WEATHER_PORTRAIT, 142, 180, kPortrait),
      PageLayout(IDD_WEATHER_LANDSCAPE, 192, 141, kLandscape),
      PageLayout(IDD_WEATHER_SQUARE, 145, 113, kSquare),
      ForecastLayout(Portrait(IDD_FORECAST_A_PORTRAIT, 207, 132, u"The fifth day")),
      ForecastLayout(Landscape(IDD_FORECAST_A_LANDSCAPE)),
      ForecastLayout(SquareShape(IDD_FORECAST_A_SQUARE, 219)),
      ForecastLayout(Portrait(IDD_FORECAST_B_PORTRAIT, 161, 124, u"the fifth day")),
      ForecastLayout(Landscape(IDD_FORECAST_B_LANDSCAPE)),
      ForecastLayout(SquareShape(IDD_FORECAST_B_SQUARE, 183)),
  };
  for (const Dialog& dialog : dialogs)
    platform::resources::AddDialog(module, dialog.id, platform::layout::BuildTemplate(dialog));
}
