#include "app/gamesession.h"

#include <sstream>
#include <string>
#include <vector>

#include "app/moves.h"
#include "app/text.h"

namespace gamesession {

Ending Session::playGame(int number) {
    const bool stepping = number == firstIndex() && options.step;
    startGame(number % kSlots, stepping ? std::vector<int>() : startOf(number));
    if (!quiet) {
        showHeading(number);
        showBoard();
    }
    if (stepping) {
        const Ending stepped = stepThrough();
        if (stepped != Ending::Going) {
            return stepped;
        }
    }
    startLength = game.moves().size();
    while (!game.outcome().isOver()) {
        const int mover = game.toMove();
        const Ending turn = player(mover).getAI() ? computerTurn(mover) : humanTurn(mover);
        if (turn != Ending::Going) {
            return turn;
        }
        if (!out) {
            return Ending::OutputFailed;
        }
    }
    showResult();
    return Ending::Finished;
}

// Prompts until the human plays a move the game accepts; undo and hint keep
// the same human at the prompt.
Ending Session::humanTurn(int mover) {
    while (true) {
        const std::string prompt = tag(mover) + ", your " + rules().moveNoun() + " (1-" +
                                   std::to_string(rules().moveCount()) +
                                   ", u undo, h hint, q quit): ";
        std::string line;
        Ending ended = Ending::Going;
        const LineRead read = ask(prompt, line, ended);
        if (read == LineRead::End || read == LineRead::Interrupted) {
            return ended;
        }
        if (read == LineRead::TooLong) {
            say("That line is too long (over " + std::to_string(kLineLimit) +
                " characters): type a " + rules().moveNoun() + " 1 to " +
                std::to_string(rules().moveCount()) + ", u, h or q.");
            continue;
        }
        const Command command = parseInputLine(options.game, line);
        switch (command.kind) {
            case CommandKind::Invalid:
                say(command.problem);
                break;
            case CommandKind::Quit:
                return Ending::Quit;
            case CommandKind::Undo:
                // Between two humans the other side is to move again: its
                // prompt comes from the game's loop.
                if (undo(mover) && game.toMove() != mover) {
                    return Ending::Going;
                }
                break;
            case CommandKind::Hint:
                if (!hint(mover)) {
                    return Ending::Interrupted;
                }
                break;
            case CommandKind::Move:
                if (game.play(command.number)) {
                    if (!quiet) {
                        showBoard();
                    }
                    return Ending::Going;
                }
                showRefused(command.number);
                break;
        }
    }
}

// Reads the answer to a prompt and echoes it. The output so far goes out
// first: a line editor writes its prompt by itself, past this stream's
// buffer. A read that brought no line sets how the session ends: the input
// ended (the prompt's line is ended first), or a signal came before the
// wait (the unfinished game's line is written).
LineRead Session::ask(const std::string& prompt, std::string& line, Ending& ended) {
    const std::string ending = "\n" + unfinished(kInterruptedWhy);
    out.flush();
    const LineRead read = reader.read(prompt, line, interruptions, ending);
    if (read == LineRead::Interrupted) {
        out << ending;
        ended = Ending::Interrupted;
    } else if (read == LineRead::End) {
        out << "\n";
        ended = Ending::EndOfInput;
    } else {
        echoLine(prompt, line);
    }
    return read;
}

// Back to the human's previous turn: against the computer the answer and
// the human's own move, between two humans the last move. The moves of the
// game's start stay. False when there was nothing to take back.
bool Session::undo(int mover) {
    const bool againstComputer = player(opponentOf(mover)).getAI();
    const std::size_t count = againstComputer ? 2 : 1;
    if (game.moves().size() < startLength + count) {
        if (startLength > 0) {
            say("Nothing to undo: the game starts from the --moves position.");
        } else {
            say(againstComputer ? "Nothing to undo: you have not moved yet."
                                : "Nothing to undo: no move has been played yet.");
        }
        return false;
    }
    game.undo(count);
    say(count == 1 ? "Took back the last move." : "Took back the last 2 moves.");
    showBoard();
    return true;
}

// False when a signal came before the search: the ending is written.
bool Session::hint(int mover) {
    const std::string ending = unfinished(kInterruptedWhy);
    twoply::RootAnalysis analysis;
    bool begun = false;
    {
        SearchScope scope(keyboard, out, activity, "looking for a hint", interruptions, ending);
        begun = scope.begun();
        if (begun) {
            analysis = analysisOf(mover);
        }
    }
    if (!begun) {
        out << ending;
        return false;
    }
    out << analysisTable(rules(), analysis, sidesOf(mover, player(mover).getBrainsize()),
                         immediateWords(mover));
    say("Hint: " + std::string(rules().moveNoun()) + " " +
        std::to_string(rules().numberOf(analysis.choice)));
    return true;
}

}  // namespace gamesession
