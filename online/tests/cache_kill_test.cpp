// A process killed (SIGKILL) while it writes a cache leaves the cache whole: every time,
// weather.ttr and moneyrate.ttr hold one complete image, the old or the new.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// One whole image: every UTF-16 unit the same letter, A or B.
bool Whole(const std::string& bytes, size_t size) {
  if (bytes.size() != size) return false;
  const char letter = bytes[0];
  if (letter != 'A' && letter != 'B') return false;
  for (size_t i = 0; i < size; i += 2)
    if (bytes[i] != letter || bytes[i + 1] != 0) return false;
  return true;
}

// Starts the writer, waits until it has written both images, kills it after `delay`.
void WriteAndKill(const std::string& root, const char* cache, std::chrono::microseconds delay) {
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  const std::string program = WENDARO_CACHE_WRITER;
  char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(root.c_str()), const_cast<char*>(cache), nullptr};
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  char ready[8] = {};
  ASSERT_GT(read(out[0], ready, sizeof ready), 0) << "the writer did not start";
  close(out[0]);
  std::this_thread::sleep_for(delay);
  kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status)) << "killed, not ended by itself";
}

TEST(CacheKill, AKilledWriteLeavesEachCacheOldOrNewAndWhole) {
  char pattern[] = "/tmp/wendaro-kill-XXXXXX";
  const std::string root = mkdtemp(pattern);
  const std::string program = root + "/Program Files/Tarvo/Wendaro/";
  fs::create_directories(program);
  std::mt19937 random(20070405);
  struct Cache { const char* name; const char* file; size_t size; } caches[] = {
      {"weather", "weather.ttr", 28000}, {"rates", "moneyrate.ttr", 14400}};
  for (const Cache& c : caches)
    for (int round = 0; round < 25; ++round) {
      WriteAndKill(root, c.name, std::chrono::microseconds(random() % 20000));
      EXPECT_TRUE(Whole(Read(program + c.file), c.size)) << c.file << " after kill " << round;
    }
  fs::remove_all(root);
}

}  // namespace
