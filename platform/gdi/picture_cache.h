// Inside the drawing layer: decoded pictures kept by the identity of their files, so that
// a page that loads the same picture at every paint reads and decodes it only once for
// as long as the file stays as it was.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>

#include "platform/base/types.h"

namespace platform::gdi {

// What tells one state of a file from another: a replacement changes the inode, a write
// the size or the change time, which no program can set back.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  int64_t modifiedNs = 0;
  int64_t changedNs = 0;
  bool operator==(const FileIdentity&) const = default;
};
FileIdentity IdentityOf(const struct stat& info);

// Which picture: a file by device path, and how many times each pixel is repeated each way.
// Two device roots may give one path two files: the file's identity tells them apart.
struct PictureKey {
  std::u16string devicePath;
  int enlarge = 1;
  bool operator==(const PictureKey&) const = default;
};

// A new bitmap with the pixels decoded earlier for `key` from its file in the state
// `identity`; nullptr when none are kept for that state. The kept pixels are lent to the
// bitmap rather than copied when no other bitmap has them.
HBITMAP BitmapFromCache(const PictureKey& key, const FileIdentity& identity);

// Keeps a copy of `bitmap`'s pixels as the decoding for `key` of that state of its file.
// A file changed within the last seconds is not kept: a second change within the same
// tick of the file system's clock would leave its identity as it was.
void KeepInCache(const PictureKey& key, const FileIdentity& identity, HBITMAP bitmap);

}  // namespace platform::gdi
