// The "dump" step: the window tree as it stands, written as UTF-8 JSON, so that scripts and
// tests can read what the screen shows (texts, rows, selections, focus) without pixels.
// Every window appears, hidden ones included; controls add what they hold by kind.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/backends/headless/headless.h"
#include "platform/controls/controls.h"
#include "platform/system/device_path.h"
#include "platform/window/internal.h"

namespace platform::headless {
namespace {

using win::Window;

constexpr int kTextUnits = 1024;  // longest item or column text read from a control

// Writes JSON with two-space indentation; values and keys are added in order.
class Writer {
 public:
  std::string out;

  void Open(char bracket) { Value(); out += bracket; ++depth_; first_ = true; }
  void Close(char bracket) {
    --depth_;
    if (!first_) Newline();
    out += bracket;
    first_ = false;
  }
  void Key(const char* name) {
    Separate();
    String(name);
    out += ": ";
    keyed_ = true;
  }
  void Number(long long v) { Value(); out += std::to_string(v); }
  void Bool(bool v) { Value(); out += v ? "true" : "false"; }
  void Null() { Value(); out += "null"; }
  void Text(const std::u16string& text) { Value(); String(device::Utf8FromUtf16(text.c_str()).c_str()); }

 private:
  void Newline() {
    out += '\n';
    out.append(size_t(depth_) * 2, ' ');
  }
  void Separate() {
    if (!first_) out += ',';
    if (depth_ > 0) Newline();
    first_ = false;
  }
  // Before a value: a separator unless it follows its key.
  void Value() {
    if (keyed_) keyed_ = false;
    else Separate();
  }
  void String(const char* utf8) {
    out += '"';
    for (const char* p = utf8; *p; ++p) {
      const unsigned char c = static_cast<unsigned char>(*p);
      if (c == '"' || c == '\\') { out += '\\'; out += char(c); }
      else if (c == '\n') out += "\\n";
      else if (c == '\r') out += "\\r";
      else if (c == '\t') out += "\\t";
      else if (c < 0x20) {
        char escape[8];
        std::snprintf(escape, sizeof escape, "\\u%04x", c);
        out += escape;
      } else out += char(c);
    }
    out += '"';
  }

  int depth_ = 0;
  bool first_ = true;   // nothing written yet in the open object or array
  bool keyed_ = false;  // a key was written and waits for its value
};

bool ClassIs(const Window* w, const char16_t* name) {
  const std::u16string& have = w->className;
  size_t i = 0;
  for (; name[i]; ++i) {
    if (i >= have.size()) return false;
    auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
    if (lower(have[i]) != lower(name[i])) return false;
  }
  return i == have.size();
}

LRESULT Ask(const Window* w, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
  return SendMessage(w->handle, message, wParam, lParam);
}

// A window's text as GetWindowText reads it: an edit box keeps what was typed in its own
// record, not in the window's title.
std::u16string TextOf(const Window* w) {
  const LRESULT length = Ask(w, WM_GETTEXTLENGTH);
  if (length <= 0) return std::u16string();
  std::u16string text(size_t(length) + 1, u'\0');
  const LRESULT got = Ask(w, WM_GETTEXT, WPARAM(text.size()), LPARAM(text.data()));
  text.resize(size_t(std::clamp<LRESULT>(got, 0, length)));
  return text;
}

// Texts of `count` items, each read with a length message and a text message.
void Items(Writer* j, const Window* w, int count, UINT lengthMessage, UINT textMessage) {
  j->Key("items");
  j->Open('[');
  for (int i = 0; i < count; ++i) {
    const LRESULT length = Ask(w, lengthMessage, WPARAM(i));
    std::u16string text(size_t(length > 0 ? length : 0) + 1, u'\0');
    Ask(w, textMessage, WPARAM(i), LPARAM(text.data()));
    text.resize(std::char_traits<char16_t>::length(text.c_str()));
    j->Text(text);
  }
  j->Close(']');
}

void ComboBox(Writer* j, const Window* w) {
  Items(j, w, int(Ask(w, CB_GETCOUNT)), CB_GETLBTEXTLEN, CB_GETLBTEXT);
  j->Key("selected");
  j->Number(Ask(w, CB_GETCURSEL));
  j->Key("dropped");
  j->Bool(Ask(w, CB_GETDROPPEDSTATE) != 0);
}

void ListBox(Writer* j, const Window* w) {
  Items(j, w, int(Ask(w, LB_GETCOUNT)), LB_GETTEXTLEN, LB_GETTEXT);
  j->Key("selected");
  j->Number(Ask(w, LB_GETCURSEL));
}

std::u16string ListViewText(const Window* w, int row, int subItem) {
  WCHAR buffer[kTextUnits] = {};
  LVITEM item{};
  item.iSubItem = subItem;
  item.pszText = buffer;
  item.cchTextMax = kTextUnits;
  Ask(w, LVM_GETITEMTEXT, WPARAM(row), LPARAM(&item));
  return buffer;
}

void ListView(Writer* j, const Window* w) {
  std::vector<int> subItems;  // of each column, left to right
  j->Key("columns");
  j->Open('[');
  for (int c = 0;; ++c) {
    WCHAR title[kTextUnits] = {};
    LVCOLUMN column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    column.pszText = title;
    column.cchTextMax = kTextUnits;
    if (!Ask(w, LVM_GETCOLUMN, WPARAM(c), LPARAM(&column))) break;
    subItems.push_back(column.iSubItem);
    j->Open('{');
    j->Key("text");
    j->Text(title);
    j->Key("width");
    j->Number(column.cx);
    j->Close('}');
  }
  j->Close(']');
  if (subItems.empty()) subItems.push_back(0);  // a view without columns shows each item's own text
  const int rows = int(Ask(w, LVM_GETITEMCOUNT));
  j->Key("items");
  j->Open('[');
  for (int row = 0; row < rows; ++row) {
    j->Open('[');
    for (int subItem : subItems) j->Text(ListViewText(w, row, subItem));
    j->Close(']');
  }
  j->Close(']');
  j->Key("selected");
  j->Open('[');
  for (LRESULT row = Ask(w, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED); row >= 0;
       row = Ask(w, LVM_GETNEXTITEM, WPARAM(row), LVNI_SELECTED))
    j->Number(row);
  j->Close(']');
  j->Key("top");
  j->Number(Ask(w, LVM_GETTOPINDEX));
}

void TabControl(Writer* j, const Window* w) {
  j->Key("tabs");
  j->Open('[');
  const int count = int(Ask(w, TCM_GETITEMCOUNT));
  for (int i = 0; i < count; ++i) {
    WCHAR text[kTextUnits] = {};
    TCITEM item{};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = kTextUnits;
    Ask(w, TCM_GETITEM, WPARAM(i), LPARAM(&item));
    j->Text(text);
  }
  j->Close(']');
  j->Key("selected");
  j->Number(Ask(w, TCM_GETCURSEL));
}

// Check boxes and radio buttons of every kind; push buttons and group boxes hold no mark.
bool HasCheckMark(const Window* w) {
  switch (w->style & BS_TYPEMASK) {
    case BS_CHECKBOX: case BS_AUTOCHECKBOX: case BS_RADIOBUTTON: case BS_AUTORADIOBUTTON:
    case 0x5: case 0x6:  // three-state boxes
      return true;
  }
  return false;
}

void Edit(Writer* j, const Window* w) {
  DWORD start = 0, end = 0;
  Ask(w, EM_GETSEL, WPARAM(&start), LPARAM(&end));
  j->Key("selection");
  j->Open('[');
  j->Number(start);
  j->Number(end);
  j->Close(']');
}

void Progress(Writer* j, const Window* w) {
  j->Key("range");
  j->Open('[');
  j->Number(int(Ask(w, PBM_GETRANGE, TRUE)));
  j->Number(int(Ask(w, PBM_GETRANGE, FALSE)));
  j->Close(']');
  j->Key("pos");
  j->Number(int(Ask(w, PBM_GETPOS)));
}

void KindFields(Writer* j, const Window* w) {
  if (ClassIs(w, WC_COMBOBOX)) ComboBox(j, w);
  else if (ClassIs(w, WC_LISTBOX) || ClassIs(w, u"ComboLBox")) ListBox(j, w);
  else if (ClassIs(w, WC_LISTVIEW)) ListView(j, w);
  else if (ClassIs(w, WC_TABCONTROL)) TabControl(j, w);
  else if (ClassIs(w, WC_EDIT)) Edit(j, w);
  else if (ClassIs(w, PROGRESS_CLASS)) Progress(j, w);
  else if (ClassIs(w, WC_BUTTON) && HasCheckMark(w)) {
    j->Key("checked");
    j->Number(Ask(w, BM_GETCHECK));
  }
}

void Node(Writer* j, const Window* w) {
  const RECT r = win::ScreenRect(w);
  j->Open('{');
  j->Key("handle");
  j->Number((long long)(ULONG_PTR(w->handle)));
  j->Key("class");
  j->Text(w->className);
  j->Key("id");
  j->Number(w->parent ? (long long)(w->id) : 0);
  j->Key("text");
  j->Text(TextOf(w));
  j->Key("rect");
  j->Open('[');
  for (LONG v : {r.left, r.top, r.right, r.bottom}) j->Number(v);
  j->Close(']');
  j->Key("style");
  j->Number((long long)(w->style));
  j->Key("visible");
  j->Bool(IsWindowVisible(w->handle));
  j->Key("enabled");
  j->Bool(IsWindowEnabled(w->handle));
  KindFields(j, w);
  j->Key("children");
  j->Open('[');
  // By handle: a control asked for its contents could, in principle, change the tree.
  std::vector<HWND> children;
  for (const Window* c : w->children) children.push_back(c->handle);
  for (HWND c : children)
    if (const Window* child = win::FromHandle(c)) Node(j, child);
  j->Close(']');
  j->Close('}');
}

}  // namespace

std::string DumpWindows() {
  win::State& s = win::S();
  Writer j;
  j.Open('{');
  j.Key("screen");
  j.Open('{');
  j.Key("width");
  j.Number(s.screen.width);
  j.Key("height");
  j.Number(s.screen.height);
  j.Key("dpi");
  j.Number(s.dpi);
  j.Close('}');
  j.Key("focus");
  if (s.focus) j.Number((long long)(ULONG_PTR(s.focus->handle)));
  else j.Null();
  j.Key("windows");
  j.Open('[');
  std::vector<HWND> tops;
  for (const Window* t : s.topLevels) tops.push_back(t->handle);
  for (HWND t : tops)
    if (const Window* top = win::FromHandle(t)) Node(&j, top);
  j.Close(']');
  j.Close('}');
  j.out += '\n';
  return j.out;
}

bool WriteDump(const char* hostPath) {
  const std::string json = DumpWindows();
  FILE* f = std::fopen(hostPath, "wb");
  if (!f) return false;
  const bool written = std::fwrite(json.data(), 1, json.size(), f) == json.size();
  return std::fclose(f) == 0 && written;
}

}  // namespace platform::headless
