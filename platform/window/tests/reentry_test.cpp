// Window system under re-entry and at its edges: procedures that destroy windows while
// their messages are handled, thread timers, filtered retrieval, modal loops' endings,
// dialog numbers and malformed templates.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "platform/backends/headless/headless.h"
#include "platform/gdi/gdi.h"
#include "platform/system/clock.h"
#include "platform/window/dialog.h"
#include "platform/window/dialog_template.h"
#include "platform/window/internal.h"
#include "platform/window/resources.h"
#include "platform/window/window.h"

using platform::headless::Push;
using platform::headless::WaitStep;

namespace {

struct Seen {
  HWND window;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};
std::vector<Seen> seen;  // what the procedures below were sent
UINT killOn = 0;         // the message on which a "Killer" window destroys itself

LRESULT PlainProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  seen.push_back(Seen{w, m, wp, lp});
  return DefWindowProc(w, m, wp, lp);
}

// Destroys itself on `killOn` (on deactivation only, for WM_ACTIVATE).
LRESULT KillerProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  seen.push_back(Seen{w, m, wp, lp});
  if (m == killOn && (m != WM_ACTIVATE || LOWORD(wp) == WA_INACTIVE) &&
      (m != WM_SIZE || lp != 0)) {
    DestroyWindow(w);
    return 0;
  }
  return DefWindowProc(w, m, wp, lp);
}

// On WM_DESTROY destroys the window named in its user data too.
LRESULT BuddyProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  seen.push_back(Seen{w, m, wp, lp});
  if (m == WM_DESTROY) {
    HWND buddy = HWND(GetWindowLong(w, GWL_USERDATA));
    if (buddy) DestroyWindow(buddy);
  }
  if (m == WM_NCDESTROY) seen.push_back(Seen{w, WM_USER, 0, LPARAM(GetParent(w))});  // its parent or owner then
  return DefWindowProc(w, m, wp, lp);
}

class ReentryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::test::StartHeadless();
    seen.clear();
    killOn = 0;
    Register(u"Plain", PlainProc);
    Register(u"Killer", KillerProc);
    Register(u"Buddy", BuddyProc);
  }
  void TearDown() override {
    platform::test::StopHeadless();
    for (const WCHAR* c : {u"Plain", u"Killer", u"Buddy"}) UnregisterClass(c, nullptr);
  }
  static void Register(const WCHAR* name, WNDPROC proc) {
    WNDCLASS wc{};
    wc.lpfnWndProc = proc;
    wc.hbrBackground = HBRUSH(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = name;
    RegisterClass(&wc);
  }
  static HWND Top(const WCHAR* cls, DWORD style = WS_VISIBLE) {
    return CreateWindow(cls, u"", style, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  }
  static int Count(HWND w, UINT m) {
    int n = 0;
    for (const Seen& s : seen) n += s.window == w && s.message == m;
    return n;
  }
};

TEST_F(ReentryTest, APopupThatDestroysItselfOnDeactivationHandsOverCleanly) {
  killOn = WM_ACTIVATE;
  HWND popup = Top(u"Killer");
  ASSERT_EQ(GetActiveWindow(), popup);
  seen.clear();
  HWND main = Top(u"Plain");
  EXPECT_FALSE(IsWindow(popup));
  EXPECT_EQ(GetActiveWindow(), main);
  bool told = false;
  for (const Seen& s : seen)
    if (s.window == main && s.message == WM_ACTIVATE && LOWORD(s.wParam) == WA_ACTIVE)
      told = HWND(s.lParam) == popup;
  EXPECT_TRUE(told) << "the window activated hears which one it replaced";
  EXPECT_EQ(GetFocus(), main);
}

TEST_F(ReentryTest, ATapOnAWindowWhoseActivationDestroysThePopupReachesIt) {
  killOn = WM_ACTIVATE;
  HWND main = Top(u"Plain");
  HWND popup = CreateWindow(u"Killer", u"", WS_VISIBLE, 0, 200, 100, 100, nullptr, nullptr, nullptr, nullptr);
  ASSERT_EQ(GetActiveWindow(), popup);
  seen.clear();
  Push(platform::headless::TapStep(20, 20));
  platform::test::RunScript();
  EXPECT_FALSE(IsWindow(popup));
  EXPECT_EQ(GetActiveWindow(), main);
  EXPECT_EQ(Count(main, WM_LBUTTONDOWN), 1);
}

TEST_F(ReentryTest, AChildDestroyingItsSiblingDuringItsParentsDestructionIsSafe) {
  HWND parent = Top(u"Plain");
  HWND a = CreateWindow(u"Buddy", u"", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, parent, nullptr, nullptr, nullptr);
  HWND b = CreateWindow(u"Buddy", u"", WS_CHILD | WS_VISIBLE, 0, 20, 10, 10, parent, nullptr, nullptr, nullptr);
  SetWindowLong(a, GWL_USERDATA, LONG_PTR(b));
  SetWindowLong(b, GWL_USERDATA, LONG_PTR(a));
  seen.clear();
  EXPECT_TRUE(DestroyWindow(parent));
  for (HWND w : {parent, a, b}) {
    EXPECT_FALSE(IsWindow(w));
    EXPECT_EQ(Count(w, WM_DESTROY), 1);
    EXPECT_EQ(Count(w, WM_NCDESTROY), 1);
  }
}

TEST_F(ReentryTest, AnOwnedWindowDestroyingAnotherDuringTheOwnersDestructionIsSafe) {
  HWND owner = Top(u"Plain");
  HWND x = CreateWindow(u"Buddy", u"", WS_VISIBLE, 0, 0, 10, 10, owner, nullptr, nullptr, nullptr);
  HWND y = CreateWindow(u"Buddy", u"", WS_VISIBLE, 0, 20, 10, 10, owner, nullptr, nullptr, nullptr);
  SetWindowLong(x, GWL_USERDATA, LONG_PTR(y));
  SetWindowLong(y, GWL_USERDATA, LONG_PTR(x));
  seen.clear();
  EXPECT_TRUE(DestroyWindow(owner));
  for (HWND w : {owner, x, y}) {
    EXPECT_FALSE(IsWindow(w));
    EXPECT_EQ(Count(w, WM_DESTROY), 1);
  }
}

TEST_F(ReentryTest, AnOwnedWindowThatDestroysItsOwnerOnItsWayOutForgetsIt) {
  HWND owner = Top(u"Plain");
  HWND owned = CreateWindow(u"Buddy", u"", WS_VISIBLE, 0, 0, 10, 10, owner, nullptr, nullptr, nullptr);
  SetWindowLong(owned, GWL_USERDATA, LONG_PTR(owner));
  seen.clear();
  EXPECT_TRUE(DestroyWindow(owned));
  EXPECT_FALSE(IsWindow(owner));
  EXPECT_FALSE(IsWindow(owned));
  bool asked = false;
  for (const Seen& s : seen)
    if (s.window == owned && s.message == WM_USER) {
      asked = true;
      EXPECT_EQ(HWND(s.lParam), nullptr) << "the owner was gone by then";
    }
  EXPECT_TRUE(asked);
}

TEST_F(ReentryTest, AWindowThatDestroysItselfWhenShownOrSizedIsLeftAlone) {
  killOn = WM_SHOWWINDOW;
  HWND shown = Top(u"Killer", 0);
  ASSERT_TRUE(shown);
  ShowWindow(shown, SW_SHOW);
  EXPECT_FALSE(IsWindow(shown));
  EXPECT_EQ(GetActiveWindow(), nullptr);

  killOn = WM_SIZE;
  HWND sized = CreateWindow(u"Killer", u"", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(sized);
  SetWindowPos(sized, HWND_TOP, 0, 0, 50, 50, SWP_NOMOVE | SWP_SHOWWINDOW);
  EXPECT_FALSE(IsWindow(sized));
  EXPECT_EQ(GetActiveWindow(), nullptr);

  killOn = WM_MOVE;  // during creation: the window never comes to be
  EXPECT_EQ(Top(u"Killer"), nullptr);
  EXPECT_EQ(GetActiveWindow(), nullptr);
}

TEST_F(ReentryTest, AWindowThatDestroysItselfWhilePaintingIsLeftAlone) {
  killOn = WM_PAINT;
  HWND w = Top(u"Killer");
  ASSERT_TRUE(w);
  platform::test::Pump();
  EXPECT_FALSE(IsWindow(w));
}

TEST_F(ReentryTest, AChildMovedToAnotherParentLeavesItsOldPlaceRepainted) {
  HWND left = Top(u"Plain", WS_VISIBLE | WS_CLIPCHILDREN);
  HWND right = CreateWindow(u"Plain", u"", WS_VISIBLE, 120, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  HWND child = CreateWindow(u"Plain", u"", WS_CHILD | WS_VISIBLE, 10, 10, 20, 20, left, nullptr, nullptr, nullptr);
  platform::test::Pump();
  SetParent(child, right);
  RECT update{};
  EXPECT_TRUE(GetUpdateRect(left, &update, FALSE)) << "what the child covered shows the old parent again";
  EXPECT_EQ(update.left, 10);
  EXPECT_EQ(update.top, 10);
  EXPECT_EQ(update.right, 30);
  EXPECT_EQ(update.bottom, 30);
}

std::vector<int> fired;  // which thread timer procedure ran, in order
void FirstTimer(HWND, UINT, UINT_PTR, DWORD) { fired.push_back(1); }
void SecondTimer(HWND, UINT, UINT_PTR, DWORD) { fired.push_back(2); }

TEST_F(ReentryTest, TimersWithoutAWindowGetTheirOwnIdsRunAndStop) {
  fired.clear();
  UINT_PTR first = SetTimer(nullptr, 0, 100, FirstTimer);
  UINT_PTR second = SetTimer(nullptr, 0, 100, SecondTimer);
  ASSERT_NE(first, 0u);
  ASSERT_NE(second, 0u);
  EXPECT_NE(first, second) << "a second timer must not replace the first";
  Push(WaitStep(150));
  platform::test::RunScript();
  EXPECT_EQ(fired, (std::vector<int>{1, 2}));
  EXPECT_TRUE(KillTimer(nullptr, first)) << "the returned id names the timer";
  fired.clear();
  Push(WaitStep(100));
  platform::test::RunScript();
  EXPECT_EQ(fired, (std::vector<int>{2}));
  EXPECT_TRUE(KillTimer(nullptr, second));
}

TEST_F(ReentryTest, FilteredRetrievalLeavesPaintAndTimersOutsideTheFilterAlone) {
  HWND top = Top(u"Plain");
  HWND other = CreateWindow(u"Plain", u"", WS_VISIBLE, 0, 150, 100, 100, nullptr, nullptr, nullptr, nullptr);
  platform::test::Pump();
  SetTimer(top, 5, 100, nullptr);
  InvalidateRect(top, nullptr, TRUE);
  platform::clock::Advance(150);
  MSG msg;
  EXPECT_FALSE(PeekMessage(&msg, nullptr, WM_KEYDOWN, WM_CHAR, PM_REMOVE))
      << "message " << std::hex << msg.message;
  EXPECT_FALSE(PeekMessage(&msg, other, 0, 0, PM_REMOVE)) << "message " << std::hex << msg.message;
  ASSERT_TRUE(PeekMessage(&msg, top, WM_TIMER, WM_TIMER, PM_REMOVE));
  EXPECT_EQ(msg.message, UINT(WM_TIMER));
  EXPECT_EQ(msg.hwnd, top);
  ASSERT_TRUE(PeekMessage(&msg, top, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, UINT(WM_PAINT));
}

TEST_F(ReentryTest, AFilteredWaitIsNotHeldUpByATimerOutsideTheFilter) {
  HWND top = Top(u"Plain");
  HWND other = CreateWindow(u"Plain", u"", WS_VISIBLE, 0, 150, 100, 100, nullptr, nullptr, nullptr, nullptr);
  platform::test::Pump();
  SetTimer(other, 1, 10, nullptr);
  Push(WaitStep(50));
  Push(platform::headless::CallStep([top] { PostMessage(top, WM_KEYDOWN, VK_SPACE, 1); }));
  MSG msg;
  ASSERT_TRUE(GetMessage(&msg, top, WM_KEYDOWN, WM_KEYDOWN));
  EXPECT_EQ(msg.message, UINT(WM_KEYDOWN));
  ASSERT_TRUE(PeekMessage(&msg, other, WM_TIMER, WM_TIMER, PM_REMOVE)) << "the timer waited its turn";
}

TEST_F(ReentryTest, DialogNumbersOutsideTheirRangeAreNotTranslated) {
  HWND dialog = Top(u"Plain");
  CreateWindow(u"Plain", u"", WS_CHILD, 0, 0, 10, 10, dialog, reinterpret_cast<HMENU>(9), nullptr, nullptr);
  struct Case {
    const WCHAR* text;
    BOOL isSigned;
    BOOL translated;
    UINT value;
  };
  const Case cases[] = {
      {u"2147483647", TRUE, TRUE, 2147483647u},  {u"-2147483648", TRUE, TRUE, UINT(INT_MIN)},
      {u"2147483648", TRUE, FALSE, 0},           {u"-2147483649", TRUE, FALSE, 0},
      {u"3000000000", TRUE, FALSE, 0},           {u"4294967295", FALSE, TRUE, 4294967295u},
      {u"4294967296", FALSE, FALSE, 0},          {u"  42", TRUE, TRUE, 42},
  };
  for (const Case& c : cases) {
    SetDlgItemText(dialog, 9, c.text);
    BOOL translated = -1;
    EXPECT_EQ(GetDlgItemInt(dialog, 9, &translated, c.isSigned), c.value);
    EXPECT_EQ(translated, c.translated);
  }
}

INT_PTR EndOnCommand(HWND d, UINT m, WPARAM wp, LPARAM) {
  if (m == WM_INITDIALOG) return TRUE;
  if (m == WM_COMMAND) {
    EndDialog(d, INT_PTR(LOWORD(wp)));
    return TRUE;
  }
  return FALSE;
}

INT_PTR EndAtOnce(HWND d, UINT m, WPARAM, LPARAM) {
  if (m == WM_INITDIALOG) {
    EndDialog(d, 7);
    return TRUE;
  }
  return FALSE;
}

std::vector<uint8_t> EmptyTemplate() {
  platform::layout::Dialog layout{500, 100, 50, u"Modal", 10, {}};
  return platform::layout::BuildTemplate(layout);
}

TEST_F(ReentryTest, TheOwnerAndNoOtherWindowIsActiveWhenAModalDialogEnds) {
  HWND other = Top(u"Plain");
  HWND owner = Top(u"Plain");
  ASSERT_EQ(GetActiveWindow(), owner);
  std::vector<uint8_t> bytes = EmptyTemplate();
  Push(platform::headless::CallStep([] { SendMessage(GetActiveWindow(), WM_COMMAND, 3, 0); }));
  seen.clear();
  INT_PTR result = DialogBoxIndirectParam(nullptr, reinterpret_cast<const DLGTEMPLATE*>(bytes.data()),
                                          owner, EndOnCommand, 0);
  EXPECT_EQ(result, 3);
  EXPECT_EQ(GetActiveWindow(), owner);
  EXPECT_TRUE(IsWindowEnabled(owner));
  EXPECT_EQ(Count(other, WM_ACTIVATE), 0) << "the window behind was never activated";
}

TEST_F(ReentryTest, TheFocusReturnsToItsControlWhenAModalDialogOverADialogEnds) {
  std::vector<uint8_t> bytes = EmptyTemplate();
  HWND owner = CreateDialogIndirectParam(nullptr, reinterpret_cast<const DLGTEMPLATE*>(bytes.data()),
                                         nullptr, EndOnCommand, 0);
  ASSERT_TRUE(owner);
  ShowWindow(owner, SW_SHOW);
  HWND first = CreateWindow(u"Plain", u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 0, 10, 10, owner,
                            reinterpret_cast<HMENU>(1), nullptr, nullptr);
  HWND second = CreateWindow(u"Plain", u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 20, 10, 10, owner,
                             reinterpret_cast<HMENU>(2), nullptr, nullptr);
  ASSERT_TRUE(first && second);
  SetFocus(second);
  ASSERT_EQ(GetFocus(), second);
  Push(platform::headless::CallStep([] { SendMessage(GetActiveWindow(), WM_COMMAND, 4, 0); }));
  EXPECT_EQ(DialogBoxIndirectParam(nullptr, reinterpret_cast<const DLGTEMPLATE*>(bytes.data()), owner,
                                   EndOnCommand, 0), 4);
  EXPECT_EQ(GetActiveWindow(), owner);
  EXPECT_EQ(GetFocus(), second);
}

TEST_F(ReentryTest, ADialogReactivatedAfterItsFocusedControlWasHiddenFocusesAVisibleOne) {
  std::vector<uint8_t> bytes = EmptyTemplate();
  HWND dialog = CreateDialogIndirectParam(nullptr, reinterpret_cast<const DLGTEMPLATE*>(bytes.data()),
                                          nullptr, EndOnCommand, 0);
  ASSERT_TRUE(dialog);
  ShowWindow(dialog, SW_SHOW);
  HWND first = CreateWindow(u"Plain", u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 0, 10, 10, dialog,
                            reinterpret_cast<HMENU>(1), nullptr, nullptr);
  HWND second = CreateWindow(u"Plain", u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 20, 10, 10, dialog,
                             reinterpret_cast<HMENU>(2), nullptr, nullptr);
  SetFocus(second);
  HWND other = Top(u"Plain");
  ASSERT_EQ(GetActiveWindow(), other);
  ShowWindow(second, SW_HIDE);  // a page switch, say, while the dialog is in the background
  SetActiveWindow(dialog);
  EXPECT_EQ(GetFocus(), first) << "not the hidden control";
}

TEST_F(ReentryTest, ADialogEndedWhileItStartsIsNeverShown) {
  HWND owner = Top(u"Plain");
  std::vector<uint8_t> bytes = EmptyTemplate();
  seen.clear();
  INT_PTR result = DialogBoxIndirectParam(nullptr, reinterpret_cast<const DLGTEMPLATE*>(bytes.data()),
                                          owner, EndAtOnce, 0);
  EXPECT_EQ(result, 7);
  EXPECT_EQ(GetActiveWindow(), owner);
  EXPECT_EQ(Count(owner, WM_ACTIVATE), 0) << "the owner never lost the activation";
}

TEST_F(ReentryTest, TemplatesCutShortAreRefusedWithinTheirResource) {
  platform::layout::Dialog layout{501, 100, 50, u"Cut", 10,
                                  {{1, platform::layout::Kind::Label, u"A label", 2, 2, 40, 10}}};
  std::vector<uint8_t> whole = platform::layout::BuildTemplate(layout);
  HINSTANCE module = platform::resources::CreateModule("cut");
  for (size_t keep : {size_t(20), whole.size() - 6}) {
    std::vector<uint8_t> cut(whole.begin(), whole.begin() + long(keep));
    platform::resources::AddDialog(module, 501, cut);
    EXPECT_EQ(CreateDialogParam(module, MAKEINTRESOURCE(501), nullptr, EndOnCommand, 0), nullptr) << keep;
    EXPECT_EQ(DialogBoxParam(module, MAKEINTRESOURCE(501), nullptr, EndOnCommand, 0), -1) << keep;
  }
  platform::resources::DestroyModule(module);
}

TEST_F(ReentryTest, CreationDataPastTheTemplatesEndIsRefused) {
  platform::layout::Dialog layout{502, 100, 50, u"Data", 10,
                                  {{1, platform::layout::Kind::Label, u"A", 2, 2, 40, 10}}};
  std::vector<uint8_t> bytes = platform::layout::BuildTemplate(layout);
  // The last word is the item's creation-data size: claim more than there is.
  bytes[bytes.size() - 2] = 64;
  platform::layout::TemplateHeader header;
  std::vector<platform::layout::TemplateItem> items;
  EXPECT_FALSE(platform::layout::ReadTemplate(bytes.data(), bytes.size(), &header, &items));
  bytes[bytes.size() - 2] = 0;
  EXPECT_TRUE(platform::layout::ReadTemplate(bytes.data(), bytes.size(), &header, &items));
}

}  // namespace
