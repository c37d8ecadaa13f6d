// A scripted UCI engine for the tests of outside engines in a match: it
// speaks just enough of the protocol, and fails in the one way it is told.
//
//   twoply_fake_engine MODE [MOVE] [LOG]
//
// MODE, and what happens when a go comes:
//   fixed     answers "bestmove MOVE" every time (a cheat once MOVE is taken)
//   garbage   answers "bestmove MOVE" too, MOVE being whatever the test gave
//   crash     dies by SIGKILL
//   exit3     exits with code 3
//   hang      never answers
//   silent    never says uciok
//   novariant says uciok without a UCI_Variant option
// LOG, when given, gets every line the engine reads, one a line.
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include <unistd.h>

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "fixed";
    const std::string move = argc > 2 ? argv[2] : "P@a1";
    std::ofstream log;
    if (argc > 3) {
        log.open(argv[3], std::ios::app);
    }
    std::string line;
    while (std::getline(std::cin, line)) {
        if (log.is_open()) {
            log << line << std::endl;
        }
        if (line == "uci") {
            if (mode == "silent") {
                continue;
            }
            std::cout << "id name fake\n";
            if (mode != "novariant") {
                std::cout << "option name UCI_Variant type combo default four var four var "
                             "tictactoe\n";
            }
            std::cout << "uciok" << std::endl;
        } else if (line == "isready") {
            std::cout << "readyok" << std::endl;
        } else if (line.compare(0, 2, "go") == 0) {
            if (mode == "crash") {
                raise(SIGKILL);  // as a crash ends it, and with no core or report
            }
            if (mode == "exit3") {
                return 3;
            }
            if (mode == "hang") {
                continue;
            }
            std::cout << "info depth 1 score cp 7\nbestmove " << move << std::endl;
        } else if (line == "quit") {
            return 0;
        }
    }
    // A hung engine does not notice its input closing either: only a kill
    // ends it, as the player's timeout must.
    while (mode == "hang") {
        pause();
    }
    return 0;
}
