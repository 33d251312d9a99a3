// The weather password's sources, shared with the program: environment, then an owner-only file.
#include "feeds/config.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>

namespace feeds {
namespace {

const size_t kMaxPasswordBytes = 64;

std::string ConfigDirectory() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/tarvo-wendaro";
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return std::string(home) + "/.config/tarvo-wendaro";
  return "";
}

std::string PasswordPath() {
  const std::string dir = ConfigDirectory();
  return dir.empty() ? "" : dir + "/weather-password";
}

bool ReadPasswordFile(const std::string& path, std::string* password, std::string* error) {
  const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    *error = errno == ENOENT ? "no weather password: set WENDARO_WEATHER_PASSWORD or write it to " + path
                             : "cannot read " + path + ": " + std::strerror(errno);
    return false;
  }
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid() || (st.st_mode & 077)) {
    close(fd);
    *error = path + " must be a file of yours that only you can read (chmod 600)";
    return false;
  }
  char buffer[kMaxPasswordBytes + 2];
  const ssize_t got = read(fd, buffer, sizeof buffer);
  close(fd);
  std::string text(buffer, got > 0 ? size_t(got) : 0);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  if (text.empty() || text.size() > kMaxPasswordBytes || text.find('\n') != std::string::npos) {
    *error = path + " must hold the password on one line";
    return false;
  }
  *password = text;
  return true;
}

}  // namespace

bool ReadWeatherPassword(std::string* password, std::string* error) {
  if (const char* env = std::getenv("WENDARO_WEATHER_PASSWORD"); env && env[0]) {
    *password = env;
    return true;
  }
  const std::string path = PasswordPath();
  if (path.empty()) {
    *error = "no weather password: set WENDARO_WEATHER_PASSWORD (neither XDG_CONFIG_HOME nor HOME is set)";
    return false;
  }
  return ReadPasswordFile(path, password, error);
}

bool EnsureWeatherPassword(std::string* path, std::string* error) {
  *path = PasswordPath();
  std::string existing;
  if (ReadWeatherPassword(&existing, error)) return true;
  if (path->empty()) return false;
  if (access(path->c_str(), F_OK) == 0) return false;  // there, but unusable: say why
  const std::string dir = ConfigDirectory();
  for (size_t at = dir.find('/', 1);; at = dir.find('/', at + 1)) {
    const std::string part = dir.substr(0, at);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
      *error = "cannot make " + part + ": " + std::strerror(errno);
      return false;
    }
    if (at == std::string::npos) break;
  }
  // Eight printable characters, as the service's passwords are.
  static const char letters[] = "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
  std::random_device random;
  std::string password;
  for (int i = 0; i < 8; ++i) password += letters[random() % (sizeof letters - 1)];
  const int fd = open(path->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    *error = "cannot create " + *path + ": " + std::strerror(errno);
    return false;
  }
  password += '\n';
  const bool written = write(fd, password.data(), password.size()) == ssize_t(password.size());
  const bool closed = close(fd) == 0;
  if (!written || !closed) {
    unlink(path->c_str());
    *error = "cannot write " + *path;
    return false;
  }
  return true;
}

}  // namespace feeds
