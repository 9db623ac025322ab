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
// A target that exists already makes it end with code 2 (the real one would ask first).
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

}  // namespace

int main(int argc, char** argv) {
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
