// The ready-made script of the five reference pages (tools/shots.script) run by the whole
// program in every screen shape at 96 and 192 dpi, as tools/shots.sh runs it, and what its
// window-tree dumps show: the Conversion result, the Clothing chart, the Area codes row
// found by typing and the widths after the turn, the Tips total, and My list.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "shell/main_window.h"
#include "tests/support/program_test.h"

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// The script moved to a screen `height` pixels tall at `dpi`, as scripts/shots.sh moves
// it: taps on the menu bar (the bottom 26 pixels of 320) go with the foot of the screen,
// and every tap doubles at 192 dpi.
std::string ScriptFor(int height, int dpi) {
  std::ifstream in(std::string(std::getenv("WENDARO_SOURCE_DIR")) + "/tools/shots.script");
  std::stringstream text, out;
  text << in.rdbuf();
  const int scale = dpi / 96;
  for (std::string line; std::getline(text, line);) {
    int x = 0, y = 0;
    if (std::sscanf(line.c_str(), "tap %d %d", &x, &y) == 2)
      line = "tap " + std::to_string(x * scale) + " " + std::to_string(y >= 294 ? height - (320 - y) * scale : y * scale);
    out << line << "\n";
  }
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

// The program runs in a folder of the device root, where the script writes its pictures.
class ToolsShotsScript : public test_support::ProgramTest {
 protected:
  ToolsShotsScript() : ProgramTest({"wendaro", RegisterShellResources, WendaroMain}) {}
  void TearDown() override {
    fs::current_path(before_);
    ProgramTest::TearDown();
  }
  const fs::path before_ = fs::current_path();
};

TEST_F(ToolsShotsScript, ShowsEachPageInEveryShapeAndResolution) {
  struct Case {
    int width, height, dpi;
    std::vector<int> turnedWidths;  // the Area codes columns after the turn
  } cases[] = {
      {240, 320, 96, {102, 90, 90}}, {320, 240, 96, {97, 50, 50}},   {240, 240, 96, {97, 50, 50}},
      {480, 640, 192, {204, 180, 180}}, {640, 480, 192, {194, 100, 100}}, {480, 480, 192, {194, 100, 100}},
  };
  for (const Case& k : cases) {
    const std::string name = std::to_string(k.width) + "x" + std::to_string(k.height);
    Start(k.width, k.height, k.dpi);
    const fs::path out = fs::path(platform::test::DeviceRoot()) / "shots";
    fs::create_directories(out);
    fs::current_path(out);
    std::vector<platform::headless::Step> steps;
    std::string error;
    ASSERT_TRUE(platform::headless::ParseScript(ScriptFor(k.height, k.dpi), &steps, &error)) << error;
    platform::headless::Push(std::move(steps));
    EXPECT_EQ(WendaroMain(module_), 0) << name;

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
    const json tips = Read(out / "tips-typed.json");
    const json* total = ControlIn(tips["windows"], 1097);
    ASSERT_TRUE(total) << name;
    EXPECT_EQ((*total)["text"], "294.00") << name << ": 250 with 10 % tip and 7.6 % tax";
    const json packing = Read(out / "packing-my-list.json");
    const json* myList = ControlIn(packing["windows"], 1107);
    ASSERT_TRUE(myList) << name << ": My list was chosen";
    EXPECT_TRUE((*myList)["visible"].get<bool>()) << name;
    EXPECT_EQ((*myList)["items"].size(), 4u) << name;
    EXPECT_EQ((*myList)["selected"], json::array({1})) << name;
    for (const char* shot : {"conversion.png", "clothing-kinds.png", "area-codes-turned.png", "tips-typing.png",
                             "packing-my-list-turned.png"})
      EXPECT_TRUE(fs::exists(out / shot)) << name << " " << shot;
    fs::current_path(before_);
  }
}

}  // namespace
