#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

// ChildProcess: another program, started without a shell, talking to this
// one through a pipe to its standard input and one from its standard output
// (its error output is this program's). What outside engines
// (app/engineplayer.h) and the tests of `twoply uci` run on.
//
// Starting: argv[0] is found as execvp finds it (a name without '/' on
// PATH), and argv is handed over word by word: nothing in it is read by a
// shell. The child runs in a process group of its own, with every signal at
// its default and none blocked, so that this program's terminal signals do
// not reach it and a kill reaches whatever it started. Both pipe ends kept
// here are close-on-exec, so that a child started by another thread at the
// same time does not hold them open.
//
// Ending: finish() closes the input (an engine reads end of file as quit),
// waits up to a grace time for the child to exit, then kills its group and
// reaps it; the destructor finishes with no grace. Either way no zombie is
// left. A write to a child that has gone returns false rather than raise
// SIGPIPE.
//
// Threads: one thread uses a process at a time.
class ChildProcess {
public:
    // The started process, or null with one line in `error` (no such
    // program, no permission, no pipes left).
    static std::unique_ptr<ChildProcess> start(const std::vector<std::string>& argv,
                                               std::string& error);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Writes the line and a newline. False when the child no longer reads.
    bool writeLine(const std::string& line);

    enum class Read { Line, Timeout, Closed };
    // The next line of the child's output, without its newline (and without
    // a carriage return before it), waiting at most `seconds`. A line longer
    // than kLongestLine comes back in pieces of that length. Closed: the
    // child closed its output (it has most likely ended).
    Read readLine(std::string& line, double seconds);

    // Closes the input, waits up to `graceSeconds` for an exit, then kills
    // and reaps. Returns how the child ended, as exitText gives it.
    std::string finish(double graceSeconds);

    pid_t id() const { return pid; }

    static constexpr std::size_t kLongestLine = 1 << 16;

private:
    ChildProcess(pid_t pid, int input, int output);
    // The wait status put in words: "exit code 3", "killed by signal 9".
    static std::string exitText(int status);

    pid_t pid;
    int input;   // the write end of the child's standard input; -1 once closed
    int output;  // the read end of its standard output; -1 once closed
    bool reaped = false;
    std::string pending;  // read and not yet returned as a line
};

// Splits a command as the user typed it into argument words, without a
// shell: blanks separate words; '...' keeps everything inside as it is;
// "..." keeps everything but a backslash before " or \, which stands for
// that character; elsewhere a backslash makes the next character plain.
// Nothing else is special: no variables, no globs, no redirections. False
// with `error` for an unclosed quote, a trailing backslash or no word.
bool splitCommand(const std::string& text, std::vector<std::string>& words, std::string& error);
