#pragma once

#include <istream>
#include <ostream>
#include <string>
#include <vector>

// `twoply solve [GAME] [MOVES ...]`: each position's value under best play
// (play/solve.h), one line a position, for the records given or, with none,
// for each line of `in`. A line is tab-separated:
//   MOVES  VALUE  PLIES  BEST  [MOVE:VALUE:PLIES ...]
// the record as given, win, draw or loss for the side to move, the plies to
// the end (- under --weak), the best moves' numbers in ascending order without
// separators, and under --all every legal move's own value. A position the
// time ran out on says "unknown"; a line that is no position of the game says
// "error" and why, and the next line is read. --json writes one JSON object a
// line instead. The help shows every option and the exit codes.

const char* const kSolveCommand = "solve";

// Exit codes besides those of app/session.h and kUsageExit.
const int kUnreadPositionExit = 1;  // a line or word was no position of the game
const int kUnsolvedExit = 7;        // the time ran out on a position (and none was unread)

// Runs the subcommand on the arguments after "solve"; returns the exit code.
int runSolveCommand(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                    std::ostream& err);
