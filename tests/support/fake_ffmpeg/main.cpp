// A stand-in for the encoder. It appends its arguments to ffmpeg_args.txt beside itself (one
// a line, a blank line after each run) and writes the target (the last argument) from the
// input (the argument after -i), byte for byte. ffmpeg_control.txt beside it may hold lines:
//   sleep <ms>       run this long first
//   wait_for <path>  run until this file exists; after 90 s give up and end with code 6 (a test
//                    that lost its release then fails instead of hanging)
//   exit <code>      end with this code after writing the target
//   crash            end abnormally instead of writing the target
//   no_output        end with code 0 without writing the target
//   part             write the first half of the input as the target at once (later lines still
//                    run, so a wait after it leaves a half-made target meanwhile), then end with
//                    the exit code, 1 when none is given, without the rest
// and prints to its error stream, in the order of the lines, as a real one does:
//   duration <time>  its banner and the input's "Duration: <time>" line (<time> as HH:MM:SS.xx or N/A)
//   progress <seconds> <steps> <ms>
//                    <steps> progress lines "frame=... time=..." up to <seconds>, a carriage return
//                    after each, <ms> apart
//   say <text>       one line of text (a failure line)
//   long_line <n>    one line of n characters
//   flood <n>        n bytes of lines (rounded up to whole lines) as fast as it can
//   read_input       reads its standard input to the end and prints "input: <n> bytes"
// A target that exists already makes it end with code 2 (the real one would ask first).
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace {

std::string OwnFolder() {
#ifdef _WIN32
  char path[MAX_PATH * 4];
  DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
  std::string full(path, length);
  return full.substr(0, full.find_last_of("\\/") + 1);
#else
  char path[4096];
  ssize_t length = readlink("/proc/self/exe", path, sizeof path);
  std::string full(path, length > 0 ? static_cast<size_t>(length) : 0);
  return full.substr(0, full.find_last_of('/') + 1);
#endif
}

std::string Native(std::string path) {
#ifndef _WIN32
  for (char& c : path)
    if (c == '\\') c = '/';
#endif
  return path;
}

bool Exists(const std::string& path) { return std::ifstream(Native(path)).good(); }

[[noreturn]] void Crash() {
#ifdef _WIN32
  // The status of an access violation, without the debugger a real fault would start.
  TerminateProcess(GetCurrentProcess(), 0xC0000005);
#else
  std::signal(SIGSEGV, SIG_DFL);
  std::raise(SIGSEGV);
#endif
  std::_Exit(99);
}

void Print(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

std::string TimeText(int hundredths) {
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d.%02d", hundredths / 360000, hundredths / 6000 % 60,
                hundredths / 100 % 60, hundredths % 100);
  return text;
}

void PrintProgress(double seconds, int steps, int ms) {
  for (int step = 1; step <= steps; ++step) {
    const int at = static_cast<int>(seconds * 100 * step / steps);
    Print("frame=" + std::to_string(step * 25) + " fps= 25 q=2.0 size=    " + std::to_string(step * 64) +
          "kB time=" + TimeText(at) + " bitrate= 512.0kbits/s speed=1.00x    \r");
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  }
}

void PrintFlood(long long bytes) {
  const std::string line = "[flood @ 0x1234] " + std::string(100, '.') + "\n";
  std::string block;
  while (block.size() < 65536) block += line;
  // Whole lines: at least n bytes.
  for (long long done = 0; done < bytes; done += static_cast<long long>(block.size()))
    std::fwrite(block.data(), 1, block.size(), stderr);
  std::fflush(stderr);
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
  // The bytes as given: no line end made into CR LF on the way.
  _setmode(_fileno(stderr), _O_BINARY);
#endif
  const std::string folder = OwnFolder();
  {
    std::ofstream record(folder + "ffmpeg_args.txt", std::ios::app | std::ios::binary);
    for (int i = 1; i < argc; ++i) record << argv[i] << "\n";
    record << "\n";
  }

  std::string input;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::string(argv[i]) == "-i") input = argv[i + 1];
  if (argc < 2 || input.empty()) return 3;
  const std::string target = argv[argc - 1];

  int exit_code = 0;
  bool crash = false, no_output = false, part = false;
  std::ifstream control(folder + "ffmpeg_control.txt");
  std::string line;
  while (std::getline(control, line)) {
    std::istringstream words(line);
    std::string key;
    words >> key;
    if (key == "sleep") {
      int ms = 0;
      words >> ms;
      std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    } else if (key == "wait_for") {
      std::string path;
      std::getline(words >> std::ws, path);
      const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(90);
      while (!Exists(path)) {
        if (std::chrono::steady_clock::now() > give_up) return 6;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
    } else if (key == "duration") {
      std::string time;
      words >> time;
      Print("ffmpeg version n0-stand-in Copyright (c) the stand-in\n"
            "Input #0, flv, from '" + input + "':\n  Metadata:\n    duration        : 190\n"
            "  Duration: " + time + ", start: 0.000000, bitrate: 512 kb/s\n"
            "  Stream #0:0: Video: flv1, yuv420p, 320x240, 25 fps\n"
            "Output #0, avi, to '" + target + "':\n");
    } else if (key == "progress") {
      double seconds = 0;
      int steps = 0, ms = 0;
      words >> seconds >> steps >> ms;
      PrintProgress(seconds, steps, ms);
    } else if (key == "say") {
      std::string text;
      std::getline(words >> std::ws, text);
      Print(text + "\n");
    } else if (key == "long_line") {
      size_t length = 0;
      words >> length;
      Print(std::string(length, 'L') + "\n");
    } else if (key == "flood") {
      long long bytes = 0;
      words >> bytes;
      PrintFlood(bytes);
    } else if (key == "read_input") {
      size_t count = 0;
      for (int c = std::getchar(); c != EOF; c = std::getchar()) ++count;
      Print("input: " + std::to_string(count) + " bytes\n");
    } else if (key == "exit") {
      words >> exit_code;
    } else if (key == "crash") {
      crash = true;
    } else if (key == "no_output") {
      no_output = true;
    } else if (key == "part" && !Exists(target)) {
      std::ifstream in(Native(input), std::ios::binary);
      const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
      std::ofstream(Native(target), std::ios::binary) << bytes.substr(0, bytes.size() / 2);
      part = true;
    }
  }
  if (crash) Crash();
  if (no_output) return 0;
  if (part) return exit_code != 0 ? exit_code : 1;
  if (Exists(target)) return 2;
  std::ifstream in(Native(input), std::ios::binary);
  if (!in) return 4;
  std::ofstream out(Native(target), std::ios::binary);
  out << in.rdbuf();
  out.close();
  if (!out) return 5;
  return exit_code;
}
