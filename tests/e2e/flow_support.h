#pragma once
// What the flows share: the links they type, the server's answers, and the checks that tell a
// flow whether the program can do its part yet.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "e2e/main_window.h"

namespace e2e {

// Whether the main window has its controls, which every flow drives: a failure when not.
::testing::AssertionResult WindowHasControls(const Program& program);

// The sample link the window shows, and the same link for another video identifier.
std::string SampleLink(const MainWindow& window);
std::string LinkFor(const MainWindow& window, const std::string& video_id);

// The documents folder as the shell gives it.
std::string DocumentsFolder();

// A 200 answer carrying body with its length.
std::string OkHead(size_t length);
std::string OkResponse(const std::string& body);
// Distinct bytes, so a shifted or cut copy shows.
std::string Body(size_t size, unsigned seed = 1);

// Whether a file's bytes are want; on a difference says where, without printing the bytes.
::testing::AssertionResult SameBytes(const std::optional<std::string>& got, const std::string& want);

// The request line a proxy receives for the video: absolute form with the port written out.
bool IsProxyRequestFor(const std::string& request_head, const std::string& video_id);

}  // namespace e2e
