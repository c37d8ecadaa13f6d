#include "app/gamesession.h"

#include <sstream>
#include <string>
#include <vector>

#include "app/board.h"
#include "app/moves.h"
#include "app/output.h"
#include "app/text.h"
#include "play/record.h"

namespace gamesession {

void Session::say(const std::string& line) {
    out << fitted(line);
}

// A line read from a file or a pipe is shown after its prompt, cleaned, as
// a terminal would show it typed, and cut to what the prompt's line leaves.
void Session::echoLine(const std::string& prompt, const std::string& line) {
    if (!echo) {
        return;
    }
    const std::size_t ellipsis = 3;
    const std::size_t room = kLineWidth - std::min(kLineWidth, visibleWidth(prompt));
    const std::size_t limit = room > ellipsis ? std::min(kQuoteLimit, room - ellipsis) : 0;
    out << printable(line, limit) << "\n";
}

void Session::showBoard() {
    BoardStyle style;
    style.color = color;
    style.firstMover = game.firstMover();
    style.hasLast = game.hasLastMove();
    style.last = game.lastMove();
    style.winning = game.winningCells();
    out << drawBoard(rules(), game.state(), style);
}

// "O (Computer) plays column 4 (score 13, 0.09 s)"
void Session::showMove(int mover, int number, const std::string& details) {
    say(tag(mover) + " plays " + rules().moveNoun() + " " + std::to_string(number) + details);
}

// "Column 4 is full: choose another column.", "Cell 5 is taken: choose a
// free cell."
void Session::showRefused(int number) {
    const std::string move = capitalised(rules().moveNoun()) + " " + std::to_string(number);
    switch (rules().shape) {
        case twoply::MoveShape::Column:
            say(move + " is full: choose another column.");
            return;
        case twoply::MoveShape::Cell:
            say(move + " is taken: choose a free cell.");
            return;
    }
}

// "X (You)", the letter coloured like the board's pieces.
std::string Session::tag(int id) {
    return letter(id) + " (" + player(id).getName() + ")";
}

std::string Session::letter(int id) {
    return sideTag(id, game.firstMover(), color);
}

std::string Session::describe(int id) {
    Player& described = player(id);
    std::string text = letter(id) + " = " + described.getName();
    if (!described.getAI()) {
        return text + " (human)";
    }
    if (options.level > 0) {
        return text + " (computer, level " + std::to_string(options.level) + " " +
               twoply::levelText(twoply::levels()[static_cast<std::size_t>(options.level - 1)]) +
               ")";
    }
    text += std::string(" (computer, ") + twoply::searchTitle(options.search);
    if (options.seconds == 0) {
        return text + ", brain " + std::to_string(described.getBrainsize()) + ")";
    }
    text += ", " + secondsArgument(options.seconds) + " s a move";
    if (options.depthCapped[id]) {
        text += " up to brain " + std::to_string(described.getBrainsize());
    }
    return text + ")";
}

// "score 13 for O", "score 2044 for O: O wins within 9 moves", "score
// 999993 for O: O wins in 7 moves": a score is always the mover's, and says
// so. An exact search's line lies within the depth a time-bounded move
// reached, else the mover's brain size.
std::string Session::scoreText(long score, bool proven, int mover, int depth) {
    const int seen = depth > 0 ? depth : player(mover).getBrainsize();
    const std::string words = verdictWords(rules(), score, proven, sidesOf(mover, seen));
    return "score " + std::to_string(score) + " for " + letter(mover) +
           (words.empty() ? "" : ": " + words);
}

// For each move number of the side to move, what playing it settles at
// once: the mover's win, a full board, or a reply that wins for the
// opponent; "" where nothing is settled within a move. The game is played
// forward and back, so its state is lent anew afterwards.
std::vector<std::string> Session::immediateWords(int mover) {
    std::vector<std::string> words(static_cast<std::size_t>(rules().moveCount() + 1));
    const std::string opponent = letter(opponentOf(mover));
    for (int number : game.legalMoves()) {
        std::string& said = words[static_cast<std::size_t>(number)];
        game.play(number);
        if (game.outcome().kind == twoply::OutcomeKind::Win) {
            said = letter(mover) + " wins with this move";
        } else if (game.outcome().isOver()) {
            said = "draw: the board is full";
        } else {
            for (int reply : game.legalMoves()) {
                game.play(reply);
                const bool lost = game.outcome().kind == twoply::OutcomeKind::Win;
                game.undo();
                if (lost) {
                    said = "loses: " + opponent + " wins with the next move";
                    break;
                }
            }
        }
        game.undo();
    }
    return words;
}

}  // namespace gamesession
