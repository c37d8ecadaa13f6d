#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <string>

#include "app/keyboard.h"

namespace {

// A pseudo-terminal: the program's side (the terminal that TerminalKeyboard
// holds) and the side of the person typing, who also sees what it echoes.
class PseudoTerminal {
public:
    PseudoTerminal() {
        typist = posix_openpt(O_RDWR | O_NOCTTY);
        if (typist < 0 || grantpt(typist) != 0 || unlockpt(typist) != 0) {
            return;
        }
        const char* name = ptsname(typist);
        if (name != nullptr) {
            program = open(name, O_RDWR | O_NOCTTY);
        }
    }
    ~PseudoTerminal() {
        if (program >= 0) {
            close(program);
        }
        if (typist >= 0) {
            close(typist);
        }
    }
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    bool ok() const { return typist >= 0 && program >= 0; }

    bool echoes() const {
        struct termios settings;
        return tcgetattr(program, &settings) == 0 && (settings.c_lflag & ECHO) != 0;
    }

    // Types a line and waits, within a generous bound, until the program's
    // side can read it.
    bool type(const std::string& line) {
        const std::string text = line + "\n";
        if (write(typist, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
            return false;
        }
        return readable(program, 10000);
    }

    bool programHasInput() const { return readable(program, 0); }

    // What the terminal has shown the typist so far.
    std::string shown() const {
        std::string text;
        char buffer[256];
        while (readable(typist, 100)) {
            const ssize_t count = read(typist, buffer, sizeof buffer);
            if (count <= 0) {
                break;
            }
            text.append(buffer, static_cast<std::size_t>(count));
        }
        return text;
    }

    int program = -1;

private:
    static bool readable(int fd, int milliseconds) {
        struct pollfd wanted = {fd, POLLIN, 0};
        return poll(&wanted, 1, milliseconds) == 1 && (wanted.revents & POLLIN) != 0;
    }

    int typist = -1;
};

}  // namespace

// Held, the terminal shows nothing of what is typed; released, it drops
// what was typed meanwhile and echoes again, as before the hold.
TEST(TerminalKeyboard, HidesAndDropsWhatIsTypedDuringASearch) {
    PseudoTerminal terminal;
    if (!terminal.ok()) {
        GTEST_SKIP() << "this machine gives no pseudo-terminal";
    }
    ASSERT_TRUE(terminal.echoes());
    TerminalKeyboard keyboard(terminal.program);

    keyboard.hold();
    EXPECT_FALSE(terminal.echoes());
    ASSERT_TRUE(terminal.type("4"));
    EXPECT_EQ(terminal.shown(), "");
    keyboard.release();
    EXPECT_TRUE(terminal.echoes());
    EXPECT_FALSE(terminal.programHasInput());

    // Outside a search typing shows and reaches the program as usual.
    ASSERT_TRUE(terminal.type("5"));
    EXPECT_NE(terminal.shown().find('5'), std::string::npos);
    EXPECT_TRUE(terminal.programHasInput());
}
