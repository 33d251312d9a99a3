// Binary dialog templates: building them from readable layout declarations, and
// reading them back (header, font, 4-byte aligned control records).
#include <cstring>

#include "platform/window/dialog_template.h"

namespace platform::layout {
namespace {

// Button, static, edit and combo box styles the declarations use.
constexpr DWORD kStaticLeft = 0x0000, kStaticCenter = 0x0001, kStaticRight = 0x0002,
                kStaticIcon = 0x0003, kStaticBitmap = 0x000E;
constexpr DWORD kPushButton = 0x0000, kDefPushButton = 0x0001, kAutoCheckBox = 0x0003,
                kGroupBox = 0x0007, kAutoRadioButton = 0x0009;
constexpr DWORD kEditAutoHScroll = 0x0080;
constexpr DWORD kComboDropDownList = 0x0003;
constexpr DWORD kTabsBottom = 0x0002;

class Writer {
 public:
  void Word(WORD w) { bytes_.push_back(BYTE(w)); bytes_.push_back(BYTE(w >> 8)); }
  void Dword(DWORD d) { Word(WORD(d)); Word(WORD(d >> 16)); }
  void Short(short s) { Word(WORD(s)); }
  void Text(const WCHAR* text) {
    for (const WCHAR* p = text; p && *p; ++p) Word(*p);
    Word(0);
  }
  void Ordinal(WORD number) { Word(0xFFFF); Word(number); }
  void Align4() { while (bytes_.size() % 4) bytes_.push_back(0); }
  std::vector<uint8_t> Take() { return std::move(bytes_); }

 private:
  std::vector<uint8_t> bytes_;
};

struct ClassAndStyle {
  WORD atom;            // 0 when the class is named
  const WCHAR* name;
  DWORD style;
};

ClassAndStyle Describe(const Control& c) {
  switch (c.kind) {
    case Kind::Label: return {DIALOG_CLASS_STATIC, nullptr, kStaticLeft | WS_GROUP};
    case Kind::LabelCenter: return {DIALOG_CLASS_STATIC, nullptr, kStaticCenter | WS_GROUP};
    case Kind::LabelRight: return {DIALOG_CLASS_STATIC, nullptr, kStaticRight | WS_GROUP};
    case Kind::Bitmap: return {DIALOG_CLASS_STATIC, nullptr, kStaticBitmap};
    case Kind::Icon: return {DIALOG_CLASS_STATIC, nullptr, kStaticIcon};
    case Kind::Button: return {DIALOG_CLASS_BUTTON, nullptr, kPushButton | WS_TABSTOP};
    case Kind::DefButton: return {DIALOG_CLASS_BUTTON, nullptr, kDefPushButton | WS_TABSTOP};
    case Kind::CheckBox: return {DIALOG_CLASS_BUTTON, nullptr, kAutoCheckBox | WS_TABSTOP};
    case Kind::RadioButton: return {DIALOG_CLASS_BUTTON, nullptr, kAutoRadioButton};
    case Kind::GroupBox: return {DIALOG_CLASS_BUTTON, nullptr, kGroupBox};
    case Kind::Edit: return {DIALOG_CLASS_EDIT, nullptr, kEditAutoHScroll | WS_BORDER | WS_TABSTOP};
    case Kind::DropList: return {DIALOG_CLASS_COMBOBOX, nullptr, kComboDropDownList | WS_VSCROLL | WS_TABSTOP};
    case Kind::ListView: return {0, u"SysListView32", WS_TABSTOP};
    case Kind::Tab: return {0, u"SysTabControl32", kTabsBottom | WS_TABSTOP};
    case Kind::TabTop: return {0, u"SysTabControl32", WS_TABSTOP};
    case Kind::Progress: return {0, u"msctls_progress32", WS_BORDER};
  }
  return {DIALOG_CLASS_STATIC, nullptr, 0};
}

bool ReadWord(const uint8_t* p, const uint8_t* end, WORD* out) {
  if (end && p + 2 > end) return false;
  *out = WORD(p[0] | (p[1] << 8));
  return true;
}

// One variable field: an ordinal or a string. Advances p; false past the end.
bool ReadField(const uint8_t*& p, const uint8_t* end, TemplateField* field) {
  WORD first;
  if (!ReadWord(p, end, &first)) return false;
  field->raw = reinterpret_cast<const WCHAR*>(p);
  if (first == 0xFFFF) {
    if (!ReadWord(p + 2, end, &field->ordinal)) return false;
    field->isOrdinal = true;
    p += 4;
    return true;
  }
  field->isOrdinal = false;
  field->text.clear();
  for (;;) {
    WORD unit;
    if (!ReadWord(p, end, &unit)) return false;
    p += 2;
    if (!unit) break;
    field->text.push_back(WCHAR(unit));
  }
  return true;
}

}  // namespace

std::vector<uint8_t> BuildTemplate(const Dialog& dialog) {
  Writer w;
  w.Dword(WS_POPUP | DS_SETFONT | dialog.style);
  w.Dword(0);
  w.Word(WORD(dialog.controls.size()));
  w.Short(0);
  w.Short(0);
  w.Short(dialog.cx);
  w.Short(dialog.cy);
  w.Word(0);                // no menu
  w.Word(0);                // the standard dialog class
  w.Text(dialog.title);
  w.Word(dialog.pointSize);
  w.Text(u"System");
  for (const Control& c : dialog.controls) {
    w.Align4();
    ClassAndStyle d = Describe(c);
    w.Dword(WS_CHILD | WS_VISIBLE | d.style | c.style);
    w.Dword(c.exStyle);
    w.Short(c.x);
    w.Short(c.y);
    w.Short(c.cx);
    w.Short(c.cy);
    w.Word(c.id);
    if (d.atom) w.Ordinal(d.atom); else w.Text(d.name);
    if (c.kind == Kind::Bitmap || c.kind == Kind::Icon) w.Ordinal(c.image); else w.Text(c.text);
    w.Word(0);              // no creation data
  }
  return w.Take();
}

bool ReadTemplate(const void* data, size_t size, TemplateHeader* header,
                  std::vector<TemplateItem>* items) {
  const uint8_t* start = static_cast<const uint8_t*>(data);
  const uint8_t* end = size ? start + size : nullptr;
  if (!start || (end && size < sizeof(DLGTEMPLATE))) return false;
  std::memcpy(&header->fixed, start, sizeof(DLGTEMPLATE));
  const uint8_t* p = start + sizeof(DLGTEMPLATE);
  if (!ReadField(p, end, &header->menu) || !ReadField(p, end, &header->windowClass) ||
      !ReadField(p, end, &header->title))
    return false;
  header->pointSize = 0;
  header->face.clear();
  if (header->fixed.style & DS_SETFONT) {
    if (!ReadWord(p, end, &header->pointSize)) return false;
    p += 2;
    TemplateField face;
    if (!ReadField(p, end, &face)) return false;
    header->face = face.text;
  }
  items->clear();
  for (WORD i = 0; i < header->fixed.cdit; ++i) {
    while ((p - start) % 4) ++p;
    if (end && p + sizeof(DLGITEMTEMPLATE) > end) return false;
    TemplateItem item;
    std::memcpy(&item.fixed, p, sizeof(DLGITEMTEMPLATE));
    p += sizeof(DLGITEMTEMPLATE);
    if (!ReadField(p, end, &item.windowClass) || !ReadField(p, end, &item.title)) return false;
    WORD extra;
    if (!ReadWord(p, end, &extra)) return false;
    if (end && p + (extra ? extra : 2) > end) return false;  // creation data past the end
    item.creationData = extra ? p : nullptr;
    p += extra ? extra : 2;
    items->push_back(item);
  }
  return true;
}

}  // namespace platform::layout
