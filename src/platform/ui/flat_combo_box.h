#pragma once
// A choose-only drop-down list (CBS_DROPDOWNLIST) drawn flat: black border, the chosen item on the
// field, a button-face drop button with a black arrow. Answers CB_GETCURSEL as the system list does.
#include <windows.h>

#include <string>
#include <vector>

#include "platform/ui/accessible.h"
#include "platform/ui/subclassed_control.h"

namespace ui {

struct FlatComboBoxParams {
  RECT rect{};  // in the parent's client pixels, already scaled (the height of the closed list)
  std::vector<std::string> items;
  int selected = 0;
  HFONT font = nullptr;  // not owned
  int itemHeight = 13;   // already scaled
  COLORREF borderColor = RGB(0, 0, 0);
  bool tabStop = true;
};

class FlatComboBox : public SubclassedControl, public AccessibleControl {
 public:
  bool Create(HWND parent, const FlatComboBoxParams& params);
  int CurSel() const;
  void SetCurSel(int index);
  std::string ItemText(int index) const;
  int Count() const;


 protected:
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;
  AccessibleInfo DescribeAccessible() const override;
  bool HandleParentMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT* result) override;

 private:
  void Paint(HDC dc, const RECT& client);
  FlatComboBoxParams params_;
  bool hot_ = false;
};

}  // namespace ui
