#pragma once
// One click's download job, from the click on Start until its report has been answered: its files
// (JobNames), its stop (JobStop), the step it is in, and its place among the jobs that run. Jobs
// nest: Start is offered again during the encoder wait, so a second job runs whole inside the
// first one's wait, and the running jobs are a stack, innermost last. Downloader::Run takes a job
// through its steps (src/job/downloader.cpp).
//
// The steps, and what Stop does in each (Stop stops the innermost job past its link check; the
// end of the session stops every such job and settles its files at once, see JobStack::EndSession).
// After a stop, only bytes this job received or proved (ProvenFile) become the video.
//   LinkCheck  The link, the job's names, the files other jobs use, what a run cut short left put
//              right (RecoverUnfinished, unfinished_mark.cpp: a target under its `~unfinished` mark
//              goes, and the `~earlier` file comes back under its own name), the question before a
//              target is replaced (link_check.cpp). Stop is not offered (the question is modal);
//              the job's stop begins after it.
//   Fetch      First the `_` file an earlier Start kept is continued: a crash leaves it at the video's
//              whole length with zeros where nothing was written, so it is read from its start to
//              where its written bytes end (kept_length.cpp), and a stop ends that at its next
//              block, with nothing fetched. The bytes kept count once the server's answer matches
//              them (ProvenFile).
//              Then the GET, its retries and the continued bytes (retrying_fetch.cpp). A stop
//              closes the connection at the client's next event, a received block or a pause of
//              the network (fetch_progress.cpp: FetchProgress::Work and FetchProgress::Idle call
//              the client's Disconnect; the NotConnected it brings ends RetryingFetch::Run). With
//              no byte received or proved, nothing is made or replaced and a kept file stays for
//              the next Start; with some, they are the video: the conversion follows, unstopped.
//              The step lasts until one of the conversion's own begins.
//   Wait       Between two tries (retrying_fetch.cpp: RetryingFetch::Wait): the wait ends at its
//              next look, every 20 ms; then as for the fetch. When the answer that brought the
//              stop showed the video changed on the server, the change wins: the job fails with
//              its text, and nothing becomes the video.
//   Encoder    ffmpeg.exe runs (conversion.cpp; started and awaited by process_encoder_runner_win.cpp,
//              whose JobStop::AtOnce ends that process, and only it, before Stop returns). The
//              conversion fails as stopped: the earlier file back, the unfinished target removed,
//              the download kept as the `_` file for a later Start.
//   Copy       The FLV rename failed and the download is copied (conversion.cpp): the copy ends
//              after its piece; then as for the encoder.
//   Flush      The new target replaces an earlier file and is written through to the disk first
//              (earlier_file.cpp: EarlierFile::Drop): the wait ends at once; the new target stays,
//              the earlier file beside it under its set-aside name, and the report says so.
//   Over       Run has returned; the report may still be up.
#include <string>
#include <vector>

#include "job/job_names.h"
#include "job/job_stop.h"
#include "platform/scope_exit.h"

class Conversion;
class JobStack;

enum class JobStep { LinkCheck, Fetch, Wait, Encoder, Copy, Flush, Over };

class Job {
 public:
  // The click: the job is on stack until it is destroyed, once its report has been answered.
  explicit Job(JobStack& stack);
  ~Job();
  Job(const Job&) = delete;
  Job& operator=(const Job&) = delete;

  const JobNames& Names() const { return names_; }
  // The link check has found the job's files; from now on other jobs are refused them.
  void SetNames(const JobNames& names) { names_ = names; }
  // Whether another running job uses path as its target or temporary file, however either is
  // spelled (SameFile).
  bool OthersUse(const std::string& path) const;

  JobStop& Stop() { return stop_; }
  JobStep Step() const { return step_; }
  // Moves on to step, for good.
  void MoveTo(JobStep step) { step_ = step; }
  // In step until the returned guard goes; then back in the step the job was in.
  [[nodiscard]] auto Enter(JobStep step) {
    const JobStep before = step_;
    step_ = step;
    return ScopeExit([this, before] { step_ = before; });
  }
  // Whether Stop acts on this job: past its link check, not yet over.
  bool Stoppable() const { return step_ != JobStep::LinkCheck && step_ != JobStep::Over; }
  // The session is ending (see JobStack::EndSession): nothing more is begun, and no report is shown.
  bool SessionEnded() const;

  // The job's conversion while it exists: what the end of the session settles at once.
  Conversion* conversion() const { return conversion_; }
  void SetConversion(Conversion* conversion) { conversion_ = conversion; }

 private:
  friend class JobStack;
  // The session ends: stopped, and what the encoder leaves settled now.
  void EndNow();

  JobStack& stack_;
  JobNames names_;
  JobStop stop_;
  JobStep step_ = JobStep::LinkCheck;
  Conversion* conversion_ = nullptr;
};

// The jobs that run, innermost last.
class JobStack {
 public:
  // Told when the first job begins and when the last one is over (its report answered): a log-off
  // is held off meanwhile, and a close asked for meanwhile is carried out after.
  class Watcher {
   public:
    virtual void FirstJobBegins() = 0;
    virtual void LastJobOver() = 0;

   protected:
    ~Watcher() = default;
  };

  JobStack() = default;
  JobStack(const JobStack&) = delete;
  JobStack& operator=(const JobStack&) = delete;

  void Watch(Watcher* watcher) { watcher_ = watcher; }
  bool Empty() const { return jobs_.empty(); }
  // Whether a running job uses path as its target or temporary file, however either is spelled
  // (SameFile); except, when given, one job's own.
  bool Uses(const std::string& path, const Job* except = nullptr) const;
  // The innermost job Stop acts on (Stoppable), or nullptr.
  Job* Innermost() const;
  // Stop: the innermost job's stop (see the steps above).
  void StopInnermost();
  // The session ends and the program will be ended as soon as the window has answered: every job
  // past its link check is stopped, which ends every running encoder, and its files are settled at once (the earlier
  // file back, no half-made target, the download kept). The jobs then end without a report.
  void EndSession();
  bool SessionEnded() const { return session_ended_; }

 private:
  friend class Job;
  void Push(Job& job);
  void Pop(Job& job);

  std::vector<Job*> jobs_;
  Watcher* watcher_ = nullptr;
  bool session_ended_ = false;
};
