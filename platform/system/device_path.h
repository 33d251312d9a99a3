// Device paths: "\Program Files\Tarvo\Wendaro\plugin.ini" and the like map below one
// host directory, the device root. A path that would leave the root is refused.
#pragma once

#include <string>

#include "platform/base/types.h"

namespace platform::device {

// The device root; by default $XDG_DATA_HOME/tarvo-wendaro (~/.local/share/tarvo-wendaro),
// empty when neither XDG_DATA_HOME nor HOME is set (then no device path maps).
void SetRoot(const std::string& hostDirectory);
std::string Root();

// The host path for a device path, or false (with the last error set) when the path is
// empty, not absolute on the device, or names "." or ".." components, a NUL or a host
// separator that could leave the root. Both "\" and "/" separate device components.
bool ToHostPath(const WCHAR* devicePath, std::string* hostPath);

// The same path relative to the root ("Program Files/Tarvo/Wendaro/plugin.ini"; empty
// for the root itself). Opening it must not follow links out of the root: below_root.h.
bool ToRelativePath(const WCHAR* devicePath, std::string* relative);

// The device path of the program directory and of a file in it.
const WCHAR* ProgramDirectory();  // u"\\Program Files\\Tarvo\\Wendaro"

// UTF-16 to UTF-8 and back, for paths and for text that crosses to the host.
std::string Utf8FromUtf16(const WCHAR* text);
std::u16string Utf16FromUtf8(const char* text);

}  // namespace platform::device
