// The contract between the window system and its back ends: one display and input
// source, chosen at start (headless for tests and scripts, SDL2 for people).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/surface.h"

namespace platform::backend {

class Backend {
 public:
  virtual ~Backend() = default;
  // Blocks until input arrives (delivered with platform::win::PushInput), Wake is called
  // or the device clock reaches deadlineMs (-1: no deadline). A scripted back end runs
  // its next step here instead.
  virtual void Wait(int64_t deadlineMs) = 0;
  // Ends a Wait early; callable from any thread.
  virtual void Wake() = 0;
  // Shows the part `damage` of the screen.
  virtual void Present(const gdi::Surface& screen, const RECT& damage) = 0;
  // Whether the display is sent only what changed: then copies onto the screen compare
  // before they write and report only what they changed. One that shows nothing says no.
  virtual bool SendsOnlyChanges() const { return false; }
  // The screen changed size (it turned).
  virtual void ScreenChanged(int width, int height) = 0;
  // The wait cursor is shown or removed.
  virtual void SetBusy(bool busy) { (void)busy; }
  // Another start of the program asked this one to come forward on the desktop.
  virtual void BringToFront() {}
  // A top-level window's class icon, 0xAARRGGBB pixels; the first one offered stands for
  // the program on the desktop.
  virtual void SetIcon(int width, int height, const std::vector<uint32_t>& argb) {
    (void)width, (void)height, (void)argb;
  }
};

// The platform options that come before anything the program sees.
struct Options {
  int width = 240;             // --screen WxH
  int height = 320;
  int dpi = 96;                // --dpi 96|192
  int zoom = 2;                // --zoom N, the SDL window's scale
  std::string root;            // --root DIR, the device root (empty: the default)
  std::string clock;           // --clock TIME, the device clock's start (UTC)
  bool headless = false;       // --headless
  std::string script;          // --script FILE
  bool help = false;           // --help
  bool version = false;        // --version
  bool seed = false;           // --seed: fill the device root, then end
  std::vector<std::string> rest;  // what follows, for the program
};

// The SDL window back end, its window titled `title`; nullptr (with a message on stderr)
// when no display opens.
std::unique_ptr<Backend> CreateSdl(const Options& options, const char* title);

// Parses argv; false with a message in `error` when an option is unknown or malformed,
// or when --headless comes without a script to drive it.
bool ParseOptions(int argc, char** argv, Options* options, std::string* error);
const char* OptionsHelp();     // the text --help prints
const char* Version();         // this build's version, as --version prints it

}  // namespace platform::backend

namespace platform {

// Starts the platform for a program: device root, clock, screen and back end from the
// options (parsing argv); `title` names the program's window on the desktop. Returns
// false when the program should end at once (after --help, or a bad option, with
// `exitCode` set).
bool Start(int argc, char** argv, int* exitCode, const char* title = "Tarvo Wendaro");
void Stop();

// What Start chose, for programs that pass the options on (shell execute).
const backend::Options& StartOptions();

}  // namespace platform
