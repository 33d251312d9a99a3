// The document reader's transport: one GET over libcurl, bounded in connection time,
// total time and size, HTTP and HTTPS only, redirects kept to the request's scheme.
#include "platform/xml/transport.h"

#include <curl/curl.h>

#include <cstring>
#include <mutex>
#include <strings.h>

#include "platform/system/device_path.h"

namespace platform::xml {
namespace {

struct Download {
  std::string* body;
  size_t maxBytes;
  bool tooLarge = false;
};

size_t Receive(char* data, size_t size, size_t count, void* context) {
  auto* download = static_cast<Download*>(context);
  const size_t bytes = size * count;
  if (download->body->size() + bytes > download->maxBytes) {
    download->tooLarge = true;
    return 0;  // ends the transfer with a write error
  }
  download->body->append(data, bytes);
  return bytes;
}

// "http" or "https" for a URL of those schemes, else null. Only printable ASCII without
// blanks is sent: callers percent-encode everything else.
const char* SchemeOf(const std::string& url) {
  for (unsigned char c : url)
    if (c <= 0x20 || c >= 0x7F) return nullptr;
  if (strncasecmp(url.c_str(), "http://", 7) == 0) return "http";
  if (strncasecmp(url.c_str(), "https://", 8) == 0) return "https";
  return nullptr;
}

bool FetchAddress(const std::string& address, const XmlLoadLimits& limits, std::string* body) {
  const char* scheme = SchemeOf(address);
  if (!scheme) return false;
  CURL* curl = curl_easy_init();
  if (!curl) return false;
  Download download{body, size_t(limits.maxBytes > 0 ? limits.maxBytes : 0)};
  curl_easy_setopt(curl, CURLOPT_URL, address.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, scheme);
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, long(limits.maxRedirects));
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, limits.connectMs);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, limits.totalMs);
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(limits.maxBytes));
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_USERAGENT, "TarvoWendaro/1.0");
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Receive);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &download);
  const CURLcode result = curl_easy_perform(curl);
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_easy_cleanup(curl);
  const bool fetched = result == CURLE_OK && !download.tooLarge && status >= 200 && status < 300;
  if (!fetched) SetLastError(result == CURLE_OPERATION_TIMEDOUT ? ERROR_TIMEOUT : ERROR_READ_FAULT);
  return fetched;
}

}  // namespace

void StartTransport() {
  static std::once_flag started;
  std::call_once(started, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool Fetch(const WCHAR* url, const XmlLoadLimits& limits, std::string* body) {
  body->clear();
  StartTransport();
  std::string address = device::Utf8FromUtf16(url);
  const bool fetched = FetchAddress(address, limits, body);
  explicit_bzero(address.data(), address.size());  // the query may carry an account's password
  if (!fetched) body->clear();
  return fetched;
}

}  // namespace platform::xml
