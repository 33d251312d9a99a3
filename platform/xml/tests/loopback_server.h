// A real HTTP server on 127.0.0.1 for tests of online code: it listens on a port of its
// own choosing, answers with the handlers a test gives it and records every request's
// target (path and query) in the order they came.
#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class LoopbackServer {
 public:
  using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

  LoopbackServer() {
    server_.set_keep_alive_max_count(1);
    server_.set_pre_routing_handler([this](const httplib::Request& request, httplib::Response&) {
      std::lock_guard<std::mutex> hold(lock_);
      targets_.push_back(request.target);
      return httplib::Server::HandlerResponse::Unhandled;
    });
    server_.Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
      Handler handler;
      {
        std::lock_guard<std::mutex> hold(lock_);
        handler = handler_;
      }
      if (handler) handler(request, response);
      else response.status = 404;
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }

  ~LoopbackServer() {
    {
      std::lock_guard<std::mutex> hold(lock_);
      closing_ = true;
    }
    ReleaseHeld();
    server_.stop();
    if (thread_.joinable()) thread_.join();
  }

  int Port() const { return port_; }
  std::string Host() const { return "127.0.0.1:" + std::to_string(port_); }

  // What every request gets from now on.
  void Answer(Handler handler) {
    std::lock_guard<std::mutex> hold(lock_);
    handler_ = std::move(handler);
  }

  // Every request's target so far ("/xml?id=75672&client=..."), oldest first.
  std::vector<std::string> Targets() const {
    std::lock_guard<std::mutex> hold(lock_);
    return targets_;
  }
  void ClearTargets() {
    std::lock_guard<std::mutex> hold(lock_);
    targets_.clear();
  }

  // Inside a handler: waits until the next ReleaseHeld (or the server's end), so that the
  // client sees a server that accepted and answers nothing.
  void Hold() {
    std::unique_lock<std::mutex> hold(lock_);
    const int generation = releases_;
    ++holding_;
    releasedChanged_.wait(hold, [&] { return closing_ || releases_ != generation; });
    --holding_;
  }
  // Ends every Hold now waiting.
  void ReleaseHeld() {
    {
      std::lock_guard<std::mutex> hold(lock_);
      ++releases_;
    }
    releasedChanged_.notify_all();
  }
  // True once a handler is waiting in Hold.
  bool Holding() const {
    std::lock_guard<std::mutex> hold(lock_);
    return holding_ > 0;
  }
  // Waits up to `ms` for a handler to reach Hold.
  bool WaitUntilHolding(int ms) const {
    for (int waited = 0; waited < ms; waited += 5) {
      if (Holding()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return Holding();
  }

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = -1;
  mutable std::mutex lock_;              // guards everything below
  Handler handler_;
  std::vector<std::string> targets_;
  std::condition_variable releasedChanged_;
  int releases_ = 0;                     // ReleaseHeld calls so far
  bool closing_ = false;                 // the server is going: no Hold waits
  int holding_ = 0;
};
