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

}  // namespace

// 1. The output through a buffer of its own, to see a failed write; the
//    input unsynchronised with stdio, which only the line editor uses.
// 2. The signals watched before anything changes the terminal, so that the
//    settings they restore are the shell's.
// 3. On a terminal: the keyboard held during searches, and the line editor
//    when the output is the terminal too.
// 4. Run (a failed allocation ends it with one line); a signal held between waits ends the program
// by that signal.
int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    FileOutput output(STDOUT_FILENO);
    std::ostream out(&output);

    Terminal terminal;
    terminal.program = argc > 0 ? argv[0] : "twoply";
    terminal.outputIsTerminal = isatty(STDOUT_FILENO) != 0;
    terminal.inputIsTerminal = isatty(STDIN_FILENO) != 0;
    terminal.noColor = isSet("NO_COLOR") || isDumbTerminal();

    SignalWatcher watcher(out, terminal.inputIsTerminal ? STDIN_FILENO : -1);
    terminal.interruptions = &watcher;
    std::unique_ptr<TerminalKeyboard> keyboard;
    std::unique_ptr<EditLineReader> editor;
    if (terminal.inputIsTerminal) {
        keyboard.reset(new TerminalKeyboard(STDIN_FILENO));
        terminal.keyboard = keyboard.get();
        if (terminal.outputIsTerminal) {
            editor.reset(new EditLineReader(stdin, stdout, stderr));
            terminal.reader = editor.get();
        }
    }

    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    int exitCode = kOutOfMemoryExit;
    try {
        exitCode = runTwoply(args, std::cin, out, std::cerr, terminal);
    } catch (const std::bad_alloc&) {
        // Nothing more is allocated: one line, and the exit code says why.
        static const char kLine[] = "twoply: out of memory\n";
        const ssize_t written = write(STDERR_FILENO, kLine, sizeof kLine - 1);
        static_cast<void>(written);
    }
    editor.reset();
    keyboard.reset();
    watcher.endByHeldSignal();
    return exitCode;
}
