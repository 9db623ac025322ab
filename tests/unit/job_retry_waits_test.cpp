// The waits between tries, on a clock that moves only when the retries sleep: their lengths, the
// count shown, Stop and the window's close during a wait, Stop in a retried body, spent tries.
#include <gtest/gtest.h>

#include <algorithm>

#include "job/retrying_fetch.h"
#include "platform/error.h"
#include "platform/http/http_limits.h"
#include "tests/support/fake_retry_host.h"
#include "tests/support/memory_body_file.h"
#include "tests/support/recording_events.h"
#include "tests/support/script_server.h"

namespace {

const std::string kBody = ScriptServer::Pattern(100000);

std::string Whole() { return "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n"; }

struct Download {
  explicit Download(double random = 0.5) : clock(host.Clock(random)) {
    client->SetFollowRedirects(true);
    events.Guard(*client, std::chrono::seconds(20));
    client->SetEvents(&events);
  }
  // Runs the fetch; the error's text, or "" when it returned.
  std::string Run(const std::string& url) {
    RetryingFetch fetch(*client, host, host.stop, clock);
    try {
      fetch.Run(url, file);
    } catch (const Error& e) {
      return e.what();
    }
    return "";
  }
  std::unique_ptr<HttpClient> client = MakeHttpClient();
  RecordingEvents events;
  FakeRetryHost host;
  RetryClock clock;
  MemoryBodyFile file;
};

// The shown countdown texts without their repeats.
std::vector<std::string> Starts(const std::vector<std::string>& shown, const std::string& with) {
  std::vector<std::string> found;
  for (const std::string& text : shown)
    if (text.find(with) != std::string::npos) found.push_back(text);
  return found;
}

TEST(RetryWaits, DoubleEachTimeAndGiveUpAfterFiveInARow) {
  ScriptServer server;
  for (int i = 0; i < 6; ++i) server.Connection().Request().Send("HTTP/1.1 200 OK\r\n").Close();
  Download d;
  EXPECT_EQ(d.Run(server.Url("/v")),
            "Connection Closed Gracefully.\r\n6 tries were made; nothing was received.");
  EXPECT_EQ(server.Requests().size(), 6u);
  EXPECT_EQ(d.host.slept, std::chrono::milliseconds(1000 + 2000 + 4000 + 8000 + 16000));
  EXPECT_EQ(Starts(d.host.shown, "retrying in 1 s"),
            (std::vector<std::string>{"Connection lost, retrying in 1 s (1 of 5)",
                                      "Connection lost, retrying in 1 s (2 of 5)",
                                      "Connection lost, retrying in 1 s (3 of 5)",
                                      "Connection lost, retrying in 1 s (4 of 5)",
                                      "Connection lost, retrying in 1 s (5 of 5)"}));
  EXPECT_EQ(Starts(d.host.shown, "(5 of 5)").front(), "Connection lost, retrying in 16 s (5 of 5)");
}

TEST(RetryWaits, SpreadByAQuarterEitherWay) {
  for (double random : {0.0, 0.999999}) {
    ScriptServer server;
    for (int i = 0; i < 2; ++i) server.Connection().Request().Send("HTTP/1.1 200 OK\r\n").Close();
    server.Connection().Request().Send(Whole() + kBody);
    Download d(random);
    EXPECT_EQ(d.Run(server.Url("/v")), "");
    EXPECT_EQ(d.host.slept, random == 0.0 ? std::chrono::milliseconds(750 + 1500) : std::chrono::milliseconds(1250 + 2500));
  }
}

TEST(RetryWaits, ARefusedConnectIsTriedOnceMore) {
  Download d;
  EXPECT_EQ(d.Run("http://127.0.0.1:" + std::to_string(ClosedLoopbackPort()) + "/v"),
            "Socket Error # 10061\r\nConnection refused.\r\n2 tries were made; nothing was received.");
}

TEST(RetryWaits, SpentTriesKeepTheBytesAndSaySo) {
  ScriptServer server;
  server.Connection().Request().Send(Whole() + kBody.substr(0, 30000)).Close();
  for (int i = 0; i < 5; ++i)
    server.Connection().Request().Send("HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 0-99999/100000\r\n"
                                       "Content-Length: 100000\r\n\r\n" + kBody.substr(0, 30000)).Close();
  Download d;
  EXPECT_EQ(d.Run(server.Url("/v")),
            "Connection Closed Gracefully.\r\n6 tries were made; the bytes received are kept, and Start "
            "continues from them.");
  EXPECT_EQ(d.file.data(), kBody.substr(0, 30000));
}

// Only what a try adds starts the count of tries in a row again, not what the file already holds.
TEST(RetryWaits, FiveFailuresInARowEndItHoweverMuchTheFileHolds) {
  for (int64_t held : {int64_t(30000), RetryPolicy::kFreshCount + 1}) {
    SCOPED_TRACE(held);
    ScriptServer server;
    for (int i = 0; i < 6; ++i) server.Connection().Request().Send("HTTP/1.1 200 OK\r\n").Close();
    Download d;
    d.file.Hold(ScriptServer::Pattern(held));
    EXPECT_EQ(d.Run(server.Url("/v")),
              "Connection Closed Gracefully.\r\n6 tries were made; the bytes received are kept, and Start "
              "continues from them.");
    EXPECT_EQ(server.Requests().size(), 6u);
    EXPECT_TRUE(d.file.data() == ScriptServer::Pattern(held));
  }
}

TEST(RetryWaits, StopDuringAWaitEndsItAtOnceWithTheBytesHeld) {
  ScriptServer server;
  server.Connection().Request().Send(Whole() + kBody.substr(0, 40000)).Close();
  server.Connection().Request().Send(Whole() + kBody);
  Download d;
  d.host.on_look = [&](int look) {
    if (look == 3) d.host.stop.Set();
  };
  EXPECT_EQ(d.Run(server.Url("/v")), "");
  EXPECT_EQ(d.file.data(), kBody.substr(0, 40000));
  EXPECT_EQ(server.Requests().size(), 1u);
  EXPECT_LT(d.host.slept, std::chrono::milliseconds(750));
  // The count shows where it stood: the last count the window was given is what the file holds.
  ASSERT_FALSE(d.host.shown.empty());
  EXPECT_EQ(d.host.shown.back(), "end of wait at 40000");
}

// Before each further try, after a wait or at once for a changed file, the host is told that the
// failed try is over (a count it held back must not show after the next one's).
TEST(RetryWaits, EveryFurtherTryIsToldFirst) {
  ScriptServer server;
  server.Connection().Request().Send(Whole() + kBody.substr(0, 40000)).Close();
  server.Connection().Request().Send(
      "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 5-99999/100000\r\nContent-Length: 99995\r\n\r\n" +
      kBody.substr(5));
  server.Connection().Request().Send(Whole() + kBody);
  Download d;
  EXPECT_EQ(d.Run(server.Url("/v")), "");
  EXPECT_EQ(d.file.data(), kBody);
  EXPECT_EQ(server.Requests().size(), 3u);
  EXPECT_EQ(d.host.tries_ended, 2);
}

TEST(RetryWaits, ACloseOfTheWindowReportsTheFailureAtOnce) {
  ScriptServer server;
  server.Connection().Request().Send(Whole() + kBody.substr(0, 40000)).Close();
  server.Connection().Request().Send(Whole() + kBody);
  Download d;
  d.host.on_look = [&](int) { d.host.closing = true; };
  EXPECT_EQ(d.Run(server.Url("/v")), "Connection Closed Gracefully.");
  EXPECT_EQ(server.Requests().size(), 1u);
}

TEST(RetryWaits, StopInARetriedBodyKeepsWhatCame) {
  ScriptServer server;
  server.Connection().Request().Send(Whole() + kBody.substr(0, 40000)).Close();
  server.Connection().Request()
      .Send("HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 0-99999/100000\r\nContent-Length: 100000\r\n\r\n" +
            kBody.substr(0, 80000))
      .Pause(5000)
      .Send(kBody.substr(80000));
  Download d;
  // Stop is pressed, as the job's progress events would, once the continued body has gone past
  // what was held.
  int begins = 0;
  d.events.on_work = [&](int) {
    begins = static_cast<int>(std::count_if(d.events.log.begin(), d.events.log.end(),
                                            [](const std::string& e) { return e.rfind("begin", 0) == 0; }));
    if (begins == 2 && std::stoll(d.events.log.back().substr(5)) > 40000) {
      d.host.stop.Set();
      d.client->Disconnect();
    }
  };
  EXPECT_EQ(d.Run(server.Url("/v")), "");
  const size_t kept = d.file.data().size();
  EXPECT_GT(kept, 40000u);
  EXPECT_LE(kept, 80000u);
  EXPECT_TRUE(d.file.data() == kBody.substr(0, kept));
  EXPECT_EQ(server.Requests().size(), 2u);
}

// Through a retry the transfer counts the whole file and never goes back.
TEST(RetryWaits, TheCountGoesOnFromWhatWasHeld) {
  ScriptServer server;
  server.Connection().Request().Send(Whole() + kBody.substr(0, 40000)).Close();
  server.Connection().Request().Send(
      "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 0-99999/100000\r\nContent-Length: 100000\r\n\r\n" + kBody);
  Download d;
  EXPECT_EQ(d.Run(server.Url("/v")), "");
  EXPECT_EQ(d.file.data(), kBody);
  int64_t last = 0;
  for (const std::string& entry : d.events.log) {
    if (entry.rfind("begin ", 0) == 0) {
      EXPECT_EQ(entry, "begin 100000");
      continue;
    }
    int64_t count = std::stoll(entry.substr(5));
    EXPECT_GE(count, last) << entry;
    last = count;
  }
  EXPECT_EQ(last, 100000);
}

}  // namespace

namespace {

// Each second of a wait shows once, counted up: the last one as "1 s", never as "0 s".
TEST(RetryWaits, TheWholeCountdownShowsEachSecondOnceAndNeverZero) {
  ScriptServer server;
  for (int i = 0; i < 3; ++i) server.Connection().Request().Send("HTTP/1.1 200 OK\r\n").Close();
  server.Connection().Request().Send(Whole() + kBody);
  Download d;
  EXPECT_EQ(d.Run(server.Url("/v")), "");
  EXPECT_EQ(d.host.shown, (std::vector<std::string>{
                              "Connection lost, retrying in 1 s (1 of 5)",
                              "end of wait at 0",
                              "Connection lost, retrying in 2 s (2 of 5)",
                              "Connection lost, retrying in 1 s (2 of 5)",
                              "end of wait at 0",
                              "Connection lost, retrying in 4 s (3 of 5)",
                              "Connection lost, retrying in 3 s (3 of 5)",
                              "Connection lost, retrying in 2 s (3 of 5)",
                              "Connection lost, retrying in 1 s (3 of 5)",
                              "end of wait at 0",
                          }));
}

}  // namespace
