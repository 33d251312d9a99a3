// wendaro: the program's entry point.
#include "platform/backends/backend.h"
#include "platform/window/resources.h"
#include "shell/main_window.h"

int main(int argc, char** argv) {
  int exitCode = 0;
  if (!platform::Start(argc, argv, &exitCode)) return exitCode;
  HINSTANCE instance = platform::resources::CreateModule("wendaro");
  RegisterShellResources(instance);
  exitCode = WendaroMain(instance);
  platform::Stop();
  return exitCode;
}
