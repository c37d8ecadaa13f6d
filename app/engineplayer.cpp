#include "app/engineplayer.h"
#include "app/numbers.h"
#include "app/text.h"

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <stdexcept>

#include "app/options.h"
#include "app/process.h"
#include "expert/expert.h"
#include "model/gamefield.h"
#include "play/notation.h"

using twoply::GameDescription;
using twoply::MoverForfeit;

namespace {

// How long an engine has to exit, after "quit" or once its output closed,
// before it is killed.
constexpr double kExitGraceSeconds = 1;
constexpr double kMostMarginSeconds = 60;

double nowSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

long milliseconds(double seconds) {
    return std::lround(seconds * 1000);
}

// The text split at commas outside quotes.
std::vector<std::string> fieldsOf(const std::string& text) {
    std::vector<std::string> fields(1);
    char quote = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quote == 0 && c == ',') {
            fields.emplace_back();
            continue;
        }
        if (quote == 0 && (c == '\'' || c == '"')) {
            quote = c;
        } else if (quote == c) {
            quote = 0;
        } else if (c == '\\' && quote != '\'' && i + 1 < text.size()) {
            fields.back() += c;
            fields.back() += text[++i];
            continue;
        }
        fields.back() += c;
    }
    return fields;
}

// Whether execvp would find the program: a path with '/' as it is, else a
// file on PATH that may be run.
bool isRunnable(const std::string& program) {
    if (program.find('/') != std::string::npos) {
        return access(program.c_str(), X_OK) == 0;
    }
    const char* path = std::getenv("PATH");
    std::istringstream folders(path != nullptr ? path : "/usr/bin:/bin");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        const std::string candidate = (folder.empty() ? "." : folder) + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0) {
            return true;
        }
    }
    return false;
}

bool readClock(const std::string& text, double& base, double& increment) {
    const std::size_t plus = text.find('+');
    double seconds = 0;
    double added = 0;
    if (!readMoveSeconds(text.substr(0, plus), seconds)) {
        return false;
    }
    if (plus != std::string::npos) {
        const std::string rest = text.substr(plus + 1);
        if (rest != "0" && !readMoveSeconds(rest, added)) {
            return false;
        }
    }
    base = seconds;
    increment = added;
    return true;
}

bool readSetting(const std::string& field, EngineSettings& settings, std::string& error) {
    const std::size_t equals = field.find('=');
    const std::string key = field.substr(0, equals);
    const std::string value = equals == std::string::npos ? "" : field.substr(equals + 1);
    const std::string optionPrefix = "option.";
    if (equals == std::string::npos) {
        error = "the setting '" + field + "' has no '=' (time=, tc=, option.NAME=, margin=)";
        return false;
    }
    if (key.compare(0, optionPrefix.size(), optionPrefix) == 0 &&
        key.size() > optionPrefix.size()) {
        settings.options.emplace_back(key.substr(optionPrefix.size()), value);
        return true;
    }
    if (key == "time") {
        settings.clockSeconds = 0;
        if (!readMoveSeconds(value, settings.moveSeconds)) {
            error = "time= takes the seconds a move, above 0";
            return false;
        }
        return true;
    }
    if (key == "tc") {
        if (!readClock(value, settings.clockSeconds, settings.incrementSeconds)) {
            error = "tc= takes a game's seconds and the seconds added a move: tc=60+0.5";
            return false;
        }
        return true;
    }
    if (key == "margin") {
        double margin = 0;
        if (!readMoveSeconds(value, margin) || margin > kMostMarginSeconds) {
            error = "margin= takes seconds above 0, at most " + secondsArgument(kMostMarginSeconds);
            return false;
        }
        settings.marginSeconds = margin;
        return true;
    }
    error = "unknown setting '" + key + "' (time=, tc=, option.NAME=, margin=)";
    return false;
}

const GameDescription& gameOf(GameState& state) {
    GameField& field = *state.getField();
    for (twoply::GameKind kind : twoply::kGameKinds) {
        const GameDescription& game = twoply::descriptionOf(kind);
        if (game.width == field.getWidth() && game.height == field.getHeight()) {
            return game;
        }
    }
    throw std::logic_error("an engine was handed a board of no game it knows");
}

// One game of one engine process.
class EngineGame {
public:
    explicit EngineGame(EngineSettings settings)
        : settings(std::move(settings)), clockLeft(this->settings.clockSeconds) {}

    ~EngineGame() {
        if (process) {
            if (healthy) {
                process->writeLine("quit");
            }
            process->finish(healthy ? kExitGraceSeconds : 0);
        }
    }

    twoply::ComputerMove move(GameState& state, int mover);

private:
    [[noreturn]] void forfeit(const std::string& reason) {
        healthy = false;
        throw MoverForfeit("engine:" + settings.command + ": " + reason);
    }
    void send(const std::string& line) {
        if (!process->writeLine(line)) {
            died("stopped reading its input");
        }
    }
    [[noreturn]] void died(const std::string& what) {
        // Its output closed as it exits; the grace lets the exit complete.
        const std::string ended = process->finish(kExitGraceSeconds);
        forfeit(what + " (" + ended + ")");
    }
    // The next line before `deadline`; forfeits on a timeout or an exit.
    std::string lineBefore(double deadline, const std::string& awaited);
    void startEngine();
    std::string positionLine(GameState& state, int mover);
    std::string goLine() const;

    // The game, told by the board's size at the first move.
    const GameDescription* rules = nullptr;
    EngineSettings settings;
    std::unique_ptr<ChildProcess> process;
    bool healthy = true;
    double clockLeft;
    double waitStart = 0;         // when the wait for the current answer began
    std::vector<Position> cells;  // the game's moves so far, each where it landed
    std::vector<char> seen;       // the board after them, cell w * height + h
};

std::string EngineGame::lineBefore(double deadline, const std::string& awaited) {
    std::string line;
    switch (process->readLine(line, deadline - nowSeconds())) {
        case ChildProcess::Read::Line:
            return line;
        case ChildProcess::Read::Timeout:
            forfeit("no " + awaited + " within " +
                    secondsArgument(std::round((deadline - waitStart) * 1000) / 1000) + " s");
        case ChildProcess::Read::Closed:
            break;
    }
    died("exited before " + awaited);
}

void EngineGame::startEngine() {
    std::string error;
    process = ChildProcess::start(settings.argv, error);
    if (!process) {
        forfeit(error);
    }
    waitStart = nowSeconds();
    const double deadline = waitStart + settings.startSeconds;
    send("uci");
    bool offered = false;
    for (;;) {
        const std::vector<std::string> words = protocolWords(lineBefore(deadline, "uciok"));
        if (words.size() == 1 && words[0] == "uciok") {
            break;
        }
        // option name UCI_Variant type combo default four var four var tictactoe
        if (words.size() > 2 && words[0] == "option" && words[2] == "UCI_Variant") {
            for (std::size_t i = 3; i + 1 < words.size(); ++i) {
                offered = offered || (words[i] == "var" && words[i + 1] == rules->variant);
            }
        }
    }
    if (!offered) {
        forfeit(std::string("does not offer UCI_Variant ") + rules->variant);
    }
    send(std::string("setoption name UCI_Variant value ") + rules->variant);
    for (const auto& option : settings.options) {
        send("setoption name " + option.first + " value " + option.second);
    }
    send("ucinewgame");
    send("isready");
    while (lineBefore(deadline, "readyok") != "readyok") {
    }
}

// The moves that reach the state: the moves known so far and the one new
// disc since, or, when the board is not that (the first move, after the
// opening), an order of moves that reaches it.
std::string EngineGame::positionLine(GameState& state, int mover) {
    std::vector<char> board(static_cast<std::size_t>(rules->cellCount()));
    GameField& field = *state.getField();
    bool oneMoveOn = !seen.empty();
    int added = 0;
    Position cell;
    for (int w = 0; w < rules->width; ++w) {
        for (int h = 0; h < rules->height; ++h) {
            const std::size_t at = static_cast<std::size_t>(w * rules->height + h);
            board[at] = field.getValue(w, h, 0);
            if (seen.empty() || board[at] == seen[at]) {
                continue;
            }
            oneMoveOn = oneMoveOn && seen[at] == -1 && board[at] == twoply::opponentOf(mover);
            ++added;
            cell.setW(w);
            cell.setH(h);
        }
    }
    if (oneMoveOn && added == 1) {
        cells.push_back(cell);
    } else if (!twoply::movesReaching(*rules, state, cells)) {
        throw std::logic_error("no order of moves reaches the board of the game");
    }
    seen = board;
    std::string line = "position startpos";
    for (std::size_t i = 0; i < cells.size(); ++i) {
        line += (i == 0 ? " moves " : " ") + twoply::moveText(*rules, cells[i]);
    }
    return line;
}

std::string EngineGame::goLine() const {
    if (settings.clockSeconds <= 0) {
        return "go movetime " + std::to_string(milliseconds(settings.moveSeconds));
    }
    // Only its own clock is this mover's to know: the opponent's is given
    // the same.
    const std::string left = std::to_string(milliseconds(clockLeft));
    const std::string added = std::to_string(milliseconds(settings.incrementSeconds));
    return "go wtime " + left + " btime " + left + " winc " + added + " binc " + added;
}

twoply::ComputerMove EngineGame::move(GameState& state, int mover) {
    if (!process) {
        rules = &gameOf(state);
        startEngine();
    }
    send(positionLine(state, mover));
    waitStart = nowSeconds();
    send(goLine());
    const double allowed = settings.clockSeconds > 0 ? clockLeft : settings.moveSeconds;
    const double deadline = waitStart + allowed + settings.marginSeconds;
    twoply::ComputerMove choice;
    std::string answer;
    for (;;) {
        const std::vector<std::string> words = protocolWords(lineBefore(deadline, "bestmove"));
        if (words.empty()) {
            continue;
        }
        if (words[0] == "bestmove") {
            answer = words.size() > 1 ? words[1] : "";
            break;
        }
        if (words[0] != "info" || (words.size() > 1 && words[1] == "string")) {
            continue;
        }
        for (std::size_t i = 1; i + 1 < words.size(); ++i) {
            // A value that is no number counts as 0, as one that is absent.
            long value = 0;
            twoply::readWhole(words[i + 1], value);
            if (words[i] == "depth") {
                choice.depth = static_cast<int>(value);
            } else if (words[i] == "nodes") {
                choice.nodes = static_cast<std::uint64_t>(value);
            } else if (words[i] == "cp") {
                choice.score = value;
            } else if (words[i] == "mate" && value != 0) {
                const long plies = value > 0 ? 2 * value - 1 : -2 * value;
                choice.score = value > 0 ? twoply::expert::kWinScore - plies
                                         : -(twoply::expert::kWinScore - plies);
            }
        }
    }
    choice.seconds = nowSeconds() - waitStart;
    if (settings.clockSeconds > 0) {
        if (choice.seconds > clockLeft + settings.marginSeconds) {
            forfeit("lost on time");
        }
        clockLeft = std::max(clockLeft - choice.seconds, 0.0) + settings.incrementSeconds;
    }
    std::string error;
    if (!twoply::readMove(*rules, state, answer, choice.move, error)) {
        forfeit("illegal move: " + error);
    }
    // The move's cell as it lands, for the moves sent next time.
    const std::unique_ptr<GameState> after(state.duplicate());
    Position landed = choice.move;
    after->performMove(mover, landed);
    cells.push_back(landed);
    seen[static_cast<std::size_t>(landed.getW() * rules->height + landed.getH())] =
        static_cast<char>(mover);
    return choice;
}

}  // namespace

bool parseEngineSettings(const std::string& text, EngineSettings& settings, std::string& error) {
    const std::vector<std::string> fields = fieldsOf(text);
    EngineSettings read;
    read.command = fields[0];
    if (!splitCommand(fields[0], read.argv, error)) {
        return false;
    }
    if (!isRunnable(read.argv[0])) {
        error = "cannot run '" + read.argv[0] + "' (no such program, or not executable)";
        return false;
    }
    for (std::size_t i = 1; i < fields.size(); ++i) {
        if (!readSetting(fields[i], read, error)) {
            return false;
        }
    }
    settings = read;
    return true;
}

twoply::Mover engineMover(const EngineSettings& settings) {
    const std::shared_ptr<EngineGame> engine = std::make_shared<EngineGame>(settings);
    return [engine](GameState& state, int mover) { return engine->move(state, mover); };
}
