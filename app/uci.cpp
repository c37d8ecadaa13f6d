#include "app/uci.h"
#include "app/text.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <new>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "app/options.h"
#include "expert/expert.h"
#include "play/description.h"
#include "play/expertsearch.h"
#include "play/levels.h"
#include "play/mover.h"
#include "play/notation.h"
#include "play/outcome.h"
#include "play/search.h"
#include "search/player.h"

#ifndef TWOPLY_VERSION
#define TWOPLY_VERSION "0"
#endif

using twoply::GameDescription;
using twoply::GameKind;
using twoply::SearchKind;

namespace {

constexpr int kDefaultThreads = 1;
constexpr int kMostThreads = twoply::expert::kMaxThreads;
constexpr int kLeastHashMiB = 1;
// A table is filled when it is made, so a size beyond the machine's memory
// would end the program rather than fail: the cap keeps to what a machine
// running a match tool has.
constexpr int kMostHashMiB = 4096;
constexpr int kDefaultDepth = 6;

twoply::MoverSetting defaultSetting() {
    twoply::MoverSetting setting;
    setting.search = SearchKind::Expert;
    setting.depth = kDefaultDepth;
    return setting;
}

// The clock: what is kept back from every budget for the pipes and the tool
// reading the answer, at most kOverheadSeconds and at most a tenth of it.
constexpr double kOverheadSeconds = 0.03;
constexpr double kOverheadShare = 0.1;
// A move on a clock plans for at most this many moves of its own to come,
// however many the board still has room for.
constexpr int kMostMovesAhead = 20;
// The share of the planned time after which no new depth starts, and how
// far past the plan a depth may start when the last one changed its mind.
constexpr double kSoftShare = 0.6;
constexpr double kUnsettledShare = 1.5;
// No move of a clock takes more than this many times its plan, nor more
// than this share of what is left.
constexpr double kHardFactor = 3;
constexpr double kMostOfClock = 0.5;
constexpr double kIncrementShare = 0.75;

double nowSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::string lowered(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

// A whole number, or `fallback` when the word is none.
long long numberOf(const std::string& word, long long fallback) {
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(word.c_str(), &end, 10);
    return errno != 0 || end == word.c_str() || *end != '\0' ? fallback : value;
}

// What a go asked for; times in milliseconds, -1 where not given.
struct GoRequest {
    long long movetime = -1;
    long long time[2] = {-1, -1};  // wtime, btime: by player id
    long long increment[2] = {0, 0};
    long long movestogo = 0;
    int depth = 0;
    std::uint64_t nodes = 0;
    bool infinite = false;
};

GoRequest goRequestOf(const std::vector<std::string>& words) {
    GoRequest go;
    for (std::size_t i = 1; i < words.size(); ++i) {
        const std::string& key = words[i];
        const long long value = i + 1 < words.size() ? numberOf(words[i + 1], -1) : -1;
        if (key == "infinite") {
            go.infinite = true;
            continue;
        }
        if (value < 0) {
            continue;
        }
        if (key == "movetime") {
            go.movetime = value;
        } else if (key == "wtime" || key == "btime") {
            go.time[key == "wtime" ? 0 : 1] = value;
        } else if (key == "winc" || key == "binc") {
            go.increment[key == "winc" ? 0 : 1] = value;
        } else if (key == "movestogo") {
            go.movestogo = value;
        } else if (key == "depth") {
            go.depth = static_cast<int>(std::min<long long>(value, twoply::expert::kMaxPlies));
        } else if (key == "nodes") {
            go.nodes = static_cast<std::uint64_t>(value);
        } else {
            continue;
        }
        ++i;
    }
    // A go with no limit at all gets the expert's time a move, so that a
    // tool that sends a bare go still gets its answer.
    const bool bounded = go.movetime >= 0 || go.time[0] >= 0 || go.time[1] >= 0 || go.depth > 0 ||
                         go.nodes > 0 || go.infinite;
    if (!bounded) {
        go.movetime = std::lround(twoply::kExpertDefaultSeconds * 1000);
    }
    return go;
}

// When a search ends, in seconds from its start; 0 for no bound.
//   hard: the search is stopped there, mid-depth if need be;
//   soft: no new depth starts after it (unless the last one changed the
//         move, then up to unsettled).
struct TimePlan {
    double hard = 0;
    double soft = 0;
    double unsettled = 0;
};

// movetime is spent to the end. A clock is shared out over the moves still
// to come: no more than the player has room for on the board (half the
// empty cells) nor than movestogo, and no more than kMostMovesAhead; a
// share of the increment is added, and the hard bound keeps half the clock
// back, so that a sane clock never runs out.
TimePlan planOf(const GoRequest& go, int toMove, int emptyCells) {
    TimePlan plan;
    if (go.movetime >= 0) {
        const double seconds = static_cast<double>(go.movetime) / 1000;
        plan.hard = std::max(seconds - std::min(kOverheadSeconds, seconds * kOverheadShare), 1e-3);
        return plan;
    }
    if (go.time[toMove] < 0) {
        return plan;
    }
    const double left = static_cast<double>(go.time[toMove]) / 1000;
    const double increment = static_cast<double>(go.increment[toMove]) / 1000;
    const double usable = std::max(left - std::min(kOverheadSeconds, left * kOverheadShare), 1e-3);
    long long ahead = std::min<long long>((emptyCells + 1) / 2, kMostMovesAhead);
    if (go.movestogo > 0) {
        ahead = std::min(ahead, go.movestogo);
    }
    ahead = std::max<long long>(ahead, 1);
    const double most = ahead == 1 ? usable : usable * kMostOfClock;
    const double target =
        std::min(usable / static_cast<double>(ahead) + increment * kIncrementShare, most);
    plan.hard = std::min(target * kHardFactor, most);
    plan.soft = target * kSoftShare;
    plan.unsettled = std::min(target * kUnsettledShare, plan.hard);
    return plan;
}

int emptyCellsOf(GameState& state) {
    GameField& field = *state.getField();
    const int cells = field.getWidth() * field.getHeight();
    int empty = 0;
    for (int i = 0; i < cells; ++i) {
        empty += field.getData()[i] == -1 ? 1 : 0;
    }
    return empty;
}

// The score as UCI gives it: a forced win or loss as "mate N", the moves of
// the side that wins (negative when it is the opponent), else centipawns,
// which here are the evaluation's own units.
std::string scoreText(int score) {
    const int plies = twoply::expert::pliesToEnd(score);
    switch (twoply::expert::scoreKindOf(score)) {
        case twoply::expert::ScoreKind::Win:
            return "mate " + std::to_string((plies + 1) / 2);
        case twoply::expert::ScoreKind::Loss:
            return "mate -" + std::to_string(plies / 2);
        case twoply::expert::ScoreKind::Open:
            break;
    }
    return "cp " + std::to_string(score);
}

// The engine: its options, its position and its search.
class UciEngine {
public:
    explicit UciEngine(std::ostream& out) : out(out), kind(twoply::kGameKinds[0]) {
        resetPosition();
    }
    ~UciEngine() { finishSearch(); }

    // False once the line was quit.
    bool handle(const std::string& line);
    void finishSearch();

private:
    void say(const std::string& line) {
        const std::lock_guard<std::mutex> lock(outLock);
        out << line << "\n";
        out.flush();
    }
    const GameDescription& game() const { return twoply::descriptionOf(kind); }
    void resetPosition();
    void identify();
    void setOption(const std::vector<std::string>& words);
    void setPosition(const std::vector<std::string>& words);
    void startSearch(const std::vector<std::string>& words);
    void search(std::unique_ptr<GameState> state, int toMove, GoRequest go);
    // The expert's searcher with a table of the Hash size, made where it is
    // missing or of another size: at isready, before the clock runs, or
    // else at the go.
    void prepareSearcher();
    Position searchExpert(GameState& state, int toMove, const GoRequest& go);
    Position searchExact(GameState& state, int toMove);
    std::string movesText(GameState& state, int toMove, const std::vector<Position>& moves);
    void answer(GameState& state, int toMove, bool found, const Position& move, bool infinite);

    std::ostream& out;
    std::mutex outLock;

    // Options, read by the search thread only while the main thread waits.
    GameKind kind;
    int hashMiB = static_cast<int>(twoply::expert::Searcher::kDefaultTableMiB);
    int threads = kDefaultThreads;
    // The Search and Brain options: the search, and the depth of an exact one.
    twoply::MoverSetting setting = defaultSetting();
    std::shared_ptr<twoply::expert::Searcher> searcher;
    int searcherMiB = 0;

    twoply::NotedPosition position;
    std::string positionFault;  // why there is no position; empty when there is

    std::thread worker;
    // From a go until its bestmove is written: the search thread owns the
    // searcher and the options it reads. The thread may then still need
    // joining (finishSearch).
    std::atomic<bool> busy{false};
    std::atomic<bool> stopFlag{false};
    std::mutex stopLock;
    std::condition_variable stopped;
};

void UciEngine::resetPosition() {
    position.state = game().newState();
    position.toMove = 0;
    positionFault.clear();
}

void UciEngine::identify() {
    say(std::string("id name twoply ") + TWOPLY_VERSION);
    say("id author the twoply developers");
    std::string variants;
    for (GameKind each : twoply::kGameKinds) {
        variants += std::string(" var ") + twoply::descriptionOf(each).variant;
    }
    say(std::string("option name UCI_Variant type combo default ") +
        twoply::descriptionOf(twoply::kGameKinds[0]).variant + variants);
    say("option name Hash type spin default " +
        std::to_string(twoply::expert::Searcher::kDefaultTableMiB) + " min " +
        std::to_string(kLeastHashMiB) + " max " + std::to_string(kMostHashMiB));
    say("option name Threads type spin default " + std::to_string(kDefaultThreads) + " min 1 max " +
        std::to_string(kMostThreads));
    std::string searches;
    for (SearchKind each : twoply::kSearchKinds) {
        searches += std::string(" var ") + twoply::searchWord(each);
    }
    say(std::string("option name Search type combo default ") +
        twoply::searchWord(SearchKind::Expert) + searches);
    say("option name Brain type spin default " + std::to_string(kDefaultDepth) + " min 1 max " +
        std::to_string(kMaxBrain));
    say("uciok");
}

// setoption name NAME [value VALUE]: the name and the value may have blanks.
void UciEngine::setOption(const std::vector<std::string>& words) {
    std::string name;
    std::string value;
    std::string* into = nullptr;
    for (std::size_t i = 1; i < words.size(); ++i) {
        if (words[i] == "name" && into == nullptr) {
            into = &name;
        } else if (words[i] == "value" && into == &name) {
            into = &value;
        } else if (into != nullptr) {
            *into += (into->empty() ? "" : " ") + words[i];
        }
    }
    const std::string option = lowered(name);
    const long long number = numberOf(value, -1);
    if (option == "uci_variant") {
        for (GameKind each : twoply::kGameKinds) {
            if (lowered(value) == twoply::descriptionOf(each).variant) {
                kind = each;
                resetPosition();
                return;
            }
        }
        say("info string no variant '" + value + "'");
    } else if (option == "hash" && number >= kLeastHashMiB && number <= kMostHashMiB) {
        hashMiB = static_cast<int>(number);
    } else if (option == "threads" && number >= 1 && number <= kMostThreads) {
        threads = static_cast<int>(number);
    } else if (option == "brain" && number >= 1 && number <= kMaxBrain) {
        setting.depth = static_cast<int>(number);
    } else if (option == "search" && twoply::searchOfWord(lowered(value), setting.search)) {
    } else {
        say("info string cannot set '" + name + "' to '" + value + "'");
    }
}

// position startpos|fen FEN [moves MOVE...]. A fault leaves no position:
// the next go says so rather than search another.
void UciEngine::setPosition(const std::vector<std::string>& words) {
    std::size_t movesAt = std::find(words.begin(), words.end(), "moves") - words.begin();
    twoply::NotedPosition read;
    std::string fault;
    if (words.size() > 1 && words[1] == "startpos") {
        read.state = game().newState();
    } else if (words.size() > 1 && words[1] == "fen") {
        std::string fen;
        for (std::size_t i = 2; i < movesAt; ++i) {
            fen += words[i] + " ";
        }
        if (!twoply::readFen(game(), fen, read, fault)) {
            fault = "the FEN: " + fault;
        }
    } else {
        fault = "write position startpos or position fen FEN, then moves";
    }
    for (std::size_t i = movesAt + 1; fault.empty() && i < words.size(); ++i) {
        const std::unique_ptr<GameState> copy(read.state->duplicate());
        Position move;
        if (twoply::outcomeOf(*copy).isOver()) {
            fault = "the game is over before '" + words[i] + "'";
        } else if (twoply::readMove(game(), *read.state, words[i], move, fault)) {
            read.state->performMove(read.toMove, move);
            read.toMove = twoply::opponentOf(read.toMove);
        }
    }
    if (!fault.empty()) {
        say("info string refused position: " + fault);
        positionFault = fault;
        return;
    }
    position.state = std::move(read.state);
    position.toMove = read.toMove;
    positionFault.clear();
}

std::string UciEngine::movesText(GameState& state, int toMove, const std::vector<Position>& moves) {
    const std::unique_ptr<GameState> line(state.duplicate());
    std::string text;
    int mover = toMove;
    for (Position move : moves) {
        if (!line->performMove(mover, move)) {
            break;
        }
        text += (text.empty() ? "" : " ") + twoply::moveText(game(), move);
        mover = twoply::opponentOf(mover);
    }
    return text;
}

void UciEngine::answer(GameState& state, int toMove, bool found, const Position& move,
                       bool infinite) {
    if (infinite) {
        // An infinite search answers only once it is stopped.
        std::unique_lock<std::mutex> lock(stopLock);
        stopped.wait(lock, [this] { return stopFlag.load(); });
    }
    // Not busy before the answer is out, so that a go that follows it at
    // once is searched (the thread is joined first).
    const std::string bestmove = found ? movesText(state, toMove, {move}) : std::string("0000");
    busy = false;
    say("bestmove " + bestmove);
}

void UciEngine::prepareSearcher() {
    if (!searcher || searcherMiB != hashMiB) {
        searcher.reset();
        try {
            searcher.reset(new twoply::expert::Searcher(static_cast<std::size_t>(hashMiB)));
            searcherMiB = hashMiB;
        } catch (const std::bad_alloc&) {
            say("info string no table of " + std::to_string(hashMiB) + " MiB; searching without");
            searcher.reset(new twoply::expert::Searcher(0));
            searcherMiB = hashMiB;
        }
    }
}

Position UciEngine::searchExpert(GameState& state, int toMove, const GoRequest& go) {
    prepareSearcher();
    const TimePlan plan = planOf(go, toMove, emptyCellsOf(state));
    const double start = nowSeconds();
    const auto elapsed = [start] { return nowSeconds() - start; };
    twoply::MoverSetting limits = setting;
    limits.searcher = searcher;
    limits.stopWhen = [this] { return stopFlag.load(std::memory_order_relaxed); };
    limits.threads = threads;
    twoply::ComputerMove best;
    bool found = false;
    std::uint64_t nodes = 0;
    const bool onlyMove = std::unique_ptr<GameState>(state.duplicate())->getAllowedCount() == 1;
    // One search a depth, each deeper than the last: the table keeps what
    // the shallower ones found, so each depth is reported as it completes
    // and the clock decides between depths.
    for (int depth = 1; depth <= (go.depth > 0 ? go.depth : twoply::expert::kMaxPlies); ++depth) {
        limits.depth = depth;
        limits.nodes = go.nodes > 0 ? go.nodes - nodes : 0;
        limits.seconds = plan.hard > 0 ? std::max(plan.hard - elapsed(), 1e-3) : 0;
        twoply::ComputerMove result;
        try {
            result = twoply::makeMover(game(), limits)(state, toMove);
        } catch (const twoply::ExpertRefusal& refused) {
            say("info string " + (refused.refusal.empty()
                                      ? std::string(refused.what())
                                      : "the expert refused the position: " + refused.refusal));
            break;
        }
        nodes += result.nodes;
        const bool changed = found && (result.move.getW() != best.move.getW() ||
                                       result.move.getH() != best.move.getH());
        if (result.depth > best.depth || !found) {
            best = result;
            found = true;
            const double seconds = elapsed();
            say("info depth " + std::to_string(result.depth) + " score " + scoreText(result.score) +
                " nodes " + std::to_string(nodes) + " nps " +
                std::to_string(
                    static_cast<long long>(static_cast<double>(nodes) / std::max(seconds, 1e-3))) +
                " time " + std::to_string(std::lround(seconds * 1000)) + " pv " +
                movesText(state, toMove, result.line));
        }
        const double now = elapsed();
        const bool outOfTime = plan.hard > 0 && now >= plan.hard;
        const bool pastPlan = plan.soft > 0 && now >= (changed ? plan.unsettled : plan.soft);
        const bool outOfNodes = go.nodes > 0 && nodes >= go.nodes;
        // On a clock a move without an alternative takes no time.
        const bool forced = plan.soft > 0 && onlyMove;
        if (result.proven || result.depth < depth || stopFlag.load() || outOfTime || pastPlan ||
            outOfNodes || forced) {
            break;
        }
    }
    if (best.proven && best.score == 0) {
        say("info string proven draw");
    }
    return best.move;
}

Position UciEngine::searchExact(GameState& state, int toMove) {
    const twoply::ComputerMove choice = twoply::makeMover(game(), setting)(state, toMove);
    say("info depth " + std::to_string(choice.depth) + " score cp " + std::to_string(choice.score) +
        " time " + std::to_string(std::lround(choice.seconds * 1000)) + " pv " +
        movesText(state, toMove, {choice.move}));
    return choice.move;
}

void UciEngine::search(std::unique_ptr<GameState> state, int toMove, GoRequest go) {
    const std::unique_ptr<GameState> judged(state->duplicate());
    if (twoply::outcomeOf(*judged).isOver()) {
        say("info string the game is over");
        answer(*state, toMove, false, Position(), go.infinite);
        return;
    }
    const Position move = setting.search == SearchKind::Expert ? searchExpert(*state, toMove, go)
                                                               : searchExact(*state, toMove);
    answer(*state, toMove, true, move, go.infinite);
}

void UciEngine::startSearch(const std::vector<std::string>& words) {
    if (busy) {
        say("info string already searching");
        return;
    }
    finishSearch();  // the last search has answered; its thread is joined
    if (!positionFault.empty()) {
        say("info string no position to search: " + positionFault);
        say("bestmove 0000");
        return;
    }
    stopFlag = false;
    busy = true;
    std::unique_ptr<GameState> state(position.state->duplicate());
    worker =
        std::thread([this, go = goRequestOf(words), toMove = position.toMove,
                     state = std::move(state)]() mutable { search(std::move(state), toMove, go); });
}

void UciEngine::finishSearch() {
    if (!worker.joinable()) {
        return;
    }
    {
        const std::lock_guard<std::mutex> lock(stopLock);
        stopFlag = true;
    }
    stopped.notify_all();
    worker.join();
}

bool UciEngine::handle(const std::string& line) {
    std::vector<std::string> words = protocolWords(line);
    // An unknown word before a command is skipped, as UCI asks.
    static const std::vector<std::string> kCommands = {
        "uci", "isready", "ucinewgame", "setoption", "position", "go", "stop", "quit"};
    while (!words.empty() &&
           std::find(kCommands.begin(), kCommands.end(), words[0]) == kCommands.end()) {
        words.erase(words.begin());
    }
    if (words.empty()) {
        return true;
    }
    const std::string& command = words[0];
    if (command == "quit") {
        finishSearch();
        return false;
    }
    if (command == "isready") {
        if (!busy) {
            finishSearch();  // a search that has answered, joined
            if (setting.search == SearchKind::Expert) {
                prepareSearcher();
            }
        }
        say("readyok");
    } else if (command == "uci") {
        identify();
    } else if (command == "stop") {
        finishSearch();
    } else if (command == "go") {
        startSearch(words);
    } else {
        // Everything else changes what a search reads: one under way ends
        // first, with its answer.
        finishSearch();
        if (command == "ucinewgame") {
            if (searcher) {
                searcher->clear();
            }
            resetPosition();
        } else if (command == "setoption") {
            setOption(words);
        } else if (command == "position") {
            setPosition(words);
        }
    }
    return true;
}

}  // namespace

int runUci(std::istream& in, std::ostream& out) {
    UciEngine engine(out);
    std::string line;
    while (std::getline(in, line)) {
        if (!engine.handle(line)) {
            return 0;
        }
    }
    engine.finishSearch();
    return 0;
}
