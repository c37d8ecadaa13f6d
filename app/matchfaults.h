#pragma once

#include <string>

#include "match/fault.h"

// The terminal's words for what the match machinery refuses (match/fault.h):
// one line each, without its newline, in the words `twoply match` prints
// after "twoply match: " or an option's name.

// "book.txt:2: column 1 is full at position 13", "a.json: cannot be read
// (No such file or directory)", "cannot merge: game 5 is in both a.json and
// b.json", "elo0 must be below elo1"; empty for no fault. What a JSON
// parser quoted is made printable and cut to a line's length.
std::string matchFaultText(const twoply::MatchFault& fault);

// "game", "players", "openings", "seed", "number of games": the field of a
// match's identity in which two matches differ; empty for none.
std::string identityFieldWord(twoply::IdentityField field);
