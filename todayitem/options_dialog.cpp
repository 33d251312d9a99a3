// The item's options dialog: which memory type the item is meant to show, kept by the
// host in the item record's grfFlags.
#include "platform/controls/controls.h"
#include "platform/shell/shell.h"
#include "todayitem/today_item.h"

TODAYLISTITEM* optionsRecord = nullptr;

namespace {

// The choice that grfFlags holds: bit 0 first, then bit 1, else "Both".
int ChoiceFromFlags(const TODAYLISTITEM* record) {
  if (!record) return IDC_BOTH_MEMORY;
  if (record->grfFlags & ITEM_FLAGS_PROGRAM) return IDC_PROGRAM_MEMORY;
  if (record->grfFlags & ITEM_FLAGS_STORAGE) return IDC_STORAGE_MEMORY;
  return IDC_BOTH_MEMORY;
}

DWORD FlagsFromChoice(HWND dialog) {
  if (IsDlgButtonChecked(dialog, IDC_PROGRAM_MEMORY) == BST_CHECKED) return ITEM_FLAGS_PROGRAM;
  if (IsDlgButtonChecked(dialog, IDC_STORAGE_MEMORY) == BST_CHECKED) return ITEM_FLAGS_STORAGE;
  return ITEM_FLAGS_BOTH;
}

void InitOptions(HWND dialog, TODAYLISTITEM* record) {
  SHINITDLGINFO info{SHIDIM_FLAGS, dialog, SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_SIPDOWN};
  SHInitDialog(&info);
  optionsRecord = record;
  CheckRadioButton(dialog, IDC_PROGRAM_MEMORY, IDC_STORAGE_MEMORY, ChoiceFromFlags(record));
}

// The whole word is written: 1, 2 or 0. Without a record there is nothing to keep it in.
void SaveOptions(HWND dialog) {
  if (optionsRecord) optionsRecord->grfFlags = FlagsFromChoice(dialog);
  EndDialog(dialog, IDOK);
}

}  // namespace

INT_PTR CustomItemOptionsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      InitOptions(dialog, reinterpret_cast<TODAYLISTITEM*>(lParam));
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) != IDOK) return FALSE;
      SaveOptions(dialog);
      return TRUE;
    case WM_DESTROY:
      optionsRecord = nullptr;
      return FALSE;
  }
  return FALSE;
}
