// The single-instance service: every process of this build listens on a Unix socket in
// the user's private runtime directory, named by its pid and scoped by its device root,
// so that FindWindow can find a window of the same user's other process by class and
// title and SetForegroundWindow can bring it forward. Peers are checked by credentials.
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/backends/backend.h"
#include "platform/system/device_path.h"
#include "platform/shell/internal.h"

namespace platform::shell {
namespace {

constexpr size_t kMaxRequest = 2048;  // longer requests are refused
constexpr size_t kMaxName = 256;      // class names and titles, in UTF-16 units
constexpr int kTimeoutMs = 2000;      // a peer that does not answer in time is passed over

// Remote handles: a range no local handle reaches, 4 apart so the lowest bit stays free.
constexpr ULONG_PTR kRemoteBase = ULONG_PTR(0x7A000000) << (sizeof(ULONG_PTR) > 4 ? 32 : 0);
constexpr size_t kMaxRemotes = 4096;

struct Remote {
  std::string socket;
  uint64_t id;       // the window's handle in that process
};

struct Service {
  std::string directory;       // the user's socket directory
  std::string prefix;          // "<root hash>-": sockets of processes on the same device root
  std::string path;            // this process's socket
  int listener = -1;
  int wake[2] = {-1, -1};      // written to stop the listener
  std::thread thread;
  std::atomic<bool> stopping{false};
  std::atomic<bool> handing{false};  // the listener waits for the interface thread
  std::atomic<bool> finished{false};

  // A process that ends without stopping the platform leaves no running thread behind to
  // abort its exit, and no socket.
  ~Service() {
    if (thread.joinable()) thread.detach();
    if (listener >= 0) unlink(path.c_str());
  }
};

Service service;
std::mutex remotesLock;
std::vector<Remote> remotes;   // index i is handle kRemoteBase + 4 i

std::string RootHash() {
  // The same directory however it was named ("data", "./data/", a link to it).
  std::string root = device::Root();
  if (char* real = realpath(root.c_str(), nullptr)) {
    root = real;
    std::free(real);
  }
  uint64_t h = 1469598103934665603ull;  // FNV-1a over the device root's path
  for (unsigned char c : root) {
    h ^= c;
    h *= 1099511628211ull;
  }
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
  return text;
}

// The user's own directory for the sockets: created private, refused when it is not a
// directory of this user that only this user can write.
bool SocketDirectory(std::string* out) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  std::string dir = (runtime && runtime[0] == '/') ? std::string(runtime) + "/tarvo-wendaro"
                                                   : "/tmp/tarvo-wendaro-" + std::to_string(getuid());
  if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat st{};
  if (lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid() ||
      (st.st_mode & (S_IWGRP | S_IWOTH)))
    return false;
  *out = dir;
  return true;
}

bool FillAddress(const std::string& path, sockaddr_un* address) {
  std::memset(address, 0, sizeof *address);
  address->sun_family = AF_UNIX;
  if (path.size() >= sizeof address->sun_path) return false;
  std::memcpy(address->sun_path, path.c_str(), path.size() + 1);
  return true;
}

bool SameUser(int fd) {
  ucred peer{};
  socklen_t size = sizeof peer;
  return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == getuid();
}

void SetTimeouts(int fd) {
  timeval t{kTimeoutMs / 1000, (kTimeoutMs % 1000) * 1000};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &t, sizeof t);
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &t, sizeof t);
}

bool WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = send(fd, text.data() + done, text.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += size_t(n);
  }
  return true;
}

// One line, without its newline; false when it does not fit in `limit` or does not come.
bool ReadLine(int fd, size_t limit, std::string* line) {
  line->clear();
  char c = 0;
  for (;;) {
    const ssize_t n = recv(fd, &c, 1, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    if (c == '\n') return true;
    if (line->size() >= limit) return false;
    line->push_back(c);
  }
}

// Text crosses as hex of its UTF-16 units, so that nothing in it can break the protocol;
// "-" stands for no text (any name matches).
std::string EncodeText(const WCHAR* text) {
  if (!text) return "-";
  std::string out;
  char unit[5];
  for (size_t i = 0; text[i] && i < kMaxName; ++i) {
    std::snprintf(unit, sizeof unit, "%04x", unsigned(text[i]));
    out += unit;
  }
  return out.empty() ? "=" : out;  // "=": the empty text
}

bool DecodeText(const std::string& code, bool* any, std::u16string* text) {
  text->clear();
  *any = code == "-";
  if (*any || code == "=") return true;
  if (code.size() % 4 || code.size() / 4 > kMaxName) return false;
  for (size_t i = 0; i < code.size(); i += 4) {
    char* end = nullptr;
    const std::string unit = code.substr(i, 4);
    const unsigned long v = std::strtoul(unit.c_str(), &end, 16);
    if (*end || v == 0) return false;
    text->push_back(WCHAR(v));
  }
  return true;
}

bool ParseId(const std::string& text, uint64_t* id) {
  if (text.empty() || text.size() > 16) return false;
  char* end = nullptr;
  const unsigned long long v = std::strtoull(text.c_str(), &end, 16);
  if (*end) return false;
  *id = v;
  return true;
}

// On the interface thread: a top-level window of this process by class and title.
HWND FindLocal(bool anyClass, const std::u16string& className, bool anyTitle, const std::u16string& title) {
  const std::u16string wantClass = LowerText(className), wantTitle = LowerText(title);
  for (win::Window* t : win::S().topLevels) {
    if (t->destroying) continue;
    if (!anyClass && LowerText(t->className) != wantClass) continue;
    if (!anyTitle && LowerText(t->text) != wantTitle) continue;
    return t->handle;
  }
  return nullptr;
}

LRESULT OnInterfaceThread(std::function<LRESULT()> work) {
  service.handing = true;
  LRESULT result = service.stopping ? 0 : win::RunOnInterfaceThread(std::move(work));
  service.handing = false;
  return result;
}

std::string Answer(const std::string& request) {
  const size_t space = request.find(' ');
  const std::string verb = request.substr(0, space);
  const std::string rest = space == std::string::npos ? "" : request.substr(space + 1);
  if (verb == "find") {
    const size_t split = rest.find(' ');
    if (split == std::string::npos) return "bad\n";
    bool anyClass = false, anyTitle = false;
    std::u16string className, title;
    if (!DecodeText(rest.substr(0, split), &anyClass, &className) ||
        !DecodeText(rest.substr(split + 1), &anyTitle, &title))
      return "bad\n";
    const LRESULT found = OnInterfaceThread([&]() -> LRESULT {
      return LRESULT(FindLocal(anyClass, className, anyTitle, title));
    });
    if (!found) return "none\n";
    char line[40];
    std::snprintf(line, sizeof line, "win %llx\n", static_cast<unsigned long long>(found));
    return line;
  }
  uint64_t id = 0;
  if (verb == "raise" && ParseId(rest, &id)) {
    const LRESULT done = OnInterfaceThread([id]() -> LRESULT {
      const HWND plain = HWND(ULONG_PTR(id) & ~ULONG_PTR(1));
      if (!win::FromHandle(plain) || !win::IsTopLevel(win::FromHandle(plain))) return 0;
      if (!SetForegroundWindow(HWND(ULONG_PTR(id)))) return 0;
      if (win::S().backend) win::S().backend->BringToFront();
      return 1;
    });
    return done ? "ok\n" : "no\n";
  }
  if (verb == "alive" && ParseId(rest, &id)) {
    const LRESULT alive = OnInterfaceThread([id]() -> LRESULT { return IsWindow(HWND(ULONG_PTR(id))); });
    return alive ? "yes\n" : "no\n";
  }
  return "bad\n";
}

void Listen() {
  for (;;) {
    pollfd fds[2] = {{service.listener, POLLIN, 0}, {service.wake[0], POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (fds[1].revents || service.stopping) break;
    if (!(fds[0].revents & POLLIN)) continue;
    const int peer = accept4(service.listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (peer < 0) continue;
    // Only this user's processes may ask anything.
    if (SameUser(peer)) {
      SetTimeouts(peer);
      std::string request;
      if (ReadLine(peer, kMaxRequest, &request)) WriteAll(peer, Answer(request));
    }
    close(peer);
  }
  service.finished = true;
}

// Connects to a peer's socket; a socket nobody listens on any more is removed.
int Connect(const std::string& path) {
  sockaddr_un address{};
  if (!FillAddress(path, &address)) return -1;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  SetTimeouts(fd);  // before connecting: a peer with a full backlog would hold us up
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    if (errno == ECONNREFUSED) unlink(path.c_str());
    close(fd);
    return -1;
  }
  if (!SameUser(fd)) {
    close(fd);
    return -1;
  }
  return fd;
}

bool Ask(const std::string& path, const std::string& request, std::string* reply) {
  const int fd = Connect(path);
  if (fd < 0) return false;
  const bool ok = WriteAll(fd, request) && ReadLine(fd, 64, reply);
  close(fd);
  return ok;
}

// The sockets of the other processes on this device root.
std::vector<std::string> PeerSockets() {
  std::vector<std::string> out;
  if (service.directory.empty()) return out;
  DIR* dir = opendir(service.directory.c_str());
  if (!dir) return out;
  const std::string own = std::to_string(getpid()) + ".sock";
  while (dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.rfind(service.prefix, 0) != 0 || name.size() < 6 || name.compare(name.size() - 5, 5, ".sock") != 0)
      continue;
    const std::string pid = name.substr(service.prefix.size());
    if (pid == own) continue;
    out.push_back(service.directory + "/" + name);
  }
  closedir(dir);
  return out;
}

const Remote* RemoteOf(HWND window, ULONG_PTR* index) {
  const ULONG_PTR v = ULONG_PTR(window) & ~ULONG_PTR(1);
  if (v < kRemoteBase || (v - kRemoteBase) % 4) return nullptr;
  const ULONG_PTR i = (v - kRemoteBase) / 4;
  if (i >= remotes.size()) return nullptr;
  if (index) *index = i;
  return &remotes[i];
}

}  // namespace

void StartInstanceService() {
  if (service.listener >= 0) return;
  service.stopping = service.handing = service.finished = false;
  if (!SocketDirectory(&service.directory)) {
    service.directory.clear();
    return;
  }
  service.prefix = RootHash() + "-";
  service.path = service.directory + "/" + service.prefix + std::to_string(getpid()) + ".sock";
  sockaddr_un address{};
  if (!FillAddress(service.path, &address)) return;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return;
  unlink(service.path.c_str());  // left by an earlier process with this pid
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 8) != 0 ||
      pipe2(service.wake, O_CLOEXEC) != 0) {
    close(fd);
    unlink(service.path.c_str());
    return;
  }
  chmod(service.path.c_str(), 0600);
  service.listener = fd;
  service.thread = std::thread(Listen);
}

void StopInstanceService() {
  if (service.listener < 0) return;
  service.stopping = true;
  const char stop = 1;
  (void)!write(service.wake[1], &stop, 1);
  // A request may be waiting for this (the interface) thread: let it through.
  while (!service.finished) {
    if (service.handing) {
      MSG msg;
      PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  service.thread.join();
  close(service.listener);
  close(service.wake[0]);
  close(service.wake[1]);
  service.listener = service.wake[0] = service.wake[1] = -1;
  unlink(service.path.c_str());
  std::lock_guard<std::mutex> hold(remotesLock);
  remotes.clear();
}

}  // namespace platform::shell

using namespace platform::shell;

HWND platform::win::FindRemoteWindow(const WCHAR* className, const WCHAR* windowName) {
  if (IS_INTRESOURCE(className) && className) return nullptr;  // atoms are this process's own
  const std::string request = "find " + EncodeText(className) + " " + EncodeText(windowName) + "\n";
  for (const std::string& socket : PeerSockets()) {
    std::string reply;
    if (!Ask(socket, request, &reply) || reply.rfind("win ", 0) != 0) continue;
    uint64_t id = 0;
    if (!ParseId(reply.substr(4), &id) || !id) continue;
    std::lock_guard<std::mutex> hold(remotesLock);
    for (size_t i = 0; i < remotes.size(); ++i)
      if (remotes[i].socket == socket && remotes[i].id == id) return HWND(kRemoteBase + 4 * i);
    if (remotes.size() >= kMaxRemotes) return nullptr;
    remotes.push_back(Remote{socket, id});
    return HWND(kRemoteBase + 4 * (remotes.size() - 1));
  }
  return nullptr;
}

bool platform::win::IsRemoteWindow(HWND window) {
  Remote remote;
  {
    std::lock_guard<std::mutex> hold(remotesLock);
    const Remote* r = RemoteOf(window, nullptr);
    if (!r) return false;
    remote = *r;
  }
  char request[40];
  std::snprintf(request, sizeof request, "alive %llx\n", static_cast<unsigned long long>(remote.id));
  std::string reply;
  return Ask(remote.socket, request, &reply) && reply == "yes";
}

bool platform::win::RaiseRemoteWindow(HWND window) {
  Remote remote;
  {
    std::lock_guard<std::mutex> hold(remotesLock);
    const Remote* r = RemoteOf(window, nullptr);
    if (!r) return false;
    remote = *r;
  }
  const uint64_t id = remote.id | (ULONG_PTR(window) & 1);
  char request[40];
  std::snprintf(request, sizeof request, "raise %llx\n", static_cast<unsigned long long>(id));
  std::string reply;
  return Ask(remote.socket, request, &reply) && reply == "ok";
}
