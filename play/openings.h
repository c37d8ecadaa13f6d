#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "play/description.h"

namespace twoply {

// Openings: the records a match's games start from (one digit a move, player
// 0 first; play/record.h).

// Four in a row: 100 openings of four moves (1-based column digits), distinct
// also when one is the left-right mirror of another or reaches the same board
// in another order, and balanced: the side to move scores close to 0 with
// the library's own alpha-beta search at brain size 8. Made by
// tests/tools/make_openings.cpp (play/fouropenings.cpp says how).
const std::vector<std::string>& builtinFourOpenings();

// Tic-tac-toe: the three first moves that differ up to the board's
// symmetries, a corner (1), an edge (2) and the centre (5). All nine would
// weight the corners and edges four times as much as the centre.
const std::vector<std::string>& builtinTicTacToeOpenings();

// Four in a row on the classic 7x6 board: 100 openings of four moves,
// distinct and balanced as four in a row's are, by the same tool
// (play/classicopenings.cpp says how).
const std::vector<std::string>& builtinClassicOpenings();

// The built-in openings of a game: its description's list.
const std::vector<std::string>& builtinOpenings(GameKind kind);

// The largest openings file read: far more openings than a match can play.
const std::size_t kMostOpeningsBytes = std::size_t{16} << 20;

// Reads an openings file of the game: one record a line, blanks
// around it ignored; blank lines and lines starting with '#' are skipped.
// An opening must be a record of the game (readRecord) that leaves the game
// going. On the first one that is not, or when there is none at all, returns
// false and sets `error` to one line: "NAME:LINE: what is wrong at which
// position" or "NAME: ...".
bool readOpenings(const GameDescription& game, const std::string& text, const std::string& name,
                  std::vector<std::string>& openings, std::string& error);
bool readOpenings(GameKind kind, const std::string& text, const std::string& name,
                  std::vector<std::string>& openings, std::string& error);

}  // namespace twoply
