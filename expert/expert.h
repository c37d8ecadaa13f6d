#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/gamestate.h"
#include "model/position.h"

// The expert search: a stronger player than the library's fixed-depth
// searches, with its own bitboards, a transposition table, move ordering and
// iterative deepening, under a time, node or depth limit. It plays drop games
// of any size that its bitboards hold (four in a row on 7 by 12, the classic
// 7 by 6, three in a row on 5 by 4, ...: see expert/dropgame.h) and
// tic-tac-toe, by the library's rules: a game ends when the mover completes a
// line (Line in a row across, up or along either diagonal), and is drawn when
// the board fills without one. The caller tells it the game (Game).
namespace twoply::expert {

// Scores are seen from the side to move: positive is good for it. A won or
// lost game scores by its distance in plies from the searched position:
//   kWinScore - n     the side to move wins with its n-th ply from here
//   -(kWinScore - n)  the opponent wins with the n-th ply from here
// so that the quickest win and the slowest loss score best. Every other
// score is a judgement of the position, far inside +-kWinScore / 2: the
// library's window scores summed (1, 10, 50 for one to three discs of a
// player in a window free of the other's, short of a line; tic-tac-toe 2,
// 10), and in a drop game a judgement of whose threats zugzwang favours.
constexpr int kWinScore = 1000000;
// No game lasts longer than this many plies (a drop board holds at most 128
// cells; four in a row has 84).
constexpr int kMaxPlies = 128;
// The most threads one search may use.
constexpr int kMaxThreads = 512;

// What kind of score a search's score is: a win or a loss for the side to
// move, or neither (an open position, or a draw). Not the result of a
// finished game, which is twoply::Outcome (play/outcome.h).
enum class ScoreKind { Win, Loss, Open };

// The kind of a score. A win or loss score is always backed by a forced
// line: the kind is certain even when the result is not proven. Defined
// here, since the search asks it at every stored score.
inline ScoreKind scoreKindOf(int score) {
    if (score >= kWinScore - kMaxPlies) {
        return ScoreKind::Win;
    }
    if (score <= -(kWinScore - kMaxPlies)) {
        return ScoreKind::Loss;
    }
    return ScoreKind::Open;
}

// The plies until the game ends in that win or loss; -1 for Open.
inline int pliesToEnd(int score) {
    switch (scoreKindOf(score)) {
        case ScoreKind::Win:
            return kWinScore - score;
        case ScoreKind::Loss:
            return kWinScore + score;
        case ScoreKind::Open:
            break;
    }
    return -1;
}

// Iteration: one completed iteration of a search, as Limits::onIteration
// hears of it: its depth, its score and move, the principal variation from
// the move on, the nodes searched so far (every thread's, those of the
// helpers as far as they have told the main thread: at most the result's
// nodes) and whether the score is proven. The move and the line are in the
// form Result gives them. Lent for the call of onIteration only.
struct Iteration {
    int depth = 0;
    int score = 0;
    Position move;
    std::vector<Position> line;
    std::uint64_t nodes = 0;
    bool proven = false;
};

// What ends a search, whichever comes first. Zero means no limit of that
// kind; with none at all the search runs until it proves the result or
// stop() is called. A search also ends as soon as it has proven the result.
// The first iteration (depth 1) always completes, so that an open position
// always gets a move.
struct Limits {
    double seconds = 0;       // the time budget, spent to the end unless the
                              // result is proven sooner; finite, >= 0
    std::uint64_t nodes = 0;  // stop once this many nodes are searched (by
                              // all threads together)
    int depth = 0;            // the deepest iteration, in plies; >= 0
    // Asked on the caller's thread where the clock is read (every thousand
    // nodes or so, once the first iteration is done) whether to stop: true ends the search as
    // stop() does. For a caller that cannot call stop() while the search
    // runs, such as a WebAssembly worker whose stop comes through memory it
    // shares with the page. Empty: never asked. It must not call the
    // searcher.
    std::function<bool()> stopWhen;
    // Told of every iteration as it completes, on the caller's thread, in
    // the order the search deepens (the depths strictly increase; the nodes
    // never fall), the last one told being the one the result comes from
    // (with the nodes of the whole search); a win found at once is told as
    // depth 1. Returns true to end the search there: the result is that
    // iteration's, as when a limit ends it. It is never told of an
    // iteration cut short, and a search refused, or of a game over, tells
    // it nothing. Empty: never called; called or empty, the search is the
    // same node for node up to the iteration it ends at. It must not call
    // the searcher.
    std::function<bool(const Iteration&)> onIteration = nullptr;
    // The threads that search, the caller's among them; 1 to kMaxThreads.
    // More than one share the table and are not deterministic: only one
    // thread gives the same result every time (see Searcher).
    int threads = 1;
};

enum class Status {
    Searched,  // move holds the move to play
    GameOver,  // the position is decided already: no move (see Result)
    Refused,   // the request cannot be searched: see refusal
};

// Result: what a search found.
//
// Searched: move is the move to play, in the form the game's performMove
// takes: for a drop game the column in w (h 0, as getAllowedMoves gives
// it), for tic-tac-toe the cell (w, h). score and depth are those of the last
// iteration that completed, line its principal variation from move on (it may
// end before the game does).
//
// GameOver: a line is complete on the board, or the board is full. move is
// (0, 0) and line empty; score is the outcome with proven set: kWinScore or
// -kWinScore (won or lost 0 plies from here: the side to move's line or the
// opponent's), or 0 for a full board without a line.
//
// proven: score is the game's value under best play: a win or loss in exactly
// pliesToEnd(score) plies (the quickest win, the slowest loss), or a draw
// when score is 0. Without proven, a score of 0 is a judgement, not a draw.
struct Result {
    Status status = Status::Refused;
    Position move;
    int score = 0;
    int depth = 0;
    std::vector<Position> line;
    bool proven = false;
    std::uint64_t nodes = 0;  // positions searched, a cut-short iteration's too
    double seconds = 0;       // the time the call took
    std::string refusal;      // why a request was refused; empty otherwise
};

class Table;
struct SearchCall;

// Game: what the expert needs to search one game: the size of its grid, the
// line that wins, and the search of its boards. Each game is one constant
// object of static storage, lent by reference and told apart by its address:
//   crossGame()                       tic-tac-toe, 3 by 3
//   dropGame<Columns, Rows, Line>()   a drop game (expert/dropgame.h), such
//                                     as dropGame<7, 12, 4>() for four in a
//                                     row as the library plays it
struct Game {
    int width;   // the grid's columns
    int height;  // its rows
    int line;    // how many in a row win
    // Reads the grid's cells (cell (w, h) at w * height + h) and searches
    // them: the searcher's part, not the caller's.
    Result (*searchCells)(const char* cells, int sideToMove, const SearchCall& call);
};

const Game& crossGame();
// dropGame<Columns, Rows, Line>() is in expert/dropgame.h: naming a size
// there builds the search of that size.

// Searcher: searches positions of the game it is told, one at a time. Owns
// its transposition table, its size in MiB fixed at construction (0 for
// none; a size that cannot be had throws std::bad_alloc there, and nothing
// later allocates more than a few tens of kB). The table is kept from one
// search to the next, so that the moves of one game help each other;
// clear() empties it, and so does a search of another game (another Game
// object) than the last. A searcher holds no pointer to any state.
//
// search reads the state's grid through getField() and nothing else: the
// state, its bookkeeping included, is left as it was. The caller keeps the
// state alive and unchanged during the call. The grid must be the game's
// size; a cell must hold -1 (empty), 0 or 1 (a player's id), and in a drop
// game the discs of a column must rest on each other. Anything else, a side
// to move other than 0 or 1, a board on which both players have a line, and
// limits out of range are refused (Status::Refused, with the reason).
// The numbers of discs are not checked: as in the library, either player
// may move.
//
// Determinism: the clock steers a search only under a time limit, so a
// search with a node or depth limit and no time limit (and no stop) gives the
// same result every time it starts from the same table: a new searcher, or
// one after clear().
//
// Threads: search runs on the caller's thread, and with Limits::threads
// above 1 on as many threads in all, started by the call and ended before it
// returns (a thread the system refuses is done without). They share the
// table without locks; the caller's thread reads the limits and gives the
// result, the others fill the table for it (see expert/negamax.h). One
// search at a time per searcher. stop() may be called from any thread, at any time: it ends the
// search that is running, or, when none is, the next one to start, which
// then ends as soon as its first iteration is done (with a move, as any
// stopped search). So a stop() sent just as another thread starts a search
// is never lost, whichever comes first. Each search ends by clearing the
// request, so one stop() ends one search at most; a stop() for a search that
// has already returned stops the next one. A caller that wants a stop bound
// to one call of search gives it Limits::stopWhen instead.
// A stopped search returns the result of its last completed iteration within
// a few milliseconds.
class Searcher {
public:
    static constexpr std::size_t kDefaultTableMiB = 64;

    explicit Searcher(std::size_t tableMiB = kDefaultTableMiB);
    ~Searcher();
    Searcher(const Searcher&) = delete;
    Searcher& operator=(const Searcher&) = delete;

    Result search(const Game& game, GameState& state, int sideToMove, const Limits& limits);
    void stop() { stopRequested.store(true, std::memory_order_relaxed); }
    void clear();

private:
    std::unique_ptr<Table> table;
    std::atomic<bool> stopRequested;
    const Game* lastGame;
};

}  // namespace twoply::expert
