#pragma once
// One owner for every handle that one call closes or frees: kernel objects, files, registry keys,
// GDI objects, the shell's item lists. The traits name the handle's type, the value that means
// "none" and the call that closes it. Copies are deleted; moves hand the handle on.
#include <windows.h>

#include <utility>

template <class Traits>
class UniqueHandle {
 public:
  using Value = typename Traits::Value;

  UniqueHandle() = default;
  // Takes over a handle the caller holds.
  explicit UniqueHandle(Value value) : value_(value) {}
  ~UniqueHandle() { Reset(); }
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;
  UniqueHandle(UniqueHandle&& other) noexcept : value_(std::exchange(other.value_, Traits::None())) {}
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    if (this != &other) Reset(std::exchange(other.value_, Traits::None()));
    return *this;
  }

  Value get() const { return value_; }
  explicit operator bool() const { return value_ != Traits::None(); }
  // Closes what is held and holds `value` instead.
  void Reset(Value value = Traits::None()) {
    if (*this) Traits::Close(value_);
    value_ = value;
  }

 private:
  Value value_ = Traits::None();
};

// A kernel object that a call hands out as nullptr when it fails (a process, a thread).
struct KernelHandleTraits {
  using Value = HANDLE;
  static Value None() { return nullptr; }
  static void Close(Value handle) { CloseHandle(handle); }
};
using KernelHandle = UniqueHandle<KernelHandleTraits>;

// An open file, which CreateFile hands out as INVALID_HANDLE_VALUE when it fails.
struct FileHandleTraits {
  using Value = HANDLE;
  static Value None() { return INVALID_HANDLE_VALUE; }
  static void Close(Value handle) { CloseHandle(handle); }
};
using FileHandle = UniqueHandle<FileHandleTraits>;
