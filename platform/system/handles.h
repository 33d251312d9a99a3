// Kernel-object handles as the system's code sees them: files, threads and events are
// all closed with CloseHandle.
#pragma once

#include "platform/base/types.h"

// Releases one handle. The object itself goes when its last handle is closed (a thread
// keeps running; an event lives on while another handle holds it). FALSE with
// ERROR_INVALID_HANDLE for a value that is not an open handle.
BOOL CloseHandle(HANDLE handle);
