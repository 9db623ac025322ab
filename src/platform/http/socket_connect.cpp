// The parts of Socket that are the same on every system: the lookup beside the caller, and the
// connect that tries the addresses of a name side by side.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#include "platform/http/socket.h"
#include "platform/http/socket_error_numbers.h"
#include "platform/http/socket_system.h"

namespace {

using Clock = std::chrono::steady_clock;

// What the lookup's thread and its caller share; the last of the two to let go frees it.
struct LookupState {
  std::mutex mutex;
  std::condition_variable ended;
  bool done = false;
  LookupResult result;
};

class ThreadLookup final : public PendingLookup {
 public:
  explicit ThreadLookup(const std::function<LookupResult()>& look_up) : state_(std::make_shared<LookupState>()) {
    try {
      std::thread([state = state_, look_up] { Finish(*state, Run(look_up)); }).detach();
    } catch (const std::system_error&) {
      // No thread to be had: the lookup blocks, as the system's own call would.
      Finish(*state_, Run(look_up));
    }
  }

  bool Wait(int ms) override {
    std::unique_lock<std::mutex> lock(state_->mutex);
    return state_->ended.wait_for(lock, std::chrono::milliseconds(ms), [this] { return state_->done; });
  }

  LookupResult Take() override {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return std::move(state_->result);
  }

 private:
  static LookupResult Run(const std::function<LookupResult()>& look_up) {
    try {
      return look_up();
    } catch (const std::bad_alloc&) {
      LookupResult failed;
      failed.error = wsa::kNoBufs;  // no buffer space
      return failed;
    }
  }

  static void Finish(LookupState& state, LookupResult result) {
    std::lock_guard<std::mutex> lock(state.mutex);
    state.result = std::move(result);
    state.done = true;
    state.ended.notify_all();
  }

  std::shared_ptr<LookupState> state_;
};

// The connects in progress; whatever is left open is closed on every way out.
struct Attempts {
  struct Attempt {
    intptr_t handle;
    Clock::time_point deadline;
  };
  std::vector<Attempt> list;

  ~Attempts() {
    for (const Attempt& a : list) socket_system::CloseSocket(a.handle);
  }
  intptr_t Take(size_t i) {
    intptr_t handle = list[i].handle;
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
    return handle;
  }
};

}  // namespace

std::unique_ptr<PendingLookup> LookUpAside(std::function<LookupResult()> look_up) {
  return std::make_unique<ThreadLookup>(look_up);
}

std::unique_ptr<PendingLookup> SystemLookup(const std::string& host, int port) {
  return LookUpAside([host, port] { return socket_system::LookUp(host, port); });
}

Socket& Socket::operator=(Socket&& other) noexcept {
  if (this != &other) {
    Close();
    handle_ = other.handle_;
    other.handle_ = kNone;
  }
  return *this;
}

void Socket::Close() {
  if (handle_ != kNone) socket_system::CloseSocket(handle_);
  handle_ = kNone;
}

bool Socket::Connect(const std::vector<SocketAddress>& addresses, int timeout_ms, int stagger_ms,
                     const std::function<bool()>& tick) {
  Close();
  Attempts attempts;
  size_t next = 0;
  int failure = 0;  // the latest error that was not a time-out
  bool timed_out = false;
  Clock::time_point next_start = Clock::now();
  for (;;) {
    Clock::time_point now = Clock::now();
    // The next address starts when none is trying, or when the latest has had its head start.
    if (next < addresses.size() && (attempts.list.empty() || now >= next_start)) {
      bool connected = false;
      int error = 0;
      intptr_t handle = socket_system::StartConnect(addresses[next++], &connected, &error);
      if (handle == kNone) {
        failure = error;
        continue;
      }
      if (connected) {
        handle_ = handle;
        return true;
      }
      attempts.list.push_back({handle, now + std::chrono::milliseconds(timeout_ms)});
      next_start = now + std::chrono::milliseconds(stagger_ms);
    }
    if (attempts.list.empty()) {
      if (next < addresses.size()) continue;
      ThrowSocketError(failure != 0 ? failure : timed_out ? wsa::kTimedOut : wsa::kConnRefused);
    }

    int wait_ms = kSocketSliceMs;
    if (next < addresses.size()) {
      auto head_start = std::chrono::duration_cast<std::chrono::milliseconds>(next_start - now).count();
      wait_ms = static_cast<int>(std::clamp<long long>(head_start, 1, kSocketSliceMs));
    }
    std::vector<intptr_t> handles;
    for (const Attempts::Attempt& a : attempts.list) handles.push_back(a.handle);
    std::vector<size_t> ended = socket_system::WaitConnects(handles, wait_ms);
    if (!ended.empty()) {
      // From the back, so that the positions of the others stay right.
      std::sort(ended.rbegin(), ended.rend());
      for (size_t i : ended) {
        const int error = socket_system::ConnectError(attempts.list[i].handle);
        if (error == 0) {
          handle_ = attempts.Take(i);
          return true;
        }
        failure = error;
        socket_system::CloseSocket(attempts.Take(i));
      }
      next_start = Clock::now();  // a failed attempt hands over at once
      continue;
    }
    if (!tick()) return false;
    now = Clock::now();
    for (size_t i = attempts.list.size(); i-- > 0;) {
      if (now < attempts.list[i].deadline) continue;
      timed_out = true;
      socket_system::CloseSocket(attempts.Take(i));
    }
  }
}
