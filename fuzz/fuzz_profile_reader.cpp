// Fuzz target: the profile store's reader, lister and writer over arbitrary file bytes,
// on a memory file system.
// Besides "no crash, no overrun", it checks what a write promises: after PROFILE_DONE the
// value reads back, after a failure the file is byte for byte what it was, and no
// scratch file is left behind.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

#include "common/profile_store.h"
#include "platform/system/device_path.h"

namespace {

std::string rootDir;      // the temp device root, removed at exit
std::string hostFile;     // the profile file on the host
std::string hostScratch;  // the scratch file beside it
const WCHAR devicePath[] = u"\\plugin.ini";
const int listSlots = 64;  // section names copied per listing; the rest are only counted

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Check(bool holds) {
  if (!holds) __builtin_trap();
}

}  // namespace

// Every input is written, read, rewritten and flushed: on a disk the flushes take most of
// the time, so the files live in memory (/dev/shm) where the machine has it.
std::string ScratchBase() {
  const char* chosen = std::getenv("WENDARO_FUZZ_DIR");
  if (chosen && *chosen) return chosen;
  if (access("/dev/shm", W_OK | X_OK) == 0) return "/dev/shm";
  const char* tmp = std::getenv("TMPDIR");
  return tmp && *tmp ? tmp : "/tmp";
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::string pattern = ScratchBase() + "/fuzz-profile-XXXXXX";
  if (!mkdtemp(pattern.data())) std::abort();
  platform::device::SetRoot(pattern);
  rootDir = pattern;
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(rootDir, ignored);
  });
  hostFile = pattern + "/plugin.ini";
  hostScratch = pattern + "/tarvo_quenby_ini";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string original(reinterpret_cast<const char*>(data), size);
  {
    std::ofstream out(hostFile, std::ios::binary | std::ios::trunc);
    out << original;
  }

  static char buffers[listSlots][lineLimit + 1];
  char* names[listSlots + 1];
  for (int i = 0; i < listSlots; ++i) names[i] = buffers[i];
  names[listSlots] = nullptr;
  const int sections = ListProfileSections(devicePath, names);

  const char* section = sections > 0 ? names[0] : "plugin1";
  char value[lineLimit + 1] = "default";
  for (const char* key : {"name", "TZI", ""}) {
    const int status = ReadProfileString(devicePath, section, key, value);
    Check(status == PROFILE_DONE || status < 0);
    Check(std::strlen(value) <= size_t(lineLimit));
  }

  const int written = WriteProfileString(devicePath, section, "name", "Paris");
  if (written == PROFILE_DONE) {
    char back[lineLimit + 1] = "";
    Check(ReadProfileString(devicePath, section, "name", back) == PROFILE_DONE);
    Check(std::strcmp(back, "Paris") == 0);
  } else {
    Check(Slurp(hostFile) == original);
  }
  std::FILE* scratch = std::fopen(hostScratch.c_str(), "rb");
  Check(scratch == nullptr);
  return 0;
}
