// The page fixture: the page made as the shell makes it, the input a person gives it, and
// the readers of its controls and templates.
#include "tests/support/page_test.h"

#include <filesystem>

#include "platform/controls/controls.h"
#include "platform/shell/shell.h"
#include "platform/window/dialog_template.h"
#include "platform/window/resources.h"

namespace test_support {

std::u16string SelectedOf(HWND dialog, int comboId) {
  const LRESULT i = SendDlgItemMessage(dialog, comboId, CB_GETCURSEL, 0, 0);
  if (i < 0) return u"(none)";
  WCHAR buffer[64] = {};
  SendDlgItemMessage(dialog, comboId, CB_GETLBTEXT, WPARAM(i), LPARAM(buffer));
  return buffer;
}

std::string PlacedOf(HWND dialog, int id, bool combo) {
  RECT r{};
  GetWindowRect(GetDlgItem(dialog, id), &r);
  POINT corners[2] = {{r.left, r.top}, {r.right, combo ? r.top : r.bottom}};
  MapWindowPoints(nullptr, dialog, corners, 2);
  return Show(RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y});
}

int ExpectAtTemplate(HINSTANCE module, HWND dialog, int templateId, const std::string& what) {
  HRSRC found = FindResource(module, MAKEINTRESOURCE(templateId), RT_DIALOG);
  const void* data = found ? LockResource(LoadResource(module, found)) : nullptr;
  platform::layout::TemplateHeader header;
  std::vector<platform::layout::TemplateItem> items;
  EXPECT_TRUE(data && platform::layout::ReadTemplate(data, SizeofResource(module, found), &header, &items));
  int checked = 0;
  for (const auto& item : items) {
    if (!GetDlgItem(dialog, item.fixed.id)) continue;
    const bool combo = item.windowClass.isOrdinal && item.windowClass.ordinal == DIALOG_CLASS_COMBOBOX;
    RECT want{item.fixed.x, item.fixed.y, item.fixed.x + item.fixed.cx, item.fixed.y + item.fixed.cy};
    MapDialogRect(dialog, &want);
    if (combo) want.bottom = want.top;
    EXPECT_EQ(PlacedOf(dialog, item.fixed.id, combo), Show(want))
        << what << ": control " << item.fixed.id << " of template " << templateId;
    ++checked;
  }
  return checked;
}

// ---- the page ----------------------------------------------------------------------------

void PageTest::Start(int width, int height, int dpi, const char* clockUtc) {
  StartScreen(width, height, dpi, clockUtc);
  module_ = platform::resources::CreateModule("wendaro");
  registerLayouts_(module_);
  std::filesystem::create_directories(ProgramFile(""));
}

void PageTest::Stop() {
  for (HWND w : {page_, owner_, hidden_})
    if (IsWindow(w)) DestroyWindow(w);
  page_ = owner_ = hidden_ = nullptr;
  HeadlessTest::Stop();
  if (module_) platform::resources::DestroyModule(module_);
  module_ = nullptr;
}

LRESULT PageTest::OwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CLOSE) {
    ++ownerCloses;
    return 0;
  }
  return DefWindowProc(window, message, wParam, lParam);
}

void PageTest::Open(int templateId, DLGPROC proc) {
  WNDCLASS wc{};
  wc.lpfnWndProc = OwnerProc;
  wc.lpszClassName = u"PageTestOwner";
  RegisterClass(&wc);
  hidden_ = CreateWindowEx(0, u"PageTestOwner", u"hidden", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  owner_ = CreateWindowEx(0, u"PageTestOwner", u"main", WS_POPUP, 0, 0, 10, 10, hidden_, nullptr, nullptr, nullptr);
  ownerCloses = 0;
  page_ = CreateDialogParam(module_, MAKEINTRESOURCE(templateId), owner_, proc, 0);
  ASSERT_NE(page_, nullptr) << "template " << templateId;
  ShowWindow(page_, SW_SHOW);
  platform::test::Pump();
}

// ---- input -------------------------------------------------------------------------------

void PageTest::Run(std::vector<Step> steps) {
  Push(std::move(steps));
  EXPECT_TRUE(platform::test::RunScript());
}

void PageTest::TapAt(POINT p) { Run({TapStep(p.x, p.y)}); }

void PageTest::Tap(int id) const {
  const POINT at = Centre(Item(id));
  const RECT panel = InputPanelRect();
  if (InputPanelUp() && at.x >= panel.left && at.x < panel.right && at.y >= panel.top && at.y < panel.bottom) {
    SipShowIM(SIPF_OFF);
    platform::test::Pump();
  }
  TapAt(at);
}

Step PageTest::TapOn(int id) const {
  const POINT c = Centre(Item(id));
  return TapStep(c.x, c.y);
}

void PageTest::Key(const std::string& name, int times) {
  if (times > 0) Run(std::vector<Step>(size_t(times), KeyStep(name)));
}

void PageTest::Type(const std::string& text) { Run({TypeStep(text)}); }

void PageTest::Rotate() { Run({platform::headless::RotateStep()}); }

void PageTest::TapOk() { TapAt(POINT{GetSystemMetrics(SM_CXSCREEN) - 18, 12}); }

void PageTest::Retype(int id, const std::string& text) const {
  Tap(id);
  Key("End");
  Key("Backspace", int(Text(id).size()));
  if (!text.empty()) Type(text);
}

void PageTest::Choose(int comboId, int index) const {
  Tap(comboId);
  std::vector<Step> steps{KeyStep("Home")};
  for (int i = 0; i < index; ++i) steps.push_back(KeyStep("Down"));
  steps.push_back(KeyStep("Return"));
  Run(steps);
  ASSERT_FALSE(SendDlgItemMessage(page_, comboId, CB_GETDROPPEDSTATE, 0, 0)) << "list " << comboId << " stays open";
}

void PageTest::Choose(int comboId, const std::u16string& entry) const {
  const LRESULT index = SendDlgItemMessage(page_, comboId, CB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(entry.c_str()));
  ASSERT_GE(index, 0) << Narrow(entry) << " is not in list " << comboId;
  Choose(comboId, int(index));
}

// ---- reading -----------------------------------------------------------------------------

std::vector<std::u16string> PageTest::Entries(int comboId) const {
  std::vector<std::u16string> out;
  const int n = int(SendDlgItemMessage(page_, comboId, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) {
    WCHAR buffer[64] = {};
    SendDlgItemMessage(page_, comboId, CB_GETLBTEXT, WPARAM(i), LPARAM(buffer));
    out.push_back(buffer);
  }
  return out;
}

std::string PageTest::FromTemplate(int x, int y, int cx, int cy) const {
  RECT r{x, y, x + cx, y + cy};
  MapDialogRect(page_, &r);
  return Show(r);
}

bool PageTest::InputPanelUp() {
  SIPINFO info{};
  info.cbSize = sizeof info;
  SipGetInfo(&info);
  return (info.fdwFlags & SIPF_ON) != 0;
}

RECT PageTest::InputPanelRect() {
  SIPINFO info{};
  info.cbSize = sizeof info;
  SipGetInfo(&info);
  return info.rcSipRect;
}

std::vector<int> PageTest::InkColumns(int id) const {
  RECT r{};
  GetWindowRect(Item(id), &r);
  std::vector<int> columns;
  for (int x = r.left; x < r.right; ++x)
    for (int y = r.top; y < r.bottom; ++y)
      if (Pixel(x, y) != 0xFFFFFF) {
        columns.push_back(x - r.left);
        break;
      }
  return columns;
}

void PageTest::ExpectDoneAndClose() {
  TapOk();
  EXPECT_EQ(ownerCloses, 1);
  PostMessage(page_, WM_CLOSE, 0, 0);
  int code = -1;
  EXPECT_FALSE(platform::test::RunScript(&code));
  EXPECT_EQ(code, 0);
}

void PageTest::Shot(const std::string& name) {
  if (!std::getenv("WENDARO_SHOTS")) return;
  platform::test::Pump();
  WriteShot(name);
}

}  // namespace test_support
