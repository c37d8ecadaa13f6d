/*
 * Builds the position that searches start from and writes moves as text. setPosition reads into a
 * local position and replaces the shared one only when no fault arose; otherwise it records
 * positionFault, which makes startSearch answer bestmove 0000. movesText plays its moves on a
 * duplicate, so the caller's state stays as it was.
 */
#include <algorithm>
#include <memory>

#include "app/uciengine.h"
#include "play/outcome.h"

// The position of `twoply uci`: position and ucinewgame set it, go searches
// a copy of it.

using twoply::GameDescription;
using twoply::GameKind;
using twoply::SearchKind;

void UciEngine::resetPosition() {
    position.state = game().newState();
    position.toMove = 0;
    positionFault.clear();
}

// position startpos|fen FEN [moves MOVE...]. A fault leaves no position:
// the next go says so rather than search another.
void UciEngine::setPosition(const std::vector<std::string>& words) {
    // Without the word moves this is words.size(), so the FEN runs to the last word and the loop
    // over the moves, from movesAt + 1, does not start.
    std::size_t movesAt = std::find(words.begin(), words.end(), "moves") - words.begin();
    twoply::NotedPosition read;
    std::string fault;
    if (words.size() > 1 && words[1] == "startpos") {
        read.state = game().newState();
    } else if (words.size() > 1 && words[1] == "fen") {
        std::string fen;
        for (std::size_t i = 2; i < movesAt; ++i) {
            fen += words[i] + " ";
        }
        if (!twoply::readFen(game(), fen, read, fault)) {
            fault = "the FEN: " + fault;
        }
    } else {
        fault = "write position startpos or position fen FEN, then moves";
    }
    for (std::size_t i = movesAt + 1; fault.empty() && i < words.size(); ++i) {
        // The outcome is judged before each move, so a word after the end of the game is a fault,
        // while a last move that ends it is accepted.
        const std::unique_ptr<GameState> copy(read.state->duplicate());
        Position move;
        if (twoply::outcomeOf(*copy).isOver()) {
            fault = "the game is over before '" + words[i] + "'";
        } else if (twoply::readMove(game(), *read.state, words[i], move, fault)) {
            read.state->performMove(read.toMove, move);
            read.toMove = twoply::opponentOf(read.toMove);
        }
    }
    if (!fault.empty()) {
        say("info string refused position: " + fault);
        positionFault = fault;
        return;
    }
    position.state = std::move(read.state);
    position.toMove = read.toMove;
    positionFault.clear();
}

std::string UciEngine::movesText(GameState& state, int toMove, const std::vector<Position>& moves) {
    const std::unique_ptr<GameState> line(state.duplicate());
    std::string text;
    int mover = toMove;
    for (Position move : moves) {
        // A move the state refuses ends the text; the moves before it are kept.
        if (!line->performMove(mover, move)) {
            break;
        }
        text += (text.empty() ? "" : " ") + twoply::moveText(game(), move);
        mover = twoply::opponentOf(mover);
    }
    return text;
}
