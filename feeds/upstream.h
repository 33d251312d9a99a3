// Requests to the public sources: one bounded HTTP(S) GET at a time per caller.
#pragma once

#include <string>

namespace feeds {

struct UpstreamBounds {
  long connectSeconds = 5;       // to open the connection
  long totalSeconds = 15;        // for the whole answer
  size_t maxBytes = 2 << 20;     // of the answer's body
};

enum class UpstreamResult {
  Ok,
  Failed,    // refused, cut short, an HTTP error status, too big, not HTTP(S)
  TimedOut,  // the source did not answer within the bounds
};

// Fetches `url` (http:// or https:// only, no redirects) into `body`.
UpstreamResult FetchUpstream(const std::string& url, const UpstreamBounds& bounds, std::string* body);

}  // namespace feeds
