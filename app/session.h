#pragma once

#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "app/input.h"
#include "app/interrupts.h"
#include "app/keyboard.h"

// The whole `twoply` program behind main(): options, the --moves check, and
// the games or the analysis, reading a human's lines from `in` (or the
// terminal's reader) and writing the boards, prompts and results to `out`
// and faults to `err`. Keeps no state between calls, so tests can run it
// in-process as often as they like.
// `twoply match ...` runs the match subcommand instead (app/matchcommand.h).

// What the program knows of where it runs; main() fills it from the real
// streams and environment, tests fill it as they need. Everything it points
// to is lent for the length of runTwoply.
struct Terminal {
    bool outputIsTerminal = false;  // colour (under --color auto) and the activity indicator
    bool inputIsTerminal = false;   // when false, typed lines are echoed after the prompt
    bool noColor = false;           // NO_COLOR is set, or TERM=dumb: no colour under --color auto
    // The program as it was started (argv[0] as typed): the printed
    // replay: and continue: commands start with it.
    std::string program = "twoply";
    // Held for the length of every search; lent by main() when the input is
    // a terminal, null otherwise.
    Keyboard* keyboard = nullptr;
    // Where the human's lines come from; null: `in`, through a
    // StreamReader.
    LineReader* reader = nullptr;
    // Told of every wait, so that a signal can end the program there (and
    // how); null: nothing is told.
    Interruptions* interruptions = nullptr;
};

// Exit codes besides kUsageExit (options.h).
const int kFinishedExit = 0;      // every game finished, the analysis printed, or q typed
const int kInputEndedExit = 1;    // the input ended while a human was to move
const int kInternalExit = 3;      // the search returned a move the game refuses
const int kOutputFailedExit = 4;  // a write to `out` failed: one line says so on `err`
// A signal ended the program between two waits: it has written its ending,
// and main() then ends by that signal (SignalWatcher::endByHeldSignal).
const int kInterruptedExit = 5;
const int kOutOfMemoryExit = 6;  // an allocation failed: one line says so on `err`

// Runs the program on the arguments after its name; returns the exit code.
int runTwoply(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
              std::ostream& err, const Terminal& terminal);
