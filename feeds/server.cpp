// Routes of the bridge, the account check, and the short-lived cache of source answers.
#include "feeds/server.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "feeds/cities.h"
#include "feeds/rates.h"
#include "feeds/weather.h"

namespace feeds {
namespace {

const char* const kXmlType = "text/xml; charset=utf-8";

// Compares without stopping at the first difference, so timing tells nothing of the secret.
bool SameSecret(const std::string& given, const std::string& secret) {
  if (given.size() != secret.size()) return false;
  unsigned char differ = 0;
  for (size_t i = 0; i < secret.size(); ++i) differ |= static_cast<unsigned char>(given[i] ^ secret[i]);
  return differ == 0;
}

int SourceStatus(UpstreamResult result) { return result == UpstreamResult::TimedOut ? 504 : 502; }

const int kFirstPassedSocket = 3;  // where a service manager puts the sockets it passes

// The socket a service manager passed to this process (LISTEN_PID and LISTEN_FDS as its
// socket activation sets them), or -1 when none was passed.
int PassedSocket() {
  const char* pid = std::getenv("LISTEN_PID");
  const char* fds = std::getenv("LISTEN_FDS");
  if (!pid || !fds || std::atol(pid) != long(getpid()) || std::atoi(fds) < 1) return -1;
  return kFirstPassedSocket;
}

// The port of `fd` when it is a listening TCP socket on 127.0.0.1, else -1.
int LoopbackListenerPort(int fd) {
  int listening = 0;
  socklen_t size = sizeof listening;
  sockaddr_in address{};
  socklen_t length = sizeof address;
  if (getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &size) != 0 || !listening ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0 || address.sin_family != AF_INET ||
      address.sin_addr.s_addr != htonl(INADDR_LOOPBACK))
    return -1;
  return ntohs(address.sin_port);
}

}  // namespace

// An HTTP server that can also serve on a socket made elsewhere.
class ListeningServer : public httplib::Server {
 public:
  void Adopt(int fd) { svr_sock_ = fd; }
};

FeedsServer::FeedsServer(FeedsConfig config) : config_(std::move(config)), http_(new ListeningServer) {
  http_->set_read_timeout(5, 0);
  http_->set_write_timeout(5, 0);
  http_->set_payload_max_length(4096);
  http_->Get("/xml", [this](const httplib::Request& request, httplib::Response& response) {
    const Answer answer = Weather(request.get_param_value("id"), request.get_param_value("client"),
                                  request.get_param_value("client_password"));
    response.status = answer.status;
    response.set_content(answer.body, answer.status == 200 ? kXmlType : "text/plain");
  });
  http_->Get(R"(/RSS/([A-Z]{3})\.xml)", [this](const httplib::Request& request, httplib::Response& response) {
    const Answer answer = RateFeed(request.matches[1]);
    response.status = answer.status;
    response.set_content(answer.body, answer.status == 200 ? kXmlType : "text/plain");
  });
}

FeedsServer::~FeedsServer() = default;

int FeedsServer::Bind(std::string* error) {
  if (const int passed = PassedSocket(); passed >= 0) {
    unsetenv("LISTEN_PID");
    unsetenv("LISTEN_FDS");
    port_ = LoopbackListenerPort(passed);
    if (port_ < 0) *error = "the socket passed to it is not a TCP listener on 127.0.0.1; it serves the loopback address only";
    else http_->Adopt(passed);
    return port_;
  }
  if (config_.port == 0) port_ = http_->bind_to_any_port("127.0.0.1");
  else port_ = http_->bind_to_port("127.0.0.1", config_.port) ? config_.port : -1;
  if (port_ < 0) *error = "cannot listen on 127.0.0.1:" + std::to_string(config_.port);
  return port_;
}

void FeedsServer::Run() { http_->listen_after_bind(); }

void FeedsServer::Stop() { http_->stop(); }

FeedsServer::Answer FeedsServer::Weather(const std::string& id, const std::string& client,
                                         const std::string& password) {
  if (config_.password.empty() || client != config_.client || !SameSecret(password, config_.password))
    return {403, "unknown client or wrong password\n"};
  const City* city = FindCity(id);
  if (!city) return {404, "no city has that location id\n"};
  const std::string url = config_.weatherSource + ForecastQuery(*city);
  std::string json;
  const UpstreamResult result = Source(url, &json);
  if (result != UpstreamResult::Ok) {
    std::fprintf(stderr, "wendaro-feeds: the forecast source did not answer for %s\n", city->name);
    return {SourceStatus(result), "the forecast source did not answer\n"};
  }
  std::string xml, error;
  if (!ForecastDocument(*city, json, &xml, &error)) {
    std::fprintf(stderr, "wendaro-feeds: %s (%s)\n", error.c_str(), city->name);
    return {502, error + "\n"};
  }
  Remember(url, json);
  return {200, xml};
}

FeedsServer::Answer FeedsServer::RateFeed(const std::string& base) {
  bool known = false;
  for (const char* code : kBases) known = known || base == code;
  if (!known) return {404, "no feed for that currency\n"};
  std::string text;
  const UpstreamResult result = Source(config_.ratesSource, &text);
  if (result != UpstreamResult::Ok) {
    std::fprintf(stderr, "wendaro-feeds: the reference rates did not come\n");
    return {SourceStatus(result), "the reference rates did not come\n"};
  }
  EuroRates rates;
  std::string xml, error;
  if (!ParseEuroRates(text, &rates, &error)) {
    std::fprintf(stderr, "wendaro-feeds: %s\n", error.c_str());
    return {502, error + "\n"};
  }
  const std::string link = "http://127.0.0.1:" + std::to_string(port_) + "/RSS/" + base + ".xml";
  if (!feeds::RateFeed(rates, base, link, &xml)) return {502, "the reference rates lack " + base + "\n"};
  Remember(config_.ratesSource, text);
  return {200, xml};
}

UpstreamResult FeedsServer::Source(const std::string& url, std::string* body) {
  const auto now = std::chrono::steady_clock::now();
  {
    std::lock_guard<std::mutex> hold(cacheLock_);
    auto found = cache_.find(url);
    if (found != cache_.end() && now - found->second.at < std::chrono::seconds(config_.cacheSeconds)) {
      *body = found->second.body;
      return UpstreamResult::Ok;
    }
  }
  return FetchUpstream(url, config_.bounds, body);
}

void FeedsServer::Remember(const std::string& url, const std::string& body) {
  std::lock_guard<std::mutex> hold(cacheLock_);
  cache_[url] = {std::chrono::steady_clock::now(), body};
}

}  // namespace feeds
