// The Currencies page in the running program, through taps and keys: the listing of a
// block, the update with its confirmation and wait cursor, failures that leave
// moneyrate.ttr as it was, and the flag it shares with the Weather page.
#include <cstring>

#include "online/currencies_page.h"
#include "online/rate_cache.h"
#include "online/tests/program_harness.h"

namespace online_test {
namespace {

// Looked up on each call by its dialog procedure, so no handle is kept from before the page opened
// or from an earlier run.
HWND Page() { return FindDialog(CurrenciesPageProc); }
// The null test comes first because the page may not have been created yet when a stage polls
// this.
bool PageInFront() { return Page() && IsWindowVisible(Page()); }
HWND Rates() { return GetDlgItem(Page(), IDC_RATES_LIST); }

std::vector<std::u16string> Rows() {
  std::vector<std::u16string> rows;
  for (int i = 0; i < ListView_GetItemCount(Rates()); ++i) {
    WCHAR text[64] = {};
    ListView_GetItemText(Rates(), i, 0, text, 64);
    rows.push_back(text);
  }
  return rows;
}

// Pads the lines with empty strings to 48 rows, since the list shows a row for every entry of a
// block. No lines at all therefore means 48 empty rows, not an empty list.
std::vector<std::u16string> Expected(const std::vector<std::string>& lines) {
  std::vector<std::u16string> rows;
  for (const std::string& line : lines) rows.push_back(U(line));
  rows.resize(RATE_ENTRIES);
  return rows;
}

// Takes two messages: the first gives the index of the selection, the second the text at that
// index.
std::u16string Chosen() {
  WCHAR text[32] = {};
  const LRESULT i = SendDlgItemMessage(Page(), IDC_BASE_LIST, CB_GETCURSEL, 0, 0);
  SendDlgItemMessage(Page(), IDC_BASE_LIST, CB_GETLBTEXT, WPARAM(i), LPARAM(text));
  return text;
}

// A moneyrate.ttr whose every entry names its block and entry ("b3 e7"), and its bytes.
std::string OldRates() {
  static RateCache image;
  // The image is static and outlives the call, so it is cleared to leave zeros after each short
  // text.
  std::memset(&image, 0, sizeof image);
  for (int b = 0; b < RATE_BLOCKS; ++b)
    for (int e = 0; e < RATE_ENTRIES; ++e) {
      const std::u16string text = U("b" + std::to_string(b) + " e" + std::to_string(e));
      // The added unit copies the terminator; the longest text, "b4 e47", takes 7 of an entry's 30
      // units.
      std::memcpy(image.blocks[b].entries[e], text.c_str(), (text.size() + 1) * sizeof(WCHAR));
    }
  // The length is passed because the UTF-16 bytes contain zeros, at which a plain C string would
  // end.
  return std::string(reinterpret_cast<const char*>(&image), sizeof image);
}

// Must build the same texts as OldRates, since tests compare these lines with rows listed from its
// file.
std::vector<std::string> OldBlock(int block) {
  std::vector<std::string> lines;
  for (int e = 0; e < RATE_ENTRIES; ++e) lines.push_back("b" + std::to_string(block) + " e" + std::to_string(e));
  return lines;
}

// The first `count` feeds in the order they are requested: 5 for a complete update, 3 for one that
// stops at CNY.
std::vector<std::string> FeedTargets(int count) {
  std::vector<std::string> targets;
  for (int b = 0; b < count; ++b) targets.push_back(std::string("/RSS/") + fixtures::kCodes[b] + ".xml");
  return targets;
}

class CurrenciesPageTest : public ProgramTest {
 protected:
  // Only adds steps to `stages`; they take effect in RunProgram, so whatever later steps capture
  // by reference must live until that returns.
  void OpenCurrencies(Stages& stages) {
    stages.Then([] { ChooseFromServices(5); }).When(PageInFront, [] {}, "the Currencies page");
  }
};

TEST_F(CurrenciesPageTest, WithoutACacheItStartsWithUsdAnd48EmptyRowsAndCreatesTheFile) {
  std::vector<std::u16string> rows;
  // `stamp` starts as "x" so that the later comparison with an empty text also proves the stage
  // ran.
  std::u16string chosen, stamp = u"x";
  Stages stages;
  OpenCurrencies(stages);
  stages.Then([&] {
    rows = Rows();
    chosen = Chosen();
    stamp = TextOf(Page(), IDC_RATES_STAMP);
    TapOk();
  });
  EXPECT_EQ(RunProgram(stages), 0);
  EXPECT_EQ(rows, Expected({}));
  EXPECT_EQ(chosen, u"USD-American");
  EXPECT_EQ(stamp, u"") << "no rate update yet";
  EXPECT_TRUE(Exists("moneyrate.ttr"));
  // Listing creates the file but writes no image into it; only a completed update does that.
  EXPECT_EQ(Get("moneyrate.ttr"), "");
}

TEST_F(CurrenciesPageTest, ChoosingABaseCurrencyListsItsBlockFromTheFile) {
  Put("moneyrate.ttr", OldRates());
  std::vector<std::u16string> first, jpy;
  Stages stages;
  OpenCurrencies(stages);
  stages.Then([&] {
        // Taken before the choice, so the test sees both the block listed on opening and the one
        // listed after it.
        first = Rows();
        ChooseEntry(GetDlgItem(Page(), IDC_BASE_LIST), 3);
      })
      .Then([&] {
        jpy = Rows();
        TapOk();
      });
  EXPECT_EQ(RunProgram(stages), 0);
  EXPECT_EQ(first, Expected(OldBlock(0)));
  EXPECT_EQ(jpy, Expected(OldBlock(3))) << "block 3: bytes 8640 to 11519";
}

TEST_F(CurrenciesPageTest, AConfirmedUpdateFetchesAllFiveBehindTheWaitCursor) {
  SeenBox confirm, success;
  bool waitCursorDuringBox = false;
  std::vector<std::u16string> rows;
  std::u16string stamp;
  Stages stages;
  OpenCurrencies(stages);
  // Picks a block other than the first, so that a page which fell back to USD after the update
  // would be noticed.
  stages.Then([] { ChooseEntry(GetDlgItem(Page(), IDC_BASE_LIST), 1); })
      .Then([] {
        EXPECT_EQ(Chosen(), u"EUR-Europe");
        Tap(GetDlgItem(Page(), IDC_RATES_UPDATE));
      })
      .Answer(IDYES, &confirm, [](HWND) { EXPECT_TRUE(updateBusy) << "set before the confirmation"; })
      .Answer(IDOK, &success, [&](HWND) {
        // The cursor has to be sampled while the success box is open, because the update is over
        // once the box is answered.
        waitCursorDuringBox = platform::win::S().cursor == LoadCursor(nullptr, IDC_WAIT);
      })
      .Then([&] {
        rows = Rows();
        stamp = TextOf(Page(), IDC_RATES_STAMP);
        EXPECT_FALSE(updateBusy);
        EXPECT_NE(platform::win::S().cursor, LoadCursor(nullptr, IDC_WAIT)) << "the wait cursor is gone";
        TapOk();
      });
  EXPECT_EQ(RunProgram(stages), 0);
  EXPECT_EQ(confirm.caption, u"Prompt");
  EXPECT_EQ(confirm.text, u"Update needs several minutes, continue?");
  EXPECT_EQ(success.caption, u"Prompt");
  EXPECT_EQ(success.text, u"Rate data update successfully");
  EXPECT_TRUE(waitCursorDuringBox);
  // Comparing the whole list checks the order too, and that no feed was requested twice.
  EXPECT_EQ(server.Targets(), FeedTargets(5));
  EXPECT_EQ(rows, Expected(fixtures::RateTitles("EUR"))) << "the block chosen when Update was pressed";
  EXPECT_EQ(stamp, u"Thursday 04/05");
  // The complete file is compared, so the update may write nothing to it besides this section and
  // key.
  EXPECT_EQ(Get("updatime_wth.ini"), "[Moneyupdate]\nuptime=Thursday 04/05\n");
  EXPECT_EQ(Get("moneyrate.ttr").size(), size_t(RATE_CACHE_BYTES));
}

TEST_F(CurrenciesPageTest, AnsweringNoRequestsNothingAndListsTheBlockAgain) {
  Put("moneyrate.ttr", OldRates());
  // A stamp that differs from the one a new update writes, so an unwanted rewrite would show.
  Put("updatime_wth.ini", "[Moneyupdate]\nuptime=Monday 01/01\n");
  std::vector<std::u16string> rows;
  Stages stages;
  OpenCurrencies(stages);
  stages.Then([] { Tap(GetDlgItem(Page(), IDC_RATES_UPDATE)); })
      .Answer(IDNO)
      .Then([&] {
        rows = Rows();
        EXPECT_EQ(TextOf(Page(), IDC_RATES_STAMP), u"Monday 01/01");
        EXPECT_FALSE(updateBusy);
        TapOk();
      });
  EXPECT_EQ(RunProgram(stages), 0);
  EXPECT_TRUE(server.Targets().empty());
  // The rows still match the file after the refusal, as nothing was fetched into the image.
  EXPECT_EQ(rows, Expected(OldBlock(0)));
  EXPECT_EQ(Get("updatime_wth.ini"), "[Moneyupdate]\nuptime=Monday 01/01\n");
}

TEST_F(CurrenciesPageTest, AFailedFeedLeavesTheCacheByteForByte) {
  const std::string old = OldRates();
  Put("moneyrate.ttr", old);
  // Both cases fail at CNY, the third feed, when USD and EUR have already been reduced into
  // rateImage. In the second case the item sits directly under the root, so no channel element is
  // found and ReduceRateFeed sets ERROR_FILE_NOT_FOUND, shown as "error 2".
  struct Case { const char* what; LoopbackServer::Handler cny; const char16_t* caption; const char16_t* text; } cases[] = {
      {"status 500", [](auto&, auto& r) { r.status = 500; }, u"Promt",
       u"Time out! Update failed. Please make sure your device is connecting to the website!"},
      {"no channel", [](auto&, auto& r) { r.set_content("<rss><item><title>x</title></item></rss>", "text/xml"); },
       u"Prompt", u"error 2"},
  };
  for (const Case& c : cases) {
    // Both cases share one server, so the first one's requests must not count for the second.
    server.ClearTargets();
    // Copied so that the server's handler owns its case and does not refer to the loop variable.
    const LoopbackServer::Handler cny = c.cny;
    server.Answer([cny](const httplib::Request& request, httplib::Response& response) {
      if (request.path == "/RSS/CNY.xml") cny(request, response);
      else fixtures::AnswerBothServices(request, response);
    });
    std::vector<SeenBox> boxes;
    std::vector<std::u16string> rows;
    Stages stages;
    OpenCurrencies(stages);
    stages.Then([] { Tap(GetDlgItem(Page(), IDC_RATES_UPDATE)); })
        .Answer(IDYES)
        .AnswerUntil([] { return !updateBusy; }, IDYES, &boxes)
        .Then([&] {
          rows = Rows();
          TapOk();
        });
    EXPECT_EQ(RunProgram(stages), 0) << c.what;
    // An ASSERT, because the lines below read boxes[0].
    ASSERT_EQ(boxes.size(), 1u) << c.what << ": the failure's message alone, no success";
    EXPECT_EQ(boxes[0].caption, c.caption) << c.what;
    EXPECT_EQ(boxes[0].text, c.text) << c.what;
    EXPECT_EQ(server.Targets(), FeedTargets(3)) << c.what << ": the feeds after it are not requested";
    // Compares every byte, so even the two feeds that were read before the failure must not have
    // reached the file.
    EXPECT_EQ(Get("moneyrate.ttr"), old) << c.what;
    // The image in memory already holds new USD lines here, so the old rows show that the block
    // was read from the file again.
    EXPECT_EQ(rows, Expected(OldBlock(0))) << c.what << ": the block as the file holds it";
    // Neither case puts this file there, so its presence would mean that a failed update had been
    // stamped.
    EXPECT_FALSE(Exists("updatime_wth.ini")) << c.what << ": no stamp";
  }
}

TEST_F(CurrenciesPageTest, AMissingHostIsNamedBeforeAnythingIsAsked) {
  fixtures::WriteServices(root, server.Host(), "tarvo", "");
  SeenBox seen;
  Stages stages;
  OpenCurrencies(stages);
  stages.Then([] { Tap(GetDlgItem(Page(), IDC_RATES_UPDATE)); })
      .Answer(IDOK, &seen)
      .Then([] {
        // The flag must be down again after this early end, or both pages would go on refusing
        // updates.
        EXPECT_FALSE(updateBusy);
        EXPECT_EQ(OpenMessageBox(), nullptr) << "no confirmation follows";
        TapOk();
      });
  EXPECT_EQ(RunProgram(stages), 0);
  EXPECT_EQ(seen.caption, u"Prompt");
  // Only the key and the file name are looked for, which leaves the message's wording free to
  // change.
  EXPECT_NE(seen.text.find(u"RateServiceHost"), std::u16string::npos) << Narrow(seen.text);
  EXPECT_NE(seen.text.find(u"services.ini"), std::u16string::npos);
  EXPECT_TRUE(server.Targets().empty());
}

// The two updates never run together: each page names the other's update.
TEST_F(CurrenciesPageTest, UpdateDuringAWeatherUpdateShowsTheMessageThatNamesIt) {
  // A pointer copy for the lambdas, which run while the fixture and its server still exist.
  LoopbackServer* s = &server;
  server.Answer([s](const httplib::Request& request, httplib::Response& response) {
    // Cities count from 0, so this is the third. Holding its answer keeps the weather update
    // unfinished while the test opens the Currencies page and presses Update there.
    if (fixtures::CityOfId(request.get_param_value("id")) == 2) s->Hold();
    fixtures::AnswerBothServices(request, response);
  });
  SeenBox busy;
  Stages stages;
  stages.Then([] { ChooseFromServices(1); })
      .When([] { return weatherPage.load() && IsWindowVisible(weatherPage.load()); },
            [] { Tap(GetDlgItem(weatherPage.load(), IDC_UPDATE)); }, "the Weather page")
      .When([s] { return s->Holding(); }, [] { ChooseFromServices(5); }, "the third city")
      .When(PageInFront, [] { Tap(GetDlgItem(Page(), IDC_RATES_UPDATE)); }, "the Currencies page")
      .Answer(IDOK, &busy)
      .Then([s] {
        EXPECT_EQ(OpenMessageBox(), nullptr) << "no confirmation";
        // Released only after the refusal was checked; the weather update cannot finish while its
        // request is held.
        s->ReleaseHeld();
      })
      .Answer(IDOK)  // the weather update's success
      .When([] { return !weatherUpdating; }, [] { TapOk(); }, "the end of the weather update");
  EXPECT_EQ(RunProgram(stages), 0);
  // The caption is compared exactly as the page spells it. It also tells this box from the
  // confirmation, whose caption is "Prompt".
  EXPECT_EQ(busy.caption, u"Promot");
  EXPECT_EQ(busy.text, u"The weather data is updating, please wait until it completed");
  // The weather requests are expected here, so the test looks only for a rate feed among them.
  for (const std::string& target : server.Targets()) EXPECT_EQ(target.find("/RSS/"), std::string::npos) << target;
}

TEST_F(CurrenciesPageTest, WeatherUpdateDuringTheRateConfirmationShowsTheMessageThatNamesIt) {
  SeenBox busy;
  Stages stages;
  OpenCurrencies(stages);
  // The rate update is marked busy before its confirmation opens, so leaving that box unanswered
  // is enough to block the weather page.
  stages.Then([] { Tap(GetDlgItem(Page(), IDC_RATES_UPDATE)); })
      .When([] { return OpenMessageBox() != nullptr; }, [] { TapTab(1); }, "the confirmation")
      .When([] { return weatherPage.load() && IsWindowVisible(weatherPage.load()); },
            [] { Tap(GetDlgItem(weatherPage.load(), IDC_UPDATE)); }, "the Weather page")
      .When([] { return OpenMessageBox() && WindowText(OpenMessageBox()) == u"Promot"; }, [&] {
        // The box is read and answered by hand because the rate confirmation is still open beneath
        // it; the caption in the condition above picks out the right one.
        busy = SeenBox{WindowText(OpenMessageBox()), BoxText(OpenMessageBox())};
        TapButton(OpenMessageBox(), IDOK);
      }, "the busy message")
      .Then([] {
        EXPECT_FALSE(weatherUpdating) << "the weather page stays idle";
        // Goes back to the Currencies page, where the waiting confirmation can be answered.
        TapTab(5);
      })
      .When([] { return AnswerableBox() != nullptr; }, [] { TapButton(OpenMessageBox(), IDNO); },
            "the confirmation in front again")
      .When([] { return !updateBusy; }, [] { TapOk(); }, "the end of the rate update");
  EXPECT_EQ(RunProgram(stages), 0);
  EXPECT_EQ(busy.text, u"The Currrencies window is updating data, please waite until it completed");
  // The weather update was refused and the rate update answered with No, so neither service may
  // have been asked.
  EXPECT_TRUE(server.Targets().empty());
}

}  // namespace
}  // namespace online_test
