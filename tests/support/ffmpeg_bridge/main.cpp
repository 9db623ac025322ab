// The encoder bridge, placed as ffmpeg.exe beside the program under test: it runs the machine's
// real encoder (QB_REAL_FFMPEG, a Linux program) under Wine on the same arguments, each absolute
// Windows path among them turned into its Linux path, and ends with the encoder's exit code. No
// command string is interpreted: the arguments go to the encoder one by one, through exit_relay
// (QB_BRIDGE_RELAY). Wine gives a Linux process started from here no handle to wait on and not
// always this program's standard streams, so the relay puts the encoder's output and error stream
// into a file that the bridge copies to its own error stream as it grows (whoever started the
// bridge reads the real encoder's lines on its pipe as they come), and leaves the exit code in a
// status file once the encoder has ended. The encoder's standard input is empty.
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/win32/unique_handle.h"

namespace {

using UnixNameOf = char*(__cdecl*)(const wchar_t*);
using DosNameOf = wchar_t*(__cdecl*)(const char*);

int Fail(const char* what) {
  std::fprintf(stderr, "ffmpeg bridge: %s (error %lu)\n", what, GetLastError());
  return 127;
}

bool IsAbsoluteWindowsPath(const std::wstring& arg) {
  return arg.size() >= 3 && iswalpha(arg[0]) && arg[1] == L':' && (arg[2] == L'\\' || arg[2] == L'/');
}

std::wstring Widen(const std::string& text) {
  std::wstring wide(text.size() + 1, L'\0');
  const int n = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, wide.data(), static_cast<int>(wide.size()));
  wide.resize(n > 0 ? n - 1 : 0);
  return wide;
}

// One argument quoted so that the usual command-line splitting gives it back unchanged.
std::wstring Quoted(const std::wstring& arg) {
  if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) return arg;
  std::wstring out = L"\"";
  size_t backslashes = 0;
  for (wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    out += c;
  }
  out.append(backslashes * 2, L'\\');
  return out + L"\"";
}

class Names {
 public:
  Names() {
    HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    unix_ = reinterpret_cast<UnixNameOf>(reinterpret_cast<void*>(GetProcAddress(kernel, "wine_get_unix_file_name")));
    dos_ = reinterpret_cast<DosNameOf>(reinterpret_cast<void*>(GetProcAddress(kernel, "wine_get_dos_file_name")));
  }
  bool Present() const { return unix_ && dos_; }
  // The Linux path of a Windows path (the last part need not exist yet), or empty.
  std::wstring Unix(const std::wstring& path) const { return Take(unix_(path.c_str())); }
  std::wstring Dos(const std::string& unix_path) const {
    wchar_t* dos = dos_(unix_path.c_str());
    std::wstring out = dos ? dos : L"";
    if (dos) HeapFree(GetProcessHeap(), 0, dos);
    return out;
  }

 private:
  static std::wstring Take(char* name) {
    if (!name) return {};
    std::wstring out = Widen(name);
    HeapFree(GetProcessHeap(), 0, name);
    return out;
  }
  UnixNameOf unix_ = nullptr;
  DosNameOf dos_ = nullptr;
};

// A fresh file in the temporary folder, made empty; kept there unless `keep` is false.
std::wstring FreshTempFile(bool keep) {
  wchar_t folder[MAX_PATH] = {}, name[MAX_PATH] = {};
  if (!GetTempPathW(MAX_PATH, folder) || !GetTempFileNameW(folder, L"qbb", 0, name)) return {};
  if (!keep) DeleteFileW(name);
  return name;
}

FileHandle OpenShared(const std::wstring& path) {
  return FileHandle(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, 0, nullptr));
}

// Copies what the output file holds beyond what was copied so far to the error stream.
void CopyNewOutput(HANDLE output, HANDLE error_stream) {
  char buffer[16384];
  DWORD got = 0;
  while (ReadFile(output, buffer, sizeof buffer, &got, nullptr) && got > 0) {
    DWORD written = 0;
    WriteFile(error_stream, buffer, got, &written, nullptr);
  }
}

// Copies the encoder's output as it comes until the relay's status file is there, then the rest;
// gives the exit code the status file holds.
int RelayUntilEnded(const std::wstring& output_file, const std::wstring& status_file) {
  int code = -1;
  {
    const FileHandle output = OpenShared(output_file);
    HANDLE error_stream = GetStdHandle(STD_ERROR_HANDLE);
    for (bool ended = false; !ended;) {
      const FileHandle status = OpenShared(status_file);
      ended = static_cast<bool>(status);
      if (ended) {
        char text[32] = {};
        DWORD got = 0;
        ReadFile(status.get(), text, sizeof text - 1, &got, nullptr);
        code = std::atoi(text);
      }
      // Once the status is there, this copies the rest.
      if (output) CopyNewOutput(output.get(), error_stream);
      if (!ended) Sleep(20);
    }
  }
  DeleteFileW(status_file.c_str());
  DeleteFileW(output_file.c_str());
  return code;
}

}  // namespace

int main() {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (!argv) return Fail("cannot read the command line");
  const Names names;
  if (!names.Present()) return Fail("not running under Wine");
  const std::wstring relay = names.Dos(QB_BRIDGE_RELAY);
  const std::wstring status_file = FreshTempFile(false), output_file = FreshTempFile(true);
  const std::wstring status_unix = status_file.empty() ? L"" : names.Unix(status_file);
  const std::wstring output_unix = output_file.empty() ? L"" : names.Unix(output_file);
  if (relay.empty() || status_unix.empty() || output_unix.empty()) return Fail("cannot name the relay or its files");

  std::wstring command = Quoted(relay) + L" " + Quoted(status_unix) + L" " + Quoted(output_unix) + L" " +
                         Quoted(Widen(QB_REAL_FFMPEG));
  for (int i = 1; i < argc; ++i) {
    std::wstring arg = argv[i];
    if (IsAbsoluteWindowsPath(arg)) {
      arg = names.Unix(arg);
      if (arg.empty()) return Fail("cannot turn an argument into a Linux path");
    }
    command += L" " + Quoted(arg);
  }
  LocalFree(argv);

  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(relay.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
    return Fail("cannot start the encoder");
  const KernelHandle process(pi.hProcess), thread(pi.hThread);  // none under Wine; closed if there are
  return RelayUntilEnded(output_file, status_file);
}
