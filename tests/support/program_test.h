// A program of the system's own (the main routine of wendaro or of todayhost) run on the
// headless screen through stages: each stage, a function of checks and input, runs on the
// interface thread once the input that the stage before it queued has been handled.
#pragma once

#include <functional>
#include <vector>

#include "tests/support/headless_test.h"

namespace test_support {

class ProgramTest : public HeadlessTest {
 protected:
  struct Program {
    const char* moduleName;                // its module, as its entry point makes it
    void (*registerResources)(HINSTANCE);  // fills that module
    int (*main)(HINSTANCE);                // runs the program; returns its exit code
  };
  explicit ProgramTest(const Program& program) : program_(program) {}

  // Starts the screen (a start before it is stopped first) with the program's module.
  void Start(int width = 240, int height = 320, int dpi = 96);
  void Stop() override;

  // Runs the program through `stages`; returns its exit code. Stages left when it ends
  // fail the test.
  int Run(std::vector<std::function<void()>> stages);

  HINSTANCE module_ = nullptr;

 private:
  Program program_;
};

// Inside a stage: runs `stage` right after the input queued so far, before the next stage.
void ThenAtOnce(std::function<void()> stage);

}  // namespace test_support
