// Shell execution with the verb "open": a document goes to the desktop's opener, a device
// program path starts that program of this build. Children are started with
// posix_spawnp and an argument vector, never through a shell, and reaped later.
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/backends/backend.h"
#include "platform/controls/controls.h"
#include "platform/system/below_root.h"
#include "platform/system/device_path.h"
#include "platform/system/device_root.h"
#include "platform/shell/internal.h"

extern char** environ;

namespace platform::shell {
namespace {

std::vector<pid_t> children;  // started and not yet reaped
std::string missingOpener;    // the opener that the last call could not start, if any
std::string failedOpener;     // the opener that the last call saw end with an error
int failedOpenerCode = 0;     // its exit code

// An opener that cannot open a document (xdg-open on a desktop without a browser) says so
// by ending at once with an error; one that can hands the document on, or shows it itself
// for as long as it is open. So it is waited for this long at most.
constexpr int kOpenerVerdictMs = 1000;

constexpr const char* kDefaultOpener = "xdg-open";  // the desktop's opener, from xdg-utils

constexpr const WCHAR* kProgramPrefix = u"\\program files\\tarvo\\wendaro\\";

bool SameVerb(const WCHAR* verb) {
  if (!verb || !*verb) return true;
  return LowerText(verb) == u"open";
}

}  // namespace

bool NameInProgramDirectory(const WCHAR* file, const std::u16string& extension, std::string* name) {
  std::u16string lower = LowerText(file);
  for (WCHAR& c : lower)
    if (c == u'/') c = u'\\';
  const std::u16string prefix = kProgramPrefix;
  const size_t tail = extension.size();
  if (lower.size() <= prefix.size() + tail || lower.compare(0, prefix.size(), prefix) != 0) return false;
  if (lower.compare(lower.size() - tail, tail, extension) != 0) return false;
  const std::u16string original = std::u16string(file).substr(prefix.size(), lower.size() - prefix.size() - tail);
  name->clear();
  for (WCHAR c : original) {
    const bool fine = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
                      c == u'_' || c == u'-';
    if (!fine) return false;
    name->push_back(char(c));
  }
  return !name->empty();
}

namespace {

// The platform options a started program of this build shares with this run: the same
// device, screen and window scale. How this run is driven (headless, a script) and its
// clock stay its own.
std::vector<std::string> PassedOptions() {
  const backend::Options& started = StartOptions();
  const win::State& s = win::S();
  return {"--root", device::Root(),
          "--screen", std::to_string(s.screen.width) + "x" + std::to_string(s.screen.height),
          "--dpi", std::to_string(s.dpi),
          "--zoom", std::to_string(started.zoom)};
}

bool Spawn(const std::string& program, const std::vector<std::string>& args, DWORD* error, pid_t* started = nullptr) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
  if (rc != 0) {
    *error = rc == ENOENT ? ERROR_FILE_NOT_FOUND : rc == EACCES ? ERROR_ACCESS_DENIED : ERROR_NO_ASSOCIATION;
    return false;
  }
  children.push_back(pid);
  if (started) *started = pid;
  return true;
}

// The exit code of child `pid` if it ends with an error within kOpenerVerdictMs, else 0
// (it is still running, or it ended well); a child that ended is reaped here.
int EarlyFailure(pid_t pid) {
  for (int waited = 0; waited <= kOpenerVerdictMs; waited += 10) {
    int status = 0;
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) {
      std::erase(children, pid);
      if (WIFEXITED(status)) return WEXITSTATUS(status);
      return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : 0;
    }
    if (done < 0) return 0;
    usleep(10000);
  }
  return 0;
}

bool RegularFile(const std::string& path) {
  struct stat st{};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool Execute(const SHELLEXECUTEINFO* info, DWORD* error) {
  if (!info->lpFile || !*info->lpFile) {
    *error = ERROR_FILE_NOT_FOUND;
    return false;
  }
  if (!SameVerb(info->lpVerb)) {
    *error = ERROR_NO_ASSOCIATION;
    return false;
  }
  std::string name;
  if (NameInProgramDirectory(info->lpFile, u".exe", &name)) {
    const std::string dir = device::ExecutableDirectory();
    const std::string program = dir + "/" + name;
    if (dir.empty() || access(program.c_str(), X_OK) != 0 || !RegularFile(program)) {
      *error = ERROR_FILE_NOT_FOUND;
      return false;
    }
    std::vector<std::string> args = PassedOptions();
    // A program's parameters are its own: after the platform options and "--", so that
    // none of them is taken for one.
    if (info->lpParameters && *info->lpParameters) {
      args.push_back("--");
      args.push_back(device::Utf8FromUtf16(info->lpParameters));
    }
    return Spawn(program, args, error);
  }
  std::string host;
  device::HostFd document;  // a regular file below the root, reached through no link out of it
  if (!device::ToHostPath(info->lpFile, &host) || device::OpenDeviceFile(info->lpFile, O_RDONLY, 0, &document)) {
    *error = ERROR_FILE_NOT_FOUND;
    return false;
  }
  // A document opens with the desktop's opener; what the caller names as a viewer (a
  // device program) has no meaning here.
  // A relative device root gives a relative path; "./" keeps it from reading as an option.
  if (host[0] != '/') host = "./" + host;
  const char* named = std::getenv("WENDARO_OPENER");
  const std::string opener = named && *named ? named : kDefaultOpener;
  pid_t pid = 0;
  if (Spawn(opener, {host}, error, &pid)) {
    failedOpenerCode = EarlyFailure(pid);
    if (!failedOpenerCode) return true;
    failedOpener = opener;
    *error = ERROR_NO_ASSOCIATION;
    return false;
  }
  // The document is there; what is missing is the program that opens it.
  if (*error == ERROR_FILE_NOT_FOUND || *error == ERROR_ACCESS_DENIED) *error = ERROR_NO_ASSOCIATION;
  missingOpener = opener;
  return false;
}

// What the user reads when a call fails without SEE_MASK_FLAG_NO_UI: the reason first.
std::u16string FailureText(DWORD error, const WCHAR* file) {
  const std::u16string name = file ? file : u"";
  if (!missingOpener.empty()) {
    const std::u16string opener = device::Utf16FromUtf8(missingOpener.c_str());
    return missingOpener == kDefaultOpener
               ? u"No program to open documents is installed: " + opener +
                     u" was not found. Install xdg-utils, or name one in WENDARO_OPENER."
               : u"The document opener " + opener + u" (WENDARO_OPENER) could not be started.";
  }
  if (!failedOpener.empty())
    return u"The document opener " + device::Utf16FromUtf8(failedOpener.c_str()) +
           (failedOpener == kDefaultOpener ? u"" : u" (WENDARO_OPENER)") +
           u" could not open the document: it ended with code " +
           device::Utf16FromUtf8(std::to_string(failedOpenerCode).c_str()) + u".";
  if (error == ERROR_FILE_NOT_FOUND) return u"Not found: " + name;
  if (error == ERROR_ACCESS_DENIED) return u"May not be opened: " + name;
  return u"Nothing here opens " + name;
}

}  // namespace

void ReapChildren() {
  for (auto it = children.begin(); it != children.end();) {
    int status = 0;
    const pid_t done = waitpid(*it, &status, WNOHANG);
    if (done == *it || (done < 0 && errno == ECHILD)) it = children.erase(it);
    else ++it;
  }
}

}  // namespace platform::shell

using namespace platform::shell;

BOOL ShellExecuteEx(SHELLEXECUTEINFO* info) {
  ReapChildren();
  if (!info || info->cbSize < sizeof(SHELLEXECUTEINFO)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  info->hProcess = nullptr;
  missingOpener.clear();
  failedOpener.clear();
  DWORD error = ERROR_SUCCESS;
  if (Execute(info, &error)) {
    info->hInstApp = HINSTANCE(ULONG_PTR(42));
    SetLastError(ERROR_SUCCESS);
    return TRUE;
  }
  info->hInstApp = HINSTANCE(ULONG_PTR(error == ERROR_FILE_NOT_FOUND  ? SE_ERR_FNF
                                       : error == ERROR_ACCESS_DENIED ? SE_ERR_ACCESSDENIED
                                                                      : SE_ERR_NOASSOC));
  if (!(info->fMask & SEE_MASK_FLAG_NO_UI))
    MessageBox(info->hwnd, FailureText(error, info->lpFile).c_str(), u"Error", MB_OK | MB_ICONERROR);
  SetLastError(error);
  return FALSE;
}
