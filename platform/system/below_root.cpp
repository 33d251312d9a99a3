// Opening device files below the device root: openat2 with RESOLVE_BENEATH, or a walk
// that refuses every link where the kernel has no openat2; special files are opened
// without waiting and refused.
#include "platform/system/below_root.h"

#include <atomic>
#include <cerrno>
#include <mutex>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "platform/system/device_path.h"
#include "platform/system/files.h"

namespace platform::device {
namespace {

std::atomic<bool> noOpenat2{false};  // the kernel answered ENOSYS once: walk instead

// openat2 refuses flags it does not know, and a mode without O_CREAT.
int OpenBeneathKernel(int directory, const char* relative, int flags, mode_t mode) {
  open_how how{};
  how.flags = uint64_t(unsigned(flags));
  how.mode = (flags & O_CREAT) ? mode : 0;
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
  for (int attempt = 0; attempt < 16; ++attempt) {
    const long fd = ::syscall(SYS_openat2, directory, relative, &how, sizeof how);
    if (fd >= 0 || errno != EAGAIN) return int(fd);  // EAGAIN: a rename raced the walk
  }
  return -1;
}

// Without openat2: one component at a time, no link followed anywhere.
int OpenBeneathWalk(int directory, const std::string& relative, int flags, mode_t mode) {
  HostFd here(::fcntl(directory, F_DUPFD_CLOEXEC, 0));
  if (!here.Ok()) return -1;
  size_t start = 0;
  for (;;) {
    const size_t slash = relative.find('/', start);
    const std::string part = relative.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (slash == std::string::npos) return ::openat(here.Get(), part.c_str(), flags | O_NOFOLLOW, mode);
    HostFd next(::openat(here.Get(), part.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!next.Ok()) {
      struct stat info {};
      if (errno == ENOTDIR && ::fstatat(here.Get(), part.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
          S_ISLNK(info.st_mode))
        errno = ELOOP;  // a linked directory, refused
      return -1;
    }
    here = std::move(next);
    start = slash + 1;
  }
}

}  // namespace

HostFd& HostFd::operator=(HostFd&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.Release();
  }
  return *this;
}

HostFd::~HostFd() {
  if (fd_ >= 0) ::close(fd_);
}

int HostFd::Release() {
  const int fd = fd_;
  fd_ = -1;
  return fd;
}

int OpenBeneath(int directory, const std::string& relative, int flags, mode_t mode) {
  const std::string path = relative.empty() ? "." : relative;
  if (!noOpenat2) {
    const int fd = OpenBeneathKernel(directory, path.c_str(), flags, mode);
    if (fd >= 0 || errno != ENOSYS) return fd;
    noOpenat2 = true;
  }
  return OpenBeneathWalk(directory, path, flags, mode);
}

namespace {

std::mutex heldLock;
std::string heldPath;                // the root that `held` is
std::shared_ptr<const HostFd> held;  // an older one lives on while a caller uses it

// The root held open, opened again when the root's path changed or, if `recheck`, when the
// root was removed (no links left), so that a new one there is found.
std::shared_ptr<const HostFd> HeldRoot(bool recheck) {
  const std::string path = Root();
  std::lock_guard<std::mutex> hold(heldLock);
  struct stat info {};
  if (held && path == heldPath && (!recheck || (::fstat(held->Get(), &info) == 0 && info.st_nlink > 0)))
    return held;
  auto fresh = std::make_shared<const HostFd>(::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!fresh->Ok()) return fresh;
  heldPath = path;
  held = fresh;
  return held;
}

}  // namespace

std::shared_ptr<const HostFd> OpenRoot() { return HeldRoot(true); }

DWORD StatDeviceFile(const WCHAR* devicePath, struct stat* info) {
  std::string relative;
  if (!ToRelativePath(devicePath, &relative)) return GetLastError();
  const auto root = HeldRoot(false);
  // A removed root has no entries left, so its files are not found here and the caller's
  // open looks the root up again.
  if (!root->Ok() || ::fstatat(root->Get(), relative.empty() ? "." : relative.c_str(), info, 0) != 0) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return ERROR_FILE_NOT_FOUND;
  }
  return 0;
}

DWORD ErrorFromOpenErrno(int error, int directory, const std::string& relative) {
  switch (error) {
    case ENOENT: {
      // Which one is missing: the file, or a directory on the way to it?
      const size_t slash = relative.rfind('/');
      if (slash == std::string::npos) return ERROR_FILE_NOT_FOUND;
      HostFd parent(OpenBeneath(directory, relative.substr(0, slash), O_PATH | O_DIRECTORY | O_CLOEXEC, 0));
      return parent.Ok() ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
    }
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES: case EPERM: case EISDIR: case EROFS: case ETXTBSY: case ENXIO: return ERROR_ACCESS_DENIED;
    case EXDEV: case ELOOP: return ERROR_ACCESS_DENIED;  // a link that would leave the root
    case EEXIST: return ERROR_FILE_EXISTS;
    case ENOSPC: case EFBIG: case EDQUOT: return ERROR_DISK_FULL;
    case ENAMETOOLONG: return ERROR_BAD_PATHNAME;
    case EMFILE: case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    default: return ERROR_GEN_FAILURE;  // EIO and the rest
  }
}

DWORD OpenDeviceFile(const WCHAR* devicePath, int flags, mode_t mode, HostFd* fd, struct stat* info) {
  std::string relative;
  if (!ToRelativePath(devicePath, &relative)) return GetLastError();
  const auto root = OpenRoot();
  if (!root->Ok()) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return ERROR_PATH_NOT_FOUND;
  }
  // O_NONBLOCK: a FIFO would wait in open() for its other end; the check below refuses it.
  // (openat2 takes no other flag beside O_PATH, which opens nothing anyway.)
  const int extra = (flags & O_PATH) ? O_CLOEXEC : O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  HostFd opened(OpenBeneath(root->Get(), relative, flags | extra, mode));
  if (!opened.Ok()) {
    const DWORD error = ErrorFromOpenErrno(errno, root->Get(), relative);
    SetLastError(error);
    return error;
  }
  struct stat status {};
  if (::fstat(opened.Get(), &status) != 0 || !S_ISREG(status.st_mode)) {
    SetLastError(ERROR_ACCESS_DENIED);  // directories and devices are not files here
    return ERROR_ACCESS_DENIED;
  }
  if (!(flags & (O_NONBLOCK | O_PATH))) ::fcntl(opened.Get(), F_SETFL, ::fcntl(opened.Get(), F_GETFL) & ~O_NONBLOCK);
  if (info) *info = status;
  *fd = std::move(opened);
  return 0;
}

DWORD OpenDeviceParent(const WCHAR* devicePath, HostFd* directory, std::string* leaf) {
  std::string relative;
  if (!ToRelativePath(devicePath, &relative)) return GetLastError();
  if (relative.empty()) {
    SetLastError(ERROR_ACCESS_DENIED);  // the root is no file in a directory of the device
    return ERROR_ACCESS_DENIED;
  }
  const auto root = OpenRoot();
  if (!root->Ok()) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return ERROR_PATH_NOT_FOUND;
  }
  const size_t slash = relative.rfind('/');
  const std::string parentPath = slash == std::string::npos ? "" : relative.substr(0, slash);
  HostFd parent(OpenBeneath(root->Get(), parentPath, O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0));
  if (!parent.Ok() && errno == EACCES)  // a directory we may search but not list
    parent = HostFd(OpenBeneath(root->Get(), parentPath, O_PATH | O_DIRECTORY | O_CLOEXEC, 0));
  if (!parent.Ok()) {
    const DWORD error = errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND
                                                            : ErrorFromOpenErrno(errno, root->Get(), parentPath);
    SetLastError(error);
    return error;
  }
  *leaf = slash == std::string::npos ? relative : relative.substr(slash + 1);
  *directory = std::move(parent);
  return 0;
}

}  // namespace platform::device
