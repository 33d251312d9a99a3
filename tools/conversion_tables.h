// The Conversion page's fixed tables: seven kinds of quantity, their units, and for each
// kind a square table of the texts that one unit makes in another.
#pragma once

#include "platform/base/types.h"

#define CONVERSION_KINDS 7
#define CONVERSION_MAX_UNITS 9
#define CONVERSION_LENGTH 2    // the kind shown at start and read for a kind box without selection

// One kind of quantity. Units are in the sorted order of the unit boxes, and the table is
// written in it: the text for one unit `from` in unit `to` is cells[from * unitCount + to].
struct ConversionKind {
  const WCHAR* name;                          // the kind box's item
  int unitCount;                              // n: 3 to 9
  const WCHAR* units[CONVERSION_MAX_UNITS];
  const WCHAR* const* cells;                  // n × n texts, shown exactly as they stand
};

// The seven kinds in the sorted order of the kind box.
extern const ConversionKind conversionKinds[CONVERSION_KINDS];

// The order in which the page adds the kinds to its box (indexes into conversionKinds).
extern const int conversionKindsAdded[CONVERSION_KINDS];

// The text that one unit `from` of `kind` makes in unit `to`; nullptr when an index lies
// outside the tables.
const WCHAR* ConversionCell(int kind, int from, int to);
