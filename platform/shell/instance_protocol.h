// What the single-instance service's processes say to each other: the list of top-level
// windows each one publishes for the others to read, and the one request its socket
// takes. Everything here parses text that another process wrote, so nothing in it
// trusts a length, a number or a character.
#pragma once

#include <cstdint>
#include <string>

#include "platform/base/types.h"

namespace platform::shell {

constexpr size_t kMaxName = 256;          // class names and titles, in UTF-16 units
constexpr size_t kMaxRequest = 64;        // a request line, without its line feed
constexpr size_t kMaxWindowList = 1 << 20;  // a published list larger than this is refused

// Text crosses as hex of its UTF-16 units, so that nothing in it can break a line; "="
// stands for the empty text and "-" for no text (any name matches).
std::string EncodeText(const WCHAR* text);
bool DecodeText(const std::string& code, bool* any, std::u16string* text);

// A hexadecimal number of 1 to 16 digits, nothing else.
bool ParseId(const std::string& text, uint64_t* id);

// One published window: "HANDLE CLASS TITLE", the handle in hex, the texts encoded.
struct PublishedWindow {
  uint64_t handle = 0;     // the window's handle in its own process
  std::u16string className;
  std::u16string title;
};
std::string FormatWindowLine(uint64_t handle, const std::u16string& className, const std::u16string& title);
bool ParseWindowLine(const std::string& line, PublishedWindow* out);

// A request: "raise HANDLE", the handle's lowest bit asking for the owned windows too.
struct InstanceRequest {
  uint64_t raise = 0;      // the handle to bring forward
};
bool ParseRequest(const std::string& line, InstanceRequest* out);

}  // namespace platform::shell
