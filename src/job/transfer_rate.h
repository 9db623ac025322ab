#pragma once
// The speed of a transfer over its last few seconds and the time it still needs, as the text
// beside the transfer display: "2.41 Mb/s, about 1 min 20 s left". The clock is the caller's.
#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

class TransferRate {
 public:
  using Clock = std::chrono::steady_clock;
  // How far back the speed looks.
  static constexpr std::chrono::seconds kWindow{5};

  // count bytes of the transfer have arrived by `now`. A smaller count than the last begins a new
  // measure (the transfer started over).
  void Add(int64_t count, Clock::time_point now);
  // Forgets everything (a new transfer begins).
  void Reset() { samples_.clear(); }

  // Bytes a second over the last kWindow up to now, a stall counted in; nothing before a second
  // arrival.
  std::optional<double> BytesPerSecond(Clock::time_point now) const;
  // The speed, and the time left when total is known and the speed is not 0; "" before anything
  // has been measured.
  std::string Text(std::optional<int64_t> total, Clock::time_point now, char decimal_separator) const;
  // The same with the bytes still to come given (the counts added are then what arrived, from
  // any start).
  std::string TextWithLeft(std::optional<int64_t> left, Clock::time_point now, char decimal_separator) const;
  // The time left in whole seconds, when it is known and within sense.
  std::optional<int64_t> SecondsLeft(std::optional<int64_t> left, Clock::time_point now) const;

 private:
  struct Sample {
    Clock::time_point at;
    int64_t count;
  };
  std::deque<Sample> samples_;
};

// A time left in whole seconds, as "about 45 s left", "about 3 min 20 s left", "about 2 h 5 min left".
std::string TimeLeftText(int64_t seconds);
