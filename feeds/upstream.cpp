// Bounded GETs to the public sources over libcurl.
#include "feeds/upstream.h"

#include <curl/curl.h>

#include <mutex>

namespace feeds {
namespace {

struct Sink {
  std::string* body;
  size_t maxBytes;
  bool tooBig = false;
};

size_t Collect(char* data, size_t size, size_t count, void* user) {
  Sink* sink = static_cast<Sink*>(user);
  const size_t bytes = size * count;
  if (sink->body->size() + bytes > sink->maxBytes) {
    sink->tooBig = true;
    return 0;  // ends the transfer
  }
  sink->body->append(data, bytes);
  return bytes;
}

void InitialiseOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

UpstreamResult FetchUpstream(const std::string& url, const UpstreamBounds& bounds, std::string* body) {
  InitialiseOnce();
  body->clear();
  CURL* curl = curl_easy_init();
  if (!curl) return UpstreamResult::Failed;
  Sink sink{body, bounds.maxBytes};
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, bounds.connectSeconds);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, bounds.totalSeconds);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(curl, CURLOPT_USERAGENT, "wendaro-feeds/1");
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
  const CURLcode code = curl_easy_perform(curl);
  curl_easy_cleanup(curl);
  if (code == CURLE_OK && !sink.tooBig) return UpstreamResult::Ok;
  body->clear();
  return code == CURLE_OPERATION_TIMEDOUT ? UpstreamResult::TimedOut : UpstreamResult::Failed;
}

}  // namespace feeds
