// The headless back end: the device screen in memory, driven by scripted steps, with
// a virtual clock. Used by --headless --script runs and by every UI test.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/backends/backend.h"

namespace platform::headless {

struct Step {
  enum Kind { Wait, Tap, Down, Move, Up, Key, Type, Rotate, Shot, Quit, Call, Dump, Wheel, Sleep };
  Kind kind = Wait;
  int x = 0, y = 0;                  // pixels for pointer steps; milliseconds in x for Wait and Sleep
  std::string text;                  // key name, typed text (UTF-8), file name or wheel clicks
  std::function<void()> call;        // Call: run this on the interface thread
};

// Parses a script, one step a line ("#" starts a comment line). False with a message
// naming the line when a step is malformed.
bool ParseScript(const std::string& text, std::vector<Step>* steps, std::string* error);

// When the steps run out while the program waits, the quit message is posted with
// `endCode` (scripted runs end with 0; tests use kScriptEnded to tell it apart).
std::unique_ptr<backend::Backend> Create(std::vector<Step> steps, int endCode);

// Appends steps to the running headless back end's script.
void Push(Step step);
void Push(std::vector<Step> steps);
inline Step MakeStep(Step::Kind kind, int x = 0, int y = 0, std::string text = {},
                     std::function<void()> call = {}) {
  Step s;
  s.kind = kind;
  s.x = x;
  s.y = y;
  s.text = std::move(text);
  s.call = std::move(call);
  return s;
}
inline Step WaitStep(int ms) { return MakeStep(Step::Wait, ms); }
// Waits `ms` of real time while the program handles what other threads send it; the
// virtual clock moves on with the real one meanwhile.
inline Step SleepStep(int ms) { return MakeStep(Step::Sleep, ms); }
inline Step TapStep(int x, int y) { return MakeStep(Step::Tap, x, y); }
inline Step KeyStep(const std::string& name) { return MakeStep(Step::Key, 0, 0, name); }
inline Step TypeStep(const std::string& text) { return MakeStep(Step::Type, 0, 0, text); }
inline Step RotateStep() { return MakeStep(Step::Rotate); }
inline Step ShotStep(const std::string& file) { return MakeStep(Step::Shot, 0, 0, file); }
inline Step CallStep(std::function<void()> call) { return MakeStep(Step::Call, 0, 0, {}, std::move(call)); }
inline Step DumpStep(const std::string& file) { return MakeStep(Step::Dump, 0, 0, file); }
// `clicks` notches of the wheel with the pointer at (x, y): positive away from the user (up).
inline Step WheelStep(int x, int y, int clicks) { return MakeStep(Step::Wheel, x, y, std::to_string(clicks)); }

// The window tree as it stands, as UTF-8 JSON: the screen, the focus and every top-level
// window from the top of the z-order down, each with its children and, by kind, what the
// control holds (the "dump" step writes this). Interface thread only.
std::string DumpWindows();
bool WriteDump(const char* hostPath);  // false when the file cannot be written

// True once the script ran out while the program waited: the back end then posted the
// quit message with code kScriptEnded.
bool ScriptEnded();
constexpr int kScriptEnded = 0x5C1;

}  // namespace platform::headless

namespace platform::test {

// Starts the platform headless for a test: screen, dpi and the virtual clock's start
// (UTC, "2007-04-05T14:05:09Z"). The device root is `root`, a directory the caller made
// and removes; without one, a fresh directory under $TMPDIR (or /tmp) that StopHeadless
// removes.
void StartHeadless(int width = 240, int height = 320, int dpi = 96,
                   const char* clockUtc = "2007-04-05T14:05:09Z", const std::string& root = {});
// Ends it again: every window, timer and message is gone.
void StopHeadless();
// Runs the message loop until the script runs out (true) or the program quits
// (false, with its exit code).
bool RunScript(int* exitCode = nullptr);
// Handles everything that is due without moving the clock.
void Pump();
// The device root of the running test.
std::string DeviceRoot();

}  // namespace platform::test
