// The JavaScript face of PageGame, under the name Match: the page and its
// worker call these, and the agreement test calls them under node. Lists
// come back as plain arrays. Beside it, the strengths the page offers, read
// from the play layer's tables so that they are those of the terminal.
#include <emscripten/bind.h>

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
emscripten::val analysis(PageGame& match, int brainsize, bool minimax) {
    const std::vector<long> pairs = match.getAnalysis(brainsize, minimax);
    emscripten::val array = emscripten::val::array();
    for (std::size_t i = 0; i + 1 < pairs.size(); i += 2) {
        emscripten::val entry = emscripten::val::object();
        entry.set("move", static_cast<int>(pairs[i]));
        entry.set("score", static_cast<int>(pairs[i + 1]));
        array.set(i / 2, entry);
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

// `stopAsked`, a JavaScript function or undefined, asked where the search
// reads its clock.
int expertMove(PageGame& match, double seconds, emscripten::val stopAsked) {
    std::function<bool()> hook;
    if (stopAsked.typeOf().as<std::string>() == "function") {
        hook = [stopAsked] { return stopAsked().as<bool>(); };
    }
    return match.getExpertMove(seconds, hook);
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
        level.set("brain", ladder[i].brain);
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
        .function("isFourInARow", &PageGame::isFourInARow)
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
        .function("timedMove", &PageGame::getTimedMove)
        .function("expertMove", &expertMove);
    emscripten::function("levels", &levels);
    emscripten::function("searches", &searches);
    emscripten::function("defaultLevel", &defaultLevel);
    emscripten::function("expertDefaultSeconds", &expertDefaultSeconds);
}
