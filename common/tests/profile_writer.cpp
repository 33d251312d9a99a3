// A writer process for the cross-process tests of the profile store. It sets KEY to
// 1, 2 ... COUNT in SECTION of a profile file under the device root ROOT and, after every
// write, reads its own key back; with "anchor" it also checks that the key anchor of
// section fixed still reads 1, which a reader of a half-written file would miss.
//   profile_writer ROOT DEVICE_PATH SECTION KEY COUNT
// Prints "failures N" and ends with code 0 when N is 0.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/profile_store.h"
#include "platform/system/device_path.h"

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr, "usage: profile_writer ROOT DEVICE_PATH SECTION KEY COUNT\n");
    return 2;
  }
  platform::device::SetRoot(argv[1]);
  const std::u16string path = platform::device::Utf16FromUtf8(argv[2]);
  const char* section = argv[3];
  const char* key = argv[4];
  const long count = std::atol(argv[5]);
  long failures = 0;
  for (long i = 1; i <= count; ++i) {
    char value[lineLimit + 1];
    std::snprintf(value, sizeof value, "%ld", i);
    const int written = WriteProfileString(path.c_str(), section, key, value);
    char back[lineLimit + 1] = "";
    const int read = ReadProfileString(path.c_str(), section, key, back);
    char anchor[lineLimit + 1] = "";
    const int fixed = ReadProfileString(path.c_str(), "fixed", "anchor", anchor);
    if (written != PROFILE_DONE || read != PROFILE_DONE || std::strcmp(back, value) != 0 || fixed != PROFILE_DONE ||
        std::strcmp(anchor, "1") != 0) {
      if (failures < 5)
        std::fprintf(stderr, "%s: write %ld gave %d, read back %d \"%s\", anchor %d \"%s\"\n", key, i, written,
                     read, back, fixed, anchor);
      ++failures;
    }
  }
  std::printf("failures %ld\n", failures);
  return failures == 0 ? 0 : 1;
}
