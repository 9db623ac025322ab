#pragma once
// The scripted server of the simulation: the video (and the changed file that may replace it),
// and for each request an answer drawn from the scenario's plan, honest or faulty. It checks
// every request it is sent, and remembers what it served and what it asked for, so that the
// files and the timing of the tries can be judged after each job.
#include <array>
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/sim/sim_clock.h"

// One step of an answer as the connection plays it.
struct SimAction {
  enum Kind { kBytes, kPause, kClose, kReset } kind = kBytes;
  std::string bytes;   // kBytes of no version
  int64_t micros = 0;  // kPause; -1 for a silence without end
  int version = -1;    // kBytes of the file: length bytes of that version, from offset on
  int64_t offset = 0;
  int64_t length = 0;
  bool head = false;   // bytes of an answer's head (marked where the head trickles in)

  size_t Size() const { return version >= 0 ? static_cast<size_t>(length) : bytes.size(); }
  void Shorten(size_t size) {
    if (version >= 0)
      length = static_cast<int64_t>(size);
    else
      bytes.resize(size);
  }
};

struct SimVideo {
  std::string bytes;
  std::string etag;  // as sent; empty for none
};

enum class SimFault {
  kDrop,          // the body closes early
  kReset,         // the body ends in a reset
  kStall,         // a pause of a few seconds inside the body
  kStallLong,     // a pause longer than a body may pause
  kSilent,        // the request is taken and never answered
  kSlowHead,      // the head comes after a pause of a few seconds, or trickles in a byte a second
  kStatus,        // an error status, busy ones with a Retry-After
  kNoContent,     // 204
  kRedirect,      // 301, 302, 303 or 307 to another place
  kRangeIgnored,  // the whole file to a Range request
  kRangeWrong,    // a 206 of another range, length or whole
  kOverrun,       // a chunked 206 that runs past its range
  kLengthLong,    // a Content-Length above what follows
  kInterim,       // 1xx answers first
  kStale,         // a kept connection closed as the request comes
  kRefused,       // the connect is refused
  kConnectTimeout,
  kCount,
};

struct SimServerPlan {
  std::vector<SimVideo> versions;  // 0, and 1 when the file changes
  int change_at = -1;              // from this request on (counted from 0), version 1 is served
  enum Framing { kLength, kChunked, kUntilClose, kAnyFraming } framing = kLength;
  enum Ranges { kHonoured, kIgnored, kWrong, kAnyRanges } ranges = kHonoured;
  double fault_rate = 0;
  int fault_budget = 0;  // faulty answers in all; honest ones after
  std::vector<SimFault> faults;
  int first_redirects = 0;       // redirects before the first answer
  bool hostile_headers = false;  // control bytes in Location, Set-Cookie and ETag values
  bool keep_alive = true;
  int64_t piece = 16384;   // bytes per delivery at most
  int64_t rate = 8000000;  // bytes per second
};

class SimServer {
 public:
  SimServer(SimServerPlan plan, SimClock& clock, uint64_t seed);

  // A new Start: the checks of timing begin again.
  void BeginJob();
  // What the server knows of one job's fetch (one client): its tries, and when the next is due.
  // A job started inside another's runs its own fetch, its tries counted from 1 again.
  struct Fetch {
    int tries = 0;
    int64_t not_before = 0;  // the next try is due from then on (micros)
    std::string asked_wait;  // the Retry-After that set it
  };
  // The fetch whose try is under way from now on; gives the one that was.
  Fetch* Enter(Fetch* fetch) { return std::exchange(fetch_, fetch); }
  // The try under way: the n-th Get of its fetch, from 1.
  int Try() const { return fetch_->tries; }
  // After a crash the next job meets an honest server.
  void BeHonest() { honest_ = true; }

  // 0 when a connect to host:port is made, else the socket error it fails with.
  int Connect(const std::string& host, int port);
  // The answer to request, as it was sent; reused tells whether it came on a kept connection.
  std::vector<SimAction> Answer(const std::string& request, bool reused);

  // Whether total is the size of a chunk of the chunked whole-file answer served last: the
  // client counts such a body chunk by chunk.
  bool IsChunkOfWhole(int64_t total) const { return chunks_of_whole_.count(total) > 0; }
  // The size of the page a redirect or an error answer may carry.
  static constexpr int64_t kPageBytes = 100;
  // Whether total is that of such a page served so far: the client counts a page of a fresh try
  // as a body of its own, and the file's count that follows it may be lower.
  bool IsPage(int64_t total) const { return page_served_ && total == kPageBytes; }
  // Body bytes of a version reached the client.
  void Served(int version, int64_t offset, size_t size);

  const SimServerPlan& Plan() const { return plan_; }
  int Requests() const { return requests_; }
  // This job: whether any body byte of each version was served, and how many in all.
  const std::array<bool, 2>& ServedAny() const { return served_any_; }
  int64_t ServedBytes() const { return served_bytes_; }
  // What went wrong on the server's side (requests that do not parse or carry control bytes,
  // tries that came sooner than asked); empty while all is well.
  const std::vector<std::string>& Violations() const { return violations_; }
  void Violation(const std::string& what) { violations_.push_back(what); }
  void ClearViolations() { violations_.clear(); }

 private:
  struct Request {
    std::string target;
    int64_t range = -1;
    int64_t range_last = -1;  // -1: to the end
    std::string if_range;
    std::string cookie;
  };
  bool Parse(const std::string& text, Request* out);
  int Version() const;
  std::vector<SimAction> Honest(const Request& request, int version);
  std::vector<SimAction> Faulty(SimFault fault, const Request& request, int version);
  std::vector<SimAction> Whole(int version, const std::string& status, bool chunked, bool until_close,
                               int64_t claimed_length = -1);
  std::vector<SimAction> Part(int version, int64_t first, int64_t last, int64_t complete, bool chunked,
                              int64_t overrun = 0);
  std::vector<SimAction> WithPage(const std::string& head);
  std::vector<SimAction> Status(int code);
  std::vector<SimAction> Redirect();
  void Body(std::vector<SimAction>& out, int version, int64_t first, int64_t last, bool chunked, int64_t overrun);
  std::string CommonHeaders(int version);
  std::string EndHead(bool keep) const;
  bool Chunked();
  bool UntilClose(bool chunked);
  std::string RetryAfter();

  SimServerPlan plan_;
  SimClock& clock_;
  std::mt19937_64 random_;
  // Draws added later than the others, kept apart so that the others' seeds play as before.
  std::mt19937_64 trickle_random_;
  bool honest_ = false;
  int requests_ = 0;
  int faulty_ = 0;
  int redirected_ = 0;
  bool page_served_ = false;
  Fetch no_fetch_;
  Fetch* fetch_ = &no_fetch_;
  bool answered_busy_ = false;
  std::array<bool, 2> served_any_{};
  int64_t served_bytes_ = 0;
  std::vector<std::string> violations_;
  std::set<int64_t> chunks_of_whole_;
};

// An HTTP date (IMF-fixdate) for seconds since 1970.
std::string HttpDate(int64_t unix_seconds);
