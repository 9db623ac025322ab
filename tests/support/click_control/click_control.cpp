// click_control.exe <control text> [timeout ms]: waits for the T_mainForm window, then sends
// BM_CLICK to its first descendant whose window text is <control text>. Exit 0 when clicked.
#include <windows.h>

#include <cstdlib>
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

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const DWORD timeout = argc > 2 ? static_cast<DWORD>(std::atoi(argv[2])) : 10000;
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < timeout) {
    if (HWND form = FindWindowA("T_mainForm", nullptr)) {
      Search search{argv[1]};
      EnumChildWindows(form, Visit, reinterpret_cast<LPARAM>(&search));
      if (search.found) {
        SendMessageA(search.found, BM_CLICK, 0, 0);
        return 0;
      }
    }
    Sleep(100);
  }
  return 1;
}
