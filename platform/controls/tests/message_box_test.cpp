// Message boxes: answers by tap and by key, the owner kept disabled while one is open,
// the layout over the work area, and a call from a worker thread that waits for the tap.
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "platform/controls/tests/test_host.h"

namespace controls_test {
namespace {

using platform::headless::CallStep;
using platform::headless::KeyStep;
using platform::headless::TapStep;
using platform::headless::WaitStep;
using platform::controls::OpenMessageBox;

using MessageBoxTest = HostTest;

// Once a box is open: runs `then` with it (on the interface thread), from a script step.
void WhenOpen(std::function<void(HWND)> then) {
  Push(CallStep([then] {
    HWND box = OpenMessageBox();
    ASSERT_TRUE(box);
    then(box);
  }));
}

void TapButton(HWND box, int id) {
  HWND button = GetDlgItem(box, id);
  ASSERT_TRUE(button) << id;
  const POINT c = Centre(button);
  Push(TapStep(c.x, c.y));
}

TEST_F(MessageBoxTest, YesAndNoAnswerByTapAndByKey) {
  struct Case { const char* how; UINT type; int answer; } cases[] = {
      {"tap 6", MB_YESNO, IDYES},
      {"tap 7", MB_YESNO, IDNO},
      {"Return", MB_YESNO, IDYES},
      {"Escape", MB_YESNO, IDNO},
      {"Return", MB_YESNO | MB_DEFBUTTON2, IDNO},
      {"Space", MB_YESNO, IDYES},  // the default button has the focus
      {"tap 1", MB_OK, IDOK},
      {"Escape", MB_OK, IDOK},
      {"Escape", MB_OKCANCEL, IDCANCEL},
  };
  for (const Case& c : cases) {
    const std::string how = c.how;
    WhenOpen([how](HWND box) {
      if (how.rfind("tap ", 0) == 0) TapButton(box, std::stoi(how.substr(4)));
      else Push(KeyStep(how));
      Push(WaitStep(10));
    });
    EXPECT_EQ(MessageBox(nullptr, u"Update needs several minutes, continue?", u"Prompt", c.type), c.answer)
        << c.how << " " << c.type;
    EXPECT_FALSE(OpenMessageBox());
  }
}

TEST_F(MessageBoxTest, TheOwnerStaysDisabledWhileTheBoxIsOpen) {
  HWND owner = Host({{1014, platform::layout::Kind::Button, u"Update", 88, 111, 44, 12}});
  BOOL ownerEnabled = TRUE;
  HWND active = nullptr;
  std::string title;
  WhenOpen([&](HWND box) {
    ownerEnabled = IsWindowEnabled(owner);
    active = GetActiveWindow();
    title = TextOf(box);
    TapButton(box, IDOK);
    Push(WaitStep(10));
  });
  EXPECT_EQ(MessageBox(owner, u"Listview Insert Failed", u"Error", MB_OK), IDOK);
  EXPECT_FALSE(ownerEnabled);
  EXPECT_EQ(title, "Error");
  EXPECT_NE(active, owner);
  EXPECT_TRUE(IsWindowEnabled(owner));
  EXPECT_EQ(GetActiveWindow(), owner);
}

TEST_F(MessageBoxTest, TheBoxIsAbout200PixelsWideCentredAndAsTallAsItsText) {
  RECT shortBox{}, longBox{};
  auto measure = [](RECT* into) {
    WhenOpen([into](HWND box) {
      GetWindowRect(box, into);
      Shot(into->bottom - into->top > 100 ? "message-box-long" : "message-box-short");
      Push(KeyStep("Return"));
      Push(WaitStep(10));
    });
  };
  measure(&shortBox);
  MessageBox(nullptr, u"Weather data update successfully", u"Prompt", MB_OK | MB_ICONINFORMATION);
  measure(&longBox);
  MessageBox(nullptr,
             u"If you can't open user manual, please open it under installation directory.\n\nA second paragraph "
             u"after a blank line, long enough to wrap over several lines of the box.",
             u"Prompt", MB_OK | MB_ICONWARNING);
  EXPECT_EQ(shortBox.right - shortBox.left, 200);
  EXPECT_EQ(shortBox.left + shortBox.right, 240);  // centred across the screen
  const int middle = (26 + 320 - 26) / 2;
  EXPECT_NEAR((shortBox.top + shortBox.bottom) / 2, middle, 1);  // and over the work area
  EXPECT_GT(longBox.bottom - longBox.top, (shortBox.bottom - shortBox.top) + 40);
  EXPECT_NEAR((longBox.top + longBox.bottom) / 2, middle, 1);
}

TEST_F(MessageBoxTest, AWorkerThreadWaitsForTheAnswer) {
  std::atomic<int> answer{0};
  std::atomic<bool> answered{false};
  bool blockedWhileOpen = false;
  std::thread worker;
  Push(CallStep([&] {
    worker = std::thread([&] {
      answer = MessageBox(nullptr, u"Weather data update successfully", u"Prompt", MB_OK | MB_SETFOREGROUND);
      answered = true;
    });
  }));
  // Wait (in device time, with a little real time for the worker) until the box is open.
  std::function<void()> poll = [&] {
    if (HWND box = OpenMessageBox()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      blockedWhileOpen = !answered;
      EXPECT_EQ(GetForegroundWindow(), box);
      TapButton(box, IDOK);
      for (int i = 0; i < 200; ++i) Push(CallStep([&] { if (!answered) std::this_thread::sleep_for(std::chrono::milliseconds(1)); }));
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    Push(WaitStep(1));
    Push(CallStep(poll));
  };
  Push(CallStep(poll));
  RunSteps();
  worker.join();
  EXPECT_TRUE(blockedWhileOpen);
  EXPECT_EQ(answer, IDOK);
}

}  // namespace
}  // namespace controls_test
