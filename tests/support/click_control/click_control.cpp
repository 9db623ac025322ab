// click_control.exe: drives the running program's main window (class T_mainForm) for scripts.
//   click_control.exe click <control text>  sends BM_CLICK to the first descendant with that text
//   click_control.exe rect                  prints the window's outer rectangle as WxH+X+Y
//   click_control.exe close                 asks the window to close
// With QB_DESKTOP set it looks on that desktop (a Wine "explorer /desktop=NAME" one) instead of
// its own. Each waits up to 20 s for the window to have finished its start-up (its caption is no longer
// the designed "_mainForm"). Exit 0 on success.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

struct Search {
  std::string text;
  HWND found = nullptr;
};

BOOL CALLBACK Visit(HWND child, LPARAM lp) {
  auto* search = reinterpret_cast<Search*>(lp);
  char text[256] = {};
  GetWindowTextA(child, text, sizeof(text));
  if (search->text == text) {
    search->found = child;
    return FALSE;
  }
  return TRUE;
}

HWND WaitForForm() {
  const char* desktopName = std::getenv("QB_DESKTOP");
  bool onDesktop = desktopName == nullptr;
  for (int i = 0; i < 200; ++i) {
    if (!onDesktop) {  // the desktop may not exist yet
      HDESK desktop = OpenDesktopA(desktopName, 0, FALSE, GENERIC_ALL);
      onDesktop = desktop && SetThreadDesktop(desktop);
      if (!onDesktop) {
        if (desktop) CloseDesktop(desktop);
        Sleep(100);
        continue;
      }
    }
    if (HWND form = FindWindowA("T_mainForm", nullptr)) {
      char caption[256] = {};
      GetWindowTextA(form, caption, sizeof(caption));
      if (std::strcmp(caption, "_mainForm") != 0 && IsWindowVisible(form)) return form;
    }
    Sleep(100);
  }
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const std::string verb = argv[1];
  HWND form = WaitForForm();
  if (!form) return 1;
  if (verb == "rect") {
    RECT r;
    GetWindowRect(form, &r);
    std::printf("%ldx%ld+%ld+%ld\n", r.right - r.left, r.bottom - r.top, r.left, r.top);
    return 0;
  }
  if (verb == "close") {
    PostMessageA(form, WM_CLOSE, 0, 0);
    return 0;
  }
  if (verb == "click" && argc > 2) {
    Search search{argv[2]};
    EnumChildWindows(form, Visit, reinterpret_cast<LPARAM>(&search));
    if (!search.found) return 1;
    SendMessageA(search.found, BM_CLICK, 0, 0);
    return 0;
  }
  return 2;
}
