#include "main/question_dialog.h"

#include <algorithm>
#include <vector>

#include "platform/ui/gdi.h"

namespace {

constexpr INT_PTR kClosedWithoutChoice = 1000;

struct QuestionState {
  std::string text;
  ui::Font font;
};

// An empty modal dialog template: the controls are made in WM_INITDIALOG, where the text can be
// measured in pixels.
std::vector<WORD> EmptyTemplate(const std::string& caption) {
  std::vector<WORD> t(sizeof(DLGTEMPLATE) / sizeof(WORD), 0);
  auto* dlg = reinterpret_cast<DLGTEMPLATE*>(t.data());
  dlg->style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;
  dlg->cdit = 0;
  dlg->cx = 100;
  dlg->cy = 40;
  t.push_back(0);  // no menu
  t.push_back(0);  // the standard dialog class
  for (unsigned char c : caption) t.push_back(c);  // ANSI captions are plain ASCII here
  t.push_back(0);
  return t;
}

HWND Child(HWND dialog, const char* cls, const char* text, DWORD style, int id, const RECT& r, HFONT font) {
  HWND w = CreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right - r.left,
                           r.bottom - r.top, dialog, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                           GetModuleHandleA(nullptr), nullptr);
  SendMessageA(w, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  return w;
}

void Build(HWND dialog, QuestionState& state) {
  NONCLIENTMETRICSA metrics{};
  metrics.cbSize = sizeof(metrics);
  SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
  state.font.Reset(CreateFontIndirectA(&metrics.lfMessageFont));
  const HFONT font = state.font ? state.font.get() : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));

  RECT text{0, 0, 400, 0};
  {
    ui::WindowDC dc(dialog);
    ui::SelectedObject selected(dc.get(), font);
    DrawTextA(dc.get(), state.text.c_str(), -1, &text, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  }
  const int margin = 12, icon = GetSystemMetrics(SM_CXICON), gap = 12;
  const int buttonW = 75, buttonH = 23;
  const int textH = std::max<int>(text.bottom, icon);
  const int contentW = std::max<int>(icon + gap + text.right, 2 * buttonW + 8);
  const int clientW = margin * 2 + contentW;
  const int buttonsTop = margin + textH + 16;
  const int clientH = buttonsTop + buttonH + margin;

  HWND iconWnd = Child(dialog, "STATIC", "", SS_ICON, -1, {margin, margin, margin + icon, margin + icon}, font);
  SendMessageA(iconWnd, STM_SETICON, reinterpret_cast<WPARAM>(LoadIconA(nullptr, IDI_INFORMATION)), 0);
  const int textLeft = margin + icon + gap;
  const int textTop = margin + std::max(0, (icon - static_cast<int>(text.bottom)) / 2);
  Child(dialog, "STATIC", state.text.c_str(), SS_LEFT | SS_NOPREFIX, kQuestionTextId,
        {textLeft, textTop, textLeft + text.right, textTop + text.bottom}, font);
  const int buttonsLeft = (clientW - (2 * buttonW + 8)) / 2;
  HWND yes = Child(dialog, "BUTTON", "&Yes", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, IDYES,
                   {buttonsLeft, buttonsTop, buttonsLeft + buttonW, buttonsTop + buttonH}, font);
  Child(dialog, "BUTTON", "&No", BS_PUSHBUTTON | WS_TABSTOP, IDNO,
        {buttonsLeft + buttonW + 8, buttonsTop, buttonsLeft + 2 * buttonW + 8, buttonsTop + buttonH}, font);

  RECT outer{0, 0, clientW, clientH};
  AdjustWindowRectEx(&outer, static_cast<DWORD>(GetWindowLongPtrA(dialog, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongPtrA(dialog, GWL_EXSTYLE)));
  const int w = outer.right - outer.left, h = outer.bottom - outer.top;
  // Centred on the screen, as the job's dialogs are.
  SetWindowPos(dialog, nullptr, (GetSystemMetrics(SM_CXSCREEN) - w) / 2, (GetSystemMetrics(SM_CYSCREEN) - h) / 2,
               w, h, SWP_NOZORDER | SWP_NOACTIVATE);
  SendMessageA(dialog, DM_SETDEFID, IDYES, 0);
  SetFocus(yes);
}

INT_PTR CALLBACK QuestionProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG:
      SetWindowLongPtrA(dialog, DWLP_USER, lp);
      Build(dialog, *reinterpret_cast<QuestionState*>(lp));
      return FALSE;  // the focus is set
    case WM_CLOSE:  // the close box, Alt+F4: no choice made
      EndDialog(dialog, kClosedWithoutChoice);
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wp)) {
        case IDYES:
          EndDialog(dialog, IDYES);
          return TRUE;
        case IDNO:
        case IDCANCEL:  // Escape
          EndDialog(dialog, IDNO);
          return TRUE;
      }
      break;
  }
  return FALSE;
}

}  // namespace

Answer AskQuestion(HWND owner, const std::string& caption, const std::string& text) {
  QuestionState state{text, {}};
  std::vector<WORD> tmpl = EmptyTemplate(caption);
  const INT_PTR result = DialogBoxIndirectParamA(GetModuleHandleA(nullptr),
                                                 reinterpret_cast<LPCDLGTEMPLATEA>(tmpl.data()), owner,
                                                 QuestionProc, reinterpret_cast<LPARAM>(&state));
  if (result == IDYES) return Answer::Yes;
  if (result == IDNO) return Answer::No;
  return Answer::Closed;  // the close box, or the dialog could not be made
}
