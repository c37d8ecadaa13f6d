#include "app/process.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

extern char** environ;

namespace {

constexpr std::size_t kReadChunk = 4096;
// How often finish() looks whether the child has exited.
constexpr double kExitPollSeconds = 0.005;

double nowSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void closeFd(int& fd) {
    if (fd >= 0) {
        close(fd);
        fd = -1;
    }
}

// A write that cannot raise SIGPIPE: the signal is blocked on this thread
// for the write, and one it raised is taken off the thread before the mask
// comes back.
bool writeAll(int fd, const std::string& text) {
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    sigset_t before;
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &before);
    std::size_t written = 0;
    bool broken = false;
    while (written < text.size()) {
        const ssize_t count = write(fd, text.data() + written, text.size() - written);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            broken = errno == EPIPE;
            break;
        }
        written += static_cast<std::size_t>(count);
    }
    if (broken) {
        const timespec none = {0, 0};
        while (sigtimedwait(&pipeSignal, nullptr, &none) > 0) {
        }
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return written == text.size();
}

}  // namespace

std::unique_ptr<ChildProcess> ChildProcess::start(const std::vector<std::string>& argv,
                                                  std::string& error) {
    if (argv.empty()) {
        error = "no command to start";
        return nullptr;
    }
    int toChild[2];
    int fromChild[2];
    if (pipe2(toChild, O_CLOEXEC) != 0) {
        error = std::string("no pipe: ") + std::strerror(errno);
        return nullptr;
    }
    if (pipe2(fromChild, O_CLOEXEC) != 0) {
        error = std::string("no pipe: ") + std::strerror(errno);
        close(toChild[0]);
        close(toChild[1]);
        return nullptr;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // dup2 clears close-on-exec on the copy, so only 0 and 1 reach the child.
    posix_spawn_file_actions_adddup2(&actions, toChild[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], STDOUT_FILENO);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t all;
    sigfillset(&all);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(
        &attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);
    std::vector<char*> words;
    for (const std::string& word : argv) {
        words.push_back(const_cast<char*>(word.c_str()));
    }
    words.push_back(nullptr);
    pid_t pid = 0;
    const int failed = posix_spawnp(&pid, words[0], &actions, &attributes, words.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    close(toChild[0]);
    close(fromChild[1]);
    if (failed != 0) {
        error = "cannot start '" + argv[0] + "': " + std::strerror(failed);
        close(toChild[1]);
        close(fromChild[0]);
        return nullptr;
    }
    return std::unique_ptr<ChildProcess>(new ChildProcess(pid, toChild[1], fromChild[0]));
}

ChildProcess::ChildProcess(pid_t pid, int input, int output)
    : pid(pid), input(input), output(output) {}

ChildProcess::~ChildProcess() {
    finish(0);
}

bool ChildProcess::writeLine(const std::string& line) {
    return input >= 0 && writeAll(input, line + "\n");
}

ChildProcess::Read ChildProcess::readLine(std::string& line, double seconds) {
    const double deadline = nowSeconds() + seconds;
    for (;;) {
        const std::size_t newline = pending.find('\n');
        if (newline != std::string::npos || pending.size() >= kLongestLine) {
            const std::size_t length = newline != std::string::npos ? newline : kLongestLine;
            line = pending.substr(0, length);
            pending.erase(0, newline != std::string::npos ? length + 1 : length);
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            return Read::Line;
        }
        if (output < 0) {
            return Read::Closed;
        }
        const double left = deadline - nowSeconds();
        if (left <= 0) {
            return Read::Timeout;
        }
        pollfd watched = {output, POLLIN, 0};
        const int ready = poll(&watched, 1, static_cast<int>(std::ceil(left * 1000)));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready == 0) {
            continue;  // the deadline is checked above
        }
        char chunk[kReadChunk];
        const ssize_t count = read(output, chunk, sizeof chunk);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            closeFd(output);
            if (!pending.empty()) {
                pending += '\n';  // the last line, unended
            }
            continue;
        }
        pending.append(chunk, static_cast<std::size_t>(count));
    }
}

std::string ChildProcess::finish(double graceSeconds) {
    closeFd(input);
    if (reaped) {
        closeFd(output);
        return "ended";
    }
    // The child is looked at without being reaped, so that its group id
    // stays its own until the group is killed.
    const double deadline = nowSeconds() + graceSeconds;
    for (;;) {
        siginfo_t info;
        info.si_pid = 0;
        const int looked =
            waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT);
        if ((looked == 0 && info.si_pid == pid) || (looked < 0 && errno != EINTR) ||
            nowSeconds() >= deadline) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::duration<double>(kExitPollSeconds));
    }
    // Whatever the child started in its group goes with it.
    kill(-pid, SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    reaped = true;
    closeFd(output);
    return exitText(status);
}

std::string ChildProcess::exitText(int status) {
    if (WIFEXITED(status)) {
        return "exit code " + std::to_string(WEXITSTATUS(status));
    }
    if (WIFSIGNALED(status)) {
        return std::string("killed by signal ") + std::to_string(WTERMSIG(status)) + " (" +
               strsignal(WTERMSIG(status)) + ")";
    }
    return "ended";
}

bool splitCommand(const std::string& text, std::vector<std::string>& words, std::string& error) {
    std::vector<std::string> found;
    std::string word;
    bool inWord = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ' ' || c == '\t') {
            if (inWord) {
                found.push_back(word);
                word.clear();
                inWord = false;
            }
            continue;
        }
        inWord = true;
        if (c == '\'') {
            const std::size_t close = text.find('\'', i + 1);
            if (close == std::string::npos) {
                error = "the command has an unclosed '";
                return false;
            }
            word += text.substr(i + 1, close - i - 1);
            i = close;
        } else if (c == '"') {
            std::size_t j = i + 1;
            for (; j < text.size() && text[j] != '"'; ++j) {
                if (text[j] == '\\' && j + 1 < text.size() &&
                    (text[j + 1] == '"' || text[j + 1] == '\\')) {
                    ++j;
                }
                word += text[j];
            }
            if (j >= text.size()) {
                error = "the command has an unclosed \"";
                return false;
            }
            i = j;
        } else if (c == '\\') {
            if (i + 1 >= text.size()) {
                error = "the command ends in a backslash";
                return false;
            }
            word += text[++i];
        } else {
            word += c;
        }
    }
    if (inWord) {
        found.push_back(word);
    }
    if (found.empty()) {
        error = "the command is empty";
        return false;
    }
    words = found;
    return true;
}
