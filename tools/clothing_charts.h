// The Clothing size page's nine fixed charts: how sizes correspond between the US,
// Europe, the UK and Japan.
#pragma once

#include "platform/base/types.h"

#define CLOTHING_CHARTS 9

// One chart. The rows line their sizes up under each other with runs of spaces and are
// shown exactly as they stand, leading and trailing spaces included.
struct ClothingChart {
  const WCHAR* item;         // the kind box's item
  const WCHAR* title;
  const WCHAR* us;
  const WCHAR* europe;
  const WCHAR* uk;
  const WCHAR* fourthLabel;  // "INTL" for bras, "Japan" for the rest
  const WCHAR* fourth;
};

// In the sorted order of the kind box.
extern const ClothingChart clothingCharts[CLOTHING_CHARTS];
