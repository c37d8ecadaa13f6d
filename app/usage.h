#pragma once

#include <CLI/CLI.hpp>
#include <ostream>
#include <string>
#include <vector>

// The command line's help and usage errors in the program's own words. CLI11
// parses; these read what it knows of each option (its names, its type, its
// checks' descriptions, what it was given) and say it to a person, so every
// option of the table, present or added later, is described the same way.
// A check's description is read in CLI11's own forms: "{a,b}" (IsMember),
// "INT in [1 - 20]" (Range), "POSITIVE" and "NONNEGATIVE", or a description
// the table sets itself.

// The help's formatter: an option's value is named by what it takes
// ("--brain N", "--first human|computer") rather than by CLI11's type and
// checks, and the descriptions and the footer are fitted to 80 columns.
class HelpFormatter : public CLI::Formatter {
public:
    HelpFormatter();
    std::string make_option_opts(const CLI::Option* option) const override;
    std::string make_option_desc(const CLI::Option* option) const override;
    std::string make_footer(const CLI::App* app) const override;
};

// What an option takes, in words: "a whole number 1 to 20", "human or
// computer"; "a value" when nothing more is known.
std::string acceptedBy(const CLI::Option& option);

// The one line (without "twoply: " and the pointer to the help) that says
// what went wrong in a parse that CLI11 refused: what the option was given
// and what it takes.
std::string usageProblem(const CLI::App& app, const CLI::ParseError& error);

// The line for arguments that no option took, the first of `extras`
// (which must not be empty): an unknown option or a word too many.
std::string extrasProblem(const std::vector<std::string>& extras);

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
    std::string problem;  // Refused: usageProblem's or extrasProblem's sentence
};

// Parses `args` (the arguments after the program's name) with `app`. Help
// (--help, --help-all) and the version go to `out`; a parse that CLI11
// refuses, or arguments that no option took, come back as the problem.
CommandLine parseCommandLine(CLI::App& app, const std::vector<std::string>& args,
                             std::ostream& out);
