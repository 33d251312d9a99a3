// The library's resources: the class name, the icon at 16 and 32 pixels, and the options
// dialog's template.
#include "platform/window/dialog.h"
#include "platform/window/resources.h"
#include "todayitem/today_item.h"

extern const unsigned char icon101_16[], icon101_32[];
extern const size_t icon101_16_size, icon101_32_size;

namespace {

using platform::layout::Kind;
namespace res = platform::resources;

void AddOptionsTemplate(HINSTANCE module) {
  const platform::layout::Dialog options{
      IDD_ITEM_OPTIONS, 140, 125, u"Dialog", 8,
      {{IDC_ITEM_STATIC, Kind::Label, u"Display Memory Type:", 7, 14, 94, 11},
       {IDC_PROGRAM_MEMORY, Kind::RadioButton, u"Program Memory", 27, 28, 106, 15, WS_GROUP | WS_TABSTOP},
       {IDC_STORAGE_MEMORY, Kind::RadioButton, u"Storage Memory", 27, 44, 106, 15},
       {IDC_BOTH_MEMORY, Kind::RadioButton, u"Both", 27, 60, 106, 15}}};
  res::AddDialog(module, IDD_ITEM_OPTIONS, platform::layout::BuildTemplate(options));
}

}  // namespace

void AddTodayItemResources(HINSTANCE module) {
  res::AddString(module, IDS_ITEM_CLASS, u"StorageLevel");
  res::AddIcon(module, IDI_ITEM, icon101_16, icon101_16_size);
  res::AddIcon(module, IDI_ITEM, icon101_32, icon101_32_size);
  AddOptionsTemplate(module);
}
