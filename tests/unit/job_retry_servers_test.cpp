// Downloads that break and are continued, against servers that misbehave in the ways that count:
// each ends with exactly the bytes the server served, with no error body in the file, and asks
// only for what was missing.
#include <gtest/gtest.h>

#include <functional>

#include "job/retrying_fetch.h"
#include "platform/error.h"
#include "platform/http/http_limits.h"
#include "tests/support/fake_retry_host.h"
#include "tests/support/memory_body_file.h"
#include "tests/support/recording_events.h"
#include "tests/support/script_server.h"

namespace {

// Length of each video; every Content-Length and Content-Range total below is derived from it.
constexpr int64_t kSize = 200000;
// Body of every Failing answer; each case checks that these bytes never reach the file.
const char kErrorBody[] = "<html>error page</html>";
// Both tags are strong, so a continuation may send them back as If-Range.
const char kTagA[] = "ETag: \"a\"\r\n";
const char kTagB[] = "ETag: \"b\"\r\n";

// Two different videos of the same length; neither repeats within the size.
std::string Video(uint32_t seed) {
  std::string bytes(static_cast<size_t>(kSize), '\0');
  for (char& c : bytes) {
    // Each byte is the top 8 bits of a 32-bit linear congruential step. Unsigned wrap-around makes
    // the bytes the same on every run, and different seeds give different videos.
    seed = seed * 1664525u + 1013904223u;
    c = static_cast<char>(seed >> 24);
  }
  return bytes;
}
const std::string kA = Video(1);
const std::string kB = Video(2);
// The file's contents when ChangedTwice fails: the first 100000 bytes of B.
const std::string kBStart = kB.substr(0, 100000);
// Another version that matches A only where a continued fetch compares (the overlap below 100000).
const std::string kAOverlapped = kB.substr(0, 34464) + kA.substr(34464, 100000 - 34464) + kB.substr(100000);

// Half-open range: bytes from up to, but not including, to.
std::string Slice(const std::string& video, int64_t from, int64_t to) {
  return video.substr(static_cast<size_t>(from), static_cast<size_t>(to - from));
}

// A head only; callers append the body, or part of it, so the announced length can be broken off.
std::string Whole(const std::string& headers = kTagA) {
  return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(kSize) + "\r\n" + headers + "\r\n";
}
// The range and length are separate arguments, so cases can make them disagree with the body.
std::string PartHead(const std::string& range, int64_t length, const std::string& headers = kTagA) {
  return "HTTP/1.1 206 Partial Content\r\nContent-Range: " + range + "\r\nContent-Length: " +
         std::to_string(length) + "\r\n" + headers + "\r\n";
}
// A 206 for from..last of video, sent whole.
std::string Part(const std::string& video, int64_t from, int64_t last = kSize - 1,
                 const std::string& headers = kTagA) {
  // Part(kA, 34464) gives "bytes 34464-199999/200000", a length of 165536, and exactly those
  // bytes.
  return PartHead("bytes " + std::to_string(from) + "-" + std::to_string(last) + "/" + std::to_string(kSize),
                  last - from + 1, headers) +
         Slice(video, from, last + 1);
}
// sizeof counts the array's terminating zero, hence the minus one.
std::string Failing(const std::string& status, const std::string& headers = "") {
  return "HTTP/1.1 " + status + "\r\n" + headers + "Content-Length: " + std::to_string(sizeof kErrorBody - 1) +
         "\r\n\r\n" + kErrorBody;
}
std::string Chunk(const std::string& bytes) {
  char size[32];
  // The chunk size line is in hex: 60000 bytes give "ea60".
  std::snprintf(size, sizeof size, "%zx\r\n", bytes.size());
  return size + bytes + "\r\n";
}

// The first answer, cut off after upto bytes of video A.
void DropAt(ScriptServer& s, int64_t upto, const std::string& headers = kTagA) {
  // The head promises kSize bytes, but only upto bytes follow before the connection closes.
  s.Connection().Request().Send(Whole(headers) + Slice(kA, 0, upto)).Close();
}
void Answer(ScriptServer& s, const std::string& bytes) { s.Connection().Request().Send(bytes); }
// The answer's first 120 bytes (its head) ten at a time, 300 ms apart: no pause near a body's
// limit, the whole well past it. Then the rest.
void TrickleHead(ScriptServer& s, const std::string& bytes) {
  ScriptServer::Script& script = s.Connection().Request();
  // Twelve 300 ms pauses add up to 3600 ms, against the 1500 ms body_stall_ms set in the test; no
  // single pause comes near that limit.
  for (size_t at = 0; at < 120; at += 10) script.Pause(300).Send(bytes.substr(at, 10));
  script.Send(bytes.substr(120));
}

// Range and If-Range lines of a request, "; " between them; "" when it has neither.
std::string RangeLines(const std::string& request) {
  std::string lines;
  size_t at = 0;
  // The search starts after each CRLF, so the request line is never matched; rfind at position 0
  // tests for a prefix.
  while ((at = request.find("\r\n", at)) != std::string::npos) {
    at += 2;
    size_t end = request.find("\r\n", at);
    std::string line = request.substr(at, end - at);
    if (line.rfind("Range: ", 0) == 0 || line.rfind("If-Range: ", 0) == 0) lines += (lines.empty() ? "" : "; ") + line;
  }
  return lines;
}

// What follows a Range line when tag "a" is sent back.
const std::string kIfA = "; If-Range: \"a\"";

struct ServerCase {
  const char* name;
  std::function<void(ScriptServer&)> play;
  const std::string* served;  // what the file must end as; nullptr: empty
  std::string error;          // the report's text, when it fails
  std::vector<std::string> ranges;  // each request's range lines
  std::string shown = {};     // a text the wait showed, when it matters
  // Sends every request through the script server as a proxy, aimed at an absolute URL.
  bool proxy = false;
};

class Servers : public testing::TestWithParam<ServerCase> {};

TEST_P(Servers, EndWithExactlyTheServedBytes) {
  const ServerCase& c = GetParam();
  ScriptServer server;
  c.play(server);
  HttpLimits limits;
  // Short, yet far beyond a loopback answer's time on a loaded machine under Wine.
  limits.body_stall_ms = 1500;
  auto client = MakeHttpClient(limits);
  client->SetFollowRedirects(true);
  RecordingEvents events;
  // The run is guarded for 20 s; the test later requires timed_out to stay false.
  events.Guard(*client, std::chrono::seconds(20));
  client->SetEvents(&events);
  if (c.proxy) client->SetProxy("127.0.0.1", server.port());
  FakeRetryHost host;
  RetryingFetch fetch(*client, host, host.stop, host.Clock());
  MemoryBodyFile file;
  const std::string url = c.proxy ? "http://cache.example/get_video?video_id=x" : server.Url("/get_video?video_id=x");
  std::string error;
  // On success error stays empty, and that empty text is what a passing case expects.
  try {
    fetch.Run(url, file);
  } catch (const Error& e) {
    error = e.what();
  }
  EXPECT_FALSE(events.timed_out);
  EXPECT_EQ(error, c.error);
  const std::string& want = c.served ? *c.served : std::string();
  // EXPECT_TRUE on == keeps a mismatch from printing two 200000-byte strings; the size check above
  // gives the readable part.
  EXPECT_EQ(file.data().size(), want.size());
  EXPECT_TRUE(file.data() == want) << "the file is not what was served";
  EXPECT_EQ(file.data().find(kErrorBody), std::string::npos);

  std::vector<std::string> ranges;
  for (const std::string& request : server.Requests()) ranges.push_back(RangeLines(request));
  // One entry per request, in order, so both the number of requests and what each one asked are
  // checked.
  EXPECT_EQ(ranges, c.ranges);
  if (c.proxy) {
    // Through the proxy, each request line must carry the absolute URL with port 80 written out.
    for (const std::string& request : server.Requests())
      EXPECT_EQ(request.rfind("GET http://cache.example:80/get_video?video_id=x HTTP/1.1\r\n", 0), 0u);
  }
  if (!c.shown.empty()) {
    bool seen = false;
    // Any shown text may match; the wait counted by the case need not be the last one.
    for (const std::string& text : host.shown) seen = seen || text == c.shown;
    EXPECT_TRUE(seen) << c.shown << " was not shown";
  }
}

const std::vector<ServerCase> kCases = {
    {"DropRightAfterStatusLine",
     [](ScriptServer& s) {
       // Nothing of the body was received, so the retry asks for the whole file without a range.
       s.Connection().Request().Send("HTTP/1.1 200 OK\r\n").Close();
       Answer(s, Whole() + kA);
     },
     &kA, "", {"", ""}, "Connection lost, retrying in 1 s (1 of 5)"},
    {"DropAfterTheHead",
     [](ScriptServer& s) {
       DropAt(s, 0);
       Answer(s, Whole() + kA);
     },
     &kA, "", {"", ""}},
    {"DropWithinTheFirstOverlap",
     [](ScriptServer& s) {
       // 1000 bytes are held, which is less than the 65536-byte overlap, so the continuation asks
       // from 0 and still sends If-Range.
       DropAt(s, 1000);
       Answer(s, Part(kA, 0));
     },
     &kA, "", {"", "Range: bytes=0-" + kIfA}},
    {"DropInTheMiddle",
     [](ScriptServer& s) {
       DropAt(s, 100000);
       // 100000 held minus 65536 of overlap gives a request from 34464. The wait text shows 100000
       // as 98 Kb and 200000 as 195 Kb.
       Answer(s, Part(kA, 34464));
     },
     &kA, "", {"", "Range: bytes=34464-" + kIfA}, "Connection lost at 98 Kb of 195 Kb, retrying in 1 s (1 of 5)"},
    {"DropOneByteBeforeTheEnd",
     [](ScriptServer& s) {
       DropAt(s, kSize - 1);
       // kSize - 1 - 65536 = 134463.
       Answer(s, Part(kA, kSize - 1 - 65536));
     },
     &kA, "", {"", "Range: bytes=134463-" + kIfA}},
    {"DropsAgainInTheContinuation",
     [](ScriptServer& s) {
       DropAt(s, 50000);
       // The second try returns a 206 for the whole range and breaks at 120000, so the third asks
       // from 120000 - 65536 = 54464.
       s.Connection().Request().Send(PartHead("bytes 0-199999/200000", kSize) + Slice(kA, 0, 120000)).Close();
       Answer(s, Part(kA, 120000 - 65536));
     },
     &kA, "", {"", "Range: bytes=0-" + kIfA, "Range: bytes=54464-" + kIfA}},
    {"Reset",
     [](ScriptServer& s) {
       // A reset after a pause, rather than a graceful close; it is continued in the same way.
       s.Connection().Request().Send(Whole() + Slice(kA, 0, 100000)).Pause(300).Reset();
       Answer(s, Part(kA, 34464));
     },
     &kA, "", {"", "Range: bytes=34464-" + kIfA}},
    // A try after the first waits for its answer as long as for a byte of a body, and no longer.
    {"SilentAfterADrop",
     [](ScriptServer& s) {
       DropAt(s, 100000);
       // The second request gets no answer; that try stalls, and the third is the second retry,
       // with its doubled 2 s wait.
       s.Connection().Request();
       Answer(s, Part(kA, 34464));
     },
     &kA, "", {"", "Range: bytes=34464-" + kIfA, "Range: bytes=34464-" + kIfA},
     "Connection stalled at 98 Kb of 195 Kb, retrying in 2 s (2 of 5)"},
    {"SilentAfterABusyAnswer",
     [](ScriptServer& s) {
       Answer(s, Failing("503 Service Unavailable"));
       // The status line arrives but nothing else, so the second try stalls; nothing is held, so
       // no request carries a range.
       s.Connection().Request().Send("HTTP/1.1 200 OK\r\n");
       Answer(s, Whole() + kA);
     },
     &kA, "", {"", "", ""}, "Connection stalled, retrying in 2 s (2 of 5)"},
    // A later try's head comes within that limit from its request, however it trickles in.
    {"HeadTricklesAfterADrop",
     [](ScriptServer& s) {
       DropAt(s, 100000);
       // The trickled head on the second try makes that try stall, so the same range is asked a
       // third time.
       TrickleHead(s, Part(kA, 34464));
       Answer(s, Part(kA, 34464));
     },
     &kA, "", {"", "Range: bytes=34464-" + kIfA, "Range: bytes=34464-" + kIfA},
     "Connection stalled at 98 Kb of 195 Kb, retrying in 2 s (2 of 5)"},
    // The first try's answer may take its time.
    {"FirstHeadTrickles", [](ScriptServer& s) { TrickleHead(s, Whole() + kA); }, &kA, "", {""}},
    {"FirstAnswerSlowerThanABodysLimit",
     [](ScriptServer& s) { s.Connection().Request().Pause(2500).Send(Whole() + kA); }, &kA, "", {""}},
    {"Stall",
     [](ScriptServer& s) {
       // A 3000 ms silence in the body exceeds the 1500 ms limit, so the wait text reads "stalled"
       // rather than "lost".
       s.Connection().Request().Send(Whole() + Slice(kA, 0, 100000)).Pause(3000);
       Answer(s, Part(kA, 34464));
     },
     &kA, "", {"", "Range: bytes=34464-" + kIfA}, "Connection stalled at 98 Kb of 195 Kb, retrying in 1 s (1 of 5)"},
    {"ChunkedWithoutItsLastChunk",
     [](ScriptServer& s) {
       // The last chunk is missing and the connection closes; the 100000 bytes received are
       // continued like a drop.
       s.Connection().Request()
           .Send("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n" + std::string(kTagA) + "\r\n" +
                 Chunk(Slice(kA, 0, 60000)) + Chunk(Slice(kA, 60000, 100000)))
           .Close();
       Answer(s, Part(kA, 34464));
     },
     &kA, "", {"", "Range: bytes=34464-" + kIfA}},
    {"WholeFileAnswersTheRange",
     [](ScriptServer& s) {
       DropAt(s, 100000);
       // A 200 answering a range request is taken as the whole file, with no further request.
       Answer(s, Whole() + kA);
     },
     &kA, "", {"", "Range: bytes=34464-" + kIfA}},
    {"WholeFileAnswersTheRangeThroughTheProxy",
     [](ScriptServer& s) {
       DropAt(s, 100000);
       Answer(s, Whole() + kA);
     },
     &kA, "", {"", "Range: bytes=34464-" + kIfA}, "", true},
    {"ChangedWithANewEtag",
     [](ScriptServer& s) {
       DropAt(s, 100000);
       // The server ignores If-Range and sends B's tail under a new tag; that part is refused, and
       // B is fetched again whole.
       Answer(s, Part(kB, 34464, kSize - 1, kTagB));
       Answer(s, Whole(kTagB) + kB);
     },
     &kB, "", {"", "Range: bytes=34464-" + kIfA, ""}},
    {"ChangedWithANewEtagButTheSameOverlap",
     [](ScriptServer& s) {
       DropAt(s, 100000);
       // The tag alone rejects this part, even though its bytes match in the overlap.
       Answer(s, Part(kAOverlapped, 34464, kSize - 1, kTagB));
       Answer(s, Whole(kTagB) + kAOverlapped);
     },
     &kAOverlapped, "", {"", "Range: bytes=34464-" + kIfA, ""}},
    {"ChangedWithoutEtagShowsInTheOverlap",
     [](ScriptServer& s) {
       // With no tag, no If-Range is sent, and only the overlap comparison catches the change.
       DropAt(s, 100000, "");
       Answer(s, Part(kB, 34464, kSize - 1, ""));
       Answer(s, Whole("") + kB);
     },
     &kB, "", {"", "Range: bytes=34464-", ""}},
    {"WeakEtagIsNotSentBack",
     [](ScriptServer& s) {
       // A weak tag is never sent back, so the range goes out without If-Range.
       DropAt(s, 100000, "ETag: W/\"w\"\r\n");
       Answer(s, Part(kA, 34464, kSize - 1, "ETag: W/\"w\"\r\n"));
     },
     &kA, "", {"", "Range: bytes=34464-"}},
    {"PartStartsBelowTheAsk",
     [](ScriptServer& s) {
       DropAt(s, 100000);
       // The part starts below the asked 34464, and is refused just like the start above it in the
       // next case.
       Answer(s, Part(kA, 34000));
       Answer(s, Whole() + kA);
     },
     &kA, "", {"", "Range: bytes=34464-" + kIfA, ""}},
    {"PartStartsAboveTheAsk",
     [](ScriptServer& s) {
       DropAt(s, 100000);
       Answer(s, Part(kA, 40000));
       Answer(s, Whole() + kA);
     },
     &kA, "", {"", "Range: bytes=34464-" + kIfA, ""}},
    {"PartOfAnotherLength",
     [](ScriptServer& s) {
       DropAt(s, 100000);
       // The total of 300000 contradicts the 200000 already announced.
       Answer(s, PartHead("bytes 34464-199999/300000", kSize - 34464) + Slice(kA, 34464, kSize));
       Answer(s, Whole() + kA);
     },
     &kA, "", {"", "Range: bytes=34464-" + kIfA, ""}},
    {"PartOfUnknownLength",
     [](ScriptServer& s) {
       DropAt(s, 100000);
       // A part whose whole length is given as "*" is refused.
       Answer(s, PartHead("bytes 34464-199999/*", kSize - 34464) + Slice(kA, 34464, kSize));
       Answer(s, Whole() + kA);
     },
     &kA, "", {"", "Range: bytes=34464-" + kIfA, ""}},
    {"PartWithABadRange",
     [](ScriptServer& s) {
       DropAt(s, 100000);
       // A total written with a plus sign is refused.
       Answer(s, PartHead("bytes 34464-199999/+200000", kSize - 34464) + Slice(kA, 34464, kSize));
       Answer(s, Whole() + kA);
     },
     &kA, "", {"", "Range: bytes=34464-" + kIfA, ""}},
    {"PartWithTwoRanges",
     [](ScriptServer& s) {
       DropAt(s, 100000);
       // A second Content-Range header makes the part refused.
       Answer(s, PartHead("bytes 34464-199999/200000", kSize - 34464,
                          std::string(kTagA) + "Content-Range: bytes 34464-199999/200000\r\n") +
                     Slice(kA, 34464, kSize));
       Answer(s, Whole() + kA);
     },
     &kA, "", {"", "Range: bytes=34464-" + kIfA, ""}},
    {"Multipart",
     [](ScriptServer& s) {
       DropAt(s, 100000);
       // Multipart answers and, in the next case, gzip-encoded ones are refused and fetched whole.
       Answer(s, Part(kA, 34464, kSize - 1, std::string(kTagA) + "Content-Type: multipart/byteranges; boundary=x\r\n"));
       Answer(s, Whole() + kA);
     },
     &kA, "", {"", "Range: bytes=34464-" + kIfA, ""}},
    {"Gzip",
     [](ScriptServer& s) {
       DropAt(s, 100000);
       Answer(s, Part(kA, 34464, kSize - 1, std::string(kTagA) + "Content-Encoding: gzip\r\n"));
       Answer(s, Whole() + kA);
     },
     &kA, "", {"", "Range: bytes=34464-" + kIfA, ""}},
    {"PartOfAWholeShorterThanWhatIsHeld",
     [](ScriptServer& s) {
       // Chunked: no length was announced that the part could contradict.
       s.Connection().Request()
           .Send("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n" + std::string(kTagA) + "\r\n" +
                 Chunk(Slice(kA, 0, 100000)))
           .Close();
       // The part claims the whole is 50000 bytes, which is fewer than the 100000 held, so it is
       // refused.
       Answer(s, PartHead("bytes 34464-49999/50000", 50000 - 34464) + Slice(kA, 34464, 50000));
       Answer(s, Whole() + kA);
     },
     &kA, "", {"", "Range: bytes=34464-" + kIfA, ""}},
    {"UnsatisfiableAtWhatIsHeld",
     [](ScriptServer& s) {
       // Every byte arrived but the final chunk did not; the range starts at 200000 - 65536 =
       // 134464.
       s.Connection().Request()
           .Send("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n" + std::string(kTagA) + "\r\n" + Chunk(kA))
           .Close();
       // A 416 naming the held length ends the job with the file as it is, and no third request is
       // made.
       Answer(s, Failing("416 Range Not Satisfiable", "Content-Range: bytes */200000\r\n"));
     },
     &kA, "", {"", "Range: bytes=134464-" + kIfA}},
    {"UnsatisfiableAtAnotherLength",
     [](ScriptServer& s) {
       DropAt(s, 100000);
       // A 416 naming another length leads to a whole fetch.
       Answer(s, Failing("416 Range Not Satisfiable", "Content-Range: bytes */150000\r\n"));
       Answer(s, Whole() + kA);
     },
     &kA, "", {"", "Range: bytes=34464-" + kIfA, ""}},
    {"UnsatisfiableToAPlainRequest",
     [](ScriptServer& s) {
       // To a request without a range, a 416 is a failure that is not retried, and the file stays
       // empty.
       Answer(s, Failing("416 Range Not Satisfiable", "Content-Range: bytes */0\r\n"));
       Answer(s, Whole() + kA);
     },
     nullptr, "HTTP/1.1 416 Range Not Satisfiable", {""}},
    {"UnsatisfiableWithoutContentRange",
     [](ScriptServer& s) {
       DropAt(s, 100000);
       Answer(s, Failing("416 Range Not Satisfiable"));
       Answer(s, Whole() + kA);
     },
     &kA, "", {"", "Range: bytes=34464-" + kIfA, ""}},
    {"BusyWithRetryAfterSeconds",
     [](ScriptServer& s) {
       // The server's 7 s is waited and shown instead of the policy's 1 s.
       Answer(s, Failing("503 Service Unavailable", "Retry-After: 7\r\n"));
       Answer(s, Whole() + kA);
     },
     &kA, "", {"", ""}, "Server answered 503, retrying in 7 s (1 of 5)"},
    {"TooManyRequestsWithRetryAfterDate",
     [](ScriptServer& s) {
       // The date is 20 s past the host clock's time, which is the wait that is shown.
       Answer(s, Failing("429 Too Many Requests", "Retry-After: Tue, 14 Nov 2023 22:13:40 GMT\r\n"));
       Answer(s, Whole() + kA);
     },
     &kA, "", {"", ""}, "Server answered 429, retrying in 20 s (1 of 5)"},
    {"BusyForTooLong",
     [](ScriptServer& s) {
       // 601 s is over the 600 s limit, so the job fails at once with the status line.
       Answer(s, Failing("503 Service Unavailable", "Retry-After: 601\r\n"));
       Answer(s, Whole() + kA);
     },
     nullptr, "HTTP/1.1 503 Service Unavailable", {""}},
    {"BusyForLongerThanANumberHolds",
     [](ScriptServer& s) {
       Answer(s, Failing("503 Service Unavailable", "Retry-After: 99999999999999999999\r\n"));
       Answer(s, Whole() + kA);
     },
     nullptr, "HTTP/1.1 503 Service Unavailable", {""}},
    {"BusyAfterADrop",
     [](ScriptServer& s) {
       DropAt(s, 100000);
       // A busy answer after a drop keeps the same range and tag for the next try.
       Answer(s, Failing("503 Service Unavailable", "Retry-After: 2\r\n"));
       Answer(s, Part(kA, 34464));
     },
     &kA, "", {"", "Range: bytes=34464-" + kIfA, "Range: bytes=34464-" + kIfA}},
    {"PartEndsShortOfTheWhole",
     [](ScriptServer& s) {
       DropAt(s, 100000);
       // This part ends at 149999 and closes the connection; the next range starts at exactly
       // 150000, with no overlap.
       Answer(s, Part(kA, 34464, 149999, std::string(kTagA) + "Connection: close\r\n"));
       Answer(s, Part(kA, 150000));
     },
     &kA, "", {"", "Range: bytes=34464-" + kIfA, "Range: bytes=150000-" + kIfA}},
    {"NotFoundIsNotTriedAgain",
     [](ScriptServer& s) {
       // A 404 is reported at once and never retried.
       Answer(s, Failing("404 Not Found"));
       Answer(s, Whole() + kA);
     },
     nullptr, "HTTP/1.1 404 Not Found", {""}},
    {"ChangedTwice",
     [](ScriptServer& s) {
       // A is broken off, B's part is refused, B starts again whole and breaks at 100000, and then
       // A answers B's If-Range. The job fails, keeping B's first 100000 bytes.
       DropAt(s, 100000);
       Answer(s, Part(kB, 34464, kSize - 1, kTagB));
       s.Connection().Request().Send(Whole(kTagB) + Slice(kB, 0, 100000)).Close();
       Answer(s, Part(kA, 34464, kSize - 1, kTagA));
     },
     &kBStart, "The video changed on the server while it was being fetched",
     {"", "Range: bytes=34464-" + kIfA, "", "Range: bytes=34464-; If-Range: \"b\""}},
};

// Each test is named after its case's name field.
INSTANTIATE_TEST_SUITE_P(Retry, Servers, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<ServerCase>& info) { return std::string(info.param.name); });

}  // namespace
