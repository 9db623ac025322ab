#pragma once
// The job tests' one set-up: the recording window, a JobServices of fakes (a test names the HTTP
// client and may swap any member), and a run of one whole job, as a click runs it, that gives the
// report. Base may be ::testing::TestWithParam<...> for a table of cases.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "job/downloader.h"
#include "platform/error.h"
#include "tests/support/fake_job_window.h"
#include "tests/support/fake_runner.h"

template <class Base = ::testing::Test>
class JobFixture : public Base {
 protected:
  using ClientFactory = std::function<std::unique_ptr<HttpClient>()>;

  // The HTTP client from make_client, the given file operations (the real ones by default), the
  // recording encoder runner (runner), and a program folder no test has on its disk.
  JobServices FakeServices(ClientFactory make_client, std::unique_ptr<FileSystem> files = MakeFileSystem()) {
    JobServices services;
    services.make_client = std::move(make_client);
    services.files = std::move(files);
    auto fake_runner = std::make_unique<FakeRunner>();
    runner = fake_runner.get();
    services.runner = std::move(fake_runner);
    services.exe_folder = "X:\\app\\";
    return services;
  }

  // The job's runner from now on; nothing of an earlier one is kept.
  void MakeDownloader(JobServices services) { downloader = std::make_unique<Downloader>(window, std::move(services)); }

  // One job, on the running jobs for as long as it runs: its error text, or "" when it ended without one.
  std::string Run() {
    try {
      Job job(downloader->Jobs());
      downloader->Run(job);
      return "";
    } catch (const Error& error) {
      return error.what();
    }
  }

  FakeJobWindow window;
  FakeRunner* runner = nullptr;  // the services' runner while it is the fake one
  std::unique_ptr<Downloader> downloader;
};

// The answer to the request for the first 64 KiB of video that a job makes before it continues a
// kept file nothing vouches for (on a connection of its own, as the script gives each answer one);
// with the server's tag when etag is given.
inline std::string HeadAnswer(const std::string& video, const std::string& etag = "") {
  return "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 0-65535/" + std::to_string(video.size()) +
         "\r\nContent-Length: 65536\r\n" + (etag.empty() ? "" : "ETag: " + etag + "\r\n") +
         "Connection: close\r\n\r\n" + video.substr(0, 65536);
}
