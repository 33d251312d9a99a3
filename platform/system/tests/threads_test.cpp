// Threads and events: exit codes, waits with time-outs, named events and bad handles.
#include "platform/system/threads.h"

#include "platform/system/handle_table.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

namespace {

DWORD ReturnParameter(void* parameter) { return static_cast<DWORD>(reinterpret_cast<uintptr_t>(parameter)); }

DWORD WaitOnEvent(void* parameter) {
  return WaitForSingleObject(static_cast<HANDLE>(parameter), INFINITE) == WAIT_OBJECT_0 ? 7 : 8;
}

TEST(Threads, ExitCodeAndIds) {
  DWORD id = 0;
  HANDLE thread = CreateThread(nullptr, 0, ReturnParameter, reinterpret_cast<void*>(uintptr_t(42)), 0, &id);
  ASSERT_NE(thread, nullptr);
  EXPECT_NE(id, 0u);
  EXPECT_NE(id, GetCurrentThreadId());
  EXPECT_EQ(GetCurrentThreadId(), GetCurrentThreadId());
  EXPECT_EQ(WaitForSingleObject(thread, 5000), WAIT_OBJECT_0);
  DWORD code = 0;
  ASSERT_TRUE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(code, 42u);
  EXPECT_TRUE(CloseHandle(thread));
  EXPECT_FALSE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
  EXPECT_EQ(CreateThread(nullptr, 0, ReturnParameter, nullptr, 4 /* suspended */, nullptr), nullptr);
}

TEST(Threads, StillActiveUntilReleased) {
  HANDLE go = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  HANDLE thread = CreateThread(nullptr, 256 * 1024, WaitOnEvent, go, 0, nullptr);
  ASSERT_NE(thread, nullptr);
  DWORD code = 0;
  ASSERT_TRUE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(code, STILL_ACTIVE);
  EXPECT_EQ(WaitForSingleObject(thread, 20), WAIT_TIMEOUT);
  SetEvent(go);
  EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  GetExitCodeThread(thread, &code);
  EXPECT_EQ(code, 7u);
  CloseHandle(thread);
  CloseHandle(go);
}

TEST(Events, TimeOutsAndResetKinds) {
  HANDLE manual = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  HANDLE automatic = CreateEvent(nullptr, FALSE, TRUE, nullptr);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(WaitForSingleObject(manual, 30), WAIT_TIMEOUT);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(30));
  EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_TIMEOUT);
  SetEvent(manual);
  EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0) << "manual reset stays set";
  ResetEvent(manual);
  EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_TIMEOUT);
  EXPECT_EQ(WaitForSingleObject(automatic, 0), WAIT_OBJECT_0) << "created set";
  EXPECT_EQ(WaitForSingleObject(automatic, 0), WAIT_TIMEOUT) << "a wait resets it";
  CloseHandle(manual);
  CloseHandle(automatic);
}

TEST(Events, ByName) {
  EXPECT_EQ(OpenEvent(EVENT_ALL_ACCESS, FALSE, u"SYSTEM/ShellAPIReady"), nullptr);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
  HANDLE first = CreateEvent(nullptr, TRUE, FALSE, u"SYSTEM/ShellAPIReady");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(GetLastError(), 0u);
  HANDLE second = CreateEvent(nullptr, FALSE, TRUE, u"SYSTEM/ShellAPIReady");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_ALREADY_EXISTS));
  EXPECT_NE(first, second) << "a new handle to the same event";
  EXPECT_EQ(WaitForSingleObject(second, 0), WAIT_TIMEOUT) << "the existing state is kept";
  HANDLE opened = OpenEvent(EVENT_ALL_ACCESS, FALSE, u"SYSTEM/ShellAPIReady");
  ASSERT_NE(opened, nullptr);

  // A waiter on one handle is woken by a set through another.
  HANDLE waiter = CreateThread(nullptr, 0, WaitOnEvent, first, 0, nullptr);
  Sleep(10);
  SetEvent(opened);
  EXPECT_EQ(WaitForSingleObject(waiter, 5000), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(second, 0), WAIT_OBJECT_0) << "manual reset, as first created";
  CloseHandle(waiter);

  EXPECT_EQ(OpenEvent(EVENT_ALL_ACCESS, FALSE, u"system/shellapiready"), nullptr) << "names match exactly";
  CloseHandle(first);
  CloseHandle(second);
  HANDLE reopened = OpenEvent(EVENT_ALL_ACCESS, FALSE, u"SYSTEM/ShellAPIReady");
  EXPECT_NE(reopened, nullptr) << "still held";
  CloseHandle(reopened);
  CloseHandle(opened);
}

TEST(Events, NameGoesWithTheLastHandle) {
  HANDLE only = CreateEvent(nullptr, TRUE, TRUE, u"transient");
  CloseHandle(only);
  EXPECT_EQ(OpenEvent(EVENT_ALL_ACCESS, FALSE, u"transient"), nullptr);
  HANDLE again = CreateEvent(nullptr, TRUE, FALSE, u"transient");
  EXPECT_EQ(GetLastError(), 0u);
  EXPECT_EQ(WaitForSingleObject(again, 0), WAIT_TIMEOUT) << "a new event, not the old one";
  CloseHandle(again);
}

TEST(Events, BadHandlesFail) {
  int local = 0;
  for (HANDLE bad : {static_cast<HANDLE>(nullptr), INVALID_HANDLE_VALUE, static_cast<HANDLE>(&local)}) {
    EXPECT_EQ(WaitForSingleObject(bad, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    EXPECT_FALSE(SetEvent(bad));
    EXPECT_FALSE(ResetEvent(bad));
  }
  HANDLE closed = CreateEvent(nullptr, TRUE, TRUE, nullptr);
  CloseHandle(closed);
  EXPECT_EQ(WaitForSingleObject(closed, 0), WAIT_FAILED);
}

TEST(Threads, ClosedHandlesLeaveNothingInTheTable) {
  const size_t before = platform::kernel::OpenHandleCount();
  HANDLE event = CreateEvent(nullptr, TRUE, FALSE, u"counted");
  HANDLE again = OpenEvent(EVENT_ALL_ACCESS, FALSE, u"counted");
  HANDLE thread = CreateThread(nullptr, 0, ReturnParameter, nullptr, 0, nullptr);
  EXPECT_EQ(platform::kernel::OpenHandleCount(), before + 3);
  WaitForSingleObject(thread, INFINITE);
  for (HANDLE h : {event, again, thread}) CloseHandle(h);
  EXPECT_EQ(platform::kernel::OpenHandleCount(), before);
}

TEST(Threads, ManyThreadsSignalOneEvent) {
  static std::atomic<int> counter{0};
  struct Work {
    static DWORD Run(void*) {
      counter.fetch_add(1);
      return 0;
    }
  };
  HANDLE threads[16];
  for (HANDLE& t : threads) t = CreateThread(nullptr, 0, Work::Run, nullptr, 0, nullptr);
  for (HANDLE t : threads) {
    EXPECT_EQ(WaitForSingleObject(t, 5000), WAIT_OBJECT_0);
    CloseHandle(t);
  }
  EXPECT_EQ(counter.load(), 16);
}

}  // namespace
