// The list view: sorted insertion, sub-items, state and its notices, check boxes by tap
// and Space, full-row selection, type-to-find on the device clock, scrolling a long list,
// and the small-icon view's columns.
#include "platform/controls/tests/countries.h"
#include "platform/controls/tests/list_harness.h"

using namespace harness;

namespace {

constexpr int kId = 1046;

class ListView : public Screen {
 protected:
  HWND Make(DWORD style, int x = 12, int y = 33, int w = 213, int h = 173) {
    return Child(WC_LISTVIEW, style | WS_BORDER | WS_TABSTOP, x, y, w, h, kId);
  }
  static int Insert(HWND lv, const char16_t* text, int at = 0x7FFF) {
    LVITEM it{};
    it.mask = LVIF_TEXT;
    it.iItem = at;
    it.pszText = const_cast<WCHAR*>(text);
    return ListView_InsertItem(lv, &it);
  }
  static void Column(HWND lv, const char16_t* title, int width, int fmt = LVCFMT_LEFT) {
    LVCOLUMN c{};
    c.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
    c.pszText = const_cast<WCHAR*>(title);
    c.cx = width;
    c.fmt = fmt;
    SendMessage(lv, LVM_INSERTCOLUMN, 99, LPARAM(&c));  // past the end: appended
  }
  static std::u16string Text(HWND lv, int row, int sub = 0) {
    WCHAR buffer[64] = {};
    ListView_GetItemText(lv, row, sub, buffer, 64);
    return buffer;
  }
  static int Focused(HWND lv) { return ListView_GetNextItem(lv, -1, LVNI_FOCUSED); }
  static int Selected(HWND lv) { return ListView_GetNextItem(lv, -1, LVNI_SELECTED); }
  static RECT ItemRect(HWND lv, int row, int part = 0) {
    RECT r{part, 0, 0, 0};
    SendMessage(lv, LVM_GETITEMRECT, WPARAM(row), LPARAM(&r));
    return r;
  }
  // A client point of the list as a screen point, for taps.
  static POINT Screen(HWND lv, int x, int y) {
    POINT p{x, y};
    ClientToScreen(lv, &p);
    return p;
  }
  // The area-codes list: three columns, every country, full-row selection.
  HWND Countries() {
    HWND lv = Make(LVS_REPORT | LVS_SORTASCENDING);
    Column(lv, u"Country", 97);
    Column(lv, u"Code", 50);
    Column(lv, u"GMT", 50);
    int n = 0;
    for (const char16_t* name : kCountries) {
      const int row = Insert(lv, name);
      ListView_SetItemText(lv, row, 1, std::u16string(1, char16_t(u'0' + n % 10)).c_str());
      ListView_SetItemText(lv, row, 2, u"+01");
      ++n;
    }
    ListView_SetExtendedListViewStyle(lv, LVS_EX_FULLROWSELECT);
    SetFocus(lv);
    ListView_SetItemState(lv, 0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    return lv;
  }
  // The packing list's shape: no header, check boxes, full-row selection, one column.
  HWND Goods(std::initializer_list<const char16_t*> items) {
    HWND lv = Make(LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_SORTASCENDING, 4, 40, 207, 189);
    Column(lv, u"goods", 180);
    ListView_SetExtendedListViewStyle(lv, LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES);
    for (const char16_t* t : items) Insert(lv, t);
    return lv;
  }
  static int Changes() {
    int n = 0;
    for (const Notice& x : Log()) n += x.message == WM_NOTIFY && x.code == LVN_ITEMCHANGED;
    return n;
  }
};

TEST_F(ListView, SortedRowsIgnoreCaseAndReportWhereTheyWent) {
  HWND lv = Make(LVS_REPORT | LVS_SORTASCENDING);
  Column(lv, u"Country", 97);
  struct Case {
    const char16_t* name;
    int index;
  } cases[] = {{u"USA", 0}, {u"Uruguay", 0}, {u"Japan ", 0}, {u"Italy", 0}, {u"Kazakhstan", 2},
               {u"Jordan", 2}, {u"Guinea Bissau", 0}, {u"Guinea", 0}, {u"afghanistan", 0}};
  for (const Case& k : cases) EXPECT_EQ(Insert(lv, k.name), k.index) << std::string(k.name, k.name + 0);
  const std::vector<std::u16string> want{u"afghanistan", u"Guinea", u"Guinea Bissau", u"Italy", u"Japan ",
                                         u"Jordan", u"Kazakhstan", u"Uruguay", u"USA"};
  ASSERT_EQ(ListView_GetItemCount(lv), 9);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(Text(lv, i), want[size_t(i)]) << i;

  HWND all = Countries();
  EXPECT_EQ(ListView_GetItemCount(all), 182);
  EXPECT_EQ(Text(all, 0), u"Afghanistan");
  EXPECT_EQ(Text(all, 181), u"Zimbabwe");
}

TEST_F(ListView, UnsortedRowsGoWhereAskedClamped) {
  HWND lv = Make(LVS_REPORT);
  EXPECT_EQ(Insert(lv, u"b", 5), 0);
  EXPECT_EQ(Insert(lv, u"a", -3), 0);
  EXPECT_EQ(Insert(lv, u"c", 2), 2);
  EXPECT_EQ(Insert(lv, u"z", 1), 1);
  EXPECT_EQ(Text(lv, 0) + Text(lv, 1) + Text(lv, 2) + Text(lv, 3), u"azbc");
  LVITEM sub{};
  sub.iSubItem = 1;
  EXPECT_EQ(ListView_InsertItem(lv, &sub), -1) << "rows are inserted as items, not sub-items";
}

TEST_F(ListView, SubItemsItemsAndBoundedCopies) {
  HWND lv = Make(LVS_REPORT);
  Column(lv, u"Country", 97);
  Column(lv, u"Code", 50, LVCFMT_RIGHT);
  Insert(lv, u"Switzerland");
  ListView_SetItemText(lv, 0, 1, u"41");
  EXPECT_EQ(Text(lv, 0, 1), u"41");
  EXPECT_EQ(Text(lv, 0, 2), u"");

  WCHAR small[4] = {u'?', u'?', u'?', u'?'};
  LVITEM it{};
  it.mask = LVIF_TEXT | LVIF_PARAM | LVIF_STATE;
  it.iItem = 0;
  it.pszText = small;
  it.cchTextMax = 4;
  it.stateMask = LVIS_SELECTED;
  ASSERT_TRUE(SendMessage(lv, LVM_GETITEM, 0, LPARAM(&it)));
  EXPECT_EQ(std::u16string(small), u"Swi") << "cut to the buffer and ended";

  LVITEM set{};
  set.mask = LVIF_PARAM | LVIF_STATE;
  set.lParam = 1234;
  set.state = LVIS_SELECTED;
  set.stateMask = LVIS_SELECTED;
  ASSERT_TRUE(SendMessage(lv, LVM_SETITEM, 0, LPARAM(&set)));
  it.mask = LVIF_PARAM | LVIF_STATE;
  SendMessage(lv, LVM_GETITEM, 0, LPARAM(&it));
  EXPECT_EQ(it.lParam, 1234);
  EXPECT_EQ(it.state, UINT(LVIS_SELECTED));
  EXPECT_EQ(Changes(), 1);

  LVCOLUMN c{};
  WCHAR title[16];
  c.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
  c.pszText = title;
  c.cchTextMax = 16;
  ASSERT_TRUE(SendMessage(lv, LVM_GETCOLUMN, 1, LPARAM(&c)));
  EXPECT_EQ(std::u16string(title), u"Code");
  EXPECT_EQ(c.cx, 50);
  EXPECT_EQ(c.fmt, LVCFMT_RIGHT);
  ListView_SetColumnWidth(lv, 1, 90);
  EXPECT_EQ(ListView_GetColumnWidth(lv, 1), 90);
  EXPECT_FALSE(SendMessage(lv, LVM_SETITEMTEXT, 5, LPARAM(&it)));
}

TEST_F(ListView, FindNextAndDelete) {
  HWND lv = Make(LVS_REPORT | LVS_SORTASCENDING);
  for (const char16_t* t : {u"Sweden", u"Swaziland", u"Switzerland", u"Spain"}) Insert(lv, t);
  struct Case {
    int start;
    UINT flags;
    const char16_t* text;
    int want;
  } cases[] = {{-1, LVFI_STRING, u"sweden", 2},           {-1, LVFI_STRING, u"Swe", -1},
               {-1, LVFI_STRING | LVFI_PARTIAL, u"sw", 1}, {1, LVFI_STRING | LVFI_PARTIAL, u"sw", 2},
               {3, LVFI_STRING | LVFI_PARTIAL, u"sw", -1}, {3, LVFI_STRING | LVFI_PARTIAL | LVFI_WRAP, u"sw", 1}};
  for (const Case& k : cases) {
    LVFINDINFO f{};
    f.flags = k.flags;
    f.psz = k.text;
    EXPECT_EQ(SendMessage(lv, LVM_FINDITEM, WPARAM(k.start), LPARAM(&f)), k.want) << k.start << " " << k.flags;
  }
  ListView_SetItemState(lv, 2, LVIS_SELECTED, LVIS_SELECTED);
  ListView_SetItemState(lv, 3, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  EXPECT_EQ(ListView_GetNextItem(lv, -1, LVNI_SELECTED), 2);
  EXPECT_EQ(ListView_GetNextItem(lv, 2, LVNI_SELECTED), 3);
  EXPECT_EQ(ListView_GetNextItem(lv, -1, LVNI_FOCUSED), 3);
  EXPECT_EQ(SendMessage(lv, LVM_GETSELECTEDCOUNT, 0, 0), 2);
  ListView_SetItemState(lv, 1, LVIS_FOCUSED, LVIS_FOCUSED);
  EXPECT_EQ(ListView_GetNextItem(lv, -1, LVNI_FOCUSED), 1) << "one row holds the focus";
  EXPECT_TRUE(SendMessage(lv, LVM_DELETEITEM, 0, 0));
  EXPECT_EQ(Text(lv, 0), u"Swaziland");
  EXPECT_FALSE(SendMessage(lv, LVM_DELETEITEM, 9, 0));
  EXPECT_TRUE(ListView_DeleteAllItems(lv));
  EXPECT_EQ(ListView_GetItemCount(lv), 0);
  EXPECT_EQ(Codes(WM_NOTIFY).back(), LVN_DELETEALLITEMS);
}

TEST_F(ListView, CheckBoxesToggleByTapAndBySpace) {
  HWND lv = Goods({u"Shoes", u"Belt", u"Socks", u"Skirt", u"Scarf/bandanna/fashion statement"});
  ASSERT_EQ(Text(lv, 0), u"Belt");
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(ListView_GetCheckState(lv, i)) << i;
  const RECT box = ItemRect(lv, 1, 1);  // LVIR_ICON: the check box
  const POINT tap = Screen(lv, (box.left + box.right) / 2, (box.top + box.bottom) / 2);
  Log().clear();
  Run({Tap(tap.x, tap.y)});
  EXPECT_TRUE(ListView_GetCheckState(lv, 1));
  EXPECT_EQ(Focused(lv), 1);
  EXPECT_GE(Changes(), 1);
  EXPECT_EQ(Codes(WM_NOTIFY).back(), NM_CLICK);

  Run({Key("Space")});
  EXPECT_FALSE(ListView_GetCheckState(lv, 1));
  Run({Key("Down"), Key("Space")});
  EXPECT_TRUE(ListView_GetCheckState(lv, 2));

  const RECT row = ItemRect(lv, 3);
  const POINT label = Screen(lv, row.left + 120, (row.top + row.bottom) / 2);
  Run({Tap(label.x, label.y)});
  EXPECT_EQ(Selected(lv), 3) << "full-row selection: a tap right of the text selects";
  EXPECT_FALSE(ListView_GetCheckState(lv, 3)) << "only the box toggles the mark";
  ListView_SetCheckState(lv, 4, TRUE);
  Shot("listview-goods");
  EXPECT_TRUE(ListView_GetCheckState(lv, 4));
}

TEST_F(ListView, WithoutFullRowOnlyTheLabelSelects) {
  HWND lv = Make(LVS_REPORT);
  Column(lv, u"Country", 150);
  Insert(lv, u"Oman");
  Insert(lv, u"Peru", 1);
  const RECT row = ItemRect(lv, 1);
  const POINT beside = Screen(lv, row.left + 120, (row.top + row.bottom) / 2);
  const POINT on = Screen(lv, row.left + 8, (row.top + row.bottom) / 2);
  Run({Tap(beside.x, beside.y)});
  EXPECT_EQ(Selected(lv), -1);
  Run({Tap(on.x, on.y)});
  EXPECT_EQ(Selected(lv), 1);
  Run({Tap(beside.x, beside.y)});
  EXPECT_EQ(Selected(lv), -1) << "a tap on nothing drops the selection";
  EXPECT_EQ(Focused(lv), 1);
}

TEST_F(ListView, TypedLettersFindTheFirstRowWithThatBeginning) {
  HWND lv = Countries();
  Log().clear();
  Run({Type("Sw")});
  EXPECT_EQ(Text(lv, Selected(lv)), u"Swaziland");
  EXPECT_EQ(Focused(lv), Selected(lv));
  Run({Type("i")});
  EXPECT_EQ(Text(lv, Selected(lv)), u"Switzerland");
  const int top = ListView_GetTopIndex(lv);
  const int shown = int(SendMessage(lv, LVM_GETCOUNTPERPAGE, 0, 0));
  EXPECT_GE(Selected(lv), top);
  EXPECT_LT(Selected(lv), top + shown) << "the found row is scrolled into view";
  Shot("listview-countries");

  // Letters less than a second apart extend the prefix; a longer pause starts a new one.
  struct Case {
    std::vector<Step> steps;
    const char16_t* want;
  } cases[] = {
      {{Wait(1500), Type("b"), Wait(400), Type("r")}, u"Brazil"},
      {{Wait(1500), Type("u"), Wait(1200), Type("s")}, u"San Marino"},
      {{Wait(1500), Type("USA")}, u"USA"},
      {{Wait(1500), Type("Ja")}, u"Japan "},
      {{Wait(1500), Type("Sy"), Wait(900), Type("q")}, u"Syria"},  // "Syq" finds nothing: the row stays
  };
  for (Case& k : cases) {
    Run(k.steps);
    EXPECT_EQ(Text(lv, Selected(lv)), k.want);
  }
  EXPECT_EQ(SendMessage(lv, LVM_GETSELECTEDCOUNT, 0, 0), 1);
}

TEST_F(ListView, ALongListScrollsToTheBottomAndKeepsTheFocusInView) {
  HWND lv = Countries();
  const int shown = int(SendMessage(lv, LVM_GETCOUNTPERPAGE, 0, 0));
  EXPECT_GT(shown, 5);
  Run({Key("End")});
  EXPECT_EQ(Text(lv, Focused(lv)), u"Zimbabwe");
  EXPECT_EQ(ListView_GetTopIndex(lv), 182 - shown);
  Run({Key("Home"), Key("PageDown")});
  EXPECT_EQ(Focused(lv), shown - 1);
  Run({Key("PageDown")});
  EXPECT_EQ(Focused(lv), 2 * (shown - 1));
  EXPECT_EQ(ListView_GetTopIndex(lv), 2 * (shown - 1) - shown + 1);

  // The scroll bar's down arrow moves one row; the thumb can be dragged to the bottom.
  ListView_EnsureVisible(lv, 0, FALSE);
  EXPECT_EQ(ListView_GetTopIndex(lv), 0);
  RECT client;
  GetClientRect(lv, &client);
  const POINT arrow = Screen(lv, client.right - 4, client.bottom - 4);
  Run({Tap(arrow.x, arrow.y)});
  EXPECT_EQ(ListView_GetTopIndex(lv), 1);
  const POINT thumb = Screen(lv, client.right - 4, 22);
  const POINT bottom = Screen(lv, client.right - 4, client.bottom + 40);
  using platform::headless::MakeStep;
  Run({MakeStep(Step::Down, thumb.x, thumb.y), MakeStep(Step::Move, bottom.x, bottom.y),
       MakeStep(Step::Up, bottom.x, bottom.y)});
  EXPECT_EQ(ListView_GetTopIndex(lv), 182 - shown);
  Shot("listview-bottom");

  // Holding the up arrow keeps scrolling until the pointer lets go.
  const POINT up = Screen(lv, client.right - 4, 4);
  Run({MakeStep(Step::Down, up.x, up.y), Wait(1000), MakeStep(Step::Up, up.x, up.y)});
  const int held = ListView_GetTopIndex(lv);
  EXPECT_LT(held, 182 - shown - 5);
  Run({Wait(1000)});
  EXPECT_EQ(ListView_GetTopIndex(lv), held) << "nothing moves once released";
  ListView_EnsureVisible(lv, 181, FALSE);
  SendMessage(lv, LVM_SCROLL, 0, -3 * (ItemRect(lv, 1).top - ItemRect(lv, 0).top));
  EXPECT_EQ(ListView_GetTopIndex(lv), 182 - shown - 3);
}

TEST_F(ListView, DraggingTheBodyMovesTheRowsWithThePointer) {
  HWND lv = Countries();
  const int h = ItemRect(lv, 1).top - ItemRect(lv, 0).top;
  const int shown = int(SendMessage(lv, LVM_GETCOUNTPERPAGE, 0, 0));
  const int last = 182 - shown;  // the top row when the list is scrolled to its end
  using platform::headless::MakeStep;
  struct Case {
    const char* what;
    int top;      // before the drag
    int row;      // pressed, counted from the top row
    int dx, dy;   // where the pointer goes, pixels
    int wantTop;
  } cases[] = {
      {"up by three rows and a half", 0, 5, 0, -(3 * h + h / 2), 3},
      {"a wobble under five pixels is still a tap", 10, 2, 3, -4, 10},
      {"down by two rows, drifting sideways", 10, 2, 12, 2 * h + 2, 8},
      {"down past the first row stops there", 2, 1, 0, 6 * h, 0},
      {"up past the last row stops there", last - 2, 0, 0, -(shown + 4) * h, last},
  };
  for (const Case& k : cases) {
    SendMessage(lv, LVM_SCROLL, 0, (k.top - ListView_GetTopIndex(lv)) * h);
    ASSERT_EQ(ListView_GetTopIndex(lv), k.top) << k.what;
    const RECT pressed = ItemRect(lv, k.top + k.row);
    const POINT from = Screen(lv, 40, (pressed.top + pressed.bottom) / 2);
    Run({MakeStep(Step::Down, from.x, from.y), MakeStep(Step::Move, from.x + k.dx / 2, from.y + k.dy / 2),
         MakeStep(Step::Move, from.x + k.dx, from.y + k.dy), MakeStep(Step::Up, from.x + k.dx, from.y + k.dy)});
    EXPECT_EQ(ListView_GetTopIndex(lv), k.wantTop) << k.what;
    EXPECT_EQ(Selected(lv), k.top + k.row) << k.what << ": the pressed row is the chosen one";
    EXPECT_EQ(ItemRect(lv, 0).left, 0) << k.what << ": the columns fit, nothing moves sideways";
    EXPECT_EQ(GetCapture(), nullptr) << k.what;
  }

  // Columns wider than the list follow the pointer sideways too, as far as there is more.
  DestroyWindow(lv);
  HWND wide = Make(LVS_REPORT, 12, 33, 213, 120);
  Column(wide, u"Country", 102);
  Column(wide, u"Code", 90);
  Column(wide, u"GMT", 90);
  for (const char16_t* name : {u"Oman", u"Peru", u"Qatar"}) Insert(wide, name);
  RECT client;
  GetClientRect(wide, &client);
  const POINT from = Screen(wide, 150, (ItemRect(wide, 0).top + ItemRect(wide, 0).bottom) / 2);
  Run({MakeStep(Step::Down, from.x, from.y), MakeStep(Step::Move, from.x - 30, from.y),
       MakeStep(Step::Up, from.x - 30, from.y)});
  EXPECT_EQ(ItemRect(wide, 0).left, -30);
  Run({MakeStep(Step::Down, from.x, from.y), MakeStep(Step::Move, from.x - 400, from.y),
       MakeStep(Step::Up, from.x - 400, from.y)});
  EXPECT_EQ(ItemRect(wide, 0).right, client.right) << "as far as the last column's edge";
}

TEST_F(ListView, ColumnsWiderThanTheListScrollSideways) {
  HWND goods = Goods({u"Belt", u"Shoes"});
  const int before = int(SendMessage(goods, LVM_GETCOUNTPERPAGE, 0, 0));
  SendMessage(goods, LVM_SCROLL, 30, 0);
  EXPECT_EQ(ItemRect(goods, 0).left, 0) << "one 180-pixel column fits: nothing scrolls sideways";

  HWND lv = Make(LVS_REPORT, 12, 33, 213, 120);
  Column(lv, u"Country", 102);
  Column(lv, u"Code", 90);
  Column(lv, u"GMT", 90);
  for (const char16_t* name : {u"Oman", u"Peru", u"Qatar"}) Insert(lv, name);
  EXPECT_EQ(ItemRect(lv, 0).left, 0);
  RECT client;
  GetClientRect(lv, &client);
  const POINT right = Screen(lv, client.right - 4, client.bottom - 4);
  Run({Tap(right.x, right.y), Tap(right.x, right.y)});
  const int moved = -ItemRect(lv, 0).left;
  EXPECT_GT(moved, 0);
  SendMessage(lv, LVM_SCROLL, 1000, 0);
  EXPECT_EQ(ItemRect(lv, 0).right, client.right) << "scrolled as far as the last column's edge";
  Shot("listview-wide");
  SendMessage(lv, LVM_SCROLL, -2000, 0);
  EXPECT_EQ(ItemRect(lv, 0).left, 0);
  EXPECT_GT(before, 0);
}

TEST_F(ListView, SmallIconEntriesRunDownColumnsAndScrollSideways) {
  HWND lv = Make(LVS_SMALLICON, 19, 57, 203, 104);
  std::vector<std::u16string> names;
  for (int i = 0; i < 48; ++i) {
    std::u16string t = u"1 USD = 0.";
    t += char16_t(u'0' + i / 10);
    t += char16_t(u'0' + i % 10);
    t += u" EUR";
    Insert(lv, t.c_str(), i);
  }
  const RECT first = ItemRect(lv, 0), second = ItemRect(lv, 1);
  EXPECT_EQ(second.left, first.left);
  EXPECT_GT(second.top, first.top);
  int perColumn = 1;
  while (ItemRect(lv, perColumn).left == first.left) ++perColumn;
  EXPECT_GT(perColumn, 2);
  const RECT next = ItemRect(lv, perColumn);
  EXPECT_GT(next.left, first.left);
  EXPECT_EQ(next.top, first.top);
  Shot("listview-smallicon");

  RECT client;
  GetClientRect(lv, &client);
  EXPECT_GT(ItemRect(lv, 47).right, client.right) << "the last entries lie beyond the right edge";
  SetFocus(lv);
  Run({Key("End")});
  EXPECT_EQ(Focused(lv), 47);
  EXPECT_LE(ItemRect(lv, 47).right, client.right);
  EXPECT_LT(ItemRect(lv, 0).left, 0);
  Run({Key("Home")});
  EXPECT_EQ(ItemRect(lv, 0).left, first.left);
  const POINT arrow = Screen(lv, client.right - 4, client.bottom - 4);
  Run({Tap(arrow.x, arrow.y)});
  EXPECT_LT(ItemRect(lv, 0).left, 0) << "the right arrow scrolls one column";
  Run({Key("Right")});
  EXPECT_EQ(Focused(lv), perColumn);
}

TEST_F(ListView, FocusAndClicksAreNotified) {
  HWND lv = Goods({u"Belt"});
  const RECT row = ItemRect(lv, 0);
  const POINT p = Screen(lv, row.left + 60, (row.top + row.bottom) / 2);
  Log().clear();
  Run({Tap(p.x, p.y)});
  const std::vector<UINT> codes = Codes(WM_NOTIFY);
  ASSERT_FALSE(codes.empty());
  EXPECT_EQ(codes.front(), NM_SETFOCUS);
  EXPECT_EQ(codes.back(), NM_CLICK);
  EXPECT_EQ(SendMessage(lv, WM_GETDLGCODE, 0, 0), DLGC_WANTARROWS | DLGC_WANTCHARS);
}

TEST_F(ListView, AParentCanRefuseAChange) {
  HWND lv = Goods({u"Belt", u"Shoes"});
  NotifyAnswer() = TRUE;  // every LVN_ITEMCHANGING is refused
  ListView_SetItemState(lv, 1, LVIS_SELECTED, LVIS_SELECTED);
  EXPECT_EQ(Selected(lv), -1);
  EXPECT_EQ(Changes(), 0);
}

}  // namespace
