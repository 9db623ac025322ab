/*
 * Helpers the flows share. Some work from a live MainWindow: reading its sample link and swapping
 * in another video identifier. The rest take only their arguments: finding the documents folder
 * through the shell, building 200 answers with seeded bodies, comparing file bytes, and matching a
 * proxy's request head.
 */
#include "e2e/flow_support.h"

#include <shlobj.h>

#include <regex>

namespace e2e {

::testing::AssertionResult WindowHasControls(const Program& program) {
  if (!GetWindow(program.window(), GW_CHILD)) return ::testing::AssertionFailure() << "the main window has no controls";
  return ::testing::AssertionSuccess();
}

std::string SampleLink(const MainWindow& window) { return window.Text(Control::ExampleMemo); }

std::string LinkFor(const MainWindow& window, const std::string& video_id) {
  const std::string sample = SampleLink(window);
  // Keeps everything up to and including "v=" and appends the identifier, so "...?v=abc" becomes
  // "...?v=xyz". With no "v=", npos + 2 wraps to 1 and only the first character is kept.
  return sample.substr(0, sample.find("v=") + 2) + video_id;
}

std::string DocumentsFolder() {
  // The same two shell calls the program makes: under Wine they give a trailing backslash.
  LPITEMIDLIST list = nullptr;
  if (FAILED(SHGetSpecialFolderLocation(nullptr, CSIDL_PERSONAL, &list))) return {};
  char path[MAX_PATH + 1] = {};
  SHGetPathFromIDListA(list, path);
  CoTaskMemFree(list);
  return path;
}

std::string OkHead(size_t length) {
  return "HTTP/1.1 200 OK\r\nContent-Type: video/x-flv\r\nContent-Length: " + std::to_string(length) + "\r\n\r\n";
}

std::string OkResponse(const std::string& body) { return OkHead(body.size()) + body; }

std::string Body(size_t size, unsigned seed) {
  std::string s(size, '\0');
  // The seed is spread by a multiplicative hash so that nearby seeds start far apart. Each byte is
  // the top eight bits of a linear congruential step.
  unsigned x = seed * 2654435761u + 1;
  for (char& c : s) {
    x = x * 1103515245u + 12345u;
    c = static_cast<char>(x >> 24);
  }
  return s;
}

::testing::AssertionResult SameBytes(const std::optional<std::string>& got, const std::string& want) {
  if (!got) return ::testing::AssertionFailure() << "no such file";
  if (*got == want) return ::testing::AssertionSuccess();
  size_t at = 0;
  while (at < got->size() && at < want.size() && (*got)[at] == want[at]) ++at;
  return ::testing::AssertionFailure() << got->size() << " bytes where " << want.size() << " were expected, first difference at "
                                       << at;
}

bool IsProxyRequestFor(const std::string& head, const std::string& video_id) {
  // The head must open with exactly this request line; [\s\S]* then matches the rest of the head,
  // newlines included.
  const std::regex line("GET http://[A-Za-z0-9.-]+:80/get_video\\?video_id=" + video_id + " HTTP/1\\.1\r\n[\\s\\S]*");
  return std::regex_match(head, line);
}

}  // namespace e2e
