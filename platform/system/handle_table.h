// The process's table of kernel objects behind HANDLE values. Inside the platform only:
// a HANDLE is a key into this table, never a pointer, so a stale or foreign value is
// refused instead of followed.
#pragma once

#include <memory>

#include "platform/base/types.h"

namespace platform::kernel {

// Every kernel object (file, thread, event) derives from this.
struct Object {
  virtual ~Object() = default;
  // Waits up to `ms` milliseconds (INFINITE for no limit) for the object to be signalled;
  // WAIT_OBJECT_0, WAIT_TIMEOUT, or WAIT_FAILED for objects that cannot be waited on.
  virtual DWORD Wait(DWORD ms);
};

// Enters `object` in the table and returns its new handle; never NULL or
// INVALID_HANDLE_VALUE, and a value once closed is never handed out again.
HANDLE Insert(std::shared_ptr<Object> object);

// The object behind `handle`, or null (last error ERROR_INVALID_HANDLE).
std::shared_ptr<Object> Lookup(HANDLE handle);

// The object behind `handle` when it is of kind T, else null with ERROR_INVALID_HANDLE.
template <class T>
std::shared_ptr<T> LookupAs(HANDLE handle) {
  std::shared_ptr<T> object = std::dynamic_pointer_cast<T>(Lookup(handle));
  if (!object) SetLastError(ERROR_INVALID_HANDLE);
  return object;
}

// Number of open handles, for tests that look for leaks.
size_t OpenHandleCount();

}  // namespace platform::kernel
