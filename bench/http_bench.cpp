// Fetches one address into a file with our HTTP client, without a window, and prints what it
// took: bytes=N seconds=S cpu=C peak_rss_kib=R steady=MIB_S (the rate over 10-90 % of the body).
// Used by scripts/bench.sh beside curl, and by scripts/bench_window.sh beside the real window.
//   http_bench URL FILE [PROXY_HOST PROXY_PORT]
// With --retrying first, the fetch runs as the job runs it, tried again when it breaks; the
// waits between tries are counted, not slept (they are deliberate, not the client's cost), and
// tries=N waited=S are printed too.
//   http_bench --retrying URL FILE
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/error.h"
#include "job/retrying_fetch.h"
#include "platform/http/http_client.h"
#include "bench/steady_rate.h"

#ifdef _WIN32
#include <windows.h>
#include <psapi.h>
#else
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace {

// The plain file the bench writes into, as the job's temporary file would be used.
class OutputFile : public BodyFile {
 public:
  explicit OutputFile(const char* path) {
#ifdef _WIN32
    h_ = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h_ == INVALID_HANDLE_VALUE) throw Error(std::string("Cannot create file ") + path);
#else
    fd_ = open(path, O_RDWR | O_CREAT | O_TRUNC, 0644);
    if (fd_ < 0) throw Error(std::string("Cannot create file ") + path);
#endif
  }
  ~OutputFile() override {
#ifdef _WIN32
    CloseHandle(h_);
#else
    close(fd_);
#endif
  }
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  void Write(const char* data, size_t size) override {
    position_ += static_cast<int64_t>(size);
#ifdef _WIN32
    DWORD done = 0;
    if (!WriteFile(h_, data, static_cast<DWORD>(size), &done, nullptr) || done != size) throw Error("write failed");
#else
    while (size > 0) {
      ssize_t n = write(fd_, data, size);
      if (n <= 0) throw Error("write failed");
      data += n;
      size -= static_cast<size_t>(n);
    }
#endif
  }
  void Reserve(int64_t size) override {
    SetSize(size);
  }
  void CutAtPosition() override { SetSize(position_); }
  void Empty() override {
    position_ = 0;
    SetSize(0);
#ifdef _WIN32
    LARGE_INTEGER zero{};
    SetFilePointerEx(h_, zero, nullptr, FILE_BEGIN);
#else
    lseek(fd_, 0, SEEK_SET);
#endif
  }
  int64_t Position() const override { return position_; }
  void ReadBack(int64_t offset, char* data, size_t size) override {
#ifdef _WIN32
    LARGE_INTEGER to, back;
    to.QuadPart = offset;
    back.QuadPart = position_;
    DWORD got = 0;
    bool ok = SetFilePointerEx(h_, to, nullptr, FILE_BEGIN) && ReadFile(h_, data, static_cast<DWORD>(size), &got, nullptr);
    SetFilePointerEx(h_, back, nullptr, FILE_BEGIN);
    if (!ok || got != size) throw Error("read back failed");
#else
    if (pread(fd_, data, size, offset) != static_cast<ssize_t>(size)) throw Error("read back failed");
#endif
  }

 private:
  void SetSize(int64_t size) {
#ifdef _WIN32
    LARGE_INTEGER to, back;
    to.QuadPart = size;
    back.QuadPart = position_;
    if (!SetFilePointerEx(h_, to, nullptr, FILE_BEGIN) || !SetEndOfFile(h_)) throw Error("cannot size file");
    SetFilePointerEx(h_, back, nullptr, FILE_BEGIN);
#else
    if (ftruncate(fd_, size) != 0) throw Error("cannot size file");
#endif
  }
#ifdef _WIN32
  HANDLE h_;
#else
  int fd_;
#endif
  int64_t position_ = 0;
};

// Nobody stops or closes; waits are only counted.
class CountingHost : public RetryHost {
 public:
  bool CloseRequested() override { return false; }
  void HandlePendingMessages() override {}
  void TryEnded() override {}
  void ShowRetryWait(const RetryWait&) override {}
  void EndRetryWait(const RetryWait&) override {}
};

// Times the body's steady part; nothing else is done with the events.
class SteadyEvents : public HttpEvents {
 public:
  void WorkBegin(int64_t expected) override { expected_ = expected; }
  void Work(int64_t count) override { rate.Count(count, expected_); }
  void Idle() override {}
  SteadyRate rate;

 private:
  int64_t expected_ = 0;
};

void PrintUsage(double seconds, int64_t bytes, const SteadyRate& rate) {
  double cpu = 0;
  long long peak_kib = 0;
#ifdef _WIN32
  FILETIME created, exited, kernel, user;
  GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
  auto secs = [](FILETIME t) {
    return static_cast<double>((static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 1e7;
  };
  cpu = secs(kernel) + secs(user);
  PROCESS_MEMORY_COUNTERS pmc{};
  if (K32GetProcessMemoryInfo(GetCurrentProcess(), &pmc, sizeof pmc)) peak_kib = static_cast<long long>(pmc.PeakWorkingSetSize / 1024);
#else
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  cpu = u.ru_utime.tv_sec + u.ru_utime.tv_usec / 1e6 + u.ru_stime.tv_sec + u.ru_stime.tv_usec / 1e6;
  peak_kib = u.ru_maxrss;
#endif
  std::printf("bytes=%lld seconds=%.3f cpu=%.3f peak_rss_kib=%lld steady=%.1f\n", static_cast<long long>(bytes),
              seconds, cpu, peak_kib, rate.MibPerSecond());
}

}  // namespace

int main(int argc, char** argv) {
  const bool retrying = argc == 4 && std::string(argv[1]) == "--retrying";
  if (argc != 3 && argc != 5 && !retrying) {
    std::fprintf(stderr, "usage: http_bench [--retrying] URL FILE [PROXY_HOST PROXY_PORT]\n");
    return 2;
  }
  if (retrying) ++argv;
  try {
    OutputFile file(argv[2]);
    SteadyEvents events;
    auto client = MakeHttpClient();
    client->SetFollowRedirects(true);
    client->SetEvents(&events);
    if (argc == 5) client->SetProxy(argv[3], std::atoi(argv[4]));
    auto start = std::chrono::steady_clock::now();
    if (retrying) {
      CountingHost host;
      JobStop never_stopped;
      std::chrono::milliseconds waited{0};
      RetryClock clock = SystemRetryClock();
      clock.now = [&waited] { return std::chrono::steady_clock::now() + waited; };
      clock.sleep = [&waited](std::chrono::milliseconds ms) { waited += ms; };
      RetryingFetch fetch(*client, host, never_stopped, clock);
      fetch.Run(argv[1], file);
      double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      std::printf("tries=%d waited=%.3f ", fetch.Tries(), std::chrono::duration<double>(waited).count());
      PrintUsage(seconds, file.Position(), events.rate);
      return 0;
    }
    client->Get(argv[1], file);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    PrintUsage(seconds, file.Position(), events.rate);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
