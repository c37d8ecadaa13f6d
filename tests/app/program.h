#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/session.h"

// Runs the built twoply program as a child process: `input` is its whole
// standard input (then end of file), and its output, error output and exit
// code come back. Standard output is a file, not a terminal, so the program
// draws without colour and shows no activity indicator. The program is
// started by its path (argv[0] is TWOPLY_PROGRAM).
struct ProgramRun {
    int exitCode = -1;  // -1 when the program did not exit normally
    std::string out;
    std::string err;
    long peakKiB = 0;  // the most memory the program held (its maximum resident set)
};

ProgramRun runProgram(const std::vector<std::string>& args, const std::string& input = "");

// The program's argument vector for exec or spawn: TWOPLY_PROGRAM, then the
// arguments, then a null pointer. It holds the words argv() points into, so
// it must outlive the call that starts the program.
class ProgramArguments {
public:
    explicit ProgramArguments(const std::vector<std::string>& args);
    ProgramArguments(const ProgramArguments&) = delete;
    ProgramArguments& operator=(const ProgramArguments&) = delete;

    char* const* argv() { return pointers.data(); }
    // The words joined by blanks, for a shell (none of them holds one).
    std::string commandLine() const;

private:
    std::vector<std::string> words;
    std::vector<char*> pointers;
};

// All that a stream gives until its end.
std::string readToEnd(FILE* stream);

// The same with the standard input read from a file, for inputs too large
// to hold: the test's own memory then stays out of the program's peak (a
// spawned program counts its parent's until it starts).
ProgramRun runProgramOnFile(const std::vector<std::string>& args, const std::string& inputPath);

// The same with one of the program's resources limited to `bytes`, set in
// the child before it starts: RLIMIT_AS, to see how it meets a failed
// allocation, or RLIMIT_FSIZE, a write that fails as on a full disk
// (SIGXFSZ is then ignored, so that the write fails rather than the
// program ending).
ProgramRun runProgramLimited(const std::vector<std::string>& args, int resource, std::size_t bytes);

// How the program names itself at the head of the commands it prints when
// started by its path: that path, quoted for the shell. (Under valgrind a
// program's argv[0] is always its path, so the tests start it by that.)
std::string printedProgram();

// What a command line prints on its standard output when /bin/sh runs it in
// `folder`, with no standard input unless the line gives one.
std::string runInShell(const std::string& folder, const std::string& command);

// The text after `prefix` on the first output line that starts with it, or
// "" when no line does.
std::string lineAfter(const std::string& output, const std::string& prefix);

// The number of lines in the text.
int lineCount(const std::string& text);

// The columns the text's widest line takes on a terminal.
std::size_t widestLine(const std::string& text);

// A message the program broke into lines of 80 columns read as the one
// sentence it is: each line that goes on from the one before (it starts
// with two blanks) joined to it with one blank.
std::string sentenceOf(const std::string& text);

// Whether `err` is a usage error as the program prints one: "twoply: "
// first, the pointer to `command`'s help last, every line within 80
// columns.
bool isUsageError(const std::string& err, const std::string& command = "twoply");

// The program in-process: runTwoply on the arguments with `input` as its
// whole standard input and the given terminal (peakKiB stays 0).
ProgramRun runInProcess(const std::vector<std::string>& args, const std::string& input = "",
                        const Terminal& terminal = Terminal());

// The terminal's command line as its parser leaves it, and what the parser
// printed.
struct ParsedOptions {
    OptionsOutcome outcome;
    Options options;
    std::string out;
    std::string err;
};
ParsedOptions parseTerminalOptions(const std::vector<std::string>& args);

// Expects the fragments to appear in the output in this order (a GoogleTest
// assertion: it fails the test at the first fragment missing).
void expectInOrder(const std::string& output, const std::vector<std::string>& fragments);

// The text's lines, without their line ends.
std::vector<std::string> linesOf(const std::string& text);

// The lines that start with `start`, and those that hold `part`.
std::vector<std::string> linesStartingWith(const std::string& text, const std::string& start);
std::vector<std::string> linesWith(const std::string& text, const std::string& part);

// A file in the tests' scratch folder, named by this process so that runs
// side by side do not meet, holding `text` when that is given; removed
// (with a results file's temporary, PATH.tmp) when it goes.
class ScratchFile {
public:
    explicit ScratchFile(const std::string& name, const std::string& text = "");
    ~ScratchFile();
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    std::string read() const;

    const std::string path;
};
