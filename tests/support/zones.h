// Time zones as the Clocks page and the Today item read them: TZI texts without daylight
// saving and the sections of plugin.ini that name the chosen cities.
#pragma once

#include <cstdio>
#include <string>

namespace test_support {

// The TZI text of a zone without daylight saving, by its bias in minutes (UTC minus local).
inline std::string FixedZone(int bias) {
  std::string text;
  const unsigned value = unsigned(bias);
  for (int i = 0; i < 44; ++i) {
    char token[4];
    std::snprintf(token, sizeof token, "%02x", i < 4 ? (value >> (8 * i)) & 0xFF : 0u);
    if (i) text += ',';
    text += token;
  }
  return text;
}

// A section of plugin.ini as the Clocks page writes it: "name" above "TZI".
inline std::string Chosen(int slot, const std::string& name, const std::string& tzi) {
  return "[plugin" + std::to_string(slot) + "]\nname=" + name + "\nTZI=" + tzi + "\n";
}

}  // namespace test_support
