/*
 * Holds one IAccessible for a window's client area, asked for once in the constructor and released
 * in the destructor. Each query first checks ok() and otherwise returns an empty answer. Text
 * arrives as a BSTR, which Narrow converts to the ANSI code page and then frees.
 */
#include "e2e/accessible_reader.h"

#include "platform/win32/guids.h"

namespace e2e {
namespace {

// The size n that comes back counts the terminating zero, so the string gets n - 1 characters, and
// an n of 0 or 1 gives "". The BSTR it is given is freed here.
std::string Narrow(BSTR text) {
  if (!text) return {};
  const int n = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string s(n > 0 ? n - 1 : 0, '\0');
  if (n > 1) WideCharToMultiByte(CP_ACP, 0, text, -1, s.data(), n, nullptr, nullptr);
  SysFreeString(text);
  return s;
}

VARIANT Child(long id) {
  VARIANT v{};
  v.vt = VT_I4;
  v.lVal = id;
  return v;
}

}  // namespace

Reader::Reader(HWND hwnd) : hwnd_(hwnd) {
  hr_ = AccessibleObjectFromWindow(hwnd, static_cast<DWORD>(OBJID_CLIENT), kIidAccessible,
                                   reinterpret_cast<void**>(&object_));
}

Reader::~Reader() {
  if (object_) object_->Release();
}

Read Reader::Get(long id) const {
  Read r;
  if (!ok()) return r;
  VARIANT v{};
  if (object_->get_accRole(Child(id), &v) == S_OK && v.vt == VT_I4) r.role = v.lVal;
  VariantClear(&v);
  if (object_->get_accState(Child(id), &v) == S_OK && v.vt == VT_I4) r.state = v.lVal;
  VariantClear(&v);
  r.name = Name(id).value_or(std::string());
  BSTR text = nullptr;
  // Only S_OK sets the value, so a control that has none reads as nullopt rather than "".
  if (object_->get_accValue(Child(id), &text) == S_OK) r.value = Narrow(text);
  text = nullptr;
  if (object_->get_accKeyboardShortcut(Child(id), &text) == S_OK) r.shortcut = Narrow(text);
  return r;
}

std::optional<std::string> Reader::Name(long id) const {
  BSTR text = nullptr;
  if (!ok() || FAILED(object_->get_accName(Child(id), &text))) return std::nullopt;
  return Narrow(text);
}

long Reader::ChildCount() const {
  long n = 0;
  // A result of -1 tells a failed ask apart from a window with no children.
  return ok() && object_->get_accChildCount(&n) == S_OK ? n : -1;
}

std::optional<RECT> Reader::Location(long id) const {
  long left = 0, top = 0, width = 0, height = 0;
  if (!ok() || object_->accLocation(&left, &top, &width, &height, Child(id)) != S_OK) return std::nullopt;
  return RECT{left, top, left + width, top + height};
}

}  // namespace e2e
