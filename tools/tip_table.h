// The Tips page's fixed tables: the countries and kinds of service of its two boxes and the
// customary tip and usual tax of every pair, as texts to show.
#pragma once

#include "platform/base/types.h"

#define TIP_COUNTRIES 32
#define TIP_SERVICES 7

// The texts for one country and one kind of service: the tip is a bare percentage ("15")
// or a fixed amount ("fixed 0.5"); the tax is always a bare percentage.
struct TipReference {
  const WCHAR* tip;
  const WCHAR* tax;
};

extern const WCHAR* const tipCountries[TIP_COUNTRIES];  // in the country box's order
extern const WCHAR* const tipServices[TIP_SERVICES];    // in the service box's order

// Service by service: the pair for service s and country c is element s * TIP_COUNTRIES + c.
extern const TipReference tipReferences[TIP_SERVICES * TIP_COUNTRIES];
