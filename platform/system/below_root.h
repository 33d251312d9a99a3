// Opening device files below the device root without leaving it: links inside the root
// are followed only while they stay inside it, and no open waits on a FIFO or a device.
// Inside the platform only; the system's code reaches files through files.h.
#pragma once

#include <memory>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>

#include "platform/base/types.h"

namespace platform::device {

// A host descriptor that is closed when it goes.
class HostFd {
 public:
  HostFd() = default;
  explicit HostFd(int fd) : fd_(fd) {}
  HostFd(HostFd&& other) noexcept : fd_(other.Release()) {}
  HostFd& operator=(HostFd&& other) noexcept;
  HostFd(const HostFd&) = delete;
  HostFd& operator=(const HostFd&) = delete;
  ~HostFd();
  int Get() const { return fd_; }
  bool Ok() const { return fd_ >= 0; }
  int Release();

 private:
  int fd_ = -1;
};

// Opens `relative` (a path below the directory `directory`, no "." or ".." in it) with
// open(2) flags and mode, refusing to leave `directory` through a link: with openat2's
// RESOLVE_BENEATH where the kernel has it, else by refusing every link on the way.
// -1 with errno set (EXDEV or ELOOP for a link that was refused).
int OpenBeneath(int directory, const std::string& relative, int flags, mode_t mode);

// The device root itself (following a link the user named as the root), held open for
// as long as it is the root and exists: every device file opens below it, and walking the
// root's host path again for each open (a picture for every paint) would cost more than
// the open. Never null; not Ok when the root cannot be opened.
std::shared_ptr<const HostFd> OpenRoot();

// What stat says of a device file below the root as it was last opened, without opening the
// file or checking the root again: for telling cheaply whether a file opened before (by
// OpenDeviceFile) is still that file, by its identity. Links are followed even out of the
// root, so this is never a way to a file's contents. 0 or the Win32 error.
DWORD StatDeviceFile(const WCHAR* devicePath, struct stat* info);

// Opens a regular file by device path: `flags` as for open(2), O_NOCTTY and O_CLOEXEC
// added. A FIFO, socket, device or directory is refused (ERROR_ACCESS_DENIED) without
// ever waiting on it. Returns 0 with *fd set (and *info, if given, to the file's fstat),
// or the Win32 error (also set as the last error).
DWORD OpenDeviceFile(const WCHAR* devicePath, int flags, mode_t mode, HostFd* fd, struct stat* info = nullptr);

// Opens the directory that holds a device path's file (readable where it may be, so that
// it can be locked and flushed) and names the file in it, for the *at calls. A path
// whose directory part leaves the root, or the root itself, is refused. Returns 0 or the
// Win32 error (also set as the last error).
DWORD OpenDeviceParent(const WCHAR* devicePath, HostFd* directory, std::string* leaf);

// The Win32 error for an errno from an open below `directory` of `relative`.
DWORD ErrorFromOpenErrno(int error, int directory, const std::string& relative);

}  // namespace platform::device
