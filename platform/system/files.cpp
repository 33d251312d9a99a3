// Device files: host file descriptors behind C streams and handles, with the share
// registry that decides which opens of one file may stand together.
#include "platform/system/files.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "platform/system/below_root.h"
#include "platform/system/device_path.h"
#include "platform/system/handle_table.h"

namespace platform::files {
namespace {

namespace device = platform::device;

// --- Share registry ------------------------------------------------------------------

using FileId = std::pair<dev_t, ino_t>;

struct ShareHold {         // one open of a file
  uint64_t id;             // this open's number in the registry
  DWORD access;            // GENERIC_READ | GENERIC_WRITE
  DWORD share;             // FILE_SHARE_READ | FILE_SHARE_WRITE
};

// Never destroyed, so that streams and handles still open at exit can close in any order.
std::mutex& shareLock = *new std::mutex;                                    // guards the registry, and renames over it
std::map<FileId, std::vector<ShareHold>>& opens = *new std::map<FileId, std::vector<ShareHold>>;  // every open file
uint64_t nextHoldId = 1;                                                    // numbers the holds

bool Compatible(DWORD access, DWORD share, const ShareHold& held) {
  if ((access & GENERIC_READ) && !(held.share & FILE_SHARE_READ)) return false;
  if ((access & GENERIC_WRITE) && !(held.share & FILE_SHARE_WRITE)) return false;
  if ((held.access & GENERIC_READ) && !(share & FILE_SHARE_READ)) return false;
  if ((held.access & GENERIC_WRITE) && !(share & FILE_SHARE_WRITE)) return false;
  return true;
}

// A registered open; leaving the registry when destroyed.
class ShareClaim {
 public:
  ShareClaim() = default;
  ShareClaim(FileId file, uint64_t id) : file_(file), id_(id) {}
  ShareClaim(const ShareClaim&) = delete;
  ShareClaim& operator=(const ShareClaim&) = delete;
  ~ShareClaim() {
    if (!id_) return;
    std::lock_guard<std::mutex> hold(shareLock);
    auto found = opens.find(file_);
    if (found == opens.end()) return;
    std::vector<ShareHold>& holds = found->second;
    for (size_t i = 0; i < holds.size(); ++i) {
      if (holds[i].id == id_) {
        holds.erase(holds.begin() + static_cast<long>(i));
        break;
      }
    }
    if (holds.empty()) opens.erase(found);
  }

 private:
  FileId file_{};
  uint64_t id_ = 0;
};

// True when some open of this process holds the file `leaf` in `directory` (a link is
// itself, not what it names). Call with shareLock held.
bool InUseLocked(int directory, const std::string& leaf) {
  struct stat info {};
  if (::fstatat(directory, leaf.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return false;
  auto found = opens.find(FileId(info.st_dev, info.st_ino));
  return found != opens.end() && !found->second.empty();
}

// --- Errors --------------------------------------------------------------------------

// The Win32 error for a failed read or write of an open file.
DWORD ErrorFromIoErrno(int error) { return device::ErrorFromOpenErrno(error, -1, ""); }

// --- Opening -------------------------------------------------------------------------

struct OpenedFile {        // what OpenShared hands back
  int fd = -1;             // host descriptor
  bool existed = false;    // the file was there before this open
  std::unique_ptr<ShareClaim> claim;  // the registry entry
};

// Opens a device file with the handheld's dispositions and share rules, below the root
// and never through a link that leaves it; a FIFO or device is refused without waiting
// on it. 0 or a Win32 error.
DWORD OpenShared(const WCHAR* devicePath, DWORD access, DWORD share, DWORD disposition,
                 bool append, OpenedFile* out) {
  if (disposition < CREATE_NEW || disposition > TRUNCATE_EXISTING) return ERROR_INVALID_PARAMETER;
  if (disposition == TRUNCATE_EXISTING && !(access & GENERIC_WRITE)) return ERROR_INVALID_PARAMETER;
  std::string relative;
  if (!device::ToRelativePath(devicePath, &relative)) return GetLastError();
  const auto root = device::OpenRoot();
  if (!root->Ok()) return ERROR_PATH_NOT_FOUND;
  int flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;  // O_NONBLOCK: a FIFO would wait in open()
  if ((access & GENERIC_READ) && (access & GENERIC_WRITE)) flags |= O_RDWR;
  else if (access & GENERIC_WRITE) flags |= O_WRONLY;
  else flags |= O_RDONLY;
  if (append) flags |= O_APPEND;
  auto open = [&](int extra) { return device::OpenBeneath(root->Get(), relative, flags | extra, 0666); };

  int fd = -1;
  bool existed = true;
  if (disposition == CREATE_NEW) {
    fd = open(O_CREAT | O_EXCL);  // never through a link, dangling or not
    existed = false;
  } else if (disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS) {
    for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
      fd = open(0);
      if (fd >= 0 || errno != ENOENT) break;
      fd = open(O_CREAT | O_EXCL);
      existed = fd < 0;  // EEXIST: someone made it meanwhile; open it again
      if (fd < 0 && errno != EEXIST) break;
    }
  } else {
    fd = open(0);
  }
  if (fd < 0) return device::ErrorFromOpenErrno(errno, root->Get(), relative);
  device::HostFd file(fd);

  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return ERROR_ACCESS_DENIED;  // directories and devices are not files here
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  const FileId id(info.st_dev, info.st_ino);
  {
    std::lock_guard<std::mutex> hold(shareLock);
    for (const ShareHold& held : opens[id]) {
      if (!Compatible(access, share, held)) return ERROR_SHARING_VIOLATION;
    }
    const uint64_t holdId = nextHoldId++;
    opens[id].push_back(ShareHold{holdId, access, share});
    out->claim = std::make_unique<ShareClaim>(id, holdId);
  }
  // Empty the file only once the share check has passed, so a refused open changes nothing.
  const bool truncate = disposition == TRUNCATE_EXISTING || (disposition == CREATE_ALWAYS && existed);
  if (truncate && info.st_size > 0) {
    // A handle opened for reading only is emptied through a second descriptor of the same file.
    device::HostFd writer;
    int done = -1;
    if (access & GENERIC_WRITE) {
      done = ::ftruncate(fd, 0);
    } else {
      writer = device::HostFd(device::OpenBeneath(root->Get(), relative, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0));
      struct stat again {};
      done = writer.Ok() && ::fstat(writer.Get(), &again) == 0 && again.st_ino == info.st_ino && again.st_dev == info.st_dev
                 ? ::ftruncate(writer.Get(), 0)
                 : -1;
    }
    if (done != 0) {
      const DWORD error = ErrorFromIoErrno(errno);
      out->claim.reset();
      return error;
    }
  }
  out->fd = file.Release();
  out->existed = existed;
  return 0;
}

// --- Streams -------------------------------------------------------------------------

struct StreamCookie {                  // the host side of one C stream
  int fd;                              // host descriptor
  std::unique_ptr<ShareClaim> claim;   // its share registration
};

ssize_t StreamRead(void* cookie, char* buffer, size_t size) {
  const int fd = static_cast<StreamCookie*>(cookie)->fd;
  for (;;) {
    const ssize_t got = ::read(fd, buffer, size);
    if (got >= 0 || errno != EINTR) return got;
  }
}

ssize_t StreamWrite(void* cookie, const char* buffer, size_t size) {
  const int fd = static_cast<StreamCookie*>(cookie)->fd;
  size_t done = 0;
  while (done < size) {
    const ssize_t put = ::write(fd, buffer + done, size - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) break;
    done += static_cast<size_t>(put);
  }
  return static_cast<ssize_t>(done);  // short: the stream sets its error flag
}

int StreamSeek(void* cookie, off64_t* position, int whence) {
  const off_t moved = ::lseek(static_cast<StreamCookie*>(cookie)->fd, *position, whence);
  if (moved < 0) return -1;
  *position = moved;
  return 0;
}

int StreamClose(void* cookie) {
  StreamCookie* stream = static_cast<StreamCookie*>(cookie);
  const int result = ::close(stream->fd);
  delete stream;
  return result;
}

bool ParseStreamMode(const WCHAR* mode, DWORD* access, DWORD* disposition, bool* append,
                     char cookieMode[3]) {
  if (!mode) return false;
  bool plus = false, exclusive = false;
  const WCHAR kind = mode[0];
  if (kind != u'r' && kind != u'w' && kind != u'a') return false;
  for (const WCHAR* p = mode + 1; *p; ++p) {
    if (*p == u'+') plus = true;
    else if (*p == u'x' && kind == u'w') exclusive = true;
    else if (*p != u'b' && *p != u't') return false;
  }
  *append = kind == u'a';
  *disposition = kind == u'r' ? OPEN_EXISTING : kind == u'w' ? (exclusive ? CREATE_NEW : CREATE_ALWAYS) : OPEN_ALWAYS;
  *access = kind == u'r' ? GENERIC_READ : GENERIC_WRITE;
  if (plus) *access = GENERIC_READ | GENERIC_WRITE;
  cookieMode[0] = static_cast<char>(kind);
  cookieMode[1] = plus ? '+' : 0;
  cookieMode[2] = 0;
  return true;
}

int ErrnoFromError(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND: case ERROR_PATH_NOT_FOUND: return ENOENT;
    case ERROR_DISK_FULL: return ENOSPC;
    case ERROR_TOO_MANY_OPEN_FILES: return EMFILE;
    case ERROR_NOT_ENOUGH_MEMORY: return ENOMEM;
    case ERROR_BAD_PATHNAME: case ERROR_INVALID_PARAMETER: return EINVAL;
    case ERROR_FILE_EXISTS: case ERROR_ALREADY_EXISTS: return EEXIST;
    default: return EACCES;  // access denied, sharing violation
  }
}

void Fail(DWORD error) {
  SetLastError(error);
  errno = ErrnoFromError(error);
}

// --- Handles -------------------------------------------------------------------------

struct FileObject : platform::kernel::Object {
  std::mutex lock;                     // one call at a time moves the file pointer
  int fd = -1;                         // host descriptor
  DWORD access = 0;                    // as opened
  std::unique_ptr<ShareClaim> claim;   // share registration, released with the object
  ~FileObject() override {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace
}  // namespace platform::files

using namespace platform::files;

FILE* _wfopen(const WCHAR* path, const WCHAR* mode) {
  DWORD access = 0, disposition = 0;
  bool append = false;
  char cookieMode[3];
  if (!ParseStreamMode(mode, &access, &disposition, &append, cookieMode)) {
    Fail(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  OpenedFile opened;
  const DWORD error = OpenShared(path, access, FILE_SHARE_READ | FILE_SHARE_WRITE, disposition, append, &opened);
  if (error) {
    Fail(error);
    return nullptr;
  }
  StreamCookie* cookie = new StreamCookie{opened.fd, std::move(opened.claim)};
  cookie_io_functions_t functions{StreamRead, StreamWrite, StreamSeek, StreamClose};
  FILE* stream = ::fopencookie(cookie, cookieMode, functions);
  if (!stream) {
    StreamClose(cookie);
    Fail(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  return stream;
}

BOOL DeleteFile(const WCHAR* path) {
  device::HostFd directory;
  std::string leaf;
  if (device::OpenDeviceParent(path, &directory, &leaf)) return FALSE;
  std::lock_guard<std::mutex> hold(shareLock);
  if (InUseLocked(directory.Get(), leaf)) {
    SetLastError(ERROR_SHARING_VIOLATION);
    return FALSE;
  }
  // A link is deleted itself; what it names is never touched.
  if (::unlinkat(directory.Get(), leaf.c_str(), 0) != 0) {
    SetLastError(errno == ENOENT ? ERROR_FILE_NOT_FOUND : ErrorFromIoErrno(errno));
    return FALSE;
  }
  return TRUE;
}

int _wremove(const WCHAR* path) {
  if (DeleteFile(path)) return 0;
  errno = ErrnoFromError(GetLastError());
  return -1;
}

int _wrename(const WCHAR* from, const WCHAR* to) {
  device::HostFd fromDirectory, toDirectory;
  std::string fromLeaf, toLeaf;
  if (device::OpenDeviceParent(from, &fromDirectory, &fromLeaf) || device::OpenDeviceParent(to, &toDirectory, &toLeaf)) {
    Fail(GetLastError());
    return -1;
  }
  std::lock_guard<std::mutex> hold(shareLock);
  if (InUseLocked(fromDirectory.Get(), fromLeaf)) {
    Fail(ERROR_SHARING_VIOLATION);
    return -1;
  }
  // Renaming never replaces an existing file.
  int done = ::renameat2(fromDirectory.Get(), fromLeaf.c_str(), toDirectory.Get(), toLeaf.c_str(), RENAME_NOREPLACE);
  if (done != 0 && (errno == EINVAL || errno == ENOSYS)) {  // a file system without RENAME_NOREPLACE
    struct stat info {};
    if (::fstatat(toDirectory.Get(), toLeaf.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) errno = EEXIST;
    else done = ::renameat(fromDirectory.Get(), fromLeaf.c_str(), toDirectory.Get(), toLeaf.c_str());
  }
  if (done != 0) {
    if (errno == EEXIST) {
      Fail(ERROR_ALREADY_EXISTS);
      errno = EACCES;
    } else {
      Fail(errno == ENOENT ? ERROR_FILE_NOT_FOUND : ErrorFromIoErrno(errno));
    }
    return -1;
  }
  return 0;
}

BOOL CreateDirectory(const WCHAR* path, void*) {
  device::HostFd directory;
  std::string leaf;
  if (device::OpenDeviceParent(path, &directory, &leaf)) return FALSE;
  if (::mkdirat(directory.Get(), leaf.c_str(), 0777) != 0) {
    SetLastError(errno == EEXIST ? ERROR_ALREADY_EXISTS
                 : errno == ENOENT ? ERROR_PATH_NOT_FOUND
                                   : ErrorFromIoErrno(errno));
    return FALSE;
  }
  return TRUE;
}

namespace platform::device {

namespace {

// The permissions the new file takes over: those of the file `leaf` names now, followed
// through a link only while it stays below the root. False when the target is there but
// is no regular file below the root.
bool TargetMode(const WCHAR* target, int directory, const std::string& leaf, mode_t* mode, bool* there) {
  struct stat info {};
  *there = ::fstatat(directory, leaf.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
  if (!*there) return true;
  if (S_ISLNK(info.st_mode)) {
    HostFd followed;
    if (OpenDeviceFile(target, O_PATH, 0, &followed)) return false;
    if (::fstat(followed.Get(), &info) != 0) return false;
  }
  *mode = info.st_mode & 07777;
  return S_ISREG(info.st_mode);
}

}  // namespace

bool ReplaceFileAtomically(const WCHAR* source, const WCHAR* target) {
  HostFd sourceDirectory, targetDirectory;
  std::string sourceLeaf, targetLeaf;
  if (OpenDeviceParent(source, &sourceDirectory, &sourceLeaf) || OpenDeviceParent(target, &targetDirectory, &targetLeaf))
    return false;
  // The source is opened as itself: a link planted in its place is refused, not followed.
  HostFd file(::openat(sourceDirectory.Get(), sourceLeaf.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!file.Ok()) {
    SetLastError(errno == ENOENT ? ERROR_FILE_NOT_FOUND : ErrorFromIoErrno(errno));
    return false;
  }
  struct stat sourceInfo {};
  mode_t mode = 0;
  bool targetThere = false;
  if (::fstat(file.Get(), &sourceInfo) != 0 || !S_ISREG(sourceInfo.st_mode) ||
      !TargetMode(target, targetDirectory.Get(), targetLeaf, &mode, &targetThere)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  if (targetThere) ::fchmod(file.Get(), mode);  // the new file keeps the old one's permissions
  // The flush to the disk is the slow part; it runs before the registry is locked.
  if (::fsync(file.Get()) != 0) {
    SetLastError(ErrorFromIoErrno(errno));
    return false;
  }
  file = HostFd();
  {
    std::lock_guard<std::mutex> hold(shareLock);
    if (InUseLocked(sourceDirectory.Get(), sourceLeaf) || InUseLocked(targetDirectory.Get(), targetLeaf)) {
      SetLastError(ERROR_SHARING_VIOLATION);
      return false;
    }
    if (::renameat(sourceDirectory.Get(), sourceLeaf.c_str(), targetDirectory.Get(), targetLeaf.c_str()) != 0) {
      SetLastError(ErrorFromIoErrno(errno));
      return false;
    }
  }
  // The rename is durable only once the directory that holds it is on the disk.
  ::fsync(targetDirectory.Get());
  return true;
}

namespace {

struct DirectoryLock : platform::kernel::Object {
  HostFd directory;  // flock(2) on it; closing it lets go
};

}  // namespace

HANDLE LockDirectoryOf(const WCHAR* path, bool exclusive, DWORD waitMs) {
  auto lock = std::make_shared<DirectoryLock>();
  std::string leaf;
  if (OpenDeviceParent(path, &lock->directory, &leaf)) return nullptr;
  const int kind = exclusive ? LOCK_EX : LOCK_SH;
  // Polled rather than blocking, so that a holder that stopped costs a bounded wait.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  auto pause = std::chrono::microseconds(50);
  while (::flock(lock->directory.Get(), kind | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) {
      SetLastError(ErrorFromIoErrno(errno));
      return nullptr;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      SetLastError(ERROR_TIMEOUT);
      return nullptr;
    }
    std::this_thread::sleep_for(pause);
    pause = std::min(pause * 2, std::chrono::microseconds(4000));
  }
  return platform::kernel::Insert(std::move(lock));
}

}  // namespace platform::device

HANDLE CreateFile(const WCHAR* path, DWORD desiredAccess, DWORD shareMode, void*,
                  DWORD creationDisposition, DWORD, HANDLE) {
  if (desiredAccess & ~(GENERIC_READ | GENERIC_WRITE) || shareMode & ~(FILE_SHARE_READ | FILE_SHARE_WRITE)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  OpenedFile opened;
  const DWORD error = OpenShared(path, desiredAccess, shareMode, creationDisposition, false, &opened);
  if (error) {
    SetLastError(error);
    return INVALID_HANDLE_VALUE;
  }
  auto file = std::make_shared<FileObject>();
  file->fd = opened.fd;
  file->access = desiredAccess;
  file->claim = std::move(opened.claim);
  HANDLE handle = platform::kernel::Insert(std::move(file));
  const bool reportExisting =
      opened.existed && (creationDisposition == CREATE_ALWAYS || creationDisposition == OPEN_ALWAYS);
  SetLastError(reportExisting ? ERROR_ALREADY_EXISTS : 0);
  return handle;
}

BOOL ReadFile(HANDLE handle, void* buffer, DWORD toRead, DWORD* read, void*) {
  if (read) *read = 0;
  auto file = platform::kernel::LookupAs<FileObject>(handle);
  if (!file) return FALSE;
  if (!(file->access & GENERIC_READ) || (!buffer && toRead)) {
    SetLastError(!buffer && toRead ? ERROR_INVALID_PARAMETER : ERROR_ACCESS_DENIED);
    return FALSE;
  }
  std::lock_guard<std::mutex> hold(file->lock);
  DWORD done = 0;
  while (done < toRead) {
    const ssize_t got = ::read(file->fd, static_cast<char*>(buffer) + done, toRead - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      if (read) *read = done;
      SetLastError(errno == EIO ? ERROR_READ_FAULT : ErrorFromIoErrno(errno));
      return FALSE;
    }
    if (got == 0) break;
    done += static_cast<DWORD>(got);
  }
  if (read) *read = done;
  return TRUE;
}

BOOL WriteFile(HANDLE handle, const void* buffer, DWORD toWrite, DWORD* written, void*) {
  if (written) *written = 0;
  auto file = platform::kernel::LookupAs<FileObject>(handle);
  if (!file) return FALSE;
  if (!(file->access & GENERIC_WRITE) || (!buffer && toWrite)) {
    SetLastError(!buffer && toWrite ? ERROR_INVALID_PARAMETER : ERROR_ACCESS_DENIED);
    return FALSE;
  }
  std::lock_guard<std::mutex> hold(file->lock);
  DWORD done = 0;
  while (done < toWrite) {
    const ssize_t put = ::write(file->fd, static_cast<const char*>(buffer) + done, toWrite - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      if (written) *written = done;
      SetLastError(put == 0 ? ERROR_DISK_FULL
                   : errno == EIO ? ERROR_WRITE_FAULT
                                  : ErrorFromIoErrno(errno));
      return FALSE;
    }
    done += static_cast<DWORD>(put);
  }
  if (written) *written = done;
  return TRUE;
}

DWORD SetFilePointer(HANDLE handle, LONG distance, LONG* distanceHigh, DWORD moveMethod) {
  auto file = platform::kernel::LookupAs<FileObject>(handle);
  if (!file) return INVALID_SET_FILE_POINTER;
  int64_t move = distance;
  if (distanceHigh) move = static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(*distanceHigh)) << 32) |
                                                static_cast<uint32_t>(distance));
  std::lock_guard<std::mutex> hold(file->lock);
  int64_t base = 0;
  if (moveMethod == FILE_CURRENT) {
    base = ::lseek(file->fd, 0, SEEK_CUR);
  } else if (moveMethod == FILE_END) {
    struct stat info {};
    base = ::fstat(file->fd, &info) == 0 ? info.st_size : -1;
  } else if (moveMethod != FILE_BEGIN) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_SET_FILE_POINTER;
  }
  if (base < 0) {
    SetLastError(ERROR_GEN_FAILURE);
    return INVALID_SET_FILE_POINTER;
  }
  if ((move < 0 && base + move < 0) || (move > 0 && base > INT64_MAX - move)) {
    SetLastError(move < 0 ? ERROR_NEGATIVE_SEEK : ERROR_INVALID_PARAMETER);
    return INVALID_SET_FILE_POINTER;
  }
  const off_t moved = ::lseek(file->fd, base + move, SEEK_SET);
  if (moved < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_SET_FILE_POINTER;
  }
  if (distanceHigh) *distanceHigh = static_cast<LONG>(static_cast<uint64_t>(moved) >> 32);
  SetLastError(0);
  return static_cast<DWORD>(static_cast<uint64_t>(moved) & 0xFFFFFFFFu);
}

DWORD GetFileSize(HANDLE handle, DWORD* sizeHigh) {
  auto file = platform::kernel::LookupAs<FileObject>(handle);
  if (!file) return INVALID_FILE_SIZE;
  struct stat info {};
  if (::fstat(file->fd, &info) != 0) {
    SetLastError(ERROR_GEN_FAILURE);
    return INVALID_FILE_SIZE;
  }
  const uint64_t size = static_cast<uint64_t>(info.st_size);
  if (sizeHigh) *sizeHigh = static_cast<DWORD>(size >> 32);
  SetLastError(0);
  return static_cast<DWORD>(size & 0xFFFFFFFFu);
}

BOOL FlushFileBuffers(HANDLE handle) {
  auto file = platform::kernel::LookupAs<FileObject>(handle);
  if (!file) return FALSE;
  if (::fsync(file->fd) != 0) {
    SetLastError(errno == EIO ? ERROR_WRITE_FAULT : ErrorFromIoErrno(errno));
    return FALSE;
  }
  return TRUE;
}
