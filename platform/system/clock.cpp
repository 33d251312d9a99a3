// The device clock: a host-driven or virtual millisecond count and its calendar forms.
#include "platform/system/clock.h"

#include <cassert>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <string>

namespace platform::clock {
namespace {

std::mutex clockLock;                 // guards everything below
bool virtualMode = false;             // true: the clock moves only by Advance
int64_t baseMs = 0;                   // device time at the moment of the last start
int64_t hostBaseMs = -1;              // host steady time then (real mode); -1 before any start
int64_t platformStartMs = 0;          // device time when the platform started, for GetTickCount
std::mutex zoneLock;                  // guards the process's TZ setting
std::string savedHostZone;            // TZ as the host gave it
bool hostZoneSaved = false;

int64_t HostSteadyMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

int64_t HostRealMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

void EnsureStarted() {
  if (hostBaseMs < 0 && !virtualMode) {
    baseMs = HostRealMs();
    hostBaseMs = HostSteadyMs();
    platformStartMs = baseMs;
  }
}

// Days since 1970-01-01 for a civil date (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void CivilFromDays(int64_t z, int* y, unsigned* m, unsigned* d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  *d = doy - (153 * mp + 2) / 5 + 1;
  *m = mp < 10 ? mp + 3 : mp - 9;
  *y = static_cast<int>(static_cast<int64_t>(yoe) + era * 400 + (*m <= 2));
}

int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

}  // namespace

int64_t NowMs() {
  std::lock_guard<std::mutex> hold(clockLock);
  EnsureStarted();
  if (virtualMode) return baseMs;
  return baseMs + (HostSteadyMs() - hostBaseMs);
}

void StartReal(int64_t startMs) {
  std::lock_guard<std::mutex> hold(clockLock);
  virtualMode = false;
  baseMs = startMs;
  hostBaseMs = HostSteadyMs();
  platformStartMs = startMs;
}

void StartVirtual(int64_t startMs) {
  std::lock_guard<std::mutex> hold(clockLock);
  virtualMode = true;
  baseMs = startMs;
  hostBaseMs = 0;
  platformStartMs = startMs;
}

bool IsVirtual() {
  std::lock_guard<std::mutex> hold(clockLock);
  return virtualMode;
}

void Advance(int64_t ms) {
  std::lock_guard<std::mutex> hold(clockLock);
  assert(virtualMode && "Advance moves only a virtual clock; start it with StartVirtual");
  if (ms > 0) baseMs += ms;
}

void SetLocalTimeZone(const char* zone) {
  std::lock_guard<std::mutex> hold(zoneLock);
  if (!hostZoneSaved) {
    const char* host = std::getenv("TZ");
    savedHostZone = host ? host : "";
    hostZoneSaved = true;
  }
  std::string value = zone && *zone ? zone : savedHostZone;
  // A database name needs the leading colon only for some C libraries; glibc takes both.
  if (value.empty()) unsetenv("TZ"); else setenv("TZ", value.c_str(), 1);
  tzset();
}

bool ParseUtc(const char* text, int64_t* ms) {
  int y, mo, d, h = 0, mi = 0, s = 0;
  char tail[8] = {0};
  int n = std::sscanf(text, "%d-%d-%dT%d:%d:%d%7s", &y, &mo, &d, &h, &mi, &s, tail);
  if (n < 3) n = std::sscanf(text, "%d-%d-%d %d:%d:%d%7s", &y, &mo, &d, &h, &mi, &s, tail);
  if (n < 3 || mo < 1 || mo > 12 || d < 1 || d > 31 || h < 0 || h > 23 || mi < 0 || mi > 59 ||
      s < 0 || s > 60)
    return false;
  if (tail[0] && !(tail[0] == 'Z' && tail[1] == 0)) return false;
  *ms = ((DaysFromCivil(y, mo, d) * 24 + h) * 60 + mi) * 60000LL + s * 1000LL;
  return true;
}

void MsToSystemTime(int64_t ms, SYSTEMTIME* out) {
  const int64_t days = FloorDiv(ms, 86400000LL);
  const int64_t inDay = ms - days * 86400000LL;
  int y;
  unsigned m, d;
  CivilFromDays(days, &y, &m, &d);
  out->wYear = static_cast<WORD>(y);
  out->wMonth = static_cast<WORD>(m);
  out->wDay = static_cast<WORD>(d);
  out->wDayOfWeek = static_cast<WORD>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday
  out->wHour = static_cast<WORD>(inDay / 3600000);
  out->wMinute = static_cast<WORD>(inDay / 60000 % 60);
  out->wSecond = static_cast<WORD>(inDay / 1000 % 60);
  out->wMilliseconds = static_cast<WORD>(inDay % 1000);
}

int64_t SystemTimeToMs(const SYSTEMTIME& t) {
  return ((DaysFromCivil(t.wYear, t.wMonth, t.wDay) * 24 + t.wHour) * 60 + t.wMinute) * 60000LL +
         t.wSecond * 1000LL + t.wMilliseconds;
}

int64_t StartMs() {
  std::lock_guard<std::mutex> hold(clockLock);
  EnsureStarted();
  return platformStartMs;
}

}  // namespace platform::clock

void GetSystemTime(SYSTEMTIME* utc) { platform::clock::MsToSystemTime(platform::clock::NowMs(), utc); }

void GetLocalTime(SYSTEMTIME* local) {
  const int64_t ms = platform::clock::NowMs();
  const int64_t secs = platform::clock::FloorDiv(ms, 1000);
  time_t t = static_cast<time_t>(secs);
  struct tm parts {};
  {
    std::lock_guard<std::mutex> hold(platform::clock::zoneLock);
    localtime_r(&t, &parts);
  }
  local->wYear = static_cast<WORD>(parts.tm_year + 1900);
  local->wMonth = static_cast<WORD>(parts.tm_mon + 1);
  local->wDay = static_cast<WORD>(parts.tm_mday);
  local->wDayOfWeek = static_cast<WORD>(parts.tm_wday);
  local->wHour = static_cast<WORD>(parts.tm_hour);
  local->wMinute = static_cast<WORD>(parts.tm_min);
  local->wSecond = static_cast<WORD>(parts.tm_sec > 59 ? 59 : parts.tm_sec);
  local->wMilliseconds = static_cast<WORD>(ms - secs * 1000);
}

DWORD GetTickCount() {
  return static_cast<DWORD>(platform::clock::NowMs() - platform::clock::StartMs());
}
