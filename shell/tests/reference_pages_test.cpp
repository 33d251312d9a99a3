// The Conversion, Clothing size and Area codes pages inside the whole program: chosen from
// the Services menu, used by taps, keys and typing, left and come back to, and turned with
// the screen. Runs WendaroMain on the headless screen with scripted input.
#include <gtest/gtest.h>

#include <deque>
#include <functional>

#include "platform/backends/headless/headless.h"
#include "platform/window/resources.h"
#include "shell/main_window.h"
#include "tools/area_codes_page.h"
#include "tools/area_codes_table.h"
#include "tools/clothing_page.h"
#include "tools/conversion_page.h"
#include "tools/tests/page_host.h"

namespace {

using namespace pagetest;
using platform::headless::CallStep;
using platform::headless::Push;

std::deque<std::function<void()>> stages;  // checks and input still to run, in order

// Runs the next stage on the interface thread once the input queued before it is handled.
void RunNextStage() {
  if (stages.empty()) return;
  std::function<void()> stage = std::move(stages.front());
  stages.pop_front();
  stage();
  Push(CallStep(RunNextStage));
}

int ScreenHeight() { return GetSystemMetrics(SM_CYSCREEN); }

// The menu bar's Services button, then the page's item by keys.
void ChooseFromServices(int pageId) {
  Push(TapStep(20, ScreenHeight() - 13));
  for (int i = 0; i <= pageId; ++i) Push(KeyStep("Down"));
  Push(KeyStep("Return"));
}

HWND PageOf(DLGPROC proc) {
  HWND found = nullptr;
  struct Search {
    DLGPROC proc;
    HWND* found;
  } search{proc, &found};
  EnumWindows(
      [](HWND w, LPARAM p) {
        Search* s = reinterpret_cast<Search*>(p);
        if (GetWindowLong(w, DWL_DLGPROC) == LONG_PTR(s->proc)) *s->found = w;
        return TRUE;
      },
      LPARAM(&search));
  return found;
}

void Tap(HWND page, int id) {
  const POINT c = CentreOf(page, id);
  Push(TapStep(c.x, c.y));
}

class ReferencePagesInTheProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::test::StartHeadless(240, 320, 96);
    module = platform::resources::CreateModule("wendaro");
    RegisterShellResources(module);
  }
  void TearDown() override {
    stages.clear();
    platform::test::StopHeadless();
    platform::resources::DestroyModule(module);
  }
  int Run(std::vector<std::function<void()>> steps) {
    stages.assign(steps.begin(), steps.end());
    Push(CallStep(RunNextStage));
    const int code = WendaroMain(module);
    EXPECT_TRUE(stages.empty()) << stages.size() << " stages did not run";
    return code;
  }
  HINSTANCE module = nullptr;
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
        EXPECT_EQ(ExpectAtTemplate(module, clothing, IDD_CLOTHING_LANDSCAPE, "clothing, turned"), 11);
        ChooseFromServices(6);
      },
      [&] {
        // A page that was behind during the turn is laid out anew when it comes back.
        HWND list = GetDlgItem(areaCodes, IDC_AREA_LIST);
        EXPECT_EQ(ExpectAtTemplate(module, areaCodes, IDD_AREA_CODES_LANDSCAPE, "area codes, turned"), 3);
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
        EXPECT_EQ(ExpectAtTemplate(module, conversion, IDD_CONVERSION_LANDSCAPE, "conversion, turned"), 7);
        Push(TapStep(GetSystemMetrics(SM_CXSCREEN) - 18, 12));  // Done on the page ends the program
      },
  });
  EXPECT_EQ(code, 0);
  EXPECT_FALSE(IsWindow(conversion));
  EXPECT_FALSE(IsWindow(areaCodes));
}

}  // namespace
