// The single-instance service: FindWindow across the same user's processes on one device
// root, and SetForegroundWindow for the windows it finds there.
//
// Every process of this build keeps three files in the user's private instance directory,
// named "<root hash>-<pid>" and an ending:
//   .lock     held with flock(2) while the process lives, so that files of a process
//             that died (kill -9 among the ways) are known for stale and removed;
//   .windows  its top-level windows, one "HANDLE CLASS TITLE" line each, replaced whole
//             whenever one comes, goes or is renamed: others find a window by reading
//             it, so a process that is busy or stopped is still found;
//   .sock     a listener that takes "raise HANDLE" from processes of the same user.
// Deciding who runs first is one unit across processes: a FindWindow that finds nothing
// keeps its device root's start lock (start.<root hash>.lock) until this process has
// published its next top-level window (or for two seconds at most), so two starts at the
// same instant cannot both miss each other, while starts on other roots never wait for it. Files are made and removed under files.lock.
//
// Sections: files in the instance directory; the directory's locks; exits the program
// sees; publishing; peers; the listener; starting and stopping; the window calls.
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/backends/backend.h"
#include "platform/shell/instance_protocol.h"
#include "platform/shell/internal.h"
#include "platform/system/device_path.h"

namespace platform::shell {
namespace {

constexpr int kRequestMs = 1000;     // a client has this long to send its whole request
constexpr int kAnswerMs = 1500;      // and waits this long for the whole answer
constexpr int kStartWaitMs = 5000;   // longest wait for a lock another process holds
constexpr int kClaimMs = 2000;       // a start claim lasts this long at most
constexpr size_t kMaxClients = 64;   // clients served at once; more are turned away
constexpr size_t kMaxPeers = 256;    // processes looked at by one FindWindow

// Remote handles: a range no local handle reaches, 4 apart so the lowest bit stays free.
constexpr ULONG_PTR kRemoteBase = ULONG_PTR(0x7A000000) << (sizeof(ULONG_PTR) > 4 ? 32 : 0);
constexpr size_t kMaxRemotes = 4096;

using Clock = std::chrono::steady_clock;

struct Remote {
  std::string peer;  // "<root hash>-<pid>" of the process that has it
  uint64_t id;       // the window's handle in that process
};

struct Client {
  int fd;
  std::string request;
  Clock::time_point deadline;
};

struct Service {
  std::string directory;           // the user's instance directory
  int directoryFd = -1;            // open on it: *at calls, and addresses too long for a path
  std::string prefix;              // "<root hash>-": processes on the same device root
  std::string name;                // this process's "<prefix><pid>"
  std::string startLock;           // "start.<root hash>.lock", the claim of this root's starts
  int lockFd = -1;                 // <name>.lock, flocked while the process lives
  int listener = -1;
  int wake[2] = {-1, -1};          // written to stop the listener, or when a start claim is taken
  std::thread listenThread, answerThread;
  std::atomic<bool> stopping{false};
  std::atomic<bool> handing{false};   // the answer thread waits for the interface thread
  std::atomic<bool> answersDone{false};
  std::mutex answersLock;          // guards answers
  std::condition_variable answersReady;
  std::deque<std::pair<int, uint64_t>> answers;  // accepted raise requests: client, handle
  std::string published;           // what <name>.windows holds
};

// Never destroyed: a process may end without stopping the platform (exit() from a library
// when the display goes away) while the threads still wait on these members. Destroying
// them under a waiting thread would hang the exit for good; the threads end with the
// process instead, and RemoveOwnFilesAtExit takes the files.
Service& service = *new Service;
std::mutex remotesLock;
std::vector<Remote> remotes;   // index i is handle kRemoteBase + 4 i

std::mutex claimLock;               // guards the start claim
int claimFd = -1;                   // the start lock while this process holds it
Clock::time_point claimUntil;

// The names the signal handler removes: fixed buffers, filled before it is installed.
char signalNames[3][64];
std::atomic<int> signalDirectoryFd{-1};

// --- Files in the instance directory -------------------------------------------------------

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

// A directory of this user's that nobody else can write, made if need be; false (with
// the reason) for anything else, a link included.
bool PrivateDirectory(const std::string& dir, std::string* why) {
  if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
    *why = dir + ": " + std::strerror(errno);
    return false;
  }
  struct stat st {};
  if (lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    *why = dir + " is not a directory";
    return false;
  }
  if (st.st_uid != getuid() || (st.st_mode & (S_IWGRP | S_IWOTH))) {
    *why = dir + " belongs to another user or others may write it";
    return false;
  }
  return true;
}

bool MakePath(const std::string& dir) {
  for (size_t at = 1; at != std::string::npos; at = dir.find('/', at + 1)) {
    const std::string part = dir.substr(0, at);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  return mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST;
}

// The runtime directory when there is one; else the shared $TMPDIR or /tmp, in a
// directory only this user owns; else, when another user took that name, a directory in
// this user's own cache. When none will do, the reason is printed once and the rule is off.
bool ChooseDirectory(std::string* out) {
  std::vector<std::string> tried;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && runtime[0] == '/') tried.push_back(std::string(runtime) + "/tarvo-wendaro");
  const char* tmp = std::getenv("TMPDIR");
  const std::string shared = tmp && tmp[0] == '/' ? tmp : "/tmp";
  tried.push_back(shared + "/tarvo-wendaro-" + std::to_string(getuid()));
  const char* cache = std::getenv("XDG_CACHE_HOME");
  const char* home = std::getenv("HOME");
  std::string own;  // in the user's cache, made with its parents
  if (cache && cache[0] == '/') own = std::string(cache) + "/tarvo-wendaro";
  else if (home && home[0] == '/') own = std::string(home) + "/.cache/tarvo-wendaro";
  if (!own.empty()) tried.push_back(own + "/run");
  std::string reasons;
  for (const std::string& dir : tried) {
    std::string why;
    if (!own.empty() && dir == own + "/run") MakePath(own);
    if (PrivateDirectory(dir, &why)) {
      *out = dir;
      return true;
    }
    reasons += "\n  " + why;
  }
  static std::atomic<bool> said{false};
  if (!said.exchange(true))
    std::fprintf(stderr, "single instance: no private directory for the instance files, so a second start "
                         "will not find this one:%s\n", reasons.c_str());
  return false;
}

int OpenInDirectory(const std::string& file, int flags) {
  return openat(service.directoryFd, file.c_str(), flags | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600);
}

void RemoveInDirectory(const std::string& file) { unlinkat(service.directoryFd, file.c_str(), 0); }

// The address of a socket in the instance directory; through the open directory when its
// path is too long for an address (a deep XDG_RUNTIME_DIR).
bool FillAddress(const std::string& file, sockaddr_un* address) {
  std::memset(address, 0, sizeof *address);
  address->sun_family = AF_UNIX;
  std::string path = service.directory + "/" + file;
  if (path.size() >= sizeof address->sun_path)
    path = "/proc/self/fd/" + std::to_string(service.directoryFd) + "/" + file;
  if (path.size() >= sizeof address->sun_path) return false;
  std::memcpy(address->sun_path, path.c_str(), path.size() + 1);
  return true;
}

// True while the process that made `stem`.lock still holds it.
bool Alive(const std::string& stem) {
  const int fd = OpenInDirectory(stem + ".lock", O_RDONLY);
  if (fd < 0) return false;
  const bool held = flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  close(fd);
  return held;
}

void RemoveFilesOf(const std::string& stem) {
  for (const char* ending : {".sock", ".windows", ".windows.new", ".lock"}) RemoveInDirectory(stem + ending);
}

// Every name in the instance directory.
std::vector<std::string> DirectoryNames() {
  std::vector<std::string> out;
  const int fd = openat(service.directoryFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* dir = fd >= 0 ? fdopendir(fd) : nullptr;
  if (!dir) {
    if (fd >= 0) close(fd);
    return out;
  }
  while (dirent* entry = readdir(dir)) out.push_back(entry->d_name);
  closedir(dir);
  return out;
}

// The stems of every process with files in the directory (any device root).
std::vector<std::string> Stems() {
  std::set<std::string> found;
  for (const std::string& file : DirectoryNames()) {
    const size_t dash = file.find('-');
    const size_t dot = file.find('.');
    if (dash == std::string::npos || dot == std::string::npos || dot < dash) continue;
    found.insert(file.substr(0, dot));
  }
  return {found.begin(), found.end()};
}

// Removes what processes that are gone left behind, and the start locks of device roots
// that no process runs on any more (whoever takes a root's start lock has its files
// here first). Call with files.lock held: then no process is between making its files and
// locking them.
void RemoveStaleFiles() {
  std::set<std::string> roots = {service.prefix.substr(0, service.prefix.size() - 1)};
  for (const std::string& stem : Stems()) {
    if (stem != service.name && !Alive(stem)) RemoveFilesOf(stem);
    else roots.insert(stem.substr(0, stem.find('-')));
  }
  for (const std::string& file : DirectoryNames()) {
    const std::string start = "start.", end = ".lock";
    if (file.size() <= start.size() + end.size() || file.compare(0, start.size(), start) != 0 ||
        file.compare(file.size() - end.size(), end.size(), end) != 0)
      continue;
    if (!roots.count(file.substr(start.size(), file.size() - start.size() - end.size()))) RemoveInDirectory(file);
  }
}

// --- The directory's locks ----------------------------------------------------------------------

// One of the directory's two locks, taken; -1 when another process kept it past
// kStartWaitMs. The start lock is held by a start deciding whether it is first;
// files.lock while files are made or removed.
int TakeDirectoryLock(const char* file) {
  const int fd = OpenInDirectory(file, O_RDWR | O_CREAT);
  if (fd < 0) return -1;
  const auto deadline = Clock::now() + std::chrono::milliseconds(kStartWaitMs);
  while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if ((errno != EWOULDBLOCK && errno != EINTR) || Clock::now() >= deadline) {
      close(fd);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return fd;
}

// Removes the files of processes that are gone, under files.lock.
void TidyDirectory() {
  const int fd = TakeDirectoryLock("files.lock");
  if (fd < 0) return;
  RemoveStaleFiles();
  close(fd);
}

void ReleaseClaim() {
  std::lock_guard<std::mutex> hold(claimLock);
  if (claimFd >= 0) close(claimFd);
  claimFd = -1;
}

void ReleaseExpiredClaim() {
  std::lock_guard<std::mutex> hold(claimLock);
  if (claimFd >= 0 && Clock::now() >= claimUntil) {
    close(claimFd);
    claimFd = -1;
  }
}

// --- Exits the program sees ---------------------------------------------------------------------

extern "C" void RemoveFilesOnSignal(int signal) {
  const int dir = signalDirectoryFd.load();
  if (dir >= 0)
    for (const char* file : signalNames) unlinkat(dir, file, 0);
  ::signal(signal, SIG_DFL);
  raise(signal);
}

// A hang-up, an interrupt, a termination or a quit ends the process without its exit
// handlers: the files go first. Signals that someone else handles (the SDL window turns
// an interrupt into a quit) are left to them; that way ends in StopInstanceService.
void RemoveFilesOnSignals() {
  std::snprintf(signalNames[0], sizeof signalNames[0], "%s.sock", service.name.c_str());
  std::snprintf(signalNames[1], sizeof signalNames[1], "%s.windows", service.name.c_str());
  std::snprintf(signalNames[2], sizeof signalNames[2], "%s.lock", service.name.c_str());
  signalDirectoryFd = service.directoryFd;
  for (int s : {SIGHUP, SIGINT, SIGTERM, SIGQUIT}) {
    struct sigaction now {};
    if (sigaction(s, nullptr, &now) != 0 || now.sa_handler != SIG_DFL) continue;
    struct sigaction mine {};
    mine.sa_handler = RemoveFilesOnSignal;
    sigemptyset(&mine.sa_mask);
    sigaction(s, &mine, nullptr);
  }
}

// --- Publishing -------------------------------------------------------------------------

// Replaces <name>.windows whole, so that a reader sees the old list or the new one.
void WriteWindowList(const std::string& text) {
  const int fd = OpenInDirectory(service.name + ".windows.new", O_WRONLY | O_CREAT | O_TRUNC);
  if (fd < 0) return;
  const bool written = write(fd, text.data(), text.size()) == ssize_t(text.size());
  close(fd);
  if (written)
    renameat(service.directoryFd, (service.name + ".windows.new").c_str(), service.directoryFd,
             (service.name + ".windows").c_str());
}

std::string WindowList() {
  std::string text;
  for (win::Window* t : win::S().topLevels)
    if (!t->destroying) text += FormatWindowLine(uint64_t(ULONG_PTR(t->handle)), t->className, t->text) + "\n";
  return text;
}

// --- Peers ------------------------------------------------------------------------------

bool ReadWindowList(const std::string& stem, std::vector<PublishedWindow>* out) {
  const int fd = OpenInDirectory(stem + ".windows", O_RDONLY | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st {};
  std::string text;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && size_t(st.st_size) <= kMaxWindowList) {
    text.resize(size_t(st.st_size));
    const ssize_t got = read(fd, text.data(), text.size());
    text.resize(got > 0 ? size_t(got) : 0);
  }
  close(fd);
  for (size_t start = 0; start < text.size();) {
    const size_t end = text.find('\n', start);
    if (end == std::string::npos) break;
    PublishedWindow w;
    if (ParseWindowLine(text.substr(start, end - start), &w)) out->push_back(std::move(w));
    start = end + 1;
  }
  return true;
}

// The living processes on this device root other than this one.
std::vector<std::string> Peers() {
  std::vector<std::string> out;
  for (const std::string& stem : Stems()) {
    if (stem == service.name || stem.rfind(service.prefix, 0) != 0) continue;
    if (Alive(stem)) out.push_back(stem);
    if (out.size() >= kMaxPeers) break;
  }
  return out;
}

bool SameUser(int fd) {
  ucred peer{};
  socklen_t size = sizeof peer;
  return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == getuid();
}

int MillisecondsLeft(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? int(left) : 0;
}

// Waits for `events` on `fd` until the deadline; false when it passed.
bool WaitFor(int fd, short events, Clock::time_point deadline) {
  for (;;) {
    pollfd p{fd, events, 0};
    const int n = poll(&p, 1, MillisecondsLeft(deadline));
    if (n > 0) return true;
    if (n == 0 || errno != EINTR) return false;
  }
}

// Sends `request` to a peer's socket and reads one line back, all within kAnswerMs: a
// peer that is stopped or slow costs that long at most.
bool Ask(const std::string& stem, const std::string& request, std::string* reply) {
  sockaddr_un address{};
  if (!FillAddress(stem + ".sock", &address)) return false;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return false;
  const auto deadline = Clock::now() + std::chrono::milliseconds(kAnswerMs);
  // A listener whose backlog is full refuses with EAGAIN at once: try again until the deadline.
  bool ok = false;
  while (!(ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) &&
         (errno == EAGAIN || errno == EINTR) && Clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ok = ok && SameUser(fd);
  for (size_t sent = 0; ok && sent < request.size();) {
    const ssize_t n = send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
    if (n > 0) sent += size_t(n);
    else ok = (n < 0 && (errno == EAGAIN || errno == EINTR)) && WaitFor(fd, POLLOUT, deadline);
  }
  reply->clear();
  while (ok) {
    char c = 0;
    const ssize_t n = recv(fd, &c, 1, 0);
    if (n == 1 && c == '\n') break;
    if (n == 1) ok = reply->size() < kMaxRequest && (reply->push_back(c), true);
    else ok = n < 0 && (errno == EAGAIN || errno == EINTR) && WaitFor(fd, POLLIN, deadline);
  }
  close(fd);
  return ok;
}

// --- The listener -------------------------------------------------------------------------

LRESULT OnInterfaceThread(std::function<LRESULT()> work) {
  service.handing = true;
  LRESULT result = service.stopping ? 0 : win::RunOnInterfaceThread(std::move(work));
  service.handing = false;
  return result;
}

LRESULT RaiseLocal(uint64_t id) {
  const HWND plain = HWND(ULONG_PTR(id) & ~ULONG_PTR(1));
  if (!win::FromHandle(plain) || !win::IsTopLevel(win::FromHandle(plain))) return 0;
  if (!SetForegroundWindow(HWND(ULONG_PTR(id)))) return 0;
  if (win::S().backend) win::S().backend->BringToFront();
  return 1;
}

// Raising needs the interface thread; it is done here, so that the listener never waits
// for it and goes on reading other clients.
void Answer() {
  for (;;) {
    std::pair<int, uint64_t> job;
    {
      std::unique_lock<std::mutex> hold(service.answersLock);
      service.answersReady.wait(hold, [] { return service.stopping || !service.answers.empty(); });
      if (service.stopping) break;
      job = service.answers.front();
      service.answers.pop_front();
    }
    const LRESULT done = OnInterfaceThread([id = job.second]() -> LRESULT { return RaiseLocal(id); });
    const char* reply = done ? "ok\n" : "no\n";
    send(job.first, reply, std::strlen(reply), MSG_NOSIGNAL | MSG_DONTWAIT);
    close(job.first);
  }
  std::lock_guard<std::mutex> hold(service.answersLock);
  for (auto& job : service.answers) close(job.first);
  service.answers.clear();
  service.answersDone = true;
}

void Reply(int fd, const char* text) {
  send(fd, text, std::strlen(text), MSG_NOSIGNAL | MSG_DONTWAIT);
  close(fd);
}

// Reads what a client sent; true when it is done with (answered, refused or handed on).
bool ReadFromClient(Client* client) {
  char buffer[128];
  for (;;) {
    const ssize_t n = recv(client->fd, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) return false;
    if (n <= 0) {
      close(client->fd);
      return true;
    }
    client->request.append(buffer, size_t(n));
    const size_t end = client->request.find('\n');
    if (end == std::string::npos) {
      if (client->request.size() <= kMaxRequest) continue;
      close(client->fd);  // an overlong request is cut off
      return true;
    }
    InstanceRequest request;
    if (!ParseRequest(client->request.substr(0, end), &request)) {
      Reply(client->fd, "bad\n");
      return true;
    }
    std::lock_guard<std::mutex> hold(service.answersLock);
    service.answers.emplace_back(client->fd, request.raise);
    service.answersReady.notify_one();
    return true;
  }
}

void Accept(std::vector<Client>* clients) {
  for (;;) {
    const int fd = accept4(service.listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) return;
    // Only this user's processes may ask anything, and only so many at once.
    if (!SameUser(fd) || clients->size() >= kMaxClients) {
      close(fd);
      continue;
    }
    clients->push_back(Client{fd, {}, Clock::now() + std::chrono::milliseconds(kRequestMs)});
  }
}

// The end of the start claim this process holds; none when it holds none.
std::optional<Clock::time_point> ClaimEnd() {
  std::lock_guard<std::mutex> hold(claimLock);
  if (claimFd < 0) return std::nullopt;
  return claimUntil;
}

// Serves every client at once, each within kRequestMs: a slow or stopped client is
// dropped when its time is up and never holds up another. Between requests it sleeps
// until a client's time or the start claim's is up, and with neither until something
// arrives: a program that ticks once a second wakes for nothing else.
void Listen() {
  std::vector<Client> clients;
  while (!service.stopping) {
    std::vector<pollfd> fds = {{service.listener, POLLIN, 0}, {service.wake[0], POLLIN, 0}};
    std::optional<Clock::time_point> next = ClaimEnd();
    for (const Client& c : clients) {
      fds.push_back(pollfd{c.fd, POLLIN, 0});
      if (!next || c.deadline < *next) next = c.deadline;
    }
    if (poll(fds.data(), fds.size(), next ? MillisecondsLeft(*next) : -1) < 0 && errno != EINTR) break;
    if (service.stopping) break;
    if (fds[1].revents) {  // a claim was taken: its end counts from now on
      char taken[16];
      (void)!read(service.wake[0], taken, sizeof taken);
    }
    ReleaseExpiredClaim();
    std::vector<Client> still;
    for (size_t i = 0; i < clients.size(); ++i) {
      Client& c = clients[i];
      if (fds[i + 2].revents && ReadFromClient(&c)) continue;
      if (Clock::now() >= c.deadline) {
        close(c.fd);
        continue;
      }
      still.push_back(std::move(c));
    }
    clients = std::move(still);
    if (fds[0].revents & POLLIN) Accept(&clients);
  }
  for (const Client& c : clients) close(c.fd);
}

const Remote* RemoteOf(HWND window) {
  const ULONG_PTR v = ULONG_PTR(window) & ~ULONG_PTR(1);
  if (v < kRemoteBase || (v - kRemoteBase) % 4) return nullptr;
  const ULONG_PTR i = (v - kRemoteBase) / 4;
  return i < remotes.size() ? &remotes[i] : nullptr;
}

bool LookupRemote(HWND window, Remote* out) {
  std::lock_guard<std::mutex> hold(remotesLock);
  const Remote* r = RemoteOf(window);
  if (r) *out = *r;
  return r != nullptr;
}

HWND RemoteHandle(const std::string& peer, uint64_t id) {
  std::lock_guard<std::mutex> hold(remotesLock);
  for (size_t i = 0; i < remotes.size(); ++i)
    if (remotes[i].peer == peer && remotes[i].id == id) return HWND(kRemoteBase + 4 * i);
  if (remotes.size() >= kMaxRemotes) return nullptr;
  remotes.push_back(Remote{peer, id});
  return HWND(kRemoteBase + 4 * (remotes.size() - 1));
}

bool Matches(const PublishedWindow& w, bool anyClass, const std::u16string& className, bool anyTitle,
             const std::u16string& title) {
  return (anyClass || LowerText(w.className) == className) && (anyTitle || LowerText(w.title) == title);
}

// --- Starting and stopping ---------------------------------------------------------------

// A process that ends without stopping the platform leaves no files behind.
void RemoveOwnFilesAtExit() {
  if (service.listener >= 0) RemoveFilesOf(service.name);
}

bool Listening() { return service.listener >= 0; }

// Opens the listener and the lock of this process; false leaves nothing behind.
bool OpenOwnFiles() {
  service.lockFd = OpenInDirectory(service.name + ".lock", O_RDWR | O_CREAT);
  if (service.lockFd < 0 || flock(service.lockFd, LOCK_EX | LOCK_NB) != 0) return false;
  RemoveInDirectory(service.name + ".sock");  // left by an earlier process with this pid
  sockaddr_un address{};
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return false;
  if (!FillAddress(service.name + ".sock", &address) ||
      bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 16) != 0 ||
      pipe2(service.wake, O_CLOEXEC) != 0) {
    close(fd);
    return false;
  }
  fchmodat(service.directoryFd, (service.name + ".sock").c_str(), 0600, 0);
  service.listener = fd;
  service.published = WindowList();
  WriteWindowList(service.published);
  return true;
}

void CloseOwnFiles() {
  RemoveFilesOf(service.name);
  for (int* fd : {&service.listener, &service.wake[0], &service.wake[1], &service.lockFd}) {
    if (*fd >= 0) close(*fd);
    *fd = -1;
  }
}

}  // namespace

std::string InstanceDirectory() { return service.directory; }
std::string StartLockFile() { return service.startLock; }

void StartInstanceService() {
  if (Listening()) return;
  service.stopping = service.handing = service.answersDone = false;
  if (service.directoryFd < 0) {
    if (!ChooseDirectory(&service.directory)) return;
    service.directoryFd = open(service.directory.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (service.directoryFd < 0) return;
  }
  service.prefix = RootHash() + "-";
  service.startLock = "start." + RootHash() + ".lock";  // no dash: not a process's file
  service.name = service.prefix + std::to_string(getpid());
  const int files = TakeDirectoryLock("files.lock");
  if (files >= 0) RemoveStaleFiles();
  const bool opened = OpenOwnFiles();
  if (files >= 0) close(files);
  if (!opened) {
    CloseOwnFiles();
    return;
  }
  RemoveFilesOnSignals();
  static const bool removedAtExit = std::atexit(RemoveOwnFilesAtExit) == 0;
  (void)removedAtExit;
  service.listenThread = std::thread(Listen);
  service.answerThread = std::thread(Answer);
}

void StopInstanceService() {
  ReleaseClaim();
  if (!Listening()) return;
  service.stopping = true;
  const char stop = 1;
  (void)!write(service.wake[1], &stop, 1);
  service.listenThread.join();
  {
    std::lock_guard<std::mutex> hold(service.answersLock);
    service.answersReady.notify_all();
  }
  // An answer may be waiting for this (the interface) thread: let it through.
  while (!service.answersDone) {
    if (service.handing) {
      MSG msg;
      PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  service.answerThread.join();
  CloseOwnFiles();
  std::lock_guard<std::mutex> hold(remotesLock);
  remotes.clear();
}

}  // namespace platform::shell

using namespace platform::shell;

// --- The window calls ---------------------------------------------------------------------

void platform::win::TopLevelsChanged() {
  if (!Listening()) return;
  const std::string list = WindowList();
  if (list != service.published) {
    service.published = list;
    WriteWindowList(list);
  }
  ReleaseClaim();  // a start that found nothing has now made its window: others see it
}

HWND platform::win::FindRemoteWindow(const WCHAR* className, const WCHAR* windowName) {
  if (IS_INTRESOURCE(className) && className) return nullptr;  // atoms are this process's own
  if (!Listening()) return nullptr;
  const bool anyClass = !className, anyTitle = !windowName;
  const std::u16string wantClass = anyClass ? u"" : LowerText(className);
  const std::u16string wantTitle = anyTitle ? u"" : LowerText(windowName);
  {
    std::lock_guard<std::mutex> hold(claimLock);
    if (claimFd < 0) claimFd = TakeDirectoryLock(service.startLock.c_str());
    claimUntil = Clock::now() + std::chrono::milliseconds(kClaimMs);
  }
  const char claimed = 0;
  (void)!write(service.wake[1], &claimed, 1);  // the listener lets the claim go when it ends
  TidyDirectory();
  for (const std::string& peer : Peers()) {
    std::vector<PublishedWindow> windows;
    if (!ReadWindowList(peer, &windows)) continue;
    for (const PublishedWindow& w : windows) {
      if (!Matches(w, anyClass, wantClass, anyTitle, wantTitle)) continue;
      ReleaseClaim();  // found: this process will not be the first
      return RemoteHandle(peer, w.handle);
    }
  }
  // Nothing found: the claim stays until this process publishes its next window.
  return nullptr;
}

bool platform::win::IsRemoteWindow(HWND window) {
  Remote remote;
  if (!LookupRemote(window, &remote) || !Listening() || !Alive(remote.peer)) return false;
  std::vector<PublishedWindow> windows;
  if (!ReadWindowList(remote.peer, &windows)) return false;
  for (const PublishedWindow& w : windows)
    if (w.handle == remote.id) return true;
  return false;
}

bool platform::win::RaiseRemoteWindow(HWND window) {
  Remote remote;
  if (!LookupRemote(window, &remote) || !Listening()) return false;
  char request[40];
  std::snprintf(request, sizeof request, "raise %llx\n",
                static_cast<unsigned long long>(remote.id | (ULONG_PTR(window) & 1)));
  std::string reply;
  return Ask(remote.peer, request, &reply) && reply == "ok";
}
