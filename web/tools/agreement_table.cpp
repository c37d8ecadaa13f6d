// Prints, for every position of a table, what the native build says about
// it: the board, the result, and for each search and brain size the
// computer's move and the score of every legal move. The page's binding,
// compiled to WebAssembly, must print the same table (web/test/agreement).
//
// This program calls the library and its play layer natively, not the
// binding, so the two sides share nothing but the table's format and the
// source they are compiled from.
//
// Input (a file named on the command line): one position a line,
// "GAME RECORD", GAME a game's word (four, tictactoe, ...), RECORD the moves as digits or "-"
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

#include "play/analysis.h"
#include "play/game.h"
#include "play/record.h"
#include "play/search.h"

namespace {

using twoply::GameKind;
using twoply::SearchKind;

// The deepest brain size in the table: the whole game where it lasts at most
// kWholeGame plies (tic-tac-toe), else kDeepest, which keeps the table quick.
int deepestBrain(const twoply::GameDescription& game) {
    const int kWholeGame = 9;
    const int kDeepest = 5;
    return game.cellCount() <= kWholeGame ? game.cellCount() : kDeepest;
}

std::string boardOf(GameState& state) {
    GameField* field = state.getField();
    std::string cells;
    for (int h = 0; h < field->getHeight(); ++h) {
        for (int w = 0; w < field->getWidth(); ++w) {
            const char value = field->getValue(w, h, 0);
            cells += value < 0 ? '.' : static_cast<char>('0' + value);
        }
    }
    return cells;
}

// 1. The computer's move, searched on its own. 2. Every legal move's score.
std::string analyse(const twoply::Game& game, SearchKind search, int brainsize) {
    Player player(game.toMove());
    player.setBrainsize(brainsize);
    const twoply::GameDescription& rules = game.description();
    std::ostringstream line;
    line << "move " << rules.numberOf(twoply::chooseMove(player, game.state(), search).move)
         << " scores";
    for (const twoply::MoveScore& entry :
         twoply::analyzeRoot(rules, player, game.state(), search).moves) {
        line << ' ' << entry.number << ':' << entry.score;
    }
    return line.str();
}

bool printPosition(GameKind kind, const std::string& word, const std::string& record) {
    const std::string moves = record == "-" ? "" : record;
    const twoply::RecordReading reading = twoply::readRecord(kind, moves);
    if (!reading.ok()) {
        std::cerr << word << ' ' << record << ": " << reading.message << '\n';
        return false;
    }
    twoply::Game game(kind);
    for (int number : reading.moves) {
        game.play(number);
    }
    const std::string prefix = word + ' ' + record + ' ';
    std::cout << prefix << "board " << boardOf(game.state()) << '\n';
    std::cout << prefix << "result " << game.outcome().code() << '\n';
    if (!game.outcome().isOver()) {
        for (SearchKind search : twoply::kExactSearchKinds) {
            for (int brainsize = 1; brainsize <= deepestBrain(game.description()); ++brainsize) {
                std::cout << prefix << twoply::searchWord(search) << ' ' << brainsize << ' '
                          << analyse(game, search, brainsize) << '\n';
            }
        }
    }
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
        std::string word;
        std::string record;
        fields >> word >> record;
        GameKind kind = GameKind::Four;
        if (!twoply::gameOfWord(word, kind) || record.empty()) {
            std::cerr << "agreement_table: bad line: " << text << '\n';
            return 2;
        }
        if (!printPosition(kind, word, record)) {
            return 1;
        }
    }
    return 0;
}
