/*
 * Records what the job tells it in public fields that tests read back; AskYesNo plays the queued
 * answers, and HandlePendingMessages runs the test's user moves.
 */
#include "fake_job_window.h"

#include <algorithm>

#include "platform/error.h"

void FakeJobWindow::ShowError(const std::string& text) { dialogs.push_back("error: " + text); }

Answer FakeJobWindow::AskYesNo(const std::string& text) {
  dialogs.push_back("ask: " + text);
  // The question is still recorded when the queue is empty.
  if (answers.empty()) return Answer::Yes;
  Answer answer = answers.front();
  answers.pop_front();
  return answer;
}

void FakeJobWindow::Busy() {
  busy = true;
  moments.push_back("busy");
}

void FakeJobWindow::ControlsIdle() {
  busy = false;
  moments.push_back("idle");
}

void FakeJobWindow::Transferred(int64_t bytes, std::optional<int64_t> total) {
  // The throw comes before recording, so a failed draw adds no transfer.
  if (fail_display) throw Error("cannot draw");
  transfers.push_back({bytes, total});
}

void FakeJobWindow::WaitingToRetry(const RetryWait& wait) {
  // A run of waits gives one "waiting" moment, but each wait's text is kept.
  if (moments.empty() || moments.back() != "waiting") moments.push_back("waiting");
  waits.push_back(RetryWaitText(wait, '.'));
}

void FakeJobWindow::HandlePendingMessages() {
  ++messages;
  if (on_messages) on_messages();
}

bool FakeJobWindow::Saw(const std::string& moment) const {
  return std::find(moments.begin(), moments.end(), moment) != moments.end();
}
