// The library loader: device paths of libraries mapped to this build's shared objects,
// the declaration a library makes while it is mapped, load counts, entry calls and the
// export table by ordinal.
#include "platform/shell/library.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/shell/internal.h"
#include "platform/system/device_root.h"
#include "platform/window/resources.h"

namespace platform::library {
namespace {

struct Loaded {
  void* handle;           // from dlopen
  Image image;            // what the library declared
  std::string file;       // the host file
  int count;              // LoadLibrary calls not yet undone
};

std::recursive_mutex loaderLock;                 // guards everything below; entries may load libraries
std::map<HINSTANCE, Loaded> loaded;              // by module handle
std::map<void*, Image> declaredBy;               // every image ever declared, by dlopen handle
thread_local const Image* declaring = nullptr;   // set by Declare during a dlopen on this thread

std::string DirectoryOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash);
}

// Where this build keeps its libraries: beside the platform library when installed,
// in lib/ beside bin/ in the build tree.
std::vector<std::string> LibraryDirectories() {
  std::vector<std::string> dirs;
  Dl_info self{};
  if (dladdr(reinterpret_cast<void*>(&Declare), &self) && self.dli_fname && self.dli_fname[0] == '/')
    dirs.push_back(DirectoryOf(self.dli_fname));
  const std::string programs = device::ExecutableDirectory();
  if (!programs.empty()) dirs.push_back(DirectoryOf(programs) + "/lib");
  return dirs;
}

bool RegularFile(const std::string& path) {
  struct stat st{};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool FindLibraryFile(const WCHAR* devicePath, std::string* file) {
  std::string name;
  if (!devicePath || !shell::NameInProgramDirectory(devicePath, u".dll", &name)) return false;
  for (const std::string& dir : LibraryDirectories()) {
    const std::string candidate = dir + "/lib" + name + ".so";
    if (RegularFile(candidate)) {
      *file = candidate;
      return true;
    }
  }
  return false;
}

// Maps the file and takes the image it declared, now or at an earlier mapping that the
// system kept (a library that was never really unmapped runs no initialiser again).
void* Map(const std::string& file, Image* image) {
  declaring = nullptr;
  void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  const Image* declared = declaring;
  declaring = nullptr;
  if (!handle) {
    SetLastError(ERROR_BAD_EXE_FORMAT);
    return nullptr;
  }
  if (declared) declaredBy[handle] = *declared;
  auto known = declaredBy.find(handle);
  if (known == declaredBy.end()) {
    dlclose(handle);
    SetLastError(ERROR_BAD_EXE_FORMAT);
    return nullptr;
  }
  *image = known->second;
  return handle;
}

// Unmaps the file; an image whose library the system really unmapped is forgotten.
void Unmap(void* handle, const std::string& file) {
  dlclose(handle);
  if (void* still = dlopen(file.c_str(), RTLD_NOW | RTLD_NOLOAD)) {
    dlclose(still);
    return;
  }
  declaredBy.erase(handle);
}

Loaded* Find(HINSTANCE module) {
  auto it = loaded.find(module);
  return it == loaded.end() ? nullptr : &it->second;
}

}  // namespace

void Declare(const Image* image) { declaring = image; }

}  // namespace platform::library

using namespace platform::library;
namespace res = platform::resources;

HINSTANCE LoadLibrary(const WCHAR* devicePath) {
  std::lock_guard<std::recursive_mutex> hold(loaderLock);
  std::string file;
  if (!FindLibraryFile(devicePath, &file)) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  for (auto& [module, library] : loaded) {
    if (library.file == file) {
      ++library.count;
      return module;
    }
  }
  Image image{};
  void* handle = Map(file, &image);
  if (!handle) return nullptr;
  const size_t slash = file.rfind('/');
  HINSTANCE module = res::CreateModule(file.c_str() + slash + 1);
  if (image.addResources) image.addResources(module);
  loaded[module] = Loaded{handle, image, file, 1};
  if (image.entry && !image.entry(module, DLL_PROCESS_ATTACH, nullptr)) {
    image.entry(module, DLL_PROCESS_DETACH, nullptr);
    loaded.erase(module);
    res::DestroyModule(module);
    Unmap(handle, file);
    SetLastError(ERROR_DLL_INIT_FAILED);
    return nullptr;
  }
  return module;
}

FARPROC GetProcAddress(HINSTANCE module, const WCHAR* procName) {
  std::lock_guard<std::recursive_mutex> hold(loaderLock);
  const Loaded* library = Find(module);
  if (!library) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if (procName && IS_INTRESOURCE(procName)) {
    const WORD ordinal = WORD(ULONG_PTR(procName));
    for (size_t i = 0; i < library->image.exportCount; ++i)
      if (library->image.exports[i].ordinal == ordinal) return library->image.exports[i].proc;
  }
  SetLastError(ERROR_PROC_NOT_FOUND);
  return nullptr;
}

BOOL FreeLibrary(HINSTANCE module) {
  std::lock_guard<std::recursive_mutex> hold(loaderLock);
  Loaded* library = Find(module);
  if (!library) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (--library->count > 0) return TRUE;
  const Loaded last = *library;
  loaded.erase(module);
  if (last.image.entry) last.image.entry(module, DLL_PROCESS_DETACH, nullptr);
  res::DestroyModule(module);
  Unmap(last.handle, last.file);
  return TRUE;
}
