#include "terminal.h"
#include "program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

namespace {

// Generous: the program may run under valgrind.
const auto kPatience = std::chrono::seconds(60);

}  // namespace

// The pseudo-terminal is opened by hand rather than with forkpty, whose
// ioctl valgrind does not know (memcheck would report it).
TerminalRun::TerminalRun(const std::vector<std::string>& args, const std::string& term) {
    ProgramArguments arguments(args);
    master = posix_openpt(O_RDWR | O_NOCTTY);
    const char* name =
        master >= 0 && grantpt(master) == 0 && unlockpt(master) == 0 ? ptsname(master) : nullptr;
    if (name == nullptr) {
        return;
    }
    const std::string slave = name;
    child = fork();
    if (child == 0) {
        // A session of its own, whose controlling terminal the slave becomes.
        setsid();
        const int fd = open(slave.c_str(), O_RDWR);
        struct winsize size = {};
        size.ws_row = 40;
        size.ws_col = 80;
        ioctl(fd, TIOCSWINSZ, &size);
        dup2(fd, STDIN_FILENO);
        dup2(fd, STDOUT_FILENO);
        dup2(fd, STDERR_FILENO);
        close(fd);
        close(master);
        // The program starts as from an interactive shell: the signals the
        // tests send neither ignored nor blocked, whatever this test process
        // was started with (nohup, or a background job, ignores some).
        for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
            ::signal(signal, SIG_DFL);
        }
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        // A signal that dumps core (SIGQUIT) leaves no file behind.
        const struct rlimit noCore = {0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        setenv("TERM", term.c_str(), 1);
        unsetenv("NO_COLOR");
        execv(TWOPLY_PROGRAM, arguments.argv());
        _exit(127);
    }
    if (child > 0) {
        tcgetattr(master, &initial);
    }
}

TerminalRun::~TerminalRun() {
    if (child > 0) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
    if (master >= 0) {
        close(master);
    }
}

// False at the end of the output (the program has closed the terminal).
bool TerminalRun::readSome(int milliseconds) {
    struct pollfd wanted = {master, POLLIN, 0};
    if (poll(&wanted, 1, milliseconds) != 1) {
        return true;
    }
    char buffer[4096];
    const ssize_t count = read(master, buffer, sizeof buffer);
    if (count <= 0) {
        return false;
    }
    text.append(buffer, static_cast<std::size_t>(count));
    return true;
}

bool TerminalRun::waitFor(const std::string& wanted) {
    const auto giveUp = std::chrono::steady_clock::now() + kPatience;
    while (true) {
        const std::size_t found = text.find(wanted, searched);
        if (found != std::string::npos) {
            searched = found + wanted.size();
            return true;
        }
        if (std::chrono::steady_clock::now() > giveUp || !readSome(100)) {
            return false;
        }
    }
}

void TerminalRun::type(const std::string& keys) {
    const ssize_t written = write(master, keys.data(), keys.size());
    static_cast<void>(written);
}

void TerminalRun::sendSignal(int signal) {
    kill(child, signal);
}

void TerminalRun::finish() {
    const auto giveUp = std::chrono::steady_clock::now() + kPatience;
    bool open = true;
    while (open && std::chrono::steady_clock::now() < giveUp) {
        open = readSome(100);
    }
    if (open) {
        kill(child, SIGKILL);  // it hangs: the test fails on its exit code
    }
    int status = 0;
    if (waitpid(child, &status, 0) == child) {
        child = -1;
        exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        endSignal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    }
    struct termios now;
    settingsKept = tcgetattr(master, &now) == 0 && now.c_lflag == initial.c_lflag &&
                   now.c_iflag == initial.c_iflag && now.c_oflag == initial.c_oflag &&
                   std::memcmp(now.c_cc, initial.c_cc, sizeof now.c_cc) == 0;
}
