// The single-instance service's texts: encoded names, published window lines, requests.
#include "platform/shell/instance_protocol.h"

#include <cstdio>

namespace platform::shell {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string EncodeText(const WCHAR* text) {
  if (!text) return "-";
  std::string out;
  char unit[5];
  for (size_t i = 0; text[i] && i < kMaxName; ++i) {
    std::snprintf(unit, sizeof unit, "%04x", unsigned(text[i]));
    out += unit;
  }
  return out.empty() ? "=" : out;
}

bool DecodeText(const std::string& code, bool* any, std::u16string* text) {
  text->clear();
  *any = code == "-";
  if (*any || code == "=") return true;
  if (code.empty() || code.size() % 4 || code.size() / 4 > kMaxName) return false;
  for (size_t i = 0; i < code.size(); i += 4) {
    unsigned v = 0;
    for (size_t k = 0; k < 4; ++k) {
      const int d = HexDigit(code[i + k]);
      if (d < 0) return false;
      v = v * 16 + unsigned(d);
    }
    if (v == 0) return false;
    text->push_back(WCHAR(v));
  }
  return true;
}

bool ParseId(const std::string& text, uint64_t* id) {
  if (text.empty() || text.size() > 16) return false;
  uint64_t v = 0;
  for (char c : text) {
    const int d = HexDigit(c);
    if (d < 0) return false;
    v = v * 16 + uint64_t(d);
  }
  *id = v;
  return true;
}

std::string FormatWindowLine(uint64_t handle, const std::u16string& className, const std::u16string& title) {
  char id[20];
  std::snprintf(id, sizeof id, "%llx", static_cast<unsigned long long>(handle));
  return std::string(id) + " " + EncodeText(className.c_str()) + " " + EncodeText(title.c_str());
}

bool ParseWindowLine(const std::string& line, PublishedWindow* out) {
  const size_t first = line.find(' ');
  if (first == std::string::npos) return false;
  const size_t second = line.find(' ', first + 1);
  if (second == std::string::npos || line.find(' ', second + 1) != std::string::npos) return false;
  bool anyClass = false, anyTitle = false;
  PublishedWindow w;
  if (!ParseId(line.substr(0, first), &w.handle) || !w.handle ||
      !DecodeText(line.substr(first + 1, second - first - 1), &anyClass, &w.className) ||
      !DecodeText(line.substr(second + 1), &anyTitle, &w.title) || anyClass || anyTitle)
    return false;
  *out = std::move(w);
  return true;
}

bool ParseRequest(const std::string& line, InstanceRequest* out) {
  if (line.size() > kMaxRequest || line.compare(0, 6, "raise ") != 0) return false;
  uint64_t id = 0;
  if (!ParseId(line.substr(6), &id) || !id) return false;
  out->raise = id;
  return true;
}

}  // namespace platform::shell
