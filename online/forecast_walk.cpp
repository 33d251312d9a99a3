// The city table and the reduction of a forecast document to day texts.
#include "online/forecast_walk.h"

#include <cstring>

namespace {

#define ATTRIBUTE_UNITS 64  // an attribute's value as read, before it is cut to its bound

// Set only while ReduceForecastDocument walks. StoreDay reaches the image through it, so two
// reductions must not run at the same time.
WeatherCache* walkImage;  // the image that the running reduction fills

// The length of `text` cut to `limit` characters, one less where the cut would split a
// surrogate pair.
int CutLength(const WCHAR* text, int limit) {
  int n = 0;
  while (n < limit && text[n]) ++n;
  // A high surrogate as the last kept unit means its partner was cut off. With a limit of 3, two
  // letters followed by a pair give 2, not 3.
  if (n == limit && n > 0 && text[n] && text[n - 1] >= 0xD800 && text[n - 1] < 0xDC00) --n;
  return n;
}

// Writes no terminator and checks no room: BuildDayText zeroes the buffer first and bounds the
// lengths.
void Append(WCHAR* text, int* at, const WCHAR* part, int length) {
  for (int i = 0; i < length && part[i]; ++i) text[(*at)++] = part[i];
}

void AppendLabel(WCHAR* text, int* at, const WCHAR* label) { Append(text, at, label, DAY_TEXT_UNITS); }

// The value of attribute `position` of `attributes`; empty when the element has fewer.
void ReadAttribute(HXML attributes, LONG position, WCHAR* value) {
  // Emptied first, so a missing attribute reads as empty text.
  value[0] = 0;
  HXML attribute = nullptr;
  if (XmlGetItem(attributes, position, &attribute) != S_OK) return;
  // A failed read may have left part of the text, so the value is emptied again.
  if (FAILED(XmlGetText(attribute, value, ATTRIBUTE_UNITS))) value[0] = 0;
  XmlRelease(attribute);
}

// An element without attributes still takes its day, with the three values empty.
void StoreDay(HXML element, int day) {
  WCHAR sky[ATTRIBUTE_UNITS] = {}, low[ATTRIBUTE_UNITS] = {}, high[ATTRIBUTE_UNITS] = {};
  HXML attributes = nullptr;
  if (XmlGetAttributes(element, &attributes) == S_OK) {
    ReadAttribute(attributes, SKY_ATTRIBUTE, sky);
    ReadAttribute(attributes, LOW_ATTRIBUTE, low);
    ReadAttribute(attributes, HIGH_ATTRIBUTE, high);
    XmlRelease(attributes);
  }
  BuildDayText(day, sky, low, high, walkImage->cities[currentCity].days[day]);
}

bool IsElement(HXML node) {
  XmlNodeType type{};
  return XmlGetNodeType(node, &type) == S_OK && type == NODE_ELEMENT;
}

}  // namespace

const CityEntry CityTable[CITY_COUNT] = {
    {u"Bangkok", u"75672"},      {u"Barcelona", u"61456"},     {u"Beijing", u"54835"},
    {u"Berlin", u"58439"},       {u"Birmingham", u"60413"},    {u"Bogota", u"57693"},
    {u"Boston", u"19327"},       {u"Chicago", u"14745"},       {u"Denver", u"12421"},
    {u"Dublin", u"66185"},       {u"Hamburg", u"58886"},       {u"Helsinki", u"62073"},
    {u"Hong Kong", u"63494"},    {u"Las Vegas", u"23032"},     {u"Lisbon", u"73420"},
    {u"London", u"60876"},       {u"Los Angeles", u"11920"},   {u"Madrid", u"61692"},
    {u"Marseille", u"62707"},    {u"Miami", u"13275"},         {u"Milan", u"66959"},
    {u"Moscow", u"74456"},       {u"Munich", u"59336"},        {u"New York", u"24384"},
    {u"Paris", u"62827"},        {u"Perth", u"50493"},         {u"San Francisco", u"12156"},
    {u"Singapore", u"75281"},    {u"Stockholm", u"75570"},     {u"Sydney", u"50526"},
    {u"Tokyo", u"69159"},        {u"Toronto", u"54356"},       {u"Washington", u"12844"},
    {u"Wellington", u"71492"},
};

int currentCity;
int dayCounter;

// The temperatures are cut first and the sky text gets what is left of DAY_VALUE_CHARS. With a low
// of 2 characters and a high of 3, the sky may take DAY_VALUE_CHARS - 5, so the three together
// never exceed that bound.
void BuildDayText(int day, const WCHAR* sky, const WCHAR* low, const WCHAR* high, WCHAR* text) {
  const int lowLength = CutLength(low, TEMPERATURE_CHARS);
  const int highLength = CutLength(high, TEMPERATURE_CHARS);
  const int skyLength = CutLength(sky, DAY_VALUE_CHARS - lowLength - highLength);
  // Clearing the whole buffer supplies the terminator and removes what a longer earlier text left
  // behind.
  std::memset(text, 0, DAY_TEXT_UNITS * sizeof(WCHAR));
  int at = 0;
  AppendLabel(text, &at, u"Sky: ");
  Append(text, &at, sky, skyLength);
  AppendLabel(text, &at, u"\nLTemp: ");
  Append(text, &at, low, lowLength);
  AppendLabel(text, &at, day == 1 ? u"C  HTemp:" : u"C  HTemp: ");
  Append(text, &at, high, highLength);
  AppendLabel(text, &at, u"C");
}

void WalkForecastNodes(HXML list, LONG n) {
  // Reset on each call, nested ones included, so every list fills from day 0 and a later list
  // writes over the days of an earlier one. Back in the outer list, counting goes on from where
  // the nested one stopped.
  dayCounter = 0;
  for (LONG i = 0; i < n; ++i) {
    HXML node = nullptr;
    if (XmlGetItem(list, i, &node) != S_OK) continue;
    HXML children = nullptr;
    // Stays 0 when the children cannot be read, so the nested call then touches no list.
    LONG count = 0;
    if (XmlGetChildNodes(node, &children) == S_OK) XmlGetLength(children, &count);
    BOOL hasChildren = FALSE;
    XmlHasChildNodes(node, &hasChildren);
    // Only elements without children become days. An element that holds text is walked into, and
    // its text node is then skipped for not being an element.
    if (hasChildren) {
      WalkForecastNodes(children, count);
    } else if (IsElement(node) && dayCounter < FORECAST_DAYS) {
      StoreDay(node, dayCounter);
      ++dayCounter;
    }
    if (children) XmlRelease(children);
    XmlRelease(node);
  }
}

void ReduceForecastDocument(HXML document, WeatherCache* image, int city) {
  // The city indexes the image's records, so a number outside them is dropped before anything is
  // written.
  if (city < 0 || city >= CITY_RECORDS) return;
  HXML root = nullptr;
  if (XmlGetDocumentElement(document, &root) != S_OK) return;
  HXML children = nullptr;
  LONG count = 0;
  // The walk starts at the root's children, so the root itself never counts as a day. If they
  // cannot be read, the image stays as it was.
  if (XmlGetChildNodes(root, &children) == S_OK && XmlGetLength(children, &count) == S_OK) {
    walkImage = image;
    currentCity = city;
    WalkForecastNodes(children, count);
    // Cleared so that no pointer to the caller's image outlasts the walk.
    walkImage = nullptr;
  }
  if (children) XmlRelease(children);
  XmlRelease(root);
}
