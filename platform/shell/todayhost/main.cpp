// todayhost: the Today screen program's entry point.
#include "platform/backends/backend.h"
#include "platform/shell/todayhost/today_host.h"
#include "platform/window/resources.h"

int main(int argc, char** argv) {
  int exitCode = 0;
  if (!platform::Start(argc, argv, &exitCode, "Tarvo Wendaro Today")) return exitCode;
  HINSTANCE instance = platform::resources::CreateModule("todayhost");
  RegisterTodayHostResources(instance);
  exitCode = TodayHostMain(instance);
  platform::Stop();
  return exitCode;
}
