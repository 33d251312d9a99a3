// A loopback server with the online tests' fixture documents, for looking at the pages:
// it prints its port and answers both services until it is stopped, each request after
// --delay-ms milliseconds (default 0) so that an update can be watched as it runs.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "online/tests/fixtures.h"

int main(int argc, char** argv) {
  int delayMs = 0;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--delay-ms") == 0) delayMs = std::atoi(argv[i + 1]);
  sigset_t stop;  // blocked before the server's threads start, so that sigwait gets it
  sigemptyset(&stop);
  sigaddset(&stop, SIGTERM);
  sigaddset(&stop, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);
  LoopbackServer server;
  server.Answer([delayMs](const httplib::Request& request, httplib::Response& response) {
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    fixtures::AnswerBothServices(request, response);
  });
  std::printf("%d\n", server.Port());
  std::fflush(stdout);
  int signal = 0;
  sigwait(&stop, &signal);
  return 0;
}
