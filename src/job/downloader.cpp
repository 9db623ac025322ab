#include "job/downloader.h"

#include "job/conversion.h"
#include "job/kept_length.h"
#include "job/link_check.h"
#include "job/port_text.h"
#include "job/proven_file.h"
#include "job/window_retry_host.h"
#include "platform/error.h"
#include "platform/scope_exit.h"

Downloader::Downloader(JobWindow& window, JobServices services)
    : window_(window), services_(std::move(services)) {}

void Downloader::Run(Job& job) {
  if (!CheckLink({window_.LinkText(), window_.SaveFolder(), window_.FormatIndex()}, window_, *services_.files,
                 job))
    return;
  job.MoveTo(JobStep::Fetch);
  const ScopeExit over([&] { Over(job); });

  window_.TransferStarting();
  FileSystem& files = *services_.files;
  const JobNames& names = job.Names();
  const Fetched fetched = Fetch(job);
  if (fetched == Fetched::Nothing) {
    // What an earlier Start kept stays for the next one, as it was; an empty file goes.
    if (files.Size(names.temp).value_or(0) == 0) files.Delete(names.temp).Drop();
    return;
  }
  // The program is about to go: the download stays, and nothing more is begun.
  if (job.SessionEnded()) return;
  if (fetched == Fetched::NoBody) {
    // It has brought no video: the empty file goes, nothing is made or replaced.
    files.Delete(names.temp).Drop();
    throw Error(kEmptyAnswerText);
  }
  // A stop has ended the fetch, and what it received is the video.
  job.Stop().Clear();
  Conversion conversion(
      job, files, *services_.runner, services_.exe_folder, [this] { window_.HandlePendingMessages(); },
      [this](const ConversionProgress& progress) { window_.ConversionAdvanced(progress); });
  ConversionOutcome made = Convert(conversion, names.format);
  // Settled already when the session ended, and nobody is left to read a report.
  if (job.SessionEnded()) return;
  // Without a new target the download stays where the report says.
  if (!made.target_made) throw Error(made.report);
  // A renamed download is gone already.
  if (files.Exists(names.temp)) files.Delete(names.temp).Drop();
  if (!made.report.empty()) throw Error(made.report);
}

void Downloader::Over(Job& job) {
  job.MoveTo(JobStep::Over);
  // A job that ends inside another's encoder wait leaves the window to that one, Stop included.
  Job* outer = jobs_.Innermost();
  if (outer && outer->Step() == JobStep::Encoder && outer->conversion()) {
    window_.Converting();
    outer->conversion()->ShowProgressAgain();
  }
}

ConversionOutcome Downloader::Convert(Conversion& conversion, OutputFormat format) {
  if (format == OutputFormat::Flv) return conversion.Run();
  // Stop ends the encoder while it runs; the rest of the window stays idle.
  window_.Converting();
  const ScopeExit shown([this] { window_.ConversionEnded(); });
  return conversion.Run();
}

Downloader::Fetched Downloader::Fetch(Job& job) {
  JobStop& stop = job.Stop();
  std::unique_ptr<HttpClient> client = services_.make_client();
  client->SetFollowRedirects(true);
  if (window_.ProxyTicked()) {
    std::string server = window_.ProxyServer();
    client->SetProxy(server, ParsePortText(window_.ProxyPort()));
  }
  FetchProgress progress(window_, state_, stop, *client, services_.progress_clock);
  client->SetEvents(&progress);
  // On every path the client goes before the events it was given.
  const ScopeExit release_client([&] { client.reset(); });
  // What an earlier fetch of this video left is continued, once proven to be the same video.
  std::unique_ptr<TempFile> temp = services_.files->ContinueTemp(job.Names().temp);
  window_.Busy();
  // The fetch's one end, on every path and in this order: the count held back shown, the controls
  // idle again, how the fetch ended, the file closed, the client gone. Called, not left to a
  // guard: what the window or the file's close throws is the job's report.
  const auto end = [&](bool failed) {
    progress.Flush();
    window_.ControlsIdle();
    if (failed) window_.FetchFailed(); else window_.FetchCompleted();
    if (!failed) temp->Close();
    temp.reset();
    client.reset();
  };

  bool to_convert = false;
  try {
    // A crash leaves the kept file at its full length with zeros where nothing was written.
    const int64_t size = temp->Position();
    temp->MoveTo(KeptLength(*temp, size, [&] {
      window_.HandlePendingMessages();
      return !stop.Stopped();
    }));
    const int64_t sized = SizedLength(size, temp->Position());
    ProvenFile proven(*temp);
    if (!stop.Stopped()) {
      WindowRetryHost host(window_, progress, job);
      RetryingFetch(*client, host, stop, services_.retry_clock)
          .Run(job.Names().url, progress.Counting(proven), sized);
    }
    // After a stop, only bytes this job received or proved become the video; unproven ones stay
    // as they were, for a later Start.
    to_convert = !stop.Stopped() || proven.VideoBytes() > 0;
    // Whatever lies past the video's bytes is none of it.
    if (to_convert) temp->CutAtPosition();
  } catch (...) {
    end(true);
    throw;
  }
  const bool no_body = !stop.Stopped() && temp->Position() == 0;
  end(no_body);
  return no_body ? Fetched::NoBody : to_convert ? Fetched::Video : Fetched::Nothing;
}
