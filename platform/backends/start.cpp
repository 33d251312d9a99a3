// Starting a program of this build: the platform options, the device root and clock,
// and the back end (headless with a script, or the SDL window).
#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/backends/backend.h"
#include "platform/backends/headless/headless.h"
#include "platform/system/clock.h"
#include "platform/system/device_path.h"
#include "platform/window/internal.h"

namespace platform {
namespace {

backend::Options options;                      // what the command line asked for
std::unique_ptr<backend::Backend> running;     // the back end in use

bool LoadScript(const std::string& path, std::vector<headless::Step>* steps, std::string* error) {
  std::ifstream in(path);
  if (!in) {
    *error = "cannot read the script " + path;
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  return headless::ParseScript(text.str(), steps, error);
}

}  // namespace

const backend::Options& StartOptions() { return options; }

bool Start(int argc, char** argv, int* exitCode) {
  std::string error;
  if (!backend::ParseOptions(argc, argv, &options, &error)) {
    std::fprintf(stderr, "%s\n\n%s", error.c_str(), backend::OptionsHelp());
    *exitCode = 2;
    return false;
  }
  if (options.help) {
    std::printf("%s", backend::OptionsHelp());
    *exitCode = 0;
    return false;
  }
  if (!options.root.empty()) device::SetRoot(options.root);
  int64_t startMs = 0;
  if (!options.clock.empty() && !clock::ParseUtc(options.clock.c_str(), &startMs)) {
    std::fprintf(stderr, "--clock wants a UTC time such as 2007-04-05T14:05:09Z, not %s\n",
                 options.clock.c_str());
    *exitCode = 2;
    return false;
  }
  const bool headless = options.headless || !options.script.empty();
  if (headless) {
    std::vector<headless::Step> steps;
    if (!options.script.empty() && !LoadScript(options.script, &steps, &error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      *exitCode = 2;
      return false;
    }
    if (options.clock.empty()) clock::StartVirtual(clock::NowMs()); else clock::StartVirtual(startMs);
    running = headless::Create(std::move(steps), 0);
  } else {
    if (!options.clock.empty()) clock::StartReal(startMs);
    running = backend::CreateSdl(options);
    if (!running) {
      std::fprintf(stderr, "no display: cannot open the window (try --headless --script FILE)\n");
      *exitCode = 1;
      return false;
    }
  }
  win::StartWindowSystem(options.width, options.height, options.dpi, running.get());
  return true;
}

void Stop() {
  win::StopWindowSystem();
  running.reset();
}

}  // namespace platform
