#pragma once
// Whether a job was stopped: one per job, set by Stop (for the innermost job) or by the end of the
// session (for every job), and asked by each long step of the job at its next look. A step that
// cannot wait for its next look (the encoder, which may run for minutes without one) holds an
// AtOnce while it runs, and the stop carries it out before Set returns.
//
// What a stop means, by where the job stands:
//   link check      Stop is not offered (its question is modal); the job's stop begins after it.
//   kept file       Reading what an earlier Start kept (see KeptLength) ends at its next block, and
//                   nothing is fetched; then as for the fetch before a byte.
//   fetch           The connection is closed at the next event of the client (a received block, or
//                   a pause of the network). Only bytes this job received, or proved to be the
//                   server's by a matching overlap, become the video (see ProvenFile): with none, no
//                   target is made or replaced, and a file kept from an earlier Start stays for the
//                   next one; a file this job made is removed. With some, they are the video, as
//                   after a complete fetch: the conversion follows, unstopped (Clear).
//   retry wait      The wait ends at once; then as for the fetch.
//   changed video   When the same answer that brought the stop showed the video changed on the
//                   server, the change wins: the job fails with its text, and nothing held becomes
//                   the video.
//   encoder         Ended at once (AtOnce); the conversion fails as stopped: the earlier file back,
//                   the unfinished target removed, the download kept for a later Start.
//   copy            Ends after the piece being copied; then as for the encoder.
//   flush           The new target is complete; the wait for it to reach the disk ends. The earlier
//                   file is not removed while the new one is not known to be on the disk: it stays
//                   under its set-aside name, and the report says so.
#include <functional>

class JobStop {
 public:
  JobStop() = default;
  JobStop(const JobStop&) = delete;
  JobStop& operator=(const JobStop&) = delete;

  // Stops the job; what acts at once does so now. A second call changes nothing.
  void Set();
  bool Stopped() const { return stopped_; }
  // The step the stop ended has answered it and the job goes on: the next step begins unstopped
  // (a fetch that Stop ended goes on to convert what it received).
  void Clear() { stopped_ = false; }

  // Held by a step while it runs: act is carried out by the stop, once, the moment the job is
  // stopped (at once when it is stopped already). Steps nest; the innermost holder acts.
  class AtOnce {
   public:
    AtOnce(JobStop& stop, std::function<void()> act);
    AtOnce(const AtOnce&) = delete;
    AtOnce& operator=(const AtOnce&) = delete;
    ~AtOnce();

   private:
    friend class JobStop;
    void Act();

    JobStop& stop_;
    std::function<void()> act_;
    AtOnce* outer_;
    bool acted_ = false;
  };

 private:
  bool stopped_ = false;
  AtOnce* at_once_ = nullptr;
};
