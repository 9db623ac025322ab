/*
 * Registers the shutdown reason on construction and removes it on destruction only if registering
 * succeeded.
 */
#include "platform/win32/shutdown_block.h"

ShutdownBlock::ShutdownBlock(HWND window, const wchar_t* reason)
    : window_(window), made_(ShutdownBlockReasonCreate(window, reason) != FALSE) {}

ShutdownBlock::~ShutdownBlock() {
  if (made_) ShutdownBlockReasonDestroy(window_);
}
