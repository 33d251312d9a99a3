// A second process for the shell tests. With WENDARO_PROBE_OUT set it writes its
// arguments there, one a line, and ends (a program that shell execution started);
// otherwise it is a running instance: "shell_test_helper ROOT TITLE" makes a hidden main
// window of class "SHELL TEST INSTANCE" with that title, a visible window it owns and an
// unrelated window in front, prints "ready", and ends with 42 once the owned window is
// brought forward (by another process), or is killed by an alarm after 20 seconds.
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "platform/backends/backend.h"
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

HWND owned = nullptr;
bool ready = false;

LRESULT InstanceProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ACTIVATE && LOWORD(wParam) != WA_INACTIVE && ready && window == owned) PostQuitMessage(42);
  return DefWindowProc(window, message, wParam, lParam);
}

int Probe(const char* out, int argc, char** argv) {
  FILE* f = std::fopen(out, "w");
  if (!f) return 1;
  for (int i = 1; i < argc; ++i) std::fprintf(f, "%s\n", argv[i]);
  std::fclose(f);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (const char* out = std::getenv("WENDARO_PROBE_OUT")) return Probe(out, argc, argv);
  if (argc != 3) return 2;
  alarm(20);
  platform::device::SetRoot(argv[1]);
  Blocking backend;
  platform::win::StartWindowSystem(240, 320, 96, &backend);
  WNDCLASS wc{};
  wc.lpfnWndProc = InstanceProc;
  wc.lpszClassName = u"SHELL TEST INSTANCE";
  RegisterClass(&wc);
  wc.lpszClassName = u"SHELL TEST OTHER";
  RegisterClass(&wc);
  const std::u16string title = platform::device::Utf16FromUtf8(argv[2]);
  HWND main = CreateWindowEx(0, u"SHELL TEST INSTANCE", title.c_str(), WS_POPUP, 0, 0, 240, 320, nullptr,
                             nullptr, nullptr, nullptr);
  owned = CreateWindowEx(0, u"SHELL TEST OTHER", u"Owned", WS_POPUP | WS_VISIBLE, 0, 26, 240, 268, main,
                         nullptr, nullptr, nullptr);
  CreateWindowEx(0, u"SHELL TEST OTHER", u"Other", WS_POPUP | WS_VISIBLE, 0, 26, 240, 268, nullptr, nullptr,
                 nullptr, nullptr);
  ready = true;
  std::printf("ready\n");
  std::fflush(stdout);
  MSG msg;
  while (GetMessage(&msg, nullptr, 0, 0)) DispatchMessage(&msg);
  platform::win::StopWindowSystem();
  return int(msg.wParam);
}
