#include "app/keyboard.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

namespace {

// What the signal handler needs to give the terminal back: set by hold()
// before `held` becomes 1, and left alone while it is 1.
int terminalFd = -1;
struct termios saved;
volatile sig_atomic_t held = 0;

// The signals whose default action ends the program while a search may be
// running; those the program was started with ignoring stay ignored.
const int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
const int kSignalCount = sizeof(kSignals) / sizeof(kSignals[0]);
struct sigaction former[kSignalCount];
bool replaced[kSignalCount] = {};

void restoreAndEnd(int signal) {
    if (held != 0) {
        tcsetattr(terminalFd, TCSANOW, &saved);
    }
    // The default action runs once this handler returns and the signal is
    // no longer blocked.
    ::signal(signal, SIG_DFL);
    raise(signal);
}

}  // namespace

TerminalKeyboard::TerminalKeyboard(int fd) {
    terminalFd = fd;
    for (int i = 0; i < kSignalCount; ++i) {
        struct sigaction current;
        if (sigaction(kSignals[i], nullptr, &current) != 0 ||
            (current.sa_flags & SA_SIGINFO) != 0 || current.sa_handler != SIG_DFL) {
            continue;
        }
        struct sigaction action = {};
        action.sa_handler = restoreAndEnd;
        sigemptyset(&action.sa_mask);
        replaced[i] = sigaction(kSignals[i], &action, &former[i]) == 0;
    }
}

TerminalKeyboard::~TerminalKeyboard() {
    release();
    for (int i = 0; i < kSignalCount; ++i) {
        if (replaced[i]) {
            sigaction(kSignals[i], &former[i], nullptr);
            replaced[i] = false;
        }
    }
    terminalFd = -1;
}

void TerminalKeyboard::hold() {
    if (held != 0 || tcgetattr(terminalFd, &saved) != 0) {
        return;
    }
    struct termios quiet = saved;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL);
    held = 1;
    tcsetattr(terminalFd, TCSANOW, &quiet);
}

void TerminalKeyboard::release() {
    if (held == 0) {
        return;
    }
    tcflush(terminalFd, TCIFLUSH);
    tcsetattr(terminalFd, TCSANOW, &saved);
    held = 0;
}
