#pragma once
#include <windows.h>

namespace ui {

// A modal dialog of the system's dialog class made from an in-memory template: `this` is stored on
// WM_INITDIALOG, every message goes to HandleDialogMessage, and what it throws goes to the error
// report (the message then counts as not handled).
class ModalDialog {
 public:
  ModalDialog() = default;
  virtual ~ModalDialog() = default;
  ModalDialog(const ModalDialog&) = delete;
  ModalDialog& operator=(const ModalDialog&) = delete;

 protected:
  // DialogBoxIndirectParam's result: what EndDialog was given, or -1 when the dialog could not be made.
  INT_PTR RunModal(HWND owner, const DLGTEMPLATE* dialog_template);
  virtual INT_PTR HandleDialogMessage(HWND dialog, UINT msg, WPARAM wp, LPARAM lp) = 0;

 private:
  static INT_PTR CALLBACK Proc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
};

}  // namespace ui
