#pragma once
// How much of a file kept from an earlier Start is worth continuing. The file is sized to the
// video's whole length before its first byte, so a program that was ended in the middle leaves a
// full-length file whose tail is zeros; after a power cut, whatever the system had not yet written
// may read as zeros, in the middle too. The kept bytes end where the first page of zeros begins,
// less the zero bytes that end the page before it: a video hardly ever holds a page of zeros, and
// a prefix cut shorter only costs a fetch of those bytes again (what is kept is still proved by
// the overlap before anything is joined to it).
#include <cstdint>
#include <functional>

#include "platform/http/body_file.h"

// The bytes of a page, aligned from the file's start: what the file systems keep or lose at once.
inline constexpr int64_t kKeptPage = 4096;

// Reads the first size bytes of file in large blocks, calling go_on between them (it handles the
// window's messages); stops reading when go_on returns false, with what was found so far. Throws
// Error when the file cannot be read.
int64_t KeptLength(BodyFile& file, int64_t size, const std::function<bool()>& go_on);

// The length a kept file was sized to, when the zeros after its kept bytes show that it still is
// (a page of them or more: a file cut back to what was written ends in one only by chance); -1
// otherwise. That is the whole length of the version its bytes are of.
int64_t SizedLength(int64_t size, int64_t kept);
