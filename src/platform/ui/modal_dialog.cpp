#include "platform/ui/modal_dialog.h"

#include "platform/ui/error_report.h"

namespace ui {

INT_PTR ModalDialog::RunModal(HWND owner, const DLGTEMPLATE* dialog_template) {
  return DialogBoxIndirectParamA(GetModuleHandleA(nullptr), dialog_template, owner, Proc,
                                 reinterpret_cast<LPARAM>(this));
}

INT_PTR CALLBACK ModalDialog::Proc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_INITDIALOG) SetWindowLongPtrA(dialog, DWLP_USER, lp);
  auto* self = reinterpret_cast<ModalDialog*>(GetWindowLongPtrA(dialog, DWLP_USER));
  if (!self) return FALSE;
  const INT_PTR result = CallReporting<INT_PTR>(FALSE, [&] { return self->HandleDialogMessage(dialog, msg, wp, lp); });
  if (msg == WM_NCDESTROY) SetWindowLongPtrA(dialog, DWLP_USER, 0);
  return result;
}

}  // namespace ui
