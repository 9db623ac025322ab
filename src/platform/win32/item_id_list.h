#pragma once
// A shell item list (a PIDL) that the shell handed out: freed with the task allocator when the
// owner goes.
#include <windows.h>
#include <shlobj.h>

#include "platform/win32/unique_handle.h"

struct ItemIdListTraits {
  using Value = LPITEMIDLIST;
  static Value None() { return nullptr; }
  static void Close(Value list) { CoTaskMemFree(list); }
};
using ItemIdList = UniqueHandle<ItemIdListTraits>;
