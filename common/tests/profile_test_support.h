// Shared by the profile store's tests: a temp device root with profile files in it.
#pragma once

#include <string>

#include "common/profile_store.h"
#include "platform/system/tests/temp_root.h"

// Prints bytes so that line ends and control bytes show in failure messages.
inline std::string Visible(const std::string& bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else if (c < 0x20 || c >= 0x7F) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    } else out += char(c);
  }
  return out;
}

// The device path of a file at the top of the temp root.
inline std::u16string DevicePath(const char* name) {
  return u"\\" + platform::device::Utf16FromUtf8(name);
}
