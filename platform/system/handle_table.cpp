// The kernel-object table: handle values are keys from a counter that never repeats.
#include "platform/system/handle_table.h"

#include <mutex>
#include <unordered_map>

#include "platform/system/handles.h"
#include "platform/system/threads.h"

namespace platform::kernel {
namespace {

std::mutex tableLock;                                          // guards the two below
std::unordered_map<uintptr_t, std::shared_ptr<Object>> table;  // open handles by value
uintptr_t nextKey = 0x100;                                     // next handle value; steps by 4

}  // namespace

DWORD Object::Wait(DWORD) {
  SetLastError(ERROR_INVALID_HANDLE);
  return WAIT_FAILED;
}

HANDLE Insert(std::shared_ptr<Object> object) {
  std::lock_guard<std::mutex> hold(tableLock);
  const uintptr_t key = nextKey;
  nextKey += 4;
  table.emplace(key, std::move(object));
  return reinterpret_cast<HANDLE>(key);
}

std::shared_ptr<Object> Lookup(HANDLE handle) {
  std::lock_guard<std::mutex> hold(tableLock);
  auto found = table.find(reinterpret_cast<uintptr_t>(handle));
  if (found == table.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return found->second;
}

size_t OpenHandleCount() {
  std::lock_guard<std::mutex> hold(tableLock);
  return table.size();
}

}  // namespace platform::kernel

BOOL CloseHandle(HANDLE handle) {
  std::shared_ptr<platform::kernel::Object> last;  // released outside the lock
  {
    std::lock_guard<std::mutex> hold(platform::kernel::tableLock);
    auto found = platform::kernel::table.find(reinterpret_cast<uintptr_t>(handle));
    if (found == platform::kernel::table.end()) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    last = std::move(found->second);
    platform::kernel::table.erase(found);
  }
  return TRUE;
}
