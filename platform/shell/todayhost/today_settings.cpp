// The Today screen's settings file, "\Windows\today.ini": one section named after the
// item, with its library and its flags.
//
//   [Tarvo Wendaro]
//   DLL=\Program Files\Tarvo\Wendaro\todayitem.dll
//   Flags=0
//
// The host owns the file and writes it whole, through a scratch file that takes its place
// in one step.
#include <cstdio>
#include <cstdlib>
#include <string>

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

// One line without its line end; false at the end of the file.
bool ReadLine(FILE* in, std::string* line) {
  line->clear();
  int c = 0;
  while ((c = std::fgetc(in)) != EOF && c != '\n') line->push_back(char(c));
  return c != EOF || !line->empty();
}

}  // namespace

// The file is a device file like any other: never read through a link that leaves the
// root, nor waited on when something that is no file stands in its place.
TodaySettings ReadTodaySettings() {
  TodaySettings settings = InstalledItem();
  FILE* in = _wfopen(todaySettingsFile, u"r");
  if (!in) return settings;
  bool inSection = false;
  for (std::string line; ReadLine(in, &line);) {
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
  std::fclose(in);
  return settings;
}

bool WriteTodaySettings(const TodaySettings& settings) {
  CreateDirectory(u"\\Windows", nullptr);
  // The scratch file is made new: whatever had its name, a planted link among them, goes.
  _wremove(kScratchFile);
  FILE* out = _wfopen(kScratchFile, u"wx");
  if (!out) return false;
  const std::string text = "[" + platform::device::Utf8FromUtf16(settings.name.c_str()) + "]\n" +
                           "DLL=" + platform::device::Utf8FromUtf16(settings.library.c_str()) + "\n" +
                           "Flags=" + std::to_string(settings.flags) + "\n";
  const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
  if (std::fclose(out) == 0 && written && platform::device::ReplaceFileAtomically(kScratchFile, todaySettingsFile))
    return true;
  _wremove(kScratchFile);
  return false;
}
