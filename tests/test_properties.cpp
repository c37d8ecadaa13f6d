// Properties of both games and both searches over generated boards: random
// legal games (moves picked from the listed ones until a line or a full
// board) and arbitrary boards (any cell any value, discs floating or not).
// A failing case shrinks to a small board and is shown as a picture.
//
// Each property runs 100 cases by default; RC_PARAMS="max_success=10000"
// runs more, and a failure prints the RC_PARAMS="reproduce=..." that
// repeats its shrunk case.

#include <gtest/gtest.h>
#include <rapidcheck/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "games/crossgrid.h"
#include "games/dropgrid.h"
#include "play/description.h"
#include "search/player.h"
#include "support/boards.h"
#include "support/counting_state.h"
#include "support/sanitizers.h"

// Under AddressSanitizer the allocator reports the bytes in use, so the search
// property can see a move array or a copy that was never released; other
// builds leave that to LeakSanitizer and valgrind.
#if TWOPLY_ADDRESS_SANITIZER
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

using twoply::GameKind;

// A board to test on: the cells column by column, as the grid keeps them,
// and for a legal game the moves that led there.
struct Board {
    GameKind game = GameKind::Four;
    bool legal = false;
    std::vector<Position> moves;
    std::vector<char> cells;
};

GameState* newState(GameKind game) {
    return twoply::descriptionOf(game).newState().release();
}

int cellCount(GameKind game) {
    return twoply::descriptionOf(game).cellCount();
}

std::vector<char> cellsOf(GameState* state) {
    GameField* grid = state->getField();
    const char* data = grid->getData();
    return std::vector<char>(data, data + grid->getWidth() * grid->getHeight());
}

// States are held by unique_ptr here so that a failing case, which leaves
// the property by an exception, still releases them.
using StatePtr = std::unique_ptr<GameState>;

// A new state holding the board's cells and fresh bookkeeping.
StatePtr stateOf(const Board& board) {
    StatePtr state(newState(board.game));
    std::memcpy(state->getField()->getData(), board.cells.data(), board.cells.size());
    return state;
}

std::string pictureOf(GameKind game, const std::vector<char>& cells) {
    StatePtr state(newState(game));
    std::memcpy(state->getField()->getData(), cells.data(), cells.size());
    return picture(state.get());
}

std::string moveText(const Position& move) {
    return "(" + std::to_string(move.getW()) + "," + std::to_string(move.getH()) + ")";
}

// How rapidcheck shows a generated board in a counterexample.
void showValue(const Board& board, std::ostream& os) {
    os << twoply::descriptionOf(board.game).title;
    if (board.legal) {
        os << ", legal game, moves (w,h) from player 0 on:";
        for (const Position& move : board.moves) {
            os << ' ' << moveText(move);
        }
    } else {
        os << ", arbitrary board";
    }
    os << '\n' << pictureOf(board.game, board.cells);
}

// Integers spread over the whole range from the first case on (rapidcheck
// otherwise starts its ranges small), shrinking towards min.
rc::Gen<int> uniform(int min, int max) {
    return rc::gen::resize(100, rc::gen::inRange(min, max + 1));
}

// Plays the picks as a game between 0 and 1, player 0 first: each pick
// chooses among the moves listed at that point. Ends after the picks, at a
// complete line or at a full board.
Board playGame(GameKind game, const std::vector<int>& picks) {
    Board board;
    board.game = game;
    board.legal = true;
    StatePtr state(newState(game));
    int player = 0;
    for (int pick : picks) {
        if (state->isFinal(0, 1)) {
            break;
        }
        int count = 0;
        Position* moves = state->getAllowedMoves(count);
        if (count == 0) {
            break;
        }
        Position move = moves[pick % count];
        delete[] moves;
        state->performMove(player, move);
        board.moves.push_back(move);
        player = !player;
    }
    board.cells = cellsOf(state.get());
    return board;
}

// Games stopped after any number of moves, up to a quarter of the board for
// four in a row: random play wins most of its games within about twenty
// moves, so longer games would nearly all be won ones.
rc::Gen<Board> legalGame(GameKind game) {
    const int longest = game == GameKind::Four ? cellCount(game) / 4 : cellCount(game);
    return rc::gen::mapcat(uniform(0, longest), [game](int length) {
        return rc::gen::map(
            rc::gen::container<std::vector<int>>(length, uniform(0, 8)),
            [game](const std::vector<int>& picks) { return playGame(game, picks); });
    });
}

// Any cell empty, X or O, now and then a cell of a third id, discs floating
// or not. The share of occupied cells is drawn first, so that sparse boards
// (open games) and crowded ones (several lines) both come up; every cell
// shrinks towards empty.
rc::Gen<Board> arbitraryBoard(GameKind game) {
    static const char kOccupied[] = {0, 1, 0, 1, 2};
    static constexpr int kShades = 16;
    return rc::gen::mapcat(uniform(0, kShades), [game](int filled) {
        auto cell = rc::gen::map(uniform(0, kShades - 1), [filled](int shade) {
            return shade < kShades - filled ? static_cast<char>(-1)
                                            : kOccupied[shade % sizeof kOccupied];
        });
        return rc::gen::map(rc::gen::container<std::vector<char>>(cellCount(game), cell),
                            [game](const std::vector<char>& cells) {
                                Board board;
                                board.game = game;
                                board.cells = cells;
                                return board;
                            });
    });
}

rc::Gen<Board> boardOf(GameKind game) {
    return rc::gen::oneOf(legalGame(game), arbitraryBoard(game));
}

rc::Gen<Board> anyBoard() {
    return rc::gen::oneOf(boardOf(GameKind::Four), boardOf(GameKind::TicTacToe));
}

// Any bookkeeping a state may hold before an operation.
struct Bookkeeping {
    int winner;
    long eval;
    bool gameOver;
};

void record(GameState* state, const Bookkeeping& bookkeeping) {
    state->setWinner(bookkeeping.winner);
    state->setEval(bookkeeping.eval);
    state->setGameOver(bookkeeping.gameOver);
}

rc::Gen<Bookkeeping> anyBookkeeping() {
    return rc::gen::build<Bookkeeping>(
        rc::gen::set(&Bookkeeping::winner, uniform(-1, 2)),
        rc::gen::set(&Bookkeeping::eval, rc::gen::arbitrary<long>()),
        rc::gen::set(&Bookkeeping::gameOver, rc::gen::arbitrary<bool>()));
}

void showValue(const Bookkeeping& bookkeeping, std::ostream& os) {
    os << "winner " << bookkeeping.winner << ", eval " << bookkeeping.eval << ", gameOver "
       << (bookkeeping.gameOver ? "true" : "false");
}

void assertBookkeeping(GameState* state, const Bookkeeping& expected) {
    RC_ASSERT(state->getWinner() == expected.winner);
    RC_ASSERT(state->getEval() == expected.eval);
    RC_ASSERT(state->isGameOver() == expected.gameOver);
}

void assertSameBoard(GameKind game, const std::vector<char>& before, GameState* state,
                     const std::string& what) {
    const std::vector<char> after = cellsOf(state);
    if (after != before) {
        RC_FAIL(what + " changed the board\nbefore:\n" + pictureOf(game, before) + "after:\n" +
                pictureOf(game, after));
    }
}

// A coordinate near the board, or any int at all.
rc::Gen<int> anyCoordinate() {
    return rc::gen::oneOf(uniform(-3, 14), rc::gen::arbitrary<int>());
}

// The moves a board allows, worked out from its cells: for four in a row the
// columns whose top cell is empty, in column order, each (w, 0); for
// tic-tac-toe the empty cells in cell order.
std::vector<std::pair<int, int>> freeMoves(const Board& board) {
    std::vector<std::pair<int, int>> moves;
    if (board.game == GameKind::Four) {
        for (int w = 0; w < DropGrid::kWidth; ++w) {
            if (board.cells[w * DropGrid::kHeight] == -1) {
                moves.emplace_back(w, 0);
            }
        }
        return moves;
    }
    for (int w = 0; w < CrossGrid::kWidth; ++w) {
        for (int h = 0; h < CrossGrid::kHeight; ++h) {
            if (board.cells[w * CrossGrid::kHeight + h] == -1) {
                moves.emplace_back(w, h);
            }
        }
    }
    return moves;
}

std::string listText(const std::vector<std::pair<int, int>>& moves) {
    std::string text;
    for (const auto& move : moves) {
        text += " (" + std::to_string(move.first) + "," + std::to_string(move.second) + ")";
    }
    return text.empty() ? " none" : text;
}

// The cell index that performMove(player, (w, h)) must fill, or -1 when it
// must refuse: four in a row takes the lowest empty cell of column w (the
// highest h), tic-tac-toe the cell (w, h) itself when it is empty.
int targetCell(const Board& board, int w, int h) {
    if (board.game == GameKind::Four) {
        if (w < 0 || w >= DropGrid::kWidth) {
            return -1;
        }
        for (int row = DropGrid::kHeight - 1; row >= 0; --row) {
            const int index = w * DropGrid::kHeight + row;
            if (board.cells[index] == -1) {
                return index;
            }
        }
        return -1;
    }
    if (w < 0 || w >= CrossGrid::kWidth || h < 0 || h >= CrossGrid::kHeight) {
        return -1;
    }
    const int index = w * CrossGrid::kHeight + h;
    return board.cells[index] == -1 ? index : -1;
}

}  // namespace

// duplicate: a state of the same game with its own grid holding the same
// cells and fresh bookkeeping, whatever the source holds; writing either
// grid leaves the other as it was.
RC_GTEST_PROP(GameProperties, DuplicateIsIndependentWithFreshBookkeeping, ()) {
    const Board board = *anyBoard();
    const Bookkeeping bookkeeping = *anyBookkeeping();
    StatePtr source = stateOf(board);
    record(source.get(), bookkeeping);

    StatePtr copy(source->duplicate());
    RC_ASSERT(copy != source);
    const auto& copied = *copy;
    const auto& original = *source;
    RC_ASSERT(typeid(copied) == typeid(original));
    RC_ASSERT(copy->getField() != source->getField());
    RC_ASSERT(copy->getField()->getData() != source->getField()->getData());
    assertSameBoard(board.game, board.cells, copy.get(), "duplicate");
    assertBookkeeping(copy.get(), {-1, 0, false});
    assertBookkeeping(source.get(), bookkeeping);

    // Fill every cell of the copy with a value no board holds, then the same
    // for the source, each time checking the other one.
    const int size = cellCount(board.game);
    std::memset(copy->getField()->getData(), 7, size);
    assertSameBoard(board.game, board.cells, source.get(), "writing the copy");
    const std::vector<char> copyCells = cellsOf(copy.get());
    std::memset(source->getField()->getData(), 8, size);
    assertSameBoard(board.game, copyCells, copy.get(), "writing the source");

    copy.reset();
    RC_ASSERT(cellsOf(source.get()) == std::vector<char>(size, 8));
}

// Both searches, any brain size a front end might set (negative ones act as
// 0): the searched board is unchanged, every copy is deleted, at most one
// copy per ply is alive at a time, every evaluate and isFinal is asked for
// (id, !id), and, where the sanitizer's allocator counts the heap, all that
// the search allocated (copies and move arrays) is released again. When
// the root is still open, the move returned is one the board takes.
RC_GTEST_PROP(SearchProperties, SearchLeavesTheBoardAndReleasesEverything, ()) {
    const Board board = *anyBoard();
    const int id = *uniform(0, 1);
    const bool minimax = *rc::gen::arbitrary<bool>();
    const int deepest = board.game == GameKind::Four ? 3 : 4;
    const int brainsize =
        *rc::gen::weightedOneOf<int>({{1, uniform(-2, 0)}, {4, uniform(1, deepest)}});
    RC_LOG() << "player " << id << " with brain size " << brainsize << " asks "
             << (minimax ? "getMoveMinimax(state, 0)" : "getMove(state)") << '\n';

    CallCounts counts;
    counts.expectedA = id;
    counts.expectedB = !id;
    StatePtr root(new CountingState(stateOf(board).release(), &counts));
    Player player(id);
    player.setBrainsize(brainsize);

#if TWOPLY_ADDRESS_SANITIZER
    const std::size_t heapBefore = __sanitizer_get_current_allocated_bytes();
#endif
    const Position move =
        minimax ? player.getMoveMinimax(root.get(), 0) : player.getMove(root.get());
#if TWOPLY_ADDRESS_SANITIZER
    const std::size_t heapAfter = __sanitizer_get_current_allocated_bytes();
    RC_ASSERT(heapAfter == heapBefore);
#endif

    assertSameBoard(board.game, board.cells, root.get(), minimax ? "getMoveMinimax" : "getMove");
    RC_ASSERT(counts.liveCopies == 0L);
    RC_ASSERT(counts.mostLiveCopies <= static_cast<long>(std::max(brainsize, 0)));
    RC_ASSERT(!counts.evaluateArgumentsMismatch);

    StatePtr fresh = stateOf(board);
    const bool open = brainsize > 0 && !fresh->isFinal(id, !id) && fresh->getAllowedCount() > 0;
    if (open) {
        Position played = move;
        if (!fresh->performMove(id, played)) {
            RC_FAIL("the search returned " + moveText(move) + ", which the board refuses");
        }
        RC_ASSERT(played.getH() == move.getH());
    }
}

// getAllowedMoves on a state with no winner recorded lists exactly the free
// columns (four in a row) or the empty cells (tic-tac-toe) in order; with
// none it returns null and records the draw.
RC_GTEST_PROP(GameProperties, AllowedMovesAreTheFreeColumnsOrCellsInOrder, ()) {
    const Board board = *anyBoard();
    StatePtr state = stateOf(board);
    const std::vector<std::pair<int, int>> expected = freeMoves(board);

    int count = -1;
    Position* moves = state->getAllowedMoves(count);
    std::vector<std::pair<int, int>> listed;
    for (int i = 0; moves != nullptr && i < count; ++i) {
        listed.emplace_back(moves[i].getW(), moves[i].getH());
    }
    const bool nullWhenEmpty = (moves == nullptr) == (count == 0);
    delete[] moves;
    if (listed != expected || count != static_cast<int>(expected.size())) {
        RC_FAIL("getAllowedMoves gave " + std::to_string(count) + " moves:" + listText(listed) +
                "\nexpected:" + listText(expected));
    }
    RC_ASSERT(nullWhenEmpty);
    RC_ASSERT(state->getWinner() == (count == 0 ? 2 : -1));
    RC_ASSERT(state->isGameOver() == (count == 0));
    RC_ASSERT(state->getAllowedCount() == count);
}

// performMove, for player 0 or 1 and any coordinates at all: either exactly
// the cell the rules select changes, from empty to the player, and the call
// says true; or nothing changes and it says false. The bookkeeping is never
// touched; four in a row writes the landing row into the move.
RC_GTEST_PROP(GameProperties, PerformMoveFillsOneCellOrChangesNothing, ()) {
    const Board board = *anyBoard();
    const Bookkeeping bookkeeping = *anyBookkeeping();
    const int player = *uniform(0, 1);
    const int w = *anyCoordinate();
    const int h = *anyCoordinate();
    RC_LOG() << "performMove(" << player << ", w " << w << " h " << h << ")\n";
    StatePtr state = stateOf(board);
    record(state.get(), bookkeeping);

    Position move;
    move.setW(w);
    move.setH(h);
    const bool done = state->performMove(player, move);
    const int target = targetCell(board, w, h);

    std::vector<char> expected = board.cells;
    if (target >= 0) {
        expected[target] = static_cast<char>(player);
    }
    const std::string call = "performMove(" + std::to_string(player) + ", w " + std::to_string(w) +
                             " h " + std::to_string(h) + ")";
    assertSameBoard(board.game, expected, state.get(), call + " beside its target cell");
    RC_ASSERT(done == (target >= 0));
    RC_ASSERT(move.getW() == w);
    const bool landingWritten = done && board.game == GameKind::Four;
    RC_ASSERT(move.getH() == (landingWritten ? target % DropGrid::kHeight : h));
    assertBookkeeping(state.get(), bookkeeping);
}

// The score is seen from the player named first: swapping the two ids
// negates it and records the same winner; the score returned is the one
// stored.
RC_GTEST_PROP(GameProperties, EvaluateIsAntisymmetric, ()) {
    const Board board = *anyBoard();
    StatePtr forX = stateOf(board);
    StatePtr forO = stateOf(board);
    const long scoreX = forX->evaluate(0, 1);
    const long scoreO = forO->evaluate(1, 0);
    RC_ASSERT(forX->getEval() == scoreX);
    RC_ASSERT(forO->getEval() == scoreO);
    RC_ASSERT(scoreO == -scoreX);
    RC_ASSERT(forO->getWinner() == forX->getWinner());
}

// Once a winner code other than -1 is recorded, by the rules (isFinal,
// evaluate, the draw of getAllowedCount) or else by setWinner, no move is
// listed and the code stays as it was.
RC_GTEST_PROP(GameProperties, NoMoveIsListedOnceAWinnerIsRecorded, ()) {
    const Board board = *anyBoard();
    const int recorder = *uniform(0, 2);
    const int code =
        *rc::gen::suchThat(rc::gen::arbitrary<int>(), [](int value) { return value != -1; });
    StatePtr state = stateOf(board);
    if (recorder == 0) {
        state->isFinal(0, 1);
    } else if (recorder == 1) {
        state->evaluate(1, 0);
    } else {
        state->getAllowedCount();
    }
    if (state->getWinner() == -1) {
        state->setWinner(code);
    }
    const int winner = state->getWinner();

    int count = -1;
    Position* moves = state->getAllowedMoves(count);
    const bool listedNone = moves == nullptr;
    delete[] moves;
    RC_ASSERT(count == 0);
    RC_ASSERT(listedNone);
    RC_ASSERT(state->getAllowedCount() == 0);
    RC_ASSERT(state->getWinner() == winner);
    RC_ASSERT(state->isGameOver());
}
