// Position lists as profile text: every list reads back exactly as written, through the
// profile store too, and a text that is not such a list is refused without a trace.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/profile_store.h"
#include "platform/system/device_path.h"
#include "tests/support/temp_dir.h"
#include "tools/position_list.h"

namespace {

std::string Format(const std::vector<BYTE>& positions) {
  char text[POSITION_TEXT_BYTES];
  FormatPositionList(positions.data(), int(positions.size()), text);
  return text;
}

std::vector<BYTE> Everything() {
  std::vector<BYTE> all;
  for (int i = 0; i <= POSITION_MAX; ++i) all.push_back(BYTE(i));
  return all;
}

TEST(PositionList, EveryListReadsBackAsWritten) {
  struct Case {
    std::vector<BYTE> positions;
    const char* text;
  } cases[] = {
      {{}, ""},
      {{0}, "0"},
      {{0, 1, 2}, "0,1,2"},
      {{9, 10, 13, 26, 33}, "9,10,13,26,33"},  // the line feed's and the carriage return's byte values too
      {Everything(), nullptr},
  };
  for (const Case& c : cases) {
    const std::string text = Format(c.positions);
    if (c.text) {
      EXPECT_EQ(text, c.text);
    }
    BYTE read[POSITION_LIST_MAX];
    int count = -1;
    ASSERT_TRUE(ParsePositionList(text.c_str(), read, &count)) << text;
    EXPECT_EQ(std::vector<BYTE>(read, read + count), c.positions) << text;
  }
  const std::string longest = Format(Everything());
  EXPECT_LT(longest.size(), size_t(POSITION_TEXT_BYTES));
  EXPECT_LE(std::string("index2=").size() + longest.size(), size_t(lineLimit)) << "one profile line";
}

TEST(PositionList, OutOfRangePositionsAreNotWritten) {
  std::vector<BYTE> many = Everything();
  many.push_back(5);  // a 35th position
  EXPECT_EQ(Format({3, 34, 200, 4}), "3,4");
  EXPECT_EQ(Format(many), Format(Everything()));
}

TEST(PositionList, AnythingElseIsRefusedAndChangesNothing) {
  const char* const garbled[] = {
      " 1",  "1 ",   "1,,2", ",1",  "1,",   "34",  "100", "0001", "1;2", "a",
      "-1",  "1.5",  "0x1",  "0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,"
                             "30,31,32,33,0",  // 35 positions
  };
  for (const char* text : garbled) {
    BYTE read[POSITION_LIST_MAX] = {7, 7};
    int count = 42;
    EXPECT_FALSE(ParsePositionList(text, read, &count)) << text;
    EXPECT_EQ(count, 42) << text;
    EXPECT_EQ(read[0], 7) << text;
  }
}

TEST(PositionList, ComesBackFromConfigIniAsWritten) {
  const test_support::TempDir root("positions");
  platform::device::SetRoot(root.Path());
  const WCHAR* path = u"\\config.ini";
  for (const std::vector<BYTE>& positions : {std::vector<BYTE>{0}, std::vector<BYTE>{}, Everything()}) {
    ASSERT_EQ(WriteProfileString(path, "Index2", "index2", Format(positions).c_str()), PROFILE_DONE);
    char value[lineLimit + 1] = "unread";
    ASSERT_EQ(ReadProfileString(path, "Index2", "index2", value), PROFILE_DONE);
    BYTE read[POSITION_LIST_MAX];
    int count = -1;
    ASSERT_TRUE(ParsePositionList(value, read, &count)) << value;
    EXPECT_EQ(std::vector<BYTE>(read, read + count), positions) << value;
  }
}

}  // namespace
