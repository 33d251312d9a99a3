// The Clothing size page through the headless back end: the nine charts chosen by tap and
// keys, the fourth row's label, rows shown with their spaces, only a closing list
// counting, the square template's note, rotation, and Done.
#include <algorithm>

#include "platform/controls/combo_internal.h"
#include "shell/screen_layout.h"
#include "tools/clothing_charts.h"
#include "tools/clothing_page.h"
#include "tests/support/page_test.h"

namespace {

using namespace test_support;

class ClothingPage : public PageTest {
 protected:
  ClothingPage() : PageTest(RegisterClothingSizePageLayouts) {}
  void OpenPortrait() {
    Start();
    Open(IDD_CLOTHING_PORTRAIT, ClothingSizePageProc);
  }
  // The chart on show, as the page's six texts.
  std::vector<std::u16string> Shown() const {
    return {Text(IDC_CLOTHING_TITLE), Text(IDC_CLOTHING_US), Text(IDC_CLOTHING_EUROPE), Text(IDC_CLOTHING_UK),
            Text(IDC_CLOTHING_FOURTH_LABEL), Text(IDC_CLOTHING_FOURTH)};
  }
  static std::vector<std::u16string> Stored(const ClothingChart& c) {
    return {c.title, c.us, c.europe, c.uk, c.fourthLabel, c.fourth};
  }
};

TEST_F(ClothingPage, StartsWithTheBrasChart) {
  OpenPortrait();
  EXPECT_EQ(Entries(IDC_CLOTHING_KIND),
            (std::vector<std::u16string>{u"Bras", u"Child's Clothing", u"Child's Shoes", u"Dresses", u"Men's Shirts",
                                         u"Men's Shoes", u"Suits", u"Women's Blouses", u"Women's Shoes"}));
  EXPECT_EQ(Selected(IDC_CLOTHING_KIND), u"Bras");
  EXPECT_EQ(Shown(), (std::vector<std::u16string>{u"Bras Size", u" 30 32 34 36  38   40   42   44",
                                                  u" 65 70 75 80  85   90   95  100", u" 80 85 90 95 100 105  110 115",
                                                  u"INTL", u" 60 65 70 75  80   85   90   95"}));
  const std::pair<int, const char16_t*> labels[] = {{IDC_CLOTHING_US_LABEL, u"US"},
                                                    {IDC_CLOTHING_EUROPE_LABEL, u"Europe"},
                                                    {IDC_CLOTHING_UK_LABEL, u"UK"},
                                                    {IDC_CLOTHING_NOTE, u"Note: Use as a guildeline only!"}};
  for (const auto& [id, text] : labels) EXPECT_EQ(Text(id), text) << id;
  Shot("clothing-start");
}

// Each chart chosen in turn, by tapping its row in the open list or by keys; the fourth
// row's label follows, "INTL" for bras alone.
TEST_F(ClothingPage, EveryKindShowsItsChartAsStored) {
  const struct {
    const char16_t* kind;
    const char16_t* title;
    const char16_t* label;
  } expected[] = {
      {u"Child's Clothing", u"Child's Clothing", u"Japan"},
      {u"Bras", u"Bras Size", u"INTL"},
      {u"Dresses", u"Women:Dresses Coats & Skirts", u"Japan"},
      {u"Suits", u"Men's Suits", u"Japan"},
      {u"Women's Blouses", u"Women's Blouses & Sweaters", u"Japan"},
      {u"Bras", u"Bras Size", u"INTL"},
      {u"Child's Shoes", u"Child's Shoes", u"Japan"},
      {u"Men's Shirts", u"Men's Shirts", u"Japan"},
      {u"Men's Shoes", u"Men's Shoes", u"Japan"},
      {u"Women's Shoes", u"Women's Shoes", u"Japan"},
  };
  OpenPortrait();
  bool byTap = true;
  for (const auto& e : expected) {
    const LRESULT index = SendDlgItemMessage(page_, IDC_CLOTHING_KIND, CB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(e.kind));
    ASSERT_GE(index, 0);
    const platform::controls::combo::State* box = platform::controls::combo::StateOf(Item(IDC_CLOTHING_KIND));
    if (byTap) {
      Run({TapOn(IDC_CLOTHING_KIND)});
      ASSERT_TRUE(box->dropped);
      const int row = int(index) - box->top;
      ASSERT_TRUE(row >= 0 && row < box->rows) << "the list shows the row to tap";
      RECT r{};
      GetWindowRect(box->list, &r);
      const int h = platform::controls::combo::ItemHeight(*box);
      Run({TapStep(r.left + 20, r.top + row * h + h / 2)});
    } else {
      Choose(IDC_CLOTHING_KIND, e.kind);
    }
    byTap = !byTap;
    EXPECT_EQ(Selected(IDC_CLOTHING_KIND), e.kind);
    EXPECT_EQ(Shown(), Stored(clothingCharts[index])) << Narrow(e.kind);
    EXPECT_EQ(Text(IDC_CLOTHING_TITLE), e.title);
    EXPECT_EQ(Text(IDC_CLOTHING_FOURTH_LABEL), e.label);
  }
}

// The rows keep their spaces on screen as well: a row that starts with seven spaces starts
// its ink seven spaces in, and a title with "&" shows it rather than underlining the next
// letter.
TEST_F(ClothingPage, RowsAndTitlesShowAsStored) {
  OpenPortrait();
  Choose(IDC_CLOTHING_KIND, u"Men's Shoes");
  EXPECT_EQ(Text(IDC_CLOTHING_FOURTH), u"       24.5 25.5...27.5 28  29");
  HDC dc = GetDC(Item(IDC_CLOTHING_FOURTH));
  SelectObject(dc, HFONT(SendMessage(page_, WM_GETFONT, 0, 0)));
  SIZE spaces{}, digits{};
  GetTextExtentPoint32(dc, u"       ", 7, &spaces);
  GetTextExtentPoint32(dc, u"24.5", 4, &digits);
  const std::vector<int> ink = InkColumns(IDC_CLOTHING_FOURTH);
  ASSERT_FALSE(ink.empty());
  EXPECT_GE(ink.front(), spaces.cx - 2) << "the leading spaces are drawn";  // glyph edges may shade a pixel early
  EXPECT_LT(ink.front(), spaces.cx + digits.cx / 4);

  Choose(IDC_CLOTHING_KIND, u"Suits");
  EXPECT_EQ(Text(IDC_CLOTHING_EUROPE), u"40 42 44 46 48 50 52 54 56 58 ") << "the trailing space is kept";

  Choose(IDC_CLOTHING_KIND, u"Dresses");
  const std::u16string title = u"Women:Dresses Coats & Skirts";
  SIZE whole{};
  GetTextExtentPoint32(dc, title.c_str(), int(title.size()), &whole);
  ReleaseDC(Item(IDC_CLOTHING_FOURTH), dc);
  const std::vector<int> titleInk = InkColumns(IDC_CLOTHING_TITLE);
  ASSERT_FALSE(titleInk.empty());
  EXPECT_GE(titleInk.back(), whole.cx - 3) << "the title is as wide as its text with the \"&\"";
  Shot("clothing-dresses");
}

// The ink of a row in runs: columns with ink, split where at least `gap` blank columns lie.
std::vector<std::pair<int, int>> InkRuns(const std::vector<int>& columns, int gap) {
  std::vector<std::pair<int, int>> runs;
  for (int x : columns) {
    if (runs.empty() || x - runs.back().second > gap) runs.push_back({x, x});
    else runs.back().second = x;
  }
  return runs;
}

// On screen each size stands apart from the next, and the sizes of the four rows stand in
// columns: the rows' face keeps a space at half a digit, which their runs of spaces need.
TEST_F(ClothingPage, TheSizesOfEachRowStandApartInColumns) {
  const struct {
    const char16_t* kind;
    int sizes;  // in each row
  } charts[] = {{u"Bras", 8}, {u"Child's Clothing", 6}, {u"Dresses", 10}, {u"Men's Shirts", 8}, {u"Women's Blouses", 10}};
  for (int dpi : {96, 192}) {
    Start(240 * dpi / 96, 320 * dpi / 96, dpi);
    Open(IDD_CLOTHING_PORTRAIT, ClothingSizePageProc);
    HFONT rows = HFONT(SendMessage(Item(IDC_CLOTHING_US), WM_GETFONT, 0, 0));
    EXPECT_NE(rows, HFONT(SendMessage(page_, WM_GETFONT, 0, 0))) << "the rows have a face of their own";
    HDC dc = GetDC(Item(IDC_CLOTHING_US));
    SelectObject(dc, rows);
    SIZE space{}, digit{};
    GetTextExtentPoint32(dc, u" ", 1, &space);
    GetTextExtentPoint32(dc, u"0", 1, &digit);
    ReleaseDC(Item(IDC_CLOTHING_US), dc);
    for (const auto& chart : charts) {
      Choose(IDC_CLOTHING_KIND, chart.kind);
      std::vector<std::vector<std::pair<int, int>>> runs;
      for (int row : {IDC_CLOTHING_US, IDC_CLOTHING_EUROPE, IDC_CLOTHING_UK, IDC_CLOTHING_FOURTH}) {
        runs.push_back(InkRuns(InkColumns(row), space.cx - 1));
        EXPECT_EQ(int(runs.back().size()), chart.sizes) << Narrow(chart.kind) << " row " << row << " at " << dpi;
      }
      if (int(runs[0].size()) != chart.sizes) continue;
      for (int j = 0; j < chart.sizes; ++j) {
        int lowest = 1 << 20, highest = -1;
        for (const auto& r : runs) {
          if (int(r.size()) <= j) continue;
          const int centre = (r[size_t(j)].first + r[size_t(j)].second) / 2;
          lowest = std::min(lowest, centre);
          highest = std::max(highest, centre);
        }
        EXPECT_LE(highest - lowest, digit.cx * 3 / 4) << Narrow(chart.kind) << " size " << j << " at " << dpi;
      }
    }
    Stop();
  }
}

TEST_F(ClothingPage, OnlyAClosingListChangesTheChartAndWithoutSelectionNothing) {
  OpenPortrait();
  Choose(IDC_CLOTHING_KIND, u"Dresses");
  Run({KeyStep("Down"), KeyStep("Down")});  // the list stays closed: a selection change alone
  EXPECT_EQ(Selected(IDC_CLOTHING_KIND), u"Men's Shoes");
  EXPECT_EQ(Text(IDC_CLOTHING_TITLE), u"Women:Dresses Coats & Skirts");
  Run({TapOn(IDC_CLOTHING_KIND), TapOn(IDC_CLOTHING_KIND)});
  EXPECT_EQ(Shown(), Stored(clothingCharts[5]));

  SendDlgItemMessage(page_, IDC_CLOTHING_KIND, CB_SETCURSEL, WPARAM(-1), 0);
  Run({TapOn(IDC_CLOTHING_KIND), TapOn(IDC_CLOTHING_KIND)});
  EXPECT_EQ(Shown(), Stored(clothingCharts[5])) << "a list closed without a selection leaves the chart";
}

TEST_F(ClothingPage, RotationKeepsTheChartAndFollowsTheTemplates) {
  OpenPortrait();
  Choose(IDC_CLOTHING_KIND, u"Bras");
  Choose(IDC_CLOTHING_KIND, u"Women's Shoes");
  EXPECT_EQ(ExpectAtTemplate(IDD_CLOTHING_PORTRAIT, "portrait"), 11);
  Run({platform::headless::RotateStep(), WaitStep(100)});
  ASSERT_EQ(GetSystemMetrics(SM_CXSCREEN), 320);
  EXPECT_EQ(Selected(IDC_CLOTHING_KIND), u"Women's Shoes");
  EXPECT_EQ(Shown(), Stored(clothingCharts[8]));
  EXPECT_EQ(ExpectAtTemplate(IDD_CLOTHING_LANDSCAPE, "landscape"), 11);
  Shot("clothing-landscape");
  Run({platform::headless::RotateStep(), WaitStep(100)});
  EXPECT_EQ(Shown(), Stored(clothingCharts[8]));
  EXPECT_EQ(ExpectAtTemplate(IDD_CLOTHING_PORTRAIT, "portrait again"), 11);
}

// The square template numbers its note 1008: relayout from it skips that record and moves
// the rest, and the note keeps its place; a page made square has a 1008 of its own.
TEST_F(ClothingPage, TheSquareTemplatesNoteNamesNoControlOfAnotherShape) {
  OpenPortrait();
  ASSERT_TRUE(Item(IDC_CLOTHING_NOTE));
  EXPECT_FALSE(Item(IDC_CLOTHING_SQUARE_NOTE));
  const std::string note = Placed(IDC_CLOTHING_NOTE, false);
  EXPECT_EQ(ApplyDialogLayout(module_, page_, IDD_CLOTHING_SQUARE), 0) << "one record found no control";
  EXPECT_EQ(ExpectAtTemplate(IDD_CLOTHING_SQUARE, "square"), 10);
  EXPECT_EQ(Placed(IDC_CLOTHING_NOTE, false), note);
  Stop();

  Start(240, 240);
  Open(IDD_CLOTHING_SQUARE, ClothingSizePageProc);
  EXPECT_EQ(Text(IDC_CLOTHING_SQUARE_NOTE), u"Note: Use as a guildeline only!");
  EXPECT_FALSE(Item(IDC_CLOTHING_NOTE));
  EXPECT_EQ(ExpectAtTemplate(IDD_CLOTHING_SQUARE, "square page"), 11);
  Shot("clothing-square");
}

TEST_F(ClothingPage, DoneAsksTheOwnerToCloseAndACloseEndsTheProgram) {
  OpenPortrait();
  ExpectDoneAndClose();
}

}  // namespace
