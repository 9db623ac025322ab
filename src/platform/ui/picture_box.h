#pragma once
// A picture shown at its own size (the logo); the control's size follows the picture.
#include <windows.h>

#include "platform/ui/custom_window.h"

namespace ui {

struct PictureBoxParams {
  POINT place{};              // top-left in the parent's client pixels, already scaled
  HBITMAP picture = nullptr;  // not owned; must outlive the control
  // Scale of the picture (1.0 at 96 dpi): the picture is stretched to its size × scale.
  double scale = 1.0;
};

class PictureBox : public CustomWindow {
 public:
  bool Create(HWND parent, const PictureBoxParams& params);

 protected:
  void Paint(HDC dc, const RECT& client) override;

 private:
  PictureBoxParams params_;
};

}  // namespace ui
