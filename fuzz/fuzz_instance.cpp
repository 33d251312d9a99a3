// Fuzz target: what the single-instance service reads from other processes, a request
// line on its socket and the lines of a published window list. What parses must say
// the same when written out again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/shell/instance_protocol.h"

namespace {

void Check(bool holds) {
  if (!holds) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace platform::shell;
  const std::string text(reinterpret_cast<const char*>(data), size);
  InstanceRequest request;
  if (ParseRequest(text, &request)) Check(request.raise != 0 && text.size() <= kMaxRequest);
  for (size_t start = 0; start <= text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    PublishedWindow w;
    if (ParseWindowLine(text.substr(start, end - start), &w)) {
      Check(w.handle != 0 && w.className.size() <= kMaxName && w.title.size() <= kMaxName);
      PublishedWindow again;
      Check(ParseWindowLine(FormatWindowLine(w.handle, w.className, w.title), &again));
      Check(again.handle == w.handle && again.className == w.className && again.title == w.title);
    }
    start = end + 1;
  }
  return 0;
}
