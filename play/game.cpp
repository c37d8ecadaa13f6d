#include "play/game.h"

#include "model/gamefield.h"
#include "play/record.h"

namespace twoply {

Game::Game(const GameDescription& game, int firstMover)
    : rules(&game), current(rules->newState()), first(firstMover) {}

Game::Game(GameKind kind, int firstMover) : Game(descriptionOf(kind), firstMover) {}

int Game::toMove() const {
    return played.size() % 2 == 0 ? first : opponentOf(first);
}

std::string Game::record() const {
    return recordText(played);
}

std::vector<int> Game::legalMoves() const {
    std::vector<int> numbers;
    if (result.isOver()) {
        return numbers;
    }
    int count = 0;
    const std::unique_ptr<Position[]> moves(current->getAllowedMoves(count));
    for (int i = 0; i < count; ++i) {
        numbers.push_back(rules->numberOf(moves[i]));
    }
    return numbers;
}

std::vector<Position> Game::winningCells() const {
    std::vector<Position> cells;
    if (result.kind != OutcomeKind::Win || played.empty()) {
        return cells;
    }
    const int directions[4][2] = {{1, 0}, {0, 1}, {1, 1}, {1, -1}};
    GameField* field = current->getField();
    const auto isWinners = [&](int w, int h) {
        return w >= 0 && w < rules->width && h >= 0 && h < rules->height &&
               field->getValue(w, h, 0) == result.winner;
    };
    cells.push_back(last);
    for (const auto& d : directions) {
        std::vector<Position> run;
        for (int sign = -1; sign <= 1; sign += 2) {
            int w = last.getW() + sign * d[0];
            int h = last.getH() + sign * d[1];
            while (isWinners(w, h)) {
                Position cell;
                cell.setW(w);
                cell.setH(h);
                run.push_back(cell);
                w += sign * d[0];
                h += sign * d[1];
            }
        }
        if (static_cast<int>(run.size()) + 1 >= rules->line) {
            cells.insert(cells.end(), run.begin(), run.end());
        }
    }
    return cells;
}

bool Game::play(int number) {
    if (result.isOver() || !rules->isMoveNumber(number)) {
        return false;
    }
    // performMove writes the cell it fills into the move (a piece's landing
    // cell), which is what the last move is drawn as.
    Position move = rules->positionOf(number);
    if (!current->performMove(toMove(), move)) {
        return false;
    }
    played.push_back(number);
    last = move;
    result = outcomeOf(*current);
    return true;
}

bool Game::undo(std::size_t count) {
    if (count > played.size()) {
        return false;
    }
    played.resize(played.size() - count);
    replay();
    return true;
}

void Game::restart(int firstMover) {
    first = firstMover;
    played.clear();
    replay();
}

// The moves of the record, played in turn on a fresh state. They were all
// accepted once, by the same rules, so each one is accepted again.
void Game::replay() {
    const std::vector<int> moves = played;
    current = rules->newState();
    played.clear();
    last = Position();
    result = Outcome();
    for (int number : moves) {
        play(number);
    }
}

}  // namespace twoply
