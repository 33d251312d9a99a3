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

namespace feeds {

class ListeningServer;

class FeedsServer {
 public:
  explicit FeedsServer(FeedsConfig config);
  ~FeedsServer();

  // Takes the listening socket that the service manager passed (socket activation), or
  // else binds 127.0.0.1 at the configured port. Returns the port, or -1 with a reason in
  // `error` (a passed socket that is not a TCP listener on the loopback address is refused).
  int Bind(std::string* error);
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
  std::unique_ptr<ListeningServer> http_;
  std::mutex cacheLock_;
  std::map<std::string, Cached> cache_;  // by source URL
};

}  // namespace feeds
