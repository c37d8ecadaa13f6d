// The values of the terminal's command line that other parts share: the
// players' default names, a move's time, --resume, and the note before a
// long first search (declared in app/options.h).
#include "app/options.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string>
#include <vector>

#include "app/matchreport.h"
#include "app/numbers.h"
#include "app/text.h"

using twoply::GameKind;
using twoply::SearchKind;

namespace {

// A first move that takes longer than this gets a note before the game.
const double kLongSearchSeconds = 3;

}  // namespace

std::string defaultName(const bool computer[2], int side) {
    if (computer[side] == computer[1 - side]) {
        return std::string(computer[side] ? "Computer " : "Player ") + std::to_string(side + 1);
    }
    return computer[side] ? "Computer" : "You";
}

bool readMoveSeconds(const std::string& text, double& seconds) {
    double value = 0;
    if (!twoply::readWhole(text, value) || !(value > 0 && value <= kMostMoveSeconds)) {
        return false;
    }
    seconds = value;
    return true;
}

std::string secondsArgument(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", seconds);
    return text;
}

std::string longSearchWarning(const Options& options) {
    if (options.seconds > 0) {
        return "";
    }
    int brainSize = 0;
    for (int side = 0; side < 2; ++side) {
        if (options.computer[side] || options.analyze) {
            brainSize = std::max(brainSize, options.brainSize[side]);
        }
    }
    const twoply::FirstMoveTime* measured = nullptr;
    for (const twoply::FirstMoveTime& entry : twoply::descriptionOf(options.game).firstMoveTimes) {
        if (entry.search == options.search && entry.brainSize <= brainSize &&
            (measured == nullptr || entry.brainSize > measured->brainSize)) {
            measured = &entry;
        }
    }
    if (measured == nullptr || measured->seconds <= kLongSearchSeconds) {
        return "";
    }
    return "twoply: note: at brain " + std::to_string(brainSize) + " a computer's first move of " +
           twoply::descriptionOf(options.game).title + " takes " +
           (measured->brainSize == brainSize ? "about " : "more than ") +
           durationText(measured->seconds) + " with " + twoply::searchTitle(options.search) +
           ", later moves often longer; --time SECONDS bounds each move";
}

std::string resumeArgument(const MatchResume& resume) {
    return std::to_string(resume.game) + "," + (resume.afterMoves ? "1" : "0") + "," +
           std::to_string(resume.wins[0]) + "," + std::to_string(resume.wins[1]) + "," +
           std::to_string(resume.draws);
}

// Reads "GAME,AFTER,WINS1,WINS2,DRAWS" for a match of `games`: the games
// before GAME are exactly those the score counts. False, and `resume`
// untouched, otherwise.
bool readResume(const std::string& text, int games, MatchResume& resume) {
    std::vector<long> fields;
    std::size_t start = 0;
    while (fields.size() < 6) {
        const std::size_t comma = text.find(',', start);
        const std::string field = text.substr(start, comma - start);
        // Digits alone: no sign, and few enough that the sum below holds.
        long value = 0;
        if (field.size() > 9 || !twoply::readWhole(field, value) || value < 0 || field[0] == '-') {
            return false;
        }
        fields.push_back(value);
        if (comma == std::string::npos) {
            break;
        }
        start = comma + 1;
    }
    if (fields.size() != 5 || fields[0] < 1 || fields[0] > games || fields[1] > 1 ||
        fields[2] + fields[3] + fields[4] != fields[0] - 1) {
        return false;
    }
    resume.game = static_cast<int>(fields[0]);
    resume.afterMoves = fields[1] == 1;
    resume.wins[0] = static_cast<int>(fields[2]);
    resume.wins[1] = static_cast<int>(fields[3]);
    resume.draws = static_cast<int>(fields[4]);
    return true;
}
