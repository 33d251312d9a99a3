// wendaro-feeds: serves the weather and rate documents that Tarvo Wendaro's online pages
// read, on 127.0.0.1, made from free public sources.
#include <pthread.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "feeds/config.h"
#include "feeds/server.h"

namespace {

const char* const kHelp =
    "Usage: wendaro-feeds [OPTION]...\n"
    "Serves the weather endpoint /xml and the rate feeds /RSS/USD.xml ... /RSS/INR.xml\n"
    "on 127.0.0.1 for Tarvo Wendaro, from Open-Meteo's daily forecasts and the European\n"
    "Central Bank's euro reference rates.\n"
    "\n"
    "  --port N            port on 127.0.0.1 (default 47800; 0: any free one); a socket\n"
    "                      passed by the service manager (socket activation) comes first\n"
    "  --client NAME       the weather account name to accept (default wendaro)\n"
    "  --weather-source URL  forecast source (default https://api.open-meteo.com)\n"
    "  --rates-source URL  reference rates document\n"
    "                      (default https://www.ecb.europa.eu/stats/eurofxref/eurofxref-daily.xml)\n"
    "  --cache-seconds N   how long a source's answer is reused (default 600)\n"
    "  --init-password     make a random weather password if none is set, and exit\n"
    "  --help              this text\n"
    "\n"
    "The weather password is the program's: WENDARO_WEATHER_PASSWORD, or else the file\n"
    "$XDG_CONFIG_HOME/tarvo-wendaro/weather-password (~/.config/...), readable by you only.\n";

bool Number(const char* text, int low, int high, int* out) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (!text[0] || *end || value < low || value > high) return false;
  *out = int(value);
  return true;
}

bool Fail(const std::string& message) {
  std::fprintf(stderr, "wendaro-feeds: %s\n", message.c_str());
  return false;
}

// Reads the options into `config`; false after printing why.
bool ParseOptions(int argc, char** argv, feeds::FeedsConfig* config, bool* initPassword, bool* help) {
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    auto needs = [&](const char* what) { return value ? (++i, true) : Fail(option + " needs " + what); };
    if (option == "--help" || option == "-h") {
      *help = true;
    } else if (option == "--init-password") {
      *initPassword = true;
    } else if (option == "--port") {
      if (!needs("a port") || !Number(value, 0, 65535, &config->port)) return Fail("--port wants 0 to 65535");
    } else if (option == "--cache-seconds") {
      if (!needs("seconds") || !Number(value, 0, 86400, &config->cacheSeconds))
        return Fail("--cache-seconds wants 0 to 86400");
    } else if (option == "--client") {
      if (!needs("a name")) return false;
      config->client = value;
    } else if (option == "--weather-source") {
      if (!needs("a URL")) return false;
      config->weatherSource = value;
    } else if (option == "--rates-source") {
      if (!needs("a URL")) return false;
      config->ratesSource = value;
    } else {
      return Fail("unknown option " + option + " (see --help)");
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  feeds::FeedsConfig config;
  bool initPassword = false, help = false;
  if (!ParseOptions(argc, argv, &config, &initPassword, &help)) return 2;
  if (help) {
    std::fputs(kHelp, stdout);
    return 0;
  }
  std::string error;
  if (initPassword) {
    std::string path;
    return feeds::EnsureWeatherPassword(&path, &error) ? 0 : (Fail(error), 1);
  }
  if (!feeds::ReadWeatherPassword(&config.password, &error)) {
    Fail(error);
    return 1;
  }

  // SIGINT and SIGTERM end the server from a thread of their own.
  sigset_t stopping;
  sigemptyset(&stopping);
  sigaddset(&stopping, SIGINT);
  sigaddset(&stopping, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopping, nullptr);
  signal(SIGPIPE, SIG_IGN);

  feeds::FeedsServer server(config);
  const int port = server.Bind(&error);
  if (port < 0) {
    Fail(error);
    return 1;
  }
  std::printf("wendaro-feeds: serving on http://127.0.0.1:%d\n", port);
  std::fflush(stdout);
  std::thread watcher([&] {
    int signal = 0;
    sigwait(&stopping, &signal);
    server.Stop();
  });
  server.Run();
  pthread_kill(watcher.native_handle(), SIGTERM);
  watcher.join();
  return 0;
}
