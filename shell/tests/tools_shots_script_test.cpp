// The ready-made script of the Conversion, Clothing size and Area codes pages
// (tools/shots.script) run by the whole program in every screen shape at 96 and 192 dpi,
// as tools/shots.sh runs it, and what its window-tree dumps show: the Conversion result,
// the Clothing chart, the Area codes row found by typing and the widths after the turn.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/backends/headless/headless.h"
#include "platform/window/resources.h"
#include "shell/main_window.h"

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// The script with its Services taps moved to where a width x height screen at `dpi` has
// that button, as tools/shots.sh does.
std::string ScriptFor(int height, int dpi) {
  std::ifstream in(std::string(std::getenv("WENDARO_SOURCE_DIR")) + "/tools/shots.script");
  std::stringstream text, out;
  text << in.rdbuf();
  const int scale = dpi / 96;
  for (std::string line; std::getline(text, line);)
    out << (line == "tap 20 307" ? "tap " + std::to_string(20 * scale) + " " + std::to_string(height - 13 * scale) : line)
        << "\n";
  return out.str();
}

// The first dialog in the dump that holds a control with `id`, and that control.
const json* ControlIn(const json& windows, int id) {
  for (const json& w : windows)
    if (w["class"] == "#32770")
      for (const json& c : w["children"])
        if (c["id"] == id) return &c;
  return nullptr;
}

json Read(const fs::path& file) {
  std::ifstream in(file);
  EXPECT_TRUE(in) << file;
  return in ? json::parse(in) : json::object();
}

TEST(ToolsShotsScript, ShowsEachPageInEveryShapeAndResolution) {
  struct Case {
    int width, height, dpi;
    std::vector<int> turnedWidths;  // the Area codes columns after the turn
  } cases[] = {
      {240, 320, 96, {102, 90, 90}}, {320, 240, 96, {97, 50, 50}},   {240, 240, 96, {97, 50, 50}},
      {480, 640, 192, {204, 180, 180}}, {640, 480, 192, {194, 100, 100}}, {480, 480, 192, {194, 100, 100}},
  };
  const fs::path before = fs::current_path();
  for (const Case& k : cases) {
    const std::string name = std::to_string(k.width) + "x" + std::to_string(k.height);
    platform::test::StartHeadless(k.width, k.height, k.dpi);
    const fs::path out = fs::path(platform::test::DeviceRoot()) / "shots";
    fs::create_directories(out);
    fs::current_path(out);
    HINSTANCE module = platform::resources::CreateModule("wendaro");
    RegisterShellResources(module);
    std::vector<platform::headless::Step> steps;
    std::string error;
    ASSERT_TRUE(platform::headless::ParseScript(ScriptFor(k.height, k.dpi), &steps, &error)) << error;
    platform::headless::Push(std::move(steps));
    EXPECT_EQ(WendaroMain(module), 0) << name;

    const json conversion = Read(out / "conversion-temperature.json");
    const json* result = ControlIn(conversion["windows"], 1078);
    ASSERT_TRUE(result) << name;
    EXPECT_EQ((*result)["text"], "33.8") << name;
    const json clothing = Read(out / "clothing-dresses.json");
    const json* title = ControlIn(clothing["windows"], 1045);
    ASSERT_TRUE(title) << name;
    EXPECT_EQ((*title)["text"], "Women:Dresses Coats & Skirts") << name;
    const json areaCodes = Read(out / "area-codes-turned.json");
    const json* list = ControlIn(areaCodes["windows"], 1046);
    ASSERT_TRUE(list) << name;
    ASSERT_EQ((*list)["selected"].size(), 1u) << name;
    EXPECT_EQ((*list)["items"][(*list)["selected"][0].get<size_t>()][0], "Swaziland") << name;
    std::vector<int> widths;
    for (const json& column : (*list)["columns"]) widths.push_back(column["width"].get<int>());
    EXPECT_EQ(widths, k.turnedWidths) << name;
    for (const char* shot : {"conversion.png", "clothing-kinds.png", "area-codes-turned.png"})
      EXPECT_TRUE(fs::exists(out / shot)) << name << " " << shot;

    fs::current_path(before);
    platform::test::StopHeadless();
    platform::resources::DestroyModule(module);
  }
}

}  // namespace
