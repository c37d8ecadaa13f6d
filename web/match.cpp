/*
 * Plays one game on the library's Engine and keeps the moves as a string of digits. The record's
 * length gives the side to move, so play touches the state first and appends the digit last, while
 * playRecord and undo rebuild the game by replaying digits from a fresh state. The searches run on
 * duplicates of the state and hand back move numbers. toPosition, toMove and displayIndex
 * translate between those numbers, the library's positions and the page's cell indices.
 */
#include "web/match.h"

#include "games/crossgame.h"
#include "games/dropgame.h"

namespace {

const int kPlayers = 2;
const int kNoResult = -1;

// Every move is one digit: a column 1..7 or a cell 1..9.
const int kFirstMove = 1;
// The bound covers both games, so in four in a row 8 and 9 pass the range check in play and
// performMove decides on them.
const int kLastMove = 9;

// The root window of the analysis searches, the one getMove opens.
const long kFullAlpha = -100000;
const long kFullBeta = 100000;

// How many pieces in a line win: four in a row, three in tic-tac-toe.
const int kFourLine = 4;
const int kCrossLine = 3;

GameState* newState(bool four) {
    if (four) {
        return new DropGame();
    }
    return new CrossGame();
}

}  // namespace

// The flag `four` must be set before reset runs, since reset picks the state by it. Each player's
// id equals its slot, which lets sideToMove fetch a player by the side's number.
Match::Match(const std::string& game) : four(game != "tictactoe"), engine(kPlayers), lastCell(-1) {
    for (int slot = 0; slot < kPlayers; ++slot) {
        Player* player = new Player(slot);
        player->setAI(true);
        engine.setPlayer(slot, player);
    }
    reset();
}

int Match::getWidth() const {
    return four ? DropGrid::kWidth : CrossGrid::kWidth;
}

int Match::getHeight() const {
    return four ? DropGrid::kHeight : CrossGrid::kHeight;
}

// State, record and last cell change together: a record left over from the old game would give the
// wrong side to move on the new board.
void Match::reset() {
    engine.setGameState(newState(four));
    record.clear();
    lastCell = -1;
}

bool Match::play(int move) {
    if (move < kFirstMove || move > kLastMove || getResult() != kNoResult) {
        return false;
    }
    Position position = toPosition(move);
    if (!engine.getGameState()->performMove(getSideToMove(), position)) {
        return false;
    }
    // performMove wrote the landing cell of a disc into the position.
    lastCell = displayIndex(position);
    // Appending the digit passes the turn, so it waits until performMove has accepted the move for
    // the current side. With "44" recorded the length is 2 and slot 0 moves next.
    record += static_cast<char>('0' + move);
    return true;
}

int Match::playRecord(const std::string& moves) {
    reset();
    for (char c : moves) {
        // '0' passes as a digit but play refuses it as below kFirstMove. "45x6" plays 4 and 5,
        // stops at x and returns 2.
        if (c < '0' || c > '9' || !play(c - '0')) {
            break;
        }
    }
    return getMoveCount();
}

void Match::undo() {
    if (record.empty()) {
        return;
    }
    // A separate string is needed, because playRecord clears `record` and refills it while reading
    // its argument.
    const std::string shorter = record.substr(0, record.size() - 1);
    playRecord(shorter);
}

int Match::getResult() {
    GameState* state = engine.getGameState();
    if (state->isFinal(0, 1)) {
        return state->getWinner();
    }
    if (state->getAllowedCount() == 0) {
        return state->getWinner();
    }
    return kNoResult;
}

std::vector<int> Match::getAllowedMoves() {
    std::vector<int> moves;
    if (getResult() != kNoResult) {
        return moves;
    }
    int count = 0;
    Position* allowed = engine.getGameState()->getAllowedMoves(count);
    for (int i = 0; i < count; ++i) {
        moves.push_back(toMove(allowed[i]));
    }
    // The array comes from the state but belongs to the caller, so it is freed here once its moves
    // are copied out.
    delete[] allowed;
    return moves;
}

int Match::getCell(int index) {
    const int width = getWidth();
    // An index off the board reads as empty. On the seven-wide board index 9 is w = 2, h = 1.
    if (index < 0 || index >= width * getHeight()) {
        return -1;
    }
    return engine.getGameState()->getField()->getValue(index % width, index / width, 0);
}

std::vector<int> Match::getWinningCells() {
    std::vector<int> cells;
    const int winner = getResult();
    if ((winner != 0 && winner != 1) || lastCell < 0) {
        return cells;
    }
    // The library has decided the game; this only finds which pieces to
    // mark: every straight run of the winner's pieces through the last move
    // that is long enough to win.
    const int width = getWidth();
    const int height = getHeight();
    const int line = four ? kFourLine : kCrossLine;
    // Four directions are enough, as the sign loop below walks each of them both ways from the
    // last cell.
    const int directions[4][2] = {{1, 0}, {0, 1}, {1, 1}, {1, -1}};
    GameField* field = engine.getGameState()->getField();
    const int w0 = lastCell % width;
    const int h0 = lastCell / width;
    for (const auto& d : directions) {
        // The last cell is put in once here and both walks start a step away from it, so it counts
        // once in a run.
        std::vector<int> run = {lastCell};
        for (int sign = -1; sign <= 1; sign += 2) {
            int w = w0 + sign * d[0];
            int h = h0 + sign * d[1];
            while (w >= 0 && w < width && h >= 0 && h < height &&
                   field->getValue(w, h, 0) == winner) {
                run.push_back(h * width + w);
                w += sign * d[0];
                h += sign * d[1];
            }
        }
        if (static_cast<int>(run.size()) >= line) {
            // A run longer than needed is taken whole, and when two runs win at once the last cell
            // appears in the result once for each.
            cells.insert(cells.end(), run.begin(), run.end());
        }
    }
    return cells;
}

int Match::getComputerMove(int brainsize, bool minimax) {
    if (getResult() != kNoResult) {
        return kUnknownMove;
    }
    Player* player = sideToMove(brainsize);
    GameState* copy = engine.getGameState()->duplicate();
    const Position move = minimax ? player->getMoveMinimax(copy, 0) : player->getMove(copy);
    delete copy;
    return toMove(move);
}

std::vector<long> Match::getAnalysis(int brainsize, bool minimax) {
    std::vector<long> scores;
    const std::vector<int> moves = getAllowedMoves();
    Player* player = sideToMove(brainsize);
    for (int move : moves) {
        GameState* child = engine.getGameState()->duplicate();
        Position position = toPosition(move);
        // The move goes to the child only, so the match's record, and with it the side to move,
        // stays the same for every move of the loop.
        child->performMove(getSideToMove(), position);
        if (minimax) {
            player->getMoveMinimax(child, 1);
        } else {
            player->getMoveAlphaBeta(child, kFullAlpha, kFullBeta, 1);
        }
        scores.push_back(move);
        // The move the search returns is dropped; its score is read from the child's eval, so this
        // must come after the search and before the delete.
        scores.push_back(child->getEval());
        delete child;
    }
    return scores;
}

Player* Match::sideToMove(int brainsize) {
    Player* player = engine.getPlayer(getSideToMove());
    player->setBrainsize(brainsize);
    return player;
}

// Position's constructor takes h first, then w.
Position Match::toPosition(int move) const {
    if (four) {
        // Row 0 is only a placeholder: performMove writes the row where the disc lands.
        return Position(0, move - 1);
    }
    const int cell = move - 1;
    return Position(cell / CrossGrid::kWidth, cell % CrossGrid::kWidth);
}

// Undoes toPosition: in tic-tac-toe move 6 becomes h = 1, w = 2, and 1 * 3 + 2 + 1 gives 6 again.
// In four in a row the row is ignored.
int Match::toMove(const Position& position) const {
    if (four) {
        return position.getW() + 1;
    }
    return position.getH() * CrossGrid::kWidth + position.getW() + 1;
}

int Match::displayIndex(const Position& cell) const {
    return cell.getH() * getWidth() + cell.getW();
}
