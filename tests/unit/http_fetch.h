#pragma once
// One fetch with a fresh client, as the tests of the client drive it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/http/http_limits.h"
#include "tests/support/memory_body_file.h"
#include "tests/support/recording_events.h"

struct FetchOutcome {
  std::string error;  // empty: the fetch returned
  std::string data;
  std::vector<std::string> log;
  int idles = 0;
  int empties = 0;
};

// Fetches url with redirects followed; prepare may set up the events (and act in them).
template <typename Prepare>
FetchOutcome FetchWith(const std::string& url, Prepare prepare, const HttpLimits& limits = HttpLimits(),
                       Resolver resolve = {}) {
  auto client = MakeHttpClient(limits, std::move(resolve));
  RecordingEvents events;
  MemoryBodyFile file;
  client->SetFollowRedirects(true);
  client->SetEvents(&events);
  events.Guard(*client);
  prepare(*client, events);
  FetchOutcome o;
  try {
    client->Get(url, file);
  } catch (const Error& e) {
    o.error = e.what();
  }
  EXPECT_FALSE(events.timed_out) << url << ": the fetch was still running after 10 s";
  o.data = file.data();
  o.log = events.log;
  o.idles = events.idles;
  o.empties = file.empties();
  return o;
}

// client.Get(url, file) with events that end it, and fail the test, should it run past 10 s.
inline void GuardedGet(HttpClient& client, const std::string& url, BodyFile& file) {
  RecordingEvents events;
  events.Guard(client);
  client.SetEvents(&events);
  struct Unhook {
    HttpClient& client;
    ~Unhook() { client.SetEvents(nullptr); }
  } unhook{client};
  client.Get(url, file);
  EXPECT_FALSE(events.timed_out) << url << ": the fetch was still running after 10 s";
}

inline FetchOutcome FetchUrl(const std::string& url) {
  return FetchWith(url, [](HttpClient&, RecordingEvents&) {});
}
