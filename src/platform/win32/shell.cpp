#include "platform/win32/shell.h"

#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include <shellapi.h>

namespace {

// The shell's item list, freed with the task allocator.
class ItemIdList {
 public:
  ItemIdList() = default;
  ~ItemIdList() { CoTaskMemFree(list_); }
  ItemIdList(const ItemIdList&) = delete;
  ItemIdList& operator=(const ItemIdList&) = delete;
  LPITEMIDLIST* Out() { return &list_; }
  LPCITEMIDLIST Get() const { return list_; }

 private:
  LPITEMIDLIST list_ = nullptr;
};

}  // namespace

void ShellOpen(const std::string& target) {
  ShellExecuteA(nullptr, "open", target.c_str(), "", "", SW_SHOWDEFAULT);
}

std::string DocumentsFolder() {
  ItemIdList list;
  SHGetSpecialFolderLocation(nullptr, CSIDL_PERSONAL, list.Out());
  char path[MAX_PATH + 1] = {};  // 261 characters
  if (list.Get()) SHGetPathFromIDListA(list.Get(), path);
  path[MAX_PATH] = '\0';
  return path;
}
