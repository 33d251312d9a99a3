// Device files: host file descriptors behind C streams and handles, with the share
// registry that decides which opens of one file may stand together.
#include "platform/system/files.h"

#include <cerrno>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "platform/system/device_path.h"
#include "platform/system/handle_table.h"

namespace platform::files {
namespace {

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

// True when some open of this process holds the file at `hostPath`. Call with shareLock held.
bool InUseLocked(const std::string& hostPath) {
  struct stat info {};
  if (::stat(hostPath.c_str(), &info) != 0) return false;
  auto found = opens.find(FileId(info.st_dev, info.st_ino));
  return found != opens.end() && !found->second.empty();
}

// --- Errors --------------------------------------------------------------------------

bool ParentExists(const std::string& hostPath) {
  const size_t slash = hostPath.rfind('/');
  if (slash == std::string::npos || slash == 0) return true;
  struct stat info {};
  return ::stat(hostPath.substr(0, slash).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

DWORD ErrorFromErrno(int error, const std::string& hostPath) {
  switch (error) {
    case ENOENT: return ParentExists(hostPath) ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES: case EPERM: case EISDIR: case EROFS: case ETXTBSY: return ERROR_ACCESS_DENIED;
    case EEXIST: return ERROR_FILE_EXISTS;
    case ENOSPC: case EFBIG: case EDQUOT: return ERROR_DISK_FULL;
    case ENAMETOOLONG: case ELOOP: return ERROR_BAD_PATHNAME;
    case EMFILE: case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    default: return ERROR_GEN_FAILURE;  // EIO and the rest
  }
}

// --- Opening -------------------------------------------------------------------------

struct OpenedFile {        // what OpenShared hands back
  int fd = -1;             // host descriptor
  bool existed = false;    // the file was there before this open
  std::unique_ptr<ShareClaim> claim;  // the registry entry
};

// Opens `hostPath` with the handheld's dispositions and share rules. 0 or a Win32 error.
DWORD OpenShared(const std::string& hostPath, DWORD access, DWORD share, DWORD disposition,
                 bool append, OpenedFile* out) {
  if (disposition < CREATE_NEW || disposition > TRUNCATE_EXISTING) return ERROR_INVALID_PARAMETER;
  if (disposition == TRUNCATE_EXISTING && !(access & GENERIC_WRITE)) return ERROR_INVALID_PARAMETER;
  int flags = O_CLOEXEC | O_NOCTTY;
  if ((access & GENERIC_READ) && (access & GENERIC_WRITE)) flags |= O_RDWR;
  else if (access & GENERIC_WRITE) flags |= O_WRONLY;
  else flags |= O_RDONLY;
  if (append) flags |= O_APPEND;

  int fd = -1;
  bool existed = true;
  if (disposition == CREATE_NEW) {
    fd = ::open(hostPath.c_str(), flags | O_CREAT | O_EXCL, 0666);
    existed = false;
  } else if (disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS) {
    for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
      fd = ::open(hostPath.c_str(), flags);
      if (fd >= 0 || errno != ENOENT) break;
      fd = ::open(hostPath.c_str(), flags | O_CREAT | O_EXCL, 0666);
      existed = fd < 0;  // EEXIST: someone made it meanwhile; open it again
      if (fd < 0 && errno != EEXIST) break;
    }
  } else {
    fd = ::open(hostPath.c_str(), flags);
  }
  if (fd < 0) return ErrorFromErrno(errno, hostPath);

  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return ERROR_ACCESS_DENIED;  // directories and devices are not files here
  }
  const FileId id(info.st_dev, info.st_ino);
  {
    std::lock_guard<std::mutex> hold(shareLock);
    for (const ShareHold& held : opens[id]) {
      if (!Compatible(access, share, held)) {
        ::close(fd);
        return ERROR_SHARING_VIOLATION;
      }
    }
    const uint64_t holdId = nextHoldId++;
    opens[id].push_back(ShareHold{holdId, access, share});
    out->claim = std::make_unique<ShareClaim>(id, holdId);
  }
  // Empty the file only once the share check has passed, so a refused open changes nothing.
  const bool truncate = disposition == TRUNCATE_EXISTING || (disposition == CREATE_ALWAYS && existed);
  if (truncate && info.st_size > 0) {
    const int done = (access & GENERIC_WRITE) ? ::ftruncate(fd, 0) : ::truncate(hostPath.c_str(), 0);
    if (done != 0) {
      const DWORD error = ErrorFromErrno(errno, hostPath);
      out->claim.reset();
      ::close(fd);
      return error;
    }
  }
  out->fd = fd;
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
  bool plus = false;
  const WCHAR kind = mode[0];
  if (kind != u'r' && kind != u'w' && kind != u'a') return false;
  for (const WCHAR* p = mode + 1; *p; ++p) {
    if (*p == u'+') plus = true;
    else if (*p != u'b' && *p != u't') return false;
  }
  *append = kind == u'a';
  *disposition = kind == u'r' ? OPEN_EXISTING : kind == u'w' ? CREATE_ALWAYS : OPEN_ALWAYS;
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
  std::string hostPath;                // for error mapping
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
  std::string hostPath;
  if (!platform::device::ToHostPath(path, &hostPath)) {
    Fail(GetLastError());
    return nullptr;
  }
  OpenedFile opened;
  const DWORD error = OpenShared(hostPath, access, FILE_SHARE_READ | FILE_SHARE_WRITE, disposition,
                                 append, &opened);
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
  std::string hostPath;
  if (!platform::device::ToHostPath(path, &hostPath)) return FALSE;
  std::lock_guard<std::mutex> hold(shareLock);
  if (InUseLocked(hostPath)) {
    SetLastError(ERROR_SHARING_VIOLATION);
    return FALSE;
  }
  if (::unlink(hostPath.c_str()) != 0) {
    SetLastError(ErrorFromErrno(errno, hostPath));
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
  std::string hostFrom, hostTo;
  if (!platform::device::ToHostPath(from, &hostFrom) || !platform::device::ToHostPath(to, &hostTo)) {
    Fail(GetLastError());
    return -1;
  }
  std::lock_guard<std::mutex> hold(shareLock);
  if (InUseLocked(hostFrom)) {
    Fail(ERROR_SHARING_VIOLATION);
    return -1;
  }
  struct stat info {};
  if (::lstat(hostTo.c_str(), &info) == 0) {
    Fail(ERROR_ALREADY_EXISTS);  // renaming never replaces an existing file
    errno = EACCES;
    return -1;
  }
  if (::rename(hostFrom.c_str(), hostTo.c_str()) != 0) {
    Fail(ErrorFromErrno(errno, hostFrom));
    return -1;
  }
  return 0;
}

BOOL CreateDirectory(const WCHAR* path, void*) {
  std::string hostPath;
  if (!platform::device::ToHostPath(path, &hostPath)) return FALSE;
  if (::mkdir(hostPath.c_str(), 0777) != 0) {
    SetLastError(errno == EEXIST ? ERROR_ALREADY_EXISTS
                 : errno == ENOENT ? ERROR_PATH_NOT_FOUND
                                   : ErrorFromErrno(errno, hostPath));
    return FALSE;
  }
  return TRUE;
}

namespace platform::device {

bool ReplaceFileAtomically(const WCHAR* source, const WCHAR* target) {
  std::string hostSource, hostTarget;
  if (!ToHostPath(source, &hostSource) || !ToHostPath(target, &hostTarget)) return false;
  // The flush to the disk is the slow part; it runs before the registry is locked.
  const int fd = ::open(hostSource.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) {
    SetLastError(ErrorFromErrno(errno, hostSource));
    return false;
  }
  struct stat sourceInfo {}, targetInfo {};
  const bool targetThere = ::stat(hostTarget.c_str(), &targetInfo) == 0;
  if (::fstat(fd, &sourceInfo) != 0 || !S_ISREG(sourceInfo.st_mode) || (targetThere && !S_ISREG(targetInfo.st_mode))) {
    ::close(fd);
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  if (targetThere) ::fchmod(fd, targetInfo.st_mode & 07777);  // the new file keeps the old one's permissions
  if (::fsync(fd) != 0) {
    const int error = errno;
    ::close(fd);
    SetLastError(ErrorFromErrno(error, hostSource));
    return false;
  }
  ::close(fd);
  {
    std::lock_guard<std::mutex> hold(shareLock);
    if (InUseLocked(hostSource) || InUseLocked(hostTarget)) {
      SetLastError(ERROR_SHARING_VIOLATION);
      return false;
    }
    if (::rename(hostSource.c_str(), hostTarget.c_str()) != 0) {
      SetLastError(ErrorFromErrno(errno, hostTarget));
      return false;
    }
  }
  // The rename is durable only once the directory that holds it is on the disk.
  const size_t slash = hostTarget.rfind('/');
  const std::string directory = slash == std::string::npos ? "." : hostTarget.substr(0, slash ? slash : 1);
  const int dirFd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  return true;
}

}  // namespace platform::device

HANDLE CreateFile(const WCHAR* path, DWORD desiredAccess, DWORD shareMode, void*,
                  DWORD creationDisposition, DWORD, HANDLE) {
  std::string hostPath;
  if (!platform::device::ToHostPath(path, &hostPath)) return INVALID_HANDLE_VALUE;
  if (desiredAccess & ~(GENERIC_READ | GENERIC_WRITE) || shareMode & ~(FILE_SHARE_READ | FILE_SHARE_WRITE)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  OpenedFile opened;
  const DWORD error = OpenShared(hostPath, desiredAccess, shareMode, creationDisposition, false, &opened);
  if (error) {
    SetLastError(error);
    return INVALID_HANDLE_VALUE;
  }
  auto file = std::make_shared<FileObject>();
  file->fd = opened.fd;
  file->access = desiredAccess;
  file->claim = std::move(opened.claim);
  file->hostPath = hostPath;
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
      SetLastError(errno == EIO ? ERROR_READ_FAULT : ErrorFromErrno(errno, file->hostPath));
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
                                  : ErrorFromErrno(errno, file->hostPath));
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
    SetLastError(errno == EIO ? ERROR_WRITE_FAULT : ErrorFromErrno(errno, file->hostPath));
    return FALSE;
  }
  return TRUE;
}
