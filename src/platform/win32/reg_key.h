#pragma once
// An owned registry key handle: closed when the owner goes.
#include <windows.h>

#include "platform/win32/unique_handle.h"

struct RegKeyTraits {
  using Value = HKEY;
  static Value None() { return nullptr; }
  static void Close(Value key) { RegCloseKey(key); }
};

using RegKey = UniqueHandle<RegKeyTraits>;
