// Starting a program of this build: the platform options, the device root and clock,
// and the back end (headless with a script, or the SDL window).
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/backends/backend.h"
#include "platform/backends/headless/headless.h"
#include "platform/system/clock.h"
#include "platform/system/device_path.h"
#include "platform/system/device_root.h"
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

const char* ProgramName(const char* argv0) {
  const char* slash = argv0 ? std::strrchr(argv0, '/') : nullptr;
  return slash ? slash + 1 : argv0 ? argv0 : "wendaro";
}

// The device root, made ready and filled with the installation data (checked at every
// start, so that an updated installation reaches the device; what runs wrote stays).
// A seeding failure is told but not fatal: the pages degrade on missing data.
bool PrepareDevice(const char* program, std::string* error, bool* seeded) {
  if (!options.root.empty()) device::SetRoot(options.root);
  if (!device::PrepareRoot(error)) return false;
  std::string problem;
  *seeded = device::SeedProgramDirectory(device::InstallationDirectory(), &problem);
  if (!*seeded) std::fprintf(stderr, "%s: %s\n", program, problem.c_str());
  return true;
}

}  // namespace

const backend::Options& StartOptions() { return options; }

bool Start(int argc, char** argv, int* exitCode, const char* title) {
  std::string error;
  const char* program = ProgramName(argc > 0 ? argv[0] : nullptr);
  if (!backend::ParseOptions(argc, argv, &options, &error)) {
    std::fprintf(stderr, "%s: %s\n\n%s", program, error.c_str(), backend::OptionsHelp());
    *exitCode = 2;
    return false;
  }
  if (options.help || options.version) {
    if (options.help) std::printf("%s", backend::OptionsHelp());
    else std::printf("%s (Tarvo Wendaro) %s\n", program, backend::Version());
    *exitCode = 0;
    return false;
  }
  // Everything the command line names is checked before the device is touched.
  int64_t startMs = 0;
  if (!options.clock.empty() && !clock::ParseUtc(options.clock.c_str(), &startMs)) {
    std::fprintf(stderr, "%s: --clock wants a UTC time such as 2007-04-05T14:05:09Z, not %s\n", program,
                 options.clock.c_str());
    *exitCode = 2;
    return false;
  }
  std::vector<headless::Step> steps;
  if (!options.script.empty() && !LoadScript(options.script, &steps, &error)) {
    std::fprintf(stderr, "%s: %s\n", program, error.c_str());
    *exitCode = 2;
    return false;
  }
  bool seeded = false;
  if (!PrepareDevice(program, &error, &seeded)) {
    std::fprintf(stderr, "%s: %s\n", program, error.c_str());
    *exitCode = 1;
    return false;
  }
  if (options.seed) {
    if (seeded) std::printf("%s: device root %s\n", program, device::Root().c_str());
    *exitCode = seeded ? 0 : 1;
    return false;
  }
  const bool headless = options.headless || !options.script.empty();
  if (headless) {
    if (options.clock.empty()) clock::StartVirtual(clock::NowMs()); else clock::StartVirtual(startMs);
    running = headless::Create(std::move(steps), 0);
  } else {
    if (!options.clock.empty()) clock::StartReal(startMs);
    running = backend::CreateSdl(options, title);
    if (!running) {
      std::fprintf(stderr, "%s: cannot open the window (without a display, try --headless --script FILE)\n",
                   program);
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
