// The tab control: nine tabs on a screen-wide control scroll with the arrows, a tap sends
// TCN_SELCHANGING then TCN_SELCHANGE, TCM_SETCURSEL is silent, Left/Right move the choice.
#include "platform/controls/tests/list_harness.h"

using namespace harness;

namespace {

constexpr int kId = 1001;
const char16_t* const kTabs[] = {u"Clocks", u"Weather", u"Map ", u"Tips", u"Pockagelist", u"Currencies",
                                 u"AreaCodes", u"ClothingSize", u"Conversion"};

class TabControl : public Screen {
 protected:
  HWND Make(DWORD style = TCS_BOTTOM) {
    HWND t = Child(WC_TABCONTROL, style | WS_TABSTOP, 0, 30, 240, 264, kId);
    for (int i = 0; i < 9; ++i) {
      TCITEM item{};
      item.mask = TCIF_TEXT;
      item.pszText = const_cast<WCHAR*>(kTabs[i]);
      EXPECT_EQ(TabCtrl_InsertItem(t, i, &item), i);
    }
    return t;
  }
  static RECT TabRect(HWND t, int i) {
    RECT r{};
    SendMessage(t, TCM_GETITEMRECT, WPARAM(i), LPARAM(&r));
    return r;
  }
  static POINT Screen(HWND t, int x, int y) {
    POINT p{x, y};
    ClientToScreen(t, &p);
    return p;
  }
  std::vector<UINT> TabCodes() { return CodesExcept(WM_NOTIFY, {}); }
};

TEST_F(TabControl, NineTabsScrollWithTheArrows) {
  HWND t = Make();
  EXPECT_EQ(TabCtrl_GetItemCount(t), 9);
  EXPECT_EQ(TabCtrl_GetCurSel(t), 0) << "the first tab comes in selected";
  RECT client;
  GetClientRect(t, &client);
  EXPECT_EQ(client.bottom, 264) << "the client rectangle is the whole control";
  const RECT first = TabRect(t, 0);
  EXPECT_EQ(first.bottom, client.bottom) << "tabs along the bottom";
  EXPECT_GT(TabRect(t, 8).right, client.right) << "nine tabs do not fit in 240 pixels";
  Shot("tab-start");

  // The right arrow sits at the right end of the tab row.
  const POINT right = Screen(t, client.right - 4, (first.top + first.bottom) / 2);
  std::vector<Step> taps(12, Tap(right.x, right.y));
  Run(taps);
  const RECT last = TabRect(t, 8);
  EXPECT_LT(last.right, client.right - 20) << "scrolled far enough to show the last tab";
  EXPECT_LT(TabRect(t, 0).right, 0);
  EXPECT_TRUE(Codes(WM_NOTIFY).empty()) << "scrolling selects nothing";
  Shot("tab-scrolled");

  const POINT conversion = Screen(t, (last.left + last.right) / 2, (last.top + last.bottom) / 2);
  Run({Tap(conversion.x, conversion.y)});
  EXPECT_EQ(TabCtrl_GetCurSel(t), 8);
  EXPECT_EQ(TabCodes(), (std::vector<UINT>{TCN_SELCHANGING, TCN_SELCHANGE}));
  Shot("tab-conversion");

  const POINT left = Screen(t, client.right - 20, (first.top + first.bottom) / 2);
  Run(std::vector<Step>(12, Tap(left.x, left.y)));
  EXPECT_EQ(TabRect(t, 0).left, 0);
}

TEST_F(TabControl, SetCurSelIsSilentAndScrollsTheTabIntoView) {
  HWND t = Make();
  EXPECT_EQ(TabCtrl_SetCurSel(t, 7), 0);
  EXPECT_EQ(TabCtrl_GetCurSel(t), 7);
  EXPECT_EQ(TabCtrl_SetCurSel(t, 12), -1);
  EXPECT_EQ(TabCtrl_GetCurSel(t), 7);
  EXPECT_TRUE(Codes(WM_NOTIFY).empty());
  RECT client;
  GetClientRect(t, &client);
  EXPECT_GE(TabRect(t, 7).left, 0);
  EXPECT_LE(TabRect(t, 7).right, client.right);
}

TEST_F(TabControl, LeftAndRightMoveTheSelectionWhenFocused) {
  HWND t = Make();
  SetFocus(t);
  Run({Key("Right"), Key("Right"), Key("Left")});
  EXPECT_EQ(TabCtrl_GetCurSel(t), 1);
  EXPECT_EQ(TabCodes(), (std::vector<UINT>{TCN_SELCHANGING, TCN_SELCHANGE, TCN_SELCHANGING, TCN_SELCHANGE,
                                           TCN_SELCHANGING, TCN_SELCHANGE}));
  Run({Key("Left"), Key("Left")});
  EXPECT_EQ(TabCtrl_GetCurSel(t), 0);
  EXPECT_EQ(SendMessage(t, WM_GETDLGCODE, 0, 0), DLGC_WANTARROWS);
}

TEST_F(TabControl, TheParentMayRefuseTheChange) {
  HWND t = Make();
  NotifyAnswer() = TRUE;
  const RECT r = TabRect(t, 1);
  const POINT p = Screen(t, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
  Run({Tap(p.x, p.y)});
  EXPECT_EQ(TabCtrl_GetCurSel(t), 0);
  EXPECT_EQ(TabCodes(), std::vector<UINT>{TCN_SELCHANGING});
}

TEST_F(TabControl, TheDisplayAreaLiesOnTheTabRowsOtherSide) {
  HWND bottom = Make();
  RECT r{0, 0, 240, 264};
  TabCtrl_AdjustRect(bottom, FALSE, &r);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.bottom, TabRect(bottom, 0).top);
  TabCtrl_AdjustRect(bottom, TRUE, &r);
  EXPECT_EQ(r.bottom, 264);

  DestroyWindow(bottom);
  HWND top = Make(0);
  RECT t{0, 0, 240, 100};
  TabCtrl_AdjustRect(top, FALSE, &t);
  EXPECT_EQ(t.top, TabRect(top, 0).bottom);
  EXPECT_EQ(t.bottom, 100);
  Shot("tab-top");
}

}  // namespace

namespace {

// The row reads as one strip: a line along its top over every unselected tab, broken only
// where the selected tab opens into the display area, and between tabs one thin line, as
// thin as the selected tab's outline.
TEST_F(TabControl, TheRowIsOneStripWithThinSeparators) {
  for (int selected : {0, 2}) {
    HWND t = Make();
    TabCtrl_SetCurSel(t, selected);
    platform::test::Pump();
    const uint32_t black = 0x000000;
    auto at = [&](int x, int y) { return platform::win::S().screen.At(int(Screen(t, x, y).x), int(Screen(t, x, y).y)); };
    const RECT sel = TabRect(t, selected);
    const int top = sel.top;  // the strip's first row
    for (int i = 0; i < 4; ++i) {
      if (i == selected) continue;
      const RECT r = TabRect(t, i);
      for (int x = r.left; x < r.right; ++x)
        EXPECT_EQ(at(x, top), black) << "the strip's top line over tab " << i << " at x " << x;
    }
    for (int x = sel.left + 1; x < sel.right - 1; ++x)
      EXPECT_NE(at(x, top), black) << "the selected tab opens into the display area at x " << x;
    // Between two tabs, on a row halfway down: one black column, never two side by side.
    const int y = (sel.top + sel.bottom) / 2;
    for (int i = 0; i < 3; ++i) {
      const int edge = TabRect(t, i).right;
      const int dark = (at(edge - 1, y) == black) + (at(edge, y) == black);
      EXPECT_EQ(dark, 1) << "separator after tab " << i << ", selected " << selected;
    }
    DestroyWindow(t);
  }
}

}  // namespace
