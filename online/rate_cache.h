// The currency-rate cache (moneyrate.ttr): five base currencies' blocks of 48 rate lines,
// the reduction of one RSS feed into its block, and the listing of a block.
#pragma once

#include <bit>

#include "platform/window/window.h"
#include "platform/xml/xml.h"

#define RATE_CACHE_PATH u"\\Program Files\\Tarvo\\Wendaro\\moneyrate.ttr"

#define RATE_BLOCKS 5          // base currencies
#define RATE_ENTRIES 48        // rate lines per block
#define RATE_ENTRY_UNITS 30    // a line's slot: 29 characters and the terminating 0
#define RATE_ENTRY_CHARS (RATE_ENTRY_UNITS - 1)
#define RATE_CACHE_BYTES 14400
#define RATE_BLOCK_BYTES 2880
#define RATE_ITEMS_FROM 7      // a channel's children before this position are not counted as items

struct RateBlock {
  WCHAR entries[RATE_ENTRIES][RATE_ENTRY_UNITS];  // each ended by a 0 code unit
};
struct RateCache {
  RateBlock blocks[RATE_BLOCKS];
};
static_assert(sizeof(RateBlock) == RATE_BLOCK_BYTES && sizeof(RateCache) == RATE_CACHE_BYTES,
              "the cache layout is fixed by the file format");
static_assert(std::endian::native == std::endian::little, "the cache's texts are little-endian on the disk");

struct BaseCurrency {
  const WCHAR* feedPath;   // the service's RSS feed
  const WCHAR* boxEntry;   // as the Currencies page's box shows it
};
extern const BaseCurrency baseCurrencies[RATE_BLOCKS];  // USD, EUR, CNY, JPY, INR: block order

extern RateCache rateImage;  // the one image of the run; all entries empty at start

// Results of ReduceRateFeed.
#define RATE_FEED_READ 0        // the block holds the feed's lines
#define RATE_FEED_NO_CHANNEL -1 // the channel's children cannot be had; the last error says why
#define RATE_FEED_BROKEN -2     // a title's text cannot be had, or the title path is not channel/item/title-like

// Fills block `block` of `image` from a loaded feed. `titlePath` names the channel, its
// items and each item's title ("channel/item/title"). The items counted are the
// channel's children named as items from position RATE_ITEMS_FROM on; the first that many
// items of the channel give entries 0, 1, ... in document order, each its own title (an
// item without one gives an empty entry), cut to 29 characters; entries from the count
// to 47 are cleared; items beyond 48 are not kept.
int ReduceRateFeed(HXML document, RateCache* image, int block, const WCHAR* titlePath);

// Reads block `block` of moneyrate.ttr into the image (creating an empty file when there
// is none; what the file does not hold keeps the image's entries) and fills the list view
// with the block's 48 entries as rows, an empty entry giving an empty row.
void ListRateBlock(HWND listView, int block);
