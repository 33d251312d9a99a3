// Rates: the central bank's daily euro reference rates turned into one RSS 2.0 feed per
// base currency, one item per other currency titled "1 USD = 0.9234 EUR".
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace feeds {

inline constexpr const char* kBases[5] = {"USD", "EUR", "CNY", "JPY", "INR"};
inline constexpr int kMaxItems = 48;        // the program keeps at most 48 rows a currency
inline constexpr size_t kMaxTitleChars = 29;  // and 29 characters a row

struct EuroRate {
  std::string currency;  // three capital letters
  double perEuro;        // units of the currency one euro buys
};

struct EuroRates {
  std::string date;             // "YYYY-MM-DD", the day the rates are for
  std::vector<EuroRate> rates;  // in the bank's order, the euro itself included (1)
};

// Reads the bank's daily document. False, with a reason, when it holds no usable rates.
bool ParseEuroRates(std::string_view xml, EuroRates* out, std::string* error);

// The item title for one unit of `base` in `quote`, within kMaxTitleChars.
std::string RateTitle(const std::string& base, const std::string& quote, double rate);

// The RSS feed of `base` (a currency of `rates`); `link` is the feed's own address. False
// when the rates do not hold the base.
bool RateFeed(const EuroRates& rates, const std::string& base, const std::string& link, std::string* xml);

}  // namespace feeds
