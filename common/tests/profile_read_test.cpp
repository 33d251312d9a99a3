// The profile store's reading side: the line reader, entry splitting, key lookup with its
// positions, section listing and the text conversions. Built against both line limits.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/tests/profile_test_support.h"

namespace {

const std::u16string file = u"\\Program Files\\Tarvo\\Wendaro\\plugin.ini";

class ProfileFiles : public ::testing::Test {
 protected:
  void SetUp() override { std::filesystem::create_directories(root.Host("Program Files/Tarvo/Wendaro")); }
  void Put(const std::string& bytes) { root.Put("Program Files/Tarvo/Wendaro/plugin.ini", bytes); }
  TempDeviceRoot root;
};

// --- ReadProfileLine -----------------------------------------------------------------

std::vector<int> ReadAllLines(const std::string& bytes, int limit, std::vector<std::string>* texts) {
  std::vector<int> results;
  FILE* in = bytes.empty() ? std::tmpfile() : fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "r");
  char buffer[512];
  for (int guard = 0; guard < 100; ++guard) {
    std::memset(buffer, 'Z', sizeof buffer);
    const int got = ReadProfileLine(in, buffer, limit);
    results.push_back(got);
    if (got < 0) break;
    EXPECT_EQ(buffer[got], '\0') << "terminated after the bytes stored";
    texts->push_back(std::string(buffer, size_t(got)));
  }
  std::fclose(in);
  return results;
}

TEST(ReadProfileLine, LineEnds) {
  struct Case {
    std::string bytes;
    std::vector<int> results;
    std::vector<std::string> texts;
  } cases[] = {
      {"", {-1}, {}},
      {"abc\n", {3, -1}, {"abc"}},
      {"abc", {3, -1}, {"abc"}},
      {"a\r\nb\r\n", {1, 1, -1}, {"a", "b"}},
      {"a\rb\n", {2, -1}, {"ab"}},
      {"\r", {0, -1}, {""}},
      {"\n\n", {0, 0, -1}, {"", ""}},
      {std::string("x\0y", 3), {1, 1, -1}, {"x", "y"}},
      {"a\fb", {2, 1, -1}, {"a\f", "b"}},
      {"a\x1A\n", {2, 0, -1}, {"a\x1A", ""}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> texts;
    EXPECT_EQ(ReadAllLines(c.bytes, lineLimit, &texts), c.results) << Visible(c.bytes);
    EXPECT_EQ(texts, c.texts) << Visible(c.bytes);
  }
}

TEST(ReadProfileLine, TheLineLimitCutsLongLines) {
#if PROFILE_LINE_LIMIT == 150
  const std::vector<int> expected{150, 50, -1};  // wendaro's build
#else
  const std::vector<int> expected{131, 69, -1};  // the Today item's build
#endif
  std::vector<std::string> texts;
  EXPECT_EQ(ReadAllLines(std::string(200, 'x') + "\n", lineLimit, &texts), expected);
  texts.clear();
  EXPECT_EQ(ReadAllLines(std::string(size_t(lineLimit), 'x') + "\n", lineLimit, &texts),
            (std::vector<int>{lineLimit, 0, -1}))
      << "a line of exactly the limit is followed by an empty line";
  texts.clear();
  EXPECT_EQ(ReadAllLines("abcdefg", 3, &texts), (std::vector<int>{3, 3, 1, -1}));
  EXPECT_EQ(texts, (std::vector<std::string>{"abc", "def", "g"}));
}

TEST(ReadProfileLine, ReadErrorIsReported) {
  char bytes[16] = "abc";
  FILE* writeOnly = fmemopen(bytes, sizeof bytes, "w");
  char buffer[lineLimit + 1];
  EXPECT_EQ(ReadProfileLine(writeOnly, buffer, lineLimit), PROFILE_LINE_READ_ERROR);
  std::fclose(writeOnly);
}

// --- SplitProfileEntry, TrimLeadingSpaces ---------------------------------------------

TEST(SplitProfileEntry, Cases) {
  struct Case {
    const char* line;
    int result;
    const char* key;
    const char* value;
  } cases[] = {
      {"name=Paris", PROFILE_ENTRY_SPLIT, "name", "Paris"},
      {"   name=   Paris  ", PROFILE_ENTRY_SPLIT, "name", "Paris  "},
      {"name = Paris", PROFILE_ENTRY_SPLIT, "name ", "Paris"},
      {"\t k=\t v\t", PROFILE_ENTRY_SPLIT, "k", "v\t"},
      {"a=b=c", PROFILE_ENTRY_SPLIT, "a", "b=c"},
      {"k=", PROFILE_ENTRY_SPLIT, "k", ""},
      {"#k=v", PROFILE_ENTRY_SPLIT, "#k", "v"},
      {"", PROFILE_ENTRY_BLANK, nullptr, nullptr},
      {" \t ", PROFILE_ENTRY_BLANK, nullptr, nullptr},
      {"=v", PROFILE_ENTRY_NO_KEY, nullptr, nullptr},
      {"  =v", PROFILE_ENTRY_NO_KEY, nullptr, nullptr},
      {"name Paris", PROFILE_ENTRY_NO_EQUALS, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    char line[lineLimit + 1];
    std::snprintf(line, sizeof line, "%s", c.line);
    char* key = nullptr;
    char* value = nullptr;
    EXPECT_EQ(SplitProfileEntry(line, &key, &value), c.result) << Visible(c.line);
    if (c.key) {
      EXPECT_STREQ(key, c.key) << Visible(c.line);
      EXPECT_STREQ(value, c.value) << Visible(c.line);
    }
  }
}

TEST(TrimLeadingSpaces, SpacesOnly) {
  struct Case { const char* in; const char* out; } cases[] = {
      {"   ris", "ris"}, {"ris", "ris"}, {"", ""}, {"    ", ""}, {"\t x", "\t x"}, {"  \tx", "\tx"},
  };
  for (const Case& c : cases) {
    char line[32];
    std::snprintf(line, sizeof line, "%s", c.in);
    TrimLeadingSpaces(line);
    EXPECT_STREQ(line, c.out) << Visible(c.in);
  }
}

// --- ReadProfileString ---------------------------------------------------------------

std::string Repeat(char c, int n) { return std::string(size_t(n), c); }

TEST_F(ProfileFiles, ReadsByTheFormatsRules) {
  struct Case {
    std::string text;
    const char* section;
    const char* key;
    int status;
    std::string value;  // expected on PROFILE_DONE
  } cases[] = {
      {"[plugin1]\nname=Paris\n", "plugin1", "name", PROFILE_DONE, "Paris"},
      {"[plugin1]\nname=Paris\n", "plugin1", "Name", PROFILE_NO_KEY, ""},
      {"[plugin1]\nname=Paris\n", "Plugin1", "name", PROFILE_NO_SECTION, ""},
      {"[a]\nx=1\n[b]\ny=2\n", "b", "x", PROFILE_NO_KEY, ""},
      {"[a]\nx=1\n[b]\ny=2\n", "a", "y", PROFILE_NO_KEY, ""},
      {"", "a", "x", PROFILE_NO_SECTION, ""},
      // Blanks around the key and the value.
      {"[s]\n   name=   Paris  \n", "s", "name", PROFILE_DONE, "Paris  "},
      {"[s]\nname = Paris\n", "s", "name", PROFILE_NO_KEY, ""},
      {"[s]\nname = Paris\n", "s", "name ", PROFILE_DONE, "Paris"},
      {"[s]\nk=a=b\n", "s", "k", PROFILE_DONE, "a=b"},
      {"[s]\nk=\n", "s", "k", PROFILE_DONE, ""},
      // Continuation lines.
      {"[s]\nname=Pa+\n   ris\n", "s", "name", PROFILE_DONE, "Paris"},
      {"[s]\nname=Pa+\n\tris\n", "s", "name", PROFILE_DONE, "Pa\tris"},
      {"[s]\nk=1+\n2+\n  3\nj=4\n", "s", "j", PROFILE_DONE, "4"},
      {"[s]\nk=1+\n2+\n  3\nj=4\n", "s", "k", PROFILE_DONE, "123"},
      {"[s]\nk=1+\n\nj=2\n", "s", "k", PROFILE_DONE, "1"},
      {"[s]\nk=1+\n\nj=2\n", "s", "j", PROFILE_DONE, "2"},
      {"[s]\nk=1+", "s", "k", PROFILE_DONE, "1"},
      {"[s]\nk=1+\n#2\n", "s", "k", PROFILE_DONE, "1#2"},
      {"[s]\nk=1+\n[t]\nj=2\n", "s", "k", PROFILE_DONE, "1[t]"},
      {"[s]\nk=1+\n[t]\nj=2\n", "s", "j", PROFILE_DONE, "2"},
      {"[s]\nk=" + Repeat('x', lineLimit - 4) + "+\n yz\n", "s", "k", PROFILE_DONE, Repeat('x', lineLimit - 4) + "yz"},
      {"[s]\nk=" + Repeat('x', lineLimit - 4) + "+\n yzw\n", "s", "k", PROFILE_LINE_TOO_LONG, ""},
      {"[s]\nj=" + Repeat('x', lineLimit - 4) + "+\n yzw\nk=1\n", "s", "k", PROFILE_LINE_TOO_LONG, ""},
      // A line of exactly the limit is followed by an empty line, which ends its joining.
      {"[s]\nk=" + Repeat('x', lineLimit - 3) + "+\nyz\n", "s", "k", PROFILE_DONE, Repeat('x', lineLimit - 3)},
      // Malformed lines count only before the match.
      {"[abc\n[s]\nk=v\n", "s", "k", PROFILE_MALFORMED, ""},
      {"[s]\nk=v\n[abc\n", "s", "k", PROFILE_DONE, "v"},
      {"[s]\nk=v\n[abc\n", "t", "k", PROFILE_MALFORMED, ""},
      {"[s]\nbad\nk=v\n", "s", "k", PROFILE_MALFORMED, ""},
      {"[s]\nk=v\nbad\n", "s", "k", PROFILE_DONE, "v"},
      {"[s]\n=v\nk=v\n", "s", "k", PROFILE_MALFORMED, ""},
      {"[s]\n \t\nk=v\n", "s", "k", PROFILE_MALFORMED, ""},
      {"[t]\nbad\n[s]\nk=v\n", "s", "k", PROFILE_DONE, "v"},
      {"[s]\n\n\nk=v\n", "s", "k", PROFILE_DONE, "v"},
      // Comments, indented lines, lines before any section.
      {"[s]\n#k=x\nk=v\n", "s", "k", PROFILE_DONE, "v"},
      {"[s]\n  #k=x\n", "s", "#k", PROFILE_DONE, "x"},
      {"#[s]\n[s]\nk=v\n", "s", "k", PROFILE_DONE, "v"},
      {"  [s]\n[s]\nk=v\n", "s", "k", PROFILE_DONE, "v"},
      {"[s]\n  [t]\nk=v\n", "s", "k", PROFILE_MALFORMED, ""},
      {"k=v\n[s]\n", "s", "k", PROFILE_NO_KEY, ""},
      {"k=v\n", "s", "k", PROFILE_NO_SECTION, ""},
      // Duplicates: the first section, and the first entry in it.
      {"[s]\nk=1\nk=2\n[s]\nk=3\nj=4\n", "s", "k", PROFILE_DONE, "1"},
      {"[s]\nk=1\nk=2\n[s]\nk=3\nj=4\n", "s", "j", PROFILE_NO_KEY, ""},
      // Header names are taken exactly.
      {"[ s ]\nk=v\n", " s ", "k", PROFILE_DONE, "v"},
      {"[ s ]\nk=v\n", "s", "k", PROFILE_NO_SECTION, ""},
      {"[]\nk=v\n", "", "k", PROFILE_DONE, "v"},
      {"[\nk=v\n", "", "k", PROFILE_DONE, "v"},
      {"[x\nk=v\n", "", "k", PROFILE_DONE, "v"},
      {"[x\nk=v\n", "x", "k", PROFILE_NO_SECTION, ""},
      // Line ends and control bytes.
      {"[s]\r\nk=v\r\n", "s", "k", PROFILE_DONE, "v"},
      {std::string("[s]\0k=v\0", 8), "s", "k", PROFILE_DONE, "v"},
      {"[s]\nk=v\f\n", "s", "k", PROFILE_DONE, "v\f"},
      {"[s]\f\nk=v\n", "s", "k", PROFILE_MALFORMED, ""},
      {"[s]\nk=v\x1Aj=w\n", "s", "j", PROFILE_DONE, "w"},
      // Over-long lines are read in pieces of the limit.
      {"[s]\nk=" + Repeat('x', 198) + "\n", "s", "k", PROFILE_DONE, Repeat('x', lineLimit - 2)},
      {"[s]\nk=" + Repeat('x', 198) + "\nj=1\n", "s", "j", PROFILE_MALFORMED, ""},
      {"[s]\nk=" + Repeat('x', lineLimit - 2) + "\nj=1\n", "s", "j", PROFILE_DONE, "1"},
      {"[s]\n" + Repeat(' ', lineLimit) + "k=v\n", "s", "k", PROFILE_MALFORMED, ""},
  };
  int n = 0;
  for (const Case& c : cases) {
    Put(c.text);
    char value[lineLimit + 1] = "default";
    EXPECT_EQ(ReadProfileString(file.c_str(), c.section, c.key, value), c.status)
        << "case " << n << ": " << Visible(c.text);
    EXPECT_EQ(std::string(value), c.status == PROFILE_DONE ? c.value : "default")
        << "case " << n << ": " << Visible(c.text);
    ++n;
  }
}

TEST_F(ProfileFiles, MissingAndUnusableFiles) {
  char value[lineLimit + 1] = "default";
  EXPECT_EQ(ReadProfileString(file.c_str(), "s", "k", value), PROFILE_CANNOT_READ);
  EXPECT_EQ(ReadProfileString(u"\\no\\such\\dir\\x.ini", "s", "k", value), PROFILE_CANNOT_READ);
  EXPECT_EQ(ReadProfileString(u"\\Program Files", "s", "k", value), PROFILE_CANNOT_READ) << "a directory";
  EXPECT_EQ(ReadProfileString(u"\\..\\etc\\passwd", "s", "k", value), PROFILE_CANNOT_READ);
  EXPECT_EQ(ReadProfileString(nullptr, "s", "k", value), PROFILE_CANNOT_READ);
  EXPECT_STREQ(value, "default");
}

TEST_F(ProfileFiles, ReadErrorsAreReported) {
  // The process's own memory file opens as a regular file, and reading its first page fails.
  platform::device::SetRoot("/proc/self");
  char value[lineLimit + 1] = "default";
  EXPECT_EQ(ReadProfileString(u"\\mem", "s", "k", value), PROFILE_READ_ERROR);
  EXPECT_STREQ(value, "default");
  EXPECT_EQ(ListProfileSections(u"\\mem", nullptr), PROFILE_READ_ERROR);
  EXPECT_EQ(WriteProfileString(u"\\mem", "s", "k", "v"), PROFILE_READ_ERROR);
  EXPECT_FALSE(std::filesystem::exists("/proc/self/tarvo_quenby_ini"));
  platform::device::SetRoot(root.Dir());
}

TEST_F(ProfileFiles, UnreadableFile) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
  Put("[s]\nk=v\n");
  std::filesystem::permissions(root.Host("Program Files/Tarvo/Wendaro/plugin.ini"), std::filesystem::perms::none);
  char value[lineLimit + 1] = "default";
  EXPECT_EQ(ReadProfileString(file.c_str(), "s", "k", value), PROFILE_CANNOT_READ);
}

TEST_F(ProfileFiles, BinaryGarbageNeverOverrunsTheValue) {
  std::string garbage;
  for (int round = 0; round < 8; ++round)
    for (int b = 0; b < 256; ++b) garbage += char((b * 37 + round * 11) & 0xFF);
  for (const std::string& text : {garbage, "[s]\nk=" + garbage, "[s]\n" + garbage}) {
    Put(text);
    char value[lineLimit + 1 + 8];
    std::memset(value, 'G', sizeof value);
    const int status = ReadProfileString(file.c_str(), "s", "k", value);
    EXPECT_TRUE(status == PROFILE_DONE || status < 0);
    for (size_t i = lineLimit + 1; i < sizeof value; ++i) EXPECT_EQ(value[i], 'G') << "written past the buffer";
  }
}

// --- Lookup positions ----------------------------------------------------------------

TEST_F(ProfileFiles, LookupPositions) {
  struct Case {
    std::string text;
    const char* section;
    const char* key;
    int status, sectionLine, entryLine, entryLines;
  } cases[] = {
      {"#c\n\n[a]\nx=1\nk=1+\n 2\n", "a", "k", PROFILE_DONE, 3, 5, 2},
      {"[a]\nk=1+\n2+\n3\n", "a", "k", PROFILE_DONE, 1, 2, 3},
      {"[a]\nk=1+\n\nj=2\n", "a", "j", PROFILE_DONE, 1, 4, 1},
      {"[a]\nx=1\n[b]\n", "a", "k", PROFILE_NO_KEY, 1, 3, 1},
      {"[a]\nx=1\n", "a", "k", PROFILE_NO_KEY, 1, 2, 1},
      {"[a]\n", "a", "k", PROFILE_NO_KEY, 1, 0, 0},
      {"[a]\nx=1\n", "b", "k", PROFILE_NO_SECTION, 0, 0, 0},
  };
  for (const Case& c : cases) {
    Put(c.text);
    ProfileLookup at{9, 9, 9};
    char value[lineLimit + 1];
    EXPECT_EQ(LookupProfileKey(file.c_str(), c.section, c.key, value, &at), c.status) << Visible(c.text);
    EXPECT_EQ(at.sectionLine, c.sectionLine) << Visible(c.text);
    EXPECT_EQ(at.entryLine, c.entryLine) << Visible(c.text);
    EXPECT_EQ(at.entryLines, c.entryLines) << Visible(c.text);
  }
}

// --- ListProfileSections -------------------------------------------------------------

TEST_F(ProfileFiles, ListsSectionsInFileOrder) {
  struct Case {
    std::string text;
    int status;
    std::vector<std::string> names;
  } cases[] = {
      {"[Paris]\nTZI=1\n[London]\n[Tokyo]\nname=x\n", 3, {"Paris", "London", "Tokyo"}},
      {"", 0, {}},
      {"#[no]\n  [no]\nk=[no]\n[]\n[ a b ]\n", 2, {"", " a b "}},
      {"[a]\n[a]\n", 2, {"a", "a"}},
      {"[a]\nbad\n[bc", PROFILE_MALFORMED, {}},
      {"[a]\r\n[b]\r\n", 2, {"a", "b"}},
      {"[" + Repeat('n', lineLimit - 2) + "]\n", 1, {Repeat('n', lineLimit - 2)}},
      {"[" + Repeat('n', lineLimit) + "]\n", PROFILE_MALFORMED, {}},
  };
  for (const Case& c : cases) {
    Put(c.text);
    char buffers[8][lineLimit + 1];
    char* names[8];
    for (int i = 0; i < 8; ++i) names[i] = buffers[i];
    EXPECT_EQ(ListProfileSections(file.c_str(), names), c.status) << Visible(c.text);
    for (size_t i = 0; c.status > 0 && i < c.names.size(); ++i) EXPECT_EQ(names[i], c.names[i]) << Visible(c.text);
  }
  EXPECT_EQ(ListProfileSections(u"\\Program Files\\none.ini", nullptr), PROFILE_CANNOT_READ);
  EXPECT_EQ(ListProfileSections(u"\\Program Files", nullptr), PROFILE_CANNOT_READ);
}

TEST_F(ProfileFiles, ListingStopsCopyingAtANullPointer) {
  Put("[a]\n[b]\n[c]\n");
  char first[lineLimit + 1], second[lineLimit + 1];
  char* names[] = {first, second, nullptr};
  EXPECT_EQ(ListProfileSections(file.c_str(), names), 3) << "every section is counted";
  EXPECT_STREQ(first, "a");
  EXPECT_STREQ(second, "b");
  EXPECT_EQ(ListProfileSections(file.c_str(), nullptr), 3);
}

// --- Text conversions ----------------------------------------------------------------

TEST(TextConversion, RoundTrips) {
  WCHAR wide[8];
  WideFromNarrow("Paris", wide);
  EXPECT_EQ(std::u16string(wide), u"Paris");
  char narrow[8];
  NarrowFromWide(wide, narrow);
  EXPECT_STREQ(narrow, "Paris");

  char all[256];
  for (int b = 1; b < 256; ++b) all[b - 1] = char(b);
  all[255] = '\0';
  WCHAR allWide[256];
  WideFromNarrow(all, allWide);
  EXPECT_EQ(allWide[0xE9 - 1], u'\u00E9') << "Latin-1";
  EXPECT_EQ(allWide[255], 0);
  char back[256];
  NarrowFromWide(allWide, back);
  EXPECT_EQ(std::memcmp(all, back, 256), 0) << "every byte comes back";
}

TEST(TextConversion, LowEightBitsAndBounds) {
  char narrow[8];
  std::memset(narrow, 'Z', sizeof narrow);
  NarrowFromWide(u"\u20AC\u0141", narrow);
  EXPECT_EQ(static_cast<unsigned char>(narrow[0]), 0xAC);
  EXPECT_EQ(static_cast<unsigned char>(narrow[1]), 0x41);
  EXPECT_EQ(narrow[2], '\0');
  EXPECT_EQ(narrow[3], 'Z') << "cleared for length + 1 only";
  WCHAR wide[4] = {u'Z', u'Z', u'Z', u'Z'};
  WideFromNarrow("", wide);
  EXPECT_EQ(wide[0], 0);
  EXPECT_EQ(wide[1], u'Z');
}

}  // namespace
