// A second process for the shell tests. With WENDARO_PROBE_OUT set it writes its
// arguments there, one a line, and ends (a program that shell execution started).
// Otherwise it runs the platform on the device root ROOT and is one of these:
//   ROOT TITLE        a running instance: a hidden main window of class "SHELL TEST
//                     INSTANCE" with that title, a visible window it owns and an
//                     unrelated window in front; prints "ready" and ends with 42 once
//                     the owned window is brought forward (by another process);
//   race ROOT TITLE   a start as wendaro makes it: waits for a byte on its input, then
//                     looks for that window; prints "second" and ends when it finds one,
//                     else makes it, prints "first" and runs until its input closes;
//   find ROOT TITLE   looks for that window once and brings it forward; prints "found"
//                     or "none" and the instance directory it used;
//   exit ROOT TITLE   makes that window, prints "ready" and, once its input closes, ends
//                     with exit(3) without stopping the platform, as a library does when
//                     the display goes away.
// Every mode is killed by an alarm after 20 seconds.
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "platform/backends/backend.h"
#include "platform/shell/internal.h"
#include "platform/system/clock.h"
#include "platform/system/device_path.h"
#include "platform/window/internal.h"

namespace {

// Sleeps for real until woken or the next timer; nothing is scripted.
class Blocking : public platform::backend::Backend {
 public:
  void Wait(int64_t deadlineMs) override {
    std::unique_lock<std::mutex> hold(lock_);
    if (deadlineMs < 0) {
      woken_cv_.wait(hold, [&] { return woken_; });
    } else {
      const int64_t left = deadlineMs - platform::clock::NowMs();
      woken_cv_.wait_for(hold, std::chrono::milliseconds(left > 0 ? left : 0), [&] { return woken_; });
    }
    woken_ = false;
  }
  void Wake() override {
    {
      std::lock_guard<std::mutex> hold(lock_);
      woken_ = true;
    }
    woken_cv_.notify_all();
  }
  void Present(const platform::gdi::Surface&, const RECT&) override {}
  void ScreenChanged(int, int) override {}

 private:
  std::mutex lock_;
  std::condition_variable woken_cv_;
  bool woken_ = false;
};

const UINT kEndMessage = WM_USER + 1;  // the input closed: end with 0
HWND owned = nullptr;
bool ready = false;

LRESULT InstanceProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ACTIVATE && LOWORD(wParam) != WA_INACTIVE && ready && window == owned) PostQuitMessage(42);
  if (message == kEndMessage) PostQuitMessage(0);
  return DefWindowProc(window, message, wParam, lParam);
}

int Probe(const char* out, int argc, char** argv) {
  FILE* f = std::fopen(out, "w");
  if (!f) return 1;
  for (int i = 1; i < argc; ++i) std::fprintf(f, "%s\n", argv[i]);
  std::fclose(f);
  return 0;
}

void Say(const char* text) {
  std::printf("%s\n", text);
  std::fflush(stdout);
}

int RunLoop() {
  MSG msg;
  while (GetMessage(&msg, nullptr, 0, 0)) DispatchMessage(&msg);
  platform::win::StopWindowSystem();
  return int(msg.wParam);
}

HWND MakeMain(const std::u16string& title, DWORD style = WS_POPUP) {
  return CreateWindowEx(0, u"SHELL TEST INSTANCE", title.c_str(), style, 0, 0, 240, 320, nullptr, nullptr,
                        nullptr, nullptr);
}

int Instance(const std::u16string& title) {
  HWND main = MakeMain(title);
  owned = CreateWindowEx(0, u"SHELL TEST OTHER", u"Owned", WS_POPUP | WS_VISIBLE, 0, 26, 240, 268, main,
                         nullptr, nullptr, nullptr);
  CreateWindowEx(0, u"SHELL TEST OTHER", u"Other", WS_POPUP | WS_VISIBLE, 0, 26, 240, 268, nullptr, nullptr,
                 nullptr, nullptr);
  ready = true;
  Say("ready");
  return RunLoop();
}

int Race(const std::u16string& title) {
  char go = 0;
  if (read(0, &go, 1) != 1) return 3;
  if (HWND running = FindWindow(u"SHELL TEST INSTANCE", title.c_str())) {
    (void)running;
    Say("second");
    platform::win::StopWindowSystem();
    return 0;
  }
  // A real start registers its class and loads its icon here: time in which another
  // start must not decide that it is first too.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  HWND main = MakeMain(title);
  Say("first");
  std::thread([main] {
    char rest;
    while (read(0, &rest, 1) > 0) {
    }
    PostMessage(main, kEndMessage, 0, 0);
  }).detach();
  return RunLoop();
}

int Find(const std::u16string& title) {
  HWND found = FindWindow(u"SHELL TEST INSTANCE", title.c_str());
  if (found) SetForegroundWindow(HWND(ULONG_PTR(found) | 1));
  std::printf("%s %s\n", found ? "found" : "none", platform::shell::InstanceDirectory().c_str());
  std::fflush(stdout);
  platform::win::StopWindowSystem();
  return 0;
}

int ExitAtOnce(const std::u16string& title) {
  MakeMain(title);
  Say("ready");
  char rest;
  while (read(0, &rest, 1) > 0) {
  }
  std::exit(3);
}

}  // namespace

int main(int argc, char** argv) {
  if (const char* out = std::getenv("WENDARO_PROBE_OUT")) return Probe(out, argc, argv);
  const bool moded =
      argc == 4 && (!std::strcmp(argv[1], "race") || !std::strcmp(argv[1], "find") || !std::strcmp(argv[1], "exit"));
  if (argc != 3 && !moded) return 2;
  alarm(20);
  const char* root = moded ? argv[2] : argv[1];
  platform::device::SetRoot(root);
  Blocking backend;
  platform::win::StartWindowSystem(240, 320, 96, &backend);
  WNDCLASS wc{};
  wc.lpfnWndProc = InstanceProc;
  wc.lpszClassName = u"SHELL TEST INSTANCE";
  RegisterClass(&wc);
  wc.lpszClassName = u"SHELL TEST OTHER";
  RegisterClass(&wc);
  const std::u16string title = platform::device::Utf16FromUtf8(argv[moded ? 3 : 2]);
  if (!moded) return Instance(title);
  if (!std::strcmp(argv[1], "exit")) return ExitAtOnce(title);
  return !std::strcmp(argv[1], "race") ? Race(title) : Find(title);
}
