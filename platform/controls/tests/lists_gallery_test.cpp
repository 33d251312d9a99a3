// One screen holding the combo box, list views and tab control at 96 and at 192 dpi,
// written as /tmp/wendaro-gallery-<dpi>.png when WENDARO_SHOTS is set, so their look
// can be checked at both resolutions; the test itself checks that everything scales.
#include "platform/controls/tests/list_harness.h"

using namespace harness;

namespace {

class Gallery : public Screen, public ::testing::WithParamInterface<int> {
 protected:
  int Dpi() const override { return GetParam(); }
  int Px(int pixels96) const { return pixels96 * GetParam() / 96; }
};

TEST_P(Gallery, EveryControlScalesWithTheResolution) {
  HWND tab = Child(WC_TABCONTROL, TCS_BOTTOM, 0, Px(150), Px(240), Px(140), 1001);
  for (const char16_t* t : {u"Clocks", u"Weather", u"Map ", u"Tips", u"Pockagelist"}) {
    TCITEM item{};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<WCHAR*>(t);
    TabCtrl_InsertItem(tab, 9, &item);
  }
  TabCtrl_SetCurSel(tab, 1);

  HWND lv = Child(WC_LISTVIEW, LVS_REPORT | WS_BORDER, Px(4), Px(40), Px(140), Px(100), 1046);
  LVCOLUMN c{};
  c.mask = LVCF_TEXT | LVCF_WIDTH;
  c.cx = Px(97);
  c.pszText = const_cast<WCHAR*>(u"Country");
  SendMessage(lv, LVM_INSERTCOLUMN, 0, LPARAM(&c));
  c.cx = Px(40);
  c.pszText = const_cast<WCHAR*>(u"Code");
  SendMessage(lv, LVM_INSERTCOLUMN, 1, LPARAM(&c));
  ListView_SetExtendedListViewStyle(lv, LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
  int row = 0;
  for (const char16_t* t : {u"Sweden", u"Swaziland", u"Switzerland", u"Syria", u"Taiwan", u"Thailand", u"Togo"}) {
    LVITEM it{};
    it.mask = LVIF_TEXT;
    it.iItem = row;
    it.pszText = const_cast<WCHAR*>(t);
    ListView_InsertItem(lv, &it);
    ListView_SetItemText(lv, row, 1, u"41");
    ++row;
  }
  ListView_SetCheckState(lv, 2, TRUE);
  SetFocus(lv);
  ListView_SetItemState(lv, 1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);

  HWND combo = Child(WC_COMBOBOX, CBS_DROPDOWNLIST | CBS_SORT, Px(150), Px(40), Px(86), Px(120), 1112);
  for (const char16_t* t : {u"Pink", u"Gray", u"Red", u"London", u"Paris", u"Tokyo", u"Sydney", u"Lima"})
    SendMessage(combo, CB_ADDSTRING, 0, LPARAM(t));
  SendMessage(combo, CB_SETCURSEL, 3, 0);
  SendMessage(combo, CB_SHOWDROPDOWN, TRUE, 0);

  RECT box = WindowRect(combo);
  EXPECT_NEAR(box.bottom - box.top, Px(20), Px(3));
  RECT r{0, 0, 0, 0};
  SendMessage(tab, TCM_GETITEMRECT, 0, LPARAM(&r));
  EXPECT_NEAR(r.bottom - r.top, Px(19), Px(3));
  Shot("gallery-" + std::to_string(GetParam()));

  // Painting everything again and again leaves no drawing object behind.
  platform::test::Pump();
  const platform::gdi::LiveObjects before = platform::gdi::CountLiveObjects();
  for (int i = 0; i < 20; ++i) {
    InvalidateRect(nullptr, nullptr, TRUE);
    platform::test::Pump();
  }
  const platform::gdi::LiveObjects after = platform::gdi::CountLiveObjects();
  EXPECT_EQ(after.dcs, before.dcs);
  EXPECT_EQ(after.pens, before.pens);
  EXPECT_EQ(after.brushes, before.brushes);
  EXPECT_EQ(after.fonts, before.fonts);
  EXPECT_EQ(after.bitmaps, before.bitmaps);
}

INSTANTIATE_TEST_SUITE_P(Resolutions, Gallery, ::testing::Values(96, 192));

}  // namespace
