#include "app/optionshelp.h"

#include <iterator>

#include "app/options.h"
#include "play/description.h"
#include "play/levels.h"

using twoply::GameKind;

// What a move number names in each game: "four: a column 1..7; tictactoe:
// a cell 1..9, row by row from the top left; ...".
std::string moveNumbersText() {
    std::string text;
    for (GameKind kind : twoply::kGameKinds) {
        const twoply::GameDescription& game = twoply::descriptionOf(kind);
        text += std::string(text.empty() ? "" : "; ") + game.word + ": a " + game.moveNoun() +
                " 1.." + std::to_string(game.moveCount());
        if (game.shape == twoply::MoveShape::Cell) {
            text += ", row by row from the top left";
        }
    }
    return text;
}

namespace {

const char* const kFooterRest =
    "Exit codes: 0 the game or match finished (or q was typed), 1 the input ended before the "
    "game did, 2 a usage error or an invalid --moves string, 4 the output could not be "
    "written. A signal that ends the program (Ctrl-C) prints the continue: line first."
    "\n"
    "To play two computer players against each other over many openings and see which is "
    "stronger: twoply match --help. To run twoply as a UCI engine for match tools and GUIs: "
    "twoply uci (docs/uci.md). To solve positions: twoply solve --help (docs/expert.md).";

}  // namespace

// One paragraph a line; the help fits each to the terminal's width.
std::string optionsFooter() {
    return "X moves first in every game; in a match the first player starts the odd games and "
           "the second player the even ones. Naming the role of one side only (--first or "
           "--second) leaves the other side human.\n"
           "At a human's turn type a move (" +
           moveNumbersText() +
           "), u to undo back to your previous turn (with two humans: the last move), h for a "
           "hint, q to quit.\n" +
           kFooterRest;
}
// "... (default: 9 for four, 8 with minimax; 9 for tictactoe; ...)".
std::string brainSizeHelp() {
    std::string defaults;
    for (GameKind kind : twoply::kGameKinds) {
        const twoply::GameDescription& game = twoply::descriptionOf(kind);
        defaults += std::string(defaults.empty() ? "" : "; ") +
                    std::to_string(game.alphaBetaBrainSize) + " for " + game.word;
        if (game.minimaxBrainSize != game.alphaBetaBrainSize) {
            defaults += ", " + std::to_string(game.minimaxBrainSize) + " with minimax";
        }
    }
    return "Moves both computers look ahead, 1 to " + std::to_string(kMaxBrainSize) +
           " (default: " + defaults + ")";
}

// "four (four in a row), tictactoe (tic-tac-toe) or classic (...)".
std::string gameHelp() {
    std::string text = "The game: ";
    const std::size_t count = std::size(twoply::kGameKinds);
    for (std::size_t i = 0; i < count; ++i) {
        const twoply::GameDescription& game = twoply::descriptionOf(twoply::kGameKinds[i]);
        text += i == 0 ? "" : i + 1 == count ? " or " : ", ";
        text += std::string(game.word) + " (" + game.title + ")";
    }
    return text;
}

// "The computers' strength, 1 to 6: 1 novice: alpha-beta, brain 1; 2 ...",
// every level in one sentence, since the help fits a description as one
// paragraph.
std::string levelHelp() {
    const std::vector<twoply::Level>& ladder = twoply::levels();
    std::string text = "The computers' strength, 1 to " + std::to_string(ladder.size()) + ":";
    for (std::size_t i = 0; i < ladder.size(); ++i) {
        text += std::string(i == 0 ? " " : "; ") + std::to_string(i + 1) + " " +
                twoply::levelText(ladder[i]);
        if (static_cast<int>(i + 1) == twoply::defaultLevel()) {
            text += " (as without --level)";
        }
    }
    return text;
}
