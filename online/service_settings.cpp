// The services' settings from services.ini and the user's secrets, and the pieces of a
// service URL.
#include "online/service_settings.h"

#include <cstring>
#include <initializer_list>

#include "common/profile_store.h"
#include "platform/system/secrets.h"

namespace {

#define SECRET_PATH_UNITS 200  // the password file's host path in a message

// Begins with a blank because it follows a setting's name or a phrase.
const WCHAR kWhere[] = u" in section [Services] of \\Program Files\\Tarvo\\Wendaro\\services.ini";

// Starts `problem` afresh with the parts given, cut short where they do not fit.
void Say(WCHAR* problem, std::initializer_list<const WCHAR*> parts) {
  problem[0] = 0;
  // AppendText adds a part whole or not at all, so a part that does not fit is left out and a
  // shorter one after it can still be added.
  for (const WCHAR* part : parts) AppendText(part, problem, SETTINGS_PROBLEM_UNITS);
}

// The profile keys are narrow strings while messages are wide, so the name is widened first; it
// must fit `wide` with its terminator.
void SayNarrow(WCHAR* problem, const char* name, const WCHAR* rest) {
  WCHAR wide[64];
  WideFromNarrow(name, wide);
  Say(problem, {wide, rest});
}

// Works in place. A value of blanks alone becomes empty, which IsHost then refuses.
void TrimTrailingBlanks(char* text) {
  size_t n = std::strlen(text);
  while (n > 0 && (text[n - 1] == ' ' || text[n - 1] == '\t')) text[--n] = '\0';
}

// Colons allow a port and brackets an IPv6 address. "/", "?", "#", "@" and "%" are refused, so a
// host cannot bring a path, a query or a user name into the URL.
bool IsHostCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
         c == '_' || c == ':' || c == '[' || c == ']';
}

// The host without its scheme, when it begins with one the services speak.
const char* HostPart(const char* host) {
  if (std::strncmp(host, "http://", 7) == 0) return host + 7;
  if (std::strncmp(host, "https://", 8) == 0) return host + 8;
  return host;
}

// A host name or address, a port if given, and nothing that could change the path.
bool IsHost(const char* host) {
  const char* part = HostPart(host);
  // Refuses an empty value and a scheme with nothing after it.
  if (!*part) return false;
  for (const char* p = part; *p; ++p)
    if (!IsHostCharacter(*p)) return false;
  return true;
}

// Reads `key` of [Services]; SETTINGS_MISSING with the problem said when it is not there.
int ReadSetting(const char* key, char* value, WCHAR* problem) {
  // Emptied first, so that a read that stores nothing counts as not set.
  value[0] = '\0';
  ReadProfileString(SERVICES_PATH, SERVICES_SECTION, key, value);
  if (value[0]) return SETTINGS_READY;
  WCHAR where[128];
  Say(where, {u" is not set. Set it", kWhere, u"."});
  SayNarrow(problem, key, where);
  return SETTINGS_MISSING;
}

int ReadHost(const char* key, char* host, WCHAR* problem) {
  if (ReadSetting(key, host, problem) != SETTINGS_READY) return SETTINGS_MISSING;
  // Must come before IsHost, which accepts no blanks.
  TrimTrailingBlanks(host);
  if (IsHost(host)) return SETTINGS_READY;
  WCHAR rest[300];
  Say(rest, {kWhere, u" is not a host name. Give the host, a port if it needs one (host:8080), "
                     u"and \"https://\" before it for a secure connection."});
  SayNarrow(problem, key, rest);
  return SETTINGS_MISSING;
}

int ReadPassword(char* password, WCHAR* problem) {
  WCHAR file[SECRET_PATH_UNITS];
  // The path serves the messages only; ReadUserSecret is given the file's name, not this path.
  UserSecretPath(WEATHER_PASSWORD_FILE, file, SECRET_PATH_UNITS);
  switch (ReadUserSecret(WEATHER_PASSWORD_VARIABLE, WEATHER_PASSWORD_FILE, password, PASSWORD_BYTES)) {
    case SECRET_FOUND: return SETTINGS_READY;
    case SECRET_EXPOSED:
      Say(problem, {u"The weather password is not used: the file ", file,
                    u" can be read by others than you. Make it readable by you alone (chmod 600)."});
      break;
    case SECRET_UNREADABLE: Say(problem, {u"The weather password file ", file, u" cannot be read."}); break;
    // 64 is PASSWORD_BYTES less the terminator.
    case SECRET_TOO_LONG: Say(problem, {u"The weather password is longer than 64 characters."}); break;
    // Any other result counts as not set, so only SECRET_FOUND lets the caller go on.
    default:
      Say(problem, {u"The weather password is not set. Set the environment variable " u"WENDARO_WEATHER_PASSWORD"
                    u", or put it in the file ", file, u", readable by you alone."});
      break;
  }
  return SETTINGS_MISSING;
}

}  // namespace

int ReadWeatherSettings(WeatherSettings* settings, WCHAR* problem) {
  // Clearing everything first leaves the later fields empty when an early return skips them.
  std::memset(settings, 0, sizeof *settings);
  problem[0] = 0;
  // The first setting that fails is the one reported. The password comes last, so it is read only
  // once the host and client name are usable.
  if (ReadHost("WeatherServiceHost", settings->host, problem) != SETTINGS_READY) return SETTINGS_MISSING;
  if (ReadSetting("WeatherClientName", settings->client, problem) != SETTINGS_READY) return SETTINGS_MISSING;
  return ReadPassword(settings->password, problem);
}

// SecureZeroMemory is used because a compiler may drop a plain memset of memory that is not read
// again.
void ForgetWeatherSettings(WeatherSettings* settings) { SecureZeroMemory(settings, sizeof *settings); }

int ReadRateSettings(char* host, WCHAR* problem) {
  problem[0] = 0;
  return ReadHost("RateServiceHost", host, problem);
}

bool ServiceBase(const char* host, WCHAR* base, int size) {
  WCHAR wide[SETTING_BYTES];
  WideFromNarrow(host, wide);
  base[0] = 0;
  if (HostPart(host) == host && !AppendText(u"http://", base, size)) return false;
  return AppendText(wide, base, size);
}

bool AppendText(const WCHAR* text, WCHAR* out, int size) {
  int n = 0;
  while (n < size && out[n]) ++n;
  const int start = n;
  for (; *text; ++text) {
    // Keeps one unit for the terminator: a size of 10 holds at most 9 characters. On failure the
    // cut at `start` removes what this call had added.
    if (n + 1 >= size) {
      out[start] = 0;
      return false;
    }
    out[n++] = *text;
  }
  out[n] = 0;
  return true;
}

bool AppendQueryValue(const char* value, WCHAR* out, int size) {
  static const char hex[] = "0123456789ABCDEF";
  // Sized for the worst case: a setting has at most 150 bytes, which need 450 units and a
  // terminator when every byte is escaped.
  WCHAR encoded[3 * SETTING_BYTES + 1];
  int n = 0;
  // Read as unsigned so that bytes above 127 give table indexes 8 to 15 for the high digit, not
  // negative ones.
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(value); *p; ++p) {
    if (n + 4 > int(sizeof encoded / sizeof encoded[0])) return false;
    const unsigned char c = *p;
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~') {
      encoded[n++] = c;
    } else {
      // "&" is 0x26 and becomes "%26": the high four bits choose the first digit, the low four the
      // second.
      encoded[n++] = u'%';
      encoded[n++] = WCHAR(hex[c >> 4]);
      encoded[n++] = WCHAR(hex[c & 15]);
    }
  }
  encoded[n] = 0;
  const bool fitted = AppendText(encoded, out, size);
  SecureZeroMemory(encoded, sizeof encoded);  // the value may be the password
  return fitted;
}
