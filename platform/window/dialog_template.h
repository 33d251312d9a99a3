// Reading binary dialog templates (the window system's and the relayout's view).
#pragma once

#include <string>
#include <vector>

#include "platform/window/dialog.h"

namespace platform::layout {

// A variable field of a template: a number or a string.
struct TemplateField {
  bool isOrdinal = false;
  WORD ordinal = 0;
  std::u16string text;
  const WCHAR* raw = nullptr;  // where the field starts in the template
};

struct TemplateHeader {
  DLGTEMPLATE fixed{};
  TemplateField menu, windowClass, title;
  WORD pointSize = 0;          // 0 without DS_SETFONT
  std::u16string face;
};

struct TemplateItem {
  DLGITEMTEMPLATE fixed{};
  TemplateField windowClass, title;
  const void* creationData = nullptr;
};

// Parses a template; `size` bounds the reading (0: the template is trusted). False when
// it is cut short.
bool ReadTemplate(const void* data, size_t size, TemplateHeader* header, std::vector<TemplateItem>* items);

}  // namespace platform::layout
