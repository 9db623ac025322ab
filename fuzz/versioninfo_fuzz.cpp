// Feeds arbitrary bytes to the version-block walker: it must fail cleanly, never read past them.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "platform/error.h"
#include "versioninfo/u_versioninfo.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The walker counts alignment from the first byte, as a pinned resource begins on a 32-bit boundary;
  // a copy of exactly the input's size also lets the sanitizer see the smallest over-read.
  auto bytes = std::make_unique<std::uint8_t[]>(size);
  std::memcpy(bytes.get(), data, size);
  TVersionInfo info({bytes.get(), size});
  for (const char* key : {"ProductName", "FileVersion", "productname", "Translation"}) {
    try {
      info.GetValue(key);
    } catch (const Error&) {
    }
  }
  return 0;
}
