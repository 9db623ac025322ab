/*
 * Implements the folder field and the folder browser it opens. FolderEdit is a read-only
 * subclassed edit with the flat border and a PictureButton child filling its right margin. The
 * button's onClick and F4 both call Browse, which passes the root window, the title, the starting
 * folder and the field's screen rectangle to browser. The default browser, BrowseForFolder, runs
 * SHBrowseForFolderA inside an OLE scope. It passes a BrowseContext to BrowseCallback, which sets
 * the title, preselects the start folder and moves the dialog with PlaceBelowOrAbove. A chosen
 * folder replaces the text only when it differs.
 */
#include "platform/ui/folder_edit.h"

#include <shlobj.h>

#include <algorithm>

#include "platform/ui/flat_edit.h"
#include "platform/ui/window_text.h"
#include "platform/win32/item_id_list.h"

namespace ui {

POINT PlaceBelowOrAbove(const RECT& field, SIZE dialog, const RECT& work_area) {
  POINT at{field.left, field.bottom};
  // Example: field bottom 700, field top 680, dialog 400 high, work-area bottom 1040. Since 1100 >
  // 1040, y becomes max(top, 280). x is then clamped so the right edge stays in the work area; the
  // left bound wins when the dialog is wider than the work area.
  if (field.bottom + dialog.cy > work_area.bottom) at.y = std::max(work_area.top, field.top - dialog.cy);
  at.x = std::max(work_area.left, std::min(at.x, work_area.right - dialog.cx));
  return at;
}

namespace {

struct BrowseContext {
  std::string title;
  std::string start;
  RECT field;
};

int CALLBACK BrowseCallback(HWND dialog, UINT msg, LPARAM, LPARAM data) {
  // Only the initialisation message is acted on. data is the lParam set in BrowseForFolder,
  // pointing to a context on its stack until the dialog returns.
  if (msg != BFFM_INITIALIZED) return 0;
  const auto* context = reinterpret_cast<const BrowseContext*>(data);
  SetWindowTextA(dialog, context->title.c_str());
  if (!context->start.empty())
    SendMessageA(dialog, BFFM_SETSELECTIONA, TRUE, reinterpret_cast<LPARAM>(context->start.c_str()));
  RECT own;
  GetWindowRect(dialog, &own);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof(monitor);
  // The work area comes from the monitor nearest the field, so the dialog opens on the field's
  // screen.
  GetMonitorInfoA(MonitorFromRect(&context->field, MONITOR_DEFAULTTONEAREST), &monitor);
  const POINT at = PlaceBelowOrAbove(context->field, {own.right - own.left, own.bottom - own.top}, monitor.rcWork);
  SetWindowPos(dialog, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  return 0;
}

// The new-style browser needs OLE on this thread; undone only when we were the ones to start it.
class OleScope {
 public:
  OleScope() : ok_(SUCCEEDED(OleInitialize(nullptr))) {}
  ~OleScope() {
    if (ok_) OleUninitialize();
  }
  OleScope(const OleScope&) = delete;
  OleScope& operator=(const OleScope&) = delete;

 private:
  bool ok_;
};

}  // namespace

std::optional<std::string> BrowseForFolder(HWND owner, const std::string& title, const std::string& start,
                                           const RECT& field_on_screen) {
  OleScope ole;
  BrowseContext context{title, start, field_on_screen};
  // name receives the chosen item's display name; the structure requires it, but it is not used
  // afterwards.
  char name[MAX_PATH] = {};
  BROWSEINFOA info{};
  info.hwndOwner = owner;
  info.pszDisplayName = name;
  info.lpszTitle = title.c_str();
  info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
  info.lpfn = BrowseCallback;
  info.lParam = reinterpret_cast<LPARAM>(&context);
  // ItemIdList takes the returned list; a null list means the user cancelled.
  const ItemIdList chosen(SHBrowseForFolderA(&info));
  if (!chosen) return std::nullopt;
  char path[MAX_PATH] = {};
  // An item with no file-system path makes SHGetPathFromIDListA fail, which also gives nothing.
  if (!SHGetPathFromIDListA(chosen.get(), path)) return std::nullopt;
  return std::string(path);
}

std::string CurrentDirectory() {
  char path[MAX_PATH + 1] = {};
  // GetCurrentDirectoryA returns the length without the terminator, or the needed size when the
  // buffer is too small. Only 0 < n < size means a complete path.
  const DWORD n = GetCurrentDirectoryA(sizeof(path), path);
  return n > 0 && n < sizeof(path) ? std::string(path, n) : std::string();
}

bool FolderEdit::Create(HWND parent, const FolderEditParams& params) {
  params_ = params;
  background_.Reset(CreateSolidBrush(params.background));
  DWORD style = WS_VISIBLE | WS_CLIPCHILDREN | ES_AUTOHSCROLL | ES_READONLY;
  if (params.tabStop) style |= WS_TABSTOP;
  if (!CreateSubclassed("EDIT", 0, style, parent, params.rect, params.text.c_str())) return false;
  ApplyFlatBorder(hwnd());
  SendMessageA(hwnd(), WM_SETFONT, reinterpret_cast<WPARAM>(params.font), FALSE);
  // A right margin of buttonWidth keeps the text from running under the button.
  SendMessageA(hwnd(), EM_SETMARGINS, EC_RIGHTMARGIN, MAKELPARAM(0, params.buttonWidth));

  RECT client;
  GetClientRect(hwnd(), &client);
  PictureButtonParams button;
  // The button is placed in the edit's client coordinates after the border has shrunk the client,
  // so it sits inside the frame.
  button.rect = {client.right - params.buttonWidth, client.top, client.right, client.bottom};
  button.picture = params.dotsPicture;
  button.text = "...";
  if (!button_.Create(hwnd(), button)) return false;
  // The lambda captures this; button_ is a member, so it is destroyed with the field.
  button_.onClick = [this] { Browse(); };
  return true;
}

std::string FolderEdit::Text() const { return WindowText(hwnd()); }

void FolderEdit::SetText(const std::string& text) { SetWindowTextA(hwnd(), text.c_str()); }

void FolderEdit::Browse() {
  // A disabled field, or an empty browser function, does nothing.
  if (!IsWindowEnabled(hwnd()) || !browser) return;
  const std::string text = Text();
  RECT field;
  GetWindowRect(hwnd(), &field);
  // The owner is the top-level window, so the dialog is owned by the whole window rather than the
  // field.
  const auto chosen =
      browser(GetAncestor(hwnd(), GA_ROOT), params_.browseTitle, text.empty() ? CurrentDirectory() : text, field);
  if (chosen && *chosen != text) SetText(*chosen);
}

LRESULT FolderEdit::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  if (const auto r = HandleFlatBorder(hwnd(), msg, wp, lp, true, params_.borderColor)) return *r;
  switch (msg) {
    case WM_KEYDOWN:
      // F4 is handled on key-down and not passed on to the edit.
      if (wp == VK_F4) {
        Browse();
        return 0;
      }
      return CallDefault(msg, wp, lp);
    case WM_ENABLE: {
      const LRESULT r = CallDefault(msg, wp, lp);
      // The child button follows the field's enable state.
      button_.SetEnabled(wp != 0);
      InvalidateRect(hwnd(), nullptr, TRUE);
      return r;
    }
    default:
      return CallDefault(msg, wp, lp);
  }
}

bool FolderEdit::HandleParentMessage(UINT msg, WPARAM wp, LPARAM, LRESULT* result) {
  // Disabled text is grey, while the background stays params_.background either way.
  const COLORREF text = GetSysColor(IsWindowEnabled(hwnd()) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
  const auto answer = AnswerEditColours(msg, wp, text, params_.background, background_.get());
  if (answer) *result = *answer;
  return answer.has_value();
}

AccessibleInfo FolderEdit::DescribeAccessible() const {
  AccessibleInfo info;
  info.role = ROLE_SYSTEM_TEXT;
  info.value = Text();
  info.state = STATE_SYSTEM_READONLY;
  info.focusable = true;
  return info;
}

}  // namespace ui
