// Fuzz target: the text conversions between the profile files' 8-bit text and UTF-16.
// Each output buffer is exactly length + 1 units on the heap, so a unit written past it
// is caught; every byte comes back unchanged, and every code unit keeps its low 8 bits.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "common/profile_store.h"

namespace {

void Check(bool holds) {
  if (!holds) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // As 8-bit text: up to the first NUL.
  const size_t narrowLength = strnlen(reinterpret_cast<const char*>(data), size);
  std::unique_ptr<char[]> narrow(new char[narrowLength + 1]);
  std::memcpy(narrow.get(), data, narrowLength);
  narrow[narrowLength] = '\0';
  std::unique_ptr<WCHAR[]> wide(new WCHAR[narrowLength + 1]);
  WideFromNarrow(narrow.get(), wide.get());
  std::unique_ptr<char[]> back(new char[narrowLength + 1]);
  NarrowFromWide(wide.get(), back.get());
  Check(std::memcmp(back.get(), narrow.get(), narrowLength + 1) == 0);

  // As UTF-16 text: pairs of bytes up to the first 0 unit.
  size_t units = 0;
  while (units < size / 2 && (data[2 * units] | data[2 * units + 1])) ++units;
  std::unique_ptr<WCHAR[]> text(new WCHAR[units + 1]);
  for (size_t i = 0; i < units; ++i) text[i] = WCHAR(data[2 * i] | data[2 * i + 1] << 8);
  text[units] = 0;
  std::unique_ptr<char[]> bytes(new char[units + 1]);
  NarrowFromWide(text.get(), bytes.get());
  Check(bytes[units] == '\0');
  for (size_t i = 0; i < units; ++i) Check(static_cast<unsigned char>(bytes[i]) == (text[i] & 0xFF));
  return 0;
}
