#pragma once

#include <cstddef>
#include <string>

#include "match/fault.h"

namespace twoply {

// The match's files as whole texts: results, records and openings files are
// read and written through these.

// Each returns false and fills `fault` (CannotRead, CannotWrite or
// TooLarge, naming the file) on a fault. readTextFile reads at most `most`
// bytes, and refuses a longer file (or an endless one, such as /dev/zero) as
// too large for a file of its `role` before it holds more.
bool readTextFile(const std::string& path, std::size_t most, MatchFileRole role, std::string& text,
                  MatchFault& fault);
bool writeTextFile(const std::string& path, const std::string& text, MatchFault& fault);

// Writes a file so that it is never seen half written: into PATH.tmp beside
// it, flushed to the disk, then renamed over PATH. A file that is not a
// regular file (a device, a pipe) is written in place. A killed writer
// leaves the old file or the new one, and perhaps a stale PATH.tmp.
bool replaceFile(const std::string& path, const std::string& text, MatchFault& fault);

}  // namespace twoply
