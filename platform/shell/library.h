// Libraries of this build loaded by device path, their entry on load and unload, and
// their exports found by ordinal. Declared from the platform's documented behaviour.
//
// A library names itself to the loader instead of exporting symbols: while LoadLibrary
// maps it, the library declares (PLATFORM_LIBRARY) its entry procedure, its resource
// table and its export table of ordinals. The loader then gives it a module handle with
// that resource table and calls its entry. Nothing is looked up by name.
//
// Device path "\Program Files\Tarvo\Wendaro\NAME.dll" names the library libNAME.so of
// this build: beside the platform library (an installed build), or in lib/ beside the
// programs' bin/ (the build tree). Nothing under the device root itself is ever loaded,
// so no file that a run or a user wrote there can become code.
#pragma once

#include <cstddef>

#include "platform/base/types.h"

#define DLL_PROCESS_DETACH 0
#define DLL_PROCESS_ATTACH 1

#define ERROR_MOD_NOT_FOUND 126
#define ERROR_PROC_NOT_FOUND 127
#define ERROR_BAD_EXE_FORMAT 193
#define ERROR_DLL_INIT_FAILED 1114

typedef INT_PTR (*FARPROC)();
// The library entry: called with DLL_PROCESS_ATTACH once the library is mapped (FALSE
// refuses the load) and with DLL_PROCESS_DETACH before it is unmapped.
typedef BOOL (*DLLENTRY)(HINSTANCE module, DWORD reason, void* reserved);

// Maps the library and runs its entry; a second load of the same library returns the
// same module and only counts. NULL with the last error: ERROR_MOD_NOT_FOUND (no such
// library of this build), ERROR_BAD_EXE_FORMAT (not a library that declares itself),
// ERROR_DLL_INIT_FAILED (its entry refused).
HINSTANCE LoadLibrary(const WCHAR* devicePath);
// The export with ordinal `procName` (MAKEINTRESOURCE(n)). Exports have no names, so a
// name finds nothing. NULL with ERROR_PROC_NOT_FOUND, or ERROR_INVALID_HANDLE for a
// module that is not a loaded library.
FARPROC GetProcAddress(HINSTANCE module, const WCHAR* procName);
// Undoes one LoadLibrary; the last one runs the entry's detach, forgets the resource
// table and unmaps the library. Windows of its classes must be gone by then.
BOOL FreeLibrary(HINSTANCE module);

namespace platform::library {

struct Export {
  WORD ordinal;
  FARPROC proc;
};

// What a library declares about itself.
struct Image {
  DLLENTRY entry;                            // may be null
  void (*addResources)(HINSTANCE module);    // fills the module's resource table; may be null
  const Export* exports;
  size_t exportCount;
};

// Called by PLATFORM_LIBRARY while the library is being mapped.
void Declare(const Image* image);

// An export table holds procedures of every type as FARPROC; these convert a procedure
// to its entry and a found entry back to the procedure's own type.
template <typename Proc>
FARPROC AsExport(Proc* proc) {
  return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(proc));
}
template <typename ProcPointer>
ProcPointer AsProc(FARPROC proc) {
  return reinterpret_cast<ProcPointer>(reinterpret_cast<void (*)()>(proc));
}

}  // namespace platform::library

// Once, at namespace scope in the library: PLATFORM_LIBRARY(entry, addResources, exports),
// with `exports` an array of platform::library::Export.
#define PLATFORM_LIBRARY(entry, addResources, exports)                                         \
  static const platform::library::Image platformLibraryImage = {                               \
      entry, addResources, exports, sizeof(exports) / sizeof((exports)[0])};                    \
  [[maybe_unused]] static const bool platformLibraryDeclared = (platform::library::Declare(&platformLibraryImage), true)
