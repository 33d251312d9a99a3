// A library for the loader's tests. Its entry appends "attach" or "detach" to the file
// named by $LOADER_TEST_LOG and refuses to load while $LOADER_TEST_REFUSE is set; it
// carries string 1 and exports ordinals 7 and 9. Built without LOADER_TEST_DECLARE it is
// a shared object that never declares itself.
#include <cstdio>
#include <cstdlib>

#include "platform/shell/library.h"
#include "platform/window/resources.h"

#ifdef LOADER_TEST_DECLARE
namespace {

void Log(const char* what) {
  if (const char* file = std::getenv("LOADER_TEST_LOG")) {
    if (FILE* out = std::fopen(file, "a")) {
      std::fprintf(out, "%s\n", what);
      std::fclose(out);
    }
  }
}

BOOL Entry(HINSTANCE, DWORD reason, void*) {
  Log(reason == DLL_PROCESS_ATTACH ? "attach" : "detach");
  return reason != DLL_PROCESS_ATTACH || !std::getenv("LOADER_TEST_REFUSE");
}

void AddResources(HINSTANCE module) { platform::resources::AddString(module, 1, u"Loader test"); }

INT_PTR Seven() { return 7; }
INT_PTR Nine() { return 9; }

const platform::library::Export exports[] = {{7, Seven}, {9, Nine}};

}  // namespace

PLATFORM_LIBRARY(Entry, AddResources, exports);
#else
extern "C" int LoaderTestUndeclared() { return 1; }
#endif
