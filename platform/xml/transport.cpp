// The document reader's transport: one GET over libcurl, bounded in connection time,
// total time and size, HTTP and HTTPS only, redirects kept to the request's scheme.
// libcurl is loaded when the transport is first set up, not when the program starts: it
// and the libraries it needs were half of what the dynamic loader did before the first
// frame, and a run that fetches nothing never needs them.
#include "platform/xml/transport.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <cstring>
#include <strings.h>

#include "platform/system/device_path.h"

namespace platform::xml {
namespace {

// The calls of libcurl that the transport makes.
struct Curl {
  CURLcode (*globalInit)(long flags);
  CURL* (*easyInit)();
  CURLcode (*easySetopt)(CURL* curl, CURLoption option, ...);
  CURLcode (*easyPerform)(CURL* curl);
  CURLcode (*easyGetinfo)(CURL* curl, CURLINFO info, ...);
  void (*easyCleanup)(CURL* curl);
};

template <typename F> bool Bind(void* library, const char* name, F* call) {
  *call = reinterpret_cast<F>(dlsym(library, name));
  return *call != nullptr;
}

// libcurl, loaded and set up once for the process; nullptr when it is not installed, and
// then every fetch fails as a dead server's would.
const Curl* LoadedCurl() {
  static const Curl* loaded = []() -> const Curl* {
    void* library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (!library) return nullptr;
    static Curl curl;
    if (!Bind(library, "curl_global_init", &curl.globalInit) || !Bind(library, "curl_easy_init", &curl.easyInit) ||
        !Bind(library, "curl_easy_setopt", &curl.easySetopt) ||
        !Bind(library, "curl_easy_perform", &curl.easyPerform) ||
        !Bind(library, "curl_easy_getinfo", &curl.easyGetinfo) ||
        !Bind(library, "curl_easy_cleanup", &curl.easyCleanup)) {
      dlclose(library);
      return nullptr;
    }
    curl.globalInit(CURL_GLOBAL_DEFAULT);
    return &curl;
  }();
  return loaded;
}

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
  const Curl* lib = LoadedCurl();
  if (!scheme || !lib) return false;
  CURL* curl = lib->easyInit();
  if (!curl) return false;
  Download download{body, size_t(limits.maxBytes > 0 ? limits.maxBytes : 0)};
  lib->easySetopt(curl, CURLOPT_URL, address.c_str());
  lib->easySetopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  lib->easySetopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, scheme);
  lib->easySetopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  lib->easySetopt(curl, CURLOPT_MAXREDIRS, long(limits.maxRedirects));
  lib->easySetopt(curl, CURLOPT_CONNECTTIMEOUT_MS, limits.connectMs);
  lib->easySetopt(curl, CURLOPT_TIMEOUT_MS, limits.totalMs);
  lib->easySetopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(limits.maxBytes));
  lib->easySetopt(curl, CURLOPT_NOSIGNAL, 1L);
  lib->easySetopt(curl, CURLOPT_USERAGENT, "TarvoWendaro/1.0");
  lib->easySetopt(curl, CURLOPT_WRITEFUNCTION, Receive);
  lib->easySetopt(curl, CURLOPT_WRITEDATA, &download);
  const CURLcode result = lib->easyPerform(curl);
  long status = 0;
  lib->easyGetinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  lib->easyCleanup(curl);
  const bool fetched = result == CURLE_OK && !download.tooLarge && status >= 200 && status < 300;
  if (!fetched) SetLastError(result == CURLE_OPERATION_TIMEDOUT ? ERROR_TIMEOUT : ERROR_READ_FAULT);
  return fetched;
}

}  // namespace

void StartTransport() { LoadedCurl(); }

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
