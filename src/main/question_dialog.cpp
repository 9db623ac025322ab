/*
 * Shows a Yes/No question as a modal dialog built from an empty in-memory template. Its controls
 * are created at WM_INITDIALOG, sized to the question's text as measured in pixels, and then the
 * window is fitted around them. Build lays out the icon, the text and the two buttons.
 * HandleDialogMessage turns Yes, No, Escape and the close box into end codes. AskQuestion maps
 * those codes to Answer values and throws Error when the dialog never ran.
 */
#include "main/question_dialog.h"

#include <algorithm>
#include <vector>

#include "platform/error.h"
#include "platform/ui/centre_on_screen.h"
#include "platform/ui/gdi.h"
#include "platform/ui/modal_dialog.h"
#include "platform/win32/system_text.h"

namespace {

// An end code unlike IDYES, IDNO and the 0 or -1 a failed dialog run returns, so AskQuestion can
// tell a close-box ending from any other outcome.
constexpr INT_PTR kClosedWithoutChoice = 1000;

// An empty modal dialog template: the controls are made in WM_INITDIALOG, where the text can be
// measured in pixels.
std::vector<WORD> EmptyTemplate(const std::string& caption) {
  // Zero-filled WORDs covering the fixed header, so the position and the extended style stay 0;
  // the menu, class and caption words are appended after it.
  std::vector<WORD> t(sizeof(DLGTEMPLATE) / sizeof(WORD), 0);
  auto* dlg = reinterpret_cast<DLGTEMPLATE*>(t.data());
  dlg->style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;
  dlg->cdit = 0;
  // In dialog units; Build later resizes the window in pixels with SetWindowPos.
  dlg->cx = 100;
  dlg->cy = 40;
  t.push_back(0);  // no menu
  t.push_back(0);  // the standard dialog class
  for (unsigned char c : caption) t.push_back(c);  // ANSI captions are plain ASCII here
  // The style has no DS_SETFONT, so no font fields follow the caption's terminator.
  t.push_back(0);
  return t;
}

// Creates a visible child of the dialog with the given id, at r in client pixels, using font.
HWND Child(HWND dialog, const char* cls, const char* text, DWORD style, int id, const RECT& r, HFONT font) {
  HWND w = CreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right - r.left,
                           r.bottom - r.top, dialog, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                           GetModuleHandleA(nullptr), nullptr);
  // FALSE: no redraw, because the dialog is not yet shown.
  SendMessageA(w, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  return w;
}

// The question: made in WM_INITDIALOG, where the text can be measured in pixels.
class QuestionDialog final : public ui::ModalDialog {
 public:
  explicit QuestionDialog(std::string text) : text_(std::move(text)) {}
  INT_PTR Run(HWND owner, const std::string& caption) {
    // The template lives in this frame until RunModal's loop returns.
    std::vector<WORD> tmpl = EmptyTemplate(caption);
    return RunModal(owner, reinterpret_cast<const DLGTEMPLATE*>(tmpl.data()));
  }

 protected:
  INT_PTR HandleDialogMessage(HWND dialog, UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  void Build(HWND dialog);
  std::string text_;
  ui::Font font_;
};

void QuestionDialog::Build(HWND dialog) {
  NONCLIENTMETRICSA metrics{};
  metrics.cbSize = sizeof(metrics);
  SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
  // The system's message-box font, owned by font_ for as long as the dialog object lives;
  // DEFAULT_GUI_FONT is used when it cannot be made.
  font_.Reset(CreateFontIndirectA(&metrics.lfMessageFont));
  const HFONT font = font_ ? font_.get() : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));

  // With DT_CALCRECT and DT_WORDBREAK, the text wraps at 400 px and nothing is drawn; bottom
  // becomes the text's height and right its widest line.
  RECT text{0, 0, 400, 0};
  {
    ui::WindowDC dc(dialog);
    ui::SelectedObject selected(dc.get(), font);
    DrawTextA(dc.get(), text_.c_str(), -1, &text, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  }
  const int margin = 12, icon = GetSystemMetrics(SM_CXICON), gap = 12;
  const int button_w = 75, button_h = 23;
  const int text_h = std::max<int>(text.bottom, icon);
  const int content_w = std::max<int>(icon + gap + text.right, 2 * button_w + 8);
  const int client_w = margin * 2 + content_w;
  const int buttons_top = margin + text_h + 16;
  const int client_h = buttons_top + button_h + margin;

  HWND icon_window = Child(dialog, "STATIC", "", SS_ICON, -1, {margin, margin, margin + icon, margin + icon}, font);
  SendMessageA(icon_window, STM_SETICON, reinterpret_cast<WPARAM>(LoadIconA(nullptr, IDI_INFORMATION)), 0);
  const int text_left = margin + icon + gap;
  // Text shorter than the icon is centred against it: (32 - 13) / 2 = 9, so text_top is 21.
  const int text_top = margin + std::max(0, (icon - static_cast<int>(text.bottom)) / 2);
  Child(dialog, "STATIC", text_.c_str(), SS_LEFT | SS_NOPREFIX, kQuestionTextId,
        {text_left, text_top, text_left + text.right, text_top + text.bottom}, font);
  // Centres the pair of buttons and their 8 px gap: (318 - 158) / 2 = 80.
  const int buttons_left = (client_w - (2 * button_w + 8)) / 2;
  HWND yes = Child(dialog, "BUTTON", "&Yes", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, IDYES,
                   {buttons_left, buttons_top, buttons_left + button_w, buttons_top + button_h}, font);
  Child(dialog, "BUTTON", "&No", BS_PUSHBUTTON | WS_TABSTOP, IDNO,
        {buttons_left + button_w + 8, buttons_top, buttons_left + 2 * button_w + 8, buttons_top + button_h}, font);

  RECT outer{0, 0, client_w, client_h};
  // Turns the client size into an outer size using the dialog's real styles; there is no menu.
  AdjustWindowRectEx(&outer, static_cast<DWORD>(GetWindowLongPtrA(dialog, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongPtrA(dialog, GWL_EXSTYLE)));
  SetWindowPos(dialog, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // Needed after the resize, because DS_CENTER centred the window at the template's size.
  ui::CentreOnScreen(dialog);  // as the job's dialogs are
  // Enter presses Yes.
  SendMessageA(dialog, DM_SETDEFID, IDYES, 0);
  SetFocus(yes);
}

INT_PTR QuestionDialog::HandleDialogMessage(HWND dialog, UINT msg, WPARAM wp, LPARAM) {
  switch (msg) {
    case WM_INITDIALOG:
      Build(dialog);
      // FALSE keeps the dialog manager from moving the focus Build gave to Yes.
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
      // Other commands get the default handling.
      break;
  }
  return FALSE;
}

}  // namespace

Answer AskQuestion(HWND owner, const std::string& caption, const std::string& text) {
  // Cleared so that a failure that sets no code adds no system text to the message.
  SetLastError(0);
  const INT_PTR result = QuestionDialog(text).Run(owner, caption);
  if (result == IDYES) return Answer::Yes;
  if (result == IDNO) return Answer::No;
  if (result == kClosedWithoutChoice) return Answer::Closed;
  // -1, or 0 for an owner that is no window: never shown, so never answered Yes.
  throw Error(QuestionNotShownText(text, GetLastError()));
}

std::string QuestionNotShownText(const std::string& question, unsigned long error) {
  std::string text = "The question \"" + question + "\" could not be shown, so the answer is No.";
  // Error 0 leaves only the sentence, e.g. for a run that failed without setting a code.
  if (error != 0) text += " " + SystemErrorText(error);
  return text;
}
