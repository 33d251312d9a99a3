// The calling thread's last error code.
#include "platform/base/types.h"

namespace {
thread_local DWORD lastError = 0;  // set by the system services on failure
}

DWORD GetLastError() { return lastError; }
void SetLastError(DWORD error) { lastError = error; }
