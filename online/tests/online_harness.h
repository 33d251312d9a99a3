// What the online tests share: the headless screen with a fresh device directory, a
// loopback server for both services with the settings pointing at it, and stages that
// run while the program handles its messages, each waiting in real time until it is due.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "online/tests/fixtures.h"
#include "platform/backends/headless/headless.h"
#include "platform/controls/controls.h"
#include "platform/controls/internal.h"
#include "platform/system/clock.h"
#include "platform/window/internal.h"
#include "platform/xml/xml.h"

namespace online_test {

using platform::headless::CallStep;
using platform::headless::KeyStep;
using platform::headless::Push;
using platform::headless::SleepStep;
using platform::headless::TapStep;
using platform::controls::OpenMessageBox;

inline std::u16string U(const std::string& s) { return std::u16string(s.begin(), s.end()); }
inline std::string Narrow(const std::u16string& s) {
  std::string out;
  for (char16_t c : s) out.push_back(c < 128 ? char(c) : '?');
  return out;
}

inline std::u16string WindowText(HWND window) {
  WCHAR text[512] = {};
  GetWindowText(window, text, 512);
  return text;
}

// The text of an open message box (its one static control).
inline std::u16string BoxText(HWND box) {
  for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    const platform::win::Window* w = platform::win::FromHandle(child);
    if (w && w->className == WC_STATIC) return WindowText(child);
  }
  return u"";
}

inline POINT Centre(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}
inline void Tap(HWND window) {
  const POINT c = Centre(window);
  Push(TapStep(c.x, c.y));
}
// Taps button `id` of a dialog or message box; a box without that button gets Return,
// which its default button answers.
inline void TapButton(HWND box, int id) {
  if (HWND button = GetDlgItem(box, id)) Tap(button);
  else Push(KeyStep("Return"));
}

// The open message box once it can be answered: shown, its buttons in front.
inline HWND AnswerableBox() {
  HWND box = OpenMessageBox();
  if (!box || !IsWindowVisible(box)) return nullptr;
  for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    const platform::win::Window* w = platform::win::FromHandle(child);
    if (w && w->className == WC_BUTTON && WindowFromPoint(Centre(child)) != child) return nullptr;
  }
  return box;
}

// One message box as it was seen.
struct SeenBox {
  std::u16string caption, text;
};

// Stages run one after the other from script steps, on the interface thread, wherever it
// is waiting (a modal loop included). Each waits until its condition holds, sleeping 5 ms
// of real time at a time, for at most 20 s.
class Stages {
 public:
  Stages& When(std::function<bool()> ready, std::function<void()> act, std::string what = "") {
    queue_.push_back(Stage{std::move(ready), std::move(act), std::move(what)});
    return *this;
  }
  Stages& Then(std::function<void()> act) { return When([] { return true; }, std::move(act)); }
  // Waits for a message box, records it and answers it by tapping button `answer`.
  Stages& Answer(int answer, SeenBox* seen = nullptr, std::function<void(HWND)> also = {}) {
    return When([] { return AnswerableBox() != nullptr; },
                [answer, seen, also] {
                  HWND box = AnswerableBox();
                  if (seen) *seen = SeenBox{WindowText(box), BoxText(box)};
                  if (also) also(box);
                  TapButton(box, answer);
                },
                "a message box");
  }

  // Until `done` holds: every message box that opens meanwhile is recorded and answered
  // by tapping button `answer`.
  Stages& AnswerUntil(std::function<bool()> done, int answer, std::vector<SeenBox>* seen = nullptr) {
    return When([done] { return done() || AnswerableBox() != nullptr; },
                [this, done, answer, seen] {
                  if (HWND box = AnswerableBox()) {
                    if (seen) seen->push_back(SeenBox{WindowText(box), BoxText(box)});
                    TapButton(box, answer);
                  }
                  if (!done()) {
                    Stages rest;
                    rest.AnswerUntil(done, answer, seen);
                    queue_.push_front(std::move(rest.queue_.front()));
                  }
                },
                "the end of the work, answering message boxes");
  }

  // Runs `loop` (by default the test's message loop; a program's main) while the stages
  // run, and returns what it returns. A stage that waited too long has failed the test.
  int Run(std::function<int()> loop = [] {
    int code = 0;
    platform::test::RunScript(&code);
    return code;
  }) {
    current_ = this;
    ++run_;
    Push(Step(run_));
    const int code = loop();
    EXPECT_TRUE(queue_.empty()) << queue_.size() << " stages did not run";
    current_ = nullptr;
    return code;
  }

 private:
  using Clock = std::chrono::steady_clock;
  struct Stage {
    std::function<bool()> ready;
    std::function<void()> act;
    std::string what;
    bool started = false;
    Clock::time_point deadline{};
  };

  // The step that runs the next stage. A step left over from an earlier run (the program
  // ended before it came) does nothing, so that one chain of stages runs at a time.
  static platform::headless::Step Step(int run) { return CallStep([run] { Next(run); }); }

  static void Next(int run) {
    Stages* s = current_;
    if (!s || run != run_ || s->queue_.empty()) return;
    Stage& stage = s->queue_.front();
    if (!stage.started) {
      stage.started = true;
      stage.deadline = Clock::now() + std::chrono::seconds(20);
    }
    if (!stage.ready()) {
      if (Clock::now() > stage.deadline) {
        ADD_FAILURE() << "waited 20 s for " << (stage.what.empty() ? "a stage" : stage.what);
        s->queue_.clear();
        return;
      }
      Push(SleepStep(5));
      Push(Step(run));
      return;
    }
    std::function<void()> act = std::move(stage.act);
    s->queue_.pop_front();
    act();
    Push(Step(run));
  }

  std::deque<Stage> queue_;
  static inline Stages* current_ = nullptr;  // the stages that Run is running
  static inline int run_ = 0;                // numbers the runs
};

// The headless screen, a device directory with the settings for a loopback server that
// answers both services, and the weather password in the environment.
class OnlineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::test::StartHeadless(240, 320, 96, "2007-04-05T14:05:09Z");
    platform::clock::SetLocalTimeZone("UTC");
    root = platform::test::DeviceRoot();
    program = root + "/Program Files/Tarvo/Wendaro/";
    std::filesystem::create_directories(program);
    setenv("WENDARO_WEATHER_PASSWORD", "s3cretPw", 1);
    savedLimits = platform::xml::LoadLimits();
    platform::xml::XmlLoadLimits limits = savedLimits;
    limits.totalMs = 3000;  // a hung server fails its load within this; loopback answers take a millisecond
    platform::xml::SetLoadLimits(limits);
    server.Answer(fixtures::AnswerBothServices);
    fixtures::WriteServices(root, server.Host(), "tarvo", server.Host());
  }
  void TearDown() override {
    server.ReleaseHeld();
    platform::xml::SetLoadLimits(savedLimits);
    platform::test::StopHeadless();
    EXPECT_EQ(platform::xml::LiveObjects(), 0) << "every document, node and list was released";
    EXPECT_EQ(platform::xml::LiveInitialisations(), 0) << "every thread uninitialised the library";
  }

  void Put(const std::string& file, const std::string& bytes) const {
    std::ofstream(program + file, std::ios::binary) << bytes;
  }
  std::string Get(const std::string& file) const {
    std::ifstream in(program + file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  bool Exists(const std::string& file) const { return std::filesystem::exists(program + file); }

  LoopbackServer server;
  std::string root, program;
  platform::xml::XmlLoadLimits savedLimits;
};

}  // namespace online_test
