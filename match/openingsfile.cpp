#include "match/openingsfile.h"

#include <sstream>

#include "play/game.h"
#include "play/record.h"

namespace twoply {

namespace {

std::string trimmed(const std::string& line) {
    const char* const kBlanks = " \t\r";
    const std::size_t first = line.find_first_not_of(kBlanks);
    if (first == std::string::npos) {
        return "";
    }
    return line.substr(first, line.find_last_not_of(kBlanks) - first + 1);
}

// What is wrong with one opening of a file, or an empty string when the game
// takes it.
std::string openingFault(const GameDescription& description, const std::string& moves) {
    const RecordReading reading = readRecord(description, moves);
    if (!reading.ok()) {
        return reading.message;
    }
    Game game(description);
    for (int number : reading.moves) {
        game.play(number);
    }
    if (game.outcome().isOver()) {
        return "the game is over at position " + std::to_string(moves.size()) +
               ", which leaves nothing to play";
    }
    return "";
}

}  // namespace

bool readOpenings(GameKind kind, const std::string& text, const std::string& name,
                  std::vector<std::string>& openings, std::string& error) {
    return readOpenings(descriptionOf(kind), text, name, openings, error);
}

bool readOpenings(const GameDescription& game, const std::string& text, const std::string& name,
                  std::vector<std::string>& openings, std::string& error) {
    std::istringstream lines(text);
    std::string line;
    std::vector<std::string> read;
    for (int number = 1; std::getline(lines, line); ++number) {
        const std::string moves = trimmed(line);
        if (moves.empty() || moves[0] == '#') {
            continue;
        }
        const std::string fault = openingFault(game, moves);
        if (!fault.empty()) {
            error = name + ":" + std::to_string(number) + ": " + fault;
            return false;
        }
        read.push_back(moves);
    }
    if (read.empty()) {
        error = name + ": holds no opening (one move string a line)";
        return false;
    }
    openings = std::move(read);
    return true;
}

}  // namespace twoply
