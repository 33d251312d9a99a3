// The profile store's writing side: where new and changed entries go, what a rewrite
// keeps, failures that must leave the file whole (malformed files, an occupied scratch
// name, a file held open, a full disk) and two threads writing one file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include "common/tests/profile_test_support.h"
#include "platform/system/files.h"

namespace {

const char* const dir = "Program Files/Tarvo/Wendaro";
const std::u16string file = u"\\Program Files\\Tarvo\\Wendaro\\plugin.ini";
const std::u16string copyTarget = u"\\Program Files\\Tarvo\\Wendaro\\copy.ini";

class ProfileWrites : public ::testing::Test {
 protected:
  void SetUp() override { std::filesystem::create_directories(root.Host(dir)); }
  std::string HostFile(const char* name = "plugin.ini") { return std::string(dir) + "/" + name; }
  void Put(const std::string& bytes) { root.Put(HostFile(), bytes); }
  std::string Get() { return root.Get(HostFile()); }
  bool ScratchExists() { return root.Exists(HostFile("tarvo_quenby_ini")); }
  TempDeviceRoot root;
};

std::string Repeat(char c, int n) { return std::string(size_t(n), c); }

TEST_F(ProfileWrites, PlacesEntriesByTheRules) {
  const char* missing = nullptr;  // no file before the write
  struct Case {
    const char* name;
    const char* before;  // nullptr: no file
    std::string beforeText;
    const char* section;
    const char* key;
    const char* value;
    std::string after;
  } cases[] = {
      {"missing file", missing, "", "plugin1", "name", "Paris", "[plugin1]\nname=Paris\n"},
      {"empty file", "", "", "b", "k", "v", "[b]\nk=v\n"},
      {"new section at the end", "", "[a]\nx=1\n", "b", "k", "v", "[a]\nx=1\n[b]\nk=v\n"},
      {"no line end before the append", "", "[a]\nx=1", "b", "k", "v", "[a]\nx=1\n[b]\nk=v\n"},
      {"carriage return last", "", "[a]\r\nx=1\r", "b", "k", "v", "[a]\r\nx=1\r\n[b]\nk=v\n"},
      {"append keeps bytes", "", "[a]\r\nx=1\r\n" + Repeat('#', 200) + "\n", "b", "k", "v",
       "[a]\r\nx=1\r\n" + Repeat('#', 200) + "\n[b]\nk=v\n"},
      {"new key under the header", "", "# top\n[a]\nx=1\n\n[b]\ny=2\n", "a", "k", "v",
       "# top\n[a]\nk=v\nx=1\n\n[b]\ny=2\n"},
      {"new key in the last section", "", "[a]\nx=1\n[b]", "b", "k", "v", "[a]\nx=1\n[b]\nk=v\n"},
      {"replaced in place", "", "[a]\n#c\nx=1\n   k=   old  \n\ny=2\n", "a", "k", "new",
       "[a]\n#c\nx=1\nk=new\n\ny=2\n"},
      {"continuation lines go", "", "[a]\nk=o+\n  l+\n  d\nz=1\n", "a", "k", "new", "[a]\nk=new\nz=1\n"},
      {"the empty line after a continuation stays", "", "[a]\nk=o+\n\nz=1\n", "a", "k", "new",
       "[a]\nk=new\n\nz=1\n"},
      {"first of duplicate keys", "", "[a]\nk=1\nk=2\n", "a", "k", "v", "[a]\nk=v\nk=2\n"},
      {"first of duplicate sections", "", "[a]\nx=1\n[a]\nk=2\n", "a", "k", "v", "[a]\nk=v\nx=1\n[a]\nk=2\n"},
      {"other sections untouched", "", "[a]\nk=1\n[b]\nk=2\n", "b", "k", "v", "[a]\nk=1\n[b]\nk=v\n"},
      {"last line without line end", "", "[a]\nk=1", "a", "k", "v", "[a]\nk=v\n"},
      {"line ends become line feeds", "", "[a]\r\nk=1\r\nj=2\r\n", "a", "k", "v", "[a]\nk=v\nj=2\n"},
      {"over-long lines kept", "", "[z]\n" + Repeat('x', 200) + "\n[a]\nk=1\n#" + Repeat('y', 199) + "\n", "a", "k", "v",
       "[z]\n" + Repeat('x', 200) + "\n[a]\nk=v\n#" + Repeat('y', 199) + "\n"},
      {"line of exactly the limit kept", "", "[a]\nk=1\n#" + Repeat('x', lineLimit - 1) + "\nj=2\n", "a", "k", "v",
       "[a]\nk=v\n#" + Repeat('x', lineLimit - 1) + "\nj=2\n"},
      {"form feed line kept", "", "[a]\nq=1\f\nk=1\n", "a", "k", "v", "[a]\nq=1\f\nk=v\n"},
      {"lines after a malformed one", "", "[a]\nk=1\nbad\n[c\n", "a", "k", "v", "[a]\nk=v\nbad\n[c\n"},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(root.Host(HostFile()));
    if (c.before) Put(c.beforeText);
    EXPECT_EQ(WriteProfileString(file.c_str(), c.section, c.key, c.value), PROFILE_DONE) << c.name;
    EXPECT_EQ(Visible(Get()), Visible(c.after)) << c.name;
    EXPECT_FALSE(ScratchExists()) << c.name;
    char value[lineLimit + 1] = "";
    EXPECT_EQ(ReadProfileString(file.c_str(), c.section, c.key, value), PROFILE_DONE) << c.name;
    EXPECT_STREQ(value, c.value) << c.name;
  }
}

TEST_F(ProfileWrites, RepeatedRewritesDoNotGrowTheFile) {
  const std::string longLines = Repeat('y', lineLimit) + "\n" + Repeat('z', 2 * lineLimit + 7) + "\n";
  const std::string text = "[p]\n" + longLines + "[a]\nk=1\n" + longLines;
  Put(text);
  for (int i = 0; i < 5; ++i) ASSERT_EQ(WriteProfileString(file.c_str(), "a", "k", "1"), PROFILE_DONE);
  EXPECT_EQ(Get(), text);
}

TEST_F(ProfileWrites, FailedLookupsTouchNothing) {
  struct Case {
    std::string text;
    const char* section;
    int status;
  } cases[] = {
      {"[abc\n[a]\nk=1\n", "a", PROFILE_MALFORMED},
      {"[abc\n", "new", PROFILE_MALFORMED},
      {"[a]\nbad\nk=1\n", "a", PROFILE_MALFORMED},
      {"[a]\nk=" + Repeat('x', lineLimit - 4) + "+\nmore\n", "a", PROFILE_LINE_TOO_LONG},
  };
  for (const Case& c : cases) {
    Put(c.text);
    EXPECT_EQ(WriteProfileString(file.c_str(), c.section, "k", "v"), c.status) << Visible(c.text);
    EXPECT_EQ(Get(), c.text);
    EXPECT_FALSE(ScratchExists());
  }
}

TEST_F(ProfileWrites, UnusablePaths) {
  EXPECT_EQ(WriteProfileString(u"\\no\\such\\dir\\x.ini", "s", "k", "v"), PROFILE_CANNOT_WRITE);
  EXPECT_FALSE(std::filesystem::exists(root.Host("no")));
  EXPECT_EQ(WriteProfileString(u"\\Program Files\\Tarvo", "s", "k", "v"), PROFILE_CANNOT_WRITE) << "a directory";
  EXPECT_TRUE(std::filesystem::is_directory(root.Host("Program Files/Tarvo")));
  EXPECT_FALSE(root.Exists("Program Files/tarvo_quenby_ini"));
  EXPECT_EQ(WriteProfileString(u"\\..\\escape.ini", "s", "k", "v"), PROFILE_CANNOT_WRITE);
  EXPECT_EQ(WriteProfileString(nullptr, "s", "k", "v"), PROFILE_CANNOT_WRITE);
  std::u16string longPath = u"\\" + std::u16string(MAX_PATH, u'a') + u"\\x.ini";
  EXPECT_EQ(WriteProfileString(longPath.c_str(), "s", "k", "v"), PROFILE_CANNOT_WRITE);
}

TEST_F(ProfileWrites, ScratchFileCannotBeOpened) {
  Put("[a]\nk=1\n");
  std::filesystem::create_directory(root.Host(HostFile("tarvo_quenby_ini")));  // the name is taken
  EXPECT_EQ(WriteProfileString(file.c_str(), "a", "k", "2"), PROFILE_CANNOT_WRITE);
  EXPECT_EQ(WriteProfileString(file.c_str(), "b", "k", "2"), PROFILE_CANNOT_WRITE);
  EXPECT_EQ(Get(), "[a]\nk=1\n");
}

TEST_F(ProfileWrites, PuttingBackFailsLeavesTheScratchFile) {
  // A handle that shares no writing keeps the file from being replaced.
  for (const char* section : {"a", "b"}) {
    Put("[a]\nk=1\n");
    HANDLE held = CreateFile(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_EQ(WriteProfileString(file.c_str(), section, "k", "2"), PROFILE_CANNOT_WRITE) << section;
    CloseHandle(held);
    EXPECT_EQ(Get(), "[a]\nk=1\n");
    ASSERT_TRUE(ScratchExists());
    const std::string expected = std::string(section) == "a" ? "[a]\nk=2\n" : "[a]\nk=1\n[b]\nk=2\n";
    EXPECT_EQ(root.Get(HostFile("tarvo_quenby_ini")), expected) << "the complete new text";
    std::filesystem::remove(root.Host(HostFile("tarvo_quenby_ini")));
  }
}

TEST_F(ProfileWrites, ReadOnlyFile) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes every file";
  Put("[a]\nk=1\n");
  std::filesystem::permissions(root.Host(HostFile()), std::filesystem::perms::owner_read);
  EXPECT_EQ(WriteProfileString(file.c_str(), "a", "k", "2"), PROFILE_CANNOT_WRITE);
  EXPECT_EQ(Get(), "[a]\nk=1\n");
  EXPECT_TRUE(ScratchExists());
}

// Runs WriteProfileString in a child whose files may not grow past `limitBytes`, as on a
// full disk. Returns the child's result.
int WriteOnFullDisk(const std::u16string& path, const char* section, const char* key, const char* value,
                    rlim_t limitBytes) {
  const pid_t child = fork();
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails with EFBIG instead of killing
    struct rlimit limit {limitBytes, limitBytes};
    setrlimit(RLIMIT_FSIZE, &limit);
    _exit(WriteProfileString(path.c_str(), section, key, value) + 100);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) - 100 : 999;
}

TEST_F(ProfileWrites, FullDiskLeavesTheFileWhole) {
  std::string text = "[a]\nk=1\n";
  for (int i = 0; i < 400; ++i) text += "entry" + std::to_string(i) + "=some value to fill the file\n";
  Put(text);
  struct Case { const char* section; const char* key; } cases[] = {{"a", "k"}, {"a", "new"}, {"b", "k"}};
  for (const Case& c : cases) {
    EXPECT_EQ(WriteOnFullDisk(file, c.section, c.key, "2", 4096), PROFILE_WRITE_ERROR) << c.section << c.key;
    EXPECT_EQ(Get(), text);
    EXPECT_FALSE(ScratchExists());
  }
  EXPECT_EQ(WriteOnFullDisk(file, "a", "k", "2", 1 << 20), PROFILE_DONE) << "room enough";
}

TEST_F(ProfileWrites, CopyProfileFile) {
  Put("[a]\nk=1\n");
  root.Put(HostFile("copy.ini"), "older and longer contents\n");
  EXPECT_EQ(CopyProfileFile(file.c_str(), copyTarget.c_str()), PROFILE_DONE);
  EXPECT_EQ(root.Get(HostFile("copy.ini")), "[a]\nk=1\n");
  EXPECT_EQ(CopyProfileFile(u"\\Program Files\\none.ini", copyTarget.c_str()), PROFILE_CANNOT_READ);
  EXPECT_EQ(CopyProfileFile(file.c_str(), u"\\Program Files"), PROFILE_CANNOT_WRITE);
}

TEST_F(ProfileWrites, TwoThreadsWritingAndReadingOneFile) {
  Put("# shared\n[other]\nx=1\n");
  const int rounds = 300;
  int failures[2] = {0, 0};
  auto worker = [&](int me) {
    const char* key = me == 0 ? "first" : "second";
    const char* otherKey = me == 0 ? "second" : "first";
    for (int i = 0; i < rounds; ++i) {
      char value[lineLimit + 1];
      std::snprintf(value, sizeof value, "%d", i);
      if (WriteProfileString(file.c_str(), "plugin", key, value) != PROFILE_DONE) ++failures[me];
      char back[lineLimit + 1] = "";
      if (ReadProfileString(file.c_str(), "plugin", key, back) != PROFILE_DONE || std::strcmp(back, value) != 0)
        ++failures[me];
      const int other = ReadProfileString(file.c_str(), "plugin", otherKey, back);
      if (other != PROFILE_DONE && other != PROFILE_NO_KEY && other != PROFILE_NO_SECTION) ++failures[me];
    }
  };
  std::thread one(worker, 0), two(worker, 1);
  one.join();
  two.join();
  EXPECT_EQ(failures[0], 0);
  EXPECT_EQ(failures[1], 0);
  char value[lineLimit + 1];
  ASSERT_EQ(ReadProfileString(file.c_str(), "plugin", "first", value), PROFILE_DONE);
  EXPECT_EQ(std::string(value), std::to_string(rounds - 1));
  ASSERT_EQ(ReadProfileString(file.c_str(), "plugin", "second", value), PROFILE_DONE);
  EXPECT_EQ(std::string(value), std::to_string(rounds - 1));
  char a[lineLimit + 1], b[lineLimit + 1], c[lineLimit + 1];
  char* names[] = {a, b, c, nullptr};
  EXPECT_EQ(ListProfileSections(file.c_str(), names), 2);
  EXPECT_FALSE(ScratchExists());
  const std::string final = Get();
  EXPECT_EQ(final.rfind("# shared\n[other]\nx=1\n[plugin]\n", 0), 0u) << Visible(final);
  EXPECT_EQ(final.size(), std::string("# shared\n[other]\nx=1\n[plugin]\nfirst=299\nsecond=299\n").size());
}

TEST_F(ProfileWrites, LinksAndFifosNeverLeadOutOfTheRoot) {
  const std::string outside = root.Dir() + "-outside";
  std::filesystem::create_directories(outside);
  std::ofstream(outside + "/victim") << "victim\n";
  std::filesystem::permissions(outside + "/victim", std::filesystem::perms(0600));

  // A link planted under the scratch file's name: the rewrite makes a file of its own.
  Put("[s]\nk=old\n");
  std::filesystem::create_symlink(outside + "/victim", root.Host(HostFile("tarvo_quenby_ini")));
  EXPECT_EQ(WriteProfileString(file.c_str(), "s", "k", "new"), PROFILE_DONE);
  EXPECT_EQ(Get(), "[s]\nk=new\n");
  EXPECT_FALSE(std::filesystem::is_symlink(root.Host(HostFile())));
  EXPECT_FALSE(ScratchExists());
  // The same link before an append, which also goes through the scratch file.
  std::filesystem::create_symlink(outside + "/victim", root.Host(HostFile("tarvo_quenby_ini")));
  EXPECT_EQ(WriteProfileString(file.c_str(), "t", "k", "v"), PROFILE_DONE);
  EXPECT_EQ(Get(), "[s]\nk=new\n[t]\nk=v\n");

  // A profile file that is a link out of the root is neither read nor written through.
  std::filesystem::create_symlink(outside + "/victim", root.Host(HostFile("config.ini")));
  const std::u16string config = u"\\Program Files\\Tarvo\\Wendaro\\config.ini";
  char value[lineLimit + 1] = "default";
  EXPECT_EQ(ReadProfileString(config.c_str(), "s", "k", value), PROFILE_CANNOT_READ);
  EXPECT_EQ(WriteProfileString(config.c_str(), "s", "k", "v"), PROFILE_CANNOT_WRITE);
  EXPECT_TRUE(std::filesystem::is_symlink(root.Host(HostFile("config.ini"))));

  // A linked program directory: nothing below it is reached.
  std::filesystem::create_directories(outside + "/Wendaro");
  std::ofstream(outside + "/Wendaro/plugin.ini") << "[s]\nk=outside\n";
  std::filesystem::create_symlink(outside + "/Wendaro", root.Host("Program Files/Tarvo/Linked"));
  const std::u16string linked = u"\\Program Files\\Tarvo\\Linked\\plugin.ini";
  EXPECT_EQ(ReadProfileString(linked.c_str(), "s", "k", value), PROFILE_CANNOT_READ);
  EXPECT_EQ(WriteProfileString(linked.c_str(), "s", "k", "v"), PROFILE_CANNOT_WRITE);
  EXPECT_STREQ(value, "default");

  std::ifstream victim(outside + "/victim");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(victim), std::istreambuf_iterator<char>()), "victim\n");
  EXPECT_EQ(std::filesystem::status(outside + "/victim").permissions(), std::filesystem::perms(0600));
  std::ifstream kept(outside + "/Wendaro/plugin.ini");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), std::istreambuf_iterator<char>()), "[s]\nk=outside\n");
  EXPECT_FALSE(std::filesystem::exists(outside + "/Wendaro/tarvo_quenby_ini"));
  std::filesystem::remove_all(outside);
}

TEST_F(ProfileWrites, AFifoInPlaceOfAProfileFileIsRefusedAtOnce) {
  // If the open waited for a writer, this test would hang here.
  ASSERT_EQ(::mkfifo(root.Host(HostFile()).c_str(), 0600), 0);
  char value[lineLimit + 1] = "default";
  EXPECT_EQ(ReadProfileString(file.c_str(), "s", "k", value), PROFILE_CANNOT_READ);
  EXPECT_EQ(ListProfileSections(file.c_str(), nullptr), PROFILE_CANNOT_READ);
  EXPECT_EQ(WriteProfileString(file.c_str(), "s", "k", "v"), PROFILE_CANNOT_WRITE);
  EXPECT_FALSE(ScratchExists());
  EXPECT_STREQ(value, "default");
}

}  // namespace
