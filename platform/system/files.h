// Files by UTF-16 device path: C streams, file handles with share modes, deletion,
// renaming, directories, and the atomic replacement of one file by another.
//
// Paths are device paths ("\Program Files\Tarvo\Wendaro\plugin.ini"), mapped below the
// device root; a path that would leave it is refused, and so is a link inside the root
// that leads out of it (a link that stays inside is followed; deleting or renaming a
// link acts on the link itself). Failures set the last error (and
// errno for the C-runtime calls).
//
// Sharing follows the handheld's rules within this process: every open file, stream or
// handle, holds its access and share mode, and an open whose access or share mode does
// not fit one already held on the same file fails with ERROR_SHARING_VIOLATION.
// Streams open as if shared for reading and writing. An open file cannot be deleted,
// renamed or replaced (there is no delete sharing). Text mode is binary mode: no line
// end or end-of-file byte is translated.
#pragma once

#include <cstdio>

#include "platform/base/types.h"
#include "platform/system/handles.h"

// --- C streams ---------------------------------------------------------------------
// mode: "r", "w", "a", optionally with "+" and "b" or "t"; "wx" creates a new file and
// fails (EEXIST) when anything, a link included, has the name. A directory, FIFO or
// device is refused (EACCES) without waiting on it. Close the stream with fclose.
FILE* _wfopen(const WCHAR* path, const WCHAR* mode);
int _wremove(const WCHAR* path);                    // 0, or -1 with errno
int _wrename(const WCHAR* from, const WCHAR* to);   // 0, or -1 (EACCES when `to` exists)

// --- Files and directories ---------------------------------------------------------
BOOL DeleteFile(const WCHAR* path);
BOOL CreateDirectory(const WCHAR* path, void* securityAttributes);  // attributes ignored

namespace platform::device {

// Puts `source` in the place of `target` so that at every moment `target` holds either
// its old or its new contents, even across a crash: the source is flushed to the disk,
// renamed over the target (which need not exist) and the directory flushed. The new file
// keeps the old one's permissions. Both must lie in the same directory tree of the root.
// False with the last error set; `target` is then unchanged and `source` still there.
bool ReplaceFileAtomically(const WCHAR* source, const WCHAR* target);

// Locks the directory that holds `path` against every process that locks it too: an
// exclusive lock stands alone, shared locks stand together. Waits up to `waitMs` for a
// lock another holder keeps. The lock goes with CloseHandle, or with the process however
// it ends. NULL with the last error set: ERROR_TIMEOUT when the wait ran out, another
// error when the directory cannot be locked at all (it is missing, say).
HANDLE LockDirectoryOf(const WCHAR* path, bool exclusive, DWORD waitMs);

}  // namespace platform::device

// --- File handles ------------------------------------------------------------------
#define GENERIC_READ 0x80000000u
#define GENERIC_WRITE 0x40000000u
#define FILE_SHARE_READ 0x00000001u
#define FILE_SHARE_WRITE 0x00000002u

#define CREATE_NEW 1         // fails with ERROR_FILE_EXISTS when the file is there
#define CREATE_ALWAYS 2      // creates or empties; ERROR_ALREADY_EXISTS when it was there
#define OPEN_EXISTING 3      // fails with ERROR_FILE_NOT_FOUND when it is not there
#define OPEN_ALWAYS 4        // opens or creates; ERROR_ALREADY_EXISTS when it was there
#define TRUNCATE_EXISTING 5  // empties an existing file; needs GENERIC_WRITE

#define FILE_ATTRIBUTE_NORMAL 0x00000080u

#define FILE_BEGIN 0
#define FILE_CURRENT 1
#define FILE_END 2

#define INVALID_SET_FILE_POINTER ((DWORD)0xFFFFFFFF)
#define INVALID_FILE_SIZE ((DWORD)0xFFFFFFFF)

#define ERROR_TOO_MANY_OPEN_FILES 4
#define ERROR_GEN_FAILURE 31
#define ERROR_NEGATIVE_SEEK 131

// Opens or creates a file. INVALID_HANDLE_VALUE on failure with the last error set;
// on success the last error is 0 or ERROR_ALREADY_EXISTS (see the dispositions).
HANDLE CreateFile(const WCHAR* path, DWORD desiredAccess, DWORD shareMode, void* securityAttributes,
                  DWORD creationDisposition, DWORD flagsAndAttributes, HANDLE templateFile);

// Reads up to `toRead` bytes at the file pointer; TRUE with *read = 0 at the end of the file.
BOOL ReadFile(HANDLE file, void* buffer, DWORD toRead, DWORD* read, void* overlapped);

// Writes `toWrite` bytes at the file pointer. When the disk fills part-way, *written
// says how much went out and the result is FALSE with ERROR_DISK_FULL.
BOOL WriteFile(HANDLE file, const void* buffer, DWORD toWrite, DWORD* written, void* overlapped);

// Moves the file pointer; `distanceHigh` (may be NULL) carries the upper 32 bits in and
// out. Returns the low 32 bits of the new position, or INVALID_SET_FILE_POINTER with the
// last error set (ERROR_NEGATIVE_SEEK before the start); the last error is 0 on success.
DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distanceHigh, DWORD moveMethod);

// The file's size: low 32 bits returned, upper 32 bits in *sizeHigh (may be NULL);
// INVALID_FILE_SIZE with the last error set on failure.
DWORD GetFileSize(HANDLE file, DWORD* sizeHigh);

// Writes everything the file holds to the disk.
BOOL FlushFileBuffers(HANDLE file);
