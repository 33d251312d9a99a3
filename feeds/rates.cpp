// Cross rates for the five base currencies from the euro reference rates, as RSS feeds
// whose channel holds seven elements before its items, as the program's count expects.
#include "feeds/rates.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include <pugixml.hpp>

#include "feeds/xml_text.h"

namespace feeds {
namespace {

bool IsCurrencyCode(const char* code) {
  if (std::strlen(code) != 3) return false;
  for (int i = 0; i < 3; ++i)
    if (code[i] < 'A' || code[i] > 'Z') return false;
  return true;
}

const EuroRate* Find(const EuroRates& rates, const std::string& currency) {
  for (const EuroRate& rate : rates.rates)
    if (rate.currency == currency) return &rate;
  return nullptr;
}

// "Thu, 24 Dec 2026 15:00:00 +0100", the bank's publication time of a rate day, for RSS.
std::string PublicationDate(const std::string& date) {
  static const char* const months[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  static const char* const weekdays[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  int y = 0, m = 0, d = 0;
  if (std::sscanf(date.c_str(), "%4d-%2d-%2d", &y, &m, &d) != 3 || m < 1 || m > 12 || d < 1 || d > 31) return "";
  static const int offsets[12] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  const int yy = m < 3 ? y - 1 : y;
  const int weekday = (yy + yy / 4 - yy / 100 + yy / 400 + offsets[m - 1] + d) % 7;
  char text[48];
  std::snprintf(text, sizeof text, "%s, %02d %s %04d 16:00:00 +0100", weekdays[weekday], d, months[m - 1], y);
  return text;
}

std::string Element(const char* name, const std::string& text) {
  return std::string("<") + name + ">" + XmlEscaped(text) + "</" + name + ">";
}

}  // namespace

bool ParseEuroRates(std::string_view xml, EuroRates* out, std::string* error) {
  pugi::xml_document document;
  if (!document.load_buffer(xml.data(), xml.size())) {
    *error = "the reference rates are not an XML document";
    return false;
  }
  out->date.clear();
  out->rates = {{"EUR", 1.0}};
  // Cube elements: one with the day's "time", holding one per currency with "rate".
  for (pugi::xpath_node node : document.select_nodes("//*[local-name()='Cube']")) {
    const pugi::xml_node cube = node.node();
    if (cube.attribute("time")) out->date = cube.attribute("time").value();
    const char* currency = cube.attribute("currency").value();
    const double perEuro = cube.attribute("rate").as_double(0);
    if (!IsCurrencyCode(currency) || !(perEuro > 0) || !std::isfinite(perEuro) || Find(*out, currency)) continue;
    out->rates.push_back({currency, perEuro});
  }
  if (out->rates.size() < 2 || out->date.size() != 10) {
    *error = "the reference rates hold no dated rates";
    return false;
  }
  return true;
}

std::string RateTitle(const std::string& base, const std::string& quote, double rate) {
  // Four decimals, and more for small rates so that four significant digits remain.
  int decimals = 4;
  if (rate > 0 && rate < 1) decimals = std::min(10, 3 - int(std::floor(std::log10(rate))));
  for (;; --decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "1 %s = %.*f %s", base.c_str(), decimals, rate, quote.c_str());
    if (std::strlen(text) <= kMaxTitleChars || decimals == 0) return std::string(text).substr(0, kMaxTitleChars);
  }
}

bool RateFeed(const EuroRates& rates, const std::string& base, const std::string& link, std::string* xml) {
  const EuroRate* baseRate = Find(rates, base);
  if (!baseRate) return false;
  const std::string published = PublicationDate(rates.date);
  std::string items;
  int count = 0;
  for (const EuroRate& quote : rates.rates) {
    if (quote.currency == base || count == kMaxItems) continue;
    const std::string title = RateTitle(base, quote.currency, quote.perEuro / baseRate->perEuro);
    items += "<item>" + Element("title", title) + Element("description", title + " on " + rates.date) +
             Element("pubDate", published) + "</item>";
    ++count;
  }
  // Seven channel elements come before the items: the program counts items from there.
  *xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><rss version=\"2.0\"><channel>" +
         Element("title", base + " exchange rates") + Element("link", link) +
         Element("description", "Euro reference rates of " + rates.date + ", crossed to " + base) +
         Element("language", "en") + Element("pubDate", published) + Element("lastBuildDate", published) +
         Element("ttl", "60") + items + "</channel></rss>";
  return true;
}

}  // namespace feeds
