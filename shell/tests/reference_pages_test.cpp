// The Conversion, Clothing size and Area codes pages inside the whole program: chosen from
// the Services menu, used by taps, keys and typing, left and come back to, and turned with
// the screen. Runs WendaroMain on the headless screen with scripted input.
#include "platform/controls/controls.h"
#include "shell/main_window.h"
#include "tests/support/page_test.h"
#include "tests/support/program_test.h"
#include "tools/area_codes_page.h"
#include "tools/area_codes_table.h"
#include "tools/clothing_page.h"
#include "tools/conversion_page.h"

namespace {

using namespace test_support;

int ScreenHeight() { return GetSystemMetrics(SM_CYSCREEN); }

// The menu bar's Services button, then the page's item by keys.
void ChooseFromServices(int pageId) {
  Push(TapStep(20, ScreenHeight() - 13));
  for (int i = 0; i <= pageId; ++i) Push(KeyStep("Down"));
  Push(KeyStep("Return"));
}

HWND PageOf(DLGPROC proc) {
  for (HWND w : TopLevelWindows())
    if (GetWindowLong(w, DWL_DLGPROC) == LONG_PTR(proc)) return w;
  return nullptr;
}

void Tap(HWND page, int id) {
  const POINT c = Centre(GetDlgItem(page, id));
  Push(TapStep(c.x, c.y));
}

class ReferencePagesInTheProgram : public ProgramTest {
 protected:
  ReferencePagesInTheProgram() : ProgramTest({"wendaro", RegisterShellResources, WendaroMain}) {}
  void SetUp() override { Start(240, 320, 96); }
};

TEST_F(ReferencePagesInTheProgram, EachPageWorksAndKeepsItsStateThroughATurn) {
  HWND conversion = nullptr, clothing = nullptr, areaCodes = nullptr;
  const int code = Run({
      [&] { ChooseFromServices(8); },
      [&] {
        conversion = PageOf(ConversionPageProc);
        ASSERT_TRUE(conversion);
        EXPECT_EQ(TextOf(conversion, IDC_CONV_RESULT), u"0.0328");
        Tap(conversion, IDC_CONV_KIND);  // open; Temperature is two below Length
        Push({KeyStep("Down"), KeyStep("Down"), KeyStep("Return")});
      },
      [&] {
        EXPECT_EQ(SelectedOf(conversion, IDC_CONV_KIND), u"Temperature");
        EXPECT_EQ(TextOf(conversion, IDC_CONV_RESULT), u"33.8");
        Tap(conversion, IDC_CONV_FROM);  // Kelvin is two below Centigrade
        Push({KeyStep("Down"), KeyStep("Down"), KeyStep("Return")});
      },
      [&] {
        EXPECT_EQ(TextOf(conversion, IDC_CONV_RESULT), u"-457.87");
        ChooseFromServices(6);
      },
      [&] {
        areaCodes = PageOf(AreaCodesPageProc);
        ASSERT_TRUE(areaCodes);
        EXPECT_EQ(GetFocus(), GetDlgItem(areaCodes, IDC_AREA_LIST)) << "the list has the focus";
        Push(TypeStep("Sw"));
      },
      [&] {
        HWND list = GetDlgItem(areaCodes, IDC_AREA_LIST);
        WCHAR name[COUNTRY_FIELD_UNITS] = {};
        ListView_GetItemText(list, ListView_GetNextItem(list, -1, LVNI_SELECTED), 0, name, COUNTRY_FIELD_UNITS);
        EXPECT_EQ(std::u16string(name), u"Swaziland");
        ChooseFromServices(7);
      },
      [&] {
        clothing = PageOf(ClothingSizePageProc);
        ASSERT_TRUE(clothing);
        Tap(clothing, IDC_CLOTHING_KIND);  // Dresses is three below Bras
        Push({KeyStep("Down"), KeyStep("Down"), KeyStep("Down"), KeyStep("Return")});
      },
      [&] {
        EXPECT_EQ(TextOf(clothing, IDC_CLOTHING_TITLE), u"Women:Dresses Coats & Skirts");
        Push(platform::headless::RotateStep());
      },
      [&] {
        ASSERT_EQ(GetSystemMetrics(SM_CXSCREEN), 320);
        EXPECT_EQ(TextOf(clothing, IDC_CLOTHING_TITLE), u"Women:Dresses Coats & Skirts");
        EXPECT_EQ(ExpectAtTemplate(module_, clothing, IDD_CLOTHING_LANDSCAPE, "clothing, turned"), 11);
        ChooseFromServices(6);
      },
      [&] {
        // A page that was behind during the turn is laid out anew when it comes back.
        HWND list = GetDlgItem(areaCodes, IDC_AREA_LIST);
        EXPECT_EQ(ExpectAtTemplate(module_, areaCodes, IDD_AREA_CODES_LANDSCAPE, "area codes, turned"), 3);
        EXPECT_EQ(ListView_GetColumnWidth(list, 0), 102);
        EXPECT_EQ(ListView_GetColumnWidth(list, 1), 90);
        EXPECT_EQ(ListView_GetColumnWidth(list, 2), 90);
        EXPECT_EQ(ListView_GetNextItem(list, -1, LVNI_SELECTED), ListView_GetNextItem(list, -1, LVNI_FOCUSED));
        Push({platform::headless::WaitStep(1500), TypeStep("Swi")});
      },
      [&] {
        HWND list = GetDlgItem(areaCodes, IDC_AREA_LIST);
        WCHAR name[COUNTRY_FIELD_UNITS] = {};
        ListView_GetItemText(list, ListView_GetNextItem(list, -1, LVNI_SELECTED), 0, name, COUNTRY_FIELD_UNITS);
        EXPECT_EQ(std::u16string(name), u"Switzerland") << "typing still finds after coming back";
        ChooseFromServices(8);
      },
      [&] {
        EXPECT_EQ(PageOf(ConversionPageProc), conversion) << "the same window";
        EXPECT_EQ(SelectedOf(conversion, IDC_CONV_KIND), u"Temperature");
        EXPECT_EQ(SelectedOf(conversion, IDC_CONV_FROM), u"Kelvin");
        EXPECT_EQ(TextOf(conversion, IDC_CONV_RESULT), u"-457.87");
        EXPECT_EQ(ExpectAtTemplate(module_, conversion, IDD_CONVERSION_LANDSCAPE, "conversion, turned"), 7);
        Push(TapStep(GetSystemMetrics(SM_CXSCREEN) - 18, 12));  // Done on the page ends the program
      },
  });
  EXPECT_EQ(code, 0);
  EXPECT_FALSE(IsWindow(conversion));
  EXPECT_FALSE(IsWindow(areaCodes));
}

}  // namespace
