// The profile store: reading and rewriting the INI-style profile files, and the text
// conversions between their 8-bit text and the controls' UTF-16.
//
// A file is read from its first line on every call and closed before the call returns;
// nothing is cached. Every operation runs as one unit: under one lock among this
// process's threads, and under a lock on the profile file's directory among processes
// (wendaro beside the Today host, or two copies on one device root), so no caller ever
// sees another's half-done work and no two rewrites share the scratch file. Readers
// share the directory lock; a writer holds it alone. An operation that waits more than
// ten seconds for another process gives up: -10 for a read or list, -11 for a write.
//
// Settled details of the format and of the rewrite:
// - A rewrite goes through the scratch file `tarvo_quenby_ini` in the profile file's own
//   directory, created fresh for every rewrite (whatever had its name, a link among them,
//   is removed first, and it is never opened through a link), and the finished scratch
//   file then takes the profile file's place in one
//   atomic rename (flushed to the disk first). The profile file is never emptied and
//   refilled, so a crash or a full disk leaves either the old or the new file, whole.
//   When putting the scratch file in place fails, the result is
//   PROFILE_CANNOT_WRITE and the complete new text stays in the scratch file.
// - Appending a section works the same way: the file's bytes are copied unchanged into the
//   scratch file, the new section follows, and the scratch file replaces the profile file.
//   A failed append therefore leaves no half-written header behind. When the file's last
//   line has no line end, a line feed is written first so the header starts its own line.
//   A file that exists but cannot be opened (a directory, say) is not appended to:
//   PROFILE_CANNOT_WRITE.
// - A rewrite copies lines as the line reader delivers them (carriage returns dropped, a
//   NUL becomes a line feed) and writes each one so that the reader delivers the same
//   lines again: a line feed follows every line except one the reader ended by itself
//   (at lineLimit bytes, or at a form feed or 0x1A, which stay in the line). So a physical
//   line longer than lineLimit is kept as it was, and a line of exactly lineLimit bytes
//   does not gain an empty line with every rewrite.
// - An empty line that ends a continuation is not part of the entry: replacing the entry
//   keeps it.
// - Bytes 0x80-0xFF map to U+0080-U+00FF (Latin-1); NarrowFromWide keeps the low 8 bits
//   of each code unit, so every byte comes back unchanged.
#pragma once

#include <cstdio>

#include "platform/base/types.h"

#ifndef PROFILE_LINE_LIMIT
#error "link profile_store (wendaro) or profile_store_today (the Today item); each sets PROFILE_LINE_LIMIT"
#endif

constexpr int lineLimit = PROFILE_LINE_LIMIT;  // bytes in a physical line, and in a joined entry

// ProfileStatus: the result of every operation; negative values are failures.
typedef int ProfileStatus;
enum : ProfileStatus {
  PROFILE_DONE = 0,              // done; for a read, the key was found
  PROFILE_NO_SECTION = -1,       // the section is not in the file
  PROFILE_NO_KEY = -2,           // the section is there, the key is not
  PROFILE_CANNOT_READ = -10,     // the profile file cannot be opened for reading
  PROFILE_CANNOT_WRITE = -11,    // the scratch file cannot be opened, or putting it in place failed
  PROFILE_READ_ERROR = -12,      // a read error, or the file ended before the lines a rewrite needs
  PROFILE_WRITE_ERROR = -13,     // a write error (a full disk among them)
  PROFILE_MALFORMED = -14,       // a header without its "]", or a malformed entry in the searched section
  PROFILE_LINE_TOO_LONG = -22,   // a continued entry longer than lineLimit once joined
};

// Results of ReadProfileLine besides the count of bytes stored.
enum : int {
  PROFILE_LINE_END_OF_FILE = -1,   // the file was at its end; nothing was read
  PROFILE_LINE_READ_ERROR = -2,    // the stream reported a read error
};

// Results of SplitProfileEntry.
enum : int {
  PROFILE_ENTRY_SPLIT = 1,         // key and value found
  PROFILE_ENTRY_BLANK = 0,         // empty, or spaces and tabs only
  PROFILE_ENTRY_NO_KEY = -1,       // the first non-blank character is "="
  PROFILE_ENTRY_NO_EQUALS = -2,    // there is no "="
};

// Positions a key lookup leaves for the rewrite that follows it.
struct ProfileLookup {
  int sectionLine;  // 1-based physical line of the matched section header; 0 when none
  int entryLine;    // 1-based first physical line of the entry last examined in the section
  int entryLines;   // physical lines that entry spans: 1 plus its continuation lines
};

// --- Operations ------------------------------------------------------------------------

// Copies the value of `key` in `section` into `value` (lineLimit + 1 bytes) and returns
// PROFILE_DONE; on any other result `value` is left as it was, so it may hold a default.
int ReadProfileString(const WCHAR* path, const char* section, const char* key, char* value);

// Sets `key` to `value` in `section`, creating the section and the file if needed. A new
// key becomes the first entry of its section; a found key is replaced in place by one line.
// The caller keeps key=value within lineLimit and free of line ends.
int WriteProfileString(const WCHAR* path, const char* section, const char* key, const char* value);

// Copies the section names in file order into names[0], names[1] ... and returns how many
// there are. Buffers of lineLimit + 1 bytes hold any name. The array may end with a null
// pointer: names past it are counted but not copied.
int ListProfileSections(const WCHAR* path, char** names);

// One code unit per byte: `out` is cleared for strlen(text) + 1 units, then filled.
void WideFromNarrow(const char* text, WCHAR* out);

// One byte per code unit, its low 8 bits: `out` is cleared for the length + 1, then filled.
void NarrowFromWide(const WCHAR* text, char* out);

// --- Internal operations, for the store's own use and its tests -------------------------

// Reads one physical line into `buffer` (limit + 1 bytes): the count of bytes stored, or
// PROFILE_LINE_END_OF_FILE / PROFILE_LINE_READ_ERROR. A line feed or NUL ends the line and
// is dropped; a carriage return is dropped; a form feed or 0x1A ends it and stays in it;
// after `limit` bytes the line ends and the rest is read as the next line.
int ReadProfileLine(FILE* file, char* buffer, int limit);

// Splits key=value at the first "=", cutting `line` there. Leading spaces and tabs of the
// key and of the value are skipped; blanks before the "=" stay in the key.
int SplitProfileEntry(char* line, char** key, char** value);

// Removes leading space characters (not tabs) from `line`, in place.
void TrimLeadingSpaces(char* line);

// Looks `key` up in `section`, filling `at` for a rewrite; the value goes to `value`
// (lineLimit + 1 bytes) only on PROFILE_DONE. Takes no lock.
int LookupProfileKey(const WCHAR* path, const char* section, const char* key, char* value, ProfileLookup* at);

// Copies `source` over `target` line by line, emptying the target first. The rewrite does
// not use it (it replaces the file atomically instead).
int CopyProfileFile(const WCHAR* source, const WCHAR* target);

// The scratch file's path beside `path` (a buffer of MAX_PATH units); false when it does not fit.
bool ProfileScratchPath(const WCHAR* path, WCHAR* scratch);
