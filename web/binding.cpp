// The JavaScript face of PageGame, under the name Match: the page and its
// worker call these, and the agreement test calls them under node. Lists
// come back as plain arrays. Beside it, the strengths the page offers, read
// from the play layer's tables so that they are those of the terminal.
#include <emscripten/bind.h>

#include "expert/expert.h"
#include "play/description.h"
#include "play/expertsearch.h"
#include "play/levels.h"
#include "play/search.h"
#include "web/pagegame.h"

namespace {

template <class T>
emscripten::val toArray(const std::vector<T>& values) {
    emscripten::val array = emscripten::val::array();
    for (std::size_t i = 0; i < values.size(); ++i) {
        array.set(i, values[i]);
    }
    return array;
}

emscripten::val allowedMoves(PageGame& match) {
    return toArray(match.getAllowedMoves());
}

emscripten::val winningCells(PageGame& match) {
    return toArray(match.getWinningCells());
}

// [{move, score}, ...] in the order of the legal moves.
emscripten::val analysis(PageGame& match, int depth, bool minimax) {
    const std::vector<long> pairs = match.getAnalysis(depth, minimax);
    emscripten::val array = emscripten::val::array();
    for (std::size_t i = 0; i + 1 < pairs.size(); i += 2) {
        emscripten::val entry = emscripten::val::object();
        entry.set("move", static_cast<int>(pairs[i]));
        entry.set("score", static_cast<int>(pairs[i + 1]));
        array.set(i / 2, entry);
    }
    return array;
}

const char* verdictWord(twoply::Verdict verdict) {
    switch (verdict) {
        case twoply::Verdict::Win:
            return "win";
        case twoply::Verdict::Loss:
            return "loss";
        case twoply::Verdict::Draw:
            return "draw";
        case twoply::Verdict::None:
            break;
    }
    return "";
}

emscripten::val scoredMove(int move, long score, twoply::Verdict verdict, int plies) {
    emscripten::val entry = emscripten::val::object();
    entry.set("move", move);
    entry.set("score", static_cast<double>(score));
    entry.set("verdict", std::string(verdictWord(verdict)));
    entry.set("plies", plies);
    return entry;
}

// An exact search's scores, the move it plays and the depth it searched:
// {moves: [{move, score, verdict, plies}], chosen, depth}, every score from
// the mover's view, plies -1 (an exact search does not count them).
emscripten::val exactScores(PageGame& match, const std::vector<long>& pairs, int depth,
                            bool minimax) {
    emscripten::val moves = emscripten::val::array();
    for (std::size_t i = 0; i + 1 < pairs.size(); i += 2) {
        const twoply::Verdict verdict = twoply::verdictOf(match.description(), pairs[i + 1]);
        moves.set(i / 2, scoredMove(static_cast<int>(pairs[i]), pairs[i + 1], verdict, -1));
    }
    emscripten::val result = emscripten::val::object();
    result.set("moves", moves);
    // Right after the analysis the computer's move is the one it found.
    result.set("chosen",
               pairs.empty() ? PageGame::kUnknownMove : match.getComputerMove(depth, minimax));
    result.set("depth", depth);
    return result;
}

emscripten::val scores(PageGame& match, int depth, bool minimax) {
    return exactScores(match, match.getAnalysis(depth, minimax), depth, minimax);
}

emscripten::val timedScores(PageGame& match, double seconds, bool minimax) {
    int depth = 0;
    const std::vector<long> pairs = match.getTimedAnalysis(seconds, minimax, depth);
    return exactScores(match, pairs, depth, minimax);
}

std::function<bool()> stopHook(emscripten::val stopAsked) {
    std::function<bool()> hook;
    if (stopAsked.typeOf().as<std::string>() == "function") {
        hook = [stopAsked] { return stopAsked().as<bool>(); };
    }
    return hook;
}

// The expert's scores as scores gives them; a win or a loss says in how many
// plies, and the depth is the deepest that any move's search completed.
emscripten::val expertScores(PageGame& match, double seconds, emscripten::val stopAsked) {
    const twoply::RootAnalysis analysis = match.getExpertAnalysis(seconds, stopHook(stopAsked));
    emscripten::val moves = emscripten::val::array();
    for (std::size_t i = 0; i < analysis.moves.size(); ++i) {
        const twoply::MoveScore& entry = analysis.moves[i];
        const twoply::Verdict verdict = twoply::expertVerdictOf(entry.score, entry.proven);
        const int plies = twoply::expert::pliesToEnd(static_cast<int>(entry.score));
        emscripten::val scored = scoredMove(entry.number, entry.score, verdict, plies);
        scored.set("proven", entry.proven);
        moves.set(i, scored);
    }
    emscripten::val result = emscripten::val::object();
    result.set("moves", moves);
    result.set("chosen",
               analysis.chosen < 0 ? PageGame::kUnknownMove : match.numberOf(analysis.choice));
    return result;
}

// Every described game, in the order a front end lists them:
// [{word, title, shape, noun, width, height, line, lineScore, moveCount}],
// shape "column" (a piece drops in the column) or "cell".
emscripten::val games() {
    emscripten::val array = emscripten::val::array();
    int count = 0;
    for (const twoply::GameKind kind : twoply::kGameKinds) {
        const twoply::GameDescription& game = twoply::descriptionOf(kind);
        emscripten::val entry = emscripten::val::object();
        entry.set("word", std::string(game.word));
        entry.set("title", std::string(game.title));
        entry.set("shape",
                  std::string(game.shape == twoply::MoveShape::Column ? "column" : "cell"));
        entry.set("noun", std::string(game.moveNoun()));
        entry.set("width", game.width);
        entry.set("height", game.height);
        entry.set("line", game.line);
        entry.set("lineScore", static_cast<double>(game.lineScore));
        entry.set("moveCount", game.moveCount());
        array.set(count++, entry);
    }
    return array;
}

// Every cell in display order, -1 empty or the owner's id.
emscripten::val cells(PageGame& match) {
    const int size = match.getWidth() * match.getHeight();
    std::vector<int> values;
    values.reserve(size);
    for (int index = 0; index < size; ++index) {
        values.push_back(match.getCell(index));
    }
    return toArray(values);
}

std::string record(PageGame& match) {
    return match.getRecord();
}

// The page's settings of a computer as its one setting (play/mover.h):
// `search` a word of searches() (any other word is alpha-beta); a time
// (seconds > 0) bounds an exact search's move, and then the depth (the brain
// size) plays no part; the expert always has a time. `stopAsked`, a
// JavaScript function or undefined, is asked where the expert reads its
// clock.
int move(PageGame& match, const std::string& search, int depth, double seconds,
         emscripten::val stopAsked) {
    twoply::MoverSetting setting;
    twoply::searchOfWord(search, setting.search);
    setting.seconds = seconds;
    setting.depth = twoply::isExact(setting.search) && seconds <= 0 ? depth : 0;
    setting.stopWhen = stopHook(stopAsked);
    return match.move(setting);
}

// The ladder, weakest first: [{name, search, brain, text}], search as its
// word.
emscripten::val levels() {
    emscripten::val array = emscripten::val::array();
    const std::vector<twoply::Level>& ladder = twoply::levels();
    for (std::size_t i = 0; i < ladder.size(); ++i) {
        emscripten::val level = emscripten::val::object();
        level.set("name", std::string(ladder[i].name));
        level.set("search", std::string(twoply::searchWord(ladder[i].search)));
        level.set("brain", ladder[i].brainSize);
        level.set("seconds", ladder[i].seconds);
        level.set("text", twoply::levelText(ladder[i]));
        array.set(i, level);
    }
    return array;
}

// The searches as the terminal lists them, [{word, title}].
emscripten::val searches() {
    emscripten::val array = emscripten::val::array();
    int count = 0;
    const auto add = [&](const std::string& word, const std::string& title) {
        emscripten::val search = emscripten::val::object();
        search.set("word", word);
        search.set("title", title);
        array.set(count++, search);
    };
    for (const twoply::SearchKind kind : twoply::kSearchKinds) {
        add(twoply::searchWord(kind), twoply::searchTitle(kind));
    }
    return array;
}

// 1..levels().length, the level a game plays as unless told otherwise.
int defaultLevel() {
    return twoply::defaultLevel();
}

// The expert's time a move where none is chosen, in seconds.
double expertDefaultSeconds() {
    return twoply::kExpertDefaultSeconds;
}

}  // namespace

EMSCRIPTEN_BINDINGS(twoply) {
    emscripten::class_<PageGame>("Match")
        .constructor<std::string>()
        .function("width", &PageGame::getWidth)
        .function("height", &PageGame::getHeight)
        .function("play", &PageGame::play)
        .function("playRecord", &PageGame::playRecord)
        .function("undo", &PageGame::undo)
        .function("reset", &PageGame::reset)
        .function("record", &record)
        .function("moveCount", &PageGame::getMoveCount)
        .function("sideToMove", &PageGame::getSideToMove)
        .function("result", &PageGame::getResult)
        .function("allowedMoves", &allowedMoves)
        .function("cells", &cells)
        .function("lastCell", &PageGame::getLastCell)
        .function("winningCells", &winningCells)
        .function("computerMove", &PageGame::getComputerMove)
        .function("analysis", &analysis)
        .function("scores", &scores)
        .function("timedScores", &timedScores)
        .function("expertScores", &expertScores)
        .function("move", &move);
    emscripten::function("games", &games);
    emscripten::function("levels", &levels);
    emscripten::function("searches", &searches);
    emscripten::function("defaultLevel", &defaultLevel);
    emscripten::function("expertDefaultSeconds", &expertDefaultSeconds);
}
