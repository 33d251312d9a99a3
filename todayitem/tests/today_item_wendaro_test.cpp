// The Today item and a real wendaro process: a tap starts wendaro once and then brings
// it forward, and a city chosen on the Clocks page of wendaro shows in the item at its
// next repaint.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <dirent.h>
#include <fstream>
#include <thread>

#include "todayitem/tests/today_item_test.h"

namespace {

using platform::headless::Push;
using platform::headless::TapStep;
using platform::headless::WaitStep;
using namespace today_test;

// Processes this test started (through the shell) that run `name`.
std::vector<pid_t> ChildrenNamed(const std::string& name) {
  std::vector<pid_t> found;
  DIR* proc = opendir("/proc");
  if (!proc) return found;
  while (dirent* entry = readdir(proc)) {
    const pid_t pid = pid_t(std::atoi(entry->d_name));
    if (pid <= 0) continue;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const size_t open = line.find('('), close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos) continue;
    char state = 0;
    int parent = 0;
    if (std::sscanf(line.c_str() + close + 1, " %c %d", &state, &parent) != 2) continue;
    if (parent == getpid() && state != 'Z' && line.substr(open + 1, close - open - 1) == name) found.push_back(pid);
  }
  closedir(proc);
  return found;
}

// Keeps the interface thread answering (the other process asks it questions) until
// `done` holds or the time runs out.
template <typename Done>
bool PumpUntil(Done done, int seconds = 20) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < end) {
    platform::test::Pump();
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

void TapItem(HWND item) {
  const POINT c = Centre(item);
  Push(TapStep(c.x, c.y));
  EXPECT_TRUE(platform::test::RunScript());
}

class WendaroTest : public ItemTest {
 protected:
  void SetUp() override {
    // wendaro's window opens on SDL's display-less driver; its single-instance socket
    // lives in a runtime directory of this test's own.
    runtime_ = std::filesystem::temp_directory_path() / ("today-run-" + std::to_string(getpid()));
    std::filesystem::create_directories(runtime_);
    std::filesystem::permissions(runtime_, std::filesystem::perms::owner_all);
    setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
  }
  void TearDown() override {
    // The wendaro this test started asks to quit; one that does not is stopped.
    for (pid_t pid : ChildrenNamed("wendaro")) {
      kill(pid, SIGTERM);
      int status = 0;
      for (int i = 0; i < 500 && waitpid(pid, &status, WNOHANG) != pid; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      if (kill(pid, 0) == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
      }
    }
    ItemTest::TearDown();
    unsetenv("SDL_VIDEODRIVER");
    std::error_code ignored;
    std::filesystem::remove_all(runtime_, ignored);
  }
  std::filesystem::path runtime_;
};

TEST_F(WendaroTest, ATapStartsWendaroOnceAndASecondTapBringsItForward) {
  Start(240, 320, 96);
  HWND item = Create();
  EXPECT_EQ(FindWindow(u"TARVO WENDARO", u"Tarvo Wendaro"), nullptr);

  TapItem(item);
  HWND running = nullptr;
  ASSERT_TRUE(PumpUntil([&] { return (running = FindWindow(u"TARVO WENDARO", u"Tarvo Wendaro")) != nullptr; }))
      << "wendaro did not start";
  const std::vector<pid_t> first = ChildrenNamed("wendaro");
  ASSERT_EQ(first.size(), 1u);

  TapItem(item);
  // The second start finds the running copy, brings it forward and ends with 0.
  siginfo_t ended{};
  ASSERT_TRUE(PumpUntil([&] {
    ended = siginfo_t{};
    return waitid(P_ALL, 0, &ended, WEXITED | WNOHANG | WNOWAIT) == 0 && ended.si_pid != 0;
  })) << "the second start did not end";
  EXPECT_NE(ended.si_pid, first[0]) << "the running copy stays";
  EXPECT_EQ(ended.si_code, CLD_EXITED);
  EXPECT_EQ(ended.si_status, 0);
  EXPECT_EQ(ChildrenNamed("wendaro"), first) << "still one wendaro";
  EXPECT_TRUE(IsWindow(running));
}

TEST_F(WendaroTest, ACityChosenOnTheClocksPageShowsAtTheNextRepaint) {
  Start(240, 320, 96, "2007-04-05T09:05:50Z");
  std::ofstream(ProgramFile("timezone.ini")) << "[London]\nTZI=" << FixedZone(0) << "\n[Paris]\nTZI=" << FixedZone(-60)
                                             << "\n[Tokyo]\nTZI=" << FixedZone(-540) << "\n";
  PutPlugin(Chosen(1, "Paris", FixedZone(-60)) + Chosen(2, "London", FixedZone(0)));
  HWND item = Create();
  Expected before(240, 50);
  Item96(before, u"09:05", u"Paris", u"10:05", u"London", u"09:05");
  ExpectPicture(item, before, nullptr, "before");

  // wendaro, driven by its own script: on the portrait Clocks page at 96 dots per inch
  // the second city list stands at (178, 218); its third entry, Tokyo, at (150, 269).
  const std::string script = platform::test::DeviceRoot() + "/choose.script";
  const std::string shot = platform::test::DeviceRoot() + "/chosen.png";
  std::ofstream(script) << "wait 1500\ntap 178 218\nwait 300\ntap 150 269\nwait 500\nshot " << shot << "\nquit\n";
  const std::string root = platform::test::DeviceRoot();
  const pid_t pid = test_support::StartProgram({WENDARO_PROGRAM, "--headless", "--root", root, "--script", script});
  ASSERT_GT(pid, 0);
  int status = -1;
  ASSERT_TRUE(PumpUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; }));
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_TRUE(std::filesystem::exists(shot)) << "wendaro ran its script to the end";

  ExpectPicture(item, before, nullptr, "unchanged until it is drawn again");
  Push(WaitStep(10000));  // to 09:06:00 and on: the minute's redraw
  EXPECT_TRUE(platform::test::RunScript());
  Expected after(240, 50);
  Item96(after, u"09:06", u"Paris", u"10:06", u"Tokyo", u"18:06");
  ExpectPicture(item, after, "item-after-wendaro", "after");
}

}  // namespace
