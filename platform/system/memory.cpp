// Memory status from /proc and store information from the device root's file system.
#include "platform/system/memory.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/resource.h>
#include <sys/statvfs.h>

#include "platform/system/device_path.h"

namespace {

// Reads "Name: value kB" fields of a /proc file; missing fields stay 0.
void ReadKilobytes(const char* file, const char* const* names, unsigned long long* values, int count) {
  for (int i = 0; i < count; ++i) values[i] = 0;
  FILE* in = std::fopen(file, "re");
  if (!in) return;
  char line[256];
  while (std::fgets(line, sizeof line, in)) {
    for (int i = 0; i < count; ++i) {
      const size_t length = std::strlen(names[i]);
      if (std::strncmp(line, names[i], length) == 0 && line[length] == ':') {
        unsigned long long kb = 0;
        if (std::sscanf(line + length + 1, "%llu", &kb) == 1) values[i] = kb * 1024ULL;
      }
    }
  }
  std::fclose(in);
}

DWORD Saturate32(unsigned long long value) { return value > 0xFFFFFFFFULL ? 0xFFFFFFFFu : DWORD(value); }

}  // namespace

void GlobalMemoryStatus(MEMORYSTATUS* status) {
  if (!status) return;
  static const char* const memNames[] = {"MemTotal", "MemAvailable", "SwapTotal", "SwapFree"};
  unsigned long long mem[4];
  ReadKilobytes("/proc/meminfo", memNames, mem, 4);
  static const char* const selfNames[] = {"VmSize"};
  unsigned long long self[1];
  ReadKilobytes("/proc/self/status", selfNames, self, 1);

  std::memset(status, 0, sizeof *status);
  status->dwLength = sizeof *status;
  status->dwTotalPhys = SIZE_T(mem[0]);
  status->dwAvailPhys = SIZE_T(mem[1] < mem[0] ? mem[1] : mem[0]);
  status->dwTotalPageFile = SIZE_T(mem[0] + mem[2]);
  status->dwAvailPageFile = SIZE_T(status->dwAvailPhys + (mem[3] < mem[2] ? mem[3] : mem[2]));
  if (mem[0] > 0)
    status->dwMemoryLoad = DWORD((mem[0] - status->dwAvailPhys) * 100 / mem[0]);

  // Address space: the process's limit when it has one, else the user half of a 48-bit space.
  struct rlimit limit {};
  unsigned long long total = sizeof(void*) == 8 ? (1ULL << 47) : (1ULL << 31);
  if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < total)
    total = limit.rlim_cur;
  status->dwTotalVirtual = SIZE_T(total);
  status->dwAvailVirtual = SIZE_T(self[0] < total ? total - self[0] : 0);
}

BOOL GetStoreInformation(STORE_INFORMATION* info) {
  if (!info) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  struct statvfs fs {};
  if (statvfs(platform::device::Root().c_str(), &fs) != 0) {
    SetLastError(errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND : ERROR_ACCESS_DENIED);
    return FALSE;
  }
  const unsigned long long unit = fs.f_frsize ? fs.f_frsize : fs.f_bsize;
  const unsigned long long size = static_cast<unsigned long long>(fs.f_blocks) * unit;
  unsigned long long free = static_cast<unsigned long long>(fs.f_bavail) * unit;
  if (free > size) free = size;
  if (size > 0xFFFFFFFFULL)
    free = static_cast<unsigned long long>(static_cast<long double>(free) * 0xFFFFFFFFULL / size);
  info->dwStoreSize = Saturate32(size);
  info->dwFreeSize = Saturate32(free);
  return TRUE;
}
