#include "app/usage.h"

#include "app/text.h"

namespace {

// The help's first column, the options with their values.
const std::size_t kOptionColumn = 26;
// The longest given value that a usage error quotes back, so that the line
// keeps within the terminal.
const std::size_t kGivenLimit = 10;
// What an option takes when nothing more is known of it.
const char* const kAnyValue = "a value";

// An option's type and its checks' descriptions, as CLI11 joins them:
// "INT:INT in [1 - 20]", "TEXT:{four,tictactoe}".
std::vector<std::string> typeParts(const CLI::Option& option) {
    std::vector<std::string> parts;
    const std::string joined = option.get_type_name();
    std::size_t start = 0;
    while (start <= joined.size()) {
        std::size_t colon = joined.find(':', start);
        if (colon == std::string::npos) {
            colon = joined.size();
        }
        parts.push_back(joined.substr(start, colon - start));
        start = colon + 1;
    }
    return parts;
}

bool isMemberList(const std::string& description) {
    return description.size() >= 2 && description.front() == '{' && description.back() == '}';
}

std::vector<std::string> membersOf(const std::string& list) {
    std::vector<std::string> members;
    const std::string inner = list.substr(1, list.size() - 2);
    std::size_t start = 0;
    while (start <= inner.size()) {
        std::size_t comma = inner.find(',', start);
        if (comma == std::string::npos) {
            comma = inner.size();
        }
        members.push_back(inner.substr(start, comma - start));
        start = comma + 1;
    }
    return members;
}

// "four or tictactoe", "always, auto or never".
std::string alternatives(const std::vector<std::string>& members) {
    std::string text;
    for (std::size_t i = 0; i < members.size(); ++i) {
        if (i > 0) {
            text += i + 1 == members.size() ? " or " : ", ";
        }
        text += members[i];
    }
    return text;
}

bool isWholeType(const std::string& type) {
    return type == "INT" || type == "UINT" || type == "N";
}

// A number type as a noun: "a whole number" or "a number".
std::string numberNoun(const std::string& type) {
    return isWholeType(type) ? "a whole number" : "a number";
}

// "INT in [1 - 20]" -> "a whole number 1 to 20"; "" when the description
// is not of that form.
std::string rangeWords(const std::string& description) {
    const std::size_t in = description.find(" in [");
    const std::size_t dash = description.find(" - ", in);
    if (in == std::string::npos || dash == std::string::npos || description.back() != ']') {
        return "";
    }
    const std::string low = description.substr(in + 5, dash - in - 5);
    const std::string high = description.substr(dash + 3, description.size() - dash - 4);
    return numberNoun(description.substr(0, in)) + " " + low + " to " + high;
}

std::string checkWords(const std::string& type, const std::string& description) {
    if (isMemberList(description)) {
        return alternatives(membersOf(description));
    }
    if (description == "POSITIVE") {
        return numberNoun(type) + " above 0";
    }
    if (description == "NONNEGATIVE") {
        return numberNoun(type) + " of 0 or more";
    }
    const std::string range = rangeWords(description);
    return range.empty() ? printable(description, kLineWidth) : range;
}

// The option as the user wrote it: "--brain", or "the game" for a
// positional.
std::string nameOf(const CLI::Option& option) {
    if (option.nonpositional()) {
        return option.get_name(false, false);
    }
    return "the " + option.get_name(true, false);
}

// The option that CLI11's message is about: the name it starts with
// ("--brain: ..."), else the last option named in it ("... for --brain").
const CLI::Option* optionIn(const CLI::App& app, const std::string& message) {
    const std::size_t colon = message.find(": ");
    if (colon != std::string::npos) {
        const CLI::Option* named = app.get_option_no_throw(message.substr(0, colon));
        if (named != nullptr) {
            return named;
        }
    }
    const CLI::Option* last = nullptr;
    std::size_t start = 0;
    while (start < message.size()) {
        std::size_t end = message.find_first_of(" :=,", start);
        if (end == std::string::npos) {
            end = message.size();
        }
        if (end > start) {
            const CLI::Option* named = app.get_option_no_throw(message.substr(start, end - start));
            last = named != nullptr ? named : last;
        }
        start = end + 1;
    }
    return last;
}

}  // namespace

HelpFormatter::HelpFormatter() {
    column_width(kOptionColumn);
}

std::string HelpFormatter::make_option_opts(const CLI::Option* option) const {
    if (option->get_type_size() == 0) {
        return "";
    }
    const std::vector<std::string> parts = typeParts(*option);
    std::string label = isWholeType(parts[0]) ? "N" : parts[0];
    for (std::size_t i = 1; i < parts.size(); ++i) {
        if (isMemberList(parts[i])) {
            const std::vector<std::string> members = membersOf(parts[i]);
            label.clear();
            for (const std::string& member : members) {
                label += (label.empty() ? "" : "|") + member;
            }
        }
    }
    std::string text = " " + label;
    if (!option->get_default_str().empty()) {
        text += "=" + option->get_default_str();
    }
    return text;
}

// The description as one paragraph, fitted to the columns right of the
// options; CLI11 indents each of its lines to that column.
std::string HelpFormatter::make_option_desc(const CLI::Option* option) const {
    std::string paragraph = option->get_description();
    for (char& c : paragraph) {
        c = c == '\n' ? ' ' : c;
    }
    std::string text = fitted(paragraph, kLineWidth - kOptionColumn, "");
    text.pop_back();
    return text;
}

// Each line of the footer is a paragraph of its own, fitted to the width.
std::string HelpFormatter::make_footer(const CLI::App* app) const {
    const std::string footer = app->get_footer();
    std::string text;
    std::size_t start = 0;
    while (start < footer.size()) {
        std::size_t end = footer.find('\n', start);
        if (end == std::string::npos) {
            end = footer.size();
        }
        text += fitted(footer.substr(start, end - start), kLineWidth, "");
        start = end + 1;
    }
    return text;
}

std::string acceptedBy(const CLI::Option& option) {
    const std::vector<std::string> parts = typeParts(option);
    std::string words;
    for (std::size_t i = 1; i < parts.size(); ++i) {
        if (!parts[i].empty()) {
            words += (words.empty() ? "" : ", ") + checkWords(parts[0], parts[i]);
        }
    }
    if (!words.empty()) {
        return words;
    }
    if (isWholeType(parts[0]) || parts[0] == "FLOAT" || parts[0] == "NUMBER") {
        return numberNoun(parts[0]);
    }
    return kAnyValue;
}

// "--brain cannot be given with --level", from CLI11's "--brain excludes
// --level"; "" for any other message.
std::string exclusionWords(const std::string& message) {
    const std::string excludes = " excludes ";
    const std::size_t at = message.find(excludes);
    if (at == std::string::npos) {
        return "";
    }
    return printable(message.substr(0, at), kGivenLimit * 2) + " cannot be given with " +
           printable(message.substr(at + excludes.size()), kGivenLimit * 2);
}

std::string usageProblem(const CLI::App& app, const CLI::ParseError& error) {
    const std::string message = error.what();
    if (error.get_name() == "ExcludesError") {
        return exclusionWords(message);
    }
    const CLI::Option* option = optionIn(app, message);
    if (option == nullptr) {
        return printable(message, kLineWidth / 2);
    }
    const std::vector<std::string>& given = option->results();
    if (given.empty()) {
        const std::string accepted = acceptedBy(*option);
        return nameOf(*option) + " needs a value" +
               (accepted == kAnyValue ? std::string() : ": " + accepted);
    }
    return nameOf(*option) + " '" + printable(given.back(), kGivenLimit) + "' is not " +
           acceptedBy(*option);
}

std::string extrasProblem(const std::vector<std::string>& extras) {
    const std::string first = "'" + printable(extras.front(), kGivenLimit) + "'";
    if (!extras.front().empty() && extras.front()[0] == '-') {
        return "there is no option " + first;
    }
    return first + " is one argument too many";
}

// The pointer to the help is kept whole: on the problem's last line where
// it fits, else on a line of its own.
std::string usageLine(const std::string& problem, const std::string& command) {
    const std::string pointer = "(see " + command + " --help)";
    std::string text = fitted(command + ": " + problem);
    text.pop_back();
    const std::size_t lastLine = text.rfind('\n') + 1;  // 0 when there is one line
    const bool fits = visibleWidth(text.substr(lastLine)) + 1 + pointer.size() <= kLineWidth;
    return text + (fits ? " " : "\n  ") + pointer + "\n";
}

CommandLine parseCommandLine(CLI::App& app, const std::vector<std::string>& args,
                             std::ostream& out) {
    // CLI11 wants a C-style argv; it does not keep the pointers after parse.
    // Its first entry, the program's name, is not read.
    std::vector<const char*> argv{"twoply"};
    for (const std::string& arg : args) {
        argv.push_back(arg.c_str());
    }
    CommandLine line;
    try {
        app.parse(static_cast<int>(argv.size()), argv.data());
    } catch (const CLI::CallForHelp&) {
        out << app.help();
        line.ended = CommandLine::Ended::Answered;
        return line;
    } catch (const CLI::CallForAllHelp&) {
        out << app.help("", CLI::AppFormatMode::All);
        line.ended = CommandLine::Ended::Answered;
        return line;
    } catch (const CLI::CallForVersion& version) {
        out << version.what() << '\n';
        line.ended = CommandLine::Ended::Answered;
        return line;
    } catch (const CLI::ParseError& error) {
        line.ended = CommandLine::Ended::Refused;
        line.problem = usageProblem(app, error);
        return line;
    }
    if (!app.remaining().empty()) {
        line.ended = CommandLine::Ended::Refused;
        line.problem = extrasProblem(app.remaining());
    }
    return line;
}
