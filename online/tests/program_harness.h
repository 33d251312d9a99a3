// The whole program on the headless screen for the page tests: WendaroMain runs while
// stages choose pages from the Services menu, tap controls and answer message boxes.
#pragma once

#include <string>
#include <vector>

#include "online/tests/online_harness.h"
#include "online/weather_cache.h"
#include "online/weather_fetch.h"
#include "online/weather_page.h"
#include "online/weather_state.h"
#include "platform/window/resources.h"
#include "shell/main_window.h"

namespace online_test {

inline int ScreenWidth() { return GetSystemMetrics(SM_CXSCREEN); }
inline int ScreenHeight() { return GetSystemMetrics(SM_CYSCREEN); }

// The top-level window whose dialog procedure is `proc`, or null.
inline HWND FindDialog(DLGPROC proc) {
  for (platform::win::Window* t : platform::win::S().topLevels)
    if (GetWindowLong(t->handle, DWL_DLGPROC) == LONG_PTR(proc)) return t->handle;
  return nullptr;
}

// Chooses page `pageId` from the menu bar's Services popup by keys.
inline void ChooseFromServices(int pageId) {
  Push(TapStep(20, ScreenHeight() - 13));
  for (int i = 0; i <= pageId; ++i) Push(KeyStep("Down"));
  Push(KeyStep("Return"));
}

inline HWND Tabs() {
  for (platform::win::Window* t : platform::win::S().topLevels)
    if (HWND found = GetDlgItem(t->handle, 1001)) return found;
  return nullptr;
}

// A point of the tab control's scroll arrows: `right` for the one that shows later tabs.
inline POINT TabArrow(bool right) {
  RECT client{}, first{};
  GetClientRect(Tabs(), &client);
  SendMessage(Tabs(), TCM_GETITEMRECT, 0, LPARAM(&first));
  POINT arrow{right ? client.right - 5 : client.right - 20, (first.top + first.bottom) / 2};
  ClientToScreen(Tabs(), &arrow);
  return arrow;
}

// Taps tab `index` once it is in view, else the right arrow first.
inline void TapTabWhenInView(int index, int tries) {
  RECT r{}, client{};
  SendMessage(Tabs(), TCM_GETITEMRECT, WPARAM(index), LPARAM(&r));
  GetClientRect(Tabs(), &client);
  if ((r.left >= 0 && r.right <= client.right - 34) || tries > 9) {
    POINT centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ClientToScreen(Tabs(), &centre);
    Push(TapStep(centre.x, centre.y));
    return;
  }
  const POINT on = TabArrow(true);
  Push(TapStep(on.x, on.y));
  Push(CallStep([index, tries] { TapTabWhenInView(index, tries + 1); }));
}

// Taps tab `index` of the main dialog as a person would: the row scrolled back to its
// start, then on with the right arrow until the tab is in view.
inline void TapTab(int index) {
  const POINT back = TabArrow(false);
  for (int i = 0; i < 9; ++i) Push(TapStep(back.x, back.y));
  Push(CallStep([index] { TapTabWhenInView(index, 0); }));
}

// The navigation bar's Done ("ok") button of the dialog in front.
inline void TapOk() { Push(TapStep(ScreenWidth() - 18, 12)); }

// Opens a drop-down list by a tap and chooses its entry `index` by keys.
inline void ChooseEntry(HWND list, int index) {
  Tap(list);
  Push(KeyStep("Home"));
  for (int i = 0; i < index; ++i) Push(KeyStep("Down"));
  Push(KeyStep("Return"));
}

inline bool Shown(HWND dialog, int id) { return IsWindowVisible(GetDlgItem(dialog, id)) != FALSE; }
inline std::u16string TextOf(HWND dialog, int id) { return WindowText(GetDlgItem(dialog, id)); }

inline std::string Show(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.right - r.left) + "x" +
         std::to_string(r.bottom - r.top);
}
// A control's rectangle in its dialog's client pixels, and where a template puts it.
inline std::string Placed(HWND dialog, int id) {
  RECT r{};
  GetWindowRect(GetDlgItem(dialog, id), &r);
  POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
  MapWindowPoints(nullptr, dialog, corners, 2);
  return Show(RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y});
}
inline std::string FromTemplate(HWND dialog, int x, int y, int cx, int cy) {
  RECT r{x, y, x + cx, y + cy};
  MapDialogRect(dialog, &r);
  return Show(r);
}

class ProgramTest : public OnlineTest {
 protected:
  void SetUp() override {
    OnlineTest::SetUp();
    module = platform::resources::CreateModule("wendaro");
    RegisterShellResources(module);
    updateBusy = false;
    weatherCancel = false;
  }
  void TearDown() override {
    OnlineTest::TearDown();
    platform::resources::DestroyModule(module);
  }

  // Runs the program while the stages run; returns its exit code.
  int RunProgram(Stages& stages) {
    return stages.Run([this] { return WendaroMain(module); });
  }

  // A weather.ttr whose every day text names its city and day ("old 7/2"), and its bytes.
  std::string PutOldWeather() {
    static WeatherCache image;
    std::memset(&image, 0, sizeof image);
    for (int r = 0; r < CITY_RECORDS; ++r)
      for (int d = 0; d < FORECAST_DAYS; ++d) {
        const std::u16string text = OldDay(r, d);
        std::memcpy(image.cities[r].days[d], text.c_str(), (text.size() + 1) * sizeof(WCHAR));
      }
    const std::string bytes(reinterpret_cast<const char*>(&image), sizeof image);
    Put("weather.ttr", bytes);
    return bytes;
  }
  static std::u16string OldDay(int city, int day) { return U("old " + std::to_string(city) + "/" + std::to_string(day)); }

  HINSTANCE module = nullptr;
};

}  // namespace online_test
