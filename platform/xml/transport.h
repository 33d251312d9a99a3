// The document reader's HTTP(S) transport: one bounded GET over libcurl.
#pragma once

#include <string>

#include "platform/xml/xml.h"

namespace platform::xml {

// Sets the transport up once for the process; safe to call from any thread, any number of times.
void StartTransport();

// Fetches `url` (http:// or https:// only) within `limits` into `body`. False for every
// failure: another scheme, no connection, a redirect to another scheme, an HTTP status
// other than 2xx, a time-out, a body cut short or larger than the bound.
bool Fetch(const WCHAR* url, const XmlLoadLimits& limits, std::string* body);

}  // namespace platform::xml
