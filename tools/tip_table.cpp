// The countries, the kinds of service and the 224 tip and tax texts of the Tips page.
#include "tools/tip_table.h"

const WCHAR* const tipCountries[TIP_COUNTRIES] = {
    u"Argentina", u"Australia", u"Bahrain", u"Canada", u"China", u"Colombia", u"Denmark", u"Finland",
    u"France", u"Germany", u"Hong Kong", u"India", u"Indonesia", u"Ireland", u"Israel", u"Italy",
    u"Japan", u"Kenya", u"Mexico", u"New Zealand", u"Qatar", u"Russia", u"Saudi Arabia", u"Singapore",
    u"South Africa", u"South Korea", u"Spain", u"Switzerland", u"Taiwan", u"Thailand", u"United Kingdom",
    u"United States",
};

const WCHAR* const tipServices[TIP_SERVICES] = {
    u"Restarant", u"Bar/Pub", u"Hotel Porter", u"Taxi Driver", u"Concierge Services", u"Deliveries", u"Airport",
};

// {tip, tax}, four countries a line, numbered as in tipCountries.
const TipReference tipReferences[TIP_SERVICES * TIP_COUNTRIES] = {
    // Restarant
    {u"15", u"21"}, {u"12", u"10"}, {u"15", u"17"}, {u"15", u"15"},  // 0-3
    {u"10", u"17"}, {u"10", u"16"}, {u"10", u"25"}, {u"15", u"17"},  // 4-7
    {u"15", u"19.6"}, {u"15", u"7"}, {u"10", u"0"}, {u"10", u"10"},  // 8-11
    {u"10", u"10"}, {u"10", u"0"}, {u"10", u"18"}, {u"5", u"20"},  // 12-15
    {u"15", u"5"}, {u"10", u"13"}, {u"15", u"0"}, {u"0", u"12.5"},  // 16-19
    {u"10", u"0"}, {u"10", u"20"}, {u"10", u"0"}, {u"10", u"5"},  // 20-23
    {u"10", u"14"}, {u"0", u"10"}, {u"10", u"7"}, {u"fixed 5", u"7.6"},  // 24-27
    {u"10", u"5"}, {u"10", u"7"}, {u"10", u"18"}, {u"15", u"10"},  // 28-31
    // Bar/Pub
    {u"15", u"0"}, {u"0", u"0"}, {u"15", u"0"}, {u"15", u"15"},  // 0-3
    {u"0", u"0"}, {u"10", u"0"}, {u"10", u"25"}, {u"0", u"17"},  // 4-7
    {u"fixed 3", u"0"}, {u"5", u"7"}, {u"10", u"0"}, {u"0", u"0"},  // 8-11
    {u"0", u"0"}, {u"fixed 0.65", u"0"}, {u"0", u"0"}, {u"5", u"20"},  // 12-15
    {u"0", u"0"}, {u"0", u"0"}, {u"10", u"0"}, {u"0", u"12.5"},  // 16-19
    {u"0", u"0"}, {u"0", u"0"}, {u"0", u"0"}, {u"10", u"5"},  // 20-23
    {u"10", u"0"}, {u"0", u"0"}, {u"10", u"4"}, {u"0", u"0"},  // 24-27
    {u"0", u"0"}, {u"0", u"0"}, {u"0", u"18"}, {u"15", u"0"},  // 28-31
    // Hotel Porter
    {u"fixed 1", u"0"}, {u"fixed 1", u"0"}, {u"fixed 2", u"0"}, {u"fixed 2", u"0"},  // 0-3
    {u"fixed 10", u"0"}, {u"fixed 500", u"0"}, {u"10", u"25"}, {u"fixed 1.7", u"0"},  // 4-7
    {u"fixed 1", u"0"}, {u"fixed 1", u"0"}, {u"0", u"0"}, {u"fixed 10", u"0"},  // 8-11
    {u"fixed 10800", u"0"}, {u"fixed 1", u"0"}, {u"fixed 12", u"0"}, {u"fixed 12", u"0"},  // 12-15
    {u"0", u"0"}, {u"10", u"0"}, {u"fixed 10", u"0"}, {u"0", u"12.5"},  // 16-19
    {u"0", u"0"}, {u"0", u"0"}, {u"0", u"0"}, {u"fixed 5", u"0"},  // 20-23
    {u"fixed 2", u"0"}, {u"0", u"0"}, {u"fixed 0.5", u"0"}, {u"fixed 2", u"0"},  // 24-27
    {u"fixed 50", u"0"}, {u"fixed 20", u"0"}, {u"fixed 1", u"0"}, {u"fixed 1", u"0"},  // 28-31
    // Taxi Driver
    {u"fixed 0.5", u"0"}, {u"fixed 0.5", u"0"}, {u"10", u"0"}, {u"10", u"7"},  // 0-3
    {u"0", u"0"}, {u"0", u"0"}, {u"10", u"0"}, {u"fixed 0.5", u"8"},  // 4-7
    {u"10", u"0"}, {u"fixed 0.5", u"7"}, {u"fixed 5", u"0"}, {u"fixed 15", u"0"},  // 8-11
    {u"fixed 500", u"0"}, {u"10", u"21"}, {u"0", u"0"}, {u"5", u"20"},  // 12-15
    {u"0", u"0"}, {u"10", u"15"}, {u"fixed 10", u"15"}, {u"0", u"12.5"},  // 16-19
    {u"0", u"0"}, {u"0", u"0"}, {u"0", u"0"}, {u"fixed 2", u"0"},  // 20-23
    {u"10", u"0"}, {u"0", u"0"}, {u"10", u"7"}, {u"0", u"0"},  // 24-27
    {u"0", u"0"}, {u"0", u"0"}, {u"10", u"0"}, {u"15", u"0"},  // 28-31
    // Concierge Services
    {u"fixed 1", u"0"}, {u"0", u"0"}, {u"fixed 11", u"0"}, {u"0", u"0"},  // 0-3
    {u"0", u"0"}, {u"0", u"0"}, {u"10", u"0"}, {u"0", u"0"},  // 4-7
    {u"0", u"0"}, {u"fixed 1", u"0"}, {u"0", u"0"}, {u"fixed 20", u"0"},  // 8-11
    {u"0", u"0"}, {u"0", u"0"}, {u"0", u"0"}, {u"15", u"0"},  // 12-15
    {u"0", u"0"}, {u"0", u"0"}, {u"0", u"21"}, {u"0", u"12.5"},  // 16-19
    {u"0", u"0"}, {u"0", u"0"}, {u"0", u"0"}, {u"fixed 2", u"0"},  // 20-23
    {u"0", u"0"}, {u"0", u"0"}, {u"0", u"0"}, {u"fixed 2", u"0"},  // 24-27
    {u"0", u"0"}, {u"0", u"0"}, {u"0", u"0"}, {u"fixed 5", u"0"},  // 28-31
    // Deliveries
    {u"0", u"0"}, {u"0", u"0"}, {u"0", u"0"}, {u"0", u"0"},  // 0-3
    {u"0", u"0"}, {u"0", u"0"}, {u"10", u"25"}, {u"0", u"0"},  // 4-7
    {u"0", u"0"}, {u"0", u"0"}, {u"0", u"0"}, {u"fixed 10", u"0"},  // 8-11
    {u"0", u"0"}, {u"0", u"0"}, {u"fixed 5", u"0"}, {u"fixed 2", u"20"},  // 12-15
    {u"0", u"0"}, {u"0", u"0"}, {u"0", u"0"}, {u"0", u"12.5"},  // 16-19
    {u"0", u"0"}, {u"0", u"0"}, {u"0", u"0"}, {u"fixed 2", u"0"},  // 20-23
    {u"0", u"0"}, {u"0", u"0"}, {u"0", u"0"}, {u"0", u"0"},  // 24-27
    {u"0", u"0"}, {u"0", u"0"}, {u"0", u"0"}, {u"fixed 3", u"0"},  // 28-31
    // Airport
    {u"0", u"0"}, {u"0", u"0"}, {u"fixed 1", u"0"}, {u"fixed 2", u"0"},  // 0-3
    {u"0", u"0"}, {u"fixed 500", u"0"}, {u"10", u"25"}, {u"0", u"0"},  // 4-7
    {u"fixed 1", u"0"}, {u"0", u"0"}, {u"0", u"0"}, {u"fixed 10", u"0"},  // 8-11
    {u"fixed 5400", u"0"}, {u"0", u"0"}, {u"0", u"0"}, {u"fixed 0.25", u"0"},  // 12-15
    {u"0", u"0"}, {u"0", u"0"}, {u"fixed 10", u"0"}, {u"0", u"12.5"},  // 16-19
    {u"0", u"0"}, {u"0", u"0"}, {u"0", u"0"}, {u"0", u"0"},  // 20-23
    {u"0", u"0"}, {u"0", u"0"}, {u"fixed 0.5", u"0"}, {u"fixed 5", u"0"},  // 24-27
    {u"0", u"0"}, {u"0", u"0"}, {u"fixed 1", u"0"}, {u"fixed 1", u"10"},  // 28-31
};
