// Prints, for every position of a table, what the native library says about
// it: the board, the result, and for each search and brain size the
// computer's move and the score of every legal move. The page's binding,
// compiled to WebAssembly, must print the same table (web/test/agreement).
//
// This program uses the library's classes directly, not the binding, so the
// two sides share nothing but the table's format.
//
// Input (a file named on the command line): one position a line,
// "GAME RECORD", GAME four or tictactoe, RECORD the moves as digits or "-"
// for none; empty lines and lines starting with '#' are skipped.
// Output: for each position one line
//   GAME RECORD board CELLS
// (CELLS row by row from the top left: '.' empty, '0' or '1' the owner), one
// line "GAME RECORD result R", and while the game goes on, for each search
// and brain size one line
//   GAME RECORD SEARCH BRAIN move M scores MOVE:SCORE ...
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "games/crossgame.h"
#include "games/dropgame.h"
#include "search/player.h"

namespace {

const long kFullAlpha = -100000;
const long kFullBeta = 100000;
const int kFourBrains = 5;
const int kCrossBrains = 9;

// Moves are digits: a column 1..7, or a cell 1..9 row by row from the top
// left. Position takes h first, then w.
Position toPosition(bool four, int move) {
    if (four) {
        return Position(0, move - 1);
    }
    return Position((move - 1) / 3, (move - 1) % 3);
}

int toMove(bool four, const Position& position) {
    if (four) {
        return position.getW() + 1;
    }
    return position.getH() * 3 + position.getW() + 1;
}

int resultOf(GameState* state) {
    if (state->isFinal(0, 1)) {
        return state->getWinner();
    }
    if (state->getAllowedCount() == 0) {
        return state->getWinner();
    }
    return -1;
}

std::string boardOf(GameState* state) {
    GameField* field = state->getField();
    std::string cells;
    for (int h = 0; h < field->getHeight(); ++h) {
        for (int w = 0; w < field->getWidth(); ++w) {
            const char value = field->getValue(w, h, 0);
            cells += value < 0 ? '.' : static_cast<char>('0' + value);
        }
    }
    return cells;
}

Position search(Player& player, GameState* state, bool minimax, int depth) {
    if (minimax) {
        return player.getMoveMinimax(state, depth);
    }
    if (depth == 0) {
        return player.getMove(state);
    }
    return player.getMoveAlphaBeta(state, kFullAlpha, kFullBeta, depth);
}

// 1. The computer's move, searched on a copy. 2. Every legal move played on
// a copy, the child searched from depth 1, its eval the score.
std::string analyse(bool four, GameState* state, int side, bool minimax, int brainsize) {
    Player player(side);
    player.setBrainsize(brainsize);
    std::ostringstream line;

    GameState* copy = state->duplicate();
    line << "move " << toMove(four, search(player, copy, minimax, 0)) << " scores";
    delete copy;

    int count = 0;
    Position* moves = state->getAllowedMoves(count);
    for (int i = 0; i < count; ++i) {
        GameState* child = state->duplicate();
        Position move = moves[i];
        child->performMove(side, move);
        search(player, child, minimax, 1);
        line << ' ' << toMove(four, moves[i]) << ':' << child->getEval();
        delete child;
    }
    delete[] moves;
    return line.str();
}

bool printPosition(const std::string& game, const std::string& record) {
    const bool four = game == "four";
    GameState* state = four ? static_cast<GameState*>(new DropGame()) : new CrossGame();
    const std::string moves = record == "-" ? "" : record;
    for (std::size_t i = 0; i < moves.size(); ++i) {
        Position move = toPosition(four, moves[i] - '0');
        if (!state->performMove(static_cast<int>(i % 2), move)) {
            std::cerr << game << ' ' << record << ": move " << i + 1 << " is refused\n";
            delete state;
            return false;
        }
    }
    const std::string prefix = game + ' ' + record + ' ';
    std::cout << prefix << "board " << boardOf(state) << '\n';
    const int result = resultOf(state);
    std::cout << prefix << "result " << result << '\n';
    if (result == -1) {
        const int side = static_cast<int>(moves.size() % 2);
        const int brains = four ? kFourBrains : kCrossBrains;
        for (int minimax = 0; minimax <= 1; ++minimax) {
            for (int brainsize = 1; brainsize <= brains; ++brainsize) {
                std::cout << prefix << (minimax ? "minimax " : "alphabeta ") << brainsize << ' '
                          << analyse(four, state, side, minimax != 0, brainsize) << '\n';
            }
        }
    }
    delete state;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: agreement_table POSITIONS\n";
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::cerr << "agreement_table: cannot read " << argv[1] << '\n';
        return 2;
    }
    std::string text;
    while (std::getline(in, text)) {
        if (text.empty() || text[0] == '#') {
            continue;
        }
        std::istringstream fields(text);
        std::string game;
        std::string record;
        fields >> game >> record;
        if ((game != "four" && game != "tictactoe") || record.empty()) {
            std::cerr << "agreement_table: bad line: " << text << '\n';
            return 2;
        }
        if (!printPosition(game, record)) {
            return 1;
        }
    }
    return 0;
}
