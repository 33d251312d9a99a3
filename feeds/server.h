// The bridge's HTTP server on 127.0.0.1: the weather endpoint "/xml" and the five rate
// feeds "/RSS/USD.xml" ... "/RSS/INR.xml", made from the public sources on request.
#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "feeds/config.h"
#include "feeds/upstream.h"

namespace httplib {
class Server;
}

namespace feeds {

class FeedsServer {
 public:
  explicit FeedsServer(FeedsConfig config);
  ~FeedsServer();

  // Binds 127.0.0.1 at the configured port; returns the port, or -1 when it cannot.
  int Bind();
  // Serves until Stop (from any thread).
  void Run();
  void Stop();

 private:
  struct Answer {
    int status;         // 200, or the HTTP error to send
    std::string body;
  };
  struct Cached {
    std::chrono::steady_clock::time_point at;
    std::string body;
  };

  Answer Weather(const std::string& id, const std::string& client, const std::string& password);
  Answer RateFeed(const std::string& base);
  // The source's answer for `url`, from the cache while it is fresh.
  UpstreamResult Source(const std::string& url, std::string* body);
  // Keeps an answer that made a document, for the next cacheSeconds.
  void Remember(const std::string& url, const std::string& body);

  FeedsConfig config_;
  int port_ = -1;
  std::unique_ptr<httplib::Server> http_;
  std::mutex cacheLock_;
  std::map<std::string, Cached> cache_;  // by source URL
};

}  // namespace feeds
