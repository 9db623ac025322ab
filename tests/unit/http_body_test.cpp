// Response bodies as the fetch writes them: framing, the file's bytes, and the begin/work events.
#include <gtest/gtest.h>

#include "tests/support/script_server.h"
#include "tests/unit/http_fetch.h"

namespace {

using Log = std::vector<std::string>;

// Every case fetches the same path, so the script alone decides what comes back.
FetchOutcome Fetch(ScriptServer& server) { return FetchUrl(server.Url("/v")); }

// Builds a 200 status line, the given header lines and the blank line that ends the headers;
// callers append any body.
std::string Head(const std::string& headers) { return "HTTP/1.1 200 OK\r\n" + headers + "\r\n"; }

// One scripted response, paired with the error text, the bytes written and the begin/work log that
// the fetch must end with.
struct BodyCase {
  const char* name;
  std::string response;  // sent at once after the request
  // Whether the server closes the connection after sending, which is the only end for a body that
  // is short or has no length.
  bool close_after;
  // Empty when the fetch must succeed.
  std::string error;
  std::string data;
  // Each "begin N" announces N bytes, and each following "work N" gives the count reached against
  // that begin, as the chunked cases show.
  Log log;
};

class Bodies : public testing::TestWithParam<BodyCase> {};

// The response is queued on one connection before the fetch runs, and all three outcomes are
// compared whole, so an extra event or byte fails too.
TEST_P(Bodies, WriteWhatWasValidlyReceived) {
  const BodyCase& c = GetParam();
  ScriptServer server;
  auto& script = server.Connection().Request().Send(c.response);
  if (c.close_after) script.Close();
  FetchOutcome o = Fetch(server);
  EXPECT_EQ(o.error, c.error);
  EXPECT_EQ(o.data, c.data);
  EXPECT_EQ(o.log, c.log);
}

// In ChunkSizesWithHexLetters, f, Fa and 1A are 15, 250 and 26, so hex digits are read in either
// case. LengthWithExtraBytes keeps only the 3 announced bytes. UntilClose begins with 0 because no
// length is known. NoContent writes nothing despite its length of 5.
INSTANTIATE_TEST_SUITE_P(
    Http, Bodies,
    testing::Values(
        BodyCase{"LengthExact", Head("Content-Length: 5\r\n") + "hello", false, "", "hello",
                 {"begin 5", "work 5"}},
        BodyCase{"LengthShortThenClose", Head("Content-Length: 10\r\n") + "hello", true,
                 "Connection Closed Gracefully.", "hello", {"begin 10", "work 5"}},
        BodyCase{"LengthWithExtraBytes", Head("Content-Length: 3\r\n") + "helloHTTP/1.1 200 OK\r\n", false, "",
                 "hel", {"begin 3", "work 3"}},
        BodyCase{"LengthZero", Head("Content-Length: 0\r\n"), false, "", "", {}},
        BodyCase{"Chunked",
                 Head("Transfer-Encoding: chunked\r\n") + "5\r\nhello\r\n3;name=value\r\nabc\r\n0\r\nX-T: 1\r\n\r\n",
                 false, "", "helloabc", {"begin 5", "work 5", "begin 3", "work 3"}},
        BodyCase{"ChunkSizesWithHexLetters",
                 Head("Transfer-Encoding: chunked\r\n") + "f\r\n" + std::string(15, 'a') + "\r\nFa\r\n" +
                     std::string(250, 'b') + "\r\n1A\r\n" + std::string(26, 'c') + "\r\n0\r\n\r\n",
                 false, "", std::string(15, 'a') + std::string(250, 'b') + std::string(26, 'c'),
                 {"begin 15", "work 15", "begin 250", "work 250", "begin 26", "work 26"}},
        BodyCase{"ChunkedWinsOverLength",
                 Head("Content-Length: 99\r\nTransfer-Encoding: chunked\r\n") + "2\r\nhi\r\n0\r\n\r\n", false, "",
                 "hi", {"begin 2", "work 2"}},
        BodyCase{"ChunkedMissingLastChunk", Head("Transfer-Encoding: chunked\r\n") + "2\r\nhi\r\n", true,
                 "Connection Closed Gracefully.", "hi", {"begin 2", "work 2"}},
        BodyCase{"ChunkedBadSize", Head("Transfer-Encoding: chunked\r\n") + "zz\r\nhi\r\n0\r\n\r\n", false,
                 "Invalid chunk size", "", {}},
        BodyCase{"ChunkedHugeSize",
                 Head("Transfer-Encoding: chunked\r\n") + "10000000000000000\r\nhi\r\n0\r\n\r\n", false,
                 "Invalid chunk size", "", {}},
        BodyCase{"ChunkedNoLineEndAfterData", Head("Transfer-Encoding: chunked\r\n") + "2\r\nhiXX\r\n0\r\n\r\n",
                 false, "Invalid chunk", "hi", {"begin 2", "work 2"}},
        BodyCase{"ChunkSizeLineTooLong",
                 Head("Transfer-Encoding: chunked\r\n") + "2;" + std::string(5000, 'x') + "\r\nhi\r\n", false,
                 "Chunk size line too long", "", {}},
        BodyCase{"UntilClose", Head("") + "until the end", true, "", "until the end",
                 {"begin 0", "work 13"}},
        BodyCase{"NoContent", "HTTP/1.1 204 No Content\r\nContent-Length: 5\r\n\r\n", false, "", "", {}},
        BodyCase{"ContinueThenOk",
                 "HTTP/1.1 100 Continue\r\n\r\n" + Head("Content-Length: 2\r\n") + "ok", false, "", "ok",
                 {"begin 2", "work 2"}},
        // Every interim answer is skipped, not only 100 Continue.
        BodyCase{"ProcessingThenOk",
                 "HTTP/1.1 102 Processing\r\n\r\n" + Head("Content-Length: 2\r\n") + "ok", false, "", "ok",
                 {"begin 2", "work 2"}},
        BodyCase{"EarlyHintsThenOk",
                 "HTTP/1.1 103 Early Hints\r\nLink: </style.css>; rel=preload\r\n\r\n" +
                     Head("Content-Length: 2\r\n") + "ok",
                 false, "", "ok", {"begin 2", "work 2"}},
        BodyCase{"LengthNotANumber", Head("Content-Length: 12a\r\n") + "x", false, "Invalid Content-Length", "",
                 {}},
        BodyCase{"LengthWithPlusSign", Head("Content-Length: +5\r\n") + "hello", false, "Invalid Content-Length",
                 "", {}},
        BodyCase{"LengthOverflows", Head("Content-Length: 99999999999999999999\r\n"), false,
                 "Invalid Content-Length", "", {}},
        // 19 digits pass the digit count; only the range check refuses one past the 64-bit maximum.
        BodyCase{"LengthOnePastTheMaximum", Head("Content-Length: 9223372036854775808\r\n") + "abc", false,
                 "Invalid Content-Length", "", {}},
        BodyCase{"LengthAtTheMaximum", Head("Content-Length: 9223372036854775807\r\n") + "abc", true,
                 "Connection Closed Gracefully.", "abc", {"begin 9223372036854775807", "work 3"}},
        BodyCase{"LengthsDiffer", Head("Content-Length: 2\r\nContent-Length: 3\r\n") + "abc", false,
                 "Invalid Content-Length", "", {}},
        BodyCase{"LengthsRepeatEqually", Head("Content-Length: 2, 2\r\nContent-Length: 2\r\n") + "ab", false,
                 "", "ab", {"begin 2", "work 2"}},
        BodyCase{"OtherTransferCoding", Head("Transfer-Encoding: gzip, chunked\r\n") + "0\r\n\r\n", false,
                 "Unsupported Transfer-Encoding", "", {}},
        BodyCase{"CloseBeforeStatusLine", "", true, "Connection Closed Gracefully.", "", {}},
        BodyCase{"CloseInsideHeaders", "HTTP/1.1 200 OK\r\nContent-Le", true, "Connection Closed Gracefully.",
                 "", {}},
        BodyCase{"StatusLineTooLong", "HTTP/1.1 200 " + std::string(9000, 'x') + "\r\n\r\n", false,
                 "Status line too long", "", {}},
        BodyCase{"HeaderLineTooLong", Head("X: " + std::string(9000, 'x') + "\r\n"), false,
                 "Header line too long", "", {}},
        BodyCase{"FoldedHeader", Head("X: a\r\n  b\r\n"), false, "Invalid response header", "", {}}),
    [](const testing::TestParamInfo<BodyCase>& info) { return std::string(info.param.name); });

// Thirty 100 Continue answers come before the real one, and the fetch stops with its own error
// instead of reaching the body.
TEST(HttpBodies, AFloodOfInterimAnswersIsRefused) {
  std::string interim;
  for (int i = 0; i < 30; ++i) interim += "HTTP/1.1 100 Continue\r\n\r\n";
  ScriptServer server;
  server.Connection().Request().Send(interim + Head("Content-Length: 2\r\n") + "ok");
  EXPECT_EQ(Fetch(server).error, "Too many interim responses");
}

// Two hundred distinct header lines in one response must be refused.
TEST(HttpBodies, TooManyHeadersAreRefused) {
  std::string headers;
  for (int i = 0; i < 200; ++i) headers += "X-" + std::to_string(i) + ": v\r\n";
  ScriptServer server;
  server.Connection().Request().Send(Head(headers));
  EXPECT_EQ(Fetch(server).error, "Too many response headers");
}

// Blocks of 32768 bytes are reported when received in full; what came with the headers at once.
TEST(HttpBodies, WorkEventsFollowBlocksOfTheBody) {
  // 98404 bytes: three full blocks of 32768 and 100 more.
  const int64_t size = 3 * 32768 + 100;
  ScriptServer server;
  // The pause keeps the 3 bytes sent with the headers apart from the rest, so they are counted on
  // their own first.
  server.Connection().Request().Send(Head("Content-Length: " + std::to_string(size) + "\r\n") + "abc")
      .Pause(300).SendPattern(size - 3);
  FetchOutcome o = Fetch(server);
  EXPECT_EQ(o.error, "");
  // Traced: 3, then 3 plus 32768 is 32771, plus another block is 65539, then 98307, and the last
  // 97 bytes end at 98404.
  EXPECT_EQ(o.log, (Log{"begin 98404", "work 3", "work 32771", "work 65539", "work 98307", "work 98404"}));
  EXPECT_EQ(o.data.substr(3), ScriptServer::Pattern(size - 3));
}

// The whole body arrives at once, yet consecutive counts may differ by at most one block. log[0]
// is the begin event, hence the loop starts at 1.
TEST(HttpBodies, APieceIsNeverMoreThanABlock) {
  ScriptServer server;
  server.Connection().Request().Send(Head("Content-Length: 80000\r\n") + ScriptServer::Pattern(80000));
  FetchOutcome o = Fetch(server);
  EXPECT_EQ(o.error, "");
  ASSERT_GE(o.log.size(), 4u);
  int64_t last = 0;
  for (size_t i = 1; i < o.log.size(); ++i) {
    // substr(5) skips "work " to reach the count.
    int64_t count = std::stoll(o.log[i].substr(5));
    EXPECT_LE(count - last, 32768) << o.log[i];
    last = count;
  }
  EXPECT_EQ(o.log.back(), "work 80000");
}

// 0x10001 is 65537, one byte more than two blocks. The counts run 32768, 65536 and 65537 within
// this chunk.
TEST(HttpBodies, ChunksAreReportedEachAgainstItsOwnSize) {
  ScriptServer server;
  server.Connection().Request().Send(Head("Transfer-Encoding: chunked\r\n") + "10001\r\n")
      .Pause(300).SendPattern(0x10001).Send("\r\n0\r\n\r\n");
  FetchOutcome o = Fetch(server);
  EXPECT_EQ(o.error, "");
  EXPECT_EQ(o.log, (Log{"begin 65537", "work 32768", "work 65536", "work 65537"}));
  EXPECT_EQ(o.data, ScriptServer::Pattern(0x10001));
}

// 3000000000 is beyond the 32-bit range and is reserved once before any byte. The close after 3
// bytes makes Get throw, and the file keeps only those 3 bytes.
TEST(HttpBodies, FileIsSizedOnceToTheAnnouncedLengthAndCutBack) {
  ScriptServer server;
  server.Connection().Request().Send(Head("Content-Length: 3000000000\r\n") + "abc").Close();
  auto client = MakeHttpClient();
  MemoryBodyFile file;
  RecordingEvents events;
  client->SetEvents(&events);
  EXPECT_THROW(client->Get(server.Url("/"), file), Error);
  EXPECT_EQ(file.reserved(), (std::vector<int64_t>{3000000000}));
  EXPECT_EQ(file.data(), "abc");
  EXPECT_EQ(events.log, (Log{"begin 3000000000", "work 3"}));
}

// The file refuses the reservation, so GuardedGet throws the file's own message, and a position of
// 0 shows that no byte was written.
TEST(HttpBodies, AFileThatCannotTakeTheLengthFailsBeforeAnyByte) {
  ScriptServer server;
  server.Connection().Request().Send(Head("Content-Length: 5\r\n") + "hello");
  auto client = MakeHttpClient();
  MemoryBodyFile file;
  file.refuse_reserve = "There is not enough space on the disk";
  try {
    GuardedGet(*client, server.Url("/"), file);
    // FAIL is reached only if no exception came.
    FAIL();
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "There is not enough space on the disk");
  }
  EXPECT_EQ(file.Position(), 0);
}

}  // namespace

namespace {

// However a body ends, the last count raised is of every byte the file was given.
TEST(HttpBodies, TheLastCountIsOfEveryByteKeptHoweverTheBodyEnds) {
  // One way of ending: a length or none, and a reset or a close after the bytes.
  struct Case {
    const char* name;
    std::string head;
    bool reset;  // a reset after the bytes; otherwise a close
  };
  // Two bodies with a length of 100000 cut off early, one by reset and one by close, and one body
  // that has no length and ends in a reset.
  const Case kCases[] = {
      {"length, reset", Head("Content-Length: 100000\r\n"), true},
      {"length, close", Head("Content-Length: 100000\r\n"), false},
      {"until the close, reset", Head(""), true},
  };
  // Each case gets a fresh server and so its own connection.
  for (const Case& c : kCases) {
    ScriptServer server;
    // More than a block, and then less than one: the rest waits in the buffer when the end comes.
    auto& script = server.Connection().Request().Send(c.head).SendPattern(40000).Pause(300);
    // A reset aborts the connection and a close ends it gracefully; either way the bytes already
    // sent must be kept and counted.
    if (c.reset)
      script.Reset();
    else
      script.Close();
    FetchOutcome o = Fetch(server);
    EXPECT_EQ(o.data, ScriptServer::Pattern(40000)) << c.name;
    ASSERT_FALSE(o.log.empty()) << c.name;
    // The last count must cover all 40000 bytes, including the 7232 after the first 32768-byte
    // block that were still in the buffer when the end came.
    EXPECT_EQ(o.log.back(), "work 40000") << c.name << ": " << o.error;
  }
}

}  // namespace
