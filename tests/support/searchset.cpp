#include "support/searchset.h"

#include <cstring>

#include "games/dropgame.h"
#include "games/dropscan.h"
#include "play/record.h"
#include "search/player.h"
#include "support/counting_state.h"

using twoply::GameKind;
using twoply::SearchKind;

// Four in a row: the empty board, an opening, two positions of the early
// middle game, a middle game of 20 discs and a late one of 30, none of them
// won; minimax looks at three of them. Tic-tac-toe: the empty board searched
// to the end by both searches.
const char* const kDropEarly = "4453";
const char* const kDropMiddle = "42377665371246757474";
const char* const kDropLate = "357655367145171714327164521175";

const FixedSearch kFixedSearches[] = {
    {"drop/empty/alphabeta8", GameKind::Four, "", SearchKind::AlphaBeta, 8},
    {"drop/early/alphabeta8", GameKind::Four, kDropEarly, SearchKind::AlphaBeta, 8},
    {"drop/44345536/alphabeta8", GameKind::Four, "44345536", SearchKind::AlphaBeta, 8},
    {"drop/3443224516/alphabeta8", GameKind::Four, "3443224516", SearchKind::AlphaBeta, 8},
    {"drop/middle/alphabeta8", GameKind::Four, kDropMiddle, SearchKind::AlphaBeta, 8},
    {"drop/late/alphabeta8", GameKind::Four, kDropLate, SearchKind::AlphaBeta, 8},
    {"drop/empty/minimax6", GameKind::Four, "", SearchKind::Minimax, 6},
    {"drop/early/minimax6", GameKind::Four, kDropEarly, SearchKind::Minimax, 6},
    {"drop/late/minimax6", GameKind::Four, kDropLate, SearchKind::Minimax, 6},
    {"cross/empty/alphabeta9", GameKind::TicTacToe, "", SearchKind::AlphaBeta, 9},
    {"cross/empty/minimax9", GameKind::TicTacToe, "", SearchKind::Minimax, 9},
};
const int kFixedSearchCount = sizeof kFixedSearches / sizeof kFixedSearches[0];

const ExpertSearch kExpertMiddleGames[] = {
    {"4444442551244442", 18},       {"34444443333463364441", 18},     {"41426544264422241111", 18},
    {"2551555565526665222616", 16}, {"434444444475533333343555", 20},
};
const int kExpertMiddleGameCount = sizeof kExpertMiddleGames / sizeof kExpertMiddleGames[0];

namespace {

const std::size_t kDropCells =
    static_cast<std::size_t>(twoply::descriptionOf(GameKind::Four).cellCount());

using twoply::drop::evaluatePlain;
using twoply::drop::isFinalPlain;

// Four in a row with the literal window scans; everything else is DropGame's.
class PlainDropGame : public DropGame {
public:
    GameState* duplicate() override {
        PlainDropGame* copy = new PlainDropGame();
        std::memcpy(copy->getField()->getData(), getField()->getData(), kDropCells);
        return copy;
    }
    long evaluate(int a, int b) override { return evaluatePlain(*this, a, b); }
    bool isFinal(int a, int b) override { return isFinalPlain(*this, a, b); }
};

GameState* newGame(GameKind game, Scans scans) {
    if (game == GameKind::Four && scans == Scans::Plain) {
        return new PlainDropGame();
    }
    return twoply::descriptionOf(game).newState().release();
}

// FNV-1a, over the bytes of each value in turn.
class Checksum {
public:
    void add(std::int64_t value) {
        for (int i = 0; i < 8; ++i) {
            hash ^= static_cast<std::uint64_t>(value >> (8 * i)) & 0xffu;
            hash *= 0x100000001b3u;
        }
    }
    std::uint64_t value() const { return hash; }

private:
    std::uint64_t hash = 0xcbf29ce484222325u;
};

const std::uint64_t kChecksumDigits = 1000000;

}  // namespace

GameState* playMoves(GameKind game, const char* moves, Scans scans) {
    const twoply::RecordReading record = twoply::readRecord(game, moves);
    if (!record.ok()) {
        return nullptr;
    }
    const twoply::GameDescription& rules = twoply::descriptionOf(game);
    GameState* state = newGame(game, scans);
    int mover = 0;
    for (int number : record.moves) {
        Position move = rules.positionOf(number);
        state->performMove(mover, move);
        mover = twoply::opponentOf(mover);
    }
    return state;
}

int moverAfter(const char* moves) {
    return static_cast<int>(std::strlen(moves) % 2);
}

Position runSearch(const FixedSearch& fixed, GameState* state) {
    Player player(moverAfter(fixed.moves));
    player.setBrainsize(fixed.brainsize);
    if (fixed.search == SearchKind::AlphaBeta) {
        return player.getMove(state);
    }
    return player.getMoveMinimax(state, 0);
}

CountedSearch runCounted(const FixedSearch& fixed, Scans scans) {
    CallCounts counts;
    CountingState root(playMoves(fixed.game, fixed.moves, scans), &counts);
    CountedSearch result;
    result.move = runSearch(fixed, &root);
    result.eval = root.getEval();
    // The root is a node and a state alive throughout; the rest are copies.
    result.count.nodes = counts.duplicates + 1;
    result.count.peakStates = counts.mostLiveCopies + 1;
    result.count.liveAfter = counts.liveCopies;
    return result;
}

std::uint64_t searchSignature(Scans scans) {
    std::uint64_t nodes = 0;
    Checksum checksum;
    for (int i = 0; i < kFixedSearchCount; ++i) {
        const CountedSearch result = runCounted(kFixedSearches[i], scans);
        nodes += static_cast<std::uint64_t>(result.count.nodes);
        checksum.add(result.count.nodes);
        checksum.add(result.move.getW());
        checksum.add(result.move.getH());
        checksum.add(result.eval);
    }
    return nodes * kChecksumDigits + checksum.value() % kChecksumDigits;
}
