#pragma once
// A slow file operation (a flush of a large file can take seconds) run on a thread of its own,
// while the caller's thread goes on answering.
#include <functional>

#include "platform/fs/file_system.h"

// The failure's text when the caller ended the wait.
extern const char kWaitEnded[];

// Runs work on its own thread and, until it is done, while_waiting on the caller's thread every
// few milliseconds; in place when no thread can be had or there is nothing to run meanwhile.
// What work returns; a failure with its text when work throws. When while_waiting returns false
// the wait ends at once with kWaitEnded and the work runs on to its end alone: it must own
// everything it uses.
FileResult RunBesideCaller(std::function<FileResult()> work, const std::function<bool()>& while_waiting);
