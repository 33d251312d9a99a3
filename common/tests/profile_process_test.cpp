// The profile store between processes: writers of two files in one directory that lose
// nothing and report truly, readers that never see half a file, and writers killed at
// random moments that leave every file old or new, whole, and no lock behind.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/tests/profile_test_support.h"
#include "tests/support/kill_harness.h"

extern char** environ;

namespace {

const char* const dir = "Program Files/Tarvo/Wendaro";
const char* const pluginPath = "\\Program Files\\Tarvo\\Wendaro\\plugin.ini";
const char* const updatePath = "\\Program Files\\Tarvo\\Wendaro\\updatime_wth.ini";

class ProfileProcesses : public ::testing::Test {
 protected:
  void SetUp() override { std::filesystem::create_directories(root.Host(dir)); }
  std::string Host(const char* name) const { return root.Host(std::string(dir) + "/" + name); }
  std::string Get(const char* name) const { return root.Get(std::string(dir) + "/" + name); }
  void Put(const char* name, const std::string& bytes) const { root.Put(std::string(dir) + "/" + name, bytes); }
  // Thousands of rewrites, each flushed: in memory where the machine has it, so that
  // the test measures the store's locking rather than the disk.
  TempDeviceRoot root{access("/dev/shm", W_OK) == 0 ? "/dev/shm" : nullptr};
};

pid_t StartWriter(const std::string& root, const char* path, const char* section, const char* key, int count) {
  const std::string countText = std::to_string(count);
  std::vector<char*> argv = {const_cast<char*>(PROFILE_WRITER), const_cast<char*>(root.c_str()),
                             const_cast<char*>(path), const_cast<char*>(section), const_cast<char*>(key),
                             const_cast<char*>(countText.c_str()), nullptr};
  pid_t pid = -1;
  if (posix_spawn(&pid, PROFILE_WRITER, nullptr, nullptr, argv.data(), environ) != 0) return -1;
  return pid;
}

int ExitCode(pid_t pid) {
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string Value(const std::u16string& path, const char* section, const char* key, int* status) {
  char value[lineLimit + 1] = "";
  *status = ReadProfileString(path.c_str(), section, key, value);
  return value;
}

TEST_F(ProfileProcesses, WritersOfTwoFilesInOneDirectoryLoseNothing) {
  Put("plugin.ini", "[fixed]\nanchor=1\n");
  Put("updatime_wth.ini", "[fixed]\nanchor=1\n");
  const int count = 1000;
  struct Writer {
    const char* path;
    const char* section;
    const char* key;
  };
  const Writer writers[] = {{pluginPath, "plugin1", "p1"},
                            {pluginPath, "plugin1", "p2"},
                            {updatePath, "updatetime", "u1"},
                            {updatePath, "updatetime", "u2"}};
  std::vector<pid_t> pids;
  for (const Writer& w : writers) pids.push_back(StartWriter(root.Dir(), w.path, w.section, w.key, count));
  for (size_t i = 0; i < pids.size(); ++i) {
    ASSERT_GT(pids[i], 0);
    EXPECT_EQ(ExitCode(pids[i]), 0) << writers[i].key << ": a write failed, or read back something else";
  }
  for (const Writer& w : writers) {
    int status = 0;
    const std::u16string path = platform::device::Utf16FromUtf8(w.path);
    EXPECT_EQ(Value(path, w.section, w.key, &status), std::to_string(count)) << w.key;
    EXPECT_EQ(status, PROFILE_DONE) << w.key;
  }
  const std::string plugin = Get("plugin.ini"), update = Get("updatime_wth.ini");
  const std::string thousand = std::to_string(count);
  // Each file holds its own two keys and nothing of the other's, in either order.
  auto either = [&](const char* section, const char* one, const char* two) {
    const std::string head = std::string("[fixed]\nanchor=1\n[") + section + "]\n";
    return [=](const std::string& bytes) {
      return bytes == head + one + "=" + thousand + "\n" + two + "=" + thousand + "\n" ||
             bytes == head + two + "=" + thousand + "\n" + one + "=" + thousand + "\n";
    };
  };
  EXPECT_TRUE(either("plugin1", "p1", "p2")(plugin)) << Visible(plugin);
  EXPECT_TRUE(either("updatetime", "u1", "u2")(update)) << Visible(update);
  EXPECT_FALSE(root.Exists(std::string(dir) + "/tarvo_quenby_ini"));
}

// Operation n writes n into plugin.ini when n is even and into updatime_wth.ini when it
// is odd, so that the two files share the scratch file as two programs' files do.
TEST_F(ProfileProcesses, KilledWritersLeaveEveryFileOldOrNewAndReleaseTheLock) {
  Put("plugin.ini", "# chosen cities\n[s]\nk=-2\n[fixed]\nanchor=1\n");
  Put("updatime_wth.ini", "# chosen cities\n[s]\nk=-1\n[fixed]\nanchor=1\n");
  const std::u16string plugin = platform::device::Utf16FromUtf8(pluginPath);
  const std::u16string update = platform::device::Utf16FromUtf8(updatePath);
  auto operation = [&](long n) {
    const std::string value = std::to_string(n);
    return WriteProfileString(n % 2 ? update.c_str() : plugin.c_str(), "s", "k", value.c_str()) == PROFILE_DONE;
  };
  int wrong = 0;
  auto check = [&](long done) {
    // Finished: 0 .. done - 1; in flight: done.
    for (int parity = 0; parity < 2; ++parity) {
      long last = done - 1;
      if (last >= 0 && last % 2 != parity) --last;
      if (last < 0) last = parity - 2;  // what the file held at the start
      const std::string inFlight = done % 2 == parity ? std::to_string(done) : std::to_string(last);
      const char* name = parity ? "updatime_wth.ini" : "plugin.ini";
      const std::string bytes = Get(name);
      auto whole = [](const std::string& v) { return "# chosen cities\n[s]\nk=" + v + "\n[fixed]\nanchor=1\n"; };
      if (bytes != whole(std::to_string(last)) && bytes != whole(inFlight)) {
        if (++wrong < 5) ADD_FAILURE() << name << " after " << done << " writes: " << Visible(bytes);
      }
    }
    // The killed writer's lock went with it: this read would otherwise wait and give -10.
    int status = 0;
    Value(plugin, "fixed", "anchor", &status);
    if (status != PROFILE_DONE && ++wrong < 5) ADD_FAILURE() << "read after a kill gave " << status;
  };
  const KillTestResult result = RunKillRounds(150, 20261225u, operation, check);
  EXPECT_EQ(result.kills, 150) << "every child was still writing when it was killed";
  EXPECT_EQ(wrong, 0);
  EXPECT_GT(result.finished, 150) << "the children got some writes done";
  std::printf("%d kills, %ld writes finished\n", result.kills, result.finished);
}

}  // namespace
