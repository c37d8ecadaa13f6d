#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "play/description.h"
#include "play/levels.h"
#include "play/search.h"

// The command line of `twoply`, parsed with CLI11 into plain values with
// every default already filled in, so that the rest of the program never asks
// whether an option was given.

enum class ColorMode { Auto, Always, Never };

// The name a side gets unless given one, from who plays the two sides:
// "You" and "Computer" against each other, else "Player 1", "Computer 2".
std::string defaultName(const bool computer[2], int side);

// The deepest brain size accepted: past it a four-in-a-row move takes hours.
const int kMaxBrainSize = 20;

// The most time a computer may be given for one move (--time, and the match
// players' time:SECONDS): an hour, past which no game would end.
const double kMostMoveSeconds = 3600;

// Reads the whole of `text` as a time for one move: a number of seconds
// above 0 and at most kMostMoveSeconds. False, and `seconds` untouched,
// otherwise.
bool readMoveSeconds(const std::string& text, double& seconds);

// The shortest spelling of a number of seconds, as the command lines take
// it back: "0.5", "2", "0.002".
std::string secondsArgument(double seconds);

// Where a match goes on (--resume, as a continue: line gives it): its game
// `game` (from 1) is the one the --moves record belongs to, the openings of
// the games after it are those of a match that began with a --moves game
// (afterMoves) or not, and the score so far.
struct MatchResume {
    int game = 0;  // 0: no --resume, the match starts at its first game
    bool afterMoves = false;
    int wins[2] = {0, 0};  // by player: the first, the second
    int draws = 0;
};

// "4,1,2,1,0": game, afterMoves, the wins and the draws, as --resume takes it.
std::string resumeArgument(const MatchResume& resume);

// Reads "GAME,AFTER,WINS1,WINS2,DRAWS" (resumeArgument's form) for a match
// of `games`: the games before GAME are exactly those the score counts.
// False, and `resume` untouched, otherwise.
bool readResume(const std::string& text, int games, MatchResume& resume);

struct Options {
    twoply::GameKind game = twoply::GameKind::Four;
    // Index 0 is the first player (slot 0, who starts the first game),
    // index 1 the second.
    bool computer[2] = {false, true};
    int brainSize[2] = {0, 0};
    std::string name[2];  // cleaned (printable()), so printing them sends no control bytes
    twoply::SearchKind search = twoply::SearchKind::AlphaBeta;
    int games = 1;
    std::string moves;  // as typed; read as the game's record by readRecord
    bool step = false;  // show the --moves game one move at a time
    ColorMode color = ColorMode::Auto;
    bool quiet = false;
    bool analyze = false;
    // The computers' time for each move, in seconds (--time): the
    // time-bounded move instead of one search at the brain size, or the
    // expert's time (twoply::kExpertDefaultSeconds unless given, or its
    // level's). 0 for an exact search without --time.
    double seconds = 0;
    // With seconds: whether brainSize[side] caps that computer's iterative
    // depth (given with --brain, --brain1 or --brain2), rather than only
    // being the brain size of its hints (which the expert, searching by
    // time, does not use).
    bool depthCapped[2] = {false, false};
    // The threads the expert searches each move on (--threads).
    int threads = 1;
    // The --level given, 1..twoply::levels().size(); 0 when none was. A level
    // sets the search and both brain sizes (play/levels.h).
    int level = 0;
    MatchResume resume;
};

// What parseOptions decided: go on and play, or stop with an exit code.
struct OptionsOutcome {
    bool run = false;
    int exitCode = 0;
};

// The exit code of a usage error (and of an invalid --moves string).
const int kUsageExit = 2;

// The most games one command plays, a game or a match (--games).
const int kMostGames = 1000000;

// Parses the arguments after the program name. --help and --version print to
// `out` and stop with 0; a usage error prints one line to `err`, in the
// program's words (app/usage.h), and stops with kUsageExit. `--moves` is
// only stored here; its check needs the game.
OptionsOutcome parseOptions(const std::vector<std::string>& args, Options& options,
                            std::ostream& out, std::ostream& err);

// A note for the player before the game starts, when a computer's first
// move at its brain size takes more than a few seconds by the first-move
// times measured for each game and search (no search is run to find out);
// empty when none does, or when --time bounds every move. One line, without
// its newline.
std::string longSearchWarning(const Options& options);

// The version the build was configured with, e.g. "0.1.0".
const char* programVersion();
