// The Packing list page through the headless back end with real taps and keys: the two
// list dialogs over the tab control, the catalogue in All Items, My list built from the
// ticks, the marks in config.ini by position, a garbled config.ini, Done, and rotation.
#include <algorithm>
#include <functional>

#include "tests/support/page_test.h"
#include "tools/packing_catalogue.h"
#include "tools/packing_list_page.h"

namespace {

using namespace test_support;

using Rows = std::vector<std::u16string>;
using Ticks = std::vector<int>;

// The catalogue's items of one category, as the list should show them.
Rows CatalogueRows(int category) {
  Rows rows;
  const PackingCategory& c = packingCatalogue[category];
  for (int i = 0; i < c.count; ++i) rows.push_back(c.items[i]);
  return rows;
}

class PackingListPage : public PageTest {
 protected:
  PackingListPage() : PageTest(RegisterPackingListLayouts) {}
  void SetUp() override { OpenIn(kPortrait); }
  void OpenIn(const Shape& shape, int dpi = 96) {
    Start(shape, dpi);
    Open(PackingListPageProc, IDD_PACKING_PORTRAIT, IDD_PACKING_LANDSCAPE, IDD_PACKING_SQUARE);
  }

  // The page's list dialogs, found as the top-level windows it owns.
  HWND ListDialog(DLGPROC proc) const {
    for (HWND w : TopLevelWindows())
      if (GetWindow(w, GW_OWNER) == page_ && GetWindowLong(w, DWL_DLGPROC) == LONG_PTR(proc)) return w;
    return nullptr;
  }
  HWND AllItemsDialog() const { return ListDialog(AllItemsListProc); }
  HWND MyListDialog() const { return ListDialog(MyListProc); }
  HWND AllItems() const { return GetDlgItem(AllItemsDialog(), IDC_ALL_ITEMS_LIST); }
  HWND MyList() const { return GetDlgItem(MyListDialog(), IDC_MY_LIST_LIST); }
  HWND Tabs() const { return Item(IDC_PACKING_TABS); }

  static Rows RowsOf(HWND list) {
    Rows rows;
    for (int i = 0; i < ListView_GetItemCount(list); ++i) {
      WCHAR text[128] = {};
      ListView_GetItemText(list, i, 0, text, 128);
      rows.push_back(text);
    }
    return rows;
  }
  static Ticks TicksOf(HWND list) {
    Ticks ticks;
    for (int i = 0; i < ListView_GetItemCount(list); ++i)
      if (ListView_GetCheckState(list, i)) ticks.push_back(i);
    return ticks;
  }

  // Taps a tab of the page's tab control.
  void TapTab(int index) const {
    RECT r{};
    SendMessage(Tabs(), TCM_GETITEMRECT, WPARAM(index), LPARAM(&r));
    POINT centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ClientToScreen(Tabs(), &centre);
    TapAt(centre);
  }

  // Taps the check box of each row, bringing it into sight with the arrow keys first when
  // it is out of it.
  static void Tick(HWND list, const Ticks& rows) {
    for (int row : rows) {
      RECT box{1, 0, 0, 0};  // LVIR_ICON: the check box
      SendMessage(list, LVM_GETITEMRECT, WPARAM(row), LPARAM(&box));
      RECT client{};
      GetClientRect(list, &client);
      if (box.top < 0 || box.bottom > client.bottom) {
        Tap(list);
        Key("Home");
        Key("Down", row);
        box = RECT{1, 0, 0, 0};
        SendMessage(list, LVM_GETITEMRECT, WPARAM(row), LPARAM(&box));
      }
      POINT centre{(box.left + box.right) / 2, (box.top + box.bottom) / 2};
      ClientToScreen(list, &centre);
      TapAt(centre);
    }
  }

  // Where a list dialog belongs: the tab control's window rectangle, 2 pixels in at the
  // left, 23 down from the top, 5 narrower and 26 shorter (at 96 dpi).
  std::string OverTabs(int scale = 1) const {
    RECT t{};
    GetWindowRect(Tabs(), &t);
    return Show(RECT{t.left + 2 * scale, t.top + 23 * scale, t.right - 3 * scale, t.bottom - 3 * scale});
  }
  static bool InFrontOf(HWND front, HWND back) {
    const std::vector<HWND> order = TopLevelWindows();
    return std::find(order.begin(), order.end(), front) < std::find(order.begin(), order.end(), back);
  }

  void ChooseCategory(int index) const { Choose(IDC_PACKING_CATEGORY, index); }
  // Ticks `rows` in All Items and opens My list.
  void ChooseItems(const Ticks& rows) const {
    Tick(AllItems(), rows);
    TapTab(PACKING_TAB_MY_LIST);
  }
};

TEST_F(PackingListPage, StartsWithClothingInAllItemsOverTheTabControl) {
  EXPECT_EQ(Entries(IDC_PACKING_CATEGORY), (Rows{u"Clothing", u"Electronics", u"Home checklist", u"Hygiene",
                                                 u"Money and docs", u"Repair supplies", u"Travel Gear",
                                                 u"Travel Health"}));
  EXPECT_EQ(Selected(IDC_PACKING_CATEGORY), u"Clothing");
  ASSERT_EQ(TabCtrl_GetItemCount(Tabs()), 2);
  EXPECT_EQ(TabCtrl_GetCurSel(Tabs()), PACKING_TAB_ALL_ITEMS);
  HWND dialog = AllItemsDialog();
  ASSERT_TRUE(dialog) << "a top-level window owned by the page";
  EXPECT_FALSE(GetWindowLong(dialog, GWL_STYLE) & WS_CHILD);
  EXPECT_TRUE(IsWindowVisible(dialog));
  EXPECT_EQ(WindowRectOf(dialog), OverTabs());
  EXPECT_TRUE(InFrontOf(dialog, page_));
  EXPECT_FALSE(MyListDialog()) << "made the first time My list is chosen";
  HWND list = AllItems();
  EXPECT_EQ(RowsOf(list), CatalogueRows(0));
  EXPECT_TRUE(TicksOf(list).empty());
  const LONG style = GetWindowLong(list, GWL_STYLE);
  EXPECT_EQ(style & (LVS_TYPEMASK | LVS_NOCOLUMNHEADER | LVS_SORTASCENDING),
            LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_SORTASCENDING);
  EXPECT_EQ(DWORD(SendMessage(list, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0)),
            DWORD(LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES));
  WCHAR title[16] = {};
  LVCOLUMN column{};
  column.mask = LVCF_TEXT | LVCF_FMT | LVCF_WIDTH;
  column.pszText = title;
  column.cchTextMax = 16;
  ASSERT_TRUE(SendMessage(list, LVM_GETCOLUMN, 0, LPARAM(&column)));
  EXPECT_EQ(std::u16string(title), u"goods");
  EXPECT_EQ(column.fmt, LVCFMT_LEFT);
  EXPECT_EQ(column.cx, 180);
  Shot("packing-start");
}

TEST_F(PackingListPage, EveryCategoryListsItsItemsInCatalogueOrderWithOneColumn) {
  int items = 0;
  for (int category = PACKING_CATEGORIES - 1; category >= 0; --category) {
    ChooseCategory(category);
    EXPECT_EQ(RowsOf(AllItems()), CatalogueRows(category)) << "sorted, a row's position is the item's index";
    items += packingCatalogue[category].count;
  }
  EXPECT_EQ(items, 164);
  for (int i = 0; i < 12; ++i) ChooseCategory(i % PACKING_CATEGORIES);
  HWND list = AllItems();
  EXPECT_EQ(ListView_GetColumnWidth(list, 0), 180);
  EXPECT_EQ(ListView_GetColumnWidth(list, 1), 0) << "still one column";
  RECT client{};
  GetClientRect(list, &client);
  EXPECT_LE(180, client.right) << "the column fits: nothing to scroll sideways";
}

TEST_F(PackingListPage, MyListShowsTheTickedItemsLastCatalogueItemFirst) {
  ChooseItems({0, 5, 13, 18});
  EXPECT_FALSE(IsWindowVisible(AllItemsDialog()));
  HWND dialog = MyListDialog();
  ASSERT_TRUE(dialog);
  EXPECT_TRUE(IsWindowVisible(dialog));
  EXPECT_EQ(WindowRectOf(dialog), OverTabs());
  EXPECT_TRUE(InFrontOf(dialog, page_));
  EXPECT_EQ(RowsOf(MyList()),
            (Rows{u"Winter-Wool or pile cap", u"Winer-More layers as necessary", u"pants or tights", u"Belt"}));
  EXPECT_TRUE(TicksOf(MyList()).empty()) << "all unticked";
  EXPECT_FALSE(GetWindowLong(MyList(), GWL_STYLE) & LVS_SORTASCENDING) << "in insertion order";
  Shot("packing-my-list");
  // A category further down the catalogue: rows out of sight are ticked too.
  TapTab(PACKING_TAB_ALL_ITEMS);
  ChooseCategory(3);
  ChooseItems({0, 33});
  EXPECT_EQ(RowsOf(MyList()), (Rows{u"Women-Tampons", u"Clothes pegs"}));
}

TEST_F(PackingListPage, WithNothingTickedMyListIsEmptyAndLeavingItWritesNothing) {
  TapTab(PACKING_TAB_MY_LIST);
  EXPECT_TRUE(RowsOf(MyList()).empty());
  TapTab(PACKING_TAB_ALL_ITEMS);
  EXPECT_TRUE(IsWindowVisible(AllItemsDialog()));
  EXPECT_FALSE(IsWindowVisible(MyListDialog()));
  EXPECT_FALSE(Exists("config.ini"));
}

TEST_F(PackingListPage, MarksComeBackByPositionAfterARoundTripToAllItems) {
  ChooseItems({1, 2, 3, 4, 6});  // My list: 6, 4, 3, 2, 1
  Tick(MyList(), {1, 3});
  TapTab(PACKING_TAB_ALL_ITEMS);
  EXPECT_EQ(Get("config.ini"), "[Index2]\nindex2=1,3\n");
  TapTab(PACKING_TAB_MY_LIST);
  EXPECT_EQ(TicksOf(MyList()), (Ticks{1, 3})) << "the same rows again";
  EXPECT_EQ(RowsOf(MyList())[1], u"Nylon warm up pants");

  // The choice changes: the recorded positions are ticked, whatever they hold now.
  TapTab(PACKING_TAB_ALL_ITEMS);
  Tick(AllItems(), {3});  // unticks row 3
  TapTab(PACKING_TAB_MY_LIST);
  EXPECT_EQ(RowsOf(MyList()), (Rows{u"Scarf/bandanna/fashion statement", u"Nylon warm up pants",
                                    u"Jacket or tightly woven wool sweater", u"Flip-flops or sandals"}));
  EXPECT_EQ(TicksOf(MyList()), (Ticks{1, 3}));

  // Positions beyond the last row tick nothing.
  TapTab(PACKING_TAB_ALL_ITEMS);
  Tick(AllItems(), {1, 2, 4});
  TapTab(PACKING_TAB_MY_LIST);
  EXPECT_EQ(RowsOf(MyList()), (Rows{u"Scarf/bandanna/fashion statement"}));
  EXPECT_TRUE(TicksOf(MyList()).empty());
}

TEST_F(PackingListPage, ACategoryChangeClearsAllItemsAndMyListWaitsForItsTab) {
  ChooseItems({0, 1});
  ChooseCategory(1);  // Electronics, while My list is in front
  EXPECT_EQ(RowsOf(MyList()), (Rows{u"Flip-flops or sandals", u"Belt"})) << "the previous choice stays in sight";
  EXPECT_TRUE(IsWindowVisible(MyListDialog()));
  EXPECT_EQ(RowsOf(AllItems()), CatalogueRows(1));
  EXPECT_TRUE(TicksOf(AllItems()).empty());
  TapTab(PACKING_TAB_ALL_ITEMS);
  Tick(AllItems(), {0, 29});
  ChooseCategory(1);  // chosen again: its ticks go too
  EXPECT_TRUE(TicksOf(AllItems()).empty());
  TapTab(PACKING_TAB_MY_LIST);
  EXPECT_TRUE(RowsOf(MyList()).empty());
}

TEST_F(PackingListPage, DoneWritesBothListsAndAsksTheOwnerToClose) {
  struct Case {
    const char* where;
    std::function<void()> activate;  // the window that gets Done
  } cases[] = {
      {"in the list dialog", [this] { SetForegroundWindow(AllItemsDialog()); }},
      {"on the page", [this] { SetForegroundWindow(page_); }},
  };
  for (const Case& c : cases) {
    OpenIn(kPortrait);
    ChooseItems({0, 2, 4});
    Tick(MyList(), {0});
    TapTab(PACKING_TAB_ALL_ITEMS);  // records the marks: row 0
    Tick(AllItems(), {2, 7});       // unticks 2, ticks 7
    Put("config.ini", "# kept\n");
    c.activate();
    TapOk();
    EXPECT_EQ(ownerCloses, 1) << c.where;
    EXPECT_EQ(Get("config.ini"), "# kept\n[Index]\nindex=0,4,7\n[Index2]\nindex2=0\n") << c.where;
  }
}

TEST_F(PackingListPage, AfterARestartMyListStartsUntickedWhateverConfigIniHolds) {
  InFreshProgram([this] {
    OpenIn(kPortrait);
    Put("config.ini", "[Index2]\nindex2=0,1\n");
    ChooseItems({0, 1, 2});
    EXPECT_TRUE(TicksOf(MyList()).empty());
    TapTab(PACKING_TAB_ALL_ITEMS);
    EXPECT_EQ(Get("config.ini"), "[Index2]\nindex2=\n") << "the unticked list is what is recorded";
  });
}

TEST_F(PackingListPage, AnUnreadableOrGarbledConfigIniLeavesMyListUnticked) {
  struct Case {
    const char* what;
    std::function<void()> spoil;
  } cases[] = {
      {"missing", [] { std::filesystem::remove(ProgramFile("config.ini")); }},
      {"a folder in its place", [] {
         std::filesystem::remove(ProgramFile("config.ini"));
         std::filesystem::create_directory(ProgramFile("config.ini"));
       }},
      {"a header without its bracket", [this] { Put("config.ini", "[Index2\nindex2=0,1\n"); }},
      {"no such key", [this] { Put("config.ini", "[Index2]\nindex=0,1\n"); }},
      {"letters", [this] { Put("config.ini", "[Index2]\nindex2=zz\n"); }},
      {"an empty item", [this] { Put("config.ini", "[Index2]\nindex2=0,,1\n"); }},
      {"a position no list has", [this] { Put("config.ini", "[Index2]\nindex2=0,99\n"); }},
      {"binary", [this] {
         static const char bytes[] = "[Index2]\nindex2=\x01\x00\xff\x1a";
         Put("config.ini", std::string(bytes, sizeof bytes - 1));
       }},
  };
  for (const Case& c : cases) {
    OpenIn(kPortrait);
    ChooseItems({0, 1, 2});
    Tick(MyList(), {0, 1});
    TapTab(PACKING_TAB_ALL_ITEMS);  // two marks recorded in this run
    c.spoil();
    const bool folder = std::filesystem::is_directory(ProgramFile("config.ini"));
    const std::string before = folder ? "" : Get("config.ini");
    TapTab(PACKING_TAB_MY_LIST);
    EXPECT_EQ(RowsOf(MyList()).size(), 3u) << c.what;
    EXPECT_TRUE(TicksOf(MyList()).empty()) << c.what;
    if (folder) EXPECT_TRUE(std::filesystem::is_directory(ProgramFile("config.ini"))) << c.what;
    else EXPECT_EQ(Get("config.ini"), before) << c.what << ": reading changes nothing";
  }
}

TEST_F(PackingListPage, RotationWhileMyListIsShownKeepsItInFrontOverTheTabControl) {
  ChooseItems({0, 1, 2});
  Tick(MyList(), {2});
  Rotate();
  ASSERT_EQ(CurrentScreenLayout(), Landscape);
  EXPECT_EQ(Placed(IDC_PACKING_TABS), FromTemplate(7, 16, 165, 74)) << "template 185";
  HWND dialog = MyListDialog();
  EXPECT_TRUE(IsWindowVisible(dialog));
  EXPECT_EQ(WindowRectOf(dialog), OverTabs());
  EXPECT_TRUE(InFrontOf(dialog, page_));
  EXPECT_FALSE(IsWindowVisible(AllItemsDialog()));
  EXPECT_EQ(TicksOf(MyList()), (Ticks{2}));
  RECT list{};
  GetWindowRect(MyList(), &list);
  RECT client{};
  GetClientRect(dialog, &client);
  MapWindowPoints(dialog, nullptr, reinterpret_cast<POINT*>(&client), 2);
  RECT want{3, 0, 3 + 163, 82};  // template 197, within the dialog
  MapDialogRect(dialog, &want);
  EXPECT_EQ(list.left - client.left, want.left);
  EXPECT_EQ(list.right, std::min(client.right, client.left + want.right)) << "no further than the dialog";
  EXPECT_EQ(list.bottom, std::min(client.bottom, client.top + want.bottom));
  Shot("packing-my-list-turned");

  // All Items, hidden during the turn, comes back where it belongs.
  TapTab(PACKING_TAB_ALL_ITEMS);
  EXPECT_TRUE(IsWindowVisible(AllItemsDialog()));
  EXPECT_EQ(WindowRectOf(AllItemsDialog()), OverTabs());
  EXPECT_FALSE(IsWindowVisible(MyListDialog()));
  EXPECT_EQ(TicksOf(AllItems()), (Ticks{0, 1, 2}));
  Rotate();
  EXPECT_EQ(Placed(IDC_PACKING_TABS), FromTemplate(11, 24, 122, 113)) << "template 171";
  EXPECT_EQ(WindowRectOf(AllItemsDialog()), OverTabs());
}

TEST_F(PackingListPage, AtTwiceTheResolutionTheInsetsAndTheColumnDouble) {
  OpenIn(kPortrait, 192);
  EXPECT_EQ(WindowRectOf(AllItemsDialog()), OverTabs(2));
  EXPECT_EQ(ListView_GetColumnWidth(AllItems(), 0), 360);
  ChooseItems({0});
  EXPECT_EQ(WindowRectOf(MyListDialog()), OverTabs(2));
}

TEST_F(PackingListPage, Screenshots) {
  const struct {
    const Shape* shape;
    int dpi;
  } runs[] = {{&kPortrait, 96}, {&kLandscape, 96}, {&kSquare, 96}, {&kPortrait, 192}};
  for (const auto& run : runs) {
    OpenIn(*run.shape, run.dpi);
    const std::string name = std::string(run.shape->name) + "-" + std::to_string(run.dpi);
    Tick(AllItems(), {0, 3, 5});
    EXPECT_EQ(TicksOf(AllItems()), (Ticks{0, 3, 5})) << name;
    Shot("packing-all-" + name);
    TapTab(PACKING_TAB_MY_LIST);
    Tick(MyList(), {1});
    EXPECT_EQ(TicksOf(MyList()), (Ticks{1})) << name;
    Shot("packing-mine-" + name);
  }
}

}  // namespace
