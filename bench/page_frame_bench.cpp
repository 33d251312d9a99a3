// What one second of the Clocks and of the Map page costs: the page's tick and its whole
// frame as it paints it (back buffer, pictures loaded from their files, hands or overlay,
// the copy to the window, the labels that changed), through the real dialog procedures
// on the headless device, in each screen shape at 96 and 192 dpi.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "daynight/map_page.h"
#include "platform/backends/headless/headless.h"
#include "platform/system/clock.h"
#include "platform/system/device_path.h"
#include "platform/window/resources.h"
#include "shell/screen_layout.h"
#include "timezones/clocks_page.h"

namespace {

namespace fs = std::filesystem;

// A device directory with the installation data, made once for the process. On a device
// the pictures were installed long before: the files are left to settle before the first
// frame, so that what is measured is a clock that has been running.
class Installed {
 public:
  Installed() {
    const char* tmp = getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/page-frame-bench.XXXXXX";
    root_ = mkdtemp(pattern.data());
    const fs::path program = fs::path(root_) / "Program Files" / "Tarvo" / "Wendaro";
    fs::create_directories(program);
    for (const fs::directory_entry& file : fs::directory_iterator(WENDARO_INSTALL_DIR))
      if (file.is_regular_file()) fs::copy_file(file.path(), program / file.path().filename());
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));
  }
  ~Installed() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  const std::string& Root() const { return root_; }

 private:
  std::string root_;
};

const Installed& Installation() {
  static Installed installed;
  return installed;
}

// The program's module with both pages' templates, made once as the program's start makes it.
HINSTANCE ProgramModule() {
  static HINSTANCE module = [] {
    HINSTANCE m = platform::resources::CreateModule("wendaro");
    RegisterClocksPageLayouts(m);
    RegisterMapPageLayouts(m);
    return m;
  }();
  return module;
}

// Arguments: screen width and height in 96-dpi pixels, and the dpi. The page fills the
// screen between the navigation and the menu bar, as the shell places it.
void RunPage(benchmark::State& state, DLGPROC proc, int portrait, int landscape, int square) {
  const int dpi = int(state.range(2));
  const int width = int(state.range(0)) * dpi / 96, height = int(state.range(1)) * dpi / 96;
  const std::string& root = Installation().Root();
  platform::test::StartHeadless(width, height, dpi, "2007-06-21T12:00:00Z");
  platform::device::SetRoot(root);
  const int id = TemplateForLayout(portrait, landscape, square);
  HWND page = CreateDialogParam(ProgramModule(), MAKEINTRESOURCE(id), nullptr, proc, 0);
  const int bar = 26 * dpi / 96;
  SetWindowPos(page, HWND_TOP, 0, bar, width, height - 2 * bar, SWP_SHOWWINDOW);
  // Every digit is drawn once before the measurement, as on a clock that has been running.
  for (int second = 0; second < 12; ++second) {
    platform::clock::Advance(1000);
    platform::test::Pump();
  }
  for (auto _ : state) {
    platform::clock::Advance(1000);  // the page's timer falls due: its tick, then its paint
    platform::test::Pump();
  }
  DestroyWindow(page);
  platform::test::StopHeadless();
}

void BM_ClocksFrame(benchmark::State& state) {
  RunPage(state, ClocksPageProc, IDD_CLOCKS_PORTRAIT, IDD_CLOCKS_LANDSCAPE, IDD_CLOCKS_SQUARE);
}

void BM_MapFrame(benchmark::State& state) {
  RunPage(state, MapPageProc, IDD_MAP_PORTRAIT, IDD_MAP_LANDSCAPE, IDD_MAP_SQUARE);
}

void Shapes(benchmark::internal::Benchmark* b) {
  b->ArgNames({"width", "height", "dpi"});
  for (int dpi : {96, 192})
    for (auto [w, h] : {std::pair{240, 320}, {320, 240}, {240, 240}}) b->Args({w, h, dpi});
  b->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_ClocksFrame)->Apply(Shapes);
BENCHMARK(BM_MapFrame)->Apply(Shapes);

}  // namespace

BENCHMARK_MAIN();
