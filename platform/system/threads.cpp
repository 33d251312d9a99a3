// Threads and events as kernel objects of the handle table.
#include "platform/system/threads.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <string>
#include <thread>

#include "platform/system/handle_table.h"

namespace platform::threads {
namespace {

using Clock = std::chrono::steady_clock;

std::atomic<DWORD> nextThreadId{1};   // ids handed to threads as they first need one
thread_local DWORD currentThreadId;   // 0 until this thread's id is first asked for

// Waits on `signalled` under `lock` for up to `ms`; the predicate decides.
template <class Pred>
bool WaitFor(std::condition_variable& changed, std::unique_lock<std::mutex>& lock, DWORD ms, Pred signalled) {
  if (ms == INFINITE) {
    changed.wait(lock, signalled);
    return true;
  }
  return changed.wait_until(lock, Clock::now() + std::chrono::milliseconds(ms), signalled);
}

struct ThreadObject : platform::kernel::Object {
  std::mutex lock;                    // guards the two below
  std::condition_variable ended;      // notified when the thread returns
  bool done = false;                  // the thread has returned
  DWORD exitCode = STILL_ACTIVE;      // its return value once done
  DWORD id = 0;                       // its thread id
  LPTHREAD_START_ROUTINE start = nullptr;
  void* parameter = nullptr;

  DWORD Wait(DWORD ms) override {
    std::unique_lock<std::mutex> hold(lock);
    return WaitFor(ended, hold, ms, [this] { return done; }) ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
  }
};

struct ThreadStart {                        // handed to the new thread
  std::shared_ptr<ThreadObject> thread;     // keeps the object alive while it runs
};

void* RunThread(void* argument) {
  std::unique_ptr<ThreadStart> start(static_cast<ThreadStart*>(argument));
  std::shared_ptr<ThreadObject> thread = std::move(start->thread);
  currentThreadId = thread->id;
  const DWORD code = thread->start(thread->parameter);
  {
    std::lock_guard<std::mutex> hold(thread->lock);
    thread->exitCode = code;
    thread->done = true;
  }
  thread->ended.notify_all();
  return nullptr;
}

struct EventObject : platform::kernel::Object {
  std::mutex lock;                    // guards signalled
  std::condition_variable changed;    // notified when set
  bool signalled = false;             // the event's state
  bool manualReset = false;           // false: a successful wait resets it
  std::u16string name;                // empty for an unnamed event

  DWORD Wait(DWORD ms) override {
    std::unique_lock<std::mutex> hold(lock);
    if (!WaitFor(changed, hold, ms, [this] { return signalled; })) return WAIT_TIMEOUT;
    if (!manualReset) signalled = false;
    return WAIT_OBJECT_0;
  }
  ~EventObject() override;
};

// Never destroyed, so that events still open at exit can go in any order.
std::mutex& namesLock = *new std::mutex;                    // guards namedEvents
std::map<std::u16string, std::weak_ptr<EventObject>>& namedEvents =
    *new std::map<std::u16string, std::weak_ptr<EventObject>>;  // live named events

EventObject::~EventObject() {
  if (name.empty()) return;
  std::lock_guard<std::mutex> hold(namesLock);
  auto found = namedEvents.find(name);
  if (found != namedEvents.end() && found->second.expired()) namedEvents.erase(found);
}

}  // namespace
}  // namespace platform::threads

using namespace platform::threads;

HANDLE CreateThread(void*, size_t stackSize, LPTHREAD_START_ROUTINE startAddress, void* parameter,
                    DWORD creationFlags, DWORD* threadId) {
  if (!startAddress || creationFlags != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto thread = std::make_shared<ThreadObject>();
  thread->id = nextThreadId.fetch_add(1);
  thread->start = startAddress;
  thread->parameter = parameter;

  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
  if (stackSize > 0) {
    const size_t least = 64 * 1024;  // below this a thread cannot even run its C++ start-up
    pthread_attr_setstacksize(&attributes, stackSize < least ? least : stackSize);
  }
  // The handle goes into the table before the thread runs, so it can be waited on at once.
  HANDLE handle = platform::kernel::Insert(thread);
  auto* start = new ThreadStart{thread};
  pthread_t host;
  const int failed = pthread_create(&host, &attributes, RunThread, start);
  pthread_attr_destroy(&attributes);
  if (failed) {
    delete start;
    CloseHandle(handle);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  if (threadId) *threadId = thread->id;
  return handle;
}

BOOL GetExitCodeThread(HANDLE handle, DWORD* exitCode) {
  auto thread = platform::kernel::LookupAs<ThreadObject>(handle);
  if (!thread || !exitCode) {
    if (thread) SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard<std::mutex> hold(thread->lock);
  *exitCode = thread->exitCode;
  return TRUE;
}

DWORD GetCurrentThreadId() {
  if (!currentThreadId) currentThreadId = nextThreadId.fetch_add(1);
  return currentThreadId;
}

void Sleep(DWORD ms) {
  if (ms == INFINITE) {
    for (;;) std::this_thread::sleep_for(std::chrono::hours(24));
  }
  if (ms == 0) std::this_thread::yield();
  else std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

DWORD WaitForSingleObject(HANDLE handle, DWORD ms) {
  auto object = platform::kernel::Lookup(handle);
  if (!object) return WAIT_FAILED;
  return object->Wait(ms);
}

HANDLE CreateEvent(void*, BOOL manualReset, BOOL initialState, const WCHAR* name) {
  if (!name || !*name) {
    auto event = std::make_shared<EventObject>();
    event->manualReset = manualReset != FALSE;
    event->signalled = initialState != FALSE;
    HANDLE handle = platform::kernel::Insert(std::move(event));
    SetLastError(0);
    return handle;
  }
  std::lock_guard<std::mutex> hold(namesLock);
  const std::u16string key(name);
  auto found = namedEvents.find(key);
  if (found != namedEvents.end()) {
    if (std::shared_ptr<EventObject> existing = found->second.lock()) {
      HANDLE handle = platform::kernel::Insert(std::move(existing));
      SetLastError(ERROR_ALREADY_EXISTS);
      return handle;
    }
  }
  auto event = std::make_shared<EventObject>();
  event->manualReset = manualReset != FALSE;
  event->signalled = initialState != FALSE;
  event->name = key;
  namedEvents[key] = event;
  HANDLE handle = platform::kernel::Insert(std::move(event));
  SetLastError(0);
  return handle;
}

HANDLE OpenEvent(DWORD, BOOL, const WCHAR* name) {
  if (!name || !*name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::lock_guard<std::mutex> hold(namesLock);
  auto found = namedEvents.find(std::u16string(name));
  std::shared_ptr<EventObject> event = found == namedEvents.end() ? nullptr : found->second.lock();
  if (!event) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  return platform::kernel::Insert(std::move(event));
}

BOOL SetEvent(HANDLE handle) {
  auto event = platform::kernel::LookupAs<EventObject>(handle);
  if (!event) return FALSE;
  {
    std::lock_guard<std::mutex> hold(event->lock);
    event->signalled = true;
  }
  if (event->manualReset) event->changed.notify_all();
  else event->changed.notify_one();
  return TRUE;
}

BOOL ResetEvent(HANDLE handle) {
  auto event = platform::kernel::LookupAs<EventObject>(handle);
  if (!event) return FALSE;
  std::lock_guard<std::mutex> hold(event->lock);
  event->signalled = false;
  return TRUE;
}
