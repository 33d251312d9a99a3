// The headless back end: scripted steps run whenever the program would wait; the
// virtual clock moves only by "wait" steps; "shot" writes the screen as PNG.
#include "platform/backends/headless/headless.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cctype>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <mutex>
#include <sstream>

#include "platform/system/clock.h"
#include "platform/system/device_path.h"
#include "platform/window/internal.h"

namespace platform::headless {
namespace {

struct KeyName {
  const char* name;
  UINT key;
  WCHAR ch;
};

const KeyName kKeys[] = {
    {"Return", VK_RETURN, u'\r'}, {"Enter", VK_RETURN, u'\r'}, {"Escape", VK_ESCAPE, 27},
    {"Esc", VK_ESCAPE, 27},       {"Tab", VK_TAB, u'\t'},      {"Space", VK_SPACE, u' '},
    {"Backspace", VK_BACK, 8},    {"Up", VK_UP, 0},            {"Down", VK_DOWN, 0},
    {"Left", VK_LEFT, 0},         {"Right", VK_RIGHT, 0},      {"Home", VK_HOME, 0},
    {"End", VK_END, 0},           {"PageUp", VK_PRIOR, 0},     {"PageDown", VK_NEXT, 0},
    {"Delete", VK_DELETE, 0},     {"F1", VK_F1, 0},            {"F2", VK_F2, 0},
    {"F4", VK_F4, 0},
    {"Alt", VK_MENU, 0},
};

// The modifier keys a key name may start with ("Ctrl+Shift+a", "Alt+Down").
struct Modifiers {
  bool ctrl = false, shift = false, alt = false;
};

// Looks up "Ctrl+Shift+a"; false for an unknown name.
bool ParseKey(const std::string& text, UINT* key, WCHAR* ch, Modifiers* held) {
  std::string rest = text;
  *held = Modifiers{};
  bool* ctrl = &held->ctrl;
  bool* shift = &held->shift;
  for (;;) {
    if (rest.rfind("Ctrl+", 0) == 0) { *ctrl = true; rest = rest.substr(5); continue; }
    if (rest.rfind("Shift+", 0) == 0) { *shift = true; rest = rest.substr(6); continue; }
    if (rest.rfind("Alt+", 0) == 0) { held->alt = true; rest = rest.substr(4); continue; }
    break;
  }
  for (const KeyName& k : kKeys)
    if (rest == k.name) { *key = k.key; *ch = k.ch; return true; }
  if (rest.size() == 1 && std::isalnum(static_cast<unsigned char>(rest[0]))) {
    char c = rest[0];
    *key = UINT(std::toupper(static_cast<unsigned char>(c)));
    *ch = (*ctrl) ? WCHAR(0) : WCHAR(*shift ? std::toupper(c) : c);
    return true;
  }
  return false;
}

class Headless : public backend::Backend {
 public:
  Headless(std::vector<Step> steps, int endCode) : steps_(steps.begin(), steps.end()), endCode_(endCode) {}

  void Push(Step step) {
    std::lock_guard<std::mutex> hold(lock_);
    steps_.push_back(std::move(step));
    ended_ = false;
  }

  bool Ended() const { return ended_; }

  void Wait(int64_t deadlineMs) override {
    for (;;) {
      if (sleeping_) {
        Sleep(deadlineMs);
        return;
      }
      if (waitUntil_ >= 0) {
        const int64_t now = clock::NowMs();
        if (deadlineMs >= 0 && deadlineMs <= waitUntil_) {
          if (deadlineMs > now) clock::Advance(deadlineMs - now);
          if (deadlineMs >= waitUntil_) waitUntil_ = -1;
          return;
        }
        if (waitUntil_ > now) clock::Advance(waitUntil_ - now);
        waitUntil_ = -1;
        return;
      }
      Step step;
      {
        std::lock_guard<std::mutex> hold(lock_);
        if (woken_) { woken_ = false; return; }
        if (steps_.empty()) {
          ended_ = true;
          PostQuitMessage(endCode_);
          return;
        }
        step = std::move(steps_.front());
        steps_.pop_front();
      }
      if (Run(step)) return;
    }
  }

  void Wake() override {
    {
      std::lock_guard<std::mutex> hold(lock_);
      woken_ = true;
    }
    wakeUp_.notify_all();
  }

  void Present(const gdi::Surface&, const RECT&) override {}
  void ScreenChanged(int, int) override {}

 private:
  using Input = win::InputEvent;

  // Runs one step; true when it produced something for the program to handle.
  bool Run(const Step& step) {
    switch (step.kind) {
      case Step::Wait:
        waitUntil_ = clock::NowMs() + std::max(0, step.x);
        return false;
      case Step::Sleep:
        sleeping_ = true;
        sleepEnd_ = RealClock::now() + std::chrono::milliseconds(std::max(0, step.x));
        sleptTo_ = RealClock::now();
        return false;
      case Step::Tap: {
        win::PushInput(Input{Input::PointerDown, step.x, step.y});
        std::lock_guard<std::mutex> hold(lock_);
        steps_.push_front(MakeStep(Step::Up, step.x, step.y));
        return true;
      }
      case Step::Down: win::PushInput(Input{Input::PointerDown, step.x, step.y}); return true;
      case Step::Move: win::PushInput(Input{Input::PointerMove, step.x, step.y}); return true;
      case Step::Up: win::PushInput(Input{Input::PointerUp, step.x, step.y}); return true;
      case Step::Wheel: {
        Input wheel{Input::Wheel, step.x, step.y};
        wheel.delta = std::atoi(step.text.c_str());
        win::PushInput(wheel);
        return true;
      }
      case Step::Key: return PressKey(step.text);
      case Step::Type: {
        std::u16string text = device::Utf16FromUtf8(step.text.c_str());
        for (WCHAR c : text) win::PushInput(Input{Input::Char, 0, 0, 0, c});
        return !text.empty();
      }
      case Step::Rotate: win::PushInput(Input{Input::Rotate}); return true;
      case Step::Shot:
        if (!gdi::WritePng(win::S().screen, step.text.c_str()))
          std::fprintf(stderr, "headless: cannot write %s\n", step.text.c_str());
        return false;
      case Step::Dump:
        if (!WriteDump(step.text.c_str())) std::fprintf(stderr, "headless: cannot write %s\n", step.text.c_str());
        return false;
      case Step::Quit: win::PushInput(Input{Input::Quit}); return true;
      case Step::Call:
        if (step.call) step.call();
        return true;
    }
    return false;
  }

  using RealClock = std::chrono::steady_clock;

  // One stretch of a "sleep" step: waits in real time until the step's end, the next
  // timer (deadlineMs on the device clock) or a Wake, and moves the device clock on by
  // the real time that passed.
  void Sleep(int64_t deadlineMs) {
    RealClock::time_point until = sleepEnd_;
    if (deadlineMs >= 0) {
      const int64_t toDeadline = std::max<int64_t>(0, deadlineMs - clock::NowMs());
      until = std::min(until, RealClock::now() + std::chrono::milliseconds(toDeadline));
    }
    {
      std::unique_lock<std::mutex> hold(lock_);
      wakeUp_.wait_until(hold, until, [this] { return woken_; });
      woken_ = false;
    }
    const auto passed = std::chrono::duration_cast<std::chrono::milliseconds>(RealClock::now() - sleptTo_);
    if (passed.count() > 0) {
      clock::Advance(passed.count());
      sleptTo_ += passed;
    }
    if (RealClock::now() >= sleepEnd_) sleeping_ = false;
  }

  bool PressKey(const std::string& name) {
    UINT key = 0;
    WCHAR ch = 0;
    Modifiers held;
    if (!ParseKey(name, &key, &ch, &held)) {
      std::fprintf(stderr, "headless: unknown key %s\n", name.c_str());
      return false;
    }
    const std::pair<bool, UINT> modifiers[] = {{held.ctrl, VK_CONTROL}, {held.shift, VK_SHIFT}, {held.alt, VK_MENU}};
    for (const auto& [on, vk] : modifiers)
      if (on) win::PushInput(Input{Input::KeyDown, 0, 0, vk});
    win::PushInput(Input{Input::KeyDown, 0, 0, key, held.alt ? WCHAR(0) : ch});
    win::PushInput(Input{Input::KeyUp, 0, 0, key});
    for (auto it = std::rbegin(modifiers); it != std::rend(modifiers); ++it)
      if (it->first) win::PushInput(Input{Input::KeyUp, 0, 0, it->second});
    return true;
  }

  std::mutex lock_;              // guards steps_ and woken_
  std::condition_variable wakeUp_;  // notified by Wake
  std::deque<Step> steps_;
  bool woken_ = false;           // another thread asked the wait to end
  bool sleeping_ = false;        // a "sleep" step runs
  RealClock::time_point sleepEnd_;  // when it ends
  RealClock::time_point sleptTo_;   // the real time the device clock has been moved on to
  bool ended_ = false;           // the script ran out
  int endCode_;                  // the quit code when the script runs out
  int64_t waitUntil_ = -1;       // device time a running "wait" step ends at
};

Headless* running = nullptr;     // the back end of the running platform, if headless

}  // namespace

bool ParseScript(const std::string& text, std::vector<Step>* steps, std::string* error) {
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') continue;
    std::istringstream words(line.substr(start));
    std::string verb;
    words >> verb;
    Step step;
    auto bad = [&](const char* why) {
      *error = "line " + std::to_string(number) + ": " + why + ": " + line;
      return false;
    };
    auto point = [&](Step::Kind kind) {
      step.kind = kind;
      return bool(words >> step.x >> step.y);
    };
    if (verb == "wait") {
      if (!(words >> step.x) || step.x < 0) return bad("wait wants milliseconds");
    } else if (verb == "sleep") {
      step.kind = Step::Sleep;
      if (!(words >> step.x) || step.x < 0) return bad("sleep wants milliseconds");
    } else if (verb == "tap") {
      if (!point(Step::Tap)) return bad("tap wants X Y");
    } else if (verb == "down") {
      if (!point(Step::Down)) return bad("down wants X Y");
    } else if (verb == "move") {
      if (!point(Step::Move)) return bad("move wants X Y");
    } else if (verb == "up") {
      if (!point(Step::Up)) return bad("up wants X Y");
    } else if (verb == "key") {
      step.kind = Step::Key;
      UINT k;
      WCHAR c;
      Modifiers held;
      if (!(words >> step.text) || !ParseKey(step.text, &k, &c, &held)) return bad("unknown key");
    } else if (verb == "type") {
      step.kind = Step::Type;
      std::string rest;
      std::getline(words, rest);
      if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
      step.text = rest;
    } else if (verb == "rotate") {
      step.kind = Step::Rotate;
    } else if (verb == "shot") {
      step.kind = Step::Shot;
      if (!(words >> step.text)) return bad("shot wants a file name");
    } else if (verb == "wheel") {
      int clicks = 0;
      if (!point(Step::Wheel) || !(words >> clicks) || clicks == 0) return bad("wheel wants X Y CLICKS");
      step.text = std::to_string(clicks);
    } else if (verb == "dump") {
      step.kind = Step::Dump;
      if (!(words >> step.text)) return bad("dump wants a file name");
    } else if (verb == "quit") {
      step.kind = Step::Quit;
    } else {
      return bad("unknown step");
    }
    steps->push_back(step);
  }
  return true;
}

std::unique_ptr<backend::Backend> Create(std::vector<Step> steps, int endCode) {
  auto backend = std::make_unique<Headless>(std::move(steps), endCode);
  running = backend.get();
  return backend;
}

void Push(Step step) {
  if (running) running->Push(std::move(step));
}

void Push(std::vector<Step> steps) {
  for (Step& s : steps) Push(std::move(s));
}

bool ScriptEnded() { return running && running->Ended(); }

void Forget() { running = nullptr; }

}  // namespace platform::headless

namespace platform::test {
namespace {
std::unique_ptr<backend::Backend> testBackend;  // the running test's back end
std::string testRoot;                           // its device root
bool rootMadeHere = false;                      // made by StartHeadless, removed by StopHeadless

// A fresh directory under $TMPDIR, or /tmp.
std::string MakeTemporaryRoot() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/wendaro-test-XXXXXX";
  if (!mkdtemp(pattern.data())) {
    std::perror(pattern.c_str());
    std::abort();
  }
  return pattern;
}
}  // namespace

void StartHeadless(int width, int height, int dpi, const char* clockUtc, const std::string& root) {
  int64_t start = 0;
  if (!clock::ParseUtc(clockUtc, &start)) std::abort();
  clock::StartVirtual(start);
  rootMadeHere = root.empty();
  testRoot = rootMadeHere ? MakeTemporaryRoot() : root;
  device::SetRoot(testRoot);
  testBackend = headless::Create({}, headless::kScriptEnded);
  win::StartWindowSystem(width, height, dpi, testBackend.get());
}

void StopHeadless() {
  win::StopWindowSystem();
  headless::Forget();
  testBackend.reset();
  if (rootMadeHere) {
    std::error_code ignored;
    std::filesystem::remove_all(testRoot, ignored);
  }
  testRoot.clear();
  rootMadeHere = false;
}

bool RunScript(int* exitCode) {
  MSG msg;
  while (GetMessage(&msg, nullptr, 0, 0)) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  if (exitCode) *exitCode = int(msg.wParam);
  return int(msg.wParam) == headless::kScriptEnded && headless::ScriptEnded();
}

void Pump() {
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage(int(msg.wParam));
      return;
    }
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
}

std::string DeviceRoot() { return testRoot; }

}  // namespace platform::test
