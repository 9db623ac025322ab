/*
 * Wraps shell calls: opening a target with its associated program, and turning the documents
 * folder's item list into a path.
 */
#include "platform/win32/shell.h"

#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include <shellapi.h>

#include "platform/win32/item_id_list.h"

void ShellOpen(const std::string& target) {
  ShellExecuteA(nullptr, "open", target.c_str(), "", "", SW_SHOWDEFAULT);
}

std::string DocumentsFolder() {
  LPITEMIDLIST found = nullptr;
  SHGetSpecialFolderLocation(nullptr, CSIDL_PERSONAL, &found);
  const ItemIdList list(found);
  char path[MAX_PATH + 1] = {};  // 261 characters
  // When the lookup fails, the path stays zeroed and the result is empty.
  if (list) SHGetPathFromIDListA(list.get(), path);
  path[MAX_PATH] = '\0';
  return path;
}
