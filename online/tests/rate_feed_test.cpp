// The reduction of a currency feed into its block: the item count from the channel's
// eighth child on, every rate on its own item's row, cleared rows, bounds, odd feeds.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "online/rate_cache.h"
#include "online/tests/fixtures.h"

namespace {

std::u16string U(const std::string& s) { return std::u16string(s.begin(), s.end()); }

class RateFeed : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)));
    ASSERT_EQ(XmlCreateDocument(&document), S_OK);
    for (int e = 0; e < RATE_ENTRIES; ++e) {
      const std::u16string old = u"old " + U(std::to_string(e));
      std::memcpy(image.blocks[2].entries[e], old.c_str(), (old.size() + 1) * sizeof(WCHAR));
    }
  }
  void TearDown() override {
    XmlRelease(document);
    EXPECT_EQ(platform::xml::LiveObjects(), 0);
    CoUninitialize();
  }
  int Reduce(const std::string& text, const WCHAR* path = u"channel/item/title") {
    BOOL loaded = FALSE;
    EXPECT_EQ(XmlLoadText(document, text.data(), text.size(), &loaded), S_OK) << text;
    return ReduceRateFeed(document, &image, 2, path);
  }
  std::vector<std::u16string> Entries() const {
    std::vector<std::u16string> out;
    for (int e = 0; e < RATE_ENTRIES; ++e) out.push_back(image.blocks[2].entries[e]);
    return out;
  }
  static std::vector<std::u16string> Expected(const std::vector<std::string>& titles) {
    std::vector<std::u16string> out;
    for (const std::string& t : titles) out.push_back(U(t));
    out.resize(RATE_ENTRIES);
    return out;
  }

  HXML document = nullptr;
  RateCache image{};
};

TEST_F(RateFeed, SevenOtherChildrenAndThirtyItemsFillThirtyRowsAndClearTheRest) {
  const std::vector<std::string> titles = fixtures::RateTitles("CNY");
  EXPECT_EQ(Reduce(fixtures::RateFeed(7, titles)), RATE_FEED_READ);
  EXPECT_EQ(Entries(), Expected(titles)) << "rows 30-47 no longer show rates of an older feed";
}

TEST_F(RateFeed, ItemsBeforeTheEighthChildAreLeftOutOfTheCount) {
  // Five other children: the items at positions 5 and 6 are not counted, so the count is
  // two short and the feed's last two lines are not stored.
  const std::vector<std::string> titles = fixtures::RateTitles("CNY", 10);
  EXPECT_EQ(Reduce(fixtures::RateFeed(5, titles)), RATE_FEED_READ);
  EXPECT_EQ(Entries(), Expected(std::vector<std::string>(titles.begin(), titles.end() - 2)));
}

TEST_F(RateFeed, EveryRateStaysOnItsOwnItemsRow) {
  std::string feed = fixtures::RateFeed(7, {"1 CNY = 0.13 USD"});
  feed.replace(feed.find("</channel>"), 0,
               "<item><link>no title here</link></item><!-- between --><item><title>1 CNY = 16.9 JPY</title></item>");
  EXPECT_EQ(Reduce(feed), RATE_FEED_READ);
  EXPECT_EQ(Entries(), Expected({"1 CNY = 0.13 USD", "", "1 CNY = 16.9 JPY"}));
}

TEST_F(RateFeed, LongTitlesAreCutAndItemsBeyond48AreNotKept) {
  std::vector<std::string> titles = fixtures::RateTitles("CNY", 60);
  titles[0] = "1 Chinese Yuan Renminbi = 0.1300 US Dollar";
  EXPECT_EQ(Reduce(fixtures::RateFeed(7, titles)), RATE_FEED_READ);
  const std::vector<std::u16string> got = Entries();
  EXPECT_EQ(got[0], u"1 Chinese Yuan Renminbi = 0.1");
  EXPECT_EQ(got[0].size(), size_t(RATE_ENTRY_CHARS));
  EXPECT_EQ(got[47], U(titles[47]));
  static const RateBlock empty{};
  EXPECT_EQ(std::memcmp(&image.blocks[3], &empty, sizeof empty), 0) << "the next block is not touched";
}

TEST_F(RateFeed, AFeedWithoutAChannelOrWithABadPathIsRefused) {
  const std::vector<std::u16string> before = Entries();
  EXPECT_EQ(Reduce("<rss><item><title>x</title></item></rss>"), RATE_FEED_NO_CHANNEL);
  EXPECT_NE(GetLastError(), 0u) << "the last error says why";
  EXPECT_EQ(Reduce(fixtures::RateFeed(7, {"a"}), u"channel/item"), RATE_FEED_BROKEN);
  EXPECT_EQ(Entries(), before);
  EXPECT_EQ(ReduceRateFeed(document, &image, 5, u"channel/item/title"), RATE_FEED_BROKEN) << "no block 5";
}

}  // namespace
