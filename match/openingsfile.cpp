/*
 * Turns the text of an openings file into a list of move strings, each one played through before
 * it is accepted. readOpenings cuts the text into lines, trims and filters them, and hands each
 * remaining one to openingFault, which parses it and plays it out on a new game. The first bad
 * line ends the reading, and the caller's list is replaced only when the whole text has passed.
 */
#include "match/openingsfile.h"

#include <sstream>

#include "play/game.h"
#include "play/record.h"

namespace twoply {

namespace {

std::string trimmed(const std::string& line) {
    // getline leaves the carriage return of a Windows line ending in place, so it counts as a
    // blank here.
    const char* const kBlanks = " \t\r";
    const std::size_t first = line.find_first_not_of(kBlanks);
    if (first == std::string::npos) {
        return "";
    }
    return line.substr(first, line.find_last_not_of(kBlanks) - first + 1);
}

// What is wrong with one opening of a file, its `line` left to the caller;
// no fault when the game takes it.
MatchFault openingFault(const GameDescription& description, const std::string& moves) {
    MatchFault fault;
    const RecordReading reading = readRecord(description, moves);
    if (!reading.ok()) {
        fault.kind = MatchFaultKind::BadOpening;
        fault.detail = reading.message;
        return fault;
    }
    Game game(description);
    for (int number : reading.moves) {
        game.play(number);
    }
    if (game.outcome().isOver()) {
        fault.kind = MatchFaultKind::OpeningEnds;
        fault.position = static_cast<int>(moves.size());
    }
    return fault;
}

}  // namespace

bool readOpenings(GameKind kind, const std::string& text, const std::string& name,
                  std::vector<std::string>& openings, MatchFault& fault) {
    return readOpenings(descriptionOf(kind), text, name, openings, fault);
}

bool readOpenings(const GameDescription& game, const std::string& text, const std::string& name,
                  std::vector<std::string>& openings, MatchFault& fault) {
    std::istringstream lines(text);
    std::string line;
    std::vector<std::string> read;
    for (int number = 1; std::getline(lines, line); ++number) {
        const std::string moves = trimmed(line);
        if (moves.empty() || moves[0] == '#') {
            continue;
        }
        fault = openingFault(game, moves);
        if (fault.failed()) {
            fault.file = name;
            fault.line = number;
            fault.role = MatchFileRole::Openings;
            return false;
        }
        read.push_back(moves);
    }
    // An empty text also ends up here, since the loop never runs for it.
    if (read.empty()) {
        fault = MatchFault();
        fault.kind = MatchFaultKind::NoOpening;
        fault.file = name;
        fault.role = MatchFileRole::Openings;
        return false;
    }
    openings = std::move(read);
    return true;
}

}  // namespace twoply
