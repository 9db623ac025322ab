#pragma once
// The modal Yes/No question of the job: caption, information icon, Yes (the default button) and
// No. Unlike a system Yes/No box, Escape answers No and the close box is allowed: it closes the
// question without a choice.
#include <windows.h>

#include <string>

#include "job/job_window.h"

// A question that could not be shown has no answer to act on: it throws Error
// (QuestionNotShownText), which ends the job as No would, with the standard error report.
Answer AskQuestion(HWND owner, const std::string& caption, const std::string& text);
std::string QuestionNotShownText(const std::string& question, unsigned long error);

// Control identifiers of the question window, for tests that drive it.
constexpr int kQuestionTextId = 100;
