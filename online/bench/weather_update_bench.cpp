// One weather update of the 34 cities against a loopback server, beside the curl program
// fetching the same 34 URLs in one run: what the document reader's loads and the
// reduction cost over a bare HTTP client.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "online/tests/fixtures.h"
#include "online/weather_fetch.h"
#include "platform/system/device_path.h"

// POSIX leaves the declaration of environ to the program; posix_spawnp needs it to hand the
// environment on to curl.
extern char** environ;

namespace {

struct Setup {
  LoopbackServer server;
  std::string root;
  std::vector<std::string> urls;

  Setup() {
    // mkdtemp writes the chosen name over the X characters, so this has to be a writable array.
    char pattern[] = "/tmp/wendaro-bench-XXXXXX";
    root = mkdtemp(pattern);
    platform::device::SetRoot(root);
    setenv("WENDARO_WEATHER_PASSWORD", "s3cretPw", 1);
    server.Answer(fixtures::AnswerBothServices);
    fixtures::WriteServices(root, server.Host(), "tarvo", server.Host());
    for (int c = 0; c < CITY_COUNT; ++c) urls.push_back("http://" + server.Host() + fixtures::ForecastTarget(c));
  }
  ~Setup() { std::filesystem::remove_all(root); }
};

// Built on first use and shared, so both benchmarks talk to the same server and the folder is
// removed once, at exit.
Setup& TheSetup() {
  static Setup setup;
  return setup;
}

void BM_WeatherUpdate34Cities(benchmark::State& state) {
  Setup& setup = TheSetup();
  static WeatherCache image;
  // The server's list grows over all runs; taking the difference and dividing by the iterations
  // gives the requests of one update.
  const size_t before = setup.server.Targets().size();
  for (auto _ : state) {
    // Cleared before each update so that a cancel left set cannot carry over into the next one.
    weatherCancel = false;
    if (FetchForecasts(&image, nullptr) != 1) state.SkipWithError("the update did not run");
    benchmark::DoNotOptimize(image);
  }
  state.counters["requests"] = double(setup.server.Targets().size() - before) / double(state.iterations());
}
// Wall time is what counts, since waiting for the server or for another process uses little CPU
// time here.
BENCHMARK(BM_WeatherUpdate34Cities)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Curl34Urls(benchmark::State& state) {
  Setup& setup = TheSetup();
  // With --fail an HTTP error gives a non-zero exit status, which the loop reports instead of
  // timing it as a success.
  std::vector<std::string> words = {"curl", "--silent", "--fail"};
  for (const std::string& url : setup.urls) {
    words.push_back("--output");
    words.push_back("/dev/null");
    words.push_back(url);
  }
  std::vector<char*> argv;
  // These pointers lead into the strings of words, so words must not change from here on.
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  for (auto _ : state) {
    pid_t pid = 0;
    if (posix_spawnp(&pid, "curl", nullptr, nullptr, argv.data(), environ) != 0) {
      state.SkipWithError("curl cannot be started");
      break;
    }
    int status = 0;
    // Waiting puts curl's whole run inside the measured time and leaves no zombie process behind.
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("curl failed");
  }
}
BENCHMARK(BM_Curl34Urls)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
