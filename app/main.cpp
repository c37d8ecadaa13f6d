// twoply: the terminal front end. Everything but the real streams and the
// environment lives in the twoply_cli library, where the tests reach it.
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/keyboard.h"
#include "app/session.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    Terminal terminal;
    terminal.outputIsTerminal = isatty(STDOUT_FILENO) != 0;
    terminal.inputIsTerminal = isatty(STDIN_FILENO) != 0;
    const char* noColor = std::getenv("NO_COLOR");
    terminal.noColor = noColor != nullptr && noColor[0] != '\0';
    std::unique_ptr<TerminalKeyboard> keyboard;
    if (terminal.inputIsTerminal) {
        keyboard.reset(new TerminalKeyboard(STDIN_FILENO));
        terminal.keyboard = keyboard.get();
    }
    return runTwoply(args, std::cin, std::cout, std::cerr, terminal);
}
