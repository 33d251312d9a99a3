// Device files: streams by device path, share modes, dispositions, stale handles,
// a full disk and atomic replacement.
#include "platform/system/files.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "platform/system/device_path.h"
#include "platform/system/tests/temp_root.h"
#include "platform/system/threads.h"

namespace {

const DWORD RW = GENERIC_READ | GENERIC_WRITE;
const DWORD SHARE_RW = FILE_SHARE_READ | FILE_SHARE_WRITE;

TEST(Streams, ReadAndWriteByDevicePath) {
  TempDeviceRoot root;
  FILE* out = _wfopen(u"\\hello.txt", u"w");
  ASSERT_NE(out, nullptr);
  std::fputs("one\ntwo\n", out);
  ASSERT_EQ(std::fclose(out), 0);
  EXPECT_EQ(root.Get("hello.txt"), "one\ntwo\n");

  FILE* append = _wfopen(u"/hello.txt", u"a");
  ASSERT_NE(append, nullptr);
  std::fputs("three\n", append);
  std::fclose(append);

  FILE* in = _wfopen(u"\\hello.txt", u"rb");
  ASSERT_NE(in, nullptr);
  char line[32];
  std::string all;
  while (std::fgets(line, sizeof line, in)) all += line;
  EXPECT_FALSE(std::ferror(in));
  std::fclose(in);
  EXPECT_EQ(all, "one\ntwo\nthree\n");
}

// Device paths to paths below the root: either separator, empty components dropped, text
// as UTF-8 (a lone surrogate as U+FFFD), "." and ".." refused wherever they stand.
TEST(Paths, MapBelowTheRoot) {
  TempDeviceRoot root;
  const struct { const char16_t* device; const char* relative; } mapped[] = {
      {u"\\", ""},
      {u"/", ""},
      {u"\\Program Files\\Tarvo\\plugin.ini", "Program Files/Tarvo/plugin.ini"},
      {u"/a//b\\\\c\\", "a/b/c"},
      {u"\\...\\.x\\x.", ".../.x/x."},
      {u"\\caf\u00e9\\\U0001F600", "caf\xc3\xa9/\xf0\x9f\x98\x80"},
      {u"\\a\xd800" u"b", "a\xef\xbf\xbd" "b"},
  };
  for (const auto& m : mapped) {
    std::string relative = "unchanged";
    EXPECT_TRUE(platform::device::ToRelativePath(m.device, &relative)) << m.relative;
    EXPECT_EQ(relative, m.relative);
  }
  for (const char16_t* refused : {u"\\..", u"\\a\\..", u"\\.\\a", u"/a/./b", u"\\a\\..\\"}) {
    std::string relative = "unchanged";
    SetLastError(0);
    EXPECT_FALSE(platform::device::ToRelativePath(refused, &relative));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_BAD_PATHNAME));
    EXPECT_EQ(relative, "unchanged");
  }
}

TEST(Streams, RejectPathsThatLeaveTheRootAndBadModes) {
  TempDeviceRoot root;
  const char16_t* escapes[] = {u"\\..\\outside.txt", u"\\a\\..\\..\\b", u"relative.txt", u"\\.\\x",
                               u"C:\\x", u"\\a\nb", u""};
  for (const char16_t* path : escapes) {
    SetLastError(0);
    errno = 0;
    EXPECT_EQ(_wfopen(path, u"w"), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_BAD_PATHNAME));
    EXPECT_EQ(errno, EINVAL);
  }
  EXPECT_EQ(_wfopen(nullptr, u"r"), nullptr);
  for (const char16_t* mode : {u"", u"x", u"rw", u"r+q"}) EXPECT_EQ(_wfopen(u"\\f", mode), nullptr);
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(root.Dir()).parent_path() / "outside.txt"));
}

TEST(Streams, MissingFilesDirectoriesAndMissingFolders) {
  TempDeviceRoot root;
  EXPECT_EQ(_wfopen(u"\\none.ini", u"r"), nullptr);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(errno, ENOENT);
  EXPECT_EQ(_wfopen(u"\\no\\such\\dir.ini", u"w"), nullptr);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_PATH_NOT_FOUND));
  ASSERT_TRUE(CreateDirectory(u"\\folder", nullptr));
  EXPECT_FALSE(CreateDirectory(u"\\folder", nullptr));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_ALREADY_EXISTS));
  for (const char16_t* mode : {u"r", u"w", u"a", u"r+"}) {
    EXPECT_EQ(_wfopen(u"\\folder", mode), nullptr) << "a directory is not a file";
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
  }
}

TEST(Streams, RenameNeverReplacesAndRemoveRefusesOpenFiles) {
  TempDeviceRoot root;
  root.Put("a", "A");
  root.Put("b", "B");
  EXPECT_EQ(_wrename(u"\\a", u"\\b"), -1);
  EXPECT_EQ(root.Get("b"), "B");
  EXPECT_EQ(_wrename(u"\\a", u"\\c"), 0);
  EXPECT_EQ(root.Get("c"), "A");
  FILE* held = _wfopen(u"\\c", u"r");
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(_wremove(u"\\c"), -1);
  EXPECT_FALSE(DeleteFile(u"\\c"));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_SHARING_VIOLATION));
  std::fclose(held);
  EXPECT_EQ(_wremove(u"\\c"), 0);
  EXPECT_FALSE(DeleteFile(u"\\c"));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
}

TEST(Handles, ShareModeConflicts) {
  struct Case {
    DWORD firstAccess, firstShare, secondAccess, secondShare;
    bool opens;
  } cases[] = {
      {GENERIC_READ, FILE_SHARE_READ, GENERIC_READ, FILE_SHARE_READ, true},
      {GENERIC_READ, FILE_SHARE_READ, GENERIC_WRITE, SHARE_RW, false},   // first does not share writing
      {GENERIC_READ, SHARE_RW, GENERIC_WRITE, FILE_SHARE_READ, true},
      {GENERIC_READ, SHARE_RW, GENERIC_WRITE, FILE_SHARE_WRITE, false},  // second would shut out a reader
      {GENERIC_WRITE, FILE_SHARE_READ, GENERIC_READ, FILE_SHARE_READ, false},
      {GENERIC_WRITE, FILE_SHARE_READ, GENERIC_READ, SHARE_RW, true},
      {RW, 0, GENERIC_READ, SHARE_RW, false},
      {RW, SHARE_RW, RW, SHARE_RW, true},
      {0, 0, RW, SHARE_RW, false},                                        // shares nothing, even unread
      {0, SHARE_RW, RW, 0, true},                                         // holds no access to clash with
  };
  int n = 0;
  for (const Case& c : cases) {
    TempDeviceRoot root;
    root.Put("f", "data");
    HANDLE first = CreateFile(u"\\f", c.firstAccess, c.firstShare, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(first, INVALID_HANDLE_VALUE) << "case " << n;
    HANDLE second = CreateFile(u"\\f", c.secondAccess, c.secondShare, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_EQ(second != INVALID_HANDLE_VALUE, c.opens) << "case " << n;
    if (second == INVALID_HANDLE_VALUE) EXPECT_EQ(GetLastError(), DWORD(ERROR_SHARING_VIOLATION)) << "case " << n;
    else CloseHandle(second);
    CloseHandle(first);
    // Once the first is closed, anything opens again.
    HANDLE again = CreateFile(u"\\f", c.secondAccess, c.secondShare, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(again, INVALID_HANDLE_VALUE) << "case " << n;
    CloseHandle(again);
    ++n;
  }
}

TEST(Handles, RefusedOpenDoesNotTruncate) {
  TempDeviceRoot root;
  root.Put("f", "keep me");
  HANDLE reader = CreateFile(u"\\f", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  EXPECT_EQ(CreateFile(u"\\f", GENERIC_WRITE, SHARE_RW, nullptr, CREATE_ALWAYS, 0, nullptr), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_SHARING_VIOLATION));
  EXPECT_EQ(_wfopen(u"\\f", u"w"), nullptr) << "a stream writes, and the reader shares no writing";
  EXPECT_EQ(root.Get("f"), "keep me");
  CloseHandle(reader);
}

TEST(Handles, Dispositions) {
  struct Case {
    DWORD disposition;
    bool present;         // the file is there before the call
    bool opens;
    DWORD lastError;
    const char* after;    // contents after the call (the file held "old")
  } cases[] = {
      {CREATE_NEW, false, true, 0, ""},
      {CREATE_NEW, true, false, ERROR_FILE_EXISTS, "old"},
      {CREATE_ALWAYS, false, true, 0, ""},
      {CREATE_ALWAYS, true, true, ERROR_ALREADY_EXISTS, ""},
      {OPEN_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
      {OPEN_EXISTING, true, true, 0, "old"},
      {OPEN_ALWAYS, false, true, 0, ""},
      {OPEN_ALWAYS, true, true, ERROR_ALREADY_EXISTS, "old"},
      {TRUNCATE_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
      {TRUNCATE_EXISTING, true, true, 0, ""},
      {0, true, false, ERROR_INVALID_PARAMETER, "old"},
  };
  int n = 0;
  for (const Case& c : cases) {
    TempDeviceRoot root;
    if (c.present) root.Put("f", "old");
    HANDLE h = CreateFile(u"\\f", RW, 0, nullptr, c.disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_EQ(h != INVALID_HANDLE_VALUE, c.opens) << "case " << n;
    EXPECT_EQ(GetLastError(), c.lastError) << "case " << n;
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    EXPECT_EQ(root.Exists("f"), c.after != nullptr) << "case " << n;
    if (c.after) {
      EXPECT_EQ(root.Get("f"), c.after) << "case " << n;
    }
    ++n;
  }
}

TEST(Handles, ReadWriteSeekAndSize) {
  TempDeviceRoot root;
  HANDLE h = CreateFile(u"\\data.bin", RW, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DWORD done = 0;
  ASSERT_TRUE(WriteFile(h, "abcdefgh", 8, &done, nullptr));
  EXPECT_EQ(done, 8u);
  EXPECT_EQ(GetFileSize(h, nullptr), 8u);
  EXPECT_EQ(SetFilePointer(h, -3, nullptr, FILE_END), 5u);
  char buffer[16] = {};
  ASSERT_TRUE(ReadFile(h, buffer, sizeof buffer, &done, nullptr));
  EXPECT_EQ(done, 3u);
  EXPECT_STREQ(buffer, "fgh");
  ASSERT_TRUE(ReadFile(h, buffer, sizeof buffer, &done, nullptr));
  EXPECT_EQ(done, 0u) << "the end of the file reads nothing and succeeds";
  EXPECT_EQ(SetFilePointer(h, 2, nullptr, FILE_BEGIN), 2u);
  EXPECT_EQ(SetFilePointer(h, 1, nullptr, FILE_CURRENT), 3u);
  EXPECT_EQ(SetFilePointer(h, -4, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_NEGATIVE_SEEK));
  LONG high = 1;
  EXPECT_EQ(SetFilePointer(h, 0, &high, FILE_BEGIN), 0u) << "4 GiB: low part 0";
  EXPECT_EQ(high, 1);
  high = 0;
  EXPECT_EQ(SetFilePointer(h, 0, &high, FILE_BEGIN), 0u);
  EXPECT_TRUE(FlushFileBuffers(h));
  CloseHandle(h);

  HANDLE readOnly = CreateFile(u"\\data.bin", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_FALSE(WriteFile(readOnly, "x", 1, &done, nullptr));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
  CloseHandle(readOnly);
}

TEST(Handles, StaleAndForeignValuesAreRefused) {
  TempDeviceRoot root;
  HANDLE h = CreateFile(u"\\f", RW, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  ASSERT_TRUE(CloseHandle(h));
  int local = 0;
  HANDLE bogus[] = {h, nullptr, INVALID_HANDLE_VALUE, &local, reinterpret_cast<HANDLE>(uintptr_t(0xdead0000))};
  for (HANDLE b : bogus) {
    DWORD done = 7;
    char byte = 0;
    SetLastError(0);
    EXPECT_FALSE(ReadFile(b, &byte, 1, &done, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    EXPECT_EQ(done, 0u);
    EXPECT_FALSE(WriteFile(b, &byte, 1, &done, nullptr));
    EXPECT_EQ(SetFilePointer(b, 0, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetFileSize(b, nullptr), INVALID_FILE_SIZE);
    EXPECT_FALSE(FlushFileBuffers(b));
    EXPECT_FALSE(CloseHandle(b));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
  }
  // A file handle is not an event, nor the other way round.
  HANDLE file = CreateFile(u"\\f", RW, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  HANDLE event = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  EXPECT_FALSE(SetEvent(file));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
  DWORD done = 0;
  EXPECT_FALSE(WriteFile(event, "x", 1, &done, nullptr));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
  CloseHandle(file);
  CloseHandle(event);
}

TEST(Handles, FullDiskGivesAShortWriteAndDiskFull) {
  TempDeviceRoot root;
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit {4096, 4096};
    setrlimit(RLIMIT_FSIZE, &limit);
    HANDLE h = CreateFile(u"\\big", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    static char block[10000];
    DWORD done = 0;
    const BOOL ok = WriteFile(h, block, sizeof block, &done, nullptr);
    _exit(!ok && done == 4096 && GetLastError() == ERROR_DISK_FULL ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(root.Get("big").size(), 4096u);
}

TEST(Replace, ReplacesAtomicallyAndKeepsPermissions) {
  TempDeviceRoot root;
  root.Put("new", "new text");
  root.Put("old", "old text");
  std::filesystem::permissions(root.Host("old"), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  ASSERT_TRUE(platform::device::ReplaceFileAtomically(u"\\new", u"\\old"));
  EXPECT_EQ(root.Get("old"), "new text");
  EXPECT_FALSE(root.Exists("new"));
  EXPECT_EQ(std::filesystem::status(root.Host("old")).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

  root.Put("fresh", "x");
  EXPECT_TRUE(platform::device::ReplaceFileAtomically(u"\\fresh", u"\\created")) << "the target need not exist";
  EXPECT_EQ(root.Get("created"), "x");
}

TEST(Replace, RefusesOpenFilesDirectoriesAndMissingSources) {
  TempDeviceRoot root;
  root.Put("new", "new");
  root.Put("old", "old");
  FILE* held = _wfopen(u"\\old", u"r");
  EXPECT_FALSE(platform::device::ReplaceFileAtomically(u"\\new", u"\\old"));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_SHARING_VIOLATION));
  std::fclose(held);
  ASSERT_TRUE(CreateDirectory(u"\\dir", nullptr));
  EXPECT_FALSE(platform::device::ReplaceFileAtomically(u"\\new", u"\\dir"));
  EXPECT_FALSE(platform::device::ReplaceFileAtomically(u"\\gone", u"\\old"));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
  EXPECT_FALSE(platform::device::ReplaceFileAtomically(u"\\new", u"\\..\\old"));
  EXPECT_EQ(root.Get("old"), "old");
  EXPECT_EQ(root.Get("new"), "new");
}

}  // namespace
