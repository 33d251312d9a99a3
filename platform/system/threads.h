// Threads, events and waiting: the handheld's kernel objects for running work beside
// the interface thread and signalling between threads. Handles close with CloseHandle.
//
// Waits and sleeps run on the host's time, not the device clock: a virtual device
// clock stands still while nothing advances it, and a wait must still end.
#pragma once

#include "platform/base/types.h"
#include "platform/system/handles.h"

#define INFINITE 0xFFFFFFFFu
#define WAIT_OBJECT_0 0x00000000u
#define WAIT_TIMEOUT 0x00000102u
#define WAIT_FAILED 0xFFFFFFFFu
#define STILL_ACTIVE 0x00000103u  // exit code of a thread that is still running
#define EVENT_ALL_ACCESS 0x001F0003u

typedef DWORD (*LPTHREAD_START_ROUTINE)(void* parameter);

// Starts `startAddress(parameter)` on a new thread. `stackSize` 0 takes the default;
// creation flags other than 0 are refused (ERROR_INVALID_PARAMETER). NULL on failure.
// The thread's return value becomes its exit code. *threadId (may be NULL) gets its id.
HANDLE CreateThread(void* securityAttributes, size_t stackSize, LPTHREAD_START_ROUTINE startAddress,
                    void* parameter, DWORD creationFlags, DWORD* threadId);

// STILL_ACTIVE while the thread runs, then its exit code. FALSE for a non-thread handle.
BOOL GetExitCodeThread(HANDLE thread, DWORD* exitCode);

DWORD GetCurrentThreadId();   // nonzero, unique among the process's threads
void Sleep(DWORD ms);

// Waits for a thread to end or an event to be set. WAIT_OBJECT_0, WAIT_TIMEOUT, or
// WAIT_FAILED (last error ERROR_INVALID_HANDLE) for anything else. A successful wait on
// an auto-reset event resets it.
DWORD WaitForSingleObject(HANDLE handle, DWORD ms);

// A manual-reset or auto-reset event. With a name, a second creation returns a new
// handle to the same event (its state and kind unchanged) with ERROR_ALREADY_EXISTS;
// the name lives while any handle to the event is open. NULL on failure.
HANDLE CreateEvent(void* securityAttributes, BOOL manualReset, BOOL initialState, const WCHAR* name);

// A new handle to the named event, or NULL with ERROR_FILE_NOT_FOUND when there is none.
HANDLE OpenEvent(DWORD desiredAccess, BOOL inheritHandle, const WCHAR* name);

BOOL SetEvent(HANDLE event);    // signalled: wakes all waiters (manual) or one (auto-reset)
BOOL ResetEvent(HANDLE event);  // not signalled
