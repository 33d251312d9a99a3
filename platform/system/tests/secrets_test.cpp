// Secrets from the environment and from an owner-only file of the configuration directory.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/system/secrets.h"

namespace {

namespace fs = std::filesystem;

class UserSecret : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/wendaro-secret-XXXXXX";
    home = mkdtemp(pattern);
    setenv("XDG_CONFIG_HOME", home.c_str(), 1);
    unsetenv("WENDARO_TEST_SECRET");
    fs::create_directories(home + "/tarvo-wendaro");
  }
  void TearDown() override { fs::remove_all(home); }

  void PutFile(const std::string& text, mode_t mode) const {
    const std::string path = File();
    std::ofstream(path, std::ios::binary) << text;
    chmod(path.c_str(), mode);
  }
  std::string File() const { return home + "/tarvo-wendaro/secret"; }

  int Read(std::string* secret, int size = 16) const {
    char buffer[64];
    std::memset(buffer, 'x', sizeof buffer);
    const int result = ReadUserSecret("WENDARO_TEST_SECRET", "secret", buffer, size);
    *secret = buffer;
    return result;
  }

  std::string home;
};

TEST_F(UserSecret, ComesFromTheVariableOrElseFromAFileOnlyItsOwnerReads) {
  struct Case {
    const char* what;
    const char* variable;  // nullptr: unset
    const char* file;      // nullptr: no file
    mode_t mode;
    int result;
    const char* secret;
  };
  const Case cases[] = {
      {"variable", "p&ss #1", "other", 0600, SECRET_FOUND, "p&ss #1"},
      {"empty variable, owner-only file", "", "s3cret\r\nsecond line", 0600, SECRET_FOUND, "s3cret"},
      {"file without line end", nullptr, "s3cret", 0400, SECRET_FOUND, "s3cret"},
      {"group may read", nullptr, "s3cret", 0640, SECRET_EXPOSED, ""},
      {"anyone may read", nullptr, "s3cret", 0644, SECRET_EXPOSED, ""},
      {"no file", nullptr, nullptr, 0, SECRET_MISSING, ""},
      {"empty file", nullptr, "", 0600, SECRET_MISSING, ""},
      {"longer than the buffer", nullptr, "0123456789abcdefXYZ", 0600, SECRET_TOO_LONG, ""},
  };
  for (const Case& c : cases) {
    if (c.variable) setenv("WENDARO_TEST_SECRET", c.variable, 1);
    else unsetenv("WENDARO_TEST_SECRET");
    fs::remove(File());
    if (c.file) PutFile(c.file, c.mode);
    std::string secret;
    EXPECT_EQ(Read(&secret), c.result) << c.what;
    EXPECT_EQ(secret, c.secret) << c.what;
  }
}

TEST_F(UserSecret, ADirectoryInPlaceOfTheFileIsUnreadable) {
  fs::create_directories(File());
  std::string secret;
  EXPECT_EQ(Read(&secret), SECRET_UNREADABLE);
}

TEST_F(UserSecret, ThePathNamesTheConfigurationDirectory) {
  WCHAR path[256];
  UserSecretPath("secret", path, 256);
  const std::string expected = File();
  EXPECT_EQ(std::u16string(path), std::u16string(expected.begin(), expected.end()));
  setenv("XDG_CONFIG_HOME", "relative/dir", 1);  // not absolute: the default under $HOME
  setenv("HOME", "/home/u", 1);
  UserSecretPath("secret", path, 256);
  EXPECT_EQ(std::u16string(path), u"/home/u/.config/tarvo-wendaro/secret");
}

}  // namespace
