#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "match/fault.h"
#include "play/description.h"

namespace twoply {

// Openings files: a match's own openings in place of the built-in ones
// (play/openings.h), one record a line.

// The largest openings file read: far more openings than a match can play.
const std::size_t kMostOpeningsBytes = std::size_t{16} << 20;

// Reads an openings file of the game: one record a line, blanks
// around it ignored; blank lines and lines starting with '#' are skipped.
// An opening must be a record of the game (readRecord) that leaves the game
// going. On the first one that is not (BadOpening, OpeningEnds, with its
// line), or when there is none at all (NoOpening), returns false and fills
// `fault`, its `file` the `name`.
bool readOpenings(const GameDescription& game, const std::string& text, const std::string& name,
                  std::vector<std::string>& openings, MatchFault& fault);
bool readOpenings(GameKind kind, const std::string& text, const std::string& name,
                  std::vector<std::string>& openings, MatchFault& fault);

}  // namespace twoply
