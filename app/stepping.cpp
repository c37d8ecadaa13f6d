#include "app/gamesession.h"

#include <sstream>
#include <string>
#include <vector>

#include "app/command.h"
#include "app/moves.h"
#include "app/text.h"

namespace gamesession {

// The --moves game shown from its first move, one move a line typed: Enter
// shows the next, b goes back one, q stops there: where the record goes on
// to its end, the game was never unfinished, so q says where it ended and
// how to see it again instead of how to play on.
Ending Session::stepThrough() {
    twoply::Game whole(options.game, game.firstMover());
    for (int number : opening) {
        whole.play(number);
    }
    while (game.moves().size() < opening.size()) {
        const std::size_t shown = game.moves().size();
        const std::string prompt = "Move " + std::to_string(shown + 1) + " of " +
                                   std::to_string(opening.size()) +
                                   " (Enter shows it, b back, q quit): ";
        std::string line;
        Ending ended = Ending::Going;
        const LineRead read = ask(prompt, line, ended);
        if (read == LineRead::End || read == LineRead::Interrupted) {
            return ended;
        }
        switch (parseStepLine(line)) {
            case StepCommand::Next: {
                const int mover = game.toMove();
                game.play(opening[shown]);
                showMove(mover, opening[shown], "");
                showBoard();
                break;
            }
            case StepCommand::Back:
                if (shown == 0) {
                    say("Nothing to go back to: this is the start of the game.");
                    break;
                }
                game.undo();
                say("Back to the position after " + counted(static_cast<long>(shown - 1), "move") +
                    ".");
                showBoard();
                break;
            case StepCommand::Quit:
                if (!whole.outcome().isOver()) {
                    return Ending::Quit;
                }
                say((shown == 0 ? std::string("Stopped at the start")
                                : "Stopped at move " + std::to_string(shown) + " of " +
                                      std::to_string(opening.size())) +
                    "; the game ended at move " + std::to_string(opening.size()) + ".");
                out << "replay: " << gameCommand(program, options, whole) << "\n";
                return Ending::Stopped;
            case StepCommand::Invalid:
                say("Press Enter for the next move, or type b to go back or q to quit.");
                break;
        }
    }
    return Ending::Going;
}

}  // namespace gamesession
