#pragma once
// A JobWindow that keeps what the job told it: the state the user would see now, the dialogs, the
// transfers shown, and the job's moments in order ("starting", "busy", "idle", "completed",
// "failed", "converting", "converted") for the few orderings that matter.
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "job/job_window.h"

struct ShownTransfer {
  int64_t bytes;
  std::optional<int64_t> total;
  bool operator==(const ShownTransfer&) const = default;
};

class FakeJobWindow : public JobWindow {
 public:
  std::string link;
  std::string folder;
  int format = 0;
  bool proxy_ticked = false;
  std::string proxy_server;
  std::string proxy_port;

  // The fields of an FLV job for the usual test video, fetched through a proxy on this machine
  // (a test server that answers the proxy's requests).
  void AskForTheTestVideo(const std::string& save_folder, int proxy) {
    link = "http://youtube.com/watch?v=abcdefghijk";
    folder = save_folder;
    format = 2;
    proxy_ticked = true;
    proxy_server = "127.0.0.1";
    proxy_port = std::to_string(proxy);
  }

  // Answers to the overwrite question, first first; Yes when none is left.
  std::deque<Answer> answers;
  // Runs inside every HandlePendingMessages, as the window's handlers would.
  std::function<void()> on_messages;
  // Makes Transferred fail, as a drawing failure would.
  bool fail_display = false;
  // The user asked to close the window.
  bool closing = false;

  // What the job told.
  bool busy = false;
  bool stop_offered = false;  // Stop on for an encoder while not busy
  std::vector<ShownTransfer> transfers;
  // What the file had gained and what was left, as told before each transfer shown.
  std::vector<std::pair<int64_t, std::optional<int64_t>>> gains;
  std::vector<std::string> dialogs;  // "error: ...", "ask: ..."
  std::vector<std::string> moments;
  std::vector<std::string> waits;  // the texts of the retry waits, under a point as separator
  std::vector<ConversionProgress> conversion;  // how far the encoder was, as told
  int messages = 0;

  std::string LinkText() override { return link; }
  std::string SaveFolder() override { return folder; }
  int FormatIndex() override { return format; }
  bool ProxyTicked() override { return proxy_ticked; }
  std::string ProxyServer() override { return proxy_server; }
  std::string ProxyPort() override { return proxy_port; }

  void ShowError(const std::string& text) override;
  Answer AskYesNo(const std::string& text) override;
  void TransferStarting() override { moments.push_back("starting"); }
  void Busy() override;
  void Transferred(int64_t bytes, std::optional<int64_t> total) override;
  void ControlsIdle() override;
  void Gained(int64_t gained, std::optional<int64_t> left) override { gains.push_back({gained, left}); }
  void FetchCompleted() override { moments.push_back("completed"); }
  void FetchFailed() override { moments.push_back("failed"); }
  void WaitingToRetry(const RetryWait& wait) override;
  bool CloseRequested() override { return closing; }
  void Converting() override {
    stop_offered = true;
    moments.push_back("converting");
  }
  void ConversionAdvanced(const ConversionProgress& progress) override { conversion.push_back(progress); }
  void ConversionEnded() override {
    stop_offered = false;
    moments.push_back("converted");
  }
  void HandlePendingMessages() override;

  // Whether the job told of this moment.
  bool Saw(const std::string& moment) const;
  // Whether the window was told anything besides its dialogs.
  bool Changed() const { return !moments.empty() || !transfers.empty(); }
};
