// The stages of a program run, each started by a call step at the end of the script.
#include "tests/support/program_test.h"

#include <deque>

#include "platform/window/resources.h"

namespace test_support {
namespace {

std::deque<std::function<void()>> stages;  // what is still to run

// Runs the next stage; the call step it queues last runs the one after it.
void RunNextStage() {
  if (stages.empty()) return;
  std::function<void()> stage = std::move(stages.front());
  stages.pop_front();
  stage();
  Push(platform::headless::CallStep(RunNextStage));
}

}  // namespace

void ThenAtOnce(std::function<void()> stage) { stages.push_front(std::move(stage)); }

void ProgramTest::Start(int width, int height, int dpi) {
  StartScreen(width, height, dpi);
  module_ = platform::resources::CreateModule(program_.moduleName);
  program_.registerResources(module_);
}

void ProgramTest::Stop() {
  stages.clear();
  HeadlessTest::Stop();
  if (module_) platform::resources::DestroyModule(module_);
  module_ = nullptr;
}

int ProgramTest::Run(std::vector<std::function<void()>> steps) {
  stages.assign(steps.begin(), steps.end());
  Push(platform::headless::CallStep(RunNextStage));
  const int code = program_.main(module_);
  EXPECT_TRUE(stages.empty()) << stages.size() << " stages did not run";
  return code;
}

}  // namespace test_support
