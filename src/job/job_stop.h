#pragma once
// Whether a job was stopped: one per job (Job), set by Stop (for the innermost job) or by the end
// of the session (for every job past its link check), and asked by each long step of the job at
// its next look. A step that cannot wait for its next look (the encoder, which may run for minutes
// without one) holds an AtOnce while it runs, and the stop carries it out before Set returns.
//
// What a stop means in each step of the job is written beside the steps, in job.h.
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
