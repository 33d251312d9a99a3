// What the tests of pages and programs on the headless screen share: a fixture that starts
// the platform on a device root of the test's own and removes it afterwards, even when a
// case fails, the files of the program directory, and readers of windows and the screen.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/backends/headless/headless.h"
#include "platform/window/window.h"
#include "tests/support/temp_dir.h"

namespace test_support {

using platform::headless::KeyStep;
using platform::headless::Push;
using platform::headless::Step;
using platform::headless::TapStep;
using platform::headless::TypeStep;
using platform::headless::WaitStep;

constexpr const char* kClockUtc = "2007-04-05T14:05:09Z";  // where the device clock starts

// ---- reading windows and the screen ---------------------------------------------------

std::string Narrow(const std::u16string& text);  // a char a code unit, '?' past ASCII
std::string Show(const RECT& r);                 // "left,top widthxheight"
RECT WindowRect(HWND window);                    // its window rectangle, on the screen
std::string WindowRectOf(HWND window);           // the same, shown
POINT Centre(HWND window);                       // of its window rectangle, on the screen
std::u16string TextOf(HWND window);              // its window text
std::u16string TextOf(HWND dialog, int id);      // the text of a dialog's control
std::vector<HWND> TopLevelWindows();             // front to back
bool InFrontOf(HWND front, HWND back);           // of two top-level windows
std::u16string MessageTextOf(HWND box);          // the text of a message box
int Scaled(int pixels);                          // 96-dpi pixels at the screen's dpi
uint32_t ScreenPixel(int x, int y);              // 0xRRGGBB

// With WENDARO_SHOTS naming a folder, writes the screen there as NAME.png.
void WriteShot(const std::string& name);

// Starts the program args[0] with the rest as its arguments and this process's
// environment; returns its process id, or -1 when it cannot be started.
pid_t StartProgram(std::vector<std::string> args);

// ---- the fixture ------------------------------------------------------------------------

class HeadlessTest : public ::testing::Test {
 protected:
  void TearDown() override { Stop(); }

  // Starts the platform on a fresh device root with a screen of width x height pixels at
  // `dpi` and the device clock at `clockUtc`; a start before it is stopped first.
  void StartScreen(int width, int height, int dpi = 96, const char* clockUtc = kClockUtc);
  // Ends what the start began; a fixture with windows of its own ends them first and then
  // calls this. Nothing happens when nothing runs.
  virtual void Stop();

  // Runs `scenario` in a new process of this test program, where the module-wide state of
  // the pages is as it is when the program starts; the case fails when the scenario does.
  void InFreshProgram(const std::function<void()>& scenario);

  // A file of the program directory, \Program Files\Tarvo\Wendaro, on the host.
  static std::string ProgramFile(const std::string& name);
  static void Put(const std::string& name, const std::string& bytes);
  static std::string Get(const std::string& name);
  static bool Exists(const std::string& name);

 private:
  TempDir scratch_;  // the device roots of this test, one a start
  int starts_ = 0;
  bool started_ = false;
};

}  // namespace test_support
