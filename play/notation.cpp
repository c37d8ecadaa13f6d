/*
 * Converts moves and positions to and from text, drops such as P@a1 and FEN strings, and finds an
 * order of moves that leads to a given board. The work is done on Cells, a plain copy of the
 * state's grid, so checks and trial removals leave the state alone. Rows run opposite ways: h
 * counts down from 0 at the top, while the text counts up from 1 at the bottom, so each is the
 * height minus the other. The reading functions and movesReaching return false on failure and
 * leave the caller's move, position or list as it was.
 */
#include "play/notation.h"

#include <cctype>
#include <charconv>
#include <sstream>

#include "model/gamefield.h"

namespace twoply {

namespace {

// A cell holds a player's id, 0 or 1, or this value. cellsOf and readFen copy cells between the
// grid and Cells unchanged, so the grid must mark an empty cell the same way.
constexpr char kEmpty = -1;
// The letters of the two players' discs, by id.
constexpr char kDiscLetters[2] = {'P', 'p'};
// How many removals movesReaching tries before it gives up on a board that
// no order of moves reaches.
constexpr long kMostUnplays = 200000;

Position cellAt(int w, int h) {
    Position cell;
    cell.setW(w);
    cell.setH(h);
    return cell;
}

// A board's cells copied out of a state, column by column as the grid keeps
// them: cell (w, h) at w * height + h, h = 0 at the top.
struct Cells {
    int width = 0;
    int height = 0;
    std::vector<char> cells;

    // The indexes are not checked, so callers must stay on the board. With a height of 6, cell (2,
    // 3) is at 2 * 6 + 3 = 15.
    char at(int w, int h) const { return cells[static_cast<std::size_t>(w * height + h)]; }
    char& at(int w, int h) { return cells[static_cast<std::size_t>(w * height + h)]; }
};

Cells cellsOf(const GameDescription& game, GameState& state) {
    Cells board;
    board.width = game.width;
    board.height = game.height;
    board.cells.assign(static_cast<std::size_t>(game.cellCount()), kEmpty);
    GameField& field = *state.getField();
    for (int w = 0; w < game.width; ++w) {
        for (int h = 0; h < game.height; ++h) {
            board.at(w, h) = field.getValue(w, h, 0);
        }
    }
    return board;
}

// Whether `player` has `line` discs in a straight line anywhere.
bool hasLine(const Cells& board, int line, int player) {
    // Four directions are enough because every cell is tried as a start: a line running the
    // opposite way is found from its other end. The last step goes right and up, as h shrinks
    // upwards.
    static const int kSteps[4][2] = {{1, 0}, {0, 1}, {1, 1}, {1, -1}};
    for (int w = 0; w < board.width; ++w) {
        for (int h = 0; h < board.height; ++h) {
            for (const auto& step : kSteps) {
                int run = 0;
                int x = w;
                int y = h;
                // The count stops at `line`, so a longer row of discs counts as a line too. The
                // bounds are tested before the cell is read.
                while (run < line && x >= 0 && x < board.width && y >= 0 && y < board.height &&
                       board.at(x, y) == player) {
                    ++run;
                    x += step[0];
                    y += step[1];
                }
                if (run == line) {
                    return true;
                }
            }
        }
    }
    return false;
}

int countOf(const Cells& board, int player) {
    int count = 0;
    for (char cell : board.cells) {
        count += cell == player ? 1 : 0;
    }
    return count;
}

// The lowest empty cell of column w (the highest empty h), or -1 when full.
int landingOf(const Cells& board, int w) {
    for (int h = board.height - 1; h >= 0; --h) {
        if (board.at(w, h) == kEmpty) {
            return h;
        }
    }
    return -1;
}

bool hasDiscInTheAir(const Cells& board) {
    for (int w = 0; w < board.width; ++w) {
        // The bottom row is left out, as it has no cell below it to rest on.
        for (int h = 0; h + 1 < board.height; ++h) {
            if (board.at(w, h) != kEmpty && board.at(w, h + 1) == kEmpty) {
                return true;
            }
        }
    }
    return false;
}

// Takes moves off `board` from the last one back, `moves` of them left to
// take, and writes them into `cells` back to front. A disc may go when it is
// the last mover's and (in a column game) on top of its column, and the
// board without it has no line: the game would have ended there.
bool unplay(const GameDescription& game, Cells& board, int moves, std::vector<Position>& cells,
            long& budget) {
    // The board of the first call is not tested for lines, so a finished game can be taken back
    // too, provided that removing its last disc breaks the line.
    if (moves == 0) {
        return true;
    }
    // Player 0 makes the odd-numbered moves: with 5 moves left to take the last was player 0's,
    // with 4 it was player 1's.
    const int last = (moves - 1) % 2;
    for (int w = 0; w < board.width; ++w) {
        for (int h = 0; h < board.height; ++h) {
            // The budget is shared by the whole recursion and is charged for discs of the last
            // mover alone. Once it falls below 0 this test skips the remaining discs at every
            // depth, and the search unwinds to false.
            if (board.at(w, h) != last || --budget < 0) {
                continue;
            }
            const bool onTop = h == 0 || board.at(w, h - 1) == kEmpty;
            if (game.shape == MoveShape::Column && !onTop) {
                continue;
            }
            board.at(w, h) = kEmpty;
            if (!hasLine(board, game.line, 0) && !hasLine(board, game.line, 1)) {
                // Stored before the recursion. If that branch fails, the next disc tried at this
                // depth overwrites the entry.
                cells[static_cast<std::size_t>(moves - 1)] = cellAt(w, h);
                if (unplay(game, board, moves - 1, cells, budget)) {
                    // The disc goes back on success as well as on failure, so the caller gets its
                    // board back unchanged.
                    board.at(w, h) = static_cast<char>(last);
                    return true;
                }
            }
            board.at(w, h) = static_cast<char>(last);
        }
    }
    return false;
}

std::vector<std::string> wordsOf(const std::string& text) {
    std::istringstream words(text);
    std::vector<std::string> list;
    std::string word;
    while (words >> word) {
        list.push_back(word);
    }
    return list;
}

// Reads the ranks of a FEN's board field, top rank first, into `board`
// (already sized and empty); false with `error` on a fault.
bool readRanks(const GameDescription& game, const std::string& ranks, Cells& board,
               std::string& error) {
    // The list starts with one empty rank and each slash opens another, so two slashes make three
    // ranks, even where nothing stands between them.
    std::vector<std::string> list(1);
    for (char c : ranks) {
        if (c == '/') {
            list.emplace_back();
        } else {
            list.back() += c;
        }
    }
    if (static_cast<int>(list.size()) != game.height) {
        error = "the board has " + std::to_string(list.size()) + " ranks, the game " +
                std::to_string(game.height);
        return false;
    }
    for (int h = 0; h < game.height; ++h) {
        // w is the next column to fill and run the empty cells read but not yet added to it. In
        // the rank "2P4" of a board 7 wide, the disc lands in column 2, w becomes 3, and the
        // closing run of 4 makes 7.
        int w = 0;
        int run = 0;
        bool fits = true;
        const std::string& rank = list[static_cast<std::size_t>(h)];
        for (std::size_t at = 0; at < rank.size(); ++at) {
            const char c = rank[at];
            if (std::isdigit(static_cast<unsigned char>(c)) != 0) {
                // A run of empty cells: all its digits at once, so that a
                // run too long for an int is refused, not overflowed.
                const std::from_chars_result read =
                    std::from_chars(rank.data() + at, rank.data() + rank.size(), run);
                fits = fits && read.ec == std::errc() && w + run <= game.width;
                // Steps back one character because the loop's own ++at follows. In "12P" the
                // number ends at index 2, so at becomes 1 and the loop goes on at the P.
                at = static_cast<std::size_t>(read.ptr - rank.data()) - 1;
                if (read.ec != std::errc()) {
                    break;
                }
                continue;
            }
            w += run;
            run = 0;
            if (c != kDiscLetters[0] && c != kDiscLetters[1]) {
                error =
                    std::string("'") + c + "' is no disc (P the first player's, p the second's)";
                return false;
            }
            // The column must be checked before the write below, since Cells does not check it.
            fits = fits && w < game.width;
            if (!fits) {
                break;
            }
            board.at(w, h) = c == kDiscLetters[0] ? 0 : 1;
            ++w;
        }
        // A run that closes the rank is still in run, not in w, so the width is compared with
        // their sum; a rank that is too short fails here.
        if (!fits || w + run != game.width) {
            error = "rank " + std::to_string(game.height - h) + " does not have the board's " +
                    std::to_string(game.width) + " columns";
            return false;
        }
    }
    return true;
}

bool isNumber(const std::string& word) {
    // Six digits at most keep the value within an int for the caller that converts it.
    if (word.empty() || word.size() > 6) {
        return false;
    }
    for (char c : word) {
        if (std::isdigit(static_cast<unsigned char>(c)) == 0) {
            return false;
        }
    }
    return true;
}

// The side, castling, en passant and clock fields: the side is required,
// the rest optional and inert.
bool readSideAndClocks(const std::vector<std::string>& words, int& toMove, std::string& error) {
    if (words.size() < 2 || (words[1] != "w" && words[1] != "b")) {
        error = "the side to move must follow the board, w or b";
        return false;
    }
    toMove = words[1] == "w" ? 0 : 1;
    for (std::size_t i = 2; i < words.size(); ++i) {
        // Words 2 and 3 must be '-', words 4 and 5 numbers, and a word beyond those is refused.
        // The fields may stop early, so a board and a side are enough.
        const bool ok = i < 4 ? words[i] == "-" : i < 6 && isNumber(words[i]);
        if (!ok) {
            error = "the field '" + words[i] + "' after the side to move is not '-', '-', a " +
                    "halfmove clock and a move number";
            return false;
        }
    }
    return true;
}

}  // namespace

// On a board 6 high, cell (2, 5) is in the bottom row and ends in "@c1".
std::string moveText(const GameDescription& game, const Position& cell) {
    return std::string(1, kDropLetter) + "@" + static_cast<char>('a' + cell.getW()) +
           std::to_string(game.height - cell.getH());
}

bool readMove(const GameDescription& game, GameState& state, const std::string& text,
              Position& move, std::string& error) {
    // The length is tested first so that the indexes after it exist. A row has one or two digits
    // and no leading 0, which leaves one spelling for each cell.
    const bool shaped = text.size() >= 4 && text.size() <= 5 && text[0] == kDropLetter &&
                        text[1] == '@' && text[3] != '0' && isNumber(text.substr(3));
    const int w = shaped ? text[2] - 'a' : -1;
    int row = 0;
    if (shaped) {
        std::from_chars(text.data() + 3, text.data() + text.size(), row);
    }
    // The column letter has not been checked until here: an 'A' gives w = -32 and is refused, as
    // is text of the wrong shape with its w of -1.
    if (w < 0 || w >= game.width || row < 1 || row > game.height) {
        error = "'" + text + "' is no drop on the board (P@a1 to P@" +
                static_cast<char>('a' + game.width - 1) + std::to_string(game.height) + ")";
        return false;
    }
    const int h = game.height - row;
    const Cells board = cellsOf(game, state);
    if (board.at(w, h) != kEmpty) {
        error = "'" + text + "' drops on a taken cell";
        return false;
    }
    // The text of a column game must name the cell where the disc will land, but the move handed
    // back names just the column, with h = 0. The column cannot be full here, since the named cell
    // was found empty.
    if (game.shape == MoveShape::Column) {
        const int landing = landingOf(board, w);
        if (landing != h) {
            error = "'" + text + "' is not where a disc dropped in column " +
                    static_cast<char>('a' + w) + " lands (row " +
                    std::to_string(game.height - landing) + ")";
            return false;
        }
        move = cellAt(w, 0);
    } else {
        move = cellAt(w, h);
    }
    return true;
}

std::string startFen(const GameDescription& game) {
    const std::unique_ptr<GameState> empty = game.newState();
    return fenOf(game, *empty, 0);
}

std::string fenOf(const GameDescription& game, GameState& state, int toMove) {
    const Cells board = cellsOf(game, state);
    std::string fen;
    for (int h = 0; h < game.height; ++h) {
        int run = 0;
        for (int w = 0; w < game.width; ++w) {
            const char cell = board.at(w, h);
            if (cell == kEmpty) {
                ++run;
                continue;
            }
            if (run > 0) {
                fen += std::to_string(run);
                run = 0;
            }
            fen += kDiscLetters[cell == 0 ? 0 : 1];
        }
        // Writes the run that reaches the right edge, which no disc has flushed.
        if (run > 0) {
            fen += std::to_string(run);
        }
        if (h + 1 < game.height) {
            fen += '/';
        }
    }
    // The discs each player has for a full board, the odd one going to player 0: 9 cells give 5
    // and 4, 42 cells give 21 each. What is not on the board yet is written as the reserve.
    const int shares[2] = {(game.cellCount() + 1) / 2, game.cellCount() / 2};
    fen += '[';
    for (int player = 0; player < 2; ++player) {
        const int left = shares[player] - countOf(board, player);
        fen += std::string(static_cast<std::size_t>(left > 0 ? left : 0), kDiscLetters[player]);
    }
    // The move number rises after both players have moved: 3 discs on the board give 3 / 2 + 1 =
    // 2. The halfmove clock is written as 0.
    const int played = countOf(board, 0) + countOf(board, 1);
    fen +=
        std::string("] ") + (toMove == 0 ? "w" : "b") + " - - 0 " + std::to_string(played / 2 + 1);
    return fen;
}

bool readFen(const GameDescription& game, const std::string& fen, NotedPosition& position,
             std::string& error) {
    const std::vector<std::string> words = wordsOf(fen);
    if (words.empty()) {
        error = "the FEN is empty";
        return false;
    }
    std::string ranks = words[0];
    const std::size_t open = ranks.find('[');
    if (open != std::string::npos) {
        // The first character after '[' that is neither P nor p must be the closing bracket at the
        // very end. The reserve is then cut off, and the position is read from the ranks.
        if (ranks.back() != ']' || ranks.find_first_not_of("Pp", open + 1) != ranks.size() - 1) {
            error = "the reserve must be P and p discs in brackets after the board";
            return false;
        }
        ranks.resize(open);
    }
    Cells board;
    board.width = game.width;
    board.height = game.height;
    board.cells.assign(static_cast<std::size_t>(game.cellCount()), kEmpty);
    int toMove = 0;
    if (!readRanks(game, ranks, board, error) || !readSideAndClocks(words, toMove, error)) {
        return false;
    }
    if (game.shape == MoveShape::Column && hasDiscInTheAir(board)) {
        error = "a disc rests on an empty cell";
        return false;
    }
    const int first = countOf(board, 0);
    const int second = countOf(board, 1);
    // Player 0 moves first, so equal counts mean player 0 is to move and one disc more means
    // player 1. The expected difference is therefore toMove itself.
    if (first - second != toMove) {
        error = "the first player has " + std::to_string(first) + " discs and the second " +
                std::to_string(second) + ", which does not fit " +
                (toMove == 0 ? "the first" : "the second") + " player to move";
        return false;
    }
    // A line of the other player is accepted, as that player has just moved and may have ended the
    // game with it.
    if (hasLine(board, game.line, toMove)) {
        error = "the side to move has a line already";
        return false;
    }
    // The state is built after the last check, so a refused FEN leaves the caller's position
    // untouched.
    std::unique_ptr<GameState> state = game.newState();
    GameField& field = *state->getField();
    for (int w = 0; w < game.width; ++w) {
        for (int h = 0; h < game.height; ++h) {
            field.setValue(board.at(w, h), w, h, 0);
        }
    }
    position.state = std::move(state);
    position.toMove = toMove;
    return true;
}

// Finds one order of moves that gives the board, not necessarily the one that was played. False
// means that the counts do not fit, that no order exists, or that the budget ran out first.
bool movesReaching(const GameDescription& game, GameState& state, std::vector<Position>& cells) {
    Cells board = cellsOf(game, state);
    const int first = countOf(board, 0);
    const int second = countOf(board, 1);
    if (first - second != 0 && first - second != 1) {
        return false;
    }
    // Sized in advance because unplay fills it by index from the last move back to the first.
    std::vector<Position> found(static_cast<std::size_t>(first + second));
    long budget = kMostUnplays;
    if (!unplay(game, board, first + second, found, budget)) {
        return false;
    }
    cells = found;
    return true;
}

}  // namespace twoply
