/*
 * Runs one download as a loop of tries: each try writes through a CountedFile so the policy learns
 * what it added, a failure becomes a policy decision, and a wait counts down on the host while the
 * window's messages are handled. A changed video empties the file and starts over once; a stop
 * ends quietly, while a close request or spent tries throw Error with the text to report.
 */
#include "job/retrying_fetch.h"

#include <algorithm>
#include <ctime>
#include <memory>
#include <random>
#include <thread>

#include "platform/error.h"
#include "platform/http/continued_body.h"

namespace {

// The file as one try sees it, counting the bytes the try adds.
class CountedFile final : public ForwardingBodyFile {
 public:
  using ForwardingBodyFile::ForwardingBodyFile;
  // Counts the bytes each Write hands on; a new CountedFile is made every pass, so the count
  // covers one try alone.
  void Write(const char* data, size_t size) override {
    file_.Write(data, size);
    written_ += static_cast<int64_t>(size);
  }
  int64_t Written() const { return written_; }

 private:
  int64_t written_ = 0;
};

// Names the failure for the wait text; kChanged is handled in Run before any wait, yet still gets
// a text here.
std::string WhatHappened(const FetchFailure& failure) {
  switch (failure.kind()) {
    case FetchFailure::Kind::kLost: return "Connection lost";
    case FetchFailure::Kind::kStalled: return "Connection stalled";
    case FetchFailure::Kind::kRefused: return "Connection refused";
    case FetchFailure::Kind::kConnectTimedOut: return "Connection timed out";
    case FetchFailure::Kind::kLookupFailed: return "Host not found";
    case FetchFailure::Kind::kStatus: return "Server answered " + std::to_string(failure.status());
    case FetchFailure::Kind::kChanged: break;
  }
  return "Video changed";
}

constexpr std::chrono::milliseconds kLookEvery{20};

}  // namespace

RetryClock SystemRetryClock() {
  // The engine is shared by copies of the lambda, so copies of the RetryClock draw from one
  // sequence.
  auto engine = std::make_shared<std::mt19937>(static_cast<unsigned>(
      std::chrono::steady_clock::now().time_since_epoch().count()));
  return {std::chrono::steady_clock::now, [](std::chrono::milliseconds ms) { std::this_thread::sleep_for(ms); },
          [] { return static_cast<int64_t>(std::time(nullptr)); },
          [engine] { return std::uniform_real_distribution<double>(0.0, 1.0)(*engine); }};
}

void RetryingFetch::Run(const std::string& url, BodyFile& file, int64_t sized) {
  RetryPolicy policy(clock_.random);
  ResumeState resume;
  resume.sized = sized;
  bool changed_once = false;
  for (;;) {
    tries_ = policy.Tries();
    resume.later_try = tries_ > 1;
    CountedFile counted(file);
    try {
      client_.Get(url, counted, resume);
      return;
    } catch (const NotConnected&) {
      return;  // what a stop ends with
    } catch (const FetchFailure& failure) {
      if (failure.kind() == FetchFailure::Kind::kChanged) {
        // Once per download the file starts over; a second change means it is no one file. After
        // a stop nothing starts over, and what the file holds is shown to be another version.
        if (changed_once || host_.CloseRequested() || stop_.Stopped()) throw Error(kVideoChanged);
        // A restart counts as a try; with none left the download ends with the tries line.
        if (!policy.TryAtOnce()) throw Error(SpentText(failure, file.Position()));
        changed_once = true;
        host_.TryEnded();
        // The file is emptied and the resume state cleared so the next try fetches from byte zero.
        file.Empty();
        resume = ResumeState();
        continue;
      }
      // The stop is checked before the close request, so a stopped job reports nothing; a close
      // reports the failure without retrying.
      if (stop_.Stopped()) return;
      if (host_.CloseRequested()) throw Error(failure.what());
      RetryPolicy::Decision decision = policy.AfterFailure(failure, counted.Written(), clock_.unix_now());
      tries_ = policy.Tries();
      if (decision.verdict == RetryPolicy::Verdict::kFailNow) throw Error(failure.what());
      if (decision.verdict == RetryPolicy::Verdict::kGiveUp) throw Error(SpentText(failure, file.Position()));
      host_.TryEnded();
      // A false Wait means a stop came during it, which ends the fetch like a stop during a try.
      if (!Wait(decision, failure, file.Position(), resume.total)) return;
    }
  }
}

bool RetryingFetch::Wait(const RetryPolicy::Decision& decision, const FetchFailure& failure, int64_t held,
                         int64_t total) {
  RetryWait wait{WhatHappened(failure), held, total >= 0 ? std::optional<int64_t>(total) : std::nullopt, 0,
                 decision.number, RetryPolicy::kInRow};
  const auto end = clock_.now() + decision.wait;
  // Stopped, the wait is over too: the count shows where it stood, what the file holds.
  const auto stopped = [&] {
    if (!stop_.Stopped()) return false;
    host_.EndRetryWait(wait);
    return true;
  };
  for (;;) {
    if (stopped()) return false;
    if (host_.CloseRequested()) throw Error(failure.what());
    const auto left = end - clock_.now();
    if (left <= std::chrono::steady_clock::duration::zero()) break;
    // Whole seconds to go, counted up, so the last second shows as 1 s.
    const int64_t seconds = (std::chrono::duration_cast<std::chrono::milliseconds>(left).count() + 999) / 1000;
    if (seconds != wait.seconds) {
      wait.seconds = seconds;
      host_.ShowRetryWait(wait);
    }
    host_.HandlePendingMessages();
    if (stopped()) return false;
    // Sleeps at most 20 ms so a stop or close is seen quickly, and never past the wait's end.
    clock_.sleep(std::min(kLookEvery, std::chrono::duration_cast<std::chrono::milliseconds>(left)));
  }
  wait.seconds = 0;
  host_.EndRetryWait(wait);
  return true;
}

std::string RetryingFetch::SpentText(const FetchFailure& failure, int64_t held) const {
  std::string line = std::to_string(tries_) + " tries were made";
  // held is the file's position, so bytes kept from an earlier Start count as received too.
  line += held > 0 ? "; the bytes received are kept, and Start continues from them." : "; nothing was received.";
  return std::string(failure.what()) + "\r\n" + line;
}
