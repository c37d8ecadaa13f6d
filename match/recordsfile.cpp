/*
 * Formats finished games as tab-separated text, with aFirst deciding which player's name goes in
 * the X column and which in the O column.
 */
#include "match/recordsfile.h"

namespace twoply {

namespace {

const char kSeparator = '\t';

const char* resultText(const Outcome& outcome) {
    // Any outcome that is not a win gets the draw text, so `winner` is looked at only after a win.
    if (outcome.kind != OutcomeKind::Win) {
        return "1/2-1/2";
    }
    return outcome.winner == 0 ? "1-0" : "0-1";
}

}  // namespace

std::string recordsHeader() {
    return "# game\topening\tX\tO\tresult\tmoves\n";
}

std::string recordLine(const FinishedGame& game, const std::string& opening,
                       const std::string& nameA, const std::string& nameB) {
    const std::string& first = game.game.aFirst ? nameA : nameB;
    const std::string& second = game.game.aFirst ? nameB : nameA;
    std::string line = std::to_string(game.game.index);
    for (const std::string& field :
         {opening.empty() ? std::string("-") : opening, first, second,
          std::string(resultText(game.played.outcome)), game.played.moves}) {
        line += kSeparator;
        line += field;
    }
    if (!game.played.forfeit.empty()) {
        line += kSeparator;
        // Tabs and line breaks in the reason become spaces; kept, they would split the field or
        // the line.
        for (char c : game.played.forfeit) {
            line += c == kSeparator || c == '\n' || c == '\r' ? ' ' : c;
        }
    }
    return line + "\n";
}

}  // namespace twoply
