// Runs one download through the real main window, as a user would with "Use HTTP proxy" ticked,
// and prints what the fetch took: bytes=N seconds=S cpu=C peak_rss_kib=R steady=MIB_S (seconds from
// the press of Start to the window's return to the idle state, so the FLV finish afterwards is not
// counted; steady, the rate over 10-90 % of the body),
// and the moments the job passed, for answer_probe's figures:
//   mark name=start|busy|body|fetched|done at=SECONDS
// Used by scripts/bench_window.sh beside http_bench fetching the same address through the same proxy.
//   window_bench FOLDER PROXY_HOST PROXY_PORT [flv|avi] [STOP_AFTER_MS]
// avi runs the encoder beside the program; STOP_AFTER_MS clicks Stop that long after Start.
#include <windows.h>
#include <psapi.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/steady_rate.h"
#include "job/site.h"
#include "main/main_form.h"
#include "platform/ui/application.h"
#include "platform/ui/error_report.h"

namespace {

using Clock = std::chrono::steady_clock;

double CpuSeconds() {
  FILETIME created, exited, kernel, user;
  GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
  auto value = [](FILETIME t) { return (static_cast<ULONGLONG>(t.dwHighDateTime) << 32 | t.dwLowDateTime) / 1e7; };
  return value(kernel) + value(user);
}

void Mark(const char* name) {
  std::printf("mark name=%s at=%.6f\n", name, std::chrono::duration<double>(Clock::now().time_since_epoch()).count());
}

// What the job sees of the real window, timing the moment the fetch has ended (the window idle
// again) and marking the job's moments; everything else is passed on.
class TimedWindow : public JobWindow {
 public:
  explicit TimedWindow(JobWindow& window) : window_(window) {}
  void Busy() override {
    window_.Busy();
    Mark("busy");
  }
  void ControlsIdle() override {
    fetch_end = Clock::now();
    fetch_cpu = CpuSeconds();
    Mark("fetched");
    window_.ControlsIdle();
  }
  void Transferred(int64_t bytes, std::optional<int64_t> total) override {
    if (!body_seen_) Mark("body");
    body_seen_ = true;
    if (total) steady.Count(bytes, *total);
    window_.Transferred(bytes, total);
  }
  void Gained(int64_t gained, std::optional<int64_t> left) override { window_.Gained(gained, left); }
  std::string LinkText() override { return window_.LinkText(); }
  std::string SaveFolder() override { return window_.SaveFolder(); }
  int FormatIndex() override { return window_.FormatIndex(); }
  bool ProxyTicked() override { return window_.ProxyTicked(); }
  std::string ProxyServer() override { return window_.ProxyServer(); }
  std::string ProxyPort() override { return window_.ProxyPort(); }
  void ShowError(const std::string& text) override { window_.ShowError(text); }
  Answer AskYesNo(const std::string& text) override { return window_.AskYesNo(text); }
  void TransferStarting() override { window_.TransferStarting(); }
  void FetchCompleted() override { window_.FetchCompleted(); }
  void FetchFailed() override { window_.FetchFailed(); }
  void WaitingToRetry(const RetryWait& wait) override { window_.WaitingToRetry(wait); }
  bool CloseRequested() override { return window_.CloseRequested(); }
  void Converting() override { window_.Converting(); }
  void ConversionAdvanced(const ConversionProgress& progress) override { window_.ConversionAdvanced(progress); }
  void ConversionEnded() override { window_.ConversionEnded(); }
  void HandlePendingMessages() override { window_.HandlePendingMessages(); }

  Clock::time_point fetch_end{};
  double fetch_cpu = 0;
  SteadyRate steady;

 private:
  JobWindow& window_;
  bool body_seen_ = false;
};

T_mainForm* g_form = nullptr;

void CALLBACK ClickStop(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  if (g_form) g_form->StopButtonClick();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: window_bench FOLDER PROXY_HOST PROXY_PORT [flv|avi] [STOP_AFTER_MS]\n");
    return 2;
  }
  const std::string folder = argv[1];
  const bool avi = argc > 4 && std::string(argv[4]) == "avi";
  const int stop_after_ms = argc > 5 ? std::atoi(argv[5]) : 0;
  Application app;
  app.SetTitle(kApplicationTitle);
  int errors = 0;
  ui::SetErrorReporter([&](const std::string&, const std::string& text) {
    std::fprintf(stderr, "error: %s\n", text.c_str());
    ++errors;
  });
  FormServices options = MakeRealFormServices();
  options.documents_folder = [&] { return folder; };
  options.show_job_message = [&](HWND, const std::string& text) {
    std::fprintf(stderr, "error: %s\n", text.c_str());
    ++errors;
  };
  options.ask_yes_no = [](HWND, const std::string&) { return Answer::Yes; };
  std::unique_ptr<TimedWindow> timed;
  options.make_downloader = [&](JobWindow& window) {
    timed = std::make_unique<TimedWindow>(window);
    return std::make_unique<Downloader>(*timed, MakeRealServices(*timed));
  };
  T_mainForm form(app, options);
  g_form = &form;
  form.Show(SW_SHOWNORMAL);
  app.HandlePendingMessages();

  form.SaveAdvDirectoryEdit.SetText(folder);
  form.LinkAdvEdit.SetText(SampleLink());
  form.AviALComboBox.SetCurSel(avi ? 0 : 2);
  SendMessageA(form.ProxyALCheckBox.hwnd(), BM_CLICK, 0, 0);
  form.ServerALEdit.SetText(argv[2]);
  form.PortALEdit.SetText(argv[3]);
  app.HandlePendingMessages();
  // Time for answer_probe to find the window before the job starts.
  for (int i = 0; i < 20; ++i) {
    Sleep(10);
    app.HandlePendingMessages();
  }

  const double cpu0 = CpuSeconds();
  const auto start = Clock::now();
  Mark("start");
  if (stop_after_ms > 0) SetTimer(nullptr, 0, static_cast<UINT>(stop_after_ms), ClickStop);
  SendMessageA(form.StartAdvToolButton.hwnd(), BM_CLICK, 0, 0);
  Mark("done");
  // A probe that waited through the job's end gets its answer before the window goes.
  for (int i = 0; i < 30; ++i) {
    app.HandlePendingMessages();
    Sleep(10);
  }
  const double cpu = timed->fetch_cpu - cpu0;
  const double seconds = std::chrono::duration<double>(timed->fetch_end - start).count();

  const std::string target = folder + "\\" + kSampleVideoId + (avi ? ".avi" : ".flv");
  std::error_code ec;
  const auto bytes = std::filesystem::file_size(target, ec);
  PROCESS_MEMORY_COUNTERS memory{};
  GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof(memory));
  std::printf("bytes=%llu seconds=%.3f cpu=%.3f peak_rss_kib=%llu steady=%.1f\n",
              ec ? 0ull : static_cast<unsigned long long>(bytes), seconds, cpu,
              static_cast<unsigned long long>(memory.PeakWorkingSetSize / 1024), timed->steady.MibPerSecond());
  std::filesystem::remove(target, ec);
  // A run stopped before any byte makes no target.
  return errors == 0 && (stop_after_ms > 0 || !ec) ? 0 : 1;
}
