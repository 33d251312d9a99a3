// What the Today item's tests share: a host window that answers the item's two messages,
// the item loaded by its device path and laid out as a host does, the picture the item
// should draw, and small helpers for pixels, paints, taps and plugin.ini.
#pragma once

#include <filesystem>
#include <string>

#include "platform/controls/controls.h"
#include "platform/gdi/gdi.h"
#include "platform/shell/library.h"
#include "platform/shell/today.h"
#include "platform/system/clock.h"
#include "platform/system/device_path.h"
#include "platform/system/memory.h"
#include "platform/window/internal.h"
#include "platform/window/resources.h"
#include "tests/support/headless_test.h"
#include "tests/support/zones.h"

namespace today_test {

using test_support::Centre;
using test_support::Chosen;
using test_support::FixedZone;
using test_support::Scaled;
using test_support::ScreenPixel;
using test_support::TextOf;
using test_support::WindowRect;

constexpr const WCHAR* kItemLibrary = u"\\Program Files\\Tarvo\\Wendaro\\todayitem.dll";
constexpr COLORREF kTextColour = RGB(0x10, 0x20, 0x80);  // what the host answers TODAYM_GETCOLOR with
constexpr uint32_t kWatermark = 0xE0F0D0;                // what it paints the background with (0xRRGGBB)

inline std::string ItemLibraryFile() { return std::string(WENDARO_LIBRARY_DIR) + "/libtodayitem.so"; }

inline uint32_t Rgb(COLORREF c) { return (uint32_t(GetRValue(c)) << 16) | (uint32_t(GetGValue(c)) << 8) | GetBValue(c); }

inline int CountColour(const RECT& r, COLORREF colour) {
  int n = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) n += ScreenPixel(x, y) == Rgb(colour);
  return n;
}

// Pixels of the screen in r that are not the background.
inline int InkIn(const RECT& r) {
  int n = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) n += ScreenPixel(x, y) != kWatermark;
  return n;
}

// The navigation bar's "ok", which sends IDOK to the shell dialog in front.
inline void TapOk() {
  platform::headless::Push(platform::headless::TapStep(GetSystemMetrics(SM_CXSCREEN) - Scaled(19), Scaled(13)));
}

// Paints of one window, counted through a subclass.
inline int& PaintCount() {
  static int count = 0;
  return count;
}
inline WNDPROC& CountedProc() {
  static WNDPROC proc = nullptr;
  return proc;
}
inline LRESULT CountingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) ++PaintCount();
  return CallWindowProc(CountedProc(), window, message, wParam, lParam);
}
inline void CountPaints(HWND window) {
  PaintCount() = 0;
  CountedProc() = WNDPROC(SetWindowLong(window, GWL_WNDPROC, LONG_PTR(CountingProc)));
}
inline int TakePaints() {
  const int n = PaintCount();
  PaintCount() = 0;
  return n;
}

// The figures the refresh query compares, read as the item reads them.
struct Figures {
  DWORD memoryLoad = 0;
  DWORD storageUse = 0;
  bool operator==(const Figures& o) const { return memoryLoad == o.memoryLoad && storageUse == o.storageUse; }
};
inline Figures ReadFigures() {
  Figures f;
  MEMORYSTATUS status{};
  GlobalMemoryStatus(&status);
  f.memoryLoad = status.dwMemoryLoad;
  STORE_INFORMATION store{};
  if (GetStoreInformation(&store) && store.dwStoreSize)
    f.storageUse = DWORD(double(store.dwStoreSize - store.dwFreeSize) / double(store.dwStoreSize) * 100.0);
  return f;
}

// The host side of the protocol: the text colour and a plain background.
inline LRESULT HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == TODAYM_GETCOLOR) return wParam == TODAYCOLOR_TEXT ? LRESULT(kTextColour) : LRESULT(RGB(0, 0, 0));
  if (message == TODAYM_DRAWWATERMARK) {
    const auto* info = reinterpret_cast<const TODAYDRAWWATERMARKINFO*>(lParam);
    HBRUSH brush = CreateSolidBrush(RGB(kWatermark >> 16, (kWatermark >> 8) & 0xFF, kWatermark & 0xFF));
    FillRect(info->hdc, &info->rc, brush);
    DeleteObject(brush);
    return TRUE;
  }
  return DefWindowProc(window, message, wParam, lParam);
}

// What the item should show: drawn by the test in a bitmap of the item's size.
class Expected {
 public:
  Expected(int w, int h) : width(w), height(h) {
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ = CreateCompatibleBitmap(dc_, w, h);
    old_ = SelectObject(dc_, bitmap_);
    RECT all{0, 0, w, h};
    HBRUSH brush = CreateSolidBrush(RGB(kWatermark >> 16, (kWatermark >> 8) & 0xFF, kWatermark & 0xFF));
    FillRect(dc_, &all, brush);
    DeleteObject(brush);
    SetTextColor(dc_, kTextColour);
    SetBkMode(dc_, TRANSPARENT);
  }
  ~Expected() {
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  // Left- and top-aligned in the rectangle from (x, y) to (right, the foot).
  void Text(int x, int y, int right, const WCHAR* text) {
    RECT r{x, y, right, height};
    DrawText(dc_, text, -1, &r, DT_LEFT | DT_TOP | DT_NOPREFIX | DT_END_ELLIPSIS);
  }
  // One line of the item: a name left of `column`, a time from it.
  void Line(int left, int column, int top, const WCHAR* name, const WCHAR* time) {
    Text(left, top, column, name);
    Text(column, top, width, time);
  }
  // The library's icon 101 at size × size.
  void Icon(int x, int y, int size) {
    HICON icon = HICON(LoadImage(module, MAKEINTRESOURCE(101), IMAGE_ICON, size, size, 0));
    DrawIconEx(dc_, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL);
    DestroyIcon(icon);
  }
  uint32_t At(int x, int y) const { return GetPixel(dc_, x, y) == CLR_INVALID ? 0 : Rgb(GetPixel(dc_, x, y)); }

  static inline HINSTANCE module = nullptr;
  const int width, height;

 private:
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ old_;
};

// The item as it stands at 96 dots per inch, 240 pixels wide: the icon, the local time
// and the city lines that are given (a null name leaves its line empty).
inline void Item96(Expected& want, const WCHAR* local, const WCHAR* name1 = nullptr, const WCHAR* time1 = nullptr,
                   const WCHAR* name2 = nullptr, const WCHAR* time2 = nullptr) {
  want.Icon(2, 0, 16);
  want.Line(30, 140, 0, u"Local Time:", local);
  if (name1) want.Line(30, 140, 16, name1, time1);
  if (name2) want.Line(30, 140, 33, name2, time2);
}

class ItemTest : public test_support::HeadlessTest {
 protected:
  void Start(int width, int height, int dpi, const char* clockUtc = test_support::kClockUtc) {
    StartScreen(width, height, dpi, clockUtc);
    platform::clock::SetLocalTimeZone("UTC");
    std::filesystem::create_directories(ProgramFile(""));
  }

  // The host destroys the item's window before the library goes.
  void Stop() override {
    if (host_ && IsWindow(host_)) DestroyWindow(host_);
    host_ = nullptr;
    if (module_) FreeLibrary(module_);
    module_ = Expected::module = nullptr;
    item_ = nullptr;
    HeadlessTest::Stop();
  }

  static void PutPlugin(const std::string& text) { Put("plugin.ini", text); }

  // Loads the library, asks it for its window under a full-width host and, with `query`,
  // sizes it by the first refresh query as a host does.
  HWND Create(bool query = true) {
    module_ = Expected::module = LoadLibrary(kItemLibrary);
    EXPECT_NE(module_, nullptr) << "last error " << GetLastError();
    if (!module_) return nullptr;
    WNDCLASS wc{};
    wc.lpfnWndProc = HostProc;
    wc.hbrBackground = HBRUSH(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = u"TodayItemTestHost";
    RegisterClass(&wc);
    const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
    host_ = CreateWindowEx(0, u"TodayItemTestHost", u"Today", WS_POPUP | WS_VISIBLE, 0, 0, w, h, nullptr, nullptr,
                           nullptr, nullptr);
    record_ = TODAYLISTITEM{};
    record_.tlit = tlitCustom;
    record_.fEnabled = TRUE;
    record_.hinstDLL = module_;
    auto initialize = platform::library::AsProc<PFNCUSTOMINITIALIZEITEM>(GetProcAddress(module_, MAKEINTRESOURCE(240)));
    item_ = initialize ? initialize(&record_, host_) : nullptr;
    if (item_ && query && Query()) MoveWindow(item_, 0, 0, w, int(record_.cyp), TRUE);
    platform::test::Pump();
    return item_;
  }

  LRESULT Query() { return SendMessage(item_, WM_TODAYCUSTOM_QUERYREFRESHCACHE, WPARAM(&record_), 0); }

  DLGPROC OptionsProc() const {
    return platform::library::AsProc<DLGPROC>(GetProcAddress(module_, MAKEINTRESOURCE(241)));
  }

  // The item's pixels on the screen equal the expected picture.
  void ExpectPicture(HWND item, const Expected& want, const char* shot, const char* what = "") {
    const RECT r = WindowRect(item);
    ASSERT_EQ(r.right - r.left, want.width) << what;
    ASSERT_EQ(r.bottom - r.top, want.height) << what;
    int wrong = 0;
    POINT first{-1, -1};
    for (int y = 0; y < want.height; ++y)
      for (int x = 0; x < want.width; ++x)
        if (ScreenPixel(r.left + x, r.top + y) != want.At(x, y) && wrong++ == 0) first = POINT{x, y};
    EXPECT_EQ(wrong, 0) << what << ": first difference at (" << first.x << ", " << first.y << ")";
    if (wrong || shot) test_support::WriteShot(shot ? shot : "item-difference");
  }

  HINSTANCE module_ = nullptr;
  HWND host_ = nullptr;
  HWND item_ = nullptr;
  TODAYLISTITEM record_{};
};

}  // namespace today_test
