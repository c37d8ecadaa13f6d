/*
 * Runs one game for the page: moves go into the game object, cells come out as display indices,
 * and computer moves come from exact, timed or expert searches. The searches start from the
 * current state and return without searching once the game is over. An exact analysis leaves its
 * chosen move behind, keyed by position, depth and search, so that asking for that move next costs
 * no second search. Expert analyses and expert moves share one searcher.
 */
#include "web/pagegame.h"

#include "play/expertsearch.h"
#include "play/record.h"

namespace {

const int kPlayers = 2;

// The return value is ignored: Four, set beforehand, stands when the word names no game.
twoply::GameKind kindOfWord(const std::string& word) {
    twoply::GameKind kind = twoply::GameKind::Four;
    twoply::gameOfWord(word, kind);
    return kind;
}

twoply::SearchKind searchOf(bool minimax) {
    return minimax ? twoply::SearchKind::Minimax : twoply::SearchKind::AlphaBeta;
}

}  // namespace

PageGame::PageGame(const std::string& word) : game(kindOfWord(word)), engine(kPlayers) {
    for (int slot = 0; slot < kPlayers; ++slot) {
        Player* player = new Player(slot);
        player->setAI(true);
        engine.setPlayer(slot, player);
    }
}

void PageGame::reset() {
    game.restart(0);
}

bool PageGame::play(int move) {
    return game.play(move);
}

// A record reads up to its first fault, and those are exactly the moves the
// game takes in turn.
int PageGame::playRecord(const std::string& record) {
    reset();
    // The loop binds to a data member of the temporary reading, which keeps the reading alive
    // until the loop ends.
    for (int move : twoply::readRecord(game.kind(), record).moves) {
        game.play(move);
    }
    return getMoveCount();
}

void PageGame::undo() {
    game.undo();
}

// On a board 3 wide, index 5 is w = 5 % 3 = 2 and h = 5 / 3 = 1; displayIndex turns that back into
// 1 * 3 + 2 = 5. An index off the board reads as empty.
int PageGame::getCell(int index) const {
    const int width = getWidth();
    if (index < 0 || index >= game.description().cellCount()) {
        return -1;
    }
    return game.state().getField()->getValue(index % width, index / width, 0);
}

int PageGame::getLastCell() const {
    return game.hasLastMove() ? displayIndex(game.lastMove()) : -1;
}

std::vector<int> PageGame::getWinningCells() const {
    std::vector<int> cells;
    for (const Position& cell : game.winningCells()) {
        cells.push_back(displayIndex(cell));
    }
    return cells;
}

int PageGame::getComputerMove(int depth, bool minimax) {
    twoply::MoverSetting setting;
    setting.search = searchOf(minimax);
    setting.depth = depth;
    return move(setting);
}

int PageGame::move(twoply::MoverSetting setting) {
    if (game.outcome().isOver()) {
        return kUnknownMove;
    }
    const bool oneSearch = twoply::isExact(setting.search) && setting.seconds <= 0;
    // Nothing clears `analysed`, as the record in the key does that work: after an analysis at
    // "44", playing 3 gives "443" and misses, while an undo back to "44" hits again. A
    // time-bounded move never takes this path.
    if (oneSearch && analysed && analysedRecord == game.record() &&
        analysedDepth == setting.depth && analysedSearch == setting.search) {
        return analysedMove;
    }
    if (!twoply::isExact(setting.search)) {
        // Overrides any searcher the caller put in the setting.
        setting.searcher = expertSearcher();
    }
    // A stopped expert still plays its last completed depth's move.
    const twoply::ComputerMove chosen =
        twoply::makeMover(game.description(), setting)(game.state(), game.toMove());
    return game.description().numberOf(chosen.move);
}

std::vector<long> PageGame::getAnalysis(int depth, bool minimax) {
    std::vector<long> scores;
    if (game.outcome().isOver()) {
        return scores;
    }
    const twoply::RootAnalysis analysis =
        twoply::analyzeRoot(game.kind(), sideToMove(depth), game.state(), searchOf(minimax));
    for (const twoply::MoveScore& entry : analysis.moves) {
        scores.push_back(entry.number);
        scores.push_back(entry.score);
    }
    analysed = true;
    analysedRecord = game.record();
    analysedDepth = depth;
    analysedSearch = searchOf(minimax);
    analysedMove = game.description().numberOf(analysis.choice);
    return scores;
}

std::vector<long> PageGame::getTimedAnalysis(double seconds, bool minimax, int& depth) {
    depth = 0;
    if (game.outcome().isOver()) {
        return {};
    }
    twoply::MoverSetting setting;
    setting.search = searchOf(minimax);
    setting.seconds = seconds;
    // This search serves only to find the depth; its move is dropped. getAnalysis then searches
    // again at that depth and stores the move for a following getComputerMove.
    depth = twoply::makeMover(game.description(), setting)(game.state(), game.toMove()).depth;
    return getAnalysis(depth, minimax);
}

twoply::RootAnalysis PageGame::getExpertAnalysis(double seconds,
                                                 const std::function<bool()>& stopAsked) {
    if (game.outcome().isOver()) {
        return {};
    }
    twoply::expert::Limits limits;
    limits.seconds = seconds;
    limits.stopWhen = stopAsked;
    return twoply::analyzeByExpert(game.kind(), *expertSearcher(), game.state(), game.toMove(),
                                   limits);
}

// Made on first use, so a game that never asks for the expert never allocates its table; reset
// keeps it.
const std::shared_ptr<twoply::expert::Searcher>& PageGame::expertSearcher() {
    if (!expert) {
        expert = std::make_shared<twoply::expert::Searcher>(kExpertTableMiB);
    }
    return expert;
}

// The brain size stays on the player, so each analysis must set its own depth here before
// searching.
Player& PageGame::sideToMove(int depth) {
    Player& player = *engine.getPlayer(game.toMove());
    player.setBrainsize(depth);
    return player;
}

int PageGame::displayIndex(const Position& cell) const {
    return cell.getH() * getWidth() + cell.getW();
}
