// The Tips page through the headless back end with real taps, keys and typing: the start
// state, totals while typing, the filter and its beep, the input panel, the reference
// texts on close-up only, Done, and relayout on rotation.
#include "tests/support/page_test.h"
#include "tools/tip_table.h"
#include "tools/tips_page.h"

namespace {

using namespace test_support;

class TipsPage : public PageTest {
 protected:
  TipsPage() : PageTest(RegisterTipsPageLayouts) {}
  void SetUp() override { OpenIn(kPortrait); }
  void OpenIn(const Shape& shape, int dpi = 96) {
    Start(shape, dpi);
    Open(TipsPageProc, IDD_TIPS_PORTRAIT, IDD_TIPS_LANDSCAPE, IDD_TIPS_SQUARE);
  }
  bool Ticked(int id) const { return IsDlgButtonChecked(page_, id) == BST_CHECKED; }
  void TickAs(int id, bool ticked) const {
    if (Ticked(id) != ticked) Tap(id);
  }
};

TEST_F(TipsPage, StartsWithHongKongRestaurantAndATotalThatMatchesTheTickedTip) {
  std::vector<std::u16string> countries, services;
  for (const WCHAR* name : tipCountries) countries.push_back(name);
  for (const WCHAR* name : tipServices) services.push_back(name);
  EXPECT_EQ(Entries(IDC_TIPS_COUNTRY), countries) << "in table order, not sorted";
  EXPECT_EQ(countries[17], u"Kenya");
  EXPECT_EQ(countries[18], u"Mexico");
  EXPECT_EQ(countries[19], u"New Zealand");
  EXPECT_EQ(Entries(IDC_TIPS_SERVICE), services);
  EXPECT_EQ(services[0], u"Restarant");
  EXPECT_EQ(Selected(IDC_TIPS_COUNTRY), u"Hong Kong");
  EXPECT_EQ(Selected(IDC_TIPS_SERVICE), u"Restarant");
  EXPECT_EQ(Text(IDC_TIPS_TIP_TEXT), u"10");
  EXPECT_EQ(Text(IDC_TIPS_TAX_TEXT), u"0");
  EXPECT_EQ(Text(IDC_TIPS_BILL), u"100");
  EXPECT_EQ(Text(IDC_TIPS_TIP_PERCENT), u"10");
  EXPECT_EQ(Text(IDC_TIPS_TAX_PERCENT), u"0");
  EXPECT_TRUE(Ticked(IDC_TIPS_ADD_TIP));
  EXPECT_FALSE(Ticked(IDC_TIPS_ADD_TAX));
  EXPECT_EQ(Text(IDC_TIPS_TOTAL), u"110.00") << "the ticked tip counts from the start";
  EXPECT_EQ(Text(IDC_TIPS_ADD_TIP), u"Add Tip  %:");
  EXPECT_EQ(Text(IDC_TIPS_REFERENCE), u"Referrence");
  EXPECT_FALSE(InputPanelUp());
  Shot("tips-start");
  TapOk();
  EXPECT_EQ(ownerCloses, 1) << "Done asks the owner to close";
}

TEST_F(TipsPage, TheTotalFollowsWhatIsTypedAndTicked) {
  struct Case {
    const char* what;
    const char* bill;
    const char* tip;
    const char* tax;
    bool addTip, addTax;
    const char* total;
  } cases[] = {
      {"bill 100, tip 10", "100", "10", "0", true, false, "110.00"},
      {"and tax 7.5 ticked", "100", "10", "7.5", true, true, "117.50"},
      {"neither ticked: the bill with two decimals", "100", "10", "7.5", false, false, "100.00"},
      {"a tax that is not ticked does not count", "100", "10", "7.5", true, false, "110.00"},
      {"several points: the number ends at the second", "1.2.3", "10", "0", false, false, "1.20"},
      {"in a percentage too", "100", "1.2.3", "0", true, false, "101.20"},
      {"an empty bill counts as 0", "", "10", "0", true, false, "0.00"},
      {"a bare point counts as 0", ".", "10", "0", true, false, "0.00"},
      {"a leading point", "100", ".5", "", true, true, "100.50"},
      {"fifteen characters fit", "999999999999", "0", "0", false, false, "999999999999.00"},
      {"longer totals keep every digit they show", "99999999999999", "10", "0", true, false, "1.1000000e+14"},
      {"as do the longest bills the box takes",
       "999999999999999999999999999999999999999999999999999999999999999", "0", "0", false, false, "1.0000000e+63"},
  };
  for (const Case& c : cases) {
    Retype(IDC_TIPS_BILL, c.bill);
    Retype(IDC_TIPS_TIP_PERCENT, c.tip);
    Retype(IDC_TIPS_TAX_PERCENT, c.tax);
    TickAs(IDC_TIPS_ADD_TIP, c.addTip);
    TickAs(IDC_TIPS_ADD_TAX, c.addTax);
    ASSERT_EQ(Narrow(Text(IDC_TIPS_BILL)), c.bill) << c.what;
    EXPECT_EQ(Narrow(Text(IDC_TIPS_TOTAL)), c.total) << c.what;
  }
}

TEST_F(TipsPage, TheTotalChangesWithEveryCharacterTyped) {
  Retype(IDC_TIPS_BILL, "2");
  EXPECT_EQ(Text(IDC_TIPS_TOTAL), u"2.20");
  Type("5");
  EXPECT_EQ(Text(IDC_TIPS_TOTAL), u"27.50");
  Key("Backspace");
  EXPECT_EQ(Text(IDC_TIPS_TOTAL), u"2.20");
}

TEST_F(TipsPage, OnlyDigitsPointsAndBackspaceAreTypedAndEverythingElseBeeps) {
  struct Case {
    int id;
    const char* typed;
    const char* text;  // after typing into the emptied box
    int beeps;
  } cases[] = {
      {IDC_TIPS_BILL, "12a", "12", 1},
      {IDC_TIPS_TIP_PERCENT, "x", "", 1},
      {IDC_TIPS_TAX_PERCENT, "7-5", "75", 1},
      {IDC_TIPS_BILL, "1e5", "15", 1},
      {IDC_TIPS_BILL, " 3,5", "35", 2},
      {IDC_TIPS_TAX_PERCENT, "0.5.", "0.5.", 0},
  };
  for (const Case& c : cases) {
    Retype(c.id, "");
    const int before = platform::win::BeepCount();
    Type(c.typed);
    EXPECT_EQ(Narrow(Text(c.id)), c.text) << c.typed;
    EXPECT_EQ(platform::win::BeepCount() - before, c.beeps) << c.typed;
  }
  // Return is a character too: refused with a beep, the text stays.
  const int before = platform::win::BeepCount();
  Key("Return");
  EXPECT_EQ(platform::win::BeepCount() - before, 1);
  EXPECT_EQ(Text(IDC_TIPS_TAX_PERCENT), u"0.5.");
  // Text that is not typed is not filtered.
  SetDlgItemText(page_, IDC_TIPS_BILL, u"abc");
  EXPECT_EQ(Text(IDC_TIPS_BILL), u"abc");
  EXPECT_EQ(Text(IDC_TIPS_TOTAL), u"0.00");
}

// The key of the input panel that types `ch`, found by tapping across the panel's rows.
POINT InputPanelKey(WCHAR ch) {
  SIPINFO info{};
  info.cbSize = sizeof info;
  SipGetInfo(&info);
  const RECT r = info.rcSipRect;
  // Rows of the panel: digits, q-p, a-l and the point, z-m and space.
  const char* rows[4] = {"1234567890", "qwertyuiop", "asdfghjkl.", "zxcvbnm"};
  const int offsets[4] = {0, 1, 2, 3};  // half keys each row starts right of the left edge
  for (int row = 0; row < 4; ++row)
    for (int i = 0; rows[row][i]; ++i)
      if (rows[row][i] == ch) {
        const int column = offsets[row] + 2 * i + 1;  // the key's middle, in half keys
        return POINT{r.left + column * (r.right - r.left) / 24, r.top + (2 * row + 1) * (r.bottom - r.top) / 8};
      }
  ADD_FAILURE() << "no key for " << char(ch);
  return POINT{0, 0};
}

TEST_F(TipsPage, TheInputPanelComesUpWithAnEditBoxAndTypesThroughTheFilter) {
  Tap(IDC_TIPS_BILL);
  ASSERT_TRUE(InputPanelUp()) << "raised when an edit box gains the focus";
  Key("End");
  const int before = platform::win::BeepCount();
  TapAt(InputPanelKey(u'q'));
  EXPECT_EQ(platform::win::BeepCount() - before, 1) << "a letter key beeps";
  TapAt(InputPanelKey(u'5'));
  TapAt(InputPanelKey(u'.'));
  TapAt(InputPanelKey(u'5'));
  EXPECT_EQ(Text(IDC_TIPS_BILL), u"1005.5");
  EXPECT_EQ(Text(IDC_TIPS_TOTAL), u"1106.05");
  Tap(IDC_TIPS_TAX_PERCENT);
  EXPECT_TRUE(InputPanelUp()) << "from one edit box to another it stays up";
  Shot("tips-input-panel");
  Tap(IDC_TIPS_ADD_TAX);
  EXPECT_FALSE(InputPanelUp()) << "lowered when the edit box loses the focus";
}

TEST_F(TipsPage, AClosedListShowsTheReferencePairOfBothBoxes) {
  struct Case {
    int country, service;
    const char* tip;
    const char* tax;
  } cases[] = {
      {27, 0, "fixed 5", "7.6"},    // Switzerland, Restarant
      {12, 6, "fixed 5400", "0"},   // Indonesia, Airport
      {18, 4, "0", "21"},           // Mexico, Concierge Services
      {18, 3, "fixed 10", "15"},    // Mexico, Taxi Driver
      {31, 6, "fixed 1", "10"},     // United States, Airport
      {0, 0, "15", "21"},           // Argentina, Restarant
  };
  for (const Case& c : cases) {
    Choose(IDC_TIPS_COUNTRY, c.country);
    Choose(IDC_TIPS_SERVICE, c.service);
    const std::string chosen = Narrow(Selected(IDC_TIPS_COUNTRY) + u" " + Selected(IDC_TIPS_SERVICE));
    EXPECT_EQ(Narrow(Text(IDC_TIPS_TIP_TEXT)), c.tip) << chosen;
    EXPECT_EQ(Narrow(Text(IDC_TIPS_TAX_TEXT)), c.tax) << chosen;
    EXPECT_EQ(Text(IDC_TIPS_TOTAL), u"110.00") << "the reference never enters the total";
  }
  Shot("tips-switzerland");
}

TEST_F(TipsPage, KeyboardSelectionWithoutTheListChangesNothingUntilAListCloses) {
  Tap(IDC_TIPS_COUNTRY);  // opens the list
  Key("Escape");          // and closes it again, leaving the focus on the box
  ASSERT_EQ(GetFocus(), Item(IDC_TIPS_COUNTRY));
  Key("Down", 17);        // from Hong Kong to Switzerland, the list closed
  EXPECT_EQ(Selected(IDC_TIPS_COUNTRY), u"Switzerland");
  EXPECT_EQ(Text(IDC_TIPS_TIP_TEXT), u"10");
  EXPECT_EQ(Text(IDC_TIPS_TAX_TEXT), u"0");
  Key("F4");  // open
  Key("F4");  // close
  EXPECT_EQ(Text(IDC_TIPS_TIP_TEXT), u"fixed 5");
  EXPECT_EQ(Text(IDC_TIPS_TAX_TEXT), u"7.6");
}

// Pixels inside the "Referrence" frame that no control covers and that are not white:
// whatever the screen held there before shows through.
int StainsInReferenceBox(HWND page) {
  HWND box = GetDlgItem(page, IDC_TIPS_REFERENCE);
  RECT frame{};
  GetWindowRect(box, &frame);
  std::vector<RECT> covered;
  for (HWND c = GetWindow(page, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    RECT r{};
    GetWindowRect(c, &r);
    if (c != box && IsWindowVisible(c)) covered.push_back(r);
  }
  const platform::gdi::Surface& screen = platform::win::S().screen;
  int stains = 0;
  for (int y = frame.top + (frame.bottom - frame.top) / 4; y < frame.bottom - 2; ++y)
    for (int x = frame.left + 2; x < frame.right - 2; ++x) {
      bool under = false;
      for (const RECT& r : covered) under = under || (x >= r.left && x < r.right && y >= r.top && y < r.bottom);
      if (!under && (screen.At(x, y) & 0xFFFFFF) != 0xFFFFFF) ++stains;
    }
  return stains;
}

TEST_F(TipsPage, TheReferenceBoxIsClearedOfWhatWasDrawnThereBefore) {
  // Another page was on the screen when this one came up.
  Start(kPortrait);
  HDC screen = GetDC(nullptr);
  RECT all{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  FillRect(screen, &all, red);
  DeleteObject(red);
  ReleaseDC(nullptr, screen);
  Open(TipsPageProc, IDD_TIPS_PORTRAIT, IDD_TIPS_LANDSCAPE, IDD_TIPS_SQUARE);
  EXPECT_EQ(StainsInReferenceBox(page_), 0) << "shown over a red screen";

  // The country list, open over the box, leaves nothing of itself when it closes.
  OpenIn(kPortrait);
  ASSERT_EQ(StainsInReferenceBox(page_), 0);
  Choose(IDC_TIPS_COUNTRY, 12);
  platform::test::Pump();
  EXPECT_EQ(Selected(IDC_TIPS_COUNTRY), u"Indonesia");
  EXPECT_EQ(StainsInReferenceBox(page_), 0) << "after the list closed";
  Shot("tips-reference-box-clear");
}

TEST_F(TipsPage, RotationMovesEveryControlToTheTemplateAndKeepsWhatItHolds) {
  // Rectangles in dialog units: portrait 172, landscape 216, square 217.
  struct Placement {
    int id;
    int at[3][4];
  } placements[] = {
      {IDC_TIPS_REFERENCE, {{7, 39, 67, 44}, {7, 23, 67, 50}, {7, 31, 67, 35}}},
      {IDC_TIPS_TIP_TEXT, {{33, 60, 36, 8}, {33, 48, 36, 8}, {33, 46, 36, 8}}},
      {IDC_TIPS_BILL, {{86, 57, 43, 12}, {128, 26, 46, 12}, {86, 43, 43, 12}}},
      {IDC_TIPS_TOTAL, {{96, 75, 35, 8}, {101, 65, 68, 8}, {96, 58, 35, 8}}},
      {IDC_TIPS_ADD_TAX, {{7, 108, 49, 10}, {77, 52, 49, 10}, {7, 82, 49, 10}}},
      {IDC_TIPS_TAX_PERCENT, {{77, 107, 53, 12}, {128, 52, 46, 12}, {58, 82, 40, 12}}},
  };
  auto expectPlaced = [&](int shape, const char* name) {
    for (const Placement& p : placements) {
      const int* a = p.at[shape];
      EXPECT_EQ(Placed(p.id), FromTemplate(a[0], a[1], a[2], a[3])) << name << " " << p.id;
    }
  };
  Choose(IDC_TIPS_COUNTRY, 27);
  Retype(IDC_TIPS_TAX_PERCENT, "7.5");
  Tap(IDC_TIPS_ADD_TAX);
  expectPlaced(0, "portrait");
  Rotate();
  ASSERT_EQ(CurrentScreenLayout(), Landscape);
  expectPlaced(1, "landscape");
  EXPECT_EQ(Selected(IDC_TIPS_COUNTRY), u"Switzerland");
  EXPECT_EQ(Text(IDC_TIPS_TIP_TEXT), u"fixed 5");
  EXPECT_EQ(Text(IDC_TIPS_TAX_PERCENT), u"7.5");
  EXPECT_TRUE(Ticked(IDC_TIPS_ADD_TAX));
  EXPECT_EQ(Text(IDC_TIPS_TOTAL), u"117.50");
  Rotate();
  expectPlaced(0, "portrait again");

  OpenIn(kSquare);
  expectPlaced(2, "square");
}

TEST_F(TipsPage, Screenshots) {
  const struct {
    const Shape* shape;
    int dpi;
  } runs[] = {{&kPortrait, 96}, {&kLandscape, 96}, {&kSquare, 96}, {&kPortrait, 192}};
  for (const auto& run : runs) {
    OpenIn(*run.shape, run.dpi);
    Choose(IDC_TIPS_COUNTRY, 27);
    Tap(IDC_TIPS_ADD_TAX);
    EXPECT_EQ(Text(IDC_TIPS_TOTAL), u"110.00") << "tax 0 ticked";
    Shot(std::string("tips-") + run.shape->name + "-" + std::to_string(run.dpi));
  }
}

}  // namespace
