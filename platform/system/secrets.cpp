// The user's secrets from the environment or from an owner-only file of the user's
// configuration directory.
#include "platform/system/secrets.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/system/device_path.h"

namespace {

std::string ConfigDirectory() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config && config[0] == '/') return std::string(config) + "/tarvo-wendaro";
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : "") + "/.config/tarvo-wendaro";
}

// Copies the first line of `text` (`length` bytes) into `buffer`.
int StoreFirstLine(const char* text, size_t length, char* buffer, int size) {
  size_t end = 0;
  while (end < length && text[end] != '\n' && text[end] != '\0') ++end;
  if (end > 0 && text[end - 1] == '\r') --end;
  if (end == 0) return SECRET_MISSING;
  if (end >= size_t(size)) return SECRET_TOO_LONG;
  std::memcpy(buffer, text, end);
  buffer[end] = '\0';
  return SECRET_FOUND;
}

int ReadSecretFile(const std::string& path, char* buffer, int size) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return errno == ENOENT ? SECRET_MISSING : SECRET_UNREADABLE;
  struct stat info {};
  int result = SECRET_UNREADABLE;
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
    if (info.st_uid != ::geteuid() || (info.st_mode & (S_IRGRP | S_IROTH))) {
      result = SECRET_EXPOSED;
    } else {
      char text[512];
      const ssize_t got = ::read(fd, text, sizeof text);
      if (got >= 0) result = StoreFirstLine(text, size_t(got), buffer, size);
      SecureZeroMemory(text, sizeof text);
    }
  }
  ::close(fd);
  return result;
}

}  // namespace

int ReadUserSecret(const char* variable, const char* fileName, char* buffer, int size) {
  if (!buffer || size <= 0) return SECRET_TOO_LONG;
  buffer[0] = '\0';
  int result;
  const char* value = variable ? std::getenv(variable) : nullptr;
  if (value && *value) result = StoreFirstLine(value, std::strlen(value), buffer, size);
  else result = ReadSecretFile(ConfigDirectory() + "/" + fileName, buffer, size);
  if (result != SECRET_FOUND) SecureZeroMemory(buffer, size_t(size));
  return result;
}

void UserSecretPath(const char* fileName, WCHAR* buffer, int size) {
  if (!buffer || size <= 0) return;
  const std::u16string path = platform::device::Utf16FromUtf8((ConfigDirectory() + "/" + fileName).c_str());
  const size_t n = std::min(path.size(), size_t(size - 1));
  std::memcpy(buffer, path.data(), n * sizeof(WCHAR));
  buffer[n] = 0;
}
