// Fuzz target: the parser of --script files. A parsed script holds only steps it can run:
// pointer steps with their two numbers, waits that are not negative, keys it knows.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/backends/headless/headless.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<platform::headless::Step> steps;
  std::string error;
  if (platform::headless::ParseScript(text, &steps, &error)) {
    for (const platform::headless::Step& step : steps)
      if (step.kind == platform::headless::Step::Wait && step.x < 0) __builtin_trap();
  } else if (error.empty()) {
    __builtin_trap();  // a refusal always says why
  }
  return 0;
}
