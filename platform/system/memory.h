// Memory status and storage space, read from the host: the figures the About box and
// the caches' callers show or check.
#pragma once

#include "platform/base/types.h"

typedef size_t SIZE_T;

struct MEMORYSTATUS {
  DWORD dwLength;          // sizeof(MEMORYSTATUS)
  DWORD dwMemoryLoad;      // 0-100: per cent of physical memory in use
  SIZE_T dwTotalPhys;      // bytes of physical memory
  SIZE_T dwAvailPhys;      // bytes of physical memory available
  SIZE_T dwTotalPageFile;  // bytes that can be committed: memory plus swap
  SIZE_T dwAvailPageFile;  // of which still available
  SIZE_T dwTotalVirtual;   // bytes of address space the process may use
  SIZE_T dwAvailVirtual;   // of which not yet mapped
};

// Fills the record from /proc/meminfo (and the process's own address-space figures).
// Fields that the host does not report are 0.
void GlobalMemoryStatus(MEMORYSTATUS* status);

struct STORE_INFORMATION {
  DWORD dwStoreSize;  // bytes of the store holding the device root, at most 0xFFFFFFFF
  DWORD dwFreeSize;   // bytes free to this user, scaled as dwStoreSize is
};

// The size and free space of the file system that holds the device root. The record
// holds 32 bits, so a larger store reports the largest size and its free space scaled by
// the same factor: the share in use stays true (capping both alike would show a large,
// half-full disk as empty). FALSE with the last error when the root cannot be examined.
BOOL GetStoreInformation(STORE_INFORMATION* info);
