#include "job/downloader.h"

#include "job/conversion.h"
#include "job/link_check.h"
#include "job/port_text.h"
#include "job/window_retry_host.h"
#include "platform/error.h"

namespace {

bool IsEmpty(const TempFile& file) {
  try {
    return file.Position() == 0;
  } catch (const Error&) {
    return false;
  }
}

}  // namespace

Downloader::Downloader(JobWindow& window) : Downloader(window, MakeRealServices(window)) {}

Downloader::Downloader(JobWindow& window, JobServices services)
    : window_(window), services_(std::move(services)) {}

void Downloader::RequestStop() { state_.stop_requested = true; }

void Downloader::Run() {
  std::optional<JobNames> names = CheckLink(
      {window_.LinkText(), window_.SaveFolder(), window_.FormatIndex()}, window_, *services_.files, running_);
  if (!names) return;
  RunningJobs::Entry running = running_.Add(*names);

  window_.TransferStarting();
  FileSystem& files = *services_.files;
  // A stop before any body byte leaves nothing to save: no target is made or replaced.
  if (Fetch(*names)) {
    ConversionOutcome made = ConvertDownload(*names, files, *services_.runner, services_.exe_folder,
                                             [this] { window_.HandlePendingMessages(); });
    // Without a new target the download stays where the report says.
    if (!made.target_made) throw Error(made.report);
    // A renamed download is gone already.
    if (files.Exists(names->temp)) files.Delete(names->temp);
    if (!made.report.empty()) throw Error(made.report);
    return;
  }
  files.Delete(names->temp);
}

bool Downloader::Fetch(const JobNames& names) {
  std::unique_ptr<HttpClient> client = services_.make_client();
  client->SetFollowRedirects(true);
  if (window_.ProxyTicked()) {
    std::string server = window_.ProxyServer();
    client->SetProxy(server, ParsePortText(window_.ProxyPort()));
  }
  FetchProgress progress(window_, state_, *client);
  client->SetEvents(&progress);
  // On every path the client goes before the events it was given.
  struct ReleaseClient {
    std::unique_ptr<HttpClient>& client;
    ~ReleaseClient() { client.reset(); }
  } release_client{client};
  // What an earlier fetch of this video left is continued, once proven to be the same video.
  std::unique_ptr<TempFile> temp = services_.files->ContinueTemp(names.temp);
  state_.stop_requested = false;
  window_.Busy();

  auto end_failed = [&] {
    window_.FetchFailed();
    window_.Idle();
    temp.reset();
    client.reset();
  };
  try {
    WindowRetryHost host(window_, state_);
    RetryingFetch(*client, host, services_.retry_clock).Run(names.url, *temp);
  } catch (const NotConnected&) {
    // What a stop can end with; the fetch counts as complete.
  } catch (...) {
    progress.Flush();
    end_failed();
    throw;
  }
  progress.Flush();
  const bool nothing_received = state_.stop_requested && IsEmpty(*temp);

  window_.Idle();
  window_.FetchCompleted();
  temp->Close();
  temp.reset();
  client.reset();
  return !nothing_received;
}
