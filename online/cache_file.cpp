// The cache files' transfers, through the platform's file handles.
#include "online/cache_file.h"

#include "platform/system/files.h"

namespace {

#define CACHE_PATH_UNITS 260  // room for a cache's device path and its scratch name

// `path` with ".new" added; false when it does not fit.
bool ScratchPath(const WCHAR* path, WCHAR* scratch) {
  static const WCHAR suffix[] = u".new";
  int n = 0;
  for (; path[n]; ++n) {
    // The suffix array counts 5 units with its terminator, so a path of up to 255 units passes:
    // 255 + 4 + 1 fills the 260 exactly.
    if (n >= CACHE_PATH_UNITS - int(sizeof suffix / sizeof suffix[0])) return false;
    scratch[n] = path[n];
  }
  for (const WCHAR* s = suffix; *s; ++s) scratch[n++] = *s;
  scratch[n] = 0;
  return true;
}

}  // namespace

DWORD ReadCacheFile(const WCHAR* path, DWORD offset, void* bytes, DWORD size) {
  HANDLE file = CreateFile(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 0;
  DWORD total = 0;
  // Past this check, short reads are continued where they stopped; a failed read or one of 0
  // bytes, the end of the file, ends the loop.
  if (SetFilePointer(file, LONG(offset), nullptr, FILE_BEGIN) != INVALID_SET_FILE_POINTER) {
    auto* at = static_cast<BYTE*>(bytes);
    DWORD got = 0;
    while (total < size && ReadFile(file, at + total, size - total, &got, nullptr) && got > 0) total += got;
  }
  CloseHandle(file);
  return total;
}

bool ReplaceCacheFile(const WCHAR* path, const void* bytes, DWORD size) {
  WCHAR scratch[CACHE_PATH_UNITS];
  if (!ScratchPath(path, scratch)) return false;
  // CREATE_ALWAYS empties a scratch file that an interrupted run left behind.
  HANDLE file = CreateFile(scratch, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  // A full disk can show as a short count, so the count is checked as well as the result.
  const bool complete = WriteFile(file, bytes, size, &written, nullptr) && written == size;
  // Closed before the swap, because the handle shares the file with nobody.
  CloseHandle(file);
  if (complete && platform::device::ReplaceFileAtomically(scratch, path)) return true;
  DeleteFile(scratch);
  return false;
}
