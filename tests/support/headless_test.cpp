// The headless fixture's start and stop, its files, and the readers of windows and pixels.
#include "tests/support/headless_test.h"

#include <spawn.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/gdi/gdi.h"
#include "platform/gdi/surface.h"
#include "platform/window/internal.h"

extern char** environ;

namespace test_support {

std::string Narrow(const std::u16string& text) {
  std::string out;
  for (char16_t c : text) out.push_back(c < 128 ? char(c) : '?');
  return out;
}

std::string Show(const RECT& r) {
  std::ostringstream out;
  out << r.left << "," << r.top << " " << (r.right - r.left) << "x" << (r.bottom - r.top);
  return out.str();
}

RECT WindowRect(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  return r;
}

std::string WindowRectOf(HWND window) { return Show(WindowRect(window)); }

POINT Centre(HWND window) {
  const RECT r = WindowRect(window);
  return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

std::u16string TextOf(HWND window) {
  WCHAR text[256] = {};
  GetWindowText(window, text, 256);
  return text;
}

std::u16string TextOf(HWND dialog, int id) { return TextOf(GetDlgItem(dialog, id)); }

std::vector<HWND> TopLevelWindows() {
  std::vector<HWND> all;
  EnumWindows([](HWND w, LPARAM list) { reinterpret_cast<std::vector<HWND>*>(list)->push_back(w); return TRUE; },
              LPARAM(&all));
  return all;
}

bool InFrontOf(HWND front, HWND back) {
  const std::vector<HWND> order = TopLevelWindows();
  return std::find(order.begin(), order.end(), front) < std::find(order.begin(), order.end(), back);
}

std::u16string MessageTextOf(HWND box) {
  std::u16string found;
  EnumChildWindows(
      box,
      [](HWND child, LPARAM out) {
        if (GetDlgCtrlID(child) == 0xFFFF || GetDlgCtrlID(child) == -1)
          *reinterpret_cast<std::u16string*>(out) = TextOf(child);
        return TRUE;
      },
      LPARAM(&found));
  return found;
}

int Scaled(int pixels) { return pixels * platform::win::S().dpi / 96; }

uint32_t ScreenPixel(int x, int y) { return platform::win::S().screen.At(x, y) & 0xFFFFFF; }

void WriteShot(const std::string& name) {
  const char* dir = std::getenv("WENDARO_SHOTS");
  if (!dir || !*dir) return;
  const std::string path = std::string(dir) + "/" + name + ".png";
  EXPECT_TRUE(platform::gdi::WritePng(platform::win::S().screen, path.c_str())) << path;
}

pid_t StartProgram(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  return posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) == 0 ? pid : -1;
}

void HeadlessTest::StartScreen(int width, int height, int dpi, const char* clockUtc) {
  Stop();
  const std::string root = scratch_.Path() + "/root" + std::to_string(++starts_);
  std::filesystem::create_directory(root);
  platform::test::StartHeadless(width, height, dpi, clockUtc, root);
  started_ = true;
}

void HeadlessTest::Stop() {
  if (!started_) return;
  platform::test::StopHeadless();
  started_ = false;
}

void HeadlessTest::InFreshProgram(const std::function<void()>& scenario) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        scenario();
        const bool failed = ::testing::Test::HasFailure();
        // The new process ends without running destructors: what it made goes first.
        Stop();
        scratch_.Remove();
        std::_Exit(failed ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "");
}

std::string HeadlessTest::ProgramFile(const std::string& name) {
  return platform::test::DeviceRoot() + "/Program Files/Tarvo/Wendaro/" + name;
}

void HeadlessTest::Put(const std::string& name, const std::string& bytes) {
  std::ofstream(ProgramFile(name), std::ios::binary) << bytes;
}

std::string HeadlessTest::Get(const std::string& name) {
  std::ifstream in(ProgramFile(name), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool HeadlessTest::Exists(const std::string& name) { return std::filesystem::exists(ProgramFile(name)); }

}  // namespace test_support
