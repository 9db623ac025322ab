// RunAndWait and the temporary file's Windows specifics, with the stand-in encoder.
#include <gtest/gtest.h>
#include <windows.h>

#include "platform/error.h"
#include "platform/fs/file_system.h"
#include "platform/win32/run_and_wait.h"
#include "tests/support/job_test_folder.h"

namespace {

// What a round of message handling does here: the thread's queue is emptied.
void DropPendingMessages() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
  }
}

class RunAndWaitTest : public ::testing::Test {
 protected:
  RunAndWaitTest() {
    std::filesystem::copy_file(QB_FAKE_FFMPEG, encoder);
    WriteFile(input, "frames");
  }

  RunOutcome Run(const std::string& file, const std::function<void()>& messages = [] {}) {
    return RunAndWait(file, "-i \"" + input + "\" \"" + output + "\"", messages,
                      [this](std::string_view bytes) { printed.append(bytes); });
  }

  std::string printed;

  JobTestFolder folder;
  const std::string encoder = folder / "ffmpeg.exe";
  const std::string input = folder / "in put.avi_";
  const std::string output = folder / "in put.avi";
};

TEST_F(RunAndWaitTest, RunsTheProgramWithItsParametersAndWaits) {
  RunOutcome result = Run(encoder);
  EXPECT_NE(result.kind, RunOutcome::Kind::NotStarted);
  EXPECT_NE(result.kind, RunOutcome::Kind::WaitFailed);
  EXPECT_EQ(result.exit_code, 0u);
  EXPECT_EQ(ReadFile(folder / "ffmpeg_args.txt"), "-i\n" + input + "\n" + output + "\n\n");
  EXPECT_EQ(ReadFile(output), "frames");
}

TEST_F(RunAndWaitTest, HandlesMessagesAfterEveryWaitTheLastIncluded) {
  const std::string release = folder / "release";
  WriteFile(folder / "ffmpeg_control.txt", "wait_for " + release + "\n");
  int rounds = 0;
  RunOutcome result = Run(encoder, [&] {
    if (++rounds == 3) WriteFile(release, "");
  });
  EXPECT_NE(result.kind, RunOutcome::Kind::NotStarted);
  EXPECT_GE(rounds, 4) << "a wait after the release, then its messages";
  EXPECT_EQ(ReadFile(output), "frames");
}

// Each round posts a message: the next wait must end for it at once, not after its 500 ms.
TEST_F(RunAndWaitTest, AMessageEndsTheWaitAtOnce) {
  WriteFile(folder / "ffmpeg_control.txt", "sleep 1500\n");
  int rounds = 0;
  RunOutcome result = Run(encoder, [&] {
    DropPendingMessages();
    if (++rounds < 30) PostThreadMessageA(GetCurrentThreadId(), WM_APP, 0, 0);
  });
  EXPECT_NE(result.kind, RunOutcome::Kind::NotStarted);
  EXPECT_GE(rounds, 30) << "the 1.5 s run allows only three 500 ms waits";
  EXPECT_EQ(ReadFile(output), "frames");
}

// Output, then 1.5 s of quiet: the wait wakes for the output, then about every 500 ms, and does
// not spin on output it has already passed on.
TEST_F(RunAndWaitTest, AQuietStretchWakesTheWaitOnlyAFewTimes) {
  WriteFile(folder / "ffmpeg_control.txt", "say hello\nsleep 1500\n");
  int rounds = 0;
  RunOutcome result = Run(encoder, [&] {
    DropPendingMessages();
    ++rounds;
  });
  EXPECT_NE(result.kind, RunOutcome::Kind::NotStarted);
  EXPECT_EQ(printed, "hello\n");
  EXPECT_LE(rounds, 100) << "about 5 rounds are due; a wait that spins makes thousands";
}

TEST_F(RunAndWaitTest, ReportsTheExitCode) {
  for (auto [control, code] : {std::pair<std::string, uint32_t>{"exit 3\n", 3u}, {"crash\n", 0xC0000005u}}) {
    WriteFile(folder / "ffmpeg_control.txt", control);
    std::filesystem::remove(OnDisk(output));
    RunOutcome result = Run(encoder);
    EXPECT_NE(result.kind, RunOutcome::Kind::NotStarted);
    EXPECT_EQ(result.exit_code, code) << control;
  }
}

// Stop ends the started process from inside the message handling, and no other: a second
// stand-in, started beside it, still runs afterwards.
TEST_F(RunAndWaitTest, EndEndsTheStartedProcessOnly) {
  JobTestFolder other_folder;
  const std::string other_encoder = other_folder / "ffmpeg.exe";
  std::filesystem::copy_file(QB_FAKE_FFMPEG, other_encoder);
  const std::string other_release = other_folder / "release";
  WriteFile(other_folder / "ffmpeg_control.txt", "wait_for " + other_release + "\n");
  std::string command = "\"" + other_encoder + "\" -i \"" + input + "\" \"" + (other_folder / "out.avi") + "\"";
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION other{};
  ASSERT_TRUE(CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr,
                             &startup, &other));
  CloseHandle(other.hThread);

  WriteFile(folder / "ffmpeg_control.txt", "wait_for " + (folder / "never") + "\n");
  ProcessRun run(encoder, "-i \"" + input + "\" \"" + output + "\"");
  ASSERT_TRUE(run.Running());
  int rounds = 0;
  RunOutcome result = run.Wait([&] {
    if (++rounds == 2) run.End();
  });
  EXPECT_NE(result.kind, RunOutcome::Kind::NotStarted);
  EXPECT_EQ(result.kind, RunOutcome::Kind::Stopped);
  EXPECT_LE(rounds, 4) << "the run went on after its end";
  run.End();  // once ended, nothing more
  EXPECT_FALSE(FileThere(output));
  EXPECT_EQ(WaitForSingleObject(other.hProcess, 0), static_cast<DWORD>(WAIT_TIMEOUT)) << "another process was ended";
  WriteFile(other_release, "");
  EXPECT_EQ(WaitForSingleObject(other.hProcess, 60000), static_cast<DWORD>(WAIT_OBJECT_0));
  CloseHandle(other.hProcess);
}

TEST_F(RunAndWaitTest, MissingProgramReturnsAtOnceWithTheSystemsText) {
  int rounds = 0;
  RunOutcome result = Run(folder / "none.exe", [&] { ++rounds; });
  EXPECT_EQ(result.kind, RunOutcome::Kind::NotStarted);
  EXPECT_FALSE(result.error.empty());
  EXPECT_EQ(rounds, 0);
}

// The error stream and the output come through one pipe, in order, whole however long.
TEST_F(RunAndWaitTest, HandsOnWhatTheProgramPrints) {
  WriteFile(folder / "ffmpeg_control.txt", "duration 00:03:10.00\nprogress 190 2 0\nlong_line 200000\nsay the end\n");
  RunOutcome result = Run(encoder);
  EXPECT_NE(result.kind, RunOutcome::Kind::NotStarted);
  EXPECT_EQ(result.exit_code, 0u);
  EXPECT_NE(printed.find("  Duration: 00:03:10.00, start:"), std::string::npos);
  EXPECT_NE(printed.find("time=00:03:10.00 bitrate= 512.0kbits/s speed=1.00x    \r"), std::string::npos);
  EXPECT_NE(printed.find("\r" + std::string(200000, 'L') + "\nthe end\n"), std::string::npos);
  EXPECT_TRUE(printed.ends_with("the end\n"));
}

// A program that prints far more than the pipe holds is never held up by it, and the window's
// messages are handled all the while.
TEST_F(RunAndWaitTest, AFloodOfOutputNeitherStallsTheProgramNorTheWindow) {
  WriteFile(folder / "ffmpeg_control.txt", "flood 50000000\nsay the end\n");
  int rounds = 0;
  RunOutcome result = Run(encoder, [&] { ++rounds; });
  EXPECT_NE(result.kind, RunOutcome::Kind::NotStarted);
  EXPECT_EQ(result.exit_code, 0u);
  EXPECT_TRUE(printed.ends_with("the end\n"));
  EXPECT_GE(rounds, 2);
  EXPECT_EQ(ReadFile(output), "frames");
}

// The program's input is empty: one that reads it gets its end at once instead of waiting.
TEST_F(RunAndWaitTest, TheProgramsInputIsEmpty) {
  WriteFile(folder / "ffmpeg_control.txt", "read_input\n");
  RunOutcome result = Run(encoder);
  EXPECT_NE(result.kind, RunOutcome::Kind::NotStarted);
  EXPECT_NE(printed.find("input: 0 bytes"), std::string::npos) << printed;
}

TEST(TemporaryFileWin, OthersCannotOpenItWhileTheJobWrites) {
  JobTestFolder folder;
  const std::string path = folder / "a.flv_";
  std::unique_ptr<FileSystem> files = MakeFileSystem();
  std::unique_ptr<TempFile> file = files->CreateTemp(path);
  HANDLE other = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                             nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_EQ(other, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  if (other != INVALID_HANDLE_VALUE) CloseHandle(other);
  file->Close();
  other = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_NE(other, INVALID_HANDLE_VALUE) << "closed means released";
  if (other != INVALID_HANDLE_VALUE) CloseHandle(other);
}

// The system's own text for a code, as the user would read it.
std::string TextOf(DWORD code) {
  char text[512] = {};
  DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text,
                                sizeof text, nullptr);
  std::string result(text, length);
  while (!result.empty() && static_cast<unsigned char>(result.back()) <= ' ') result.pop_back();
  return result;
}

TEST(TemporaryFileWin, CreateFailureCarriesTheSystemsText) {
  JobTestFolder folder;
  ASSERT_FALSE(TextOf(ERROR_PATH_NOT_FOUND).empty());
  const std::string path = folder / "missing\\a.flv_";
  try {
    MakeFileSystem()->CreateTemp(path);
    FAIL();
  } catch (const Error& error) {
    EXPECT_EQ(std::string(error.what()), "Cannot create file \"" + path + "\". " + TextOf(ERROR_PATH_NOT_FOUND));
  }
}

}  // namespace
