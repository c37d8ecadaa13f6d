#pragma once

#include <string>
#include <utility>
#include <vector>

#include "play/description.h"
#include "play/gameloop.h"

// An outside engine as a player of `twoply match`: a program that speaks UCI
// on its standard input and output, as `twoply uci` does (app/uci.h).
//
// Written on the match's command line as
//   engine:COMMAND[,SETTING]...
// COMMAND is split into words as splitCommand (app/process.h) does, without
// a shell; a comma inside quotes stays in the command. The settings:
//   time=SECONDS        "go movetime" a move (the default: 1 second)
//   tc=BASE+INC         a whole-game clock instead: BASE seconds for the
//                       game, INC added after each move ("go wtime ...")
//   option.NAME=VALUE   "setoption name NAME value VALUE" before each game
//   margin=SECONDS      how far past its time an engine may answer (0.5)
//
// Each game starts the command afresh (a process of its own, so games at
// once share nothing), and for each move sends the position from the empty
// board ("position startpos moves P@d1 ...") and a "go", and reads
// "bestmove". The engine loses the game (MoverForfeit, with the reason in
// the records file) when it does not answer "uciok" and "readyok" within
// kEngineStartSeconds, does not offer the game as a UCI_Variant, exits or
// closes its output, gives no bestmove within its time and the margin, runs
// out of its clock, or names a move that is unreadable or illegal. The
// process is killed and reaped at the end of its game, whatever happened.

// How long an engine may take to start and to answer "isready".
inline constexpr double kEngineStartSeconds = 10;

struct EngineSettings {
    std::string command;                                       // as typed
    std::vector<std::string> argv;                             // its words
    std::vector<std::pair<std::string, std::string>> options;  // in the order given
    double moveSeconds = 1;                                    // go movetime
    double clockSeconds = 0;  // above 0: a game clock of this many seconds
    double incrementSeconds = 0;
    double marginSeconds = 0.5;
    double startSeconds = kEngineStartSeconds;
};

// Reads the text after "engine:". False with one line in `error`.
bool parseEngineSettings(const std::string& text, EngineSettings& settings, std::string& error);

// A mover that plays through a fresh process of the engine; the process
// starts at the mover's first move, which tells the game by the board's
// size, and ends with the mover (its last copy). Copies share the process,
// so they must not move at once.
twoply::Mover engineMover(const EngineSettings& settings);
