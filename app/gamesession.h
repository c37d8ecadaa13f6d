#pragma once

#include <algorithm>
#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/input.h"
#include "app/interrupts.h"
#include "app/keyboard.h"
#include "app/options.h"
#include "app/session.h"
#include "app/thinking.h"
#include "engine/engine.h"
#include "expert/expert.h"
#include "play/analysis.h"
#include "play/game.h"
#include "play/mover.h"

// The parts of runTwoply (app/session.h) shared by its files, internal to
// the front end: the Session a run plays, and what goes with its searches.
// Session's work is spread by concern: session.cpp (the run and the
// analysis), sessionmatch.cpp (the match of games: schedule, headings,
// results and the score), sessionturns.cpp (a game's turn loop and the
// human's turn), computerturn.cpp (the computer's turn and its searches),
// stepping.cpp (stepping through the --moves game) and sessionoutput.cpp
// (the lines and words it shows).

namespace gamesession {

using twoply::opponentOf;

const int kSlots = 2;

// How a turn, a game or the whole run came to a stop; Going while it goes
// on.
// Stopped: q while stepping through a recorded game that had ended.
enum class Ending { Going, Finished, Stopped, Quit, EndOfInput, Interrupted, Failed, OutputFailed };

// The first words of the lines that say why a game stopped unfinished.
const char* const kQuitWhy = "Quit";
const char* const kEndOfInputWhy = "End of input";
const char* const kInterruptedWhy = "Interrupted";

// "0.09 s": a search's time as the move lines show it.
std::string secondsText(double seconds);
// The text with its first letter in capitals.
std::string capitalised(std::string text);

// What goes with every search: the keyboard held, the activity indicator
// shown and the wait told (interrupts.h) for its length, undone in the
// reverse order when it ends. A wait that does not begin (a signal came
// before it) means the search must not run.
class SearchScope {
public:
    SearchScope(Keyboard* keyboard, std::ostream& out, bool activity, std::string label,
                Interruptions* interruptions, const std::string& ending)
        : held(keyboard),
          indicator(out, activity, std::move(label)),
          wait(interruptions, ending, &indicator) {}

    bool begun() const { return wait.begun(); }

private:
    struct Held {
        explicit Held(Keyboard* keyboard) : keyboard(keyboard) {
            if (keyboard != nullptr) {
                keyboard->hold();
            }
        }
        ~Held() {
            if (keyboard != nullptr) {
                keyboard->release();
            }
        }
        Held(const Held&) = delete;
        Held& operator=(const Held&) = delete;
        Keyboard* keyboard;
    };
    Held held;
    ActivityIndicator indicator;
    WaitScope wait;
};

// One run of the program: the engine with its two players, and the game in
// progress (its record, turn and outcome). The first game of a match starts
// from the --moves position, the others from the empty board; between two
// computers, from the built-in openings instead, each twice with the
// colours swapped, so that the match is not one game played over and over.
class Session {
public:
    Session(const Options& options, const std::vector<int>& opening, std::istream& in,
            std::ostream& out, std::ostream& err, const Terminal& terminal);

    int play();
    int analyze();

private:
    Ending playGame(int number);
    Ending stepThrough();
    Ending humanTurn(int mover);
    Ending computerTurn(int mover);
    LineRead ask(const std::string& prompt, std::string& line, Ending& ended);

    std::vector<int> startOf(int number) const;
    void startGame(int firstMoverId, const std::vector<int>& start);
    const twoply::GameDescription& rules() const { return game.description(); }
    Player& player(int id) { return *engine.getPlayer(id); }
    bool anyHuman() const { return !options.computer[0] || !options.computer[1]; }
    // The index of the match's first game this run plays: 0, or where
    // --resume goes on.
    int firstIndex() const { return std::max(0, options.resume.game - 1); }

    void say(const std::string& line);
    void echoLine(const std::string& prompt, const std::string& line);
    void showBoard();
    void showMove(int mover, int number, const std::string& details);
    void showRefused(int number);
    void showHeading(int number);
    void showResult();
    std::string scoreLine();
    std::string unfinished(const char* why);
    bool undo(int mover);
    bool hint(int mover);

    bool expert() const { return options.search == twoply::SearchKind::Expert; }
    const std::shared_ptr<twoply::expert::Searcher>& searcherOf(int id);
    twoply::MoverSetting moverSetting(int id);
    twoply::expert::Limits expertLimits(int id) const;
    twoply::RootAnalysis analysisOf(int mover);
    ScoreSides sidesOf(int mover, int depth);

    std::string tag(int id);
    std::string letter(int id);
    std::string describe(int id);
    std::string scoreText(long score, bool proven, int mover, int depth = 0);
    std::vector<std::string> immediateWords(int mover);

    const Options& options;
    const std::vector<int> opening;
    std::ostream& out;
    std::ostream& err;
    const std::string program;
    const bool quiet;
    const bool color;
    const bool echo;
    const bool activity;
    Keyboard* const keyboard;
    Interruptions* const interruptions;
    StreamReader streamReader;
    LineReader& reader;

    // The players only; the game holds the state.
    Engine engine;
    // With the expert, each side's searcher, made at its first search and
    // kept for the whole run, so that its table serves every move and hint
    // of that side.
    std::shared_ptr<twoply::expert::Searcher> searchers[kSlots];
    twoply::Game game;
    int index = 0;                // the game of the match being played, from 0
    std::size_t startLength = 0;  // the moves of this game's start, which u keeps
    int finished = 0;             // games of the match finished so far
    int draws = 0;
};

}  // namespace gamesession
