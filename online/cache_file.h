// The two cache files' transfers: reading a part of a cache into its image, and putting a
// whole new image in place so that the file always holds either the old or the new one.
#pragma once

#include "platform/base/types.h"

// Opens `path` for reading (others may read too), creating it empty when it is not there,
// and reads up to `size` bytes from `offset` into `bytes`. Returns the count read; bytes
// beyond what the file held keep their values. 0 also when the file cannot be opened.
DWORD ReadCacheFile(const WCHAR* path, DWORD offset, void* bytes, DWORD size);

// Writes `size` bytes to a scratch file beside `path` (its name with ".new" added) and
// puts that file in the place of `path` in one atomic step. False, with `path` as it was
// and no scratch file left, when anything fails (a full disk among the causes).
bool ReplaceCacheFile(const WCHAR* path, const void* bytes, DWORD size);
