// The library loader with real shared objects of this build: device paths, the entry on
// load and unload, load counts, exports by ordinal only, and what it refuses.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/shell/library.h"
#include "platform/system/device_path.h"
#include "platform/system/tests/temp_root.h"
#include "platform/window/resources.h"

namespace {

constexpr const WCHAR* kLibrary = u"\\Program Files\\Tarvo\\Wendaro\\loadertest.dll";

class LibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    log_ = root_.Host("entry.log");
    setenv("LOADER_TEST_LOG", log_.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("LOADER_TEST_LOG");
    unsetenv("LOADER_TEST_REFUSE");
  }

  std::vector<std::string> EntryCalls() const {
    std::vector<std::string> lines;
    std::ifstream in(log_);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  TempDeviceRoot root_;
  std::string log_;
};

INT_PTR Call(FARPROC proc) { return proc ? proc() : -1; }

TEST_F(LibraryTest, LoadsByDevicePathWithItsEntryResourcesAndOrdinals) {
  HINSTANCE module = LoadLibrary(kLibrary);
  ASSERT_NE(module, nullptr) << "last error " << GetLastError();
  EXPECT_EQ(EntryCalls(), std::vector<std::string>{"attach"});
  WCHAR text[32] = {};
  EXPECT_EQ(LoadString(module, 1, text, 32), 11);
  EXPECT_EQ(std::u16string(text), u"Loader test");

  EXPECT_EQ(Call(GetProcAddress(module, MAKEINTRESOURCE(7))), 7);
  EXPECT_EQ(Call(GetProcAddress(module, MAKEINTRESOURCE(9))), 9);
  struct Miss {
    const WCHAR* name;
    const char* why;
  } misses[] = {{MAKEINTRESOURCE(8), "an ordinal it lacks"}, {u"Seven", "a name: exports have none"}, {nullptr, "none"}};
  for (const Miss& m : misses) {
    SetLastError(0);
    EXPECT_EQ(GetProcAddress(module, m.name), nullptr) << m.why;
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PROC_NOT_FOUND)) << m.why;
  }
  EXPECT_TRUE(FreeLibrary(module));
  EXPECT_EQ(EntryCalls(), (std::vector<std::string>{"attach", "detach"}));
}

TEST_F(LibraryTest, ASecondLoadCountsAndTheLastFreeUnloads) {
  HINSTANCE first = LoadLibrary(kLibrary);
  HINSTANCE second = LoadLibrary(u"\\PROGRAM FILES/Tarvo/WENDARO\\loadertest.DLL");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(second, first) << "the same library, however its path is spelt";
  EXPECT_TRUE(FreeLibrary(first));
  EXPECT_EQ(EntryCalls(), std::vector<std::string>{"attach"}) << "still loaded once";
  EXPECT_NE(GetProcAddress(first, MAKEINTRESOURCE(7)), nullptr);
  EXPECT_TRUE(FreeLibrary(first));
  EXPECT_EQ(EntryCalls(), (std::vector<std::string>{"attach", "detach"}));

  SetLastError(0);
  EXPECT_EQ(GetProcAddress(first, MAKEINTRESOURCE(7)), nullptr) << "an unloaded module";
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
  EXPECT_FALSE(FreeLibrary(first));
  WCHAR text[32] = {};
  EXPECT_EQ(LoadString(first, 1, text, 32), 0) << "its resources went with it";

  HINSTANCE again = LoadLibrary(kLibrary);
  ASSERT_NE(again, nullptr) << "loads again after it was unloaded";
  EXPECT_EQ(Call(GetProcAddress(again, MAKEINTRESOURCE(9))), 9);
  EXPECT_TRUE(FreeLibrary(again));
  EXPECT_EQ(EntryCalls(), (std::vector<std::string>{"attach", "detach", "attach", "detach"}));
}

TEST_F(LibraryTest, RefusesWhatIsNotALibraryOfThisBuild) {
  // A shared object planted in the device directory is never loaded, whatever its name.
  std::filesystem::create_directories(root_.Host("Program Files/Tarvo/Wendaro"));
  std::filesystem::copy_file(std::string(WENDARO_LIBRARY_DIR) + "/libloadertest.so",
                             root_.Host("Program Files/Tarvo/Wendaro/planted.dll"));
  struct Case {
    const WCHAR* path;
    DWORD error;
  } cases[] = {
      {u"\\Program Files\\Tarvo\\Wendaro\\nosuchlibrary.dll", ERROR_MOD_NOT_FOUND},
      {u"\\Program Files\\Tarvo\\Wendaro\\planted.dll", ERROR_MOD_NOT_FOUND},
      {u"\\Windows\\loadertest.dll", ERROR_MOD_NOT_FOUND},
      {u"\\Program Files\\Tarvo\\Wendaro\\..\\loadertest.dll", ERROR_MOD_NOT_FOUND},
      {u"\\Program Files\\Tarvo\\Wendaro\\sub\\loadertest.dll", ERROR_MOD_NOT_FOUND},
      {u"\\Program Files\\Tarvo\\Wendaro\\loadertest.exe", ERROR_MOD_NOT_FOUND},
      {u"loadertest.dll", ERROR_MOD_NOT_FOUND},
      {u"", ERROR_MOD_NOT_FOUND},
      {nullptr, ERROR_MOD_NOT_FOUND},
      {u"\\Program Files\\Tarvo\\Wendaro\\loaderplain.dll", ERROR_BAD_EXE_FORMAT},
  };
  for (const Case& c : cases) {
    SetLastError(0);
    EXPECT_EQ(LoadLibrary(c.path), nullptr) << platform::device::Utf8FromUtf16(c.path ? c.path : u"(null)");
    EXPECT_EQ(GetLastError(), c.error) << platform::device::Utf8FromUtf16(c.path ? c.path : u"(null)");
  }
  EXPECT_TRUE(EntryCalls().empty());
}

TEST_F(LibraryTest, AnEntryThatRefusesLeavesNothingLoaded) {
  setenv("LOADER_TEST_REFUSE", "1", 1);
  SetLastError(0);
  EXPECT_EQ(LoadLibrary(kLibrary), nullptr);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_DLL_INIT_FAILED));
  EXPECT_EQ(EntryCalls(), (std::vector<std::string>{"attach", "detach"}));
  unsetenv("LOADER_TEST_REFUSE");
  HINSTANCE module = LoadLibrary(kLibrary);
  ASSERT_NE(module, nullptr);
  EXPECT_TRUE(FreeLibrary(module));
}

}  // namespace
