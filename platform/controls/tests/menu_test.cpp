// Menus: building and changing them by position and by command, radio marks searched
// through submenus, stale handles, menus from resources, and TrackPopupMenuEx driven by
// taps and keys through the headless back end.
#include "platform/controls/tests/list_harness.h"
#include "platform/window/resources.h"

using namespace harness;

namespace {

// The Services popup of the main window: nine pages with a separator after the fifth.
HMENU Services() {
  // Positions and ids drift apart after the separator: positions 0 to 4 hold 40007 to 40011,
  // position 5 is the separator, and positions 6 to 9 hold 40012 to 40015.
  HMENU m = CreatePopupMenu();
  const char16_t* const names[] = {u"Clocks", u"Weather Infor", u"Day/Night Map", u"Tip Calculator", u"Packing List",
                                   u"Currencies", u"Area Codes", u"Clothing", u"Conversion"};
  for (int i = 0; i < 9; ++i) {
    AppendMenu(m, MF_STRING, 40007 + i, names[i]);
    if (i == 4) AppendMenu(m, MF_SEPARATOR, 0, nullptr);
  }
  return m;
}

// Ask only for ids that are in the menu: a missing one gives UINT(-1), whose check bit is set, so
// this would return true.
bool Checked(HMENU m, UINT id) { return (GetMenuState(m, id, MF_BYCOMMAND) & MF_CHECKED) != 0; }

class Menus : public Screen {
 protected:
  // Runs `steps` with the menu tracked from inside the message loop, as a menu bar does.
  void Track(HMENU menu, UINT flags, int x, int y, std::vector<Step> steps) {
    // TrackPopupMenuEx returns only once the menu closes, so `result` is set after the steps have
    // played. The handler copies its arguments.
    OnUser() = [=, this](HWND owner) { result = TrackPopupMenuEx(menu, flags, x, y, owner, nullptr); };
    // The post has to come first: PostMessage returns at once, which lets the later steps reach
    // the menu while it is tracking.
    std::vector<Step> all{Call([this] { PostMessage(host, WM_USER, 0, 0); })};
    all.insert(all.end(), steps.begin(), steps.end());
    Run(all);
  }
  static RECT PopupRect() { return WindowRect(TopLevelOfClass(u"#32768")); }
  // Queues a tap on item `index` of the open popup whose items are all `count` alike, then
  // `after`; the popup's place is known only once it is open.
  static Step TapItem(int index, int count, std::vector<Step> after = {}) {
    return Call([=] {
      // The 2 pixels taken off are the top and bottom borders. With a popup 62 high and 3 items, h
      // is 20, and item 2 is tapped at top + 1 + 40 + 10 = top + 51. A separator among the items
      // would break the equal split.
      const RECT r = PopupRect();
      const int h = (r.bottom - r.top - 2) / count;
      Push(Tap((r.left + r.right) / 2, r.top + 1 + index * h + h / 2));
      Push(after);
    });
  }
  std::vector<UINT> Commands() {
    std::vector<UINT> ids;
    for (const Notice& n : Log())
      if (n.message == WM_COMMAND) ids.push_back(n.id);
    return ids;
  }
  // Starts at -1, which no test expects, so a menu that was never tracked shows up. Holds TRUE or
  // FALSE, or the chosen id under TPM_RETURNCMD.
  BOOL result = -1;
};

TEST_F(Menus, RadioMarksAreSearchedThroughSubmenus) {
  HMENU bar = CreateMenu();
  HMENU services = Services();
  AppendMenu(bar, MF_POPUP, UINT_PTR(services), u"Services");
  // The bar itself holds only the popup item, so this succeeds only if the ids are looked up
  // inside the submenu.
  ASSERT_TRUE(CheckMenuRadioItem(bar, 40007, 40015, 40007, MF_BYCOMMAND));
  EXPECT_TRUE(Checked(services, 40007));
  EXPECT_EQ(GetMenuState(bar, 40007, MF_BYCOMMAND) & 0x200, 0x200u) << "a radio mark, not a tick";
  // Moving the mark must also clear 40007, so the loop checks the whole group, not just the new
  // item.
  ASSERT_TRUE(CheckMenuRadioItem(services, 40007, 40015, 40012, MF_BYCOMMAND));
  for (UINT id = 40007; id <= 40015; ++id) EXPECT_EQ(Checked(services, id), id == 40012) << id;
  // Two ways to fail: an id that no item has, then an existing item outside the given range.
  // Neither may disturb the mark on 40012.
  EXPECT_FALSE(CheckMenuRadioItem(services, 40007, 40015, 40099, MF_BYCOMMAND));
  EXPECT_FALSE(CheckMenuRadioItem(services, 40007, 40010, 40012, MF_BYCOMMAND)) << "check outside the range";
  EXPECT_TRUE(Checked(services, 40012));

  // Positions 0 to 3 are ids 40007 to 40010. Item 40012 sits at position 6, so it keeps its mark
  // and the menu now has two.
  ASSERT_TRUE(CheckMenuRadioItem(services, 0, 3, 1, MF_BYPOSITION));
  EXPECT_TRUE(GetMenuState(services, 1, MF_BYPOSITION) & MF_CHECKED);
  EXPECT_FALSE(GetMenuState(services, 0, MF_BYPOSITION) & MF_CHECKED);
  EXPECT_TRUE(Checked(services, 40012)) << "outside the positions 0 to 3";
  DestroyMenu(bar);
}

TEST_F(Menus, ItemsByPositionAndByCommand) {
  HMENU m = Services();
  EXPECT_EQ(GetMenuItemCount(m), 10);
  EXPECT_EQ(GetMenuItemID(m, 5), 0u) << "the separator";
  EXPECT_EQ(GetMenuItemID(m, 6), 40012u);
  EXPECT_EQ(GetMenuState(m, 5, MF_BYPOSITION) & MF_SEPARATOR, UINT(MF_SEPARATOR));
  // Ten items end at position 9, so 10 is the first position past the end.
  EXPECT_EQ(GetMenuItemID(m, 10), UINT(-1));
  // The return value is the state before the call, which is why setting the mark reports unchecked
  // and clearing it reports checked.
  EXPECT_EQ(CheckMenuItem(m, 40008, MF_BYCOMMAND | MF_CHECKED), DWORD(MF_UNCHECKED));
  EXPECT_EQ(CheckMenuItem(m, 40008, MF_BYCOMMAND | MF_UNCHECKED), DWORD(MF_CHECKED));
  EXPECT_EQ(CheckMenuItem(m, 1, MF_BYCOMMAND), DWORD(-1));
  EnableMenuItem(m, 40009, MF_BYCOMMAND | MF_GRAYED);
  EXPECT_TRUE(GetMenuState(m, 40009, MF_BYCOMMAND) & MF_GRAYED);
  // By command, the new item goes in front of the one named, shifting the others down by one. It
  // is deleted again before the separator is removed, so that position 5 is the separator once
  // more: 10 + 1 - 1 - 1 = 9 items.
  EXPECT_TRUE(InsertMenu(m, 40007, MF_BYCOMMAND | MF_STRING, 40001, u"First"));
  EXPECT_EQ(GetMenuItemID(m, 0), 40001u);
  EXPECT_TRUE(DeleteMenu(m, 40001, MF_BYCOMMAND));
  EXPECT_TRUE(DeleteMenu(m, 5, MF_BYPOSITION));
  EXPECT_EQ(GetMenuItemCount(m), 9);
  EXPECT_EQ(GetMenuState(m, 40099, MF_BYCOMMAND), UINT(-1));

  HMENU top = CreateMenu();
  AppendMenu(top, MF_POPUP, UINT_PTR(m), u"Services");
  EXPECT_EQ(GetSubMenu(top, 0), m);
  EXPECT_EQ(GetMenuItemID(top, 0), UINT(-1));
  // For a popup item the state carries the flags in the low byte and the submenu's item count in
  // the next one, here the 9 items left in `m`.
  EXPECT_EQ(GetMenuState(top, 0, MF_BYPOSITION), UINT(MF_POPUP) | (9u << 8));
  // `top` already holds `m`, so this would close a cycle, and a search through submenus would have
  // no end.
  EXPECT_FALSE(AppendMenu(m, MF_POPUP, UINT_PTR(top), u"loop")) << "a menu cannot hold itself";
  DestroyMenu(top);
}

TEST_F(Menus, StaleHandlesFailSafely) {
  HMENU top = CreateMenu();
  HMENU sub = Services();
  AppendMenu(top, MF_POPUP, UINT_PTR(sub), u"Services");
  EXPECT_TRUE(DestroyMenu(top));
  EXPECT_FALSE(DestroyMenu(top));
  EXPECT_EQ(GetMenuItemCount(sub), -1) << "the submenu went with its menu";
  EXPECT_FALSE(AppendMenu(top, MF_STRING, 1, u"x"));
  EXPECT_EQ(GetSubMenu(top, 0), nullptr);
  EXPECT_FALSE(CheckMenuRadioItem(sub, 40007, 40015, 40007, MF_BYCOMMAND));
  // Called directly rather than through Track, since it must fail without opening a menu; no steps
  // are queued to close one.
  EXPECT_FALSE(TrackPopupMenuEx(sub, 0, 0, 0, host, nullptr));
  EXPECT_FALSE(AppendMenu(CreatePopupMenu(), MF_POPUP, UINT_PTR(HMENU(0x1234)), u"x"));
}

TEST_F(Menus, LoadMenuBuildsPopupsFromTheResourceTable) {
  using platform::resources::MenuItem;
  HINSTANCE module = platform::resources::CreateModule("menu-test");
  // An entry with null text and id 0 becomes a separator, and an entry with children becomes a
  // popup.
  platform::resources::AddMenu(module, 106,
                               {MenuItem{u"Services", 0, {{u"Clocks", 40007, {}}, {nullptr, 0, {}}, {u"Currencies", 40012, {}}}},
                                MenuItem{u"Help", 0, {{u"&About...", 40022, {}}, {u"Manual", 40035, {}}, {u"Quit", 40028, {}}}}});
  HMENU m = LoadMenu(module, MAKEINTRESOURCE(106));
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(GetMenuItemCount(m), 2);
  HMENU help = GetSubMenu(m, 1);
  EXPECT_EQ(GetMenuItemCount(help), 3);
  EXPECT_EQ(GetMenuItemID(help, 2), 40028u);
  EXPECT_EQ(GetMenuItemID(GetSubMenu(m, 0), 1), 0u);
  EXPECT_EQ(LoadMenu(module, MAKEINTRESOURCE(107)), nullptr);
  DestroyMenu(m);
  platform::resources::DestroyModule(module);
}

TEST_F(Menus, ATapOnAnItemPostsItsCommand) {
  HMENU m = CreatePopupMenu();
  AppendMenu(m, MF_STRING, 40022, u"&About...");
  AppendMenu(m, MF_STRING, 40035, u"Manual");
  AppendMenu(m, MF_STRING, 40028, u"Quit");
  ASSERT_TRUE(CheckMenuRadioItem(m, 40022, 40035, 40035, MF_BYCOMMAND));
  RECT popup{};
  // The popup's rectangle has to be read before the tap, which closes the menu. Item 2 of 3 is
  // Quit, 40028. Without TPM_RETURNCMD the result is just TRUE and the id arrives as WM_COMMAND.
  Track(m, TPM_BOTTOMALIGN, 100, 294,
        {Call([&] { popup = PopupRect(); }), Call([this] { Shot("menu-open"); }), TapItem(2, 3)});
  EXPECT_EQ(popup.bottom, 294) << "the point is the menu's bottom edge";
  EXPECT_EQ(popup.left, 100);
  EXPECT_EQ(result, TRUE);
  EXPECT_EQ(Commands(), std::vector<UINT>{40028});
  EXPECT_EQ(TopLevelOfClass(u"#32768"), nullptr);
  EXPECT_EQ(GetCapture(), nullptr);
  DestroyMenu(m);
}

TEST_F(Menus, KeysSkipSeparatorsAndReturnChooses) {
  HMENU m = Services();
  EnableMenuItem(m, 40012, MF_BYCOMMAND | MF_GRAYED);
  CheckMenuRadioItem(m, 40007, 40015, 40007, MF_BYCOMMAND);
  CheckMenuItem(m, 40014, MF_BYCOMMAND | MF_CHECKED);
  Track(m, TPM_BOTTOMALIGN | TPM_RETURNCMD, 0, 294,
        {Key("Up"), Key("Up"), Key("Up"), Key("Up"), Key("Up"), Call([this] { Shot("menu-keys"); }), Key("Return")});
  // Up from nothing: Conversion, Clothing, Area Codes, Currencies (grayed), then over the
  // separator to Packing List.
  EXPECT_EQ(result, 40011);
  EXPECT_TRUE(Commands().empty()) << "TPM_RETURNCMD returns the command instead of posting it";

  // Four Ups pass 40015, 40014 and 40013 and stop on the grayed 40012: arrows can land on a grayed
  // item, but Return gets no command from it.
  Track(m, TPM_RETURNCMD, 0, 0, {Key("Up"), Key("Up"), Key("Up"), Key("Up"), Key("Return")});
  EXPECT_EQ(result, 0) << "a grayed item cannot be chosen";
  DestroyMenu(m);
}

TEST_F(Menus, EscapeOrATapBesideTheMenuCancels) {
  HMENU m = Services();
  // Without TPM_RETURNCMD a cancelled menu still returns TRUE, so only the empty command list
  // below shows that nothing was chosen.
  Track(m, TPM_BOTTOMALIGN, 0, 294, {Key("Down"), Key("Escape")});
  EXPECT_EQ(result, TRUE);
  Track(m, TPM_BOTTOMALIGN | TPM_RETURNCMD, 0, 294, {Key("Down"), Tap(230, 10)});
  EXPECT_EQ(result, 0);
  Track(m, TPM_RETURNCMD, 0, 0, {Type("x")});  // no mnemonic: the menu stays open until Escape
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(Commands().empty());
  EXPECT_EQ(TopLevelOfClass(u"#32768"), nullptr);
  DestroyMenu(m);
}

TEST_F(Menus, SubmenusOpenBesideTheirItem) {
  HMENU top = CreatePopupMenu();
  HMENU sub = CreatePopupMenu();
  AppendMenu(sub, MF_STRING, 7, u"Seven");
  AppendMenu(sub, MF_STRING, 8, u"&Eight");
  AppendMenu(top, MF_STRING, 1, u"One");
  AppendMenu(top, MF_POPUP, UINT_PTR(sub), u"More");
  // The two Downs reach More, Right opens its submenu, and the next Down gets to Eight. In the
  // second run Left goes back to More, so Up and Return choose One.
  Track(top, TPM_RETURNCMD, 10, 10, {Key("Down"), Key("Down"), Key("Right"), Key("Down"), Key("Return")});
  EXPECT_EQ(result, 8);
  Track(top, TPM_RETURNCMD, 10, 10, {Key("Down"), Key("Down"), Key("Right"), Key("Left"), Key("Up"), Key("Return")});
  EXPECT_EQ(result, 1);
  // The key is passed as `after` because the tap is queued only when its step runs, and "e" must
  // follow it to reach the open submenu.
  Track(top, TPM_RETURNCMD, 10, 10, {TapItem(1, 2, {Key("e")})});
  EXPECT_EQ(result, 8) << "a tap opens the submenu, its mnemonic chooses";
  DestroyMenu(top);
}

}  // namespace
