// The Packing list's catalogue: eight categories of items, each kept in alphabetical order
// without regard to case, so that an item's index is its row in the sorted All Items list.
#pragma once

#include "platform/base/types.h"

#define PACKING_CATEGORIES 8
#define PACKING_MOST_ITEMS 34   // items in the largest category (Hygiene)

struct PackingCategory {
  const WCHAR* name;            // as the category box lists it
  const WCHAR* const* items;
  int count;
};

extern const PackingCategory packingCatalogue[PACKING_CATEGORIES];  // in the category box's order
