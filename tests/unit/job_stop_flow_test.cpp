// Stop at each stage of a whole job: only bytes this job received or proved become the video, a
// change of the video wins over a stop, and a stop during the write-through of a replacing target
// keeps the earlier file.
#include <gtest/gtest.h>

#include "job/earlier_file.h"
#include "platform/http/continued_body.h"
#include "tests/support/fake_http_client.h"
#include "tests/support/fake_retry_host.h"
#include "tests/support/faulty_files.h"
#include "tests/support/guarded_clients.h"
#include "tests/support/job_fixture.h"
#include "tests/support/job_test_folder.h"
#include "tests/support/script_server.h"

namespace {

const std::string kBody = ScriptServer::Pattern(300000);
const std::string kEarlier = "the user's own video";

std::string Part(int64_t first, int64_t sent) {
  return "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes " + std::to_string(first) +
         "-299999/300000\r\nContent-Length: " + std::to_string(300000 - first) + "\r\n\r\n" +
         kBody.substr(static_cast<size_t>(first), static_cast<size_t>(sent));
}

std::string HeadPart() { return HeadAnswer(kBody); }

class StopFlow : public JobFixture<> {
 protected:
  StopFlow() {
    window.AskForTheTestVideo(folder.str(), server.port());
  }

  void TearDown() override { EXPECT_FALSE(clients.fired()) << "a fetch was still running after 10 s"; }

  // Runs one job, on files, through the real client, or through fake when given.
  std::string Run(FakeHttp* fake = nullptr) {
    JobServices services = FakeServices(fake ? fake->Factory() : clients.Factory(), std::move(files));
    services.retry_clock = clock.Clock();
    MakeDownloader(std::move(services));
    return JobFixture::Run();
  }

  std::string Target() const { return folder / (window.format == 0 ? "abcdefghijk.avi" : "abcdefghijk.flv"); }
  std::string Temp() const { return Target() + "_"; }

  JobTestFolder folder;
  GuardedClients clients;
  FakeRetryHost clock;  // only its clock
  ScriptServer server;
  std::unique_ptr<FileSystem> files = MakeFileSystem();  // the next job's
};

// The user agreed to replace the video; a file kept from before is continued, and Stop comes
// before the job received or proved a byte. Nothing is made or replaced, and the kept file stays
// as it was for a later Start.
TEST_F(StopFlow, BeforeAByteIsReceivedOrProvedNothingIsMadeOrReplaced) {
  const struct {
    const char* name;
    std::string kept;
  } kept_files[] = {
      {"zeros, as a crash leaves them", std::string(200000, '\0')},
      {"another video", std::string(200000, 'x')},
      {"a true prefix, not yet proved", kBody.substr(0, 200000)},
  };
  const struct {
    const char* name;
    bool busy_first;  // the server answers 503 first; Stop comes in the wait before the next try
  } moments[] = {{"while the server says nothing", false}, {"during the first retry wait", true}};
  for (const auto& kept : kept_files)
    for (const auto& moment : moments) {
      SCOPED_TRACE(std::string(kept.name) + ", " + moment.name);
      ScriptServer silent;
      window.proxy_port = std::to_string(silent.port());
      if (moment.busy_first)
        silent.Connection().Request().Send("HTTP/1.1 503 Busy\r\nRetry-After: 5\r\nContent-Length: 0\r\n\r\n");
      silent.Connection().Request().Pause(3000).Send("HTTP/1.1 500 Late\r\nContent-Length: 0\r\n\r\n");
      WriteFile(Target(), kEarlier);
      WriteFile(Temp(), kept.kept);
      window.waits.clear();
      int looks = 0;
      window.on_messages = [&] {
        if (moment.busy_first ? !window.waits.empty() : ++looks == 20) downloader->RequestStop();
      };
      files = MakeFileSystem();
      EXPECT_EQ(Run(), "");
      EXPECT_EQ(ReadFile(Target()), kEarlier);
      EXPECT_FALSE(FileThere(SetAsideName(Target(), 1)));
      EXPECT_TRUE(ReadFile(Temp()) == kept.kept) << "the kept file changed";
      EXPECT_EQ(silent.Requests().size(), 1u);
    }
}

// Once the answer's overlap matched what was kept, the kept bytes and those that came after them
// are the video's, and a stop saves them.
TEST_F(StopFlow, AfterTheOverlapMatchedTheKeptAndReceivedBytesAreSaved) {
  WriteFile(Temp(), kBody.substr(0, 200000));
  server.Connection().Request().Send(HeadPart());
  server.Connection().Request().Send(Part(200000 - 65536, 65536 + 20000)).Pause(5000);
  // Pressed well into the server's pause, when everything it sent has long arrived.
  int looks = 0;
  window.on_messages = [&] {
    if (!window.transfers.empty() && ++looks == 100) downloader->RequestStop();
  };
  EXPECT_EQ(Run(), "");
  const std::string saved = ReadFile(Target());
  EXPECT_GT(saved.size(), 200000u);
  EXPECT_TRUE(saved == kBody.substr(0, saved.size()));
  EXPECT_FALSE(FileThere(Temp()));
}

// The same answer brings the stop and shows the video changed: the change is reported, and the
// bytes it showed to be another version are saved as nothing.
TEST_F(StopFlow, AChangeSeenWithTheStopIsReportedAndNothingIsSaved) {
  WriteFile(Target(), kEarlier);
  FakeHttp http;
  http.script = {Begin(12), Data("part"), Changed()};
  bool stopped = false;
  window.on_messages = [&] {
    if (!stopped) downloader->RequestStop();
    stopped = true;
  };
  EXPECT_EQ(Run(&http), kVideoChanged);
  EXPECT_EQ(ReadFile(Target()), kEarlier);
  EXPECT_FALSE(FileThere(SetAsideName(Target(), 1)));
}

// A new target that replaces the user's file is written through to the disk before the earlier
// file goes. Stop during that wait ends it: the new target stays, the earlier file is kept beside
// it under its set-aside name, and the report says so.
TEST_F(StopFlow, DuringTheWriteThroughTheEarlierFileIsKept) {
  window.format = 0;
  WriteFile(Target(), kEarlier);
  server.Connection().Request().Send("HTTP/1.1 200 OK\r\nContent-Length: 300000\r\n\r\n" + kBody);
  auto faulty = std::make_unique<FaultyFiles>();
  FaultyFiles* seen = faulty.get();
  faulty->slow_flush = std::chrono::milliseconds(3000);
  files = std::move(faulty);
  window.on_messages = [&] {
    // The target's own flush, not its mark's before the encoder.
    if (!seen->moves.empty() && seen->moves.back() == "flush " + Target()) downloader->RequestStop();
  };
  EXPECT_EQ(Run(), "The new file was made, but Stop came before it was known to be on the disk; the earlier file "
                   "is kept as \"" +
                       SetAsideName(Target(), 1) + "\".");
  EXPECT_TRUE(ReadFile(Target()) == kBody);
  EXPECT_EQ(ReadFile(SetAsideName(Target(), 1)), kEarlier);
  EXPECT_FALSE(FileThere(Temp()));
}

}  // namespace
