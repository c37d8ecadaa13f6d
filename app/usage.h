#pragma once

#include <CLI/CLI.hpp>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

// The command line's help and usage errors in the program's own words. CLI11
// parses; what each option takes, how the help names its value and what a
// usage error says are the program's own, kept in a UsageTable beside the
// CLI::App, so that no message or type name of CLI11's (which change between
// its versions) is ever read back. From CLI11 only the options' names,
// whether each was given, the values given and the kind of error it raised
// are taken.

// What an option's value must be: how the help names it ("N",
// "human|computer"), what a usage error says it takes ("a whole number 1 to
// 20", "computer or human"), and the check itself. The check may rewrite an
// accepted value into the form the option's variable is read from (a whole
// number into plain decimal digits); it returns false for a value refused.
struct Takes {
    std::string label;
    std::string words;
    std::function<bool(std::string&)> accepts;
};

// A whole number from low to high, written in decimal digits alone (a sign
// only for a negative number), read with std::from_chars: "010" is ten, not
// an octal eight.
Takes wholeNumberIn(long low, long high);

// One of the words, exactly as written; the help lists them in this order,
// joined by '|', a usage error as "a, b or c".
Takes oneOf(const std::vector<std::string>& words);

// What a CLI::App's options take and which may not be given together. Lent
// to the help formatter and the parse: it must outlive both, and the options
// it is told of must be the app's.
class UsageTable {
public:
    // Adds the check to `option` (run by CLI11 on every value given) and
    // keeps what the help and a usage error say of it. Returns `option`.
    CLI::Option* takes(CLI::Option* option, Takes takes);
    // `a` and `b` may not both be given: "A cannot be given with B", the one
    // declared first named first. Checked once CLI11 has parsed.
    void excludes(const CLI::Option* a, const CLI::Option* b);

    // What `option` takes; null when it was not told of one.
    const Takes* takesOf(const CLI::Option& option) const;
    // The first value given that an option's check refuses, options in the
    // order the app declares them (the order CLI11 checks them in): the
    // problem to print, or "" when there is none.
    std::string refusedValue(const CLI::App& app) const;
    // The first pair of options given together that may not be: the problem
    // to print, or "" when there is none.
    std::string excludedPair(const CLI::App& app) const;

private:
    std::map<const CLI::Option*, Takes> table;
    std::vector<std::pair<const CLI::Option*, const CLI::Option*>> exclusions;
};

// The help's formatter: an option's value is named by what it takes
// ("--brain N", "--first human|computer") rather than by CLI11's type and
// checks, and the descriptions and the footer are fitted to 80 columns. An
// option the table does not know is named by the type name the program set
// on it (type_name).
class HelpFormatter : public CLI::Formatter {
public:
    explicit HelpFormatter(const UsageTable& usage);
    std::string make_option_opts(const CLI::Option* option) const override;
    std::string make_option_desc(const CLI::Option* option) const override;
    std::string make_footer(const CLI::App* app) const override;

private:
    const UsageTable* usage;
};

// Gives a command the program's forms: its footer, the help that `usage`
// describes (it must outlive `app`), and words that no option takes kept for
// the program to report in its own words (parseCommandLine).
void useProgramForms(CLI::App& app, const UsageTable& usage, const std::string& footer);

// The usage error as printed: "twoply: <problem> (see twoply --help)",
// broken at blanks into lines of 80 columns at most, each ending in '\n'.
// `command` is the command that refused the arguments, and whose help is
// meant: "twoply match: <problem> (see twoply match --help)".
std::string usageLine(const std::string& problem, const std::string& command = "twoply");

// What reading a command line came to: parsed, answered (help or the
// version printed), or refused with the problem to print.
struct CommandLine {
    enum class Ended { Parsed, Answered, Refused };
    Ended ended = Ended::Parsed;
    std::string problem;  // Refused: the sentence, without the command and the help's pointer
};

// Parses `args` (the arguments after the program's name) with `app`, whose
// options `usage` describes. Help (--help, --help-all) and the version go
// to `out`; a value an option refuses, an option without its value, options
// that exclude each other and arguments that no option took come back as
// the problem.
CommandLine parseCommandLine(CLI::App& app, const UsageTable& usage,
                             const std::vector<std::string>& args, std::ostream& out);
