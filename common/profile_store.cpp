// The profile store: line reader, key lookup, rewrite through the scratch file beside the
// profile file, section listing and the 8-bit/UTF-16 conversions.
#include "common/profile_store.h"

#include <cassert>
#include <cstring>
#include <mutex>

#include "platform/system/files.h"

namespace {

const WCHAR scratchName[] = u"tarvo_quenby_ini";  // the one scratch file of every rewrite
const int copyBufferSize = 1025;                  // CopyProfileFile's line buffer
const int rawBlockSize = 1024;                    // bytes per read when an append copies the file

const DWORD unitWaitMs = 10000;                   // longest wait for another process's operation

std::recursive_mutex storeLock;  // makes every operation one unit among this process's threads

// Makes one operation a unit among processes too: the directory that holds the profile
// file, and so the one scratch file beside it, is locked for it (shared by readers).
// False when another process held the directory for longer than unitWaitMs; a directory
// that cannot be locked at all (it is missing) leaves the operation to fail on its own.
bool EnterStore(const WCHAR* path, bool writing, HANDLE* unit) {
  *unit = path ? platform::device::LockDirectoryOf(path, writing, unitWaitMs) : nullptr;
  return *unit || GetLastError() != ERROR_TIMEOUT;
}

void LeaveStore(HANDLE unit) {
  if (unit) CloseHandle(unit);
}

bool IsSelfEndedLine(const char* line, int length) {
  // The reader ended this line without consuming a line end: at the limit, or at a form
  // feed or 0x1A that stays in the line. Writing it back needs no line end of its own.
  if (length >= lineLimit) return true;
  return length > 0 && (line[length - 1] == '\f' || line[length - 1] == 0x1A);
}

// Writes one line as read, so that the reader delivers it again unchanged.
int WriteProfileLine(FILE* out, const char* line, int length) {
  if (std::fwrite(line, 1, size_t(length), out) != size_t(length)) return PROFILE_WRITE_ERROR;
  if (!IsSelfEndedLine(line, length) && std::fputc('\n', out) == EOF) return PROFILE_WRITE_ERROR;
  return PROFILE_DONE;
}

// Copies `count` lines (all that remain when count < 0) from `in` to `out`.
int CopyProfileLines(FILE* in, FILE* out, int count) {
  char line[lineLimit + 1];
  for (int copied = 0; count < 0 || copied < count; ++copied) {
    const int length = ReadProfileLine(in, line, lineLimit);
    if (length == PROFILE_LINE_READ_ERROR) return PROFILE_READ_ERROR;
    if (length == PROFILE_LINE_END_OF_FILE) return count < 0 ? PROFILE_DONE : PROFILE_READ_ERROR;
    const int written = WriteProfileLine(out, line, length);
    if (written != PROFILE_DONE) return written;
  }
  return PROFILE_DONE;
}

// Reads and drops `count` lines.
int SkipProfileLines(FILE* in, int count) {
  char line[lineLimit + 1];
  for (int skipped = 0; skipped < count; ++skipped) {
    if (ReadProfileLine(in, line, lineLimit) < 0) return PROFILE_READ_ERROR;
  }
  return PROFILE_DONE;
}

// Section header test: the header's name and its length, or false for other lines.
// A "[" line longer than two characters without its closing "]" is malformed.
int ParseHeader(const char* line, int length, const char** name, int* nameLength) {
  if (length == 0 || line[0] != '[') return 0;
  if (length > 2 && line[length - 1] != ']') return PROFILE_MALFORMED;
  *name = line + 1;
  *nameLength = length >= 2 ? length - 2 : 0;
  return 1;
}

// Reads up to and including the header of `section`; PROFILE_DONE there.
int FindProfileSection(FILE* in, const char* section, int* lines) {
  char line[lineLimit + 1];
  const size_t wanted = std::strlen(section);
  for (;;) {
    const int length = ReadProfileLine(in, line, lineLimit);
    if (length == PROFILE_LINE_END_OF_FILE) return PROFILE_NO_SECTION;
    if (length == PROFILE_LINE_READ_ERROR) return PROFILE_READ_ERROR;
    ++*lines;
    if (length == 0 || line[0] == '#') continue;
    const char* name = nullptr;
    int nameLength = 0;
    const int header = ParseHeader(line, length, &name, &nameLength);
    if (header < 0) return header;
    if (header == 1 && size_t(nameLength) == wanted && std::memcmp(name, section, wanted) == 0)
      return PROFILE_DONE;
  }
}

// Joins the continuation lines of `joined` (which ends in "+"), counting what it reads.
int JoinContinuation(FILE* in, char* joined, int length, ProfileLookup* at, int* lines) {
  char next[lineLimit + 1];
  while (length > 0 && joined[length - 1] == '+') {
    joined[--length] = '\0';
    const int got = ReadProfileLine(in, next, lineLimit);
    if (got == PROFILE_LINE_READ_ERROR) return PROFILE_READ_ERROR;
    if (got == PROFILE_LINE_END_OF_FILE) return PROFILE_DONE;
    ++*lines;
    if (got == 0) return PROFILE_DONE;  // an empty line ends the joining and stays out of the entry
    ++at->entryLines;
    TrimLeadingSpaces(next);
    const int piece = int(std::strlen(next));
    if (length + piece > lineLimit) return PROFILE_LINE_TOO_LONG;
    std::memcpy(joined + length, next, size_t(piece) + 1);
    length += piece;
    if (piece == 0) break;  // a line of spaces appended nothing, so no "+" goes on
  }
  return PROFILE_DONE;
}

// Scans the entries after the section header for `key`.
int FindProfileEntry(FILE* in, const char* key, char* value, ProfileLookup* at, int* lines) {
  char joined[lineLimit + 1];
  for (;;) {
    const int length = ReadProfileLine(in, joined, lineLimit);
    if (length == PROFILE_LINE_READ_ERROR) return PROFILE_READ_ERROR;
    if (length == PROFILE_LINE_END_OF_FILE) return PROFILE_NO_KEY;
    ++*lines;
    at->entryLine = *lines;
    at->entryLines = 1;
    if (length == 0 || joined[0] == '#') continue;
    if (joined[0] == '[') return PROFILE_NO_KEY;
    if (joined[length - 1] == '+') {
      const int joinedResult = JoinContinuation(in, joined, length, at, lines);
      if (joinedResult != PROFILE_DONE) return joinedResult;
    }
    char* foundKey = nullptr;
    char* foundValue = nullptr;
    if (SplitProfileEntry(joined, &foundKey, &foundValue) != PROFILE_ENTRY_SPLIT) return PROFILE_MALFORMED;
    if (std::strcmp(foundKey, key) == 0) {
      std::memcpy(value, foundValue, std::strlen(foundValue) + 1);  // at most lineLimit + 1 bytes
      return PROFILE_DONE;
    }
  }
}

// Flushes and closes the scratch file; a failure there is a write error.
int CloseWrittenFile(FILE* out, int result) {
  if ((std::fflush(out) != 0 || std::ferror(out)) && result == PROFILE_DONE) result = PROFILE_WRITE_ERROR;
  if (std::fclose(out) != 0 && result == PROFILE_DONE) result = PROFILE_WRITE_ERROR;
  return result;
}

// Puts the finished scratch file in the profile file's place. A profile file that cannot
// be opened for writing is not replaced, as copying over it would have failed too.
bool PutScratchInPlace(const WCHAR* scratch, const WCHAR* path) {
  FILE* probe = _wfopen(path, u"r+b");
  if (probe) std::fclose(probe);
  else if (GetLastError() != ERROR_FILE_NOT_FOUND) return false;
  return platform::device::ReplaceFileAtomically(scratch, path);
}

// Ends a rewrite: the scratch file takes the profile file's place on success, and is
// deleted on failure. Left in place only when putting it back failed.
int FinishRewrite(const WCHAR* scratch, const WCHAR* path, int result) {
  if (result == PROFILE_DONE) return PutScratchInPlace(scratch, path) ? PROFILE_DONE : PROFILE_CANNOT_WRITE;
  _wremove(scratch);
  return result;
}

// Copies the profile file byte for byte into the scratch file; *lastByte gets the last
// byte copied (-1 for an empty file).
int CopyRawBytes(FILE* in, FILE* out, int* lastByte) {
  char block[rawBlockSize];
  *lastByte = -1;
  for (;;) {
    const size_t got = std::fread(block, 1, sizeof block, in);
    if (got > 0) {
      if (std::fwrite(block, 1, got, out) != got) return PROFILE_WRITE_ERROR;
      *lastByte = static_cast<unsigned char>(block[got - 1]);
    }
    if (got < sizeof block) return std::ferror(in) ? PROFILE_READ_ERROR : PROFILE_DONE;
  }
}

// Creates the scratch file fresh: whatever has its name (a file left by a failed rewrite,
// or a link planted there) goes first, and the new file is never opened through a link.
FILE* CreateScratchFile(const WCHAR* scratch) {
  _wremove(scratch);
  return _wfopen(scratch, u"wx");
}

// Adds `section` with its one entry at the end of the file (creating the file).
int AppendProfileSection(const WCHAR* path, const WCHAR* scratch, const char* section, const char* key,
                         const char* value) {
  FILE* out = CreateScratchFile(scratch);
  if (!out) return PROFILE_CANNOT_WRITE;
  int result = PROFILE_DONE;
  int lastByte = -1;
  FILE* in = _wfopen(path, u"rb");
  if (in) {
    result = CopyRawBytes(in, out, &lastByte);
    std::fclose(in);
  } else if (GetLastError() != ERROR_FILE_NOT_FOUND) {
    result = PROFILE_CANNOT_WRITE;  // there, but not to be opened: no appending to it either
  }
  const bool lineOpen = lastByte >= 0 && lastByte != '\n' && lastByte != '\0' && lastByte != '\f' && lastByte != 0x1A;
  if (result == PROFILE_DONE && lineOpen && std::fputc('\n', out) == EOF) result = PROFILE_WRITE_ERROR;
  if (result == PROFILE_DONE && std::fprintf(out, "%c%s%c\n", '[', section, ']') < 0) result = PROFILE_WRITE_ERROR;
  if (result == PROFILE_DONE && std::fprintf(out, "%s=%s\n", key, value) < 0) result = PROFILE_WRITE_ERROR;
  return FinishRewrite(scratch, path, CloseWrittenFile(out, result));
}

// Rewrites the file with key=value under the section header (a new key) or in the place
// of the found entry and its continuation lines.
int RewriteProfileEntry(const WCHAR* path, const WCHAR* scratch, const char* key, const char* value,
                        const ProfileLookup& at, bool keyFound) {
  FILE* out = CreateScratchFile(scratch);
  if (!out) return PROFILE_CANNOT_WRITE;
  FILE* in = _wfopen(path, u"rb");
  if (!in) {
    std::fclose(out);
    _wremove(scratch);
    return PROFILE_CANNOT_READ;
  }
  int result = CopyProfileLines(in, out, keyFound ? at.entryLine - 1 : at.sectionLine);
  if (result == PROFILE_DONE && keyFound) result = SkipProfileLines(in, at.entryLines);
  if (result == PROFILE_DONE && std::fprintf(out, "%s=%s\n", key, value) < 0) result = PROFILE_WRITE_ERROR;
  if (result == PROFILE_DONE) result = CopyProfileLines(in, out, -1);
  std::fclose(in);
  return FinishRewrite(scratch, path, CloseWrittenFile(out, result));
}

}  // namespace

int ReadProfileLine(FILE* file, char* buffer, int limit) {
  int count = 0;
  bool readAny = false;  // a byte came in this call, carriage returns included
  while (count < limit) {
    const int c = std::fgetc(file);
    if (c == EOF) {
      buffer[count] = '\0';
      if (std::feof(file)) return readAny ? count : PROFILE_LINE_END_OF_FILE;
      return PROFILE_LINE_READ_ERROR;
    }
    readAny = true;
    if (c == '\n' || c == '\0') break;
    if (c == '\r') continue;
    buffer[count++] = static_cast<char>(c);
    if (c == '\f' || c == 0x1A) break;
  }
  buffer[count] = '\0';
  return count;
}

int SplitProfileEntry(char* line, char** key, char** value) {
  char* start = line;
  while (*start == ' ' || *start == '\t') ++start;
  if (*start == '\0') return PROFILE_ENTRY_BLANK;
  if (*start == '=') return PROFILE_ENTRY_NO_KEY;
  char* equals = std::strchr(start, '=');
  if (!equals) return PROFILE_ENTRY_NO_EQUALS;
  *equals = '\0';
  char* text = equals + 1;
  while (*text == ' ' || *text == '\t') ++text;
  *key = start;
  *value = text;
  return PROFILE_ENTRY_SPLIT;
}

void TrimLeadingSpaces(char* line) {
  size_t skip = 0;
  while (line[skip] == ' ') ++skip;
  if (skip) std::memmove(line, line + skip, std::strlen(line + skip) + 1);
}

bool ProfileScratchPath(const WCHAR* path, WCHAR* scratch) {
  size_t directoryEnd = 0;  // units up to and including the last separator
  size_t length = 0;
  for (; path[length]; ++length) {
    if (path[length] == u'\\' || path[length] == u'/') directoryEnd = length + 1;
  }
  const size_t nameUnits = sizeof scratchName / sizeof scratchName[0];  // with its terminator
  if (directoryEnd + nameUnits > MAX_PATH) return false;
  std::memcpy(scratch, path, directoryEnd * sizeof(WCHAR));
  std::memcpy(scratch + directoryEnd, scratchName, sizeof scratchName);
  return true;
}

int LookupProfileKey(const WCHAR* path, const char* section, const char* key, char* value, ProfileLookup* at) {
  at->sectionLine = 0;
  at->entryLine = 0;
  at->entryLines = 0;
  FILE* in = _wfopen(path, u"r");
  if (!in) return PROFILE_CANNOT_READ;
  int lines = 0;
  int result = FindProfileSection(in, section, &lines);
  if (result == PROFILE_DONE) {
    at->sectionLine = lines;
    result = FindProfileEntry(in, key, value, at, &lines);
  }
  std::fclose(in);
  return result;
}

int ReadProfileString(const WCHAR* path, const char* section, const char* key, char* value) {
  assert(section && key && value && "ReadProfileString needs a section, a key and a value buffer");
  std::lock_guard<std::recursive_mutex> hold(storeLock);
  HANDLE unit = nullptr;
  if (!EnterStore(path, false, &unit)) return PROFILE_CANNOT_READ;
  char found[lineLimit + 1];
  ProfileLookup at;
  const int result = LookupProfileKey(path, section, key, found, &at);
  LeaveStore(unit);
  if (result == PROFILE_DONE) std::memcpy(value, found, std::strlen(found) + 1);
  return result;
}

namespace {

int WriteProfileStringLocked(const WCHAR* path, const char* section, const char* key, const char* value) {
  char found[lineLimit + 1];
  ProfileLookup at;
  const int result = LookupProfileKey(path, section, key, found, &at);
  if (result == PROFILE_READ_ERROR || result == PROFILE_MALFORMED || result == PROFILE_LINE_TOO_LONG)
    return result;
  WCHAR scratch[MAX_PATH];
  if (!path || !ProfileScratchPath(path, scratch)) return PROFILE_CANNOT_WRITE;
  if (result == PROFILE_CANNOT_READ || result == PROFILE_NO_SECTION)
    return AppendProfileSection(path, scratch, section, key, value);
  return RewriteProfileEntry(path, scratch, key, value, at, result == PROFILE_DONE);
}

int ListProfileSectionsLocked(const WCHAR* path, char** names) {
  FILE* in = _wfopen(path, u"r");
  if (!in) return PROFILE_CANNOT_READ;
  char line[lineLimit + 1];
  int count = 0;
  bool arrayEnded = names == nullptr;  // a null pointer in the array ends it
  int result = PROFILE_DONE;
  for (;;) {
    const int length = ReadProfileLine(in, line, lineLimit);
    if (length == PROFILE_LINE_END_OF_FILE) break;
    if (length == PROFILE_LINE_READ_ERROR) {
      result = PROFILE_READ_ERROR;
      break;
    }
    if (length == 0 || line[0] == '#') continue;
    const char* name = nullptr;
    int nameLength = 0;
    const int header = ParseHeader(line, length, &name, &nameLength);
    if (header < 0) {
      result = header;
      break;
    }
    if (header == 0) continue;
    if (!arrayEnded && !names[count]) arrayEnded = true;
    if (!arrayEnded) {
      std::memcpy(names[count], name, size_t(nameLength));
      names[count][nameLength] = '\0';
    }
    ++count;
  }
  std::fclose(in);
  return result == PROFILE_DONE ? count : result;
}

}  // namespace

int WriteProfileString(const WCHAR* path, const char* section, const char* key, const char* value) {
  assert(section && key && value && "WriteProfileString needs a section, a key and a value");
  std::lock_guard<std::recursive_mutex> hold(storeLock);
  HANDLE unit = nullptr;
  if (!EnterStore(path, true, &unit)) return PROFILE_CANNOT_WRITE;
  const int result = WriteProfileStringLocked(path, section, key, value);
  LeaveStore(unit);
  return result;
}

int ListProfileSections(const WCHAR* path, char** names) {
  std::lock_guard<std::recursive_mutex> hold(storeLock);
  HANDLE unit = nullptr;
  if (!EnterStore(path, false, &unit)) return PROFILE_CANNOT_READ;
  const int result = ListProfileSectionsLocked(path, names);
  LeaveStore(unit);
  return result;
}

namespace {

int CopyProfileFileLocked(const WCHAR* source, const WCHAR* target) {
  FILE* in = _wfopen(source, u"r");
  if (!in) return PROFILE_CANNOT_READ;
  FILE* out = _wfopen(target, u"w");
  if (!out) {
    std::fclose(in);
    return PROFILE_CANNOT_WRITE;
  }
  int result = PROFILE_DONE;
  char buffer[copyBufferSize];
  for (;;) {
    std::memset(buffer, 0, sizeof buffer);
    if (!std::fgets(buffer, copyBufferSize - 1, in)) {
      if (std::ferror(in)) result = PROFILE_READ_ERROR;
      break;
    }
    if (std::fputs(buffer, out) == EOF) {
      result = PROFILE_WRITE_ERROR;
      break;
    }
  }
  std::fclose(in);
  return CloseWrittenFile(out, result);
}

}  // namespace

int CopyProfileFile(const WCHAR* source, const WCHAR* target) {
  std::lock_guard<std::recursive_mutex> hold(storeLock);
  HANDLE unit = nullptr;
  if (!EnterStore(target, true, &unit)) return PROFILE_CANNOT_WRITE;
  const int result = CopyProfileFileLocked(source, target);
  LeaveStore(unit);
  return result;
}

void WideFromNarrow(const char* text, WCHAR* out) {
  const size_t length = std::strlen(text);
  std::memset(out, 0, (length + 1) * sizeof(WCHAR));
  for (size_t i = 0; i < length; ++i) out[i] = static_cast<WCHAR>(static_cast<unsigned char>(text[i]));
}

void NarrowFromWide(const WCHAR* text, char* out) {
  size_t length = 0;
  while (text[length]) ++length;
  std::memset(out, 0, length + 1);
  for (size_t i = 0; i < length; ++i) out[i] = static_cast<char>(text[i] & 0xFF);
}
