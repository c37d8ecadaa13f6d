#include "app/moves.h"

#include <cctype>
#include <charconv>

#include "app/text.h"

namespace {

std::string lowered(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

std::string trimmed(const std::string& text) {
    const char* const kBlanks = " \t\r\n\v\f";
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string::npos) {
        return std::string();
    }
    const std::size_t last = text.find_last_not_of(kBlanks);
    return text.substr(first, last - first + 1);
}

// "type a column 1 to 7, u to undo, h for a hint or q to quit"
std::string whatToType(const twoply::GameDescription& game) {
    return "type a " + std::string(game.moveNoun()) + " 1 to " + std::to_string(game.moveCount()) +
           ", u to undo, h for a hint or q to quit";
}

Command invalid(const std::string& problem) {
    Command command;
    command.problem = problem;
    return command;
}

Command simple(CommandKind kind) {
    Command command;
    command.kind = kind;
    return command;
}

}  // namespace

Command parseInputLine(twoply::GameKind kind, const std::string& line) {
    const twoply::GameDescription& game = twoply::descriptionOf(kind);
    const std::string typed = trimmed(line);
    const std::string word = lowered(typed);
    if (word.empty()) {
        return invalid("Nothing typed: " + whatToType(game) + ".");
    }
    if (word == "u" || word == "undo") {
        return simple(CommandKind::Undo);
    }
    if (word == "h" || word == "hint") {
        return simple(CommandKind::Hint);
    }
    if (word == "q" || word == "quit") {
        return simple(CommandKind::Quit);
    }
    const bool digits = word.find_first_not_of("0123456789") == std::string::npos;
    if (!digits) {
        return invalid("'" + printable(typed) + "' is not a move: type a " + game.moveNoun() +
                       " 1 to " + std::to_string(game.moveCount()) + ", u, h or q.");
    }
    // Any count of digits is read: a number past what an int holds only
    // needs to be known as too large.
    int number = 0;
    if (std::from_chars(word.data(), word.data() + word.size(), number).ec ==
        std::errc::result_out_of_range) {
        number = game.moveCount() + 1;
    }
    if (!game.isMoveNumber(number)) {
        return invalid("There is no " + std::string(game.moveNoun()) + " " + printable(typed) +
                       ": the " + game.moveNoun() + "s are 1 to " +
                       std::to_string(game.moveCount()) + ".");
    }
    Command command = simple(CommandKind::Move);
    command.number = number;
    return command;
}

StepCommand parseStepLine(const std::string& line) {
    const std::string word = lowered(trimmed(line));
    if (word.empty() || word == "n" || word == "next") {
        return StepCommand::Next;
    }
    if (word == "b" || word == "back" || word == "u" || word == "undo") {
        return StepCommand::Back;
    }
    if (word == "q" || word == "quit") {
        return StepCommand::Quit;
    }
    return StepCommand::Invalid;
}
