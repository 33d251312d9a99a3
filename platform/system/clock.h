// The device clock: UTC and local time for the system's code, and the controls
// by which tests and scripted runs set and advance it. Timers follow this clock.
#pragma once

#include "platform/base/types.h"

void GetSystemTime(SYSTEMTIME* utc);   // the device's UTC date and time
void GetLocalTime(SYSTEMTIME* local);  // the same instant in the device's local time zone
DWORD GetTickCount();                  // milliseconds of device time since the platform started

namespace platform::clock {

// Milliseconds since 1970-01-01 00:00 UTC on the device clock.
int64_t NowMs();

// Real mode (the default): the clock runs with the host's, shifted so that it read
// startMs when this was called. Virtual mode: the clock stands at startMs and moves
// only by Advance; headless runs and tests use it.
void StartReal(int64_t startMs);
void StartVirtual(int64_t startMs);
bool IsVirtual();
void Advance(int64_t ms);              // virtual mode only; asserts otherwise

// The device's local time zone, as a time-zone database name ("Europe/Paris") or a
// POSIX TZ string; empty means the host's own. Applies to GetLocalTime from now on.
void SetLocalTimeZone(const char* zone);

// Parse "2007-06-21T12:00:00Z" (seconds and the Z optional); false when malformed.
bool ParseUtc(const char* text, int64_t* ms);

// Conversions between the record and milliseconds since the epoch, in UTC.
void MsToSystemTime(int64_t ms, SYSTEMTIME* out);
int64_t SystemTimeToMs(const SYSTEMTIME& t);

}  // namespace platform::clock
