// The kernel-object table: handle values are keys from a counter that never repeats.
#include "platform/system/handle_table.h"

#include <mutex>
#include <unordered_map>

#include "platform/system/handles.h"
#include "platform/system/threads.h"

namespace platform::kernel {
namespace {

struct Table {
  std::mutex lock;                                               // guards the two below
  std::unordered_map<uintptr_t, std::shared_ptr<Object>> open;   // open handles by value
  uintptr_t nextKey = 0x100;                                     // next handle value; steps by 4
};

// Never destroyed: handles still open at exit must not outlive the registries that
// their objects' destructors use.
Table& TheTable() {
  static Table* table = new Table;
  return *table;
}

}  // namespace

DWORD Object::Wait(DWORD) {
  SetLastError(ERROR_INVALID_HANDLE);
  return WAIT_FAILED;
}

HANDLE Insert(std::shared_ptr<Object> object) {
  Table& table = TheTable();
  std::lock_guard<std::mutex> hold(table.lock);
  const uintptr_t key = table.nextKey;
  table.nextKey += 4;
  table.open.emplace(key, std::move(object));
  return reinterpret_cast<HANDLE>(key);
}

std::shared_ptr<Object> Lookup(HANDLE handle) {
  Table& table = TheTable();
  std::lock_guard<std::mutex> hold(table.lock);
  auto found = table.open.find(reinterpret_cast<uintptr_t>(handle));
  if (found == table.open.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return found->second;
}

size_t OpenHandleCount() {
  Table& table = TheTable();
  std::lock_guard<std::mutex> hold(table.lock);
  return table.open.size();
}

}  // namespace platform::kernel

BOOL CloseHandle(HANDLE handle) {
  std::shared_ptr<platform::kernel::Object> last;  // released outside the lock
  {
    platform::kernel::Table& table = platform::kernel::TheTable();
    std::lock_guard<std::mutex> hold(table.lock);
    auto found = table.open.find(reinterpret_cast<uintptr_t>(handle));
    if (found == table.open.end()) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    last = std::move(found->second);
    table.open.erase(found);
  }
  return TRUE;
}
