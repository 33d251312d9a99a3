// Making the device root ready at start, and seeding its program directory from the
// installation data.
#include "platform/system/device_root.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/system/device_path.h"

namespace platform::device {
namespace {

// The program directory below the root, as host path components.
constexpr const char* kProgramDirectory = "Program Files/Tarvo/Wendaro";

// Files that runs write: seeding adds them to a new device, never replaces them.
constexpr const char* kUserFiles[] = {"plugin.ini", "config.ini", "updatime_wth.ini",
                                      "weather.ttr", "moneyrate.ttr", "services.ini"};

bool IsUserFile(const std::string& name) {
  return std::any_of(std::begin(kUserFiles), std::end(kUserFiles), [&](const char* f) { return name == f; });
}

std::string Reason() { return std::strerror(errno); }

// mkdir -p, each directory it makes private to this user.
bool MakeDirectories(const std::string& path, std::string* error) {
  for (size_t at = 1; at <= path.size(); ++at) {
    if (at < path.size() && path[at] != '/') continue;
    const std::string prefix = path.substr(0, at);
    if (mkdir(prefix.c_str(), 0700) == 0 || errno == EEXIST) continue;
    *error = "cannot make " + prefix + ": " + Reason();
    return false;
  }
  return true;
}

// Checks the root itself: a directory of this user that no other user can write.
bool CheckRootDirectory(const std::string& root, std::string* error) {
  struct stat st{};
  if (stat(root.c_str(), &st) != 0) {
    *error = "cannot use the device root " + root + ": " + Reason();
    return false;
  }
  if (!S_ISDIR(st.st_mode)) {
    *error = "the device root " + root + " is not a directory";
    return false;
  }
  if (st.st_uid != geteuid()) {
    *error = "the device root " + root + " belongs to another user (uid " + std::to_string(st.st_uid) + ")";
    return false;
  }
  if (st.st_mode & (S_IWGRP | S_IWOTH)) {
    *error = "other users can write in the device root " + root + ": make it yours alone (chmod go-w)";
    return false;
  }
  return true;
}

// Whether this user can create files in `directory`: tried, since the mode bits do not
// tell for the superuser or a read-only file system.
bool Writable(const std::string& directory, std::string* reason) {
  const std::string probe = directory + "/.wendaro-probe-" + std::to_string(getpid());
  const int fd = open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    *reason = Reason();
    return false;
  }
  close(fd);
  unlink(probe.c_str());
  return true;
}

bool CopyBytes(int from, int to) {
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t n = read(from, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    for (ssize_t done = 0; done < n;) {
      const ssize_t w = write(to, buffer + done, size_t(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) return false;
      done += w;
    }
  }
}

// The device has the installed file or a later one: a copy seeded before keeps the
// installed file's time, so only a newer installation replaces it, and a file changed on
// the device since (by hand, or by a test that lays out a device of its own) stays.
bool UpToDate(const struct stat& installed, const std::string& target) {
  struct stat st{};
  if (lstat(target.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  const timespec& have = st.st_mtim;
  const timespec& want = installed.st_mtim;
  return have.tv_sec > want.tv_sec || (have.tv_sec == want.tv_sec && have.tv_nsec >= want.tv_nsec);
}

// Copies one installed file to `target` through a fresh file beside it, which then takes
// the target's place (`keep`: only when there is nothing at the target yet). The copy
// keeps the installed file's time, by which later starts see it is up to date.
bool SeedFile(const std::string& source, const std::string& target, bool keep, std::string* error) {
  const int in = open(source.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  struct stat st{};
  if (in < 0 || fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
    *error = "cannot read " + source + (in < 0 ? ": " + Reason() : ": not a plain file");
    if (in >= 0) close(in);
    return false;
  }
  const std::string fresh = target + ".seed-" + std::to_string(getpid());
  const int out = open(fresh.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  bool done = out >= 0 && CopyBytes(in, out);
  if (done) {
    const timespec times[2] = {st.st_atim, st.st_mtim};
    done = futimens(out, times) == 0;
  }
  if (out >= 0 && close(out) != 0) done = false;
  // link() never replaces what is there; rename() replaces a link without following it.
  if (done) done = keep ? (link(fresh.c_str(), target.c_str()) == 0 || errno == EEXIST)
                        : rename(fresh.c_str(), target.c_str()) == 0;
  if (!done) *error = "cannot write " + target + ": " + Reason();
  close(in);
  if (out >= 0) unlink(fresh.c_str());
  return done;
}

std::vector<std::string> FileNames(const std::string& directory) {
  std::vector<std::string> names;
  if (DIR* dir = opendir(directory.c_str())) {
    while (const dirent* entry = readdir(dir))
      if (entry->d_name[0] != '.') names.push_back(entry->d_name);
    closedir(dir);
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

bool PrepareRoot(std::string* error) {
  const std::string root = Root();
  if (root.empty()) {
    *error = "no device root: neither HOME nor XDG_DATA_HOME is set, and a shared place such as /tmp "
             "will not do; choose a directory of your own with --root DIR";
    return false;
  }
  std::string reason;
  if (!MakeDirectories(root, &reason)) {
    *error = "cannot make the device root " + root + " (" + reason + ")";
    return false;
  }
  if (!CheckRootDirectory(root, error)) return false;
  const std::string program = root + "/" + kProgramDirectory;
  if (!MakeDirectories(program, &reason) || !Writable(program, &reason)) {
    const bool denied = errno == EACCES || errno == EPERM || errno == EROFS;
    *error = denied ? "the device root " + root + " is not writable (" + Reason() + ")"
                    : "cannot use the device root " + root + " (" + reason + ")";
    return false;
  }
  return true;
}

std::string ExecutablePath() {
  char path[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return "";
  path[n] = 0;
  return path;
}

std::string ExecutableDirectory() {
  const std::string path = ExecutablePath();
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash);
}

std::string InstallationDirectory() {
  const std::string dir = ExecutableDirectory();
  if (dir.empty()) return "";
  std::string data = dir + "/../share/tarvo-wendaro";
  if (char* real = realpath(data.c_str(), nullptr)) {
    data = real;
    std::free(real);
  }
  return data;
}

bool SeedProgramDirectory(const std::string& from, std::string* error) {
  const std::string program = Root() + "/" + kProgramDirectory;
  struct stat dir{};
  if (stat(from.c_str(), &dir) != 0 || !S_ISDIR(dir.st_mode)) {
    *error = "no installation data in " + from;
    return false;
  }
  bool all = true;
  for (const std::string& name : FileNames(from)) {
    const std::string source = from + "/" + name, target = program + "/" + name;
    struct stat st{};
    if (stat(source.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    const bool user = IsUserFile(name);
    struct stat there{};
    if (user ? lstat(target.c_str(), &there) == 0 : UpToDate(st, target)) continue;
    std::string failure;
    if (!SeedFile(source, target, user, &failure) && all) {
      *error = failure;
      all = false;
    }
  }
  return all;
}

}  // namespace platform::device
