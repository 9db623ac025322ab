// Download jobs through the scripted proxy: a complete FLV, a redirect and a chunked body, a stop,
// a silent server, a failed fetch, closing the window during a fetch.
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "e2e/files.h"
#include "e2e/job_fixture.h"
#include "e2e/wait.h"

namespace e2e {
namespace {

using Download = JobFlow;

// A body sent as a first piece, a pause, then small pieces with pauses: the program handles its
// messages after every piece, so a click lands while the transfer still runs.
void ScriptSlowBody(ScriptServer::Script& script, const std::string& body, size_t first, size_t piece, int pause_ms) {
  script.Request().Send(OkHead(body.size()) + body.substr(0, first)).Pause(pause_ms);
  for (size_t at = first; at < body.size(); at += piece) script.Send(body.substr(at, piece)).Pause(pause_ms);
}

TEST_F(Download, CompleteFlvIsTheBodyAsSent) {
  const std::string body = Body(70000);
  proxy_->Connection().Request().Send(OkResponse(body));
  window().SetText(Control::LinkAdvEdit, LinkFor(window(), "flvComplete"));
  window().SetFormat(kFlv);
  window().MouseClick(Control::StartAdvToolButton);
  ASSERT_TRUE(WaitJobDone("flvComplete", kFlv));

  EXPECT_TRUE(SameBytes(ReadWhole(Target("flvComplete", kFlv)), body));
  EXPECT_FALSE(FileExists(Temporary("flvComplete", kFlv)));
  ASSERT_EQ(proxy_->Requests().size(), 1u);
  EXPECT_TRUE(IsProxyRequestFor(proxy_->Requests()[0], "flvComplete")) << proxy_->Requests()[0];
  EXPECT_EQ(window().PanelText(1), "100%");
  EXPECT_EQ(window().PanelText(3), "  68 Kb of 68 Kb");
  EXPECT_FALSE(CurrentDialog(program().pid()));
  // Idle again: the six controls of the busy state are back.
  EXPECT_TRUE(window().Enabled(Control::LinkAdvEdit));
  EXPECT_TRUE(window().Enabled(Control::AviALComboBox));
  EXPECT_TRUE(window().Enabled(Control::SaveAdvDirectoryEdit));
  EXPECT_TRUE(window().Enabled(Control::OpenLabel));
}

// A redirect to another host, then a chunked body without a length: the program follows the new
// address through the proxy and saves the chunks' bytes, without their framing.
TEST_F(Download, RedirectThenChunkedBodyIsSavedWhole) {
  const std::string body = Body(50000, 6);
  proxy_->Connection()
      .Request()
      .Send("HTTP/1.1 302 Found\r\nLocation: http://mirror.test:8080/v/flvMoved001.flv\r\n"
            "Content-Length: 0\r\nConnection: close\r\n\r\n")
      .Close();
  std::string chunked = "HTTP/1.1 200 OK\r\nContent-Type: video/x-flv\r\nTransfer-Encoding: chunked\r\n\r\n";
  for (size_t at = 0; at < body.size(); at += 7000) {
    const std::string piece = body.substr(at, 7000);
    char size[16];
    snprintf(size, sizeof size, "%zx\r\n", piece.size());
    chunked += size + piece + "\r\n";
  }
  proxy_->Connection().Request().Send(chunked + "0\r\n\r\n");
  StartJob("flvMoved001", kFlv);
  ASSERT_TRUE(WaitJobDone("flvMoved001", kFlv));

  EXPECT_TRUE(SameBytes(ReadWhole(Target("flvMoved001", kFlv)), body));
  const std::vector<std::string> requests = proxy_->Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_TRUE(IsProxyRequestFor(requests[0], "flvMoved001")) << requests[0];
  EXPECT_EQ(requests[1].substr(0, requests[1].find("\r\n")), "GET http://mirror.test:8080/v/flvMoved001.flv HTTP/1.1");
  EXPECT_EQ(window().PanelText(1), "100%");
  EXPECT_FALSE(CurrentDialog(program().pid()));
}

TEST_F(Download, StopMidBodyKeepsThePartAsTheTarget) {
  const std::string body = Body(400 * 1024, 2);
  ScriptSlowBody(proxy_->Connection(), body, 5000, 2000, 100);
  StartJob("flvStopped0", kFlv);
  // Busy: Start disabled, Stop enabled. Read only window states here: the program answers
  // messages only between pieces.
  ASSERT_TRUE(WaitUntil([&] { return window().Enabled(Control::StopButton); })) << "the job never got busy";
  EXPECT_FALSE(window().Enabled(Control::StartAdvToolButton));
  EXPECT_FALSE(window().Enabled(Control::LinkAdvEdit));
  EXPECT_FALSE(window().Enabled(Control::AviALComboBox));
  EXPECT_FALSE(window().Enabled(Control::SaveAdvDirectoryEdit));
  EXPECT_FALSE(window().Enabled(Control::OpenLabel));
  EXPECT_TRUE(window().Enabled(Control::ProxyALCheckBox));
  // Stop once body bytes have come (a stop before any makes no target): the transfer text of this
  // job shows. The program answers while it waits for the next piece.
  ASSERT_TRUE(WaitUntil([&] {
    const std::string t = window().PanelText(3);
    return t.size() > 10 && t.substr(t.size() - 10) == " of 400 Kb";
  })) << window().PanelText(3);
  window().Click(Control::StopButton);
  ASSERT_TRUE(WaitJobDone("flvStopped0", kFlv));

  const std::string part = ReadWhole(Target("flvStopped0", kFlv)).value_or("");
  EXPECT_GE(part.size(), 5000u);
  EXPECT_LT(part.size(), body.size()) << "the stop did not end the transfer";
  EXPECT_TRUE(SameBytes(part, body.substr(0, part.size())));
  EXPECT_EQ(window().PanelText(1), "100%");
  EXPECT_FALSE(CurrentDialog(program().pid())) << "a stop is not an error";
}

TEST_F(Download, StopBeforeAnyBodyByteMakesNoTarget) {
  proxy_->Connection().Request().Pause(60000);
  StartJob("flvStopped1", kFlv);
  ASSERT_TRUE(WaitUntil([&] { return window().Enabled(Control::StopButton); })) << "the job never got busy";
  window().Click(Control::StopButton);
  ASSERT_TRUE(WaitUntil([&] { return window().Idle() && !FileExists(Temporary("flvStopped1", kFlv)); }))
      << "the stop did not end the wait for the answer";
  EXPECT_FALSE(FileExists(Target("flvStopped1", kFlv)));
  EXPECT_FALSE(CurrentDialog(program().pid()));
}

// While a server keeps silent the window still answers what screen readers and Task Manager send:
// a window whose thread has looked at no message for 5 s counts as hung, and SMTO_ABORTIFHUNG fails.
TEST_F(Download, AWindowWaitingOnASilentServerNeverCountsAsHung) {
  const std::string body = Body(30000, 5);
  proxy_->Connection().Request().Pause(9000).Send(OkResponse(body));
  StartJob("flvSilent", kFlv);
  ASSERT_TRUE(WaitUntil([&] { return proxy_->Requests().size() == 1; }));
  // Nothing is sent to the window meanwhile: a message would make it look at its queue.
  Sleep(6500);
  DWORD_PTR result = 0;
  EXPECT_NE(SendMessageTimeoutA(window().hwnd(), WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &result), 0)
      << "the window counted as hung";
  ASSERT_TRUE(WaitJobDone("flvSilent", kFlv));
  EXPECT_TRUE(SameBytes(ReadWhole(Target("flvSilent", kFlv)), body));
}

TEST_F(Download, NotFoundIsReportedAndKeepsTheEmptyTemporaryFile) {
  proxy_->Connection().Request().Send("HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\n\r\nnot found");
  StartJob("flvNotFound", kFlv);
  ExpectErrorReport("HTTP/1.1 404 Not Found.");
  ASSERT_TRUE(WaitUntil([&] { return window().Idle(); }));
  EXPECT_EQ(ReadWhole(Temporary("flvNotFound", kFlv)), "");
  EXPECT_FALSE(FileExists(Target("flvNotFound", kFlv)));
}

// An answer without a body byte is no video: the earlier file the user agreed to replace stays,
// and nothing is made in its place.
TEST_F(Download, EmptyAnswerKeepsTheEarlierFlv) {
  const std::string target = Target("flvEmptyAns", kFlv);
  WriteWhole(target, "the earlier video");
  proxy_->Connection().Request().Send("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n");
  StartJob("flvEmptyAns", kFlv);
  std::optional<Dialog> q = WaitDialog(program().pid());
  ASSERT_TRUE(q) << "no overwrite question";
  EXPECT_EQ(q->caption, "Information");
  ASSERT_TRUE(Press(*q, "Yes"));
  ASSERT_TRUE(WaitGone(*q));
  ExpectErrorReport("The server's answer held no video, so nothing was saved.");
  ASSERT_TRUE(WaitUntil([&] { return window().Idle(); }));
  EXPECT_EQ(ReadWhole(target), "the earlier video");
  EXPECT_FALSE(FileExists(target + "_"));
  EXPECT_FALSE(FileExists(target + "~earlier"));
}

TEST_F(Download, ClosingDuringAFetchFinishesTheFileThenEnds) {
  const std::string body = Body(120000, 3);
  ScriptSlowBody(proxy_->Connection(), body, 4000, 4000, 50);
  StartJob("flvAtClose0", kFlv);
  ASSERT_TRUE(WaitUntil([&] { return window().Enabled(Control::StopButton); })) << "the job never got busy";
  const std::string target = Target("flvAtClose0", kFlv);
  PostMessageA(window().hwnd(), WM_CLOSE, 0, 0);
  ASSERT_TRUE(program().WaitEnded(60000)) << "the program did not end after the job";
  EXPECT_TRUE(SameBytes(ReadWhole(target), body));
  EXPECT_FALSE(FileExists(target + "_"));
}

TEST_F(Download, ClosingDuringAFetchThatFailsShowsTheErrorThenEnds) {
  const std::string body = Body(120000, 4);
  // The body is cut short: the connection closes after its first piece.
  proxy_->Connection().Request().Send(OkHead(body.size()) + body.substr(0, 4000)).Pause(1500).Close();
  StartJob("flvCutShort", kFlv);
  ASSERT_TRUE(WaitUntil([&] { return window().Enabled(Control::StopButton); })) << "the job never got busy";
  PostMessageA(window().hwnd(), WM_CLOSE, 0, 0);
  ExpectReportAnsweredThenEnd();
}

// The keys as the keyboard sends them to the focused control, Alt pressed and released around S.
void PressAltS(HWND control) {
  PostMessageA(control, WM_SYSKEYDOWN, VK_MENU, 0x20000001);
  PostMessageA(control, WM_SYSKEYDOWN, 'S', 0x20000001);
  PostMessageA(control, WM_SYSKEYUP, 'S', static_cast<LPARAM>(0xE0000001));
  PostMessageA(control, WM_SYSKEYUP, VK_MENU, static_cast<LPARAM>(0xC0000001));
}

void PressEsc(HWND control) {
  PostMessageA(control, WM_KEYDOWN, VK_ESCAPE, 1);
  PostMessageA(control, WM_KEYUP, VK_ESCAPE, static_cast<LPARAM>(0xC0000001));
}

TEST_F(Download, AltSStartsAndEscStopsFromTheKeyboard) {
  // A whole job from the keyboard: releasing Alt afterwards opens no window menu, so the program
  // stays free to run a second one the same way.
  for (const char* id : {"flvAltS0001", "flvAltS0002"}) {
    const std::string body = Body(50000, 4);
    proxy_->Connection().Request().Send(OkResponse(body));
    window().SetText(Control::LinkAdvEdit, LinkFor(window(), id));
    window().SetFormat(kFlv);
    PressAltS(window().Find(Control::LinkAdvEdit));
    ASSERT_TRUE(WaitJobDone(id, kFlv)) << id;
    EXPECT_TRUE(SameBytes(ReadWhole(Target(id, kFlv)), body)) << id;
  }

  const std::string body = Body(400 * 1024, 5);
  ScriptSlowBody(proxy_->Connection(), body, 5000, 2000, 100);
  window().SetText(Control::LinkAdvEdit, LinkFor(window(), "flvEscStop1"));
  PressAltS(window().Find(Control::ProxyALCheckBox));
  ASSERT_TRUE(WaitUntil([&] { return window().Enabled(Control::StopButton); })) << "the job never got busy";
  ASSERT_TRUE(WaitUntil([&] {
    const std::string t = window().PanelText(3);
    return t.size() > 10 && t.substr(t.size() - 10) == " of 400 Kb";
  })) << window().PanelText(3);
  PressEsc(window().Find(Control::ProxyALCheckBox));
  ASSERT_TRUE(WaitJobDone("flvEscStop1", kFlv));
  const std::string part = ReadWhole(Target("flvEscStop1", kFlv)).value_or("");
  EXPECT_LT(part.size(), body.size()) << "Esc did not stop the transfer";
  EXPECT_TRUE(SameBytes(part, body.substr(0, part.size())));
  EXPECT_FALSE(CurrentDialog(program().pid()));
}

}  // namespace
}  // namespace e2e
