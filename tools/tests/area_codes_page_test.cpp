// The Area codes page through the headless back end: the 182 sorted rows with their codes
// and offsets, the start state, column widths by shape and dpi and after a turn, finding
// by typing, scrolling by dragging and by the scroll bar, failed insertions, and Done.
#include <functional>

#include "platform/controls/internal.h"
#include "platform/controls/list_look.h"
#include "shell/screen_layout.h"
#include "tools/area_codes_page.h"
#include "tools/area_codes_table.h"
#include "tests/support/page_test.h"

namespace {

using namespace test_support;

class AreaCodesPage : public PageTest {
 protected:
  AreaCodesPage() : PageTest(RegisterAreaCodesPageLayouts) {}
  void OpenFor(int width, int height, int dpi = 96) {
    Start(width, height, dpi);
    Open(TemplateForLayout(IDD_AREA_CODES_PORTRAIT, IDD_AREA_CODES_LANDSCAPE, IDD_AREA_CODES_SQUARE),
         AreaCodesPageProc);
    list = Item(IDC_AREA_LIST);
  }
  int Rows() const { return ListView_GetItemCount(list); }
  std::u16string Cell(int row, int sub) const {
    WCHAR buffer[COUNTRY_FIELD_UNITS] = {};
    ListView_GetItemText(list, row, sub, buffer, COUNTRY_FIELD_UNITS);
    return buffer;
  }
  int RowOf(const std::u16string& name) const {
    LVFINDINFO find{};
    find.flags = LVFI_STRING;
    find.psz = name.c_str();
    return int(SendMessage(list, LVM_FINDITEM, WPARAM(-1), LPARAM(&find)));
  }
  std::u16string SelectedName() const { return Cell(ListView_GetNextItem(list, -1, LVNI_SELECTED), 0); }
  std::vector<int> Widths() const {
    return {ListView_GetColumnWidth(list, 0), ListView_GetColumnWidth(list, 1), ListView_GetColumnWidth(list, 2)};
  }
  int RowHeight() const {
    RECT first{0, 0, 0, 0}, second{0, 0, 0, 0};
    SendMessage(list, LVM_GETITEMRECT, 0, LPARAM(&first));
    SendMessage(list, LVM_GETITEMRECT, 1, LPARAM(&second));
    return second.top - first.top;
  }
  POINT InList(int x, int y) const {
    POINT p{x, y};
    ClientToScreen(list, &p);
    return p;
  }

  HWND list = nullptr;
};

char16_t Folded(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c; }
bool FoldedLess(const std::u16string& a, const std::u16string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char16_t x, char16_t y) { return Folded(x) < Folded(y); });
}

TEST_F(AreaCodesPage, ListsEveryCountrySortedWithItsCodeAndOffset) {
  OpenFor(240, 320);
  ASSERT_EQ(Rows(), COUNTRY_COUNT);
  for (int row = 1; row < Rows(); ++row)
    EXPECT_FALSE(FoldedLess(Cell(row, 0), Cell(row - 1, 0))) << Narrow(Cell(row - 1, 0)) << " / " << Narrow(Cell(row, 0));
  const std::pair<const char16_t*, const char16_t*> above[] = {
      {u"Italy", u"Japan "}, {u"Jordan", u"Kazakhstan"}, {u"Uruguay", u"USA"}, {u"Guinea", u"Guinea Bissau"}};
  for (const auto& [first, second] : above) {
    ASSERT_GE(RowOf(first), 0) << Narrow(first);
    EXPECT_EQ(RowOf(second), RowOf(first) + 1) << Narrow(first) << " right above " << Narrow(second);
  }
  for (const CountryRecord& record : countryRecords) {
    const int row = RowOf(record.name);
    ASSERT_GE(row, 0) << Narrow(record.name);
    EXPECT_EQ(Cell(row, 1), record.code) << Narrow(record.name);
    EXPECT_EQ(Cell(row, 2), record.gmt) << Narrow(record.name);
  }
  // Shown as stored, and the eight offsets that were wrong in sign or value shown right.
  const struct {
    const char16_t* name;
    const char16_t* code;
    const char16_t* gmt;
  } shown[] = {
      {u"Japan ", u"81", u"+09"},       {u"Canada", u"1", u"-3.5-8"},     {u"USA", u"1", u"-05-11"},
      {u"Nepal", u"977", u"+05.75"},    {u"Tajikistan", u"7", u"+5"},     {u"Ascension", u"247", u"0"},
      {u"Nauru", u"674", u"+12"},       {u"Tuvalu", u"688", u"+12"},      {u"Solomon Islands", u"677", u"+11"},
      {u"Vanuatu", u"678", u"+11"},     {u"Cook Islands", u"682", u"-10"}, {u"French Polynesia", u"689", u"-10"},
      {u"Suriname", u"597", u"-03"},    {u"Azerbaijan", u"994", u"+04"},
  };
  for (const auto& s : shown) {
    const int row = RowOf(s.name);
    EXPECT_EQ(Cell(row, 1), s.code) << Narrow(s.name);
    EXPECT_EQ(Cell(row, 2), s.gmt) << Narrow(s.name);
  }
}

TEST_F(AreaCodesPage, StartsFocusedOnTheFirstRowAndSelectsWholeRows) {
  OpenFor(240, 320);
  EXPECT_EQ(GetFocus(), list);
  EXPECT_EQ(ListView_GetNextItem(list, -1, LVNI_SELECTED), 0);
  EXPECT_EQ(ListView_GetNextItem(list, -1, LVNI_FOCUSED), 0);
  EXPECT_EQ(SelectedName(), u"Afghanistan");
  EXPECT_EQ(SendMessage(list, LVM_GETSELECTEDCOUNT, 0, 0), 1);
  const WCHAR* titles[3] = {u"Country", u"Code", u"GMT"};
  for (int i = 0; i < 3; ++i) {
    WCHAR title[16] = {};
    LVCOLUMN column{};
    column.mask = LVCF_TEXT | LVCF_FMT;
    column.pszText = title;
    column.cchTextMax = 16;
    SendMessage(list, LVM_GETCOLUMN, WPARAM(i), LPARAM(&column));
    EXPECT_EQ(std::u16string(title), titles[i]);
    EXPECT_EQ(column.fmt, LVCFMT_LEFT);
  }
  EXPECT_EQ(Text(IDC_AREA_HEADING), u"Show International Dialing Prefixes");
  EXPECT_EQ(Text(IDC_AREA_NOTE), u"When the focus on the List control, input letter to find the country");
  // A tap on the third row's GMT text selects that row: the whole row is its label.
  RECT row{0, 0, 0, 0};
  SendMessage(list, LVM_GETITEMRECT, 2, LPARAM(&row));
  const POINT gmt = InList(ListView_GetColumnWidth(list, 0) + ListView_GetColumnWidth(list, 1) + 10,
                           (row.top + row.bottom) / 2);
  Run({TapStep(gmt.x, gmt.y)});
  EXPECT_EQ(SelectedName(), u"Algeria");
  Shot("area-codes-start");
}

TEST_F(AreaCodesPage, ColumnWidthsFollowTheShapeAndResolution) {
  struct Case {
    int width, height, dpi;
    std::vector<int> widths;
  } cases[] = {
      {240, 320, 96, {97, 50, 50}},    {320, 240, 96, {102, 90, 90}},   {240, 240, 96, {97, 50, 50}},
      {480, 640, 192, {194, 100, 100}}, {640, 480, 192, {204, 180, 180}}, {480, 480, 192, {194, 100, 100}},
  };
  for (const Case& k : cases) {
    OpenFor(k.width, k.height, k.dpi);
    EXPECT_EQ(Widths(), k.widths) << k.width << "x" << k.height << " at " << k.dpi;
    Shot("area-codes-" + std::to_string(k.width) + "x" + std::to_string(k.height));
    Stop();
  }
}

TEST_F(AreaCodesPage, TypingTheFirstLettersFindsTheCountry) {
  OpenFor(240, 320);
  struct Case {
    std::vector<Step> steps;
    const char16_t* found;
  } cases[] = {
      {{TypeStep("Sw")}, u"Swaziland"},
      {{TypeStep("i")}, u"Switzerland"},
      {{WaitStep(1500), TypeStep("ja")}, u"Japan "},
      {{WaitStep(1500), TypeStep("U"), WaitStep(300), TypeStep("s")}, u"USA"},
      {{WaitStep(1500), TypeStep("Kaz")}, u"Kazakhstan"},
  };
  for (const Case& k : cases) {
    Run(k.steps);
    EXPECT_EQ(SelectedName(), k.found);
    const int selected = ListView_GetNextItem(list, -1, LVNI_SELECTED);
    const int top = ListView_GetTopIndex(list);
    EXPECT_TRUE(selected >= top && selected < top + SendMessage(list, LVM_GETCOUNTPERPAGE, 0, 0))
        << Narrow(k.found) << " is scrolled into view";
  }
  Shot("area-codes-found");
}

TEST_F(AreaCodesPage, TurningTheScreenSetsTheWidthsAndKeepsTheSelection) {
  OpenFor(240, 320);
  Run({TypeStep("Swi")});
  ASSERT_EQ(SelectedName(), u"Switzerland");
  EXPECT_EQ(ExpectAtTemplate(IDD_AREA_CODES_PORTRAIT, "portrait"), 3);
  Run({platform::headless::RotateStep(), WaitStep(100)});
  ASSERT_EQ(GetSystemMetrics(SM_CXSCREEN), 320);
  EXPECT_EQ(Widths(), (std::vector<int>{102, 90, 90}));
  EXPECT_EQ(SelectedName(), u"Switzerland");
  EXPECT_EQ(Rows(), COUNTRY_COUNT);
  EXPECT_EQ(ExpectAtTemplate(IDD_AREA_CODES_LANDSCAPE, "landscape"), 3);
  Shot("area-codes-landscape");
  Run({platform::headless::RotateStep(), WaitStep(100)});
  EXPECT_EQ(Widths(), (std::vector<int>{97, 50, 50}));
  EXPECT_EQ(SelectedName(), u"Switzerland");
  EXPECT_EQ(ExpectAtTemplate(IDD_AREA_CODES_PORTRAIT, "portrait again"), 3);

  // Only the reset notice sets the widths again.
  for (int i = 0; i < 3; ++i) ListView_SetColumnWidth(list, i, 30);
  SendMessage(page_, WM_SETTINGCHANGE, 0, 0);
  EXPECT_EQ(Widths(), (std::vector<int>{30, 30, 30}));
  SendMessage(page_, WM_SETTINGCHANGE, SETTINGCHANGE_RESET, 0);
  EXPECT_EQ(Widths(), (std::vector<int>{97, 50, 50}));
}

TEST_F(AreaCodesPage, TheListScrollsByDraggingAndByItsScrollBar) {
  OpenFor(240, 320);
  const int h = RowHeight();
  const int shown = int(SendMessage(list, LVM_GETCOUNTPERPAGE, 0, 0));
  RECT client{};
  GetClientRect(list, &client);
  // The scroll bar's down arrow moves one row; its thumb dragged to the end shows the last rows.
  const POINT arrow = InList(client.right - 4, client.bottom - 4);
  Run({TapStep(arrow.x, arrow.y)});
  EXPECT_EQ(ListView_GetTopIndex(list), 1);
  const POINT thumb = InList(client.right - 4, platform::controls::listlook::ScrollBarSize() + 3);  // below the up arrow
  Run({MakeStep(Step::Down, thumb.x, thumb.y), MakeStep(Step::Move, thumb.x, thumb.y + 400),
       MakeStep(Step::Up, thumb.x, thumb.y + 400)});
  const int end = COUNTRY_COUNT - shown;
  EXPECT_EQ(ListView_GetTopIndex(list), end);
  EXPECT_EQ(Cell(COUNTRY_COUNT - 1, 0), u"Zimbabwe");
  Shot("area-codes-end");
  // A finger pulling the rows down by four rows and a bit, then pushing them up past the end.
  const POINT from = InList(40, 2 * h);
  const POINT to{from.x, from.y + 4 * h + h / 3};
  Run({MakeStep(Step::Down, from.x, from.y), MakeStep(Step::Move, from.x, from.y + h), MakeStep(Step::Move, to.x, to.y),
       MakeStep(Step::Up, to.x, to.y)});
  EXPECT_EQ(ListView_GetTopIndex(list), end - 4);
  const POINT low = InList(40, client.bottom - h);
  Run({MakeStep(Step::Down, low.x, low.y), MakeStep(Step::Move, low.x, low.y - 300), MakeStep(Step::Move, low.x, 0),
       MakeStep(Step::Up, low.x, 0)});
  EXPECT_EQ(ListView_GetTopIndex(list), end);
}

// ---- a list that refuses some rows ------------------------------------------------------

WNDPROC listViewProc = nullptr;                 // the list view's own procedure
std::vector<std::u16string> refusedNames;       // rows the list refuses to insert

LRESULT RefusingListProc(HWND lv, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == LVM_INSERTITEM) {
    const LVITEM* item = reinterpret_cast<const LVITEM*>(lParam);
    for (const std::u16string& name : refusedNames)
      if (item && item->pszText && name == item->pszText) return -1;
  }
  return CallWindowProc(listViewProc, lv, message, wParam, lParam);
}

// The page's own procedure, with its list subclassed before the page fills it.
INT_PTR RefusingPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG)
    listViewProc = WNDPROC(SetWindowLong(GetDlgItem(page, IDC_AREA_LIST), GWL_WNDPROC, LONG_PTR(RefusingListProc)));
  return AreaCodesPageProc(page, message, wParam, lParam);
}

struct BoxSeen {
  HWND owner;
  std::string caption;
  std::vector<std::string> texts;  // of its child windows
};

// Answers `count` message boxes with Return as they open, noting each.
void AnswerBoxes(int count, std::vector<BoxSeen>* seen) {
  if (count == 0) return;
  platform::headless::Push(platform::headless::CallStep([count, seen] {
    HWND box = platform::controls::OpenMessageBox();
    ASSERT_TRUE(box) << "a message box is open";
    BoxSeen b{GetWindow(box, GW_OWNER), {}, {}};
    WCHAR text[128] = {};
    GetWindowText(box, text, 128);
    b.caption = Narrow(text);
    for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
      GetWindowText(c, text, 128);
      b.texts.push_back(Narrow(text));
    }
    seen->push_back(b);
    platform::headless::Push({KeyStep("Return"), WaitStep(10)});
    AnswerBoxes(count - 1, seen);
  }));
}

TEST_F(AreaCodesPage, ARowThatCannotBeInsertedIsReportedAndTheOthersGoIn) {
  refusedNames = {u"Japan ", u"Nauru"};
  std::vector<BoxSeen> seen;
  Start();
  AnswerBoxes(2, &seen);
  Open(IDD_AREA_CODES_PORTRAIT, RefusingPageProc);
  list = Item(IDC_AREA_LIST);
  ASSERT_EQ(seen.size(), 2u);
  for (const BoxSeen& box : seen) {
    EXPECT_EQ(box.owner, hidden_) << "owned by the hidden main window";
    EXPECT_EQ(box.caption, "Error");
    EXPECT_NE(std::find(box.texts.begin(), box.texts.end(), "Listview Insert Failed"), box.texts.end());
    EXPECT_NE(std::find(box.texts.begin(), box.texts.end(), "OK"), box.texts.end());
  }
  EXPECT_EQ(platform::controls::OpenMessageBox(), nullptr);
  EXPECT_EQ(Rows(), COUNTRY_COUNT - 2);
  EXPECT_LT(RowOf(u"Japan "), 0);
  EXPECT_EQ(RowOf(u"Jordan"), RowOf(u"Italy") + 1);
  EXPECT_EQ(Cell(RowOf(u"Kenya"), 1), u"254") << "the rows after a failure carry their own texts";
  EXPECT_EQ(Cell(RowOf(u"Netherlands"), 2), u"+01");
  EXPECT_EQ(SelectedName(), u"Afghanistan");
  refusedNames.clear();
}

TEST_F(AreaCodesPage, DoneAsksTheOwnerToCloseAndACloseEndsTheProgram) {
  OpenFor(240, 320);
  ExpectDoneAndClose();
}

}  // namespace
