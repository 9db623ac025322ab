// The job's Yes/No question, driven through its own modal loop: Enter and Yes answer Yes, No and
// Escape answer No, the close box closes it without a choice; one that cannot be shown is No,
// with a report.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "main/question_dialog.h"
#include "platform/error.h"
#include "platform/ui/window_text.h"
#include "tests/support/loop_deadline.h"

namespace {

// What the timer does once the question is up; set per test.
std::function<void(HWND dialog)> g_answer;
std::string g_seen_text;
LRESULT g_default_id = 0;
bool g_centred = false;

HWND FindQuestion() {
  HWND found = nullptr;
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND w, LPARAM lp) -> BOOL {
        if (IsWindowVisible(w) && ui::WindowText(w) == "Information") {
          *reinterpret_cast<HWND*>(lp) = w;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

void CALLBACK OnTimer(HWND, UINT, UINT_PTR id, DWORD) {
  HWND dialog = FindQuestion();
  if (!dialog) return;
  KillTimer(nullptr, id);
  char text[256] = {};
  GetDlgItemTextA(dialog, kQuestionTextId, text, sizeof(text));
  g_seen_text = text;
  g_default_id = LOWORD(SendMessageA(dialog, DM_GETDEFID, 0, 0));
  RECT r;
  GetWindowRect(dialog, &r);
  g_centred = std::abs((r.left + r.right) / 2 - GetSystemMetrics(SM_CXSCREEN) / 2) <= 1 &&
              std::abs((r.top + r.bottom) / 2 - GetSystemMetrics(SM_CYSCREEN) / 2) <= 1;
  g_answer(dialog);
}

Answer Ask(std::function<void(HWND)> answer) {
  g_answer = std::move(answer);
  g_seen_text.clear();
  SetTimer(nullptr, 0, 50, OnTimer);
  LoopDeadline deadline;
  Answer given = AskQuestion(nullptr, "Information", "The target file already exists. Do you want overwrite it?");
  EXPECT_FALSE(deadline.fired()) << "the question was never found, or the answer ended nothing";
  return given;
}

void Key(HWND dialog, WPARAM key) {
  HWND target = GetFocus() ? GetFocus() : dialog;
  PostMessageA(target, WM_KEYDOWN, key, 1);
  PostMessageA(target, WM_KEYUP, key, static_cast<LPARAM>(0xC0000001));
}

TEST(QuestionDialog, ShowsItsTextCentredWithYesAsTheDefault) {
  EXPECT_EQ(Ask([](HWND d) { Key(d, VK_RETURN); }), Answer::Yes);
  EXPECT_EQ(g_seen_text, "The target file already exists. Do you want overwrite it?");
  EXPECT_EQ(g_default_id, IDYES);
  EXPECT_TRUE(g_centred);
}

TEST(QuestionDialog, AnswersAsTheUserChooses) {
  const struct {
    const char* how;
    std::function<void(HWND)> act;
    Answer expected;
  } cases[] = {
      {"Yes button", [](HWND d) { SendMessageA(GetDlgItem(d, IDYES), BM_CLICK, 0, 0); }, Answer::Yes},
      {"No button", [](HWND d) { SendMessageA(GetDlgItem(d, IDNO), BM_CLICK, 0, 0); }, Answer::No},
      {"Escape", [](HWND d) { Key(d, VK_ESCAPE); }, Answer::No},
      {"close box", [](HWND d) { PostMessageA(d, WM_SYSCOMMAND, SC_CLOSE, 0); }, Answer::Closed},
  };
  for (const auto& c : cases) EXPECT_EQ(Ask(c.act), c.expected) << c.how;
}

TEST(QuestionDialog, AQuestionThatCannotBeShownIsNoAndSaysSo) {
  HWND gone = CreateWindowExA(0, "STATIC", "owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                              GetModuleHandleA(nullptr), nullptr);
  ASSERT_TRUE(gone);
  DestroyWindow(gone);
  // Were it shown after all, the timer answers Yes and the test fails instead of waiting.
  g_answer = [](HWND d) { SendMessageA(GetDlgItem(d, IDYES), BM_CLICK, 0, 0); };
  g_seen_text.clear();
  const UINT_PTR timer = SetTimer(nullptr, 0, 50, OnTimer);
  LoopDeadline deadline;
  const std::string question = "The target file already exists. Do you want overwrite it?";
  try {
    const Answer answer = AskQuestion(gone, "Information", question);
    ADD_FAILURE() << "answered " << static_cast<int>(answer) << " without being shown";
  } catch (const Error& error) {
    const std::string said = error.what();
    const std::string expected = "The question \"" + question + "\" could not be shown, so the answer is No.";
    EXPECT_EQ(said.substr(0, expected.size()), expected);
    EXPECT_GT(said.size(), expected.size()) << "the system's reason is missing: " << said;
  }
  KillTimer(nullptr, timer);
  EXPECT_FALSE(deadline.fired());
  EXPECT_TRUE(g_seen_text.empty()) << "the question was shown";
}

}  // namespace
