// twoply: the terminal front end. Everything but the real streams, the
// terminal and the environment lives in the twoply_cli library, where the
// tests reach it.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <new>
#include <string>
#include <system_error>
#include <vector>

#include "app/editline.h"
#include "app/interrupts.h"
#include "app/keyboard.h"
#include "app/output.h"
#include "app/session.h"

namespace {

bool isSet(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && value[0] != '\0';
}

// A terminal that cannot show colour says so by its name.
bool isDumbTerminal() {
    const char* term = std::getenv("TERM");
    return term != nullptr && std::strcmp(term, "dumb") == 0;
}

// One line, written without allocating, and the exit code that says why.
int outOfMemory() {
    static const char kLine[] = "twoply: out of memory\n";
    const ssize_t written = write(STDERR_FILENO, kLine, sizeof kLine - 1);
    static_cast<void>(written);
    return kOutOfMemoryExit;
}

// A thread that could not be made for want of memory.
bool isLackOfMemory(const std::system_error& failure) {
    return failure.code() == std::errc::resource_unavailable_try_again ||
           failure.code() == std::errc::not_enough_memory;
}

}  // namespace

// 1. The output through a buffer of its own, to see a failed write; the
//    input unsynchronised with stdio, which only the line editor uses.
// 2. The signals watched before anything changes the terminal, so that the
//    settings they restore are the shell's (not for `twoply uci`).
// 3. On a terminal: the keyboard held during searches, and the line editor
//    when the output is the terminal too (again not for `twoply uci`).
// 4. Run; a signal held between waits ends the program by that signal.
// Memory that cannot be had, for a block or for a thread, ends the program
// anywhere with one line and its exit code, never an abort.
int main(int argc, char** argv) try {
    std::ios::sync_with_stdio(false);
    FileOutput output(STDOUT_FILENO);
    std::ostream out(&output);

    Terminal terminal;
    terminal.program = argc > 0 ? argv[0] : "twoply";
    terminal.outputIsTerminal = isatty(STDOUT_FILENO) != 0;
    terminal.inputIsTerminal = isatty(STDIN_FILENO) != 0;
    terminal.noColor = isSet("NO_COLOR") || isDumbTerminal();

    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    // As a UCI engine the program reads plain lines and never waits as the
    // terminal does: no keyboard, no line editor, and its signals keep their
    // default, so one ends it at once.
    const bool engine = args == std::vector<std::string>{"uci"};
    std::unique_ptr<SignalWatcher> watcher;
    if (!engine) {
        watcher.reset(new SignalWatcher(out, terminal.inputIsTerminal ? STDIN_FILENO : -1));
        terminal.interruptions = watcher.get();
    }
    std::unique_ptr<TerminalKeyboard> keyboard;
    std::unique_ptr<EditLineReader> editor;
    if (terminal.inputIsTerminal && !engine) {
        keyboard.reset(new TerminalKeyboard(STDIN_FILENO));
        terminal.keyboard = keyboard.get();
        if (terminal.outputIsTerminal) {
            editor.reset(new EditLineReader(stdin, stdout, stderr));
            terminal.reader = editor.get();
        }
    }

    const int exitCode = runTwoply(args, std::cin, out, std::cerr, terminal);
    editor.reset();
    keyboard.reset();
    if (watcher) {
        watcher->endByHeldSignal();
    }
    return exitCode;
} catch (const std::bad_alloc&) {
    return outOfMemory();
} catch (const std::system_error& failure) {
    if (!isLackOfMemory(failure)) {
        throw;
    }
    return outOfMemory();
}
