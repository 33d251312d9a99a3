// The base currencies, the run's rate image, and the reduction of one RSS feed into a block.
#include <cstring>
#include <string_view>

#include "online/rate_cache.h"

const BaseCurrency baseCurrencies[RATE_BLOCKS] = {
    {u"/RSS/USD.xml", u"USD-American"}, {u"/RSS/EUR.xml", u"EUR-Europe"}, {u"/RSS/CNY.xml", u"CNY-China"},
    {u"/RSS/JPY.xml", u"JPY-Japan"},    {u"/RSS/INR.xml", u"INR-Indian"},
};

RateCache rateImage;

namespace {

#define PATH_PARTS 8     // tag names in a title path
#define NAME_UNITS 64    // a tag name as compared
#define TITLE_UNITS 128  // a title as read, before it is cut to its entry

struct TitlePath {
  WCHAR parts[PATH_PARTS][NAME_UNITS];
  int count;
};

// Splits "channel/item/title" at each "/"; false for fewer than three parts or more than fit.
bool SplitTitlePath(const WCHAR* path, TitlePath* split) {
  std::memset(split, 0, sizeof *split);
  int length = 0;
  for (const WCHAR* p = path;; ++p) {
    if (*p == u'/' || *p == 0) {
      if (++split->count > PATH_PARTS) return false;
      length = 0;
      if (*p == 0) break;
      continue;
    }
    if (length + 1 >= NAME_UNITS) return false;
    split->parts[split->count][length++] = *p;
  }
  return split->count >= 3;
}

bool NamedElement(HXML node, const WCHAR* name) {
  XmlNodeType type{};
  WCHAR own[NAME_UNITS];
  return XmlGetNodeType(node, &type) == S_OK && type == NODE_ELEMENT && XmlGetNodeName(node, own, NAME_UNITS) == S_OK &&
         std::u16string_view(own) == name;
}

// The first child of `node` that is an element named `name`, or null.
HXML FirstChildNamed(HXML node, const WCHAR* name) {
  HXML children = nullptr, found = nullptr;
  LONG count = 0;
  if (XmlGetChildNodes(node, &children) != S_OK) return nullptr;
  XmlGetLength(children, &count);
  for (LONG i = 0; i < count && !found; ++i) {
    HXML child = nullptr;
    if (XmlGetItem(children, i, &child) != S_OK) continue;
    if (NamedElement(child, name)) found = child;
    else XmlRelease(child);
  }
  XmlRelease(children);
  return found;
}

// The item's title, found by the path's parts after the item's, into `entry`; an item
// without one gives an empty entry. False when a text cannot be had.
bool ReadTitle(HXML item, const TitlePath& path, WCHAR* entry) {
  std::memset(entry, 0, RATE_ENTRY_UNITS * sizeof(WCHAR));
  HXML node = item;
  for (int part = 2; node && part < path.count; ++part) {
    HXML next = FirstChildNamed(node, path.parts[part]);
    if (node != item) XmlRelease(node);
    node = next;
  }
  if (!node) return true;
  WCHAR title[TITLE_UNITS];
  const bool read = SUCCEEDED(XmlGetText(node, title, TITLE_UNITS));
  if (node != item) XmlRelease(node);
  if (!read) return false;
  int n = 0;
  while (n < RATE_ENTRY_CHARS && title[n]) ++n;
  if (n == RATE_ENTRY_CHARS && title[n] && title[n - 1] >= 0xD800 && title[n - 1] < 0xDC00) --n;  // keep pairs whole
  std::memcpy(entry, title, size_t(n) * sizeof(WCHAR));
  return true;
}

// Items among the channel's children from position RATE_ITEMS_FROM on.
LONG CountItems(HXML children, LONG length, const WCHAR* itemName) {
  LONG items = 0;
  for (LONG i = RATE_ITEMS_FROM; i < length; ++i) {
    HXML child = nullptr;
    if (XmlGetItem(children, i, &child) != S_OK) continue;
    if (NamedElement(child, itemName)) ++items;
    XmlRelease(child);
  }
  return items;
}

// Entries 0 to count - 1 from the channel's first `count` items, each its own title.
int StoreItems(HXML children, LONG length, LONG count, const TitlePath& path, RateBlock* block) {
  LONG entry = 0;
  for (LONG i = 0; i < length && entry < count && entry < RATE_ENTRIES; ++i) {
    HXML child = nullptr;
    if (XmlGetItem(children, i, &child) != S_OK) continue;
    bool read = true;
    if (NamedElement(child, path.parts[1])) read = ReadTitle(child, path, block->entries[entry++]);
    XmlRelease(child);
    if (!read) return RATE_FEED_BROKEN;
  }
  return RATE_FEED_READ;
}

}  // namespace

int ReduceRateFeed(HXML document, RateCache* image, int block, const WCHAR* titlePath) {
  TitlePath path;
  if (block < 0 || block >= RATE_BLOCKS || !SplitTitlePath(titlePath, &path)) return RATE_FEED_BROKEN;
  HXML channels = nullptr, channel = nullptr, children = nullptr;
  XmlGetElementsByTagName(document, path.parts[0], &channels);
  if (channels) XmlGetItem(channels, 0, &channel);
  int result = RATE_FEED_NO_CHANNEL;
  LONG length = 0;
  if (channel && XmlGetChildNodes(channel, &children) == S_OK && XmlGetLength(children, &length) == S_OK) {
    RateBlock* into = &image->blocks[block];
    const LONG count = CountItems(children, length, path.parts[1]);
    result = StoreItems(children, length, count, path, into);
    if (result == RATE_FEED_READ)
      for (LONG e = count; e < RATE_ENTRIES; ++e) std::memset(into->entries[e], 0, sizeof into->entries[e]);
  } else if (!channel) {
    SetLastError(ERROR_FILE_NOT_FOUND);  // there is no channel element
  }
  for (HXML object : {children, channel, channels})
    if (object) XmlRelease(object);
  return result;
}
