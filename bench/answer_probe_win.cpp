// Asks the main window for its caption from another process every 50 to 100 ms, as the system and
// other programs do, and prints how long each answer took:
//   probe at=SECONDS took_ms=MS
// (SECONDS on the steady clock that window_bench's marks use). Ends when the window, once found,
// has gone, or after LIMIT seconds.
//   answer_probe LIMIT
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>

namespace {
using Clock = std::chrono::steady_clock;
double Seconds(Clock::time_point t) { return std::chrono::duration<double>(t.time_since_epoch()).count(); }
}  // namespace

int main(int argc, char** argv) {
  const double limit = argc > 1 ? std::atof(argv[1]) : 120;
  const auto start = Clock::now();
  std::minstd_rand pause(12345);
  bool seen = false;
  while (std::chrono::duration<double>(Clock::now() - start).count() < limit) {
    HWND window = FindWindowA("T_mainForm", nullptr);
    if (!window) {
      if (seen) break;
      Sleep(5);
      continue;
    }
    seen = true;
    char text[256];
    DWORD_PTR result = 0;
    const auto sent = Clock::now();
    LRESULT answered = SendMessageTimeoutA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text),
                                           SMTO_NORMAL, 20000, &result);
    const double took = std::chrono::duration<double, std::milli>(Clock::now() - sent).count();
    // Not answered: the window went before it got to the message, which waited all that time.
    std::printf("probe at=%.6f took_ms=%.3f%s\n", Seconds(sent), took, answered ? "" : " unanswered");
    std::fflush(stdout);
    Sleep(50 + static_cast<DWORD>(pause() % 51));
  }
  return 0;
}
