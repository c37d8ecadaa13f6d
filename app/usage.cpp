#include "app/usage.h"

#include <algorithm>
#include <charconv>

#include "app/numbers.h"
#include "app/text.h"

namespace {

// The help's first column, the options with their values.
const std::size_t kOptionColumn = 26;
// The longest given value that a usage error quotes back, so that the line
// keeps within the terminal.
const std::size_t kGivenLimit = 10;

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

// The option as the user wrote it: "--brain", or "the game" for a
// positional.
std::string nameOf(const CLI::Option& option) {
    if (option.nonpositional()) {
        return option.get_name(false, false);
    }
    return "the " + option.get_name(true, false);
}

// False for a flag, which takes no value.
bool takesValues(const CLI::Option& option) {
    return option.get_items_expected_min() > 0;
}

// The option of the app that an argument names ("--brain", "--brain=3"),
// or null.
const CLI::Option* optionNamed(const CLI::App& app, const std::string& arg) {
    if (arg.size() < 2 || arg[0] != '-') {
        return nullptr;
    }
    return app.get_option_no_throw(arg.substr(0, arg.find('=')));
}

// The first option in `args` left without its value: named last, named
// before another option, or given as "--name=" with nothing after it.
const CLI::Option* withoutValue(const CLI::App& app, const std::vector<std::string>& args) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const CLI::Option* option = optionNamed(app, args[i]);
        if (option == nullptr || !takesValues(*option)) {
            continue;
        }
        const std::size_t equals = args[i].find('=');
        if (equals != std::string::npos) {
            if (equals + 1 == args[i].size()) {
                return option;
            }
            continue;
        }
        if (i + 1 == args.size() || optionNamed(app, args[i + 1]) != nullptr) {
            return option;
        }
    }
    return nullptr;
}

std::string needsValue(const UsageTable& usage, const CLI::Option& option) {
    const Takes* takes = usage.takesOf(option);
    return nameOf(option) + " needs a value" + (takes != nullptr ? ": " + takes->words : "");
}

// The line for arguments that no option took, the first of `extras`
// (which must not be empty): an unknown option or a word too many.
std::string extrasProblem(const std::vector<std::string>& extras) {
    const std::string first = "'" + printable(extras.front(), kGivenLimit) + "'";
    if (!extras.front().empty() && extras.front()[0] == '-') {
        return "there is no option " + first;
    }
    return first + " is one argument too many";
}

// The problem of a parse that CLI11 refused, by the kind of its error: a
// value missing (CLI11 may have gone on and handed the next word to another
// option, so this is looked for first), or a value refused; what the
// error's message says is not read.
std::string refusal(const CLI::App& app, const UsageTable& usage, const CLI::ParseError& error,
                    const std::vector<std::string>& args) {
    const CLI::Option* missing = withoutValue(app, args);
    if (missing != nullptr) {
        return needsValue(usage, *missing);
    }
    if (dynamic_cast<const CLI::ValidationError*>(&error) != nullptr) {
        const std::string refused = usage.refusedValue(app);
        if (!refused.empty()) {
            return refused;
        }
    }
    return "the arguments are not understood";
}

}  // namespace

Takes wholeNumberIn(long low, long high) {
    return Takes{"N", "a whole number " + std::to_string(low) + " to " + std::to_string(high),
                 [low, high](std::string& text) {
                     long value = 0;
                     if (!twoply::readWhole(text, value) || value < low || value > high) {
                         return false;
                     }
                     // CLI11 reads a leading 0 as octal: the variable gets the
                     // number as plain digits.
                     text = std::to_string(value);
                     return true;
                 }};
}

Takes oneOf(const std::vector<std::string>& words) {
    std::string label;
    for (const std::string& word : words) {
        label += (label.empty() ? "" : "|") + word;
    }
    return Takes{label, alternatives(words), [words](std::string& text) {
                     return std::find(words.begin(), words.end(), text) != words.end();
                 }};
}

CLI::Option* UsageTable::takes(CLI::Option* option, Takes takes) {
    // The check's message and description are never shown: a refusal is
    // told in the table's words (refusedValue).
    option->transform(CLI::Validator(
        [accepts = takes.accepts](std::string& text) {
            return accepts(text) ? std::string() : std::string("refused");
        },
        ""));
    table[option] = std::move(takes);
    return option;
}

void UsageTable::excludes(const CLI::Option* a, const CLI::Option* b) {
    exclusions.emplace_back(a, b);
}

const Takes* UsageTable::takesOf(const CLI::Option& option) const {
    const auto found = table.find(&option);
    return found == table.end() ? nullptr : &found->second;
}

std::string UsageTable::refusedValue(const CLI::App& app) const {
    for (const CLI::Option* option : app.get_options()) {
        const Takes* takes = takesOf(*option);
        if (takes == nullptr) {
            continue;
        }
        for (std::string value : option->results()) {
            const std::string given = value;
            if (!takes->accepts(value)) {
                return nameOf(*option) + " '" + printable(given, kGivenLimit) + "' is not " +
                       takes->words;
            }
        }
    }
    return "";
}

std::string UsageTable::excludedPair(const CLI::App& app) const {
    for (const CLI::Option* option : app.get_options()) {
        if (option->count() == 0) {
            continue;
        }
        for (const auto& pair : exclusions) {
            const CLI::Option* other = pair.first == option    ? pair.second
                                       : pair.second == option ? pair.first
                                                               : nullptr;
            if (other != nullptr && other->count() > 0) {
                return nameOf(*option) + " cannot be given with " + nameOf(*other);
            }
        }
    }
    return "";
}

HelpFormatter::HelpFormatter(const UsageTable& usage) : usage(&usage) {
    column_width(kOptionColumn);
}

void useProgramForms(CLI::App& app, const UsageTable& usage, const std::string& footer) {
    app.footer(footer);
    app.formatter(std::make_shared<HelpFormatter>(usage));
    app.allow_extras();
}

std::string HelpFormatter::make_option_opts(const CLI::Option* option) const {
    if (!takesValues(*option)) {
        return "";
    }
    const Takes* takes = usage->takesOf(*option);
    std::string text = " " + (takes != nullptr ? takes->label : option->get_type_name());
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

CommandLine parseCommandLine(CLI::App& app, const UsageTable& usage,
                             const std::vector<std::string>& args, std::ostream& out) {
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
        line.problem = refusal(app, usage, error, args);
        return line;
    }
    // CLI11 lets an option named before another go without its value.
    const CLI::Option* missing = withoutValue(app, args);
    line.problem = missing != nullptr ? needsValue(usage, *missing) : usage.excludedPair(app);
    if (line.problem.empty() && !app.remaining().empty()) {
        line.problem = extrasProblem(app.remaining());
    }
    if (!line.problem.empty()) {
        line.ended = CommandLine::Ended::Refused;
    }
    return line;
}
