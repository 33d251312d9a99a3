// Kill tests: a child process repeats one operation on a file, numbered 0, 1, 2 ..., and
// is killed with SIGKILL at a random moment; after each kill the caller checks that the
// file holds what the last finished operation left or what the one in flight would
// leave, whole. The next child goes on from where the killed one stopped.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <functional>
#include <random>
#include <thread>

struct KillTestResult {
  int kills = 0;           // children killed while they were still writing
  long finished = 0;       // operations reported finished, over all children
};

// Runs `rounds` children. `operation(n)` does operation n in the child (a false result
// ends the child with code 1, which fails the round); `check(done)` runs in the parent
// after each kill with the number of operations finished so far, so the file must be
// the result of operation done - 1 or of operation done. The parent must have no other
// threads, as the children are forked without exec.
inline KillTestResult RunKillRounds(int rounds, unsigned seed, const std::function<bool(long)>& operation,
                                    const std::function<void(long)>& check, int maxDelayMs = 30) {
  KillTestResult result;
  std::mt19937 random(seed);
  long done = 0;
  for (int round = 0; round < rounds; ++round) {
    int report[2];
    if (pipe(report) != 0) return result;
    const pid_t child = fork();
    if (child == 0) {
      close(report[0]);
      for (long n = done;; ++n) {
        if (!operation(n)) _exit(1);
        // One byte per finished operation: what was reported has certainly finished.
        const char tick = 1;
        if (write(report[1], &tick, 1) != 1) _exit(1);
      }
    }
    close(report[1]);
    std::this_thread::sleep_for(std::chrono::microseconds(random() % (unsigned(maxDelayMs) * 1000u + 1u)));
    kill(child, SIGKILL);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    char ticks[4096];
    for (;;) {
      const ssize_t got = read(report[0], ticks, sizeof ticks);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      done += got;
      result.finished += got;
    }
    close(report[0]);
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) ++result.kills;
    else return result;  // the child ended by itself: an operation failed
    check(done);
  }
  return result;
}
