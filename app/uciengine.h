#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "app/ucigo.h"
#include "expert/expert.h"
#include "play/description.h"
#include "play/mover.h"
#include "play/notation.h"
#include "play/search.h"

// The engine behind `twoply uci` (app/uci.h), its work in three files:
// app/uci.cpp reads the protocol's lines and sets the options,
// app/uciposition.cpp keeps the position, app/ucisearch.cpp searches on a
// thread of its own and answers.

constexpr int kUciDefaultThreads = 1;
constexpr int kUciMostThreads = twoply::expert::kMaxThreads;
constexpr int kUciLeastHashMiB = 1;
// A table is filled when it is made, so a size beyond the machine's memory
// would end the program rather than fail: the cap keeps to what a machine
// running a match tool has.
constexpr int kUciMostHashMiB = 4096;
// The Brain option's default: the exact searches' brain size.
constexpr int kUciDefaultBrainSize = 6;

// The search until the Search and Brain options are set: the expert, with
// kUciDefaultBrainSize for an exact search chosen later.
inline twoply::MoverSetting uciDefaultSetting() {
    twoply::MoverSetting setting;
    setting.search = twoply::SearchKind::Expert;
    setting.depth = kUciDefaultBrainSize;
    return setting;
}

// The engine: its options, its position and its search. Lends `out`, which
// must outlive it; the destructor ends a search under way.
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
    const twoply::GameDescription& game() const { return twoply::descriptionOf(kind); }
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
    twoply::GameKind kind;
    int hashMiB = static_cast<int>(twoply::expert::Searcher::kDefaultTableMiB);
    int threads = kUciDefaultThreads;
    // The Search and Brain options: the search, and an exact one's brain size.
    twoply::MoverSetting setting = uciDefaultSetting();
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
