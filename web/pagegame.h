#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "expert/expert.h"
#include "play/analysis.h"
#include "play/game.h"
#include "play/mover.h"
#include "play/search.h"

// PageGame: one game of the browser page, as its binding hands it to the
// page's JavaScript (under the name Match): the game in progress, and the two
// computer players whose searches the page asks for.
//
// Moves are the game's move numbers (play/description.h), the digits of the
// page's address: in four in a row the column 1..7 from the left, in
// tic-tac-toe the cell 1..9 row by row from the top left. Slot 0 moves
// first; the side to move is the number of moves played mod 2.
//
// Cells are numbered for display, row by row from the top left:
// index = h * width + w (for four in a row h = 0 is the top row).
//
// Ownership: the page game owns its game, which owns the state, an engine,
// which owns the players, and the expert searcher, made at its first search
// with a table of kExpertTableMiB that it keeps for the game's next moves. Every rule, score and
// computer move comes from the library and the play layer. A page game is never copied.
class PageGame {
public:
    static const int kUnknownMove = 0;

    // "tictactoe" plays tic-tac-toe; any word that names no game plays four
    // in a row, the page's own default.
    explicit PageGame(const std::string& word);
    PageGame(const PageGame&) = delete;
    PageGame& operator=(const PageGame&) = delete;

    int getWidth() const { return game.description().width; }
    int getHeight() const { return game.description().height; }

    // Plays the move for the side to move; false, and nothing changes, when
    // the game is over or the state refuses the move.
    bool play(int move);
    // Starts again and plays the record's moves in turn; stops at the first
    // character that is not a legal move and returns how many were played.
    int playRecord(const std::string& record);
    void undo();
    void reset();

    std::string getRecord() const { return game.record(); }
    int getMoveCount() const { return static_cast<int>(game.moves().size()); }
    int getSideToMove() const { return game.toMove(); }

    // -1 while the game goes on, 0 or 1 the winner, 2 a draw, by the one
    // outcome rule (play/outcome.h).
    int getResult() const { return game.outcome().code(); }
    // The legal moves in the game's own order; none once the game is over.
    std::vector<int> getAllowedMoves() const { return game.legalMoves(); }
    // -1 empty, else the id of the player whose piece is there.
    int getCell(int index) const;
    // The display index of the last move's cell, -1 before the first move.
    int getLastCell() const;
    // The display indices of the cells that make up the winner's line(s)
    // through the last move (twoply::Game::winningCells); empty unless the
    // game is won.
    std::vector<int> getWinningCells() const;

    // The move number the side to move's computer plays by `setting`
    // (play/mover.h): one exact search at its depth, the time-bounded move,
    // or the expert, with the page's table (kExpertTableMiB) whatever the
    // setting's, and stopped where its stopWhen says so, playing its last
    // completed depth's move. kUnknownMove once the game is over. Right after
    // getAnalysis of the same position, depth and exact search, that analysis
    // already knows the move of one search at that depth.
    int move(twoply::MoverSetting setting);
    // The move of one search at this depth (a brain size of 1 or more):
    // getMove (alpha-beta) or getMoveMinimax from depth 0, as move() plays it.
    int getComputerMove(int depth, bool minimax);
    // For every legal move in order, the move and its exact score from the
    // side to move's view (twoply::analyzeRoot), flattened into pairs of
    // (move, score); none once the game is over.
    std::vector<long> getAnalysis(int depth, bool minimax);
    // Every legal move scored by the time-bounded search: timedMove within
    // `seconds` (> 0, no brain cap) finds the depth the move reaches, and
    // that depth's analysis (getAnalysis) scores the moves and knows the
    // move played, so the whole takes the move's time and that analysis on
    // top. The depth is left in `depth` (0 once the game is over).
    std::vector<long> getTimedAnalysis(double seconds, bool minimax, int& depth);
    // Every legal move scored by the expert within `seconds` in all
    // (twoply::analyzeByExpert), stopped as move() stops the expert.
    twoply::RootAnalysis getExpertAnalysis(double seconds, const std::function<bool()>& stopAsked);
    // The move number of a position on the board, as the game numbers it.
    int numberOf(const Position& move) const { return game.description().numberOf(move); }
    const twoply::GameDescription& description() const { return game.description(); }

    // The expert's table: enough for a few seconds a move in the browser,
    // where memory is dearer than on the command line.
    static const std::size_t kExpertTableMiB = 16;

private:
    Player& sideToMove(int depth);
    const std::shared_ptr<twoply::expert::Searcher>& expertSearcher();
    int displayIndex(const Position& cell) const;

    twoply::Game game;
    Engine engine;
    // The last analysis's position, depth, search and the move its
    // search plays; valid while `analysed` is set.
    bool analysed = false;
    std::string analysedRecord;
    int analysedDepth = 0;
    twoply::SearchKind analysedSearch = twoply::SearchKind::AlphaBeta;
    int analysedMove = kUnknownMove;
    std::shared_ptr<twoply::expert::Searcher> expert;
};
