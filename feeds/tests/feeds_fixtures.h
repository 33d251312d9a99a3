// Stand-ins for the bridge's tests: the public sources on 127.0.0.1, answering from fixture
// files in the sources' own formats or failing in the ways a source can, and the bridge
// itself, in the test's process, on a free port.
#pragma once

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "feeds/config.h"
#include "feeds/server.h"

namespace feeds_test {

inline std::string Fixture(const char* name) {
  const char* source = std::getenv("WENDARO_SOURCE_DIR");
  std::ifstream in(std::string(source ? source : ".") + "/feeds/tests/fixtures/" + name, std::ios::binary);
  EXPECT_TRUE(in) << name;
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// How the stand-in source answers.
enum class Mode { Normal, Error500, Garbage, Huge, Slow, CutShort };

// The public sources: the forecast API at /v1/forecast and the rates at /rates.xml.
class Sources {
 public:
  Sources() {
    server_.Get("/v1/forecast", [this](const httplib::Request& request, httplib::Response& response) {
      ++forecastRequests;
      lastLatitude = request.get_param_value("latitude");
      Answer(Fixture("forecast.json"), "application/json", response);
    });
    server_.Get("/rates.xml", [this](const httplib::Request&, httplib::Response& response) {
      ++rateRequests;
      Answer(Fixture("eurofxref-daily.xml"), "text/xml", response);
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ~Sources() {
    server_.stop();
    thread_.join();
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }

  std::atomic<Mode> mode{Mode::Normal};
  std::atomic<int> forecastRequests{0}, rateRequests{0};
  std::string lastLatitude;

 private:
  void Answer(const std::string& body, const char* type, httplib::Response& response) {
    switch (mode.load()) {
      case Mode::Normal: response.set_content(body, type); break;
      case Mode::Error500: response.status = 500; break;
      case Mode::Garbage: response.set_content("<html>no such thing</html>{", type); break;
      case Mode::Huge: response.set_content(std::string(3 << 20, 'x'), type); break;
      case Mode::Slow:
        std::this_thread::sleep_for(std::chrono::milliseconds(2500));
        response.set_content(body, type);
        break;
      case Mode::CutShort:  // promises twice the body, sends half, and hangs up
        response.set_content_provider(body.size() * 2, type, [body](size_t, size_t, httplib::DataSink& sink) {
          sink.write(body.data(), body.size() / 2);
          return false;
        });
        break;
    }
  }
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
};

// The bridge, in this process, on a free port, accepting client "wendaro" with kPassword.
class Bridge {
 public:
  static constexpr const char* kPassword = "s3cret&%";

  Bridge(const Sources& sources, int cacheSeconds = 600) {
    feeds::FeedsConfig config;
    config.port = 0;
    config.password = kPassword;
    config.weatherSource = sources.Url();
    config.ratesSource = sources.Url() + "/rates.xml";
    config.cacheSeconds = cacheSeconds;
    config.bounds.totalSeconds = 1;
    server_ = std::make_unique<feeds::FeedsServer>(config);
    std::string error;
    port_ = server_->Bind(&error);
    EXPECT_GT(port_, 0);
    thread_ = std::thread([this] { server_->Run(); });
  }
  ~Bridge() {
    server_->Stop();
    thread_.join();
  }
  int Port() const { return port_; }
  std::string Host() const { return "127.0.0.1:" + std::to_string(port_); }
  httplib::Result Get(const std::string& path) {
    httplib::Client client("127.0.0.1", port_);
    client.set_read_timeout(10, 0);
    for (int tries = 0; tries < 50; ++tries) {  // until the listener runs
      if (auto result = client.Get(path.c_str())) return result;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return client.Get(path.c_str());
  }

 private:
  std::unique_ptr<feeds::FeedsServer> server_;
  int port_ = 0;
  std::thread thread_;
};

}  // namespace feeds_test
