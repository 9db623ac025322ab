/*
 * Plays the scripted HTTP server of the simulation. Answer parses each request, checks it against
 * the Retry-After wait its fetch was last given, and turns it into a list of SimActions (byte
 * runs, pauses, closes, resets) for the connection to play. Whether an answer is honest or faulty,
 * and which fault, is drawn from random_ under the plan's fault_rate and fault_budget, after any
 * first redirects and with ranges handled as the plan says; BeHonest turns all of that off. Honest
 * builds 200, 206 or 416 answers through Whole and Part, which frame their bodies with Body, and
 * Faulty wraps or bends those. File bytes travel as (version, offset, length) so Served can tally
 * them, and every draw comes from generators seeded by the scenario, so a seed replays exactly.
 */
#include "tests/sim/sim_server.h"

#include <algorithm>
#include <climits>
#include <cstdio>

namespace {

// Bytes below 0x20 and DEL count as control, so a tab inside a request line or header value also
// fails Parse.
bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7f; }

// Reason phrases for the codes this server sends; any other code gets a placeholder phrase.
std::string Reason(int code) {
  switch (code) {
    case 200:
      return "OK";
    case 204:
      return "No Content";
    case 206:
      return "Partial Content";
    case 301:
      return "Moved Permanently";
    case 302:
      return "Found";
    case 303:
      return "See Other";
    case 307:
      return "Temporary Redirect";
    case 404:
      return "Not Found";
    case 408:
      return "Request Timeout";
    case 416:
      return "Range Not Satisfiable";
    case 429:
      return "Too Many Requests";
    case 500:
      return "Internal Server Error";
    case 502:
      return "Bad Gateway";
    case 503:
      return "Service Unavailable";
    case 504:
      return "Gateway Timeout";
  }
  return "Whatever";
}

// The busy codes: only these get a Retry-After header in Status.
bool IsBusy(int code) { return code == 408 || code == 429 || code == 500 || code == 502 || code == 503 || code == 504; }

// Field order is kind, bytes, micros, version, offset, length; version -1 marks bytes that are not
// file content, which Served ignores.
SimAction Bytes(std::string text) { return {SimAction::kBytes, std::move(text), 0, -1, 0, 0}; }
SimAction Pause(int64_t micros) { return {SimAction::kPause, {}, micros, -1, 0, 0}; }
SimAction Closing() { return {SimAction::kClose, {}, 0, -1, 0, 0}; }
SimAction Resetting() { return {SimAction::kReset, {}, 0, -1, 0, 0}; }

// A body of kPageBytes in two halves with a pause between, as a slow server sends its page.
void SlowPage(std::vector<SimAction>& out) {
  // Two halves of 50 bytes each, so the page's total is exactly kPageBytes, the size IsPage
  // recognises.
  out.push_back(Bytes(std::string(SimServer::kPageBytes / 2, 'p')));
  out.push_back(Pause(3 * SimClock::kSecond));
  out.push_back(Bytes(std::string(SimServer::kPageBytes / 2, 'q')));
}

}  // namespace

// Turns seconds since 1970 into an IMF-fixdate; for example t = 0 gives era 4, doe 135080, yoe
// 369, doy 306, mp 10, so day 1, month 1, year 1970, which prints as "Thu, 01 Jan 1970 00:00:00
// GMT".
std::string HttpDate(int64_t t) {
  // The list starts on Thursday because day 0, 1970-01-01, was a Thursday, so days % 7 indexes it
  // directly.
  static const char* kDays[] = {"Thu", "Fri", "Sat", "Sun", "Mon", "Tue", "Wed"};
  static const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  int64_t days = t / 86400, rest = t % 86400;
  const char* weekday = kDays[days % 7];
  // Days to civil date (H. Hinnant's algorithm).
  days += 719468;
  const int64_t era = days / 146097;
  const int64_t doe = days - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int64_t day = doy - (153 * mp + 2) / 5 + 1;
  const int64_t month = mp < 10 ? mp + 3 : mp - 9;
  const int64_t year = yoe + era * 400 + (month <= 2);
  char text[64];
  std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d GMT", weekday, static_cast<int>(day),
                kMonths[month - 1], static_cast<int>(year), static_cast<int>(rest / 3600),
                static_cast<int>(rest / 60 % 60), static_cast<int>(rest % 60));
  return text;
}

SimServer::SimServer(SimServerPlan plan, SimClock& clock, uint64_t seed)
    : plan_(std::move(plan)), clock_(clock), random_(seed), trickle_random_(seed ^ 0x5bd1e9955bd1e995ull) {}

// Only the per-job tallies of served bytes reset here; request, fault and redirect counts carry
// across jobs.
void SimServer::BeginJob() {
  served_any_ = {};
  served_bytes_ = 0;
}

void SimServer::Served(int version, int64_t, size_t size) {
  // Padding and chunk framing carry version -1 and are not file bytes, so they are not tallied.
  if (version < 0) return;
  served_any_[static_cast<size_t>(version)] = true;
  served_bytes_ += static_cast<int64_t>(size);
}

int SimServer::Version() const {
  // requests_ counts the requests before this one, because Answer calls Version before
  // incrementing it; with change_at 2, the requests at index 0 to 2 get version 0 and index 3 is
  // the first to get version 1. A plan with only one version always gets 0.
  return plan_.change_at >= 0 && requests_ > plan_.change_at && plan_.versions.size() > 1 ? 1 : 0;
}

bool SimServer::Parse(const std::string& text, Request* out) {
  // Lines end in CR LF and hold no other control byte; the head ends in an empty line.
  size_t at = 0;
  std::vector<std::string> lines;
  for (;;) {
    size_t end = text.find("\r\n", at);
    // A head without its closing empty line fails, since every line must end in CR LF.
    if (end == std::string::npos) return false;
    std::string line = text.substr(at, end - at);
    for (char c : line)
      if (IsControl(static_cast<unsigned char>(c))) return false;
    at = end + 2;
    if (line.empty()) break;
    lines.push_back(line);
  }
  // Nothing may follow the empty line, so a request carrying a body fails, as does one with no
  // request line.
  if (at != text.size() || lines.empty()) return false;
  const std::string& first = lines[0];
  if (first.rfind("GET ", 0) != 0) return false;
  const size_t space = first.find(' ', 4);
  if (space == std::string::npos || first.substr(space) != " HTTP/1.1") return false;
  out->target = first.substr(4, space - 4);
  if (out->target.empty() || out->target.find(' ') != std::string::npos) return false;
  if (out->target[0] != '/' && out->target.rfind("http://", 0) != 0) return false;
  for (size_t i = 1; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    const size_t colon = line.find(": ");
    // Headers must use exactly ": " as the separator, and the name must be non-empty.
    if (colon == std::string::npos || colon == 0) return false;
    const std::string name = line.substr(0, colon), value = line.substr(colon + 2);
    if (name.find_first_of(" \t") != std::string::npos) return false;
    if (name == "Range") {
      // "bytes=first-" or "bytes=first-last", one range.
      const size_t dash = value.find('-');
      if (value.rfind("bytes=", 0) != 0 || dash == std::string::npos) return false;
      const std::string digits = value.substr(6, dash - 6), last = value.substr(dash + 1);
      const auto number = [](const std::string& text) {
        // Up to 18 digits always fits in int64_t, so stoll below cannot throw out_of_range.
        return !text.empty() && text.size() <= 18 && text.find_first_not_of("0123456789") == std::string::npos;
      };
      if (!number(digits) || (!last.empty() && !number(last))) return false;
      out->range = std::stoll(digits);
      if (!last.empty()) {
        out->range_last = std::stoll(last);
        if (out->range_last < out->range) return false;
      }
    } else if (name == "If-Range") {
      out->if_range = value;
    } else if (name == "Cookie") {
      out->cookie = value;
    }
  }
  return true;
}

int SimServer::Connect(const std::string&, int) {
  // A connect fails at half the answer fault rate. The draw still advances random_, and a drawn
  // fault other than a refusal or connect timeout lets the connect through without spending any of
  // the budget.
  if (honest_ || faulty_ >= plan_.fault_budget || plan_.faults.empty() ||
      std::uniform_real_distribution<double>(0, 1)(random_) >= plan_.fault_rate / 2)
    return 0;
  const SimFault fault = plan_.faults[random_() % plan_.faults.size()];
  if (fault != SimFault::kRefused && fault != SimFault::kConnectTimeout) return 0;
  ++faulty_;
  // kRefused fails with 10061 and kConnectTimeout with 10060.
  return fault == SimFault::kRefused ? 10061 : 10060;
}

// Picks one of eight Retry-After forms and records on the current fetch when the next try may
// come, for Answer to check. Case 0 sends no header and leaves not_before unchanged.
std::string SimServer::RetryAfter() {
  const int64_t now = clock_.UnixNow();
  std::string value;
  int64_t wait = 0;  // seconds asked for; LLONG_MAX: longer than anyone waits
  bool date = false;  // a date names its whole second: the wait ends at that second's start
  switch (random_() % 8) {
    case 0:
      return {};
    case 1:
      value = std::to_string(wait = 1 + random_() % 4);
      break;
    case 2:
      value = "601";
      wait = 601;
      break;
    case 3:
      value = "99999999999999999999";
      wait = LLONG_MAX;
      break;
    case 4:
      wait = 1 + random_() % 20;
      value = HttpDate(now + wait);
      date = true;
      break;
    case 5:
      value = HttpDate(now - 100);
      // Here, and for "soon", wait stays 0, so not_before becomes the current moment and no later
      // try can be early.
      break;  // a date gone by: at once
    case 6:
      value = HttpDate(now + 700);
      wait = 700;
      break;
    default:
      value = "soon";
      break;
  }
  // A date names a whole second, so the wait counts from the start of the current second. For
  // example, at 12.7 s with wait 5, the date names second 17 and not_before is 17.0 s, not 17.7 s.
  const int64_t from = date ? clock_.Micro() / SimClock::kSecond * SimClock::kSecond : clock_.Micro();
  // LLONG_MAX is kept as is so that the addition cannot overflow, and Answer treats it as a wait
  // no try may honour.
  fetch_->not_before = wait == LLONG_MAX ? LLONG_MAX : from + wait * SimClock::kSecond;
  fetch_->asked_wait = value;
  return value;
}

std::string SimServer::CommonHeaders(int version) {
  std::string h = "Content-Type: video/x-flv\r\n";
  if (!plan_.versions[static_cast<size_t>(version)].etag.empty())
    h += "ETag: " + plan_.versions[static_cast<size_t>(version)].etag + "\r\n";
  // One answer in four sets a cookie. The second draw happens only under hostile_headers, and half
  // of those cookies carry control bytes.
  if (random_() % 4 == 0)
    h += plan_.hostile_headers && random_() % 2 ? "Set-Cookie: s=a\x01"
                                                  "b\rc; Path=/\r\n"
                                                : "Set-Cookie: s=1; Path=/\r\n";
  return h;
}

// A kept connection ends the head with just the empty line; otherwise "Connection: close" is sent
// first.
std::string SimServer::EndHead(bool keep) const { return keep ? "\r\n" : "Connection: close\r\n\r\n"; }

bool SimServer::Chunked() {
  switch (plan_.framing) {
    case SimServerPlan::kChunked:
      return true;
    case SimServerPlan::kAnyFraming:
      // Under kAnyFraming one answer in three is chunked.
      return random_() % 3 == 0;
    default:
      return false;
  }
}

bool SimServer::UntilClose(bool chunked) {
  // A chunked answer never draws, so the framing draws stay in step. Under kAnyFraming, one in
  // three of the remaining answers is read until close.
  if (chunked) return false;
  return plan_.framing == SimServerPlan::kUntilClose ||
         (plan_.framing == SimServerPlan::kAnyFraming && random_() % 3 == 0);
}

// Appends the body for file bytes first to last, plus overrun bytes past last. Chunked bodies come
// in pieces of 1 to 40000 bytes, each framed by a hex size line and a CR LF, and end with a zero
// chunk.
void SimServer::Body(std::vector<SimAction>& out, int version, int64_t first, int64_t last, bool chunked,
                     int64_t overrun) {
  const std::string& bytes = plan_.versions[static_cast<size_t>(version)].bytes;
  int64_t at = first;
  const int64_t end = last + 1 + overrun;
  while (at < end) {
    const int64_t piece = chunked ? std::min<int64_t>(end - at, 1 + static_cast<int64_t>(random_() % 40000)) : end - at;
    if (chunked) {
      char line[32];
      std::snprintf(line, sizeof line, "%llx\r\n", static_cast<unsigned long long>(piece));
      out.push_back(Bytes(line));
    }
    // Bytes past the file's end (an overrun) are padding, of no version.
    const int64_t real = std::max<int64_t>(0, std::min<int64_t>(piece, static_cast<int64_t>(bytes.size()) - at));
    if (real > 0) out.push_back({SimAction::kBytes, {}, 0, version, at, real});
    if (piece > real) out.push_back(Bytes(std::string(static_cast<size_t>(piece - real), 'x')));
    if (chunked) out.push_back(Bytes("\r\n"));
    at += piece;
  }
  if (chunked) out.push_back(Bytes("0\r\n\r\n"));
}

std::vector<SimAction> SimServer::Whole(int version, const std::string& status, bool chunked, bool until_close,
                                        int64_t claimed_length) {
  const int64_t size = static_cast<int64_t>(plan_.versions[static_cast<size_t>(version)].bytes.size());
  // An answer read until close is sent as HTTP/1.0 with neither a length nor a chunked header, so
  // only the close ends its body.
  std::string head = (until_close ? "HTTP/1.0 " : "HTTP/1.1 ") + status + "\r\n" + CommonHeaders(version);
  if (chunked)
    head += "Transfer-Encoding: chunked\r\n";
  else if (!until_close)
    head += "Content-Length: " + std::to_string(claimed_length >= 0 ? claimed_length : size) + "\r\n";
  // A claimed length that differs from the real one never keeps the connection; the close that
  // follows ends the shorter body.
  const bool keep = plan_.keep_alive && !until_close && claimed_length < 0;
  std::vector<SimAction> out{Bytes(head + (until_close ? "\r\n" : EndHead(keep)))};
  if (size > 0) Body(out, version, 0, size - 1, chunked, 0);
  if (chunked) {
    chunks_of_whole_.clear();
    // Records the length of each file run that directly follows a chunk-size line. The check that
    // a line's first CR LF is at its end excludes the head in out[0], whose first CR LF comes
    // earlier.
    for (size_t i = 1; i + 1 < out.size(); ++i)
      if (out[i].version >= 0 && out[i - 1].kind == SimAction::kBytes && out[i - 1].version < 0 &&
          out[i - 1].bytes.find("\r\n") == out[i - 1].bytes.size() - 2)
        chunks_of_whole_.insert(out[i].length);
  }
  if (!keep) out.push_back(Closing());
  return out;
}

std::vector<SimAction> SimServer::Part(int version, int64_t first, int64_t last, int64_t complete, bool chunked,
                                       int64_t overrun) {
  // complete is passed in separately from the file size, so kRangeWrong can claim a different
  // total.
  std::string head = "HTTP/1.1 206 Partial Content\r\n" + CommonHeaders(version) + "Content-Range: bytes " +
                     std::to_string(first) + "-" + std::to_string(last) + "/" + std::to_string(complete) + "\r\n";
  // Content-Length always states the range's own length, even when an overrun makes the body
  // longer.
  head += chunked ? "Transfer-Encoding: chunked\r\n" : "Content-Length: " + std::to_string(last - first + 1) + "\r\n";
  std::vector<SimAction> out{Bytes(head + EndHead(plan_.keep_alive))};
  Body(out, version, first, last, chunked, overrun);
  if (!plan_.keep_alive) out.push_back(Closing());
  return out;
}

// An answer's head, then (one time in two) a slow page as its body, else none.
std::vector<SimAction> SimServer::WithPage(const std::string& head) {
  std::vector<SimAction> out;
  // A page sets page_served_ for good, so IsPage accepts a count of kPageBytes in any later check.
  if (random_() % 2) {
    out.push_back(Bytes(head + "Content-Length: " + std::to_string(kPageBytes) + "\r\n" + EndHead(plan_.keep_alive)));
    SlowPage(out);
    page_served_ = true;
  } else {
    out.push_back(Bytes(head + "Content-Length: 0\r\n" + EndHead(plan_.keep_alive)));
  }
  if (!plan_.keep_alive) out.push_back(Closing());
  return out;
}

std::vector<SimAction> SimServer::Status(int code) {
  std::string head = "HTTP/1.1 " + std::to_string(code) + " " + Reason(code) + "\r\n";
  if (IsBusy(code)) {
    const std::string wait = RetryAfter();
    if (!wait.empty()) head += "Retry-After: " + wait + "\r\n";
  }
  // The total in a 416 here is random, from 1 to 1000000, and has no tie to the file's size.
  if (code == 416) head += "Content-Range: bytes */" + std::to_string(1 + random_() % 1000000) + "\r\n";
  return WithPage(head);
}

std::vector<SimAction> SimServer::Redirect() {
  static const int kCodes[] = {301, 302, 303, 307};
  const int code = kCodes[random_() % 4];
  std::string location;
  // The three Location values with control bytes or a space can only be drawn under
  // hostile_headers; otherwise the draw is between the two plain targets.
  switch (random_() % (plan_.hostile_headers ? 5 : 2)) {
    case 0:
      location = "/get_video?video_id=abcdefghijk&hop=" + std::to_string(redirected_);
      break;
    case 1:
      location = "http://cache2.youtube.com/get_video?video_id=abcdefghijk";
      break;
    case 2:
      location =
          "/get_video?video_id=a\x01"
          "b";
      break;
    case 3:
      location = "http://cache2.youtube.com/a\rb\tc";
      break;
    default:
      location = "/a b\x7f";
      break;
  }
  std::string head = "HTTP/1.1 " + std::to_string(code) + " " + Reason(code) + "\r\nLocation: " + location + "\r\n";
  if (random_() % 3 == 0) head += "Set-Cookie: hop=" + std::to_string(redirected_) + "\r\n";
  return WithPage(head);
}

std::vector<SimAction> SimServer::Honest(const Request& request, int version) {
  const SimVideo& video = plan_.versions[static_cast<size_t>(version)];
  const int64_t size = static_cast<int64_t>(video.bytes.size());
  const bool chunked = Chunked();
  // A Range is honoured when If-Range is absent or equals the version's ETag; any other If-Range
  // gets the whole file as a 200.
  if (request.range >= 0 && (request.if_range.empty() || request.if_range == video.etag)) {
    // A range that starts at or past the end gets a 416 naming the real size, with an empty body.
    if (request.range >= size) {
      std::vector<SimAction> out{Bytes("HTTP/1.1 416 Range Not Satisfiable\r\n" + CommonHeaders(version) +
                                       "Content-Range: bytes */" + std::to_string(size) + "\r\nContent-Length: 0\r\n" +
                                       EndHead(plan_.keep_alive))};
      if (!plan_.keep_alive) out.push_back(Closing());
      return out;
    }
    // The last byte is clipped to the file; for example, with size 1000, "bytes=900-1500" gives a
    // 206 of 900-999/1000.
    const int64_t last = request.range_last >= 0 ? std::min(request.range_last, size - 1) : size - 1;
    return Part(version, request.range, last, size, chunked);
  }
  return Whole(version, "200 OK", chunked, UntilClose(chunked));
}

std::vector<SimAction> SimServer::Faulty(SimFault fault, const Request& request, int version) {
  const int64_t size = static_cast<int64_t>(plan_.versions[static_cast<size_t>(version)].bytes.size());
  // Cuts at a byte drawn uniformly from all the body's byte runs after the head, chunk framing and
  // padding included. The run the cut falls in is shortened, and non-byte actions such as a
  // trailing close are dropped; a cut of 0 keeps only the head.
  auto body_cut = [&](std::vector<SimAction> out, SimAction end) {
    // Cuts the body at a random byte of it (the head stays whole).
    int64_t body = 0;
    for (size_t i = 1; i < out.size(); ++i)
      if (out[i].kind == SimAction::kBytes) body += static_cast<int64_t>(out[i].Size());
    if (body == 0) return out;
    int64_t cut = static_cast<int64_t>(random_() % static_cast<uint64_t>(body));
    std::vector<SimAction> kept{out[0]};
    for (size_t i = 1; i < out.size() && cut > 0; ++i) {
      if (out[i].kind != SimAction::kBytes) continue;
      SimAction piece = out[i];
      if (static_cast<int64_t>(piece.Size()) > cut) piece.Shorten(static_cast<size_t>(cut));
      cut -= static_cast<int64_t>(piece.Size());
      kept.push_back(piece);
    }
    // For a pause, the full answer is replayed with the pause placed after the first kept.size()
    // actions, so the run the cut fell in is sent whole before the pause.
    if (end.kind == SimAction::kPause) {
      // A pause inside the body, and then the rest of it.
      const size_t at = kept.size();
      std::vector<SimAction> whole = out;
      kept = std::vector<SimAction>(whole.begin(), whole.begin() + static_cast<ptrdiff_t>(std::min(at, whole.size())));
      kept.push_back(end);
      kept.insert(kept.end(), whole.begin() + static_cast<ptrdiff_t>(std::min(at, whole.size())), whole.end());
      return kept;
    }
    // A body read until the close cannot be told from one closed early: such a drop is a reset.
    if (end.kind == SimAction::kClose && out[0].bytes.rfind("HTTP/1.0 ", 0) == 0) end = Resetting();
    kept.push_back(end);
    return kept;
  };
  const int64_t seconds = SimClock::kSecond;
  switch (fault) {
    case SimFault::kDrop:
      return body_cut(Honest(request, version), Closing());
    case SimFault::kReset:
      return body_cut(Honest(request, version), Resetting());
    case SimFault::kStall:
      // A stall lasts 0.1 s plus 0 to 4 whole seconds.
      return body_cut(Honest(request, version), Pause(seconds / 10 + static_cast<int64_t>(random_() % 5) * seconds));
    case SimFault::kStallLong:
      // A long stall lasts 61 to 90 seconds.
      return body_cut(Honest(request, version), Pause(61 * seconds + static_cast<int64_t>(random_() % 30) * seconds));
    case SimFault::kSilent:
      // A pause of -1 is a silence without end: the request is taken and never answered.
      return {Pause(-1)};
    case SimFault::kSlowHead: {
      // Either a 1 to 8 second pause before the whole answer, or the trickle below.
      std::vector<SimAction> out{Pause(seconds + static_cast<int64_t>(random_() % 8) * seconds)};
      std::vector<SimAction> answer = Honest(request, version);
      // One in three trickles its head in instead, a byte a second: no pause is long, the whole is.
      if (trickle_random_() % 3 == 0 && !answer.empty() && answer[0].kind == SimAction::kBytes &&
          answer[0].version < 0) {
        out.clear();
        for (char c : answer[0].bytes) {
          out.push_back(Pause(seconds));
          out.push_back(Bytes(std::string(1, c)));
          out.back().head = true;
        }
        out.insert(out.end(), answer.begin() + 1, answer.end());
        return out;
      }
      out.insert(out.end(), answer.begin(), answer.end());
      return out;
    }
    case SimFault::kStatus: {
      // 503 takes three of the ten slots, so it comes up most often.
      static const int kCodes[] = {404, 408, 416, 429, 500, 502, 503, 503, 503, 504};
      return Status(kCodes[random_() % 10]);
    }
    case SimFault::kNoContent:
      return {Bytes("HTTP/1.1 204 No Content\r\n" + EndHead(plan_.keep_alive))};
    case SimFault::kRedirect:
      return Redirect();
    case SimFault::kRangeIgnored:
      return Whole(version, "200 OK", Chunked(), false);
    case SimFault::kRangeWrong: {
      if (request.range < 0 || size == 0) return Honest(request, version);
      const int64_t first = request.range;
      switch (random_() % 4) {
        case 0:
          // The four bends are: a start 1 to 100 bytes before the one asked for (never below 0), a
          // start one byte later, a claimed total of size + 1, or the right range with a
          // Content-Encoding header.
          return Part(version, std::max<int64_t>(0, first - 1 - static_cast<int64_t>(random_() % 100)), size - 1, size,
                      false);
        case 1:
          return Part(version, std::min(first + 1, size - 1), size - 1, size, false);
        case 2:
          return Part(version, std::min(first, size - 1), size - 1, size + 1, false);
        default: {
          std::vector<SimAction> out = Part(version, std::min(first, size - 1), size - 1, size, false);
          // Inserting at size - 2 puts the header before the last CR LF, which is the empty line
          // that ends the head.
          out[0].bytes.insert(out[0].bytes.size() - 2, "Content-Encoding: gzip\r\n");
          return out;
        }
      }
    }
    case SimFault::kOverrun:
      if (request.range < 0 || request.range >= size) return Honest(request, version);
      // The chunked framing cannot bound the body, so 1 to 5000 padding bytes run past the stated
      // end of the range.
      return Part(version, request.range, size - 1, size, true, 1 + static_cast<int64_t>(random_() % 5000));
    case SimFault::kLengthLong:
      // Claims 1 to 100000 bytes more than the file holds; Whole then closes after the real body.
      return Whole(version, "200 OK", false, false, size + 1 + static_cast<int64_t>(random_() % 100000));
    case SimFault::kInterim: {
      // Two interim heads come in the same run of bytes as each other, before the real answer.
      std::vector<SimAction> out{Bytes("HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 102 Processing\r\n\r\n")};
      std::vector<SimAction> answer = Honest(request, version);
      out.insert(out.end(), answer.begin(), answer.end());
      return out;
    }
    default:
      return Honest(request, version);
  }
}

std::vector<SimAction> SimServer::Answer(const std::string& text, bool reused) {
  Request request;
  // A request that does not parse is logged with control bytes shown as \xNN and newlines as \n,
  // and is answered with a close.
  if (!Parse(text, &request)) {
    std::string shown;
    for (unsigned char c : text) {
      char hex[8];
      if (IsControl(c) && c != '\n')
        std::snprintf(hex, sizeof hex, "\\x%02x", c);
      else if (c == '\n')
        std::snprintf(hex, sizeof hex, "\\n");
      else
        std::snprintf(hex, sizeof hex, "%c", c);
      shown += hex;
    }
    Violation("a request that is not a plain GET or carries a control byte: " + shown);
    return {Closing()};
  }
  const int64_t now = clock_.Micro();
  Fetch& fetch = *fetch_;
  // not_before was set by a busy answer's Retry-After to this fetch. For example, with not_before
  // at 5.0 s and a try at 4.2 s, the violation says 800 ms early.
  if (fetch.not_before == LLONG_MAX) {
    Violation("the server asked for \"Retry-After: " + fetch.asked_wait + "\", longer than a download waits, yet try " +
              std::to_string(fetch.tries) + " came");
  } else if (fetch.not_before > 0 && now < fetch.not_before) {
    Violation("the server asked for \"Retry-After: " + fetch.asked_wait + "\", yet try " + std::to_string(fetch.tries) +
              " came " + std::to_string((fetch.not_before - now) / 1000) + " ms early");
  }
  // Cleared so that each Retry-After is checked against the next try only.
  fetch_->not_before = 0;
  const int version = Version();
  ++requests_;
  // The first first_redirects requests of the server's life are redirected before any fault or
  // answer is drawn.
  if (redirected_ < plan_.first_redirects && !honest_) {
    ++redirected_;
    return Redirect();
  }
  if (!honest_ && faulty_ < plan_.fault_budget && !plan_.faults.empty() &&
      std::uniform_real_distribution<double>(0, 1)(random_) < plan_.fault_rate) {
    SimFault fault = plan_.faults[random_() % plan_.faults.size()];
    // Closing a stale connection only makes sense on a kept connection, so on a fresh one kStale
    // becomes a drop. A real stale close returns without spending the budget.
    if (fault == SimFault::kStale && !reused) fault = SimFault::kDrop;
    if (fault == SimFault::kStale) return {Closing()};
    // A refusal or connect timeout drawn here cannot apply to a request, so it falls through to
    // the range handling and then an honest answer.
    if (fault != SimFault::kRefused && fault != SimFault::kConnectTimeout) {
      ++faulty_;
      return Faulty(fault, request, version);
    }
  }
  if (!honest_) {
    if (request.range >= 0 && plan_.ranges != SimServerPlan::kHonoured) {
      // Under kAnyRanges, a draw of 0, 1 or 2 maps onto kHonoured, kIgnored or kWrong. Ignoring a
      // range never spends the budget.
      const int mode = plan_.ranges == SimServerPlan::kAnyRanges ? static_cast<int>(random_() % 3) : plan_.ranges;
      if (mode == SimServerPlan::kIgnored) return Faulty(SimFault::kRangeIgnored, request, version);
      // The post-increment raises faulty_ on every such check, even once the budget is spent.
      if (mode == SimServerPlan::kWrong && faulty_++ < plan_.fault_budget)
        return Faulty(SimFault::kRangeWrong, request, version);
    }
  }
  return Honest(request, version);
}
