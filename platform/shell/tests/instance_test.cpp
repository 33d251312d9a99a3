// The single-instance service across real processes: finding another process's window
// and bringing it forward, starts at the same instant, slow and stopped neighbours,
// signals and kills, stale files, and instance directories that are unsafe or too deep.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/backends/headless/headless.h"
#include "platform/shell/internal.h"
#include "platform/system/device_path.h"
#include "platform/window/internal.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
namespace win = platform::win;

std::string HelperPath() {
  char path[4096];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  path[n > 0 ? n : 0] = 0;
  const std::string dir(path);
  return dir.substr(0, dir.rfind('/')) + "/shell_test_helper";
}

// A helper process with a pipe to its input and one from its output.
struct Child {
  pid_t pid = -1;
  int in = -1;          // its standard input
  FILE* out = nullptr;  // its standard output
};

// Starts the helper with `args`; `env` entries ("NAME=value", or "NAME" to unset) change
// this process's environment for it.
Child Spawn(const std::vector<std::string>& args, const std::vector<std::string>& env = {}) {
  int toChild[2], fromChild[2];
  // Close-on-exec: no other helper may hold this one's input open.
  if (pipe2(toChild, O_CLOEXEC) != 0 || pipe2(fromChild, O_CLOEXEC) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
  posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
  posix_spawn_file_actions_addclose(&actions, toChild[1]);
  posix_spawn_file_actions_addclose(&actions, fromChild[0]);
  const std::string helper = HelperPath();
  std::vector<char*> argv{const_cast<char*>(helper.c_str())};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<std::string> environment;
  auto changed = [&](const std::string& entry) {
    for (const std::string& change : env)
      if (entry.rfind(change.substr(0, change.find('=')) + "=", 0) == 0) return true;
    return false;
  };
  for (char** e = environ; *e; ++e)
    if (!changed(*e)) environment.push_back(*e);
  for (const std::string& change : env)
    if (change.find('=') != std::string::npos) environment.push_back(change);
  std::vector<char*> envp;
  for (std::string& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);
  Child child;
  if (posix_spawn(&child.pid, helper.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) child.pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  close(toChild[0]);
  close(fromChild[1]);
  child.in = toChild[1];
  child.out = fdopen(fromChild[0], "r");
  return child;
}

std::string ReadLine(const Child& child) {
  char line[512] = {};
  if (!child.out || !std::fgets(line, sizeof line, child.out)) return "";
  std::string text = line;
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

// Waits for the child; its exit code, or 128 + the signal that ended it.
int End(Child& child, int signal = 0) {
  if (child.pid <= 0) return -1;
  if (signal) kill(child.pid, signal);
  if (child.in >= 0) close(child.in);
  int status = 0;
  waitpid(child.pid, &status, 0);
  if (child.out) std::fclose(child.out);
  child = Child{};
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

Child StartInstance(const std::string& root, const char* title) {
  Child child = Spawn({root, title});
  if (ReadLine(child) != "ready") End(child, SIGKILL);
  return child;
}

class InstanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::test::StartHeadless();
    root_ = platform::test::DeviceRoot();
    dir_ = platform::shell::InstanceDirectory();
    ASSERT_FALSE(dir_.empty());
  }
  void TearDown() override { platform::test::StopHeadless(); }

  // The files that process `pid` has in the instance directory.
  std::vector<std::string> FilesOf(pid_t pid) const {
    std::vector<std::string> out;
    const std::string mark = "-" + std::to_string(pid) + ".";
    for (const auto& entry : fs::directory_iterator(dir_))
      if (entry.path().filename().string().find(mark) != std::string::npos) out.push_back(entry.path().filename());
    return out;
  }
  std::string OwnStem() const {
    for (const std::string& f : FilesOf(getpid())) return f.substr(0, f.find('.'));
    return "";
  }

  std::string root_, dir_;
};

TEST_F(InstanceTest, ASecondProcessFindsTheFirstByClassAndTitleAndBringsItForward) {
  Child child = StartInstance(root_, "Probe Title");
  ASSERT_GT(child.pid, 0);
  EXPECT_EQ(FindWindow(u"SHELL TEST INSTANCE", u"Another Title"), nullptr);
  EXPECT_EQ(FindWindow(u"NO SUCH CLASS", u"Probe Title"), nullptr);
  HWND found = FindWindow(u"SHELL TEST INSTANCE", u"Probe Title");
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(win::FromHandle(found), nullptr) << "not a window of this process";
  EXPECT_TRUE(IsWindow(found));
  EXPECT_EQ(FindWindow(u"shell test instance", u"Probe Title"), found) << "the same handle again";
  // The found window is hidden; with the lowest bit, the window it owns comes forward.
  EXPECT_TRUE(SetForegroundWindow(HWND(ULONG_PTR(found) | 1)));
  EXPECT_EQ(End(child), 42) << "the other process saw its window raised";
  EXPECT_FALSE(IsWindow(found)) << "gone with its process";
  EXPECT_FALSE(SetForegroundWindow(found));
}

// A start that finds no other copy holds the start claim until it shows a window. One that
// never does lets the next start through once the claim ends, with nothing else to wake it.
TEST_F(InstanceTest, AStartClaimWithoutAWindowEndsOnItsOwn) {
  const int fd = open((dir_ + "/" + platform::shell::StartLockFile()).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(fd, 0);
  // A claim left from starting the platform ends first, so that this start's is the only
  // one, and the listener is left asleep with nothing to wake it for.
  for (int i = 0; i < 300 && flock(fd, LOCK_EX | LOCK_NB) != 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  flock(fd, LOCK_UN);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(FindWindow(u"NO SUCH CLASS", u"No such title"), nullptr);
  EXPECT_NE(flock(fd, LOCK_EX | LOCK_NB), 0) << "held by the start that found nothing";
  std::this_thread::sleep_for(std::chrono::milliseconds(2600));
  EXPECT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0) << "let go when the claim ended";
  close(fd);
}

TEST_F(InstanceTest, StartsAtTheSameInstantMakeExactlyOneFirst) {
  const int pairs = 40;
  int wrong = 0;
  for (int pair = 0; pair < pairs; ++pair) {
    const std::string title = "Race " + std::to_string(pair);
    Child a = Spawn({"race", root_, title}), b = Spawn({"race", root_, title});
    // Both are up and waiting; one byte each lets them go together.
    const char go = 1;
    ASSERT_EQ(write(a.in, &go, 1), 1);
    ASSERT_EQ(write(b.in, &go, 1), 1);
    const std::string saidA = ReadLine(a), saidB = ReadLine(b);
    const bool one = (saidA == "first" && saidB == "second") || (saidA == "second" && saidB == "first");
    if (!one && ++wrong <= 5) ADD_FAILURE() << "pair " << pair << ": " << saidA << " and " << saidB;
    EXPECT_EQ(End(a), 0);
    EXPECT_EQ(End(b), 0);
  }
  EXPECT_EQ(wrong, 0) << "of " << pairs << " pairs";
}

// Asks this process's own listener from another thread while this (the interface)
// thread keeps serving; the reply, or "" when the listener closed without one.
std::string AskOwnListener(const std::string& dir, const std::string& stem, const std::string& request) {
  std::string reply;
  std::atomic<bool> done{false};
  std::thread client([&] {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    timeval limit{5, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s/%s.sock", dir.c_str(), stem.c_str());
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        send(fd, request.data(), request.size(), MSG_NOSIGNAL) == ssize_t(request.size())) {
      char buffer[64];
      const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
      if (n > 0) reply.assign(buffer, size_t(n));
    }
    close(fd);
    done = true;
  });
  while (!done) {
    platform::test::Pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  client.join();
  return reply;
}

TEST_F(InstanceTest, TheListenerRefusesMalformedRequestsAndKeepsServing) {
  const std::string stem = OwnStem();
  ASSERT_FALSE(stem.empty()) << "this process listens too";
  const struct {
    std::string request, reply;
  } cases[] = {
      {"hello\n", "bad\n"},
      {"find 004 -\n", "bad\n"},
      {"raise notanumber\n", "bad\n"},
      {"raise 0\n", "bad\n"},
      {"raise 12345678901234567\n", "bad\n"},
      {std::string(5000, 'a') + "\n", ""},  // an overlong request is cut off
      {"raise 7fff0\n", "no\n"},            // well formed, but no window of ours
      {"what\n", "bad\n"},                  // and the listener still serves
  };
  for (const auto& c : cases) EXPECT_EQ(AskOwnListener(dir_, stem, c.request), c.reply) << c.request.substr(0, 40);
}

TEST_F(InstanceTest, SlowAndSilentClientsNeverHoldUpAnother) {
  const std::string stem = OwnStem();
  ASSERT_FALSE(stem.empty());
  // Clients that connect and then send nothing, or half a request and then stop.
  std::vector<int> slow;
  for (int i = 0; i < 12; ++i) {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s/%s.sock", dir_.c_str(), stem.c_str());
    ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    if (i % 2) send(fd, "rai", 3, MSG_NOSIGNAL);
    slow.push_back(fd);
  }
  EXPECT_EQ(AskOwnListener(dir_, stem, "raise 7fff0\n"), "no\n") << "answered while the others wait";
  EXPECT_EQ(AskOwnListener(dir_, stem, "hello\n"), "bad\n");
  // Their time runs out: the listener closes them instead of waiting for ever.
  for (int fd : slow) {
    timeval limit{5, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    char c;
    EXPECT_EQ(recv(fd, &c, 1, 0), 0) << "closed by the listener";
    close(fd);
  }
}

TEST_F(InstanceTest, AStoppedFirstCopyIsStillFoundAndCostsABoundedWait) {
  Child child = StartInstance(root_, "Stopped Title");
  ASSERT_GT(child.pid, 0);
  ASSERT_EQ(kill(child.pid, SIGSTOP), 0);
  HWND found = FindWindow(u"SHELL TEST INSTANCE", u"Stopped Title");
  EXPECT_NE(found, nullptr) << "its windows are published, so it is found without its help";
  EXPECT_TRUE(IsWindow(found));
  EXPECT_FALSE(SetForegroundWindow(HWND(ULONG_PTR(found) | 1))) << "it cannot answer, and is given up on";
  // Once it runs again it reads the request that waited for it and comes forward.
  ASSERT_EQ(kill(child.pid, SIGCONT), 0);
  EXPECT_EQ(End(child), 42);
}

TEST_F(InstanceTest, SignalsAndKillsLeaveNoFilesBehind) {
  for (int signal : {SIGHUP, SIGTERM, SIGINT, SIGQUIT}) {
    Child child = StartInstance(root_, "Signalled");
    ASSERT_GT(child.pid, 0);
    const pid_t pid = child.pid;
    EXPECT_EQ(FilesOf(pid).size(), 3u) << "its lock, its window list and its socket";
    EXPECT_EQ(End(child, signal), 128 + signal);
    EXPECT_TRUE(FilesOf(pid).empty()) << "after signal " << signal;
  }
  // A killed process cannot clean up: the next look finds its files stale and removes them.
  Child killed = StartInstance(root_, "Killed");
  ASSERT_GT(killed.pid, 0);
  const pid_t pid = killed.pid;
  EXPECT_EQ(End(killed, SIGKILL), 128 + SIGKILL);
  EXPECT_EQ(FindWindow(u"SHELL TEST INSTANCE", u"Killed"), nullptr);
  EXPECT_TRUE(FilesOf(pid).empty());
  // And a normal end removes them too.
  Child ended = StartInstance(root_, "Ended");
  const pid_t endedPid = ended.pid;
  HWND found = FindWindow(u"SHELL TEST INSTANCE", u"Ended");
  ASSERT_NE(found, nullptr);
  EXPECT_TRUE(SetForegroundWindow(HWND(ULONG_PTR(found) | 1)));
  EXPECT_EQ(End(ended), 42);
  EXPECT_TRUE(FilesOf(endedPid).empty());
}

TEST_F(InstanceTest, AnExitThatSkipsTheStopStillEndsTheProcessAndItsFiles) {
  // What the X library does when the display goes away: exit() from under the program.
  Child child = Spawn({"exit", root_, "Exiting"});
  ASSERT_EQ(ReadLine(child), "ready");
  const pid_t pid = child.pid;
  EXPECT_EQ(FilesOf(pid).size(), 3u);
  EXPECT_EQ(End(child), 3) << "not hung until the helper's alarm (" << 128 + SIGALRM << ")";
  EXPECT_TRUE(FilesOf(pid).empty());
  EXPECT_EQ(FindWindow(u"SHELL TEST INSTANCE", u"Exiting"), nullptr);
}

TEST_F(InstanceTest, ProcessesOnAnotherDeviceRootAreNotSeenAndStaleFilesGo) {
  char pattern[] = "/tmp/wendaro-other-root-XXXXXX";
  ASSERT_TRUE(mkdtemp(pattern));
  Child other = StartInstance(pattern, "Probe Title");
  ASSERT_GT(other.pid, 0);
  EXPECT_EQ(FindWindow(u"SHELL TEST INSTANCE", u"Probe Title"), nullptr);
  EXPECT_EQ(End(other, SIGTERM), 128 + SIGTERM);
  fs::remove_all(pattern);

  // Files of a process that is gone, listing the very window asked for: its lock is
  // free, so they are stale, and the window is not taken for a running one.
  const std::string own = OwnStem();
  const std::string stale = dir_ + "/" + own.substr(0, own.find('-')) + "-999999999";
  std::ofstream(stale + ".lock");
  std::ofstream(stale + ".windows") << "40 " << "005300480045004c004c00200054004500530054002000490043004e0053004100540045"
                                    << " 00500072006f006200650020005400690074006c0065\n";
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s.sock", stale.c_str());
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  close(fd);
  // The start lock of a device root that no process runs on goes too; this root's stays.
  const std::string goneRoot = dir_ + "/start.0123456789abcdef.lock";
  std::ofstream(goneRoot).flush();
  EXPECT_EQ(FindWindow(u"SHELL TEST INSTANCE", u"Probe Title"), nullptr);
  for (const char* ending : {".lock", ".windows", ".sock"})
    EXPECT_FALSE(fs::exists(stale + ending)) << ending << " removed once found stale";
  EXPECT_FALSE(fs::exists(goneRoot));
  EXPECT_TRUE(fs::exists(dir_ + "/" + platform::shell::StartLockFile()));
}

// Two helpers under the same changed environment: an instance, and a start that looks
// for it. What the second one says: "found DIR", or "none DIR" when the rule is off.
std::string FindUnder(const std::string& root, const std::vector<std::string>& env) {
  Child first = Spawn({root, "Env Title"}, env);
  const bool up = ReadLine(first) == "ready";
  Child second = Spawn({"find", root, "Env Title"}, env);
  const std::string said = ReadLine(second);
  End(second);
  End(first, up && said.rfind("found", 0) == 0 ? 0 : SIGKILL);
  return said;
}

TEST_F(InstanceTest, UnsafeOrTooDeepDirectoriesFallBackToASafePlace) {
  const std::string base = root_ + "/env";
  const std::string shared = base + "/tmp", cache = base + "/cache";
  fs::create_directories(shared);
  fs::create_directories(cache);
  // Someone else made the shared directory's name first, writable by all.
  const std::string squatted = shared + "/tarvo-wendaro-" + std::to_string(getuid());
  fs::create_directories(squatted);
  fs::permissions(squatted, fs::perms::all);
  if (geteuid() == 0) {
    ASSERT_EQ(chown(squatted.c_str(), 65534, 65534), 0);
  }
  EXPECT_EQ(FindUnder(root_, {"XDG_RUNTIME_DIR", "TMPDIR=" + shared, "XDG_CACHE_HOME=" + cache}),
            "found " + cache + "/tarvo-wendaro/run");
  struct stat st {};
  ASSERT_EQ(stat((cache + "/tarvo-wendaro/run").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  // A runtime directory too deep for a socket's address still works.
  std::string deep = base + "/" + std::string(120, 'd');
  fs::create_directories(deep);
  fs::permissions(deep, fs::perms::owner_all);
  EXPECT_EQ(FindUnder(root_, {"XDG_RUNTIME_DIR=" + deep}), "found " + deep + "/tarvo-wendaro");

  // With nowhere safe to go the rule is off, and the program says so.
  EXPECT_EQ(FindUnder(root_, {"XDG_RUNTIME_DIR", "TMPDIR=" + shared, "XDG_CACHE_HOME", "HOME"}), "none ");
}

}  // namespace
