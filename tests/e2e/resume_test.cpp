// A transfer that breaks, through the real window: the program tries again by itself, continues
// where the body broke, and the transfer text goes on without ever going back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "e2e/files.h"
#include "e2e/job_fixture.h"
#include "e2e/wait.h"

namespace e2e {
namespace {

using Resume = JobFlow;

std::string PartHead(size_t first, size_t size) {
  return "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes " + std::to_string(first) + "-" +
         std::to_string(size - 1) + "/" + std::to_string(size) + "\r\nContent-Length: " +
         std::to_string(size - first) + "\r\n\r\n";
}

// The first figure of a transfer text ("  1.20 Mb of 5.00 Mb", "  Connection lost at 1.20 Mb of
// ..."), in bytes as far as its unit shows them; -1 when there is none.
double FirstFigure(const std::string& text) {
  const size_t at = text.find(" at ");
  const std::string rest = at == std::string::npos ? text : text.substr(at + 4);
  const size_t start = rest.find_first_of("0123456789");
  if (start == std::string::npos) return -1;
  size_t end = start;
  while (end < rest.size() && (isdigit(static_cast<unsigned char>(rest[end])) || rest[end] == '.' || rest[end] == ','))
    ++end;
  std::string number = rest.substr(start, end - start);
  for (char& c : number)
    if (c == ',') c = '.';
  const double value = std::stod(number);
  const std::string unit = rest.substr(end, 3);
  if (unit == " Mb") return value * 1e6;
  if (unit == " Kb") return value * 1024;
  return value;
}

TEST_F(Resume, ABodyDroppedThreeTimesArrivesWholeAndTheCountNeverGoesBack) {
  const size_t size = 5000000;
  const std::string body = Body(size, 7);
  // Each try brings more than 1 MiB, so every wait is the first one again (about a second).
  const size_t drops[] = {1200000, 2500000, 3800000};
  proxy_->Connection().Request().Send(OkHead(size) + body.substr(0, drops[0])).Pause(100).Close();
  for (size_t i = 0; i < 3; ++i) {
    const size_t first = drops[i] - 65536;
    const size_t upto = i + 1 < 3 ? drops[i + 1] : size;
    auto& script = proxy_->Connection().Request().Send(PartHead(first, size) + body.substr(first, upto - first));
    if (i + 1 < 3) script.Pause(100).Close();
  }
  StartJob("flvDropped3", kFlv);

  std::vector<std::string> texts;
  bool waited = false;
  ASSERT_TRUE(WaitUntil(
      [&] {
        const std::string text = window().PanelText(3);
        if (texts.empty() || texts.back() != text) texts.push_back(text);
        waited = waited || text.find("retrying in") != std::string::npos;
        return !FileExists(Temporary("flvDropped3", kFlv)) && window().Idle();
      },
      90000, 10))
      << "the job did not end; last text: " << window().PanelText(3);

  EXPECT_TRUE(SameBytes(ReadWhole(Target("flvDropped3", kFlv)), body));
  EXPECT_TRUE(waited) << "no wait was shown";
  EXPECT_FALSE(CurrentDialog(program().pid())) << "a continued transfer is no error";
  const std::vector<std::string> requests = proxy_->Requests();
  ASSERT_EQ(requests.size(), 4u);
  EXPECT_EQ(requests[0].find("Range:"), std::string::npos);
  for (size_t i = 0; i < 3; ++i)
    EXPECT_NE(requests[i + 1].find("\r\nRange: bytes=" + std::to_string(drops[i] - 65536) + "-\r\n"),
              std::string::npos)
        << requests[i + 1];
  double last = -1;
  for (const std::string& text : texts) {
    // Only this job's texts: each names the whole length (an earlier job's may show first).
    if (text.find("of 5.00 Mb") == std::string::npos) continue;
    const double figure = FirstFigure(text);
    if (figure < 0) continue;
    EXPECT_GE(figure, last) << "the transfer text went back to: " << text;
    last = std::max(last, figure);
  }
  EXPECT_EQ(window().PanelText(3), "  5.00 Mb of 5.00 Mb");
}

// A program ended in the middle of a transfer leaves its file at the whole length, zeros past what
// it wrote; the next program's Start continues from about the bytes it wrote, not from the start.
TEST_F(Resume, AProgramKilledMidTransferContinuesFromWhatItWrote) {
  const size_t size = 3000000, sent = 1500000;
  const std::string body = Body(size, 11);
  // The server goes quiet after the first half, long enough for the kill (a stall is a minute).
  proxy_->Connection().Request().Send(OkHead(size) + body.substr(0, sent)).Pause(15000).Close();
  // The next program first asks for the file's head, to compare it (nothing vouches for a crash's
  // bytes); its next request is answered with the whole file: what it asks for is what counts.
  proxy_->Connection().Request().Send("HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 0-65535/" +
                                      std::to_string(size) +
                                      "\r\nContent-Length: 65536\r\nConnection: close\r\n\r\n" +
                                      body.substr(0, 65536));
  proxy_->Connection().Request().Send(OkHead(size) + body);
  StartJob("flvKilled", kFlv);
  // Bytes are shown once written; the last piece before the pause may wait for the next.
  // This job's figures name its whole length (the panel may still show an earlier job's at first).
  ASSERT_TRUE(WaitUntil(
      [&] {
        const std::string text = window().PanelText(3);
        return text.ends_with(" of 3.00 Mb") && FirstFigure(text) >= 1400000;
      },
      60000))
      << "the first half was not shown; last text: " << window().PanelText(3);
  program().Kill();
  // The system lets go of the ended program's file a moment after its end.
  std::optional<std::string> left;
  EXPECT_TRUE(WaitUntil([&] { return (left = ReadWhole(Temporary("flvKilled", kFlv))) && left->size() == size; },
                        10000))
      << "the file is sized up front; it holds " << (left ? left->size() : 0) << " bytes";

  // A new program, with the same folder and proxy.
  window_ = std::make_unique<MainWindow>(program());
  ASSERT_TRUE(WindowHasControls(program()));
  window().SetText(Control::SaveAdvDirectoryEdit, folder_);
  SetProxyBox(true);
  SetProxy("127.0.0.1", std::to_string(proxy_->port()));
  StartJob("flvKilled", kFlv);
  ASSERT_TRUE(WaitJobDone("flvKilled", kFlv)) << "last text: " << window().PanelText(3);
  EXPECT_TRUE(SameBytes(ReadWhole(Target("flvKilled", kFlv)), body));
  const std::vector<std::string> requests = proxy_->Requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_NE(requests[1].find("\r\nRange: bytes=0-65535\r\n"), std::string::npos) << requests[1];
  const size_t range = requests[2].find("\r\nRange: bytes=");
  ASSERT_NE(range, std::string::npos) << "the next Start fetched everything again: " << requests[2];
  // Then it asks again for a little of what it holds before its end, to compare it.
  const long long from = std::stoll(requests[2].substr(range + 15));
  EXPECT_GE(from, 1400000 - 65536) << requests[2];
  EXPECT_LE(from, static_cast<long long>(sent)) << requests[2];
}

}  // namespace
}  // namespace e2e
