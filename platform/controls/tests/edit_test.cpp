// The edit control driven by real taps, keys and typed characters: typing, backspace,
// caret keys, selection by pointer and by message, the length limit, the styles, the
// order of its notifications and a subclass procedure that filters what is typed.
#include <cstdlib>

#include "platform/controls/tests/test_host.h"

namespace controls_test {
namespace {

using platform::layout::Control;
using platform::layout::Kind;

using EditTest = HostTest;

const std::string kSetFocus = "5:256", kKillFocus = "5:512", kChange = "5:768", kUpdate = "5:1024",
                  kMaxText = "5:1281";

DWORD Selection(HWND edit) {
  DWORD start = 99, end = 99;
  const LRESULT packed = SendMessage(edit, EM_GETSEL, WPARAM(&start), LPARAM(&end));
  EXPECT_EQ(packed, MAKELRESULT(start, end));
  return DWORD(MAKELONG(start, end));
}

TEST_F(EditTest, TypingAndBackspaceChangeTheTextAndTellTheParentInOrder) {
  HWND d = Host({{5, Kind::Edit, nullptr, 10, 10, 60, 12}});
  HWND edit = GetDlgItem(d, 5);
  Tap(edit);
  EXPECT_EQ(GetFocus(), edit);
  Type("ab");
  EXPECT_EQ(TextOf(edit), "ab");
  Key("Backspace");
  EXPECT_EQ(TextOf(edit), "a");
  EXPECT_EQ(Heard(), (std::vector<std::string>{kSetFocus, kUpdate, kChange, kUpdate, kChange, kUpdate, kChange}));
  Heard().clear();
  Key("Home");
  Key("Backspace");  // nothing before the caret: nothing changes, nobody is told
  Key("Return");     // control characters do not type
  EXPECT_EQ(TextOf(edit), "a");
  EXPECT_TRUE(Heard().empty());
}

TEST_F(EditTest, CaretKeysMoveTheInsertionPoint) {
  HWND d = Host({{5, Kind::Edit, nullptr, 10, 10, 60, 12}});
  HWND edit = GetDlgItem(d, 5);
  Tap(edit);
  Type("abc");
  Key("Left");
  Key("Left");
  Type("X");
  EXPECT_EQ(TextOf(edit), "aXbc");
  Key("Home");
  Type("0");
  Key("End");
  Type("9");
  Key("Left");
  Key("Delete");
  EXPECT_EQ(TextOf(edit), "0aXbc");
  Key("Shift+Left");
  Key("Shift+Left");
  EXPECT_EQ(Selection(edit), DWORD(MAKELONG(3, 5)));
  Type("-");
  EXPECT_EQ(TextOf(edit), "0aX-");
}

TEST_F(EditTest, DraggingThePointerSelectsAndTypingReplacesTheSelection) {
  HWND d = Host({{5, Kind::Edit, nullptr, 10, 10, 100, 12}});
  HWND edit = GetDlgItem(d, 5);
  SetWindowText(edit, u"hello world");
  RECT r;
  GetWindowRect(edit, &r);
  const int y = (r.top + r.bottom) / 2;
  Push({Down(r.left + 2, y), Move(r.right + 30, y), Up(r.right + 30, y)});
  RunSteps();
  EXPECT_EQ(GetFocus(), edit);
  EXPECT_EQ(Selection(edit), DWORD(MAKELONG(0, 11)));
  Shot("edit-selection");
  Type("z");
  EXPECT_EQ(TextOf(edit), "z");
}

TEST_F(EditTest, SelectionMessagesSetReadAndReplace) {
  HWND d = Host({{5, Kind::Edit, u"100", 10, 10, 60, 12}});
  HWND edit = GetDlgItem(d, 5);
  struct Case { LONG_PTR start, end; DWORD selection; } cases[] = {
      {0, -1, DWORD(MAKELONG(0, 3))},   // everything
      {2, 1, DWORD(MAKELONG(1, 2))},    // either order
      {1, 50, DWORD(MAKELONG(1, 3))},   // past the end is the end
      {-1, 0, DWORD(MAKELONG(3, 3))},   // -1 drops the selection, the caret stays
  };
  for (const Case& c : cases) {
    SendMessage(edit, EM_SETSEL, WPARAM(c.start), LPARAM(c.end));
    EXPECT_EQ(Selection(edit), c.selection) << c.start << "," << c.end;
  }
  SendMessage(edit, EM_SETSEL, 1, 2);
  Heard().clear();
  SendMessage(edit, EM_REPLACESEL, FALSE, LPARAM(u"2.5"));
  EXPECT_EQ(TextOf(edit), "12.50");
  EXPECT_EQ(Selection(edit), DWORD(MAKELONG(4, 4)));
  EXPECT_EQ(Heard(), (std::vector<std::string>{kUpdate, kChange}));
}

TEST_F(EditTest, SettingTheTextTellsTheParentAndIgnoresTheLimit) {
  HWND d = Host({{5, Kind::Edit, nullptr, 10, 10, 60, 12}});
  HWND edit = GetDlgItem(d, 5);
  SendMessage(edit, EM_LIMITTEXT, 3, 0);
  Heard().clear();
  SetWindowText(edit, u"12345");
  EXPECT_EQ(TextOf(edit), "12345");
  EXPECT_EQ(Heard(), (std::vector<std::string>{kUpdate, kChange}));
  EXPECT_EQ(GetWindowTextLength(edit), 5);
  WCHAR small[3];
  EXPECT_EQ(GetWindowText(edit, small, 3), 2);  // cut to the buffer, NUL included
  EXPECT_EQ(Narrow(small), "12");
}

TEST_F(EditTest, TypingStopsAtTheLimitAndSaysSo) {
  HWND d = Host({{5, Kind::Edit, nullptr, 10, 10, 60, 12}});
  HWND edit = GetDlgItem(d, 5);
  SendMessage(edit, EM_LIMITTEXT, 3, 0);
  Tap(edit);
  Heard().clear();
  Type("abcd");
  EXPECT_EQ(TextOf(edit), "abc");
  EXPECT_EQ(Heard().back(), kMaxText);
  EXPECT_EQ(std::count(Heard().begin(), Heard().end(), kChange), 3);
  SendMessage(edit, EM_SETSEL, 0, 1);
  Type("x");  // replacing a selection fits again
  EXPECT_EQ(TextOf(edit), "xbc");
}

TEST_F(EditTest, WithoutAutomaticScrollingTypingStopsAtTheRightEdge) {
  HWND d = Host({{5, Kind::Edit, nullptr, 10, 10, 20, 12, 0}});
  HWND edit = GetDlgItem(d, 5);
  SetWindowLong(edit, GWL_STYLE, GetWindowLong(edit, GWL_STYLE) & ~ES_AUTOHSCROLL);
  Tap(edit);
  Type("mmmmmmmmmmmmmmmmmmmm");
  const int kept = GetWindowTextLength(edit);
  EXPECT_GT(kept, 0);
  EXPECT_LT(kept, 20);
  EXPECT_EQ(Heard().back(), kMaxText);
}

TEST_F(EditTest, LongTextScrollsSoTheCaretStaysInSight) {
  HWND d = Host({{5, Kind::Edit, nullptr, 10, 10, 30, 12}});
  HWND edit = GetDlgItem(d, 5);
  Tap(edit);
  Type("123456789012345678901234567890");
  EXPECT_EQ(GetWindowTextLength(edit), 30);
  RECT r;
  GetClientRect(edit, &r);
  // The caret bar stands at the right end of the text, inside the box.
  EXPECT_GT(InkIn(edit, RECT{r.right / 2, 1, r.right + 1, r.bottom + 1}), 0);
  Key("Home");
  Type("X");
  EXPECT_EQ(TextOf(edit).substr(0, 2), "X1");
}

TEST_F(EditTest, ReadOnlyAndNumberStylesRefuseTyping) {
  HWND d = Host({{5, Kind::Edit, u"7", 10, 10, 60, 12, ES_READONLY}, {6, Kind::Edit, nullptr, 10, 30, 60, 12, ES_NUMBER}});
  Tap(GetDlgItem(d, 5));
  Type("12");
  Key("Backspace");
  EXPECT_EQ(TextOf(GetDlgItem(d, 5)), "7");
  Tap(GetDlgItem(d, 6));
  const int beeps = platform::win::BeepCount();
  Type("4a2");
  EXPECT_EQ(TextOf(GetDlgItem(d, 6)), "42");
  EXPECT_EQ(platform::win::BeepCount(), beeps + 1);
}

TEST_F(EditTest, FocusMovesBetweenEditsWithTheirNotifications) {
  HWND d = Host({{5, Kind::Edit, nullptr, 10, 10, 60, 12}, {6, Kind::Edit, nullptr, 10, 30, 60, 12}});
  Tap(GetDlgItem(d, 5));
  Tap(GetDlgItem(d, 6));
  EXPECT_EQ(Heard(), (std::vector<std::string>{kSetFocus, kKillFocus, "6:256"}));
}

WNDPROC editProc = nullptr;

// Lets digits, backspace and "." through; beeps at anything else typed.
LRESULT DigitsOnly(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CHAR && !((wParam >= '0' && wParam <= '9') || wParam == VK_BACK || wParam == '.')) {
    MessageBeep(MB_OK);
    return 0;
  }
  return CallWindowProc(editProc, window, message, wParam, lParam);
}

TEST_F(EditTest, ASubclassSeesTypedCharactersFirstAndCanDropThem) {
  HWND d = Host({{5, Kind::Edit, nullptr, 10, 10, 60, 12}});
  HWND edit = GetDlgItem(d, 5);
  editProc = WNDPROC(SetWindowLong(edit, GWL_WNDPROC, LONG_PTR(DigitsOnly)));
  ASSERT_TRUE(editProc);
  Tap(edit);
  const int beeps = platform::win::BeepCount();
  Type("1.2a.3");
  Key("x");
  EXPECT_EQ(TextOf(edit), "1.2.3");
  EXPECT_EQ(platform::win::BeepCount(), beeps + 2);
  SetWindowText(edit, u"abc");  // text that is not typed is not filtered
  EXPECT_EQ(TextOf(edit), "abc");
}

// The first and last screen columns inside the edit's border that hold ink, relative to
// its client area; {-1, -1} when it is blank.
std::pair<int, int> InkColumns(HWND edit) {
  RECT r;
  GetWindowRect(edit, &r);
  const platform::gdi::Surface& screen = platform::win::S().screen;
  int first = -1, last = -1;
  for (LONG x = r.left + 1; x < r.right - 1; ++x)
    for (LONG y = r.top + 1; y < r.bottom - 1; ++y)
      if ((screen.At(int(x), int(y)) & 0xFFFFFF) != 0xFFFFFF) {
        if (first < 0) first = int(x - r.left - 1);
        last = int(x - r.left - 1);
        break;
      }
  return {first, last};
}

TEST_F(EditTest, RightAndCentredTextStandInPlaceWhileItFits) {
  HWND d = Host({{5, Kind::Edit, u"42", 10, 10, 80, 12},
                 {6, Kind::Edit, u"42", 10, 30, 80, 12, ES_CENTER},
                 {7, Kind::Edit, u"42", 10, 50, 80, 12, ES_RIGHT},
                 {8, Kind::Edit, u"a text far wider than its box", 10, 70, 40, 12, ES_RIGHT},
                 {9, Kind::Button, u"OK", 10, 90, 30, 12}});
  SetFocus(GetDlgItem(d, 9));  // no caret in any box
  platform::test::Pump();
  RECT client;
  GetClientRect(GetDlgItem(d, 5), &client);
  const int width = client.right;
  struct Case { int id; const char* style; int lowest, highest; } cases[] = {
      {5, "left", 0, 4},
      {6, "centre", width / 2 - 12, width / 2 - 2},  // where the two digits start
      {7, "right", width - 22, width - 10},
      {8, "right, too wide to fit: as left", 0, 4},
  };
  for (const Case& c : cases) {
    const auto [first, last] = InkColumns(GetDlgItem(d, c.id));
    EXPECT_GE(first, c.lowest) << c.style << ", ink from " << first << " to " << last << " of " << width;
    EXPECT_LE(first, c.highest) << c.style << ", ink from " << first << " to " << last << " of " << width;
  }
  const auto [first, last] = InkColumns(GetDlgItem(d, 6));
  EXPECT_LE(std::abs((first + last) / 2 - width / 2), 2) << "centred: " << first << " to " << last;
  EXPECT_GE(InkColumns(GetDlgItem(d, 7)).second, width - 5) << "right: up to the margin";

  // A tap finds the characters where they are drawn: left of the right-aligned digits is
  // the start of the text, past them its end.
  HWND right = GetDlgItem(d, 7);
  RECT box;
  GetWindowRect(right, &box);
  const int y = (box.top + box.bottom) / 2;
  Push({platform::headless::TapStep(box.left + 8, y)});
  RunSteps();
  Type("1");
  Push({platform::headless::TapStep(box.right - 3, y)});
  RunSteps();
  Type("0");
  EXPECT_EQ(TextOf(right), "1420");
}

TEST_F(EditTest, PasswordBoxesShowStarsAndKeepTheText) {
  HWND d = Host({{5, Kind::Edit, nullptr, 10, 10, 60, 12, ES_PASSWORD},
                 {6, Kind::Edit, nullptr, 10, 30, 60, 12},
                 {7, Kind::Button, u"OK", 10, 50, 30, 12}});
  SetFocus(GetDlgItem(d, 7));  // no caret in either box
  SetWindowText(GetDlgItem(d, 5), u"secret");
  SetWindowText(GetDlgItem(d, 6), u"******");
  platform::test::Pump();
  EXPECT_EQ(TextOf(GetDlgItem(d, 5)), "secret");
  EXPECT_EQ(InkIn(GetDlgItem(d, 5)), InkIn(GetDlgItem(d, 6)));
}

}  // namespace
}  // namespace controls_test
