#include "job/downloader.h"

#include "job/conversion.h"
#include "job/kept_length.h"
#include "job/link_check.h"
#include "job/port_text.h"
#include "job/proven_file.h"
#include "job/window_retry_host.h"
#include "platform/error.h"

Downloader::Downloader(JobWindow& window, JobServices services)
    : window_(window), services_(std::move(services)) {}

void Downloader::RequestStop() {
  if (!active_.empty()) active_.back()->stop.Set();
}

void Downloader::EndSession() {
  session_ended_ = true;
  for (auto job = active_.rbegin(); job != active_.rend(); ++job) {
    (*job)->stop.Set();
    if ((*job)->conversion) (*job)->conversion->EndNow();
  }
}

Downloader::ActiveJob::ActiveJob(Downloader& owner) : owner_(owner) { owner_.active_.push_back(this); }

Downloader::ActiveJob::~ActiveJob() {
  owner_.active_.pop_back();
  // A job that ends inside another's encoder wait leaves the window to that one, Stop included.
  if (!owner_.active_.empty() && owner_.active_.back()->conversion &&
      owner_.active_.back()->conversion->Encoding()) {
    owner_.window_.Converting();
    owner_.active_.back()->conversion->ShowProgressAgain();
  }
}

void Downloader::Run(RunningJobs::Entry& job) {
  std::optional<JobNames> names = CheckLink(
      {window_.LinkText(), window_.SaveFolder(), window_.FormatIndex()}, window_, *services_.files, job);
  if (!names) return;
  ActiveJob active(*this);

  window_.TransferStarting();
  FileSystem& files = *services_.files;
  // A stop before any byte became the video's leaves nothing to save: no target is made or replaced.
  if (Fetch(*names, active.stop)) {
    // The program is about to go: the download stays, and nothing more is begun.
    if (session_ended_) return;
    EndIfNoBody(*names, active.stop);
    // A stop has ended the fetch, and what it received is the video.
    active.stop.Clear();
    Conversion conversion(
        *names, files, *services_.runner, services_.exe_folder, [this] { window_.HandlePendingMessages(); },
        active.stop, [this](const ConversionProgress& progress) { window_.ConversionAdvanced(progress); });
    active.conversion = &conversion;
    ConversionOutcome made = Convert(conversion, names->format);
    // Settled already when the session ended, and nobody is left to read a report.
    if (session_ended_) return;
    // Without a new target the download stays where the report says.
    if (!made.target_made) throw Error(made.report);
    // A renamed download is gone already.
    if (files.Exists(names->temp)) files.Delete(names->temp);
    if (!made.report.empty()) throw Error(made.report);
    return;
  }
  // What an earlier Start kept stays for the next one, as it was; an empty file goes.
  if (files.Size(names->temp).value_or(0) == 0) files.Delete(names->temp);
}

ConversionOutcome Downloader::Convert(Conversion& conversion, OutputFormat format) {
  if (format == OutputFormat::Flv) return conversion.Run();
  // Stop ends the encoder while it runs; the rest of the window stays idle.
  struct Shown {
    JobWindow& window;
    explicit Shown(JobWindow& w) : window(w) { window.Converting(); }
    ~Shown() { window.ConversionEnded(); }
  } shown(window_);
  return conversion.Run();
}

void Downloader::EndIfNoBody(const JobNames& names, const JobStop& stop) {
  if (stop.Stopped() || services_.files->Size(names.temp) != 0) return;
  services_.files->Delete(names.temp);
  window_.FetchFailed();
  throw Error(kEmptyAnswerText);
}

bool Downloader::Fetch(const JobNames& names, JobStop& stop) {
  std::unique_ptr<HttpClient> client = services_.make_client();
  client->SetFollowRedirects(true);
  if (window_.ProxyTicked()) {
    std::string server = window_.ProxyServer();
    client->SetProxy(server, ParsePortText(window_.ProxyPort()));
  }
  FetchProgress progress(window_, state_, stop, *client, services_.progress_clock);
  client->SetEvents(&progress);
  // On every path the client goes before the events it was given.
  struct ReleaseClient {
    std::unique_ptr<HttpClient>& client;
    ~ReleaseClient() { client.reset(); }
  } release_client{client};
  // What an earlier fetch of this video left is continued, once proven to be the same video.
  std::unique_ptr<TempFile> temp = services_.files->ContinueTemp(names.temp);
  window_.Busy();

  auto end_failed = [&] {
    window_.FetchFailed();
    window_.Idle();
    temp.reset();
    client.reset();
  };
  bool to_convert = false;
  try {
    // A crash leaves the kept file at its full length with zeros where nothing was written.
    temp->MoveTo(KeptLength(*temp, temp->Position(), [&] {
      window_.HandlePendingMessages();
      return !stop.Stopped();
    }));
    ProvenFile proven(*temp);
    if (!stop.Stopped()) {
      WindowRetryHost host(window_, progress);
      RetryingFetch(*client, host, stop, services_.retry_clock).Run(names.url, progress.Counting(proven));
    }
    // After a stop, only bytes this job received or proved become the video; unproven ones stay
    // as they were, for a later Start.
    to_convert = !stop.Stopped() || proven.VideoBytes() > 0;
    // Whatever lies past the video's bytes is none of it.
    if (to_convert) temp->CutAtPosition();
  } catch (...) {
    progress.Flush();
    end_failed();
    throw;
  }
  progress.Flush();

  window_.Idle();
  window_.FetchCompleted();
  temp->Close();
  temp.reset();
  client.reset();
  return to_convert;
}
