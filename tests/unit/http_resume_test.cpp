// The client continuing a file that holds bytes: the request it sends, what it tells the job, and
// that a file is left as it was when the answer is not the rest of it.
#include <gtest/gtest.h>

#include <optional>

#include "platform/error.h"
#include "platform/http/http_limits.h"
#include "tests/support/memory_body_file.h"
#include "tests/support/recording_events.h"
#include "tests/support/script_server.h"

namespace {

const std::string kBody = ScriptServer::Pattern(100000);

struct Outcome {
  std::string error;
  std::optional<FetchFailure::Kind> kind;  // set for a FetchFailure
  std::vector<std::string> log;
};

Outcome Continue(const std::string& url, MemoryBodyFile& file, ResumeState& resume) {
  auto client = MakeHttpClient(HttpLimits());
  client->SetFollowRedirects(true);
  RecordingEvents events;
  events.Guard(*client);
  client->SetEvents(&events);
  Outcome o;
  try {
    client->Get(url, file, resume);
  } catch (const FetchFailure& e) {
    o.error = e.what();
    o.kind = e.kind();
  } catch (const Error& e) {
    o.error = e.what();
  }
  o.log = events.log;
  return o;
}

std::string Part(int64_t first, const std::string& headers = "") {
  return "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes " + std::to_string(first) + "-99999/100000\r\n" +
         "Content-Length: " + std::to_string(100000 - first) + "\r\n" + headers + "\r\n" + kBody.substr(first);
}

TEST(HttpResume, AsksForTheRestWithTheRequestLinesOfAPlainGet) {
  ScriptServer server;
  server.Connection().Request().Send(Part(70000 - 65536, "ETag: \"v1\"\r\n"));
  MemoryBodyFile file;
  file.Hold(kBody.substr(0, 70000));
  ResumeState resume{true, "\"v1\"", 100000};
  EXPECT_EQ(Continue(server.Url("/get_video?video_id=x"), file, resume).error, "");
  EXPECT_TRUE(file.data() == kBody);
  ASSERT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(server.Requests()[0],
            "GET /get_video?video_id=x HTTP/1.1\r\nContent-Type: text/html\r\nHost: 127.0.0.1:" +
                std::to_string(server.port()) +
                "\r\nAccept: text/html, */*\r\nUser-Agent: Mozilla/3.0 (compatible; Indy Library)\r\n"
                "Range: bytes=4464-\r\nIf-Range: \"v1\"\r\n\r\n");
}

// A file kept from an earlier download: nothing is known of it but its bytes.
TEST(HttpResume, AFirstAnswerOf206TellsTheWholeLength) {
  ScriptServer server;
  server.Connection().Request().Send(Part(0, "ETag: \"v1\"\r\n"));
  MemoryBodyFile file;
  file.Hold(kBody.substr(0, 50000));
  ResumeState resume;
  Outcome o = Continue(server.Url("/v"), file, resume);
  EXPECT_EQ(o.error, "");
  EXPECT_TRUE(file.data() == kBody);
  EXPECT_NE(server.Requests()[0].find("\r\nRange: bytes=0-\r\n\r\n"), std::string::npos);
  EXPECT_TRUE(resume.answered);
  EXPECT_EQ(resume.etag, "\"v1\"");
  EXPECT_EQ(resume.total, 100000);
  // The count never shows less than what was held.
  ASSERT_FALSE(o.log.empty());
  EXPECT_EQ(o.log.front(), "begin 100000");
  EXPECT_EQ(o.log[1], "work 50000");
  EXPECT_EQ(o.log.back(), "work 100000");
}

TEST(HttpResume, ARedirectKeepsTheBytesHeldAndAsksTheNewPlace) {
  ScriptServer server;
  server.Connection()
      .Request().Send("HTTP/1.1 302 Found\r\nLocation: /elsewhere\r\nContent-Length: 0\r\n\r\n")
      .Request().Send(Part(0));
  MemoryBodyFile file;
  file.Hold(kBody.substr(0, 30000));
  ResumeState resume;
  EXPECT_EQ(Continue(server.Url("/v"), file, resume).error, "");
  EXPECT_TRUE(file.data() == kBody);
  EXPECT_EQ(file.empties(), 0);
  ASSERT_EQ(server.Requests().size(), 2u);
  EXPECT_NE(server.Requests()[1].find("GET /elsewhere HTTP/1.1\r\n"), std::string::npos);
  EXPECT_NE(server.Requests()[1].find("\r\nRange: bytes=0-\r\n"), std::string::npos);
}

TEST(HttpResume, AFileThatIsNotTheRestIsLeftAsItWas) {
  // Zeros left by a crash never match the video.
  ScriptServer server;
  server.Connection().Request().Send(Part(0));
  MemoryBodyFile file;
  file.Hold(std::string(30000, '\0'));
  ResumeState resume;
  Outcome o = Continue(server.Url("/v"), file, resume);
  EXPECT_EQ(o.error, "The video changed on the server while it was being fetched");
  EXPECT_EQ(o.kind, std::optional(FetchFailure::Kind::kChanged));
  EXPECT_TRUE(file.data() == std::string(30000, '\0'));
}

TEST(HttpResume, AFileThatIsCompleteIsToldSoByA416) {
  ScriptServer server;
  server.Connection().Request().Send(
      "HTTP/1.1 416 Range Not Satisfiable\r\nContent-Range: bytes */100000\r\nContent-Length: 0\r\n\r\n");
  MemoryBodyFile file;
  file.Hold(kBody);
  ResumeState resume;
  Outcome o = Continue(server.Url("/v"), file, resume);
  EXPECT_EQ(o.error, "");
  EXPECT_TRUE(file.data() == kBody);
  EXPECT_EQ(o.log, (std::vector<std::string>{"begin 100000", "work 100000"}));
}

// A continued fetch counts the whole file: an answer that is not the video (a redirect, a refusal,
// the 416 of a complete file) moves no count and never shows one of its own, however its body comes.
TEST(HttpResume, BodiesThatAreNotTheVideoMoveNoCount) {
  const std::string half(50, 'x');
  struct Case {
    const char* name;
    std::string head;  // the first answer's head; its 100-byte body comes in two halves
    std::string then;  // a second answer, on the same connection
    std::string held;
    std::string error;
    std::vector<std::string> log;
  };
  const Case cases[] = {
      {"Redirect", "HTTP/1.1 302 Found\r\nLocation: /elsewhere\r\nContent-Length: 100\r\n\r\n", Part(0),
       kBody.substr(0, 50000), "", {}},
      {"Busy", "HTTP/1.1 503 Service Unavailable\r\nRetry-After: 1\r\nContent-Length: 100\r\n\r\n", "",
       kBody.substr(0, 50000), "HTTP/1.1 503 Service Unavailable", {}},
      {"Complete", "HTTP/1.1 416 Range Not Satisfiable\r\nContent-Range: bytes */100000\r\nContent-Length: 100\r\n\r\n",
       "", kBody, "", {"begin 100000", "work 100000"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptServer server;
    server.Connection().Request().Send(c.head + half).Pause(300).Send(half).Request().Send(c.then);
    MemoryBodyFile file;
    file.Hold(c.held);
    ResumeState resume;
    Outcome o = Continue(server.Url("/v"), file, resume);
    EXPECT_EQ(o.error, c.error);
    if (c.then.empty()) {
      EXPECT_EQ(o.log, c.log);
      continue;
    }
    // The video's own body: one begin with the whole length, counts from what was held.
    EXPECT_TRUE(file.data() == kBody);
    ASSERT_FALSE(o.log.empty());
    EXPECT_EQ(o.log.front(), "begin 100000");
    for (size_t i = 1; i < o.log.size(); ++i) {
      ASSERT_EQ(o.log[i].rfind("work ", 0), 0u) << o.log[i];
      EXPECT_GE(std::stoll(o.log[i].substr(5)), 50000) << o.log[i];
    }
  }
}

TEST(HttpResume, FailuresCarryTheirKind) {
  struct Case {
    const char* name;
    std::string answer;
    std::string error;
    FetchFailure::Kind kind;
  };
  const Case cases[] = {
      {"Closed", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc", "Connection Closed Gracefully.",
       FetchFailure::Kind::kLost},
      {"Busy", "HTTP/1.1 503 Busy\r\nRetry-After: 5\r\nContent-Length: 0\r\n\r\n", "HTTP/1.1 503 Busy",
       FetchFailure::Kind::kStatus},
      {"Timeout", "HTTP/1.1 408 Request Timeout\r\nContent-Length: 0\r\n\r\n", "HTTP/1.1 408 Request Timeout",
       FetchFailure::Kind::kStatus},
  };
  for (const Case& c : cases) {
    ScriptServer server;
    server.Connection().Request().Send(c.answer).Close();
    MemoryBodyFile file;
    ResumeState resume;
    Outcome o = Continue(server.Url("/v"), file, resume);
    EXPECT_EQ(o.error, c.error) << c.name;
    EXPECT_EQ(o.kind, std::optional(c.kind)) << c.name;
  }
}

}  // namespace
