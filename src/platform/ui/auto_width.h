#pragma once
// How a control's width follows its text: the one word for it in every kind and in the layout.
#include <windows.h>

namespace ui {

enum class AutoWidth {
  None,       // the rectangle as given
  KeepLeft,   // width from the text, left edge kept
  KeepCentre  // width from the text, horizontal centre of the given rectangle kept
};

// `rect` made `width` wide as `mode` says; None keeps it as it is.
inline RECT FitWidth(const RECT& rect, AutoWidth mode, LONG width) {
  RECT fitted = rect;
  if (mode == AutoWidth::None) return fitted;
  if (mode == AutoWidth::KeepCentre) fitted.left = (rect.left + rect.right - width) / 2;
  fitted.right = fitted.left + width;
  return fitted;
}

}  // namespace ui
