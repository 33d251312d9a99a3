// The drop-down list combo box: sorting, search, selection, and the drop-down list driven
// by taps and keys through the headless back end, with the notices in the platform's order.
#include "platform/controls/tests/list_harness.h"
#include "platform/window/dialog.h"

using namespace harness;

namespace {

// Both Make and the dialog test give the combo this id, and PageProc uses it to tell the combo's
// notices from the dialog's own commands.
constexpr int kId = 1112;

// Fixture on top of the harness screen. Tests fill a combo by message, then drive it with taps and
// keys through Run. They check three separate things: the selection index, whether the list is
// open, and the order of the WM_COMMAND notices. Those notices pile up in the log until a test
// clears it.
class ComboBox : public Screen {
 protected:
  // The height passed here is that of the box and its open list together; the box takes its own
  // closed height. The second combo of a test may reuse the same place and id, since each test
  // works through the returned handle.
  HWND Make(DWORD style = CBS_SORT, int x = 10, int y = 40, int w = 110, int droppedHeight = 170) {
    return Child(WC_COMBOBOX, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | style, x, y, w, droppedHeight, kId);
  }
  static void Add(HWND c, std::initializer_list<const char16_t*> items) {
    for (const char16_t* t : items) SendMessage(c, CB_ADDSTRING, 0, LPARAM(t));
  }
  // CB_GETLBTEXT takes no buffer size, so the length is asked first. The limit is 63 characters,
  // which leaves room for the terminator in the 64-unit buffer.
  static std::u16string Text(HWND c, int i) {
    WCHAR buffer[64] = {};
    if (SendMessage(c, CB_GETLBTEXTLEN, WPARAM(i), 0) >= 64) return u"(too long)";
    SendMessage(c, CB_GETLBTEXT, WPARAM(i), LPARAM(buffer));
    return buffer;
  }
  static int Selection(HWND c) { return int(SendMessage(c, CB_GETCURSEL, 0, 0)); }
  static bool Dropped(HWND c) { return SendMessage(c, CB_GETDROPPEDSTATE, 0, 0) != 0; }
  // The open list is a top-level window of its own, not a child of the combo, so it is looked up
  // by class. The rectangle is in screen coordinates and has a meaning only while a list is open.
  static RECT ListRect() { return WindowRect(TopLevelOfClass(u"ComboLBox")); }
  // The centre of row `row` of the open list, counted from its top.
  static POINT Row(int row, int rows) {
    // The 2 and the 1 account for a one-pixel border at the top and bottom. `rows` must be the
    // number of rows the list shows, or the row height comes out wrong. With a list 50 pixels high
    // and 3 rows, h is 16 and row 2 is tapped at top + 1 + 32 + 8 = top + 41.
    const RECT r = ListRect();
    const int h = (r.bottom - r.top - 2) / rows;
    return POINT{(r.left + r.right) / 2 - 10, r.top + 1 + row * h + h / 2};
  }
  static POINT Centre(HWND c) {
    const RECT r = WindowRect(c);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  // Focus notices are left out because the first tap on a box also moves the focus, and the
  // expected sequences cover just the list and the selection.
  std::vector<UINT> ComboCodes() { return CodesExcept(WM_COMMAND, {CBN_SETFOCUS, CBN_KILLFOCUS}); }
};

// Each add returns the index where the item landed, so the return values alone show the sorting.
TEST_F(ComboBox, SortedAddIgnoresCaseAndInsertKeepsItsPlace) {
  HWND c = Make();
  EXPECT_EQ(SendMessage(c, CB_ADDSTRING, 0, LPARAM(u"Tokyo")), 0);
  // By plain character codes a lower-case l comes after T and this would return 1; the 0 shows
  // that case is ignored.
  EXPECT_EQ(SendMessage(c, CB_ADDSTRING, 0, LPARAM(u"london")), 0);
  EXPECT_EQ(SendMessage(c, CB_ADDSTRING, 0, LPARAM(u"Paris")), 1);
  EXPECT_EQ(SendMessage(c, CB_INSERTSTRING, 0, LPARAM(u"Zulu")), 0);     // at a position: no sorting
  EXPECT_EQ(SendMessage(c, CB_INSERTSTRING, WPARAM(-1), LPARAM(u"Alpha")), 4);  // -1: the end
  // Five items are present, so position 9 is past the end. The insert fails and adds nothing,
  // which the count of 5 below confirms.
  EXPECT_EQ(SendMessage(c, CB_INSERTSTRING, 9, LPARAM(u"x")), CB_ERR);
  const std::vector<std::u16string> want{u"Zulu", u"london", u"Paris", u"Tokyo", u"Alpha"};
  ASSERT_EQ(SendMessage(c, CB_GETCOUNT, 0, 0), 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Text(c, i), want[size_t(i)]) << i;

  // Without CBS_SORT, CB_ADDSTRING appends, so the items stay in the order they were added.
  HWND plain = Make(0);
  Add(plain, {u"Pink", u"Gray", u"Red"});
  EXPECT_EQ(Text(plain, 0), u"Pink");
  EXPECT_EQ(Text(plain, 2), u"Red");
}

TEST_F(ComboBox, PrefixSearchStartsAfterTheIndexAndWraps) {
  HWND c = Make();
  Add(c, {u"Tokyo", u"Paris Orly", u"London", u"Paris"});  // London, Paris, Paris Orly, Tokyo
  // The search begins at start + 1, wraps at the end and looks at the start item last. From 2,
  // "Paris" is tried on Tokyo (3), then London (0), then found at 1. The exact search from 1
  // passes over Paris Orly and comes back round to 1 itself. A start of 10, beyond the four items,
  // still finds Tokyo at 3.
  struct Case {
    int start;
    const char16_t* text;
    UINT message;
    int want;
  } cases[] = {
      {-1, u"Paris", CB_FINDSTRING, 1},  {1, u"Paris", CB_FINDSTRING, 2},    {2, u"Paris", CB_FINDSTRING, 1},
      {3, u"lon", CB_FINDSTRING, 0},     {-1, u"paris o", CB_FINDSTRING, 2}, {-1, u"X", CB_FINDSTRING, CB_ERR},
      {-1, u"", CB_FINDSTRING, 0},       {0, u"", CB_FINDSTRING, 1},         {10, u"Tokyo", CB_FINDSTRING, 3},
      {-1, u"paris", CB_FINDSTRINGEXACT, 1}, {1, u"Paris", CB_FINDSTRINGEXACT, 1}, {-1, u"Pari", CB_FINDSTRINGEXACT, CB_ERR},
  };
  for (const Case& k : cases)
    EXPECT_EQ(SendMessage(c, k.message, WPARAM(k.start), LPARAM(k.text)), k.want)
        << "start " << k.start << " message " << k.message;

  // Selecting by prefix: the index comes back and becomes the selection; a miss changes nothing.
  EXPECT_EQ(SendMessage(c, CB_SELECTSTRING, WPARAM(-1), LPARAM(u"Paris")), 1);
  EXPECT_EQ(Selection(c), 1);
  // Starting after 1, the first item with the prefix is Paris Orly at 2. The same text from -1
  // gave 1, so the start index matters here just as in a plain search.
  EXPECT_EQ(SendMessage(c, CB_SELECTSTRING, 1, LPARAM(u"Paris")), 2);
  EXPECT_EQ(SendMessage(c, CB_SELECTSTRING, WPARAM(-1), LPARAM(u"Rome")), CB_ERR);
  EXPECT_EQ(Selection(c), 2);
  EXPECT_TRUE(Codes(WM_COMMAND).empty()) << "selection by message sends no notice";
}

// Covers the index rules: what a bad index returns, and what selecting and deleting do to the
// current selection.
TEST_F(ComboBox, SelectionDataDeletionAndBounds) {
  HWND c = Make(0);
  Add(c, {u"a", u"b", u"c"});
  EXPECT_EQ(SendMessage(c, CB_SETCURSEL, 2, 0), 2);
  // An index out of range does more than fail: it also clears the selection, so the earlier 2
  // becomes -1.
  EXPECT_EQ(SendMessage(c, CB_SETCURSEL, 7, 0), CB_ERR);
  EXPECT_EQ(Selection(c), -1);
  // A valid selection is set again first, so that the clearing by -1 can be seen. Clearing returns
  // CB_ERR even though it did what was asked.
  EXPECT_EQ(SendMessage(c, CB_SETCURSEL, 1, 0), 1);
  EXPECT_EQ(SendMessage(c, CB_SETCURSEL, WPARAM(-1), 0), CB_ERR);
  EXPECT_EQ(Selection(c), -1);

  EXPECT_EQ(SendMessage(c, CB_SETITEMDATA, 1, 77), CB_OKAY);
  EXPECT_EQ(SendMessage(c, CB_GETITEMDATA, 1, 0), 77);
  EXPECT_EQ(SendMessage(c, CB_GETITEMDATA, 5, 0), CB_ERR);
  EXPECT_EQ(SendMessage(c, CB_GETLBTEXTLEN, 5, 0), CB_ERR);

  // With c selected at 2, deleting a leaves two items and c at 1, and the selection follows it
  // there. Deleting index 1 then removes c itself, so nothing is selected. The return value is the
  // number of items left.
  SendMessage(c, CB_SETCURSEL, 2, 0);
  EXPECT_EQ(SendMessage(c, CB_DELETESTRING, 0, 0), 2);
  EXPECT_EQ(Selection(c), 1) << "the selected item keeps its selection as it moves up";
  EXPECT_EQ(SendMessage(c, CB_DELETESTRING, 1, 0), 1);
  EXPECT_EQ(Selection(c), -1);
  EXPECT_EQ(SendMessage(c, CB_DELETESTRING, 4, 0), CB_ERR);
  EXPECT_EQ(SendMessage(c, CB_RESETCONTENT, 0, 0), CB_OKAY);
  EXPECT_EQ(SendMessage(c, CB_GETCOUNT, 0, 0), 0);

  // The window text of a drop-down list is the text of its selected item. The size of 4 counts the
  // terminator, so three characters are copied.
  WCHAR text[8] = {u'?'};
  Add(c, {u"Selected"});
  SendMessage(c, CB_SETCURSEL, 0, 0);
  EXPECT_EQ(GetWindowText(c, text, 4), 3);
  EXPECT_EQ(std::u16string(text), u"Sel");
}

// One height serves two purposes: it sets the room for the open list, while the box on screen
// keeps its closed height both at creation and after a move.
TEST_F(ComboBox, TheTemplateHeightIsTheDroppedHeight) {
  HWND c = Make(CBS_SORT, 10, 40, 110, 170);
  const RECT box = WindowRect(c);
  EXPECT_LT(box.bottom - box.top, 30) << "the box itself has its closed height";
  RECT dropped{};
  // This rectangle covers the box and the list together, which is why it equals the full 170 given
  // to Make.
  SendMessage(c, CB_GETDROPPEDCONTROLRECT, 0, LPARAM(&dropped));
  EXPECT_EQ(dropped.bottom - dropped.top, 170);
  // Moving the box with another height, as relayout does, gives the list new room.
  MoveWindow(c, 10, 50, 110, 120, TRUE);
  EXPECT_EQ(WindowRect(c).bottom - WindowRect(c).top, box.bottom - box.top);
  SendMessage(c, CB_GETDROPPEDCONTROLRECT, 0, LPARAM(&dropped));
  EXPECT_EQ(dropped.bottom - dropped.top, 120);

  for (int i = 0; i < 30; ++i) {
    // Thirty different names: the first letter runs A to Z and the last one changes when it starts
    // over, so item 0 is "City Aa" and item 27 is "City Bb".
    const std::u16string t = u"City " + std::u16string(1, char16_t(u'A' + i % 26)) + char16_t(u'a' + i / 26);
    SendMessage(c, CB_ADDSTRING, 0, LPARAM(t.c_str()));
  }
  SendMessage(c, CB_SHOWDROPDOWN, TRUE, 0);
  // The list hangs directly under the box and may use what remains of the 120 once the box is
  // taken off. The lower bound of 60 shows that a long list really uses that room.
  const RECT list = ListRect();
  EXPECT_EQ(list.top, WindowRect(c).bottom);
  EXPECT_LE(list.bottom - list.top, 120 - (box.bottom - box.top));
  EXPECT_GT(list.bottom - list.top, 60);
  SendMessage(c, CB_SHOWDROPDOWN, FALSE, 0);

  SendMessage(c, CB_RESETCONTENT, 0, 0);
  Add(c, {u"One", u"Two"});
  SendMessage(c, CB_SHOWDROPDOWN, TRUE, 0);
  const RECT small = ListRect();
  EXPECT_LT(small.bottom - small.top, 50) << "a short list shrinks to its items";
}

// Follows one choice from tap to close. CB_SETCURSEL sends no notice, so the log begins with the
// drop-down.
TEST_F(ComboBox, TapOpensAndATapOnAnItemChoosesIt) {
  HWND c = Make();
  Add(c, {u"London", u"Paris", u"Tokyo"});
  SendMessage(c, CB_SETCURSEL, 0, 0);
  const POINT box = Centre(c);
  Run({Tap(box.x, box.y)});
  ASSERT_TRUE(Dropped(c));
  EXPECT_EQ(ComboCodes(), std::vector<UINT>{CBN_DROPDOWN});
  EXPECT_EQ(GetFocus(), c);
  Shot("combo-open");

  // Row reads the rectangle of the open list, so it has to be called between the tap that opens
  // the list and the tap that chooses.
  const POINT tokyo = Row(2, 3);
  Run({Tap(tokyo.x, tokyo.y)});
  EXPECT_FALSE(Dropped(c));
  EXPECT_EQ(Selection(c), 2);
  // The log was not cleared, so the opening notice is still first. The selection change is sent
  // before the end of the selection, and the close-up comes last.
  EXPECT_EQ(ComboCodes(), (std::vector<UINT>{CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}));
  EXPECT_EQ(TopLevelOfClass(u"ComboLBox"), nullptr);
  Shot("combo-chosen");

  // Choosing the item that is already selected closes without a selection change.
  Log().clear();
  Run({Tap(box.x, box.y)});
  const POINT again = Row(2, 3);
  Run({Tap(again.x, again.y)});
  EXPECT_EQ(ComboCodes(), (std::vector<UINT>{CBN_DROPDOWN, CBN_SELENDOK, CBN_CLOSEUP}));
}

// Three ways to cancel: a tap elsewhere, Escape, and a second tap on the box. Each gives the same
// notices.
TEST_F(ComboBox, ATapOutsideOrEscapeClosesWithoutChange) {
  HWND c = Make();
  Add(c, {u"London", u"Paris", u"Tokyo"});
  SendMessage(c, CB_SETCURSEL, 1, 0);
  const POINT box = Centre(c);
  const std::vector<UINT> cancelled{CBN_DROPDOWN, CBN_SELENDCANCEL, CBN_CLOSEUP};

  // Down moves the highlight from Paris to Tokyo before the list is dismissed, so a selection
  // still at 1 shows that the highlight was thrown away. The point (200, 300) is outside both the
  // box and the area its list can cover.
  Run({Tap(box.x, box.y), Key("Down"), Tap(200, 300)});
  EXPECT_FALSE(Dropped(c));
  EXPECT_EQ(Selection(c), 1);
  EXPECT_EQ(ComboCodes(), cancelled);

  Log().clear();
  Run({Tap(box.x, box.y), Key("Down"), Key("Escape")});
  EXPECT_FALSE(Dropped(c));
  EXPECT_EQ(Selection(c), 1);
  EXPECT_EQ(ComboCodes(), cancelled);

  Log().clear();
  Run({Tap(box.x, box.y), Tap(box.x, box.y)});  // the box itself closes it again
  EXPECT_FALSE(Dropped(c));
  EXPECT_EQ(ComboCodes(), cancelled);
}

TEST_F(ComboBox, KeysWhileOpenMoveTheHighlightAndReturnChooses) {
  HWND c = Make();
  Add(c, {u"London", u"Paris", u"Tokyo"});
  SendMessage(c, CB_SETCURSEL, 0, 0);
  const POINT box = Centre(c);
  // Two presses take the highlight from 0 to 2, but CB_GETCURSEL keeps reporting 0 until Return
  // commits it. For the same reason the log holds a single CBN_SELCHANGE, not one for each step.
  Run({Tap(box.x, box.y), Key("Down"), Key("Down")});
  EXPECT_EQ(Selection(c), 0) << "the highlight moves, the selection waits";
  // While the list is open the combo asks for all keys, so a dialog leaves Return and Escape to
  // it. Once closed it asks just for arrows and characters, and the dialog gets those two keys
  // back.
  EXPECT_EQ(SendMessage(c, WM_GETDLGCODE, 0, 0) & DLGC_WANTALLKEYS, DLGC_WANTALLKEYS);
  Run({Key("Return")});
  EXPECT_EQ(Selection(c), 2);
  EXPECT_EQ(ComboCodes(), (std::vector<UINT>{CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}));
  EXPECT_EQ(SendMessage(c, WM_GETDLGCODE, 0, 0), DLGC_WANTARROWS | DLGC_WANTCHARS);
}

// On a closed box each key that moves the selection commits at once and sends CBN_SELCHANGE alone.
// The moves are 0 to 1, 1 to 2, s to 3, k wrapping round to 1, and Up to 0. That makes five
// changes, and the last Up adds none.
TEST_F(ComboBox, KeysOnTheClosedBoxChangeTheSelectionWithoutACloseUp) {
  HWND c = Make();
  Add(c, {u"Argentina", u"Kenya", u"Switzerland", u"Spain"});  // Argentina, Kenya, Spain, Switzerland
  SendMessage(c, CB_SETCURSEL, 0, 0);
  SetFocus(c);
  Log().clear();
  Run({Key("Down"), Key("Down")});
  EXPECT_EQ(Selection(c), 2);
  Run({Type("s")});  // the next item beginning with s after the selection
  EXPECT_EQ(Selection(c), 3);
  Run({Type("k"), Key("Up"), Key("Up")});  // Kenya, then Argentina, then the top holds
  EXPECT_EQ(Selection(c), 0);
  EXPECT_FALSE(Dropped(c));
  EXPECT_EQ(ComboCodes(), std::vector<UINT>(5, CBN_SELCHANGE));
  Run({Key("Up")});  // already at the top: nothing changes, nothing is sent
  EXPECT_EQ(ComboCodes().size(), 5u);
}

TEST_F(ComboBox, ExtendedInterfaceOpensWithDown) {
  HWND c = Make();
  Add(c, {u"Areas", u"Distance", u"Length"});
  SendMessage(c, CB_SETCURSEL, 2, 0);
  EXPECT_EQ(SendMessage(c, CB_SETEXTENDEDUI, TRUE, 0), CB_OKAY);
  EXPECT_TRUE(SendMessage(c, CB_GETEXTENDEDUI, 0, 0));
  SetFocus(c);
  Log().clear();
  // With the extended interface Down opens the list and leaves the selection at 2, where the
  // default interface would move the selection of the closed box. Afterwards Up moves the
  // highlight alone, and Return reports one change.
  Run({Key("Down")});
  EXPECT_TRUE(Dropped(c));
  EXPECT_EQ(Selection(c), 2);
  Run({Key("Up"), Key("Up"), Key("Return")});
  EXPECT_EQ(Selection(c), 0);
  EXPECT_EQ(ComboCodes(), (std::vector<UINT>{CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}));
}

// Checks where the list is placed and how it stacks. A box at y 280 has too little room below, so
// the bottom of its list meets the top of the box.
TEST_F(ComboBox, TheListOpensAboveWhenBelowIsShortAndOverOtherWindows) {
  HWND low = Make(CBS_SORT, 10, 280, 110, 170);
  Add(low, {u"a", u"b", u"c", u"d", u"e"});
  SendMessage(low, CB_SHOWDROPDOWN, TRUE, 0);
  RECT list = ListRect();
  EXPECT_EQ(list.bottom, WindowRect(low).top);
  SendMessage(low, CB_SHOWDROPDOWN, FALSE, 0);

  // A small window over the host, and a combo in it whose list reaches beyond its edge.
  HWND cover = CreateWindowEx(0, u"ListsTestHost", u"cover", WS_POPUP | WS_VISIBLE | WS_BORDER, 0, 0, 240, 60, host,
                              nullptr, nullptr, nullptr);
  HWND c = CreateWindowEx(0, WC_COMBOBOX, u"", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, 10, 10, 110, 170, cover,
                          HMENU(7), nullptr, nullptr);
  Add(c, {u"a", u"b", u"c", u"d", u"e"});
  // Shown after the cover window, so the list opened later has to come above more than its own
  // parent. The tap on the combo must leave the cover active.
  HWND other = CreateWindowEx(0, u"ListsTestHost", u"other", WS_POPUP | WS_VISIBLE, 0, 100, 240, 100, nullptr,
                              nullptr, nullptr, nullptr);
  const POINT box = Centre(c);
  Run({Tap(box.x, box.y)});
  ASSERT_TRUE(Dropped(c));
  list = ListRect();
  EXPECT_GT(list.bottom, WindowRect(cover).bottom);
  // A point three pixels above the list's bottom edge, the part farthest from its box. A list
  // clipped to or hidden behind a window would not be the one found there.
  const POINT inside{(list.left + list.right) / 2, list.bottom - 3};
  EXPECT_EQ(WindowFromPoint(inside), TopLevelOfClass(u"ComboLBox"));
  EXPECT_EQ(GetActiveWindow(), cover) << "the list never takes the activation";
  // This window has no owner, so it would outlive the host. The cover is owned by the host and is
  // destroyed with it.
  DestroyWindow(other);
}

TEST_F(ComboBox, ALongListScrollsByKeysAndByItsScrollBar) {
  HWND c = Make(CBS_SORT, 10, 40, 110, 120);
  for (int i = 0; i < 30; ++i) {
    // Two digits with a leading zero make the sorted order equal the numeric order, so each item's
    // index is its number. Without the zero, "Item 10" would sort before "Item 2".
    const std::u16string t = u"Item " + std::u16string(1, char16_t(u'0' + i / 10)) + char16_t(u'0' + i % 10);
    SendMessage(c, CB_ADDSTRING, 0, LPARAM(t.c_str()));
  }
  SendMessage(c, CB_SETCURSEL, 0, 0);
  const POINT box = Centre(c);
  Run({Tap(box.x, box.y), Key("End"), Key("Return")});
  EXPECT_EQ(Selection(c), 29);

  SendMessage(c, CB_SETCURSEL, 0, 0);
  Run({Tap(box.x, box.y)});
  ASSERT_TRUE(Dropped(c));
  const RECT list = ListRect();
  Shot("combo-long");
  // The down arrow of the scroll bar, then the first row shown.
  Run({Tap(list.right - 5, list.bottom - 5), Tap(list.left + 10, list.top + 5)});
  // One tap on the arrow scrolls by one row, so the first row shown is item 1. The list must also
  // stay open after a tap on its scroll bar, or the second tap would not choose anything.
  EXPECT_EQ(Selection(c), 1);
  EXPECT_FALSE(Dropped(c));

  Run({Tap(box.x, box.y), Key("PageDown"), Key("Return")});
  // From item 1 a single Down would give 2, so a larger result shows a jump of more than one row.
  // The exact page depends on how many rows fit.
  EXPECT_GT(Selection(c), 2);
}

// The list is a separate top-level window, so hiding the host has to close it explicitly. This
// counts as a cancel, and the combo still sends its closing notices.
TEST_F(ComboBox, HidingTheWindowWhileOpenClosesTheList) {
  HWND c = Make();
  Add(c, {u"a", u"b"});
  const POINT box = Centre(c);
  Run({Tap(box.x, box.y)});
  ASSERT_TRUE(Dropped(c));
  Log().clear();
  ShowWindow(host, SW_HIDE);
  EXPECT_FALSE(Dropped(c));
  EXPECT_EQ(TopLevelOfClass(u"ComboLBox"), nullptr);
  EXPECT_EQ(ComboCodes(), (std::vector<UINT>{CBN_SELENDCANCEL, CBN_CLOSEUP}));
}

// Destroying the box must remove the list, which is no child of it, and must leave no window
// holding the mouse capture.
TEST_F(ComboBox, DestroyingTheBoxWhileOpenTakesTheListAlong) {
  HWND c = Make();
  Add(c, {u"a", u"b"});
  SendMessage(c, CB_SHOWDROPDOWN, TRUE, 0);
  ASSERT_NE(TopLevelOfClass(u"ComboLBox"), nullptr);
  DestroyWindow(c);
  EXPECT_EQ(TopLevelOfClass(u"ComboLBox"), nullptr);
  EXPECT_EQ(GetCapture(), nullptr);
}

// PageProc is a plain callback with no pointer to the fixture, so the ids go into a static list.
// It outlives a single test and has to be cleared before it is checked.
std::vector<WORD>& DialogCommands() {
  static std::vector<WORD> ids;
  return ids;
}

INT_PTR PageProc(HWND, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) return TRUE;
  if (message == WM_COMMAND) {
    // Notices from the combo arrive as WM_COMMAND too and are skipped. What remains are commands
    // such as IDOK, or the IDCANCEL that the dialog manager makes from Escape.
    if (LOWORD(wParam) != kId) DialogCommands().push_back(LOWORD(wParam));
    return TRUE;
  }
  return FALSE;
}

// Runs the steps with the dialog manager's keyboard handling, as a page's loop does.
void RunDialog(HWND dialog, std::vector<Step> steps) {
  // The steps are queued first, then the loop runs until GetMessage returns 0 for WM_QUIT. A
  // message that IsDialogMessage has handled must not be dispatched again, or a key would act
  // twice.
  Push(std::move(steps));
  MSG msg;
  while (GetMessage(&msg, nullptr, 0, 0))
    if (!IsDialogMessage(dialog, &msg)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
}

// Puts the open list in competition with the dialog's default button. Recorded commands show which
// of the two received Return or Escape.
TEST_F(ComboBox, InADialogTheOpenListKeepsReturnAndEscape) {
  using platform::layout::Kind;
  platform::layout::Dialog page{175, 147, 136, u"", 10,
                                {{kId, Kind::DropList, nullptr, 4, 105, 63, 97, CBS_SORT},
                                 {IDOK, Kind::DefButton, u"OK", 80, 120, 40, 12}}};
  const std::vector<uint8_t> bytes = platform::layout::BuildTemplate(page);
  HWND dialog = CreateDialogIndirectParam(nullptr, reinterpret_cast<const DLGTEMPLATE*>(bytes.data()), host, PageProc, 0);
  ASSERT_NE(dialog, nullptr);
  ShowWindow(dialog, SW_SHOW);
  HWND c = GetDlgItem(dialog, kId);
  RECT dropped{};
  SendMessage(c, CB_GETDROPPEDCONTROLRECT, 0, LPARAM(&dropped));
  // The template's 97 units become 170 pixels, about 1.75 pixels a unit, and that height is the
  // dropped height here too.
  EXPECT_EQ(dropped.bottom - dropped.top, 170) << "97 dialog units";
  for (const char16_t* t : {u"Tokyo", u"London", u"Paris"}) SendMessage(c, CB_ADDSTRING, 0, LPARAM(t));
  SendMessage(c, CB_SETCURSEL, 0, 0);
  DialogCommands().clear();
  const POINT box = Centre(c);

  RunDialog(dialog, {Tap(box.x, box.y), Key("Escape")});
  EXPECT_FALSE(Dropped(c));
  EXPECT_TRUE(DialogCommands().empty()) << "Escape closed the list, not the dialog";
  // The items sort to London, Paris, Tokyo, so one Down from London and Return select index 1.
  RunDialog(dialog, {Tap(box.x, box.y), Key("Down"), Key("Return")});
  EXPECT_EQ(Selection(c), 1);
  EXPECT_TRUE(DialogCommands().empty()) << "Return chose the item, it did not press OK";
  Shot("combo-dialog");
  // The list is closed now and the combo no longer asks for all keys, so the dialog manager turns
  // Return into the default button's IDOK.
  RunDialog(dialog, {Key("Return")});
  EXPECT_EQ(DialogCommands(), std::vector<WORD>{IDOK}) << "with the list closed Return is the dialog's";
}

}  // namespace
