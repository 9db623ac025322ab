#include "tests/sim/sim_scenario.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <random>

#include "job/downloader.h"
#include "job/earlier_file.h"
#include "job/job_names.h"
#include "job/unfinished_mark.h"
#include "platform/error.h"
#include "platform/http/http_connection.h"
#include "tests/sim/sim_connection.h"
#include "tests/sim/sim_files.h"
#include "tests/sim/sim_runner.h"
#include "tests/sim/sim_server.h"
#include "tests/sim/sim_trace.h"
#include "tests/sim/sim_window.h"

namespace {

constexpr char kVideoId[] = "abcdefghijk";
constexpr int64_t kMiB = int64_t(1) << 20;
constexpr int64_t kOverlap = 65536;

struct UserAction {
  enum Kind { kStop, kClose, kSecondStart, kEndSession } kind;
  SimClock::Micros at;  // from the job's start
  int format = 2;
  bool done = false;
};

const char* ActionName(UserAction::Kind kind) {
  switch (kind) {
    case UserAction::kStop:
      return "stop";
    case UserAction::kClose:
      return "close";
    case UserAction::kSecondStart:
      return "start";
    case UserAction::kEndSession:
      return "log-off";
  }
  return "";
}

const char* FaultName(SimFault fault) {
  static const char* kNames[] = {"drop",        "reset",   "stall",    "long-stall",    "silent",         "slow-head",
                                 "status",      "204",     "redirect", "range-ignored", "range-wrong",    "overrun",
                                 "length-long", "interim", "stale",    "refused",       "connect-timeout"};
  return kNames[static_cast<int>(fault)];
}

const char* FormatName(int format) { return format == 0 ? "avi" : format == 1 ? "mpeg" : "flv"; }

// A client that tells the server where each try of its fetch begins.
class TryCountingClient final : public HttpClient {
 public:
  TryCountingClient(std::unique_ptr<HttpClient> client, SimServer& server)
      : client_(std::move(client)), server_(server) {}
  void SetFollowRedirects(bool on) override { client_->SetFollowRedirects(on); }
  void SetProxy(const std::string& server, int port) override { client_->SetProxy(server, port); }
  void SetEvents(HttpEvents* events) override { client_->SetEvents(events); }
  void Get(const std::string& url, BodyFile& file, ResumeState& resume) override {
    ++fetch_.tries;
    struct Enter {
      SimServer& server;
      SimServer::Fetch* outer;
      ~Enter() { server.Enter(outer); }
    } enter{server_, server_.Enter(&fetch_)};
    client_->Get(url, file, resume);
  }
  void Disconnect() override { client_->Disconnect(); }

 private:
  std::unique_ptr<HttpClient> client_;
  SimServer& server_;
  SimServer::Fetch fetch_;
};

bool IsPrefix(const std::string& part, const std::string& whole) {
  return part.size() <= whole.size() && std::equal(part.begin(), part.end(), whole.begin());
}

std::string Shown(const std::optional<std::string>& file) {
  return file ? std::to_string(file->size()) + " B" : "none";
}

class Scenario {
 public:
  explicit Scenario(uint64_t seed) : seed_(seed), random_(seed), later_random_(seed ^ 0xc2b2ae3d27d4eb4full) {
    Draw();
  }

  SimResult Play();

 private:
  uint64_t Pick(uint64_t n) { return random_() % n; }
  bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(random_) < p; }
  std::string Noise(size_t size, uint8_t salt);
  void Draw();
  std::vector<UserAction> DrawActions();
  std::unique_ptr<Downloader> NewProgram();
  // Runs one job with the window's fields as they are; checks it afterwards.
  void RunOne(const std::string& label, std::vector<UserAction> actions, bool after_crash = false);
  void Check(const std::string& label, const SimJobRecord& job, const std::optional<std::string>& target_before,
             const std::optional<std::string>& temp_before, const std::string& error, bool crashed);
  void Problem(const std::string& label, const std::string& what) { result_.problems.push_back(label + ": " + what); }

  uint64_t seed_;
  std::mt19937_64 random_;
  // Draws added later than the others, kept apart so that the others' seeds play as before.
  std::mt19937_64 later_random_;
  SimResult result_;
  SimClock clock_;
  SimServerPlan plan_;
  std::unique_ptr<SimServer> server_;
  SimFiles files_;
  std::unique_ptr<SimWindow> window_;
  std::unique_ptr<SimRunner> runner_;
  SimFiles* runner_files_ = nullptr;
  std::unique_ptr<Downloader> program_;
  std::vector<UserAction>* actions_ = nullptr;  // of the job running now
  SimClock::Micros job_start_ = 0;
  std::optional<int64_t> crash_at_;
  bool crashed_ = false;
  // A power cut in the first job's conversion: half-way through the encoder, or while the new
  // target is written through.
  enum class PowerCut { kNone, kInEncoder, kInWriteThrough } power_cut_ = PowerCut::kNone;
  // What the encoder had written under the target's name when the power went.
  std::optional<std::pair<std::string, std::string>> half_made_;
  SimFiles::Folder crash_disk_;
  int64_t written_at_crash_ = 0;
  std::vector<std::pair<SimFiles::Op, std::string>> failures_;
  int64_t full_at_ = -1;
  std::vector<UserAction> first_actions_, later_actions_;
  bool later_start_ = false;
  // The session has ended: every job still alive then, or begun after, ends without a report.
  bool session_over_ = false;
  uint64_t runner_seed_ = 0;
};

std::string Scenario::Noise(size_t size, uint8_t salt) {
  std::string bytes(size, '\0');
  uint64_t x = random_() | 1;
  for (size_t i = 0; i < size; i += 8) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    const uint64_t word = x ^ (0x0101010101010101ull * salt);
    std::memcpy(&bytes[i], &word, std::min<size_t>(8, size - i));
  }
  return bytes;
}

std::vector<UserAction> Scenario::DrawActions() {
  std::vector<UserAction> actions;
  const int n = static_cast<int>(Pick(10) < 4 ? 0 : 1 + Pick(3));
  for (int i = 0; i < n; ++i) {
    UserAction action{};
    const uint64_t k = Pick(10);
    action.kind = k < 5   ? UserAction::kStop
                  : k < 7 ? UserAction::kSecondStart
                  : k < 9 ? UserAction::kClose
                          : UserAction::kEndSession;
    const SimClock::Micros span = Chance(0.5) ? 5 * SimClock::kSecond : 120 * SimClock::kSecond;
    action.at = static_cast<SimClock::Micros>(Pick(static_cast<uint64_t>(span)));
    action.format = static_cast<int>(Pick(3));
    actions.push_back(action);
  }
  return actions;
}

void Scenario::Draw() {
  std::string& d = result_.description;
  d = "seed " + std::to_string(seed_) + ":";
  // The video.
  const uint64_t s = Pick(100);
  // Most are small, so that many play a second; one in twelve is over the 1 MiB a try must bring
  // for a fresh count of tries, and a crash there must not lose what the disk holds.
  const size_t size = s < 5    ? 0
                      : s < 10 ? 1 + Pick(100)
                      : s < 80 ? 1 + Pick(200000)
                      : s < 92 ? 200000 + Pick(1000000)
                               : 1100000 + Pick(2100000);
  plan_.hostile_headers = Chance(0.15);
  auto etag = [&](int v) -> std::string {
    switch (Pick(plan_.hostile_headers ? 5 : 4)) {
      case 0:
        return {};
      case 1:
        return "W/\"w" + std::to_string(v) + "\"";
      case 4:
        return "\"v" + std::to_string(v) + "\x01\"";
      default:
        return "\"v" + std::to_string(v) + "-" + std::to_string(seed_ % 1000) + "\"";
    }
  };
  plan_.versions.push_back({Noise(size, 0), etag(0)});
  d += " " + std::to_string(size) + " B etag[" + (plan_.versions[0].etag.empty() ? "none" : plan_.versions[0].etag) +
       "]";
  if (Chance(0.25)) {
    SimVideo changed;
    if (Chance(0.5) && size > 1000 && !plan_.versions[0].etag.empty()) {
      // The same first bytes and another tail: only the tags tell them apart.
      changed.bytes = plan_.versions[0].bytes;
      for (size_t i = size / 2; i < size; ++i) changed.bytes[i] = static_cast<char>(changed.bytes[i] ^ 0x5a);
      changed.etag = "\"changed-" + std::to_string(seed_ % 1000) + "\"";
      d += ", changes its tail";
    } else {
      changed.bytes = plan_.versions[0].bytes;
      for (char& c : changed.bytes) c = static_cast<char>(c ^ 0x33);
      if (Chance(0.3)) changed.bytes += Noise(1 + Pick(5000), 7);
      changed.etag = Chance(0.7) ? "\"changed\"" : std::string();
      d += ", changes";
    }
    // Or its head changes, and the bytes around wherever a kept file may end stay as they were. Within
    // one Start only the tags tell them apart (the first answer vouches for what it brought).
    if (later_random_() % 3 == 0 && size > 70000 && !plan_.versions[0].etag.empty()) {
      changed.etag = "\"changed-head-" + std::to_string(seed_ % 1000) + "\"";
      const std::string tail = changed.bytes.size() > size ? changed.bytes.substr(size) : std::string();
      changed.bytes = plan_.versions[0].bytes;
      for (size_t i = 0; i < 1000; ++i) changed.bytes[i] = static_cast<char>(changed.bytes[i] ^ 0x21);
      changed.bytes += tail;
      d += " (its head only" + std::string(tail.empty() ? "" : ", and longer") + ")";
    }
    plan_.versions.push_back(std::move(changed));
    plan_.change_at = static_cast<int>(Pick(6));
    d += " at request " + std::to_string(plan_.change_at + 1);
  }
  // How the server answers.
  plan_.framing = static_cast<SimServerPlan::Framing>(Pick(4));
  static const char* kFramings[] = {"length", "chunked", "until-close", "any framing"};
  d += ", ";
  d += kFramings[plan_.framing];
  const uint64_t r = Pick(20);
  plan_.ranges = r < 12   ? SimServerPlan::kHonoured
                 : r < 15 ? SimServerPlan::kIgnored
                 : r < 17 ? SimServerPlan::kWrong
                          : SimServerPlan::kAnyRanges;
  static const char* kRanges[] = {"range honoured", "range ignored", "range wrong", "range any"};
  d += ", ";
  d += kRanges[plan_.ranges];
  plan_.keep_alive = Chance(0.7);
  if (!plan_.keep_alive) d += ", closes";
  if (Chance(0.8)) {
    plan_.fault_rate = 0.1 + 0.6 * std::uniform_real_distribution<double>(0, 1)(random_);
    plan_.fault_budget = static_cast<int>(1 + Pick(12));
    for (int f = 0; f < static_cast<int>(SimFault::kCount); ++f)
      if (Chance(0.35)) plan_.faults.push_back(static_cast<SimFault>(f));
    if (!plan_.faults.empty()) {
      d += ", faults " + std::to_string(static_cast<int>(plan_.fault_rate * 100)) + "% up to " +
           std::to_string(plan_.fault_budget) + " (";
      for (size_t i = 0; i < plan_.faults.size(); ++i) d += (i ? " " : "") + std::string(FaultName(plan_.faults[i]));
      d += ")";
    }
  }
  const uint64_t hops = Pick(20);
  plan_.first_redirects = hops < 14 ? 0 : hops < 19 ? static_cast<int>(1 + Pick(3)) : 16;
  if (plan_.first_redirects) d += ", " + std::to_string(plan_.first_redirects) + " redirects first";
  if (plan_.hostile_headers) d += ", control bytes in headers";
  plan_.piece = static_cast<int64_t>(512 + Pick(65536));
  plan_.rate = static_cast<int64_t>(100000 + Pick(50000000));
  // The clock: any day, February and a 29 February among them.
  static const int64_t kDays[] = {1706745600 /* 2024-02-01 */, 1709164800 /* 2024-02-29 */, 1704067200 /* 2024-01-01 */,
                                  1835395200 /* 2028-02-29 */};
  clock_.SetUnixBase(Chance(0.5) ? kDays[Pick(4)] + static_cast<int64_t>(Pick(86400))
                                 : 1577836800 + static_cast<int64_t>(Pick(10 * 365 * 86400ull)));
  server_ = std::make_unique<SimServer>(std::move(plan_), clock_, random_());

  // The folder.
  window_ = std::make_unique<SimWindow>(clock_);
  window_->format = static_cast<int>(Pick(4) < 2 ? 2 : Pick(2));
  window_->proxy = Chance(0.3);
  d += std::string(", ") + FormatName(window_->format) + (window_->proxy ? " via proxy" : "");
  const JobNames names = MakeJobNames(kVideoId, window_->folder, window_->format);
  const std::string& video = server_->Plan().versions[0].bytes;
  const uint64_t k = Pick(20);
  if (k < 4 && size > 1) {
    files_.Put(names.temp, video.substr(0, 1 + Pick(size - 1)));
    d += ", kept true prefix";
  } else if (k < 7 && size > 0) {
    files_.Put(names.temp, std::string(size, '\0'));
    d += ", kept zeros of its length";
  } else if (k < 8 && size > 0) {
    files_.Put(names.temp, std::string(1 + Pick(size), '\0'));
    d += ", kept zeros";
  } else if (k < 11) {
    files_.Put(names.temp, Noise(1 + Pick(300000), 99));
    d += ", kept another video";
  } else if (k < 12) {
    files_.Put(names.temp, video);
    d += ", kept whole";
  }
  if (files_.Exists(names.temp)) d += " (" + std::to_string(files_.Read(names.temp)->size()) + " B)";
  if (Chance(0.5)) {
    files_.Put(names.target, "EARLIER" + Noise(1 + Pick(20000), 42));
    d += ", earlier file";
    const uint64_t a = Pick(20);
    window_->answer = a == 0 ? Answer::No : a == 1 ? Answer::Closed : Answer::Yes;
    if (a < 2) d += a == 0 ? " (No to replacing)" : " (question closed)";
  }
  // The disk.
  if (Chance(0.2)) {
    static const SimFiles::Op kOps[] = {SimFiles::Op::kCreate, SimFiles::Op::kReserve, SimFiles::Op::kRename,
                                        SimFiles::Op::kDelete, SimFiles::Op::kCopy,    SimFiles::Op::kFlush};
    static const char* kOpNames[] = {"create", "reserve", "rename", "delete", "copy", "flush"};
    const int n = static_cast<int>(1 + Pick(2));
    for (int i = 0; i < n; ++i) {
      const int op = static_cast<int>(Pick(6));
      const uint64_t which = Pick(3);
      const std::string path = which == 0 ? names.temp : which == 1 ? names.target : SetAsideName(names.target, 1);
      failures_.push_back({kOps[op], path});
      d += std::string(", ") + kOpNames[op] + " of " +
           (which == 0   ? "temp"
            : which == 1 ? "target"
                         : "earlier") +
           " fails";
    }
    if (Chance(0.3) && size > 0) {
      full_at_ = static_cast<int64_t>(Pick(size));
      d += ", disk full at " + std::to_string(full_at_);
    }
  }
  for (const auto& [op, path] : failures_) files_.Fail(op, path);
  if (full_at_ >= 0) files_.FillUpAt(names.temp, full_at_);
  // The encoder.
  runner_ = std::make_unique<SimRunner>(files_, clock_, *window_);
  const uint64_t e = Pick(20);
  runner_->ends = e < 16   ? SimRunner::Ends::kClean
                  : e < 18 ? SimRunner::Ends::kExitCode
                  : e < 19 ? SimRunner::Ends::kNotStarted
                           : SimRunner::Ends::kNoFile;
  runner_->runs_for = static_cast<SimClock::Micros>(Pick(5 * SimClock::kSecond));
  if (window_->format != 2 && e >= 16) d += ", encoder fails";
  // The user.
  first_actions_ = DrawActions();
  for (const UserAction& a : first_actions_) {
    d += std::string(", ") + ActionName(a.kind) + "@" + std::to_string(a.at / 1000) + "ms";
    if (a.kind == UserAction::kSecondStart) d += std::string("(") + FormatName(a.format) + ")";
  }
  if (size > 0 && Chance(0.12)) {
    crash_at_ = static_cast<int64_t>(Pick(size));
    d += ", crash after " + std::to_string(*crash_at_) + " B";
  } else if (Chance(0.3)) {
    later_start_ = true;
    later_actions_ = DrawActions();
    d += ", later Start";
    for (const UserAction& a : later_actions_)
      d += std::string(" ") + ActionName(a.kind) + "@" + std::to_string(a.at / 1000) + "ms";
  }
  if (!crash_at_ && size > 0) {
    const uint64_t p = later_random_() % 20;
    if (p < 2 && window_->format != 2 && runner_->ends == SimRunner::Ends::kClean) {
      power_cut_ = PowerCut::kInEncoder;
      d += ", power cut half-way through the encoder";
    } else if (p < 4) {
      power_cut_ = PowerCut::kInWriteThrough;
      d += ", power cut while the new target is written through";
    }
  }
}

std::unique_ptr<Downloader> Scenario::NewProgram() {
  session_over_ = false;
  JobServices services;
  services.make_client = [this] {
    auto connection = std::make_unique<SimConnection>(*server_, clock_);
    connection->before_delivery = [this] {
      if (!crash_at_ || crashed_ || server_->ServedBytes() < *crash_at_) return;
      crashed_ = true;
      crash_disk_ = files_.Snapshot();
      throw SimCrash{};
    };
    return std::make_unique<TryCountingClient>(MakeHttpClient(HttpLimits(), std::move(connection)), *server_);
  };
  // The job owns its file system; this one forwards to the scenario's.
  class Forward final : public FileSystem {
   public:
    explicit Forward(SimFiles& files) : files_(files) {}
    std::unique_ptr<TempFile> CreateTemp(const std::string& p) override { return files_.CreateTemp(p); }
    std::unique_ptr<TempFile> ContinueTemp(const std::string& p) override { return files_.ContinueTemp(p); }
    bool Exists(const std::string& p) override { return files_.Exists(p); }
    FileResult Delete(const std::string& p) override { return files_.Delete(p); }
    FileResult Rename(const std::string& f, const std::string& t) override { return files_.Rename(f, t); }
    FileResult CopyReplacing(const std::string& f, const std::string& t, const std::function<bool()>& w) override {
      return files_.CopyReplacing(f, t, w);
    }
    std::optional<int64_t> Size(const std::string& p) override { return files_.Size(p); }
    FileResult Flush(const std::string& p, const std::function<bool()>& w) override { return files_.Flush(p, w); }

   private:
    SimFiles& files_;
  };
  services.files = std::make_unique<Forward>(files_);
  class Runner final : public EncoderRunner {
   public:
    explicit Runner(EncoderRunner& runner) : runner_(runner) {}
    RunOutcome Run(const std::string& f, const std::string& p, JobStop& s, const EncoderOutputSink& o) override {
      return runner_.Run(f, p, s, o);
    }

   private:
    EncoderRunner& runner_;
  };
  services.runner = std::make_unique<Runner>(*runner_);
  services.exe_folder = "C:\\Program\\";
  auto chance = std::make_shared<std::mt19937_64>(seed_ ^ 0x9e3779b97f4a7c15ull);
  services.retry_clock = {
      [this] { return clock_.Now(); }, [this](std::chrono::milliseconds ms) { clock_.Advance(ms.count() * 1000); },
      [this] { return clock_.UnixNow(); }, [chance] { return std::uniform_real_distribution<double>(0, 1)(*chance); }};
  services.progress_clock = [this] { return clock_.Now(); };
  // A power cut takes the disk as it is and ends the program; only in the first job (nested ones
  // would leave the files of another format).
  const auto cut_power = [this] {
    if (crashed_ || power_cut_ == PowerCut::kNone || window_->Depth() != 1) return false;
    crashed_ = true;
    crash_disk_ = files_.Snapshot();
    return true;
  };
  runner_->power_cut = [this, cut_power](const std::string& target, const std::string& written) {
    if (power_cut_ != PowerCut::kInEncoder || !cut_power()) return;
    half_made_ = {target, written};
    throw SimCrash{};
  };
  files_.before_flush = [this, cut_power](const std::string& path) {
    if (power_cut_ != PowerCut::kInWriteThrough || !window_->Current() || path != window_->Current()->target ||
        !cut_power())
      return;
    throw SimCrash{};
  };
  auto program = std::make_unique<Downloader>(*window_, std::move(services));
  window_->empties = [this](const std::string& temp) { return files_.Empties(temp); };
  window_->size_of = [this](const std::string& temp) { return files_.Size(temp); };
  window_->is_chunk = [this](int64_t total) { return server_->IsChunkOfWhole(total); };
  window_->is_page = [this](int64_t total) { return server_->IsPage(total); };
  return program;
}

void Scenario::RunOne(const std::string& label, std::vector<UserAction> actions, bool after_crash) {
  const JobNames names = MakeJobNames(kVideoId, window_->folder, window_->format);
  SimJobRecord job;
  job.target = names.target;
  job.temp = names.temp;
  // A file set aside by a run that never finished is the earlier file, once the link check has
  // put it back.
  std::optional<std::string> target_before = files_.Read(names.target);
  job.earlier_was_aside = !target_before.has_value();
  for (int n = 1; !target_before && n <= 100 && files_.Exists(SetAsideName(names.target, n)); ++n)
    if (!files_.Exists(SetAsideName(names.target, n + 1))) target_before = files_.Read(SetAsideName(names.target, n));
  const std::optional<std::string> temp_before = files_.Read(names.temp);
  std::vector<UserAction>* outer_actions = actions_;
  const SimClock::Micros outer_start = job_start_;
  actions_ = &actions;
  job_start_ = clock_.Micro();
  if (outer_actions == nullptr) server_->BeginJob();
  window_->BeginJob(job);
  SimTrace(clock_, label + " (" + FormatName(window_->format) + ")");
  std::string error;
  bool crashed = false;
  try {
    Job entry(program_->Jobs());
    program_->Run(entry);
  } catch (const Error& e) {
    error = e.what();
    if (error.empty()) error = "(an error without text)";
  } catch (const SimUnboundedWait& wait) {
    // The job was cut short: what it left says nothing more.
    window_->EndJob();
    actions_ = outer_actions;
    job_start_ = outer_start;
    Problem(label, "no bound on a wait: " + wait.what);
    return;
  } catch (const SimCrash&) {
    crashed = true;
  }
  window_->EndJob();
  SimTrace(clock_, label + " ended: " + (crashed ? "crash" : error.empty() ? "no report" : "report: " + error));
  actions_ = outer_actions;
  job_start_ = outer_start;
  if (crashed) {
    for (const std::string& v : server_->Violations()) Problem(label, v);
    server_->ClearViolations();
    if (outer_actions != nullptr) throw SimCrash{};  // the whole program goes
    return;
  }
  if (session_over_) job.session_ended = true;
  Check(label, job, target_before, temp_before, error, after_crash);
}

void Scenario::Check(const std::string& label, const SimJobRecord& job, const std::optional<std::string>& before,
                     const std::optional<std::string>& temp_before, const std::string& error, bool after_crash) {
  for (const std::string& p : job.problems) Problem(label, p);
  const std::optional<std::string> target = files_.Read(job.target);
  const std::vector<SimVideo>& versions = server_->Plan().versions;
  const bool user_ended = job.stopped || job.session_ended;
  const bool refused = !job.dialogs.empty();
  int made_of = -1;  // the version the target was made of, when it is new
  if (target != before && !refused) {
    if (!target) {
      // An earlier file that did not come back is excused only by a report that says where it is,
      // when it was set aside by a run before this job and left as it was, or when the session
      // ended (nobody is left to read a report; the set-aside name is one the README explains).
      bool kept_aside = false;
      for (int n = 1; n <= 100 && !kept_aside; ++n)
        kept_aside = files_.Read(SetAsideName(job.target, n)) == before &&
                     (job.earlier_was_aside || job.session_ended ||
                      error.find(SetAsideName(job.target, n)) != std::string::npos);
      if (!kept_aside) Problem(label, "the earlier file (" + Shown(before) + ") is gone and no new one was made");
    } else {
      // Two versions that differ only in their tail share a prefix: one this job was served counts.
      for (size_t v = 0; v < versions.size(); ++v)
        if (IsPrefix(*target, versions[v].bytes) && !target->empty() &&
            (made_of < 0 || server_->ServedAny()[v]))
          made_of = static_cast<int>(v);
      if (made_of < 0) {
        std::string what = "the target (" + Shown(target) + ") is neither the earlier file (" + Shown(before) +
                           ") nor bytes the server sent";
        if (temp_before && IsPrefix(*temp_before, *target)) what += ": it begins with the kept file";
        Problem(label, what);
      } else if (!server_->ServedAny()[static_cast<size_t>(made_of)]) {
        Problem(label, "the target (" + Shown(target) + ") was made of bytes this job neither received nor proved" +
                           (before ? ", and the earlier file is gone" : ""));
      } else if (!user_ended && target->size() != versions[static_cast<size_t>(made_of)].bytes.size()) {
        Problem(label, "the target holds " + std::to_string(target->size()) + " of " +
                           std::to_string(versions[static_cast<size_t>(made_of)].bytes.size()) +
                           " B and nobody stopped the job");
      }
      if (made_of >= 0 && !job.last_shown_by_chunk) {
        if (!job.last_shown || !job.size_at_end || *job.last_shown != *job.size_at_end)
          Problem(label, "the count shown ended at " + (job.last_shown ? std::to_string(*job.last_shown) : "nothing") +
                             ", the download held " + (job.size_at_end ? std::to_string(*job.size_at_end) : "?") +
                             " B");
      }
    }
  }
  const bool succeeded = error.empty() && !user_ended && !refused && !job.declined;
  // A target made again of the same bytes cannot be told from one left alone.
  bool same_again = false;
  for (const SimVideo& v : versions) same_again = same_again || (target && target == before && *target == v.bytes);
  if (succeeded && made_of < 0 && !same_again) Problem(label, "the job ended without a report, and without a new file");
  if (error.empty() && job.failed) Problem(label, "the fetch was shown as failed, and no report followed");
  if (succeeded && made_of >= 0 && window_->TextIsRetry())
    Problem(label, "the video was saved, and the transfer text still says \"" + window_->TransferText() + "\"");
  // The download beside the target holds what was received, or what was kept.
  if (const std::optional<std::string> temp = files_.Read(job.temp); temp && temp != temp_before) {
    // The zeros that end a kept file are never trusted as its bytes: cut off, it is still what was kept.
    bool fine = temp_before && IsPrefix(*temp, *temp_before) &&
                std::all_of(temp_before->begin() + static_cast<ptrdiff_t>(temp->size()), temp_before->end(),
                            [](char c) { return c == 0; });
    for (const SimVideo& v : versions) fine = fine || IsPrefix(*temp, v.bytes);
    if (!fine) Problem(label, "the download kept (" + Shown(temp) + ") is not what the server sent");
  }
  if (after_crash && error.empty() && made_of >= 0 && written_at_crash_ > kMiB + kOverlap) {
    const int64_t size = static_cast<int64_t>(versions[0].bytes.size());
    const int64_t allowed = size - written_at_crash_ + kMiB + 2 * kOverlap;
    if (server_->ServedBytes() > allowed)
      Problem(label, "after a crash at " + std::to_string(written_at_crash_) + " B the next Start fetched " +
                         std::to_string(server_->ServedBytes()) + " B of " + std::to_string(size) +
                         " again: the progress was lost");
  }
  for (const std::string& v : server_->Violations()) Problem(label, v);
  server_->ClearViolations();
  // Every file of the folder is one the program explains.
  const std::string base = window_->folder + "\\" + kVideoId;
  for (const auto& [path, file] : files_.Files()) {
    bool known = false;
    for (const char* ext : {".avi", ".mpeg", ".flv"}) {
      const std::string t = base + ext;
      if (path == t || path == t + "_" || path == UnfinishedMarkName(t)) known = true;
      for (int n = 1; n <= 100 && !known; ++n) known = path == SetAsideName(t, n);
    }
    if (!known) Problem(label, "a file nobody explains: " + path);
  }
}

SimResult Scenario::Play() {
  program_ = NewProgram();
  window_->on_messages = [this] {
    if (!actions_) return;
    const SimClock::Micros now = clock_.Micro() - job_start_;
    SimJobRecord* job = window_->Current();
    // A user gives up on a download that shows nothing new for a quarter of an hour.
    if (job && window_->IsBusy() && clock_.Micro() - window_->last_progress > 15 * 60 * SimClock::kSecond) {
      job->stopped = true;
      program_->RequestStop();
      window_->last_progress = clock_.Micro();
    }
    for (UserAction& a : *actions_) {
      if (a.done || now < a.at) continue;
      if ((a.kind == UserAction::kStop && !window_->StopEnabled()) ||
          (a.kind == UserAction::kSecondStart && (!window_->StartEnabled() || window_->Depth() > 1)))
        continue;  // the button is off now
      SimTrace(clock_, std::string("user: ") + ActionName(a.kind));
      switch (a.kind) {
        case UserAction::kStop:
          a.done = true;
          if (job) job->stopped = true;
          program_->RequestStop();
          break;
        case UserAction::kClose:
          a.done = true;
          window_->closing = true;
          break;
        case UserAction::kEndSession:
          a.done = true;
          session_over_ = true;
          program_->EndSession();
          break;
        case UserAction::kSecondStart: {
          a.done = true;
          const int format = window_->format;
          window_->format = a.format;
          RunOne(std::string("second Start (") + FormatName(a.format) + ")", {});
          window_->format = format;
          break;
        }
      }
    }
  };
  // The user is asked about a whole video, never about what a power cut left half-made while the
  // earlier file waits under its set-aside name.
  window_->on_question = [this] {
    SimJobRecord* job = window_->Current();
    if (!job || !half_made_ || half_made_->first != job->target || files_.Read(job->target) != half_made_->second)
      return;
    job->problems.push_back("asked whether to replace the half-made target (" +
                            std::to_string(half_made_->second.size()) + " B) a power cut left" +
                            (files_.Exists(SetAsideName(job->target, 1)) ? ", while the earlier file waits aside"
                                                                          : ""));
  };
  bool crashed = false;
  try {
    RunOne("first Start", first_actions_);
  } catch (const SimCrash&) {
    crashed = true;
  }
  crashed = crashed || crashed_;
  if (crashed) {
    // The program is gone; the disk holds what was written. Started again, it meets a server
    // that answers as it should, and a disk without faults.
    files_ = SimFiles();
    files_.Restore(crash_disk_);
    const JobNames names = MakeJobNames(kVideoId, window_->folder, window_->format);
    const std::optional<std::string> kept = files_.Read(names.temp);
    written_at_crash_ = 0;
    // The version of request n (from 0), as the server serves it.
    const SimServerPlan& plan = server_->Plan();
    const auto version_of = [&plan](int n) {
      return plan.change_at >= 0 && n > plan.change_at && plan.versions.size() > 1 ? 1 : 0;
    };
    // What the disk holds counts only while the server still serves that version, to both requests
    // that prove it (its head, its overlap): a video changed since is fetched again, rightly. So is
    // a file sized to a length the server claimed and did not keep to.
    const std::string& served_now = plan.versions[static_cast<size_t>(version_of(server_->Requests()))].bytes;
    const int64_t size = static_cast<int64_t>(served_now.size());
    const bool sized_to_a_lie = kept && static_cast<int64_t>(kept->size()) > size;
    if (kept && !sized_to_a_lie && version_of(server_->Requests() - 1) == version_of(server_->Requests() + 1)) {
      const std::string& video = plan.versions[static_cast<size_t>(version_of(server_->Requests()))].bytes;
      while (written_at_crash_ < static_cast<int64_t>(std::min(kept->size(), video.size())) &&
             (*kept)[static_cast<size_t>(written_at_crash_)] == video[static_cast<size_t>(written_at_crash_)])
        ++written_at_crash_;
      // Bytes after the shared ones that are neither the video's nor a crash's zeros: the file is of
      // another version that shares its head, fetched again rightly.
      if (written_at_crash_ < static_cast<int64_t>(kept->size()) &&
          (*kept)[static_cast<size_t>(written_at_crash_)] != 0)
        written_at_crash_ = 0;
    }
    server_->BeHonest();
    window_->closing = false;
    window_->answer = Answer::Yes;
    program_ = NewProgram();
    RunOne("Start after a crash", {}, true);
  } else if (later_start_ && !window_->closing) {
    program_ = NewProgram();
    RunOne("later Start", later_actions_);
  }
  return result_;
}

}  // namespace

SimResult RunScenario(uint64_t seed) { return Scenario(seed).Play(); }
