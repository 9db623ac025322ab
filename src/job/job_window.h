#pragma once
// What the download job tells its window and asks of it, in the user's terms: the window decides
// how each moment shows (FormJobWindow for the main window; tests use a recording fake).
#include <cstdint>
#include <optional>
#include <string>

#include "job/conversion_progress.h"
#include "job/retry_wait.h"

enum class Answer { Yes, No, Closed };

class JobWindow {
 public:
  // The fields the job reads.
  virtual std::string LinkText() = 0;
  virtual std::string SaveFolder() = 0;
  virtual int FormatIndex() = 0;
  virtual bool ProxyTicked() = 0;
  virtual std::string ProxyServer() = 0;
  virtual std::string ProxyPort() = 0;

  // Modal dialogs, centred on the screen: "Error" with the error icon and OK; and
  // "Information" with the information icon, Yes (default) and No (also Escape).
  virtual void ShowError(const std::string& text) = 0;
  virtual Answer AskYesNo(const std::string& text) = 0;

  virtual void TransferStarting() = 0;
  // The controls in the busy state (a download runs: Stop on, Start and the fields off), and back
  // in the idle state.
  virtual void Busy() = 0;
  virtual void ControlsIdle() = 0;
  virtual void Transferred(int64_t bytes, std::optional<int64_t> total) = 0;
  // The file has gained `gained` bytes since the transfer began (all its tries together), and
  // `left` bytes of the video are still to come when that is known: the speed and the time left
  // are measured from these, whatever the counts shown (a chunk's restart at every chunk). Told
  // just before each Transferred of the fetch.
  virtual void Gained(int64_t gained, std::optional<int64_t> left) {
    (void)gained;
    (void)left;
  }
  virtual void FetchCompleted() = 0;
  virtual void FetchFailed() = 0;
  // The fetch broke off and waits to try again; called again as each second goes. The bar keeps
  // its place; the transfer text says what happened and what comes.
  virtual void WaitingToRetry(const RetryWait& wait) = 0;
  // Whether the user has asked to close the window: the job then starts no further try.
  virtual bool CloseRequested() = 0;
  // The encoder runs and Stop may end it; everything else stays as ControlsIdle left it. Told again when
  // a job started inside the wait has ended and this encoder still runs.
  virtual void Converting() = 0;
  // How far the encoder is, told when that changes: after Converting, and once more when it has
  // ended well.
  virtual void ConversionAdvanced(const ConversionProgress& progress) = 0;
  // The encoder has ended (or was ended): Stop is off again, and the transfer's figures show again.
  virtual void ConversionEnded() = 0;

  // Handles all pending window messages of the application, then returns.
  virtual void HandlePendingMessages() = 0;

 protected:
  ~JobWindow() = default;
};
