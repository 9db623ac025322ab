#pragma once
// A read-only folder field: a flat edit with a soft border and, at its right end, a browse button
// showing the three-dot picture. The button, or F4 in the field, opens the system's folder browser
// at the field's text (at the current directory when the field is empty), below the field (above
// when there is no room below); a confirmed folder that differs from the text replaces it. Typing
// never changes the text.
#include <windows.h>

#include <functional>
#include <optional>
#include <string>

#include "platform/ui/gdi.h"
#include "platform/ui/picture_button.h"
#include "platform/ui/accessible.h"
#include "platform/ui/subclassed_control.h"

namespace ui {

struct FolderEditParams {
  RECT rect{};  // in the parent's client pixels, already scaled (the button lies inside it)
  std::string text;
  HFONT font = nullptr;         // not owned
  HBITMAP dotsPicture = nullptr;  // not owned; the browse button's picture
  int buttonWidth = 18;         // already scaled
  std::string browseTitle = "Select Directory";
  COLORREF background = RGB(255, 255, 255);
  COLORREF borderColor = RGB(160, 160, 160);  // the soft border
  bool tabStop = true;
};

// Asks the user for a folder: owner, title, starting folder, the field's rectangle on the screen
// (for placing the dialog). Returns the chosen folder, or nothing when cancelled.
using FolderBrowser =
    std::function<std::optional<std::string>(HWND owner, const std::string& title, const std::string& start,
                                             const RECT& field_on_screen)>;

// The system's folder browser (SHBrowseForFolderA, with the "make new folder" button).
std::optional<std::string> BrowseForFolder(HWND owner, const std::string& title, const std::string& start,
                                           const RECT& field_on_screen);

// The process's current directory ("" when it cannot be read).
std::string CurrentDirectory();
// Where the browser goes: its top-left for a dialog of `dialog` size, below the field when it fits
// on the work area, otherwise above it; kept inside the work area horizontally.
POINT PlaceBelowOrAbove(const RECT& field, SIZE dialog, const RECT& work_area);

class FolderEdit : public SubclassedControl, public AccessibleControl {
 public:
  bool Create(HWND parent, const FolderEditParams& params);
  std::string Text() const;
  void SetText(const std::string& text);
  HWND button() const { return button_.hwnd(); }
  // Opens the browser now, as the button and F4 do.
  void Browse();

  FolderBrowser browser = BrowseForFolder;  // tests put a fake here

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;
  AccessibleInfo DescribeAccessible() const override;
  bool HandleParentMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT* result) override;

 private:
  FolderEditParams params_;
  Brush background_;
  PictureButton button_;  // a child of the field, so it moves and hides with it
};

}  // namespace ui
