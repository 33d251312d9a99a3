// The Today screen's settings file, "\Windows\today.ini": one section named after the
// item, with its library and its flags.
//
//   [Tarvo Wendaro]
//   DLL=\Program Files\Tarvo\Wendaro\todayitem.dll
//   Flags=0
//
// The host owns the file and writes it whole, through a scratch file that takes its place
// in one step.
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/shell/todayhost/today_host.h"
#include "platform/system/device_path.h"
#include "platform/system/files.h"

const WCHAR todaySettingsFile[] = u"\\Windows\\today.ini";

namespace {

const WCHAR kScratchFile[] = u"\\Windows\\today.ini.new";

TodaySettings InstalledItem() {
  TodaySettings s;
  s.name = u"Tarvo Wendaro";
  s.library = u"\\Program Files\\Tarvo\\Wendaro\\todayitem.dll";
  s.flags = 0;
  return s;
}

std::string Trimmed(std::string line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
  return line;
}

// Flags are a decimal number of 32 bits; anything else reads as 0.
DWORD ParseFlags(const std::string& text) {
  char* end = nullptr;
  const unsigned long long value = std::strtoull(text.c_str(), &end, 10);
  if (text.empty() || *end || text[0] == '-' || value > 0xFFFFFFFFull) return 0;
  return DWORD(value);
}

}  // namespace

TodaySettings ReadTodaySettings() {
  TodaySettings settings = InstalledItem();
  std::string host;
  if (!platform::device::ToHostPath(todaySettingsFile, &host)) return settings;
  std::ifstream in(host);
  if (!in) return settings;
  bool inSection = false;
  for (std::string line; std::getline(in, line);) {
    line = Trimmed(line);
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
      if (inSection) break;  // the first section is the item
      inSection = true;
      settings.name = platform::device::Utf16FromUtf8(line.substr(1, line.size() - 2).c_str());
    } else if (inSection && line.rfind("DLL=", 0) == 0) {
      settings.library = platform::device::Utf16FromUtf8(line.c_str() + 4);
    } else if (inSection && line.rfind("Flags=", 0) == 0) {
      settings.flags = ParseFlags(line.substr(6));
    }
  }
  return settings;
}

bool WriteTodaySettings(const TodaySettings& settings) {
  CreateDirectory(u"\\Windows", nullptr);
  std::string scratch;
  if (!platform::device::ToHostPath(kScratchFile, &scratch)) return false;
  {
    std::ofstream out(scratch, std::ios::trunc);
    out << "[" << platform::device::Utf8FromUtf16(settings.name.c_str()) << "]\n"
        << "DLL=" << platform::device::Utf8FromUtf16(settings.library.c_str()) << "\n"
        << "Flags=" << settings.flags << "\n";
    if (!out.flush()) {
      out.close();
      _wremove(kScratchFile);
      return false;
    }
  }
  if (platform::device::ReplaceFileAtomically(kScratchFile, todaySettingsFile)) return true;
  _wremove(kScratchFile);
  return false;
}
