#include "app/interrupts.h"

#include <errno.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <mutex>

#include "app/thinking.h"

namespace {

const int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
const int kSignalCount = sizeof(kSignals) / sizeof(kSignals[0]);
// The byte that tells the watching thread to stop; no signal has number 0.
const char kStop = 0;

// What the handler, the watching thread and the program share. There is one
// watcher at a time, so this is plain file-level state.
struct Shared {
    int pipe[2] = {-1, -1};  // the handler writes [1], the thread reads [0]
    struct sigaction former[kSignalCount];
    bool replaced[kSignalCount] = {};

    int terminalFd = -1;
    bool haveSettings = false;
    struct termios settings;

    // Under `mutex`: whether the program waits, how it would end there, and
    // a signal that came while it did not wait.
    std::mutex mutex;
    bool waiting = false;
    std::string ending;
    ActivityIndicator* indicator = nullptr;
    int held = 0;
    bool secondEnds = false;
};
Shared shared;

// Async-signal-safe: one write(2), errno kept for the code it interrupted.
void onSignal(int signal) {
    const int saved = errno;
    const char byte = static_cast<char>(signal);
    const ssize_t written = write(shared.pipe[1], &byte, 1);
    static_cast<void>(written);
    errno = saved;
}

// Gives the terminal back its settings, then lets the signal's default
// action end the process, as if the program had never caught it.
[[noreturn]] void endBy(int signal) {
    if (shared.haveSettings) {
        tcsetattr(shared.terminalFd, TCSANOW, &shared.settings);
    }
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    raise(signal);
    _exit(128 + signal);  // only if the default action did not end it
}

}  // namespace

WaitScope::WaitScope(Interruptions* interruptions, const std::string& ending,
                     ActivityIndicator* indicator)
    : interruptions(interruptions),
      started(interruptions == nullptr || interruptions->beginWait(ending, indicator)) {}

WaitScope::~WaitScope() {
    if (interruptions != nullptr && started) {
        interruptions->endWait();
    }
}

SignalWatcher::SignalWatcher(std::ostream& out, int terminalFd) : out(out) {
    shared.terminalFd = terminalFd;
    shared.haveSettings = terminalFd >= 0 && tcgetattr(terminalFd, &shared.settings) == 0;
    if (pipe(shared.pipe) != 0) {
        shared.pipe[0] = shared.pipe[1] = -1;
        return;
    }
    watcher = std::thread([this] { watch(); });
    for (int i = 0; i < kSignalCount; ++i) {
        struct sigaction current;
        if (sigaction(kSignals[i], nullptr, &current) != 0) {
            continue;
        }
        const bool ignored = (current.sa_flags & SA_SIGINFO) == 0 && current.sa_handler == SIG_IGN;
        if (ignored) {
            continue;
        }
        struct sigaction action = {};
        action.sa_handler = onSignal;
        // Calls the signal interrupts go on by themselves: the program
        // itself never sees EINTR from them.
        action.sa_flags = SA_RESTART;
        sigemptyset(&action.sa_mask);
        shared.replaced[i] = sigaction(kSignals[i], &action, &shared.former[i]) == 0;
    }
}

SignalWatcher::~SignalWatcher() {
    for (int i = 0; i < kSignalCount; ++i) {
        if (shared.replaced[i]) {
            sigaction(kSignals[i], &shared.former[i], nullptr);
            shared.replaced[i] = false;
        }
    }
    if (watcher.joinable()) {
        const ssize_t written = write(shared.pipe[1], &kStop, 1);
        static_cast<void>(written);
        watcher.join();
    }
    for (int& fd : shared.pipe) {
        if (fd >= 0) {
            close(fd);
            fd = -1;
        }
    }
}

bool SignalWatcher::beginWait(const std::string& ending, ActivityIndicator* indicator) {
    std::lock_guard<std::mutex> lock(shared.mutex);
    if (shared.held != 0) {
        return false;
    }
    shared.waiting = true;
    shared.ending = ending;
    shared.indicator = indicator;
    return true;
}

void SignalWatcher::endWait() {
    std::lock_guard<std::mutex> lock(shared.mutex);
    shared.waiting = false;
    shared.indicator = nullptr;
}

int SignalWatcher::heldSignal() {
    std::lock_guard<std::mutex> lock(shared.mutex);
    return shared.held;
}

void SignalWatcher::endOnSecondSignal() {
    std::lock_guard<std::mutex> lock(shared.mutex);
    shared.secondEnds = true;
}

void SignalWatcher::endByHeldSignal() {
    int signal = 0;
    {
        std::lock_guard<std::mutex> lock(shared.mutex);
        signal = shared.held;
    }
    if (signal != 0) {
        out.flush();
        endBy(signal);
    }
}

// 1. Read a signal's number from the pipe (or the stop byte).
// 2. Outside a wait, hold the first signal for the program to find; a
//    second one, when asked for, ends the program at once.
// 3. In a wait, end the program there, keeping the lock so that the program
//    cannot leave its wait meanwhile: halt the indicator, write the ending,
//    restore the terminal, end by the signal.
void SignalWatcher::watch() {
    while (true) {
        char byte = kStop;
        const ssize_t count = read(shared.pipe[0], &byte, 1);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0 || byte == kStop) {
            return;
        }
        std::lock_guard<std::mutex> lock(shared.mutex);
        if (!shared.waiting && shared.held != 0 && shared.secondEnds) {
            endBy(byte);
        }
        if (!shared.waiting) {
            shared.held = shared.held != 0 ? shared.held : byte;
            continue;
        }
        if (shared.indicator != nullptr) {
            shared.indicator->halt();
        }
        out << shared.ending << std::flush;
        endBy(byte);
    }
}
