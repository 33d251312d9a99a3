// Mapping device paths below the device root.
#include "platform/system/device_path.h"

#include <cstdlib>
#include <mutex>
#include <string_view>

namespace platform::device {
namespace {

std::mutex rootLock;     // guards root
std::string root;        // empty until set or first asked for

// Empty when neither place is set: a shared directory such as /tmp is never a fallback,
// since other users could plant files and links there.
std::string DefaultRoot() {
  const char* data = std::getenv("XDG_DATA_HOME");
  if (data && *data == '/') return std::string(data) + "/tarvo-wendaro";
  const char* home = std::getenv("HOME");
  if (home && *home == '/') return std::string(home) + "/.local/share/tarvo-wendaro";
  return "";
}

void AppendUtf8(std::string* out, char32_t c) {
  if (c < 0x80) {
    out->push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (c >> 6)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | (c >> 12)));
    out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (c >> 18)));
    out->push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// The code point at *p; *p is left on its last unit (the second of a surrogate pair).
char32_t CodePointAt(const WCHAR** p) {
  const char32_t c = **p;
  if (c >= 0xD800 && c < 0xDC00 && (*p)[1] >= 0xDC00 && (*p)[1] < 0xE000) {
    ++*p;
    return 0x10000 + ((c - 0xD800) << 10) + (**p - 0xDC00);
  }
  return c >= 0xD800 && c < 0xE000 ? 0xFFFD : c;  // a lone surrogate
}

}  // namespace

void SetRoot(const std::string& hostDirectory) {
  std::lock_guard<std::mutex> hold(rootLock);
  root = hostDirectory;
  while (root.size() > 1 && root.back() == '/') root.pop_back();
}

std::string Root() {
  std::lock_guard<std::mutex> hold(rootLock);
  if (root.empty()) root = DefaultRoot();
  return root;
}

const WCHAR* ProgramDirectory() { return u"\\Program Files\\Tarvo\\Wendaro"; }

std::string Utf8FromUtf16(const WCHAR* text) {
  std::string out;
  for (const WCHAR* p = text; p && *p; ++p) AppendUtf8(&out, CodePointAt(&p));
  return out;
}

std::u16string Utf16FromUtf8(const char* text) {
  std::u16string out;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
  while (p && *p) {
    char32_t c = *p;
    int extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
    if (extra) c &= (0x3F >> extra);
    ++p;
    for (int i = 0; i < extra; ++i, ++p) {
      if ((*p & 0xC0) != 0x80) { c = 0xFFFD; break; }
      c = (c << 6) | (*p & 0x3F);
    }
    if (c >= 0x10000) {
      c -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(c));
    }
  }
  return out;
}

// One pass, each component's UTF-8 appended as it is read: pictures are opened by device
// path at every paint.
bool ToRelativePath(const WCHAR* devicePath, std::string* relative) {
  if (!devicePath || (devicePath[0] != u'\\' && devicePath[0] != u'/')) {
    SetLastError(ERROR_BAD_PATHNAME);
    return false;
  }
  if (Root().empty()) {
    SetLastError(ERROR_PATH_NOT_FOUND);  // no device root to map below
    return false;
  }
  std::string mapped;
  size_t componentStart = 0;  // where the component being read starts in `mapped`
  auto dotComponent = [&]() {
    const std::string_view component(mapped.data() + componentStart, mapped.size() - componentStart);
    return component == "." || component == "..";
  };
  for (const WCHAR* p = devicePath; *p; ++p) {
    const WCHAR c = *p;
    if (c == u'\\' || c == u'/') {
      if (dotComponent()) { SetLastError(ERROR_BAD_PATHNAME); return false; }
      if (mapped.size() > componentStart) {  // empty components are dropped
        mapped += '/';
        componentStart = mapped.size();
      }
    } else if (c < 0x20 || c == u':') {
      SetLastError(ERROR_BAD_PATHNAME);  // control characters and drive letters have no place here
      return false;
    } else {
      AppendUtf8(&mapped, CodePointAt(&p));
    }
  }
  if (dotComponent()) { SetLastError(ERROR_BAD_PATHNAME); return false; }
  if (!mapped.empty() && mapped.back() == '/') mapped.pop_back();  // after a trailing separator
  *relative = std::move(mapped);
  return true;
}

bool ToHostPath(const WCHAR* devicePath, std::string* hostPath) {
  std::string relative;
  if (!ToRelativePath(devicePath, &relative)) return false;
  *hostPath = relative.empty() ? Root() : Root() + "/" + relative;
  return true;
}

}  // namespace platform::device
