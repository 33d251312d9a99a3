// The "dump" script step: the window tree as JSON, read back with a JSON parser: the screen,
// the focus, every window (hidden ones and message boxes too) and what each kind of control holds.
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <set>

#include "platform/controls/tests/test_host.h"

namespace controls_test {
namespace {

using nlohmann::json;
using platform::layout::Kind;

using DumpTest = HostTest;

// Runs a script's text through the parser, as --script does, then the message loop.
void RunScriptText(const std::string& text) {
  // A failed ASSERT leaves just this helper, not the test that called it. In that case no step is
  // queued, and the test goes on to fail where it reads the dump.
  std::vector<Step> steps;
  std::string error;
  ASSERT_TRUE(platform::headless::ParseScript(text, &steps, &error)) << error;
  Push(std::move(steps));
  RunSteps();
}

// The parser throws on a missing or malformed file, so a dump that was not written properly fails
// the test here.
json Read(const std::string& path) {
  std::ifstream in(path);
  return json::parse(in);
}

// The node of a window anywhere in the tree, or null.
const json* Find(const json& nodes, HWND window) {
  // Searches depth first, parent before children. The result points into the tree passed in, so
  // that tree must stay alive and unchanged while it is used. Each node visited needs "handle" and
  // "children", because reading a const node cannot add a missing key.
  for (const json& n : nodes) {
    if (n["handle"].get<ULONG_PTR>() == ULONG_PTR(window)) return &n;
    if (const json* found = Find(n["children"], window)) return found;
  }
  return nullptr;
}

// Builds the path alone; the dump step creates the file.
std::string TempFile(const char* name) {
  return platform::test::DeviceRoot() + "/" + name;
}

// Gives each control a known state through ordinary messages, dumps the tree once, and compares
// each node with that state. The controls appear in the dump in the order of this template, so the
// child index is the id minus one.
TEST_F(DumpTest, EveryKindOfControlShowsWhatItHolds) {
  HWND dialog = Host({
      {1, Kind::Label, u"Caf\u00e9 \"quoted\"", 4, 4, 60, 8},
      {2, Kind::CheckBox, u"Check", 4, 14, 60, 10},
      {3, Kind::RadioButton, u"Radio", 4, 26, 60, 10, WS_GROUP},
      {4, Kind::Edit, u"Hello", 4, 38, 60, 12},
      {5, Kind::DropList, nullptr, 4, 52, 60, 40},
      {6, Kind::ListView, nullptr, 4, 66, 120, 40, LVS_REPORT},
      {7, Kind::Progress, nullptr, 70, 4, 60, 8},
      {8, Kind::Button, u"Push", 70, 14, 40, 12, WS_DISABLED},
      {9, Kind::ListView, nullptr, 70, 30, 60, 30, LVS_SMALLICON},
  });
  ASSERT_TRUE(dialog);
  CheckDlgButton(dialog, 2, BST_CHECKED);
  SetDlgItemText(dialog, 4, u"Bonjour");  // what an edit box holds is its text, as typed
  SendDlgItemMessage(dialog, 4, EM_SETSEL, 1, 3);
  // The list is not sorted, so Paris stays first and index 1 selects London.
  for (const char16_t* city : {u"Paris", u"London"}) SendDlgItemMessage(dialog, 5, CB_ADDSTRING, 0, LPARAM(city));
  SendDlgItemMessage(dialog, 5, CB_SETCURSEL, 1, 0);
  HWND lv = GetDlgItem(dialog, 6);
  const char16_t* titles[] = {u"Country", u"Code"};
  for (int c = 0; c < 2; ++c) {
    LVCOLUMN col{};
    col.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    col.pszText = const_cast<WCHAR*>(titles[c]);
    // Gives the columns widths 60 and 70, so the dump has to report each one separately.
    col.cx = 60 + 10 * c;
    col.iSubItem = c;
    SendMessage(lv, LVM_INSERTCOLUMN, WPARAM(c), LPARAM(&col));
  }
  const char16_t* rows[][2] = {{u"Chile", u"56"}, {u"Japan", u"81"}};
  for (int r = 0; r < 2; ++r) {
    // One structure serves both calls: the insert creates the row with its first column, then the
    // same item, pointed at subitem 1, fills the second.
    LVITEM item{};
    item.mask = LVIF_TEXT;
    item.iItem = r;
    item.pszText = const_cast<WCHAR*>(rows[r][0]);
    SendMessage(lv, LVM_INSERTITEM, 0, LPARAM(&item));
    item.iSubItem = 1;
    item.pszText = const_cast<WCHAR*>(rows[r][1]);
    SendMessage(lv, LVM_SETITEMTEXT, WPARAM(r), LPARAM(&item));
  }
  ListView_SetItemState(lv, 1, LVIS_SELECTED, LVIS_SELECTED);
  // A list without columns, as the Currencies page's: each row is its item's text.
  for (const char16_t* rate : {u"1 USD = 0.7469 EUR", u""}) {
    LVITEM item{};
    item.mask = LVIF_TEXT;
    // Index 9 is past the end of this list, so each insert appends and the rows keep the order of
    // the loop.
    item.iItem = 9;
    item.pszText = const_cast<WCHAR*>(rate);
    SendDlgItemMessage(dialog, 9, LVM_INSERTITEM, 0, LPARAM(&item));
  }
  SendDlgItemMessage(dialog, 7, PBM_SETRANGE32, 0, 34);
  SendDlgItemMessage(dialog, 7, PBM_SETPOS, 12, 0);
  SetFocus(GetDlgItem(dialog, 4));
  // Created without WS_VISIBLE and without a parent, so it is a hidden top-level window beside the
  // dialog in the tree.
  HWND hidden = CreateWindow(WC_STATIC, u"hidden", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);

  const std::string path = TempFile("tree.json");
  RunScriptText("dump " + path + "\n");
  const json dump = Read(path);

  EXPECT_EQ(dump["screen"], json::parse(R"({"width": 240, "height": 320, "dpi": 96})"));
  EXPECT_EQ(dump["focus"].get<ULONG_PTR>(), ULONG_PTR(GetDlgItem(dialog, 4)));
  const json& windows = dump["windows"];
  // This has to stop the test on failure, since the next line dereferences the same result.
  ASSERT_TRUE(Find(windows, hidden)) << "hidden windows are listed too";
  EXPECT_EQ((*Find(windows, hidden))["visible"], false);
  const json& host = *Find(windows, dialog);
  EXPECT_EQ(host["class"], "#32770");
  EXPECT_EQ(host["text"], "Host");
  EXPECT_EQ(host["id"], 0);
  // The checks below index the children directly, so a wrong count must end the test here.
  ASSERT_EQ(host["children"].size(), 9u);

  const json& label = host["children"][0];
  EXPECT_EQ(label["class"], "STATIC");
  EXPECT_EQ(label["id"], 1);
  EXPECT_EQ(label["text"], "Caf\u00e9 \"quoted\"");
  RECT r{};
  GetWindowRect(GetDlgItem(dialog, 1), &r);
  // The rectangle is left, top, right, bottom in screen coordinates, not a position with a width
  // and height.
  EXPECT_EQ(label["rect"], json::array({r.left, r.top, r.right, r.bottom}));
  EXPECT_EQ(label["style"].get<DWORD>(), DWORD(GetWindowLong(GetDlgItem(dialog, 1), GWL_STYLE)));
  EXPECT_EQ(label["visible"], true);
  EXPECT_EQ(label["enabled"], true);

  // `child` counts from 0: entry 1 is the check box with id 2, entry 7 the push button with id 8.
  struct Field {
    int child;
    const char* expected;  // the node's fields that only its kind has
  } fields[] = {
      {1, R"({"checked": 1})"},
      {2, R"({"checked": 0})"},
      {3, R"({"selection": [1, 3]})"},
      {4, R"({"items": ["Paris", "London"], "selected": 1, "dropped": false})"},
      {5, R"({"columns": [{"text": "Country", "width": 60}, {"text": "Code", "width": 70}],
              "items": [["Chile", "56"], ["Japan", "81"]], "selected": [1], "top": 0})"},
      {6, R"({"range": [0, 34], "pos": 12})"},
      {7, R"({})"},
      {8, R"({"columns": [], "items": [["1 USD = 0.7469 EUR"], [""]], "selected": [], "top": 0})"},
  };
  // The keys that each window has. Everything else is gathered and compared as a whole, so an
  // unexpected extra field fails as surely as a missing one. The push button, for one, must not
  // report "checked".
  const std::set<std::string> common = {"handle", "class", "id", "text", "rect", "style", "visible", "enabled", "children"};
  for (const Field& f : fields) {
    // Has to start as an empty object: a default json value is null and would not equal the {}
    // expected for the push button.
    json own = json::object();
    for (const auto& [key, value] : host["children"][size_t(f.child)].items())
      if (!common.count(key)) own[key] = value;
    EXPECT_EQ(own, json::parse(f.expected)) << "child " << f.child;
  }
  EXPECT_EQ(host["children"][1]["class"], "BUTTON");
  EXPECT_EQ(host["children"][3]["text"], "Bonjour");
  EXPECT_EQ(host["children"][7]["enabled"], false);
}

// Covers state that exists for a moment, an open list and a message box, so the dump has to run
// while each is on screen.
TEST_F(DumpTest, OpenListsTabsAndMessageBoxesAppear) {
  HWND dialog = Host({{5, Kind::DropList, nullptr, 4, 4, 60, 40}, {9, Kind::Tab, nullptr, 4, 60, 120, 60}});
  for (const char16_t* city : {u"Oslo", u"Lima"}) SendDlgItemMessage(dialog, 5, CB_ADDSTRING, 0, LPARAM(city));
  HWND tab = GetDlgItem(dialog, 9);
  for (const char16_t* label : {u"Clocks", u"Map "}) {
    TCITEM item{};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<WCHAR*>(label);
    // Inserting at the current count appends. The second label ends in a space, which the dump
    // must keep.
    TabCtrl_InsertItem(tab, TabCtrl_GetItemCount(tab), &item);
  }
  TabCtrl_SetCurSel(tab, 1);
  Tap(GetDlgItem(dialog, 5));
  const std::string open = TempFile("open.json");
  // The tap left the list open for the dump; Escape then closes it, so that it is not in the way
  // of the message box.
  RunScriptText("dump " + open + "\nkey Escape\n");
  json dump = Read(open);
  const json& combo = *Find(dump["windows"], GetDlgItem(dialog, 5));
  EXPECT_EQ(combo["dropped"], true);
  // Top-level windows are listed from the top of the stacking order down, so the open list comes
  // first.
  const json& list = dump["windows"][0];
  EXPECT_EQ(list["class"], "ComboLBox") << "the open list is the topmost window";
  EXPECT_EQ(list["items"], json::array({"Oslo", "Lima"}));
  const json& tabs = *Find(dump["windows"], tab);
  EXPECT_EQ(tabs["tabs"], json::array({"Clocks", "Map "}));
  EXPECT_EQ(tabs["selected"], 1);

  const std::string boxed = TempFile("box.json");
  // MessageBox does not return until the box is closed, so the steps that dump it and press Return
  // are queued before the call and run inside its own message loop.
  Push(platform::headless::CallStep([boxed] {
    std::vector<Step> steps;
    std::string error;
    platform::headless::ParseScript("dump " + boxed + "\nkey Return\n", &steps, &error);
    Push(std::move(steps));
    MessageBox(nullptr, u"Updated!", u"Prompt", MB_OK);
  }));
  RunSteps();
  // Overwrites the tree that `combo`, `list` and `tabs` refer to, so none of them may be used from
  // here on.
  dump = Read(boxed);
  // Takes the first visible window, which is the topmost one shown, and passes over hidden ones
  // that may come before it.
  const json* box = nullptr;
  for (const json& w : dump["windows"])
    if (w["visible"] == true && !box) box = &w;
  ASSERT_TRUE(box);
  EXPECT_EQ((*box)["class"], "#32770") << "the box is the topmost window shown";
  EXPECT_EQ((*box)["text"], "Prompt");
  // The message is held by one of the box's children; looking through all of them avoids relying
  // on their order.
  bool saysIt = false;
  for (const json& c : (*box)["children"]) saysIt = saysIt || c["text"] == "Updated!";
  EXPECT_TRUE(saysIt) << box->dump(2);
}

// Separates two kinds of failure: a dump without a path is refused by the parser with its line
// number, while a path that cannot be written fails when the dump runs.
TEST_F(DumpTest, AFileThatCannotBeWrittenIsReportedAndTheScriptGoesOn) {
  std::vector<Step> steps;
  std::string error;
  EXPECT_FALSE(platform::headless::ParseScript("dump\n", &steps, &error));
  EXPECT_NE(error.find("line 1"), std::string::npos) << error;
  EXPECT_FALSE(platform::headless::WriteDump("/nonexistent-folder/tree.json"));
  const std::string after = TempFile("after.json");
  // Both lines parse, since the parser does not test the path. The second file can exist only if
  // the script went on after the first dump failed.
  RunScriptText("dump /nonexistent-folder/tree.json\ndump " + after + "\n");
  EXPECT_TRUE(std::filesystem::exists(after));
}

}  // namespace
}  // namespace controls_test
