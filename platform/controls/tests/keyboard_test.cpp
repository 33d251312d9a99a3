// The keyboard as a person meets it on a page: a modeless dialog shown while a modal dialog
// runs its loop, as the pages are under the main dialog. Tab and Shift+Tab move the focus
// between tab stops in template order, arrows move within a radio group, F4 and Alt+Down
// open a drop-down list, and the wheel scrolls open lists and list views.
#include "platform/controls/tests/test_host.h"

namespace controls_test {
namespace {

using platform::headless::CallStep;
using platform::headless::KeyStep;
using platform::headless::WheelStep;
using platform::layout::Kind;

constexpr int kEdit = 10, kRadio1 = 11, kRadio2 = 12, kRadio3 = 13, kCheck = 14, kCombo = 15, kList = 16;

HWND page = nullptr;      // the modeless dialog
int pageCommands = 0;     // IDOK and IDCANCEL that reached the page

INT_PTR PageProc(HWND, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) return TRUE;
  if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) ++pageCommands;
  return FALSE;
}

std::vector<uint8_t> pageTemplate;

// The modal "main" dialog: it shows the page owned by it, as the shell shows its pages.
INT_PTR MainProc(HWND dialog, UINT message, WPARAM, LPARAM) {
  if (message != WM_INITDIALOG) return FALSE;
  page = CreateDialogIndirectParam(nullptr, reinterpret_cast<const DLGTEMPLATE*>(pageTemplate.data()), dialog,
                                   PageProc, 0);
  ShowWindow(page, SW_SHOW);
  return TRUE;
}

void EndMain() { EndDialog(GetWindow(page, GW_OWNER), 0); }

class Keyboard : public HostTest {
 protected:
  // Runs the main dialog modally; `steps` run while it does, then it ends (unless `end` is
  // false: then the steps end it with EndMain).
  void RunModal(std::vector<Step> steps, bool end = true) {
    platform::layout::Dialog layout{901, 137, 150, u"Page", 10, {
        {kEdit, Kind::Edit, u"", 4, 4, 60, 12},
        {kRadio1, Kind::RadioButton, u"One", 4, 20, 60, 10, WS_GROUP | WS_TABSTOP},
        {kRadio2, Kind::RadioButton, u"Two", 4, 32, 60, 10},
        {kRadio3, Kind::RadioButton, u"Three", 4, 44, 60, 10},
        {kCheck, Kind::CheckBox, u"Check", 4, 56, 60, 10, WS_GROUP | WS_TABSTOP},
        {kCombo, Kind::DropList, nullptr, 4, 70, 60, 60},
        {kList, Kind::ListView, nullptr, 70, 4, 60, 40, LVS_REPORT | LVS_NOCOLUMNHEADER | WS_TABSTOP},
    }};
    pageTemplate = platform::layout::BuildTemplate(layout);
    platform::layout::Dialog main{902, 137, 150, u"Main", 10, {}};
    std::vector<uint8_t> mainTemplate = platform::layout::BuildTemplate(main);
    pageCommands = 0;
    if (end) steps.push_back(CallStep(EndMain));
    Push(std::move(steps));
    DialogBoxIndirectParam(nullptr, reinterpret_cast<const DLGTEMPLATE*>(mainTemplate.data()), nullptr, MainProc, 0);
  }
};

// The id of the focused control, recorded into `seen` by a step.
Step Record(std::vector<int>* seen) {
  return CallStep([seen] { seen->push_back(GetDlgCtrlID(GetFocus())); });
}

TEST_F(Keyboard, TabAndShiftTabFollowTheTemplatesTabStops) {
  std::vector<int> seen;
  RunModal({CallStep([] { SetFocus(GetDlgItem(page, kEdit)); }), Record(&seen),
            KeyStep("Tab"), Record(&seen), KeyStep("Tab"), Record(&seen), KeyStep("Tab"), Record(&seen),
            KeyStep("Tab"), Record(&seen), KeyStep("Tab"), Record(&seen),
            KeyStep("Shift+Tab"), Record(&seen), KeyStep("Shift+Tab"), Record(&seen)});
  EXPECT_EQ(seen, (std::vector<int>{kEdit, kRadio1, kCheck, kCombo, kList, kEdit, kList, kCombo}));
}

TEST_F(Keyboard, ArrowsMoveWithinARadioGroupAndReturnStaysWithThePage) {
  std::vector<int> seen;
  std::vector<UINT> checked;
  auto recordCheck = [&checked] {
    return CallStep([&checked] { checked.push_back(IsDlgButtonChecked(page, kRadio2)); });
  };
  RunModal({CallStep([] { SetFocus(GetDlgItem(page, kRadio1)); }), KeyStep("Down"), Record(&seen), recordCheck(),
            KeyStep("Down"), KeyStep("Down"), Record(&seen), KeyStep("Up"), Record(&seen), recordCheck(),
            KeyStep("Return"), KeyStep("Escape")});
  EXPECT_EQ(seen, (std::vector<int>{kRadio2, kRadio1, kRadio3}))
      << "Down twice from Two wraps round the group to One, Up goes back to Three";
  EXPECT_EQ(checked, (std::vector<UINT>{BST_CHECKED, BST_UNCHECKED})) << "the focused radio button is chosen";
  EXPECT_EQ(pageCommands, 0) << "Return and Escape are no commands of a page";
}

TEST_F(Keyboard, F4AndAltDownOpenADropDownList) {
  struct Case { const char* key; } cases[] = {{"F4"}, {"Alt+Down"}};
  for (const Case& c : cases) {
    bool opened = false, closed = false;
    const std::string key = c.key;
    RunModal({CallStep([] {
                HWND combo = GetDlgItem(page, kCombo);
                for (const char16_t* city : {u"Lima", u"Oslo"}) SendMessage(combo, CB_ADDSTRING, 0, LPARAM(city));
                SetFocus(combo);
              }),
              KeyStep(key), CallStep([&] { opened = SendDlgItemMessage(page, kCombo, CB_GETDROPPEDSTATE, 0, 0); }),
              KeyStep(key), CallStep([&] { closed = !SendDlgItemMessage(page, kCombo, CB_GETDROPPEDSTATE, 0, 0); })});
    EXPECT_TRUE(opened) << c.key;
    EXPECT_TRUE(closed) << c.key << " again closes it";
  }
}

// Each step queues the next one after the input it queued, so that it sees the result.
TEST_F(Keyboard, TheWheelScrollsAnOpenListAndAListView) {
  static int listTop, viewTop;
  listTop = viewTop = -1;
  auto readView = [] {
    viewTop = ListView_GetTopIndex(GetDlgItem(page, kList));
    EndMain();
  };
  auto readList = [readView] {
    HWND list = GetCapture();
    listTop = list ? int(SendMessage(list, LB_GETTOPINDEX, 0, 0)) : -1;
    SendDlgItemMessage(page, kCombo, CB_SHOWDROPDOWN, FALSE, 0);
    const POINT c = Centre(GetDlgItem(page, kList));
    Push({WheelStep(c.x, c.y, -2), CallStep(readView)});
  };
  auto wheelOnList = [readList] {
    // Over the open list, three notches down scroll it nine rows.
    const POINT c = Centre(GetCapture());
    Push({WheelStep(c.x, c.y, -3), CallStep(readList)});
  };
  RunModal({CallStep([wheelOnList] {
              HWND combo = GetDlgItem(page, kCombo);
              for (int i = 0; i < 30; ++i) {
                const std::u16string text = u"City " + std::u16string(1, char16_t(u'A' + i % 26)) + char16_t(u'a' + i / 26);
                SendMessage(combo, CB_ADDSTRING, 0, LPARAM(text.c_str()));
              }
              HWND lv = GetDlgItem(page, kList);
              LVCOLUMN col{};
              col.mask = LVCF_WIDTH;
              col.cx = 80;
              SendMessage(lv, LVM_INSERTCOLUMN, 0, LPARAM(&col));
              for (int i = 0; i < 30; ++i) {
                LVITEM item{};
                item.mask = LVIF_TEXT;
                item.iItem = i;
                item.pszText = const_cast<WCHAR*>(u"row");
                SendMessage(lv, LVM_INSERTITEM, 0, LPARAM(&item));
              }
              SetFocus(combo);
              Push({KeyStep("F4"), CallStep(wheelOnList)});
            })},
           false);
  EXPECT_EQ(listTop, 9);
  EXPECT_EQ(viewTop, 6);
}

}  // namespace
}  // namespace controls_test
