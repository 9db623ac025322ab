#pragma once
// A control's accessible object, asked from outside through AccessibleObjectFromWindow, the way
// assistive technology asks. Every answer is carried across by COM, so it reads the same from a
// program whose memory this process cannot see (a 32-bit program under emulation).
#include <windows.h>
#include <ole2.h>
#include <oleacc.h>

#include <optional>
#include <string>

namespace e2e {

// One object (or one of its simple children) as read.
struct Read {
  long role = 0;
  std::string name;
  std::optional<std::string> value;
  long state = 0;
  std::string shortcut;
};

class Reader {
 public:
  // Needs a COM apartment on the calling thread (the suite's environment makes one).
  explicit Reader(HWND hwnd);
  ~Reader();
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;
  bool ok() const { return SUCCEEDED(hr_) && object_; }
  HWND hwnd() const { return hwnd_; }

  Read Get(long id = CHILDID_SELF) const;
  // The name alone; nothing when the ask itself failed (the program gone, or its object).
  std::optional<std::string> Name(long id) const;
  long ChildCount() const;
  // The child's place on the screen, or nothing when the object gives none.
  std::optional<RECT> Location(long id) const;

 private:
  HWND hwnd_;
  HRESULT hr_ = E_FAIL;
  IAccessible* object_ = nullptr;
};

}  // namespace e2e
