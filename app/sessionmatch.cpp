#include "app/gamesession.h"

#include <sstream>
#include <string>
#include <vector>

#include "app/board.h"
#include "app/command.h"
#include "app/text.h"
#include "play/openings.h"
#include "play/record.h"

namespace gamesession {

// 1. The first player starts the odd games, the second the even ones.
// 2. A game ends finished, or the whole match stops on q, end of input, a
//    signal, a move the game refuses or output that cannot be written.
int Session::play() {
    const MatchResume& resume = options.resume;
    finished = firstIndex();
    draws = resume.draws;
    for (int side = 0; side < kSlots; ++side) {
        player(side).incrementScore(resume.wins[side]);
    }
    for (index = firstIndex(); index < options.games; ++index) {
        switch (playGame(index)) {
            case Ending::Going:
            case Ending::Finished:
                break;
            case Ending::Stopped:
                return kFinishedExit;
            case Ending::Quit:
                out << unfinished(kQuitWhy);
                return kFinishedExit;
            case Ending::EndOfInput:
                out << unfinished(kEndOfInputWhy);
                return kInputEndedExit;
            case Ending::Interrupted:
                return kInterruptedExit;
            case Ending::Failed:
                return kInternalExit;
            case Ending::OutputFailed:
                return kOutputFailedExit;
        }
        ++finished;
        if (options.games > 1) {
            say(scoreLine());
        }
        if (!out) {
            return kOutputFailedExit;
        }
    }
    return kFinishedExit;
}

// Game 0 and game 1 start the odd and even games (play()); so the games that
// share an opening are a pair with the colours swapped, counted after the
// --moves game if there is one. A resumed match's first game is the one in
// progress, and its schedule is the one it was stopped in.
std::vector<int> Session::startOf(int number) const {
    const bool fromMoves = !opening.empty() || options.step;
    if (number == firstIndex() && fromMoves) {
        return opening;
    }
    if (anyHuman() || options.games == 1) {
        return std::vector<int>();
    }
    const std::vector<std::string>& openings = twoply::builtinOpenings(options.game);
    const int shift = options.resume.game > 0 ? options.resume.afterMoves : fromMoves;
    const std::size_t pair = static_cast<std::size_t>(std::max(0, number - shift)) / 2;
    return twoply::readRecord(options.game, openings[pair % openings.size()]).moves;
}

void Session::startGame(int firstMoverId, const std::vector<int>& start) {
    game.restart(firstMoverId);
    for (int number : start) {
        game.play(number);
    }
}

// On one line where it fits, else the title over one line per side.
void Session::showHeading(int number) {
    if (number > 0) {
        out << "\n";  // sets the games of a match apart
    }
    std::string title = capitalised(rules().title);
    if (options.games > 1) {
        title += ", game " + std::to_string(number + 1) + " of " + std::to_string(options.games);
    }
    const std::string x = describe(game.firstMover());
    const std::string o = describe(opponentOf(game.firstMover()));
    const std::string line = title + ": " + x + ", " + o;
    if (visibleWidth(line) <= kLineWidth) {
        out << line << "\n";
        return;
    }
    out << title << ":\n";
    say("  " + x);
    say("  " + o);
}

void Session::showResult() {
    const twoply::Outcome& outcome = game.outcome();
    std::string result = "Result: ";
    if (outcome.kind == twoply::OutcomeKind::Win) {
        player(outcome.winner).incrementScore(1);
        result += tag(outcome.winner) + " wins";
    } else {
        ++draws;
        result += "draw";
    }
    result += " after " + counted(static_cast<long>(game.moves().size()), "move") + ": ";
    if (outcome.kind == twoply::OutcomeKind::Win) {
        result += winningLineText(rules(), game.winningCells(), game.lastMove());
    } else {
        result += "the board is full";
    }
    say(result + ".");
    out << "replay: " << gameCommand(program, options, game) << "\n";
}

// The score of the games the match has finished.
std::string Session::scoreLine() {
    return "Score after " + std::to_string(finished) + " of " + counted(options.games, "game") +
           ": " + player(0).getName() + " " + std::to_string(player(0).getScore()) + ", " +
           player(1).getName() + " " + std::to_string(player(1).getScore()) + ", draws " +
           std::to_string(draws);
}

// Why and where the game stopped, the command that plays on from there (in
// a match the rest of it, with its schedule and score), and a match's score
// so far.
std::string Session::unfinished(const char* why) {
    std::ostringstream text;
    text << fitted(std::string(why) + ": the game stops unfinished after " +
                   counted(static_cast<long>(game.moves().size()), "move") + ".");
    if (options.games > 1) {
        MatchResume resume;
        resume.game = index + 1;
        resume.afterMoves =
            options.resume.game > 0 ? options.resume.afterMoves : !opening.empty() || options.step;
        resume.wins[0] = player(0).getScore();
        resume.wins[1] = player(1).getScore();
        resume.draws = draws;
        text << "continue: " << matchCommand(program, options, game, resume) << "\n"
             << fitted(scoreLine());
    } else {
        text << "continue: " << gameCommand(program, options, game) << "\n";
    }
    return text.str();
}

}  // namespace gamesession
