#include "program.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "app/text.h"

extern char** environ;

namespace {

std::string readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

void writeFile(const std::string& path, const std::string& text) {
    std::ofstream file(path, std::ios::binary);
    file << text;
}

// A private folder for the three files of one run, removed with them.
class Scratch {
public:
    Scratch() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base != nullptr ? base : "/tmp") + "/twoply-run-XXXXXX";
        if (mkdtemp(&pattern[0]) == nullptr) {
            throw std::runtime_error("cannot make a scratch folder");
        }
        folder = pattern;
    }
    ~Scratch() {
        for (const char* name : {"/in", "/out", "/err"}) {
            unlink((folder + name).c_str());
        }
        rmdir(folder.c_str());
    }
    std::string path(const char* name) const { return folder + "/" + name; }

private:
    std::string folder;
};

}  // namespace

ProgramArguments::ProgramArguments(const std::vector<std::string>& args) : words{TWOPLY_PROGRAM} {
    words.insert(words.end(), args.begin(), args.end());
    for (std::string& word : words) {
        pointers.push_back(&word[0]);
    }
    pointers.push_back(nullptr);
}

std::string ProgramArguments::commandLine() const {
    std::string line;
    for (const std::string& word : words) {
        line += (line.empty() ? "" : " ") + word;
    }
    return line;
}

std::string readToEnd(FILE* stream) {
    std::string text;
    char buffer[4096];
    std::size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof buffer, stream)) > 0) {
        text.append(buffer, count);
    }
    return text;
}

namespace {

// Waits for the child and reads what it wrote to the two files.
ProgramRun finishedRun(pid_t child, const std::string& outPath, const std::string& errPath) {
    int status = 0;
    struct rusage usage = {};
    wait4(child, &status, 0, &usage);
    ProgramRun run;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.peakKiB = usage.ru_maxrss;
    run.out = readFile(outPath);
    run.err = readFile(errPath);
    return run;
}

}  // namespace

ProgramRun runProgram(const std::vector<std::string>& args, const std::string& input) {
    Scratch scratch;
    writeFile(scratch.path("in"), input);
    return runProgramOnFile(args, scratch.path("in"));
}

ProgramRun runProgramOnFile(const std::vector<std::string>& args, const std::string& inputPath) {
    Scratch scratch;
    ProgramArguments arguments(args);

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDIN_FILENO, inputPath.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, scratch.path("out").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, scratch.path("err").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t child = 0;
    const int spawned =
        posix_spawn(&child, TWOPLY_PROGRAM, &files, nullptr, arguments.argv(), environ);
    posix_spawn_file_actions_destroy(&files);
    if (spawned != 0) {
        throw std::runtime_error(std::string("cannot start ") + TWOPLY_PROGRAM);
    }
    return finishedRun(child, scratch.path("out"), scratch.path("err"));
}

ProgramRun runProgramLimited(const std::vector<std::string>& args, int resource,
                             std::size_t bytes) {
    Scratch scratch;
    ProgramArguments arguments(args);
    const std::string out = scratch.path("out");
    const std::string err = scratch.path("err");
    const pid_t child = fork();
    if (child == 0) {
        const int input = open("/dev/null", O_RDONLY);
        const int output = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int error = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(input, STDIN_FILENO);
        dup2(output, STDOUT_FILENO);
        dup2(error, STDERR_FILENO);
        const struct rlimit limit = {bytes, bytes};
        setrlimit(static_cast<__rlimit_resource_t>(resource), &limit);
        signal(SIGXFSZ, SIG_IGN);
        execv(TWOPLY_PROGRAM, arguments.argv());
        _exit(127);
    }
    if (child < 0) {
        throw std::runtime_error(std::string("cannot start ") + TWOPLY_PROGRAM);
    }
    return finishedRun(child, out, err);
}

std::string printedProgram() {
    return shellWord(TWOPLY_PROGRAM);
}

std::string runInShell(const std::string& folder, const std::string& command) {
    const std::string line = "cd '" + folder + "' && { " + command + "; } </dev/null";
    FILE* pipe = popen(line.c_str(), "r");
    if (pipe == nullptr) {
        return std::string();
    }
    std::string text = readToEnd(pipe);
    pclose(pipe);
    return text;
}

std::string lineAfter(const std::string& output, const std::string& prefix) {
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.compare(0, prefix.size(), prefix) == 0) {
            return line.substr(prefix.size());
        }
    }
    return std::string();
}

int lineCount(const std::string& text) {
    int count = 0;
    for (char c : text) {
        count += c == '\n' ? 1 : 0;
    }
    return count;
}

std::size_t widestLine(const std::string& text) {
    std::istringstream lines(text);
    std::size_t widest = 0;
    for (std::string line; std::getline(lines, line);) {
        widest = std::max(widest, visibleWidth(line));
    }
    return widest;
}

bool isUsageError(const std::string& err, const std::string& command) {
    const std::string pointer = "(see " + command + " --help)\n";
    return err.rfind("twoply: ", 0) == 0 && err.size() >= pointer.size() &&
           err.compare(err.size() - pointer.size(), pointer.size(), pointer) == 0 &&
           widestLine(err) <= kLineWidth;
}

std::string sentenceOf(const std::string& text) {
    std::string sentence = text;
    for (std::size_t at = 0; (at = sentence.find("\n  ", at)) != std::string::npos;) {
        sentence.replace(at, 3, " ");
    }
    return sentence;
}

ProgramRun runInProcess(const std::vector<std::string>& args, const std::string& input,
                        const Terminal& terminal) {
    std::istringstream in(input);
    std::ostringstream out;
    std::ostringstream err;
    ProgramRun run;
    run.exitCode = runTwoply(args, in, out, err, terminal);
    run.out = out.str();
    run.err = err.str();
    return run;
}

ParsedOptions parseTerminalOptions(const std::vector<std::string>& args) {
    ParsedOptions parsed;
    std::ostringstream out;
    std::ostringstream err;
    parsed.outcome = parseOptions(args, parsed.options, out, err);
    parsed.out = out.str();
    parsed.err = err.str();
    return parsed;
}

void expectInOrder(const std::string& output, const std::vector<std::string>& fragments) {
    std::size_t from = 0;
    for (const std::string& fragment : fragments) {
        const std::size_t found = output.find(fragment, from);
        ASSERT_NE(found, std::string::npos)
            << "missing, or out of order: \"" << fragment << "\"\nin:\n"
            << output.substr(from);
        from = found + fragment.size();
    }
}

std::vector<std::string> linesOf(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> linesStartingWith(const std::string& text, const std::string& start) {
    std::vector<std::string> found;
    for (const std::string& line : linesOf(text)) {
        if (line.rfind(start, 0) == 0) {
            found.push_back(line);
        }
    }
    return found;
}

std::vector<std::string> linesWith(const std::string& text, const std::string& part) {
    std::vector<std::string> found;
    for (const std::string& line : linesOf(text)) {
        if (line.find(part) != std::string::npos) {
            found.push_back(line);
        }
    }
    return found;
}

ScratchFile::ScratchFile(const std::string& name, const std::string& text)
    : path(testing::TempDir() + "twoply_test_" + std::to_string(getpid()) + "_" + name) {
    std::remove(path.c_str());
    if (!text.empty()) {
        writeFile(path, text);
    }
}

ScratchFile::~ScratchFile() {
    std::remove(path.c_str());
    std::remove((path + ".tmp").c_str());
}

std::string ScratchFile::read() const {
    return readFile(path);
}
