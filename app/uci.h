#pragma once

#include <istream>
#include <ostream>

// `twoply uci`: the program as an engine that match tools and GUIs run,
// speaking UCI on standard input and output, with the games as the
// variants those tools name (UCI_Variant: each description's variant, such
// as "tictactoe"), positions in FEN with a reserve and moves as drops
// (play/notation.h). docs/uci.md shows the whole protocol as it is spoken.
//
// Commands: uci, isready, ucinewgame, setoption, position (startpos or fen,
// then moves), go (movetime, wtime/btime/winc/binc/movestogo, depth, nodes,
// infinite), stop, quit. Anything else, and any line that cannot be read, is
// answered at most with an "info string" and never ends the engine.
//
// Threads: the caller's thread reads `in` line by line; a go starts the
// search on a thread of its own, so that stop, isready and quit are read and
// answered while it runs. Every line out is written whole and flushed, under
// one lock. The search itself: the expert by default (Hash sizes its table;
// Threads is taken for the tools that set it, the expert searching on one
// thread), or an exact search (alpha-beta or minimax at the Brain size),
// which runs to its end and cannot be stopped early. End of input is quit.
//
// Returns the program's exit code: 0.
int runUci(std::istream& in, std::ostream& out);
