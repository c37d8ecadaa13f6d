#include "app/session.h"

#include <algorithm>
#include <iomanip>
#include <memory>
#include <sstream>

#include "app/board.h"
#include "app/command.h"
#include "app/matchcommand.h"
#include "app/moves.h"
#include "app/options.h"
#include "app/output.h"
#include "app/text.h"
#include "app/thinking.h"
#include "app/uci.h"
#include "app/usage.h"
#include "engine/engine.h"
#include "expert/expert.h"
#include "play/analysis.h"
#include "play/clock.h"
#include "play/expertsearch.h"
#include "play/game.h"
#include "play/openings.h"
#include "play/record.h"
#include "play/timedmove.h"

namespace {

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

std::string secondsText(double seconds) {
    std::ostringstream text;
    text << std::fixed << std::setprecision(2) << seconds << " s";
    return text.str();
}

std::string capitalised(std::string text) {
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') {
        text[0] = static_cast<char>(text[0] - 'a' + 'A');
    }
    return text;
}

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
    LineRead readLine(const std::string& prompt, std::string& line, const std::string& ending);
    Ending endOn(LineRead read, const std::string& ending);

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
    twoply::expert::Searcher& searcherOf(int id);
    twoply::expert::Limits expertLimits(int id) const;
    twoply::RootAnalysis analysisOf(int mover);
    ScoreSides sidesOf(int mover, int horizon);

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
    std::unique_ptr<twoply::expert::Searcher> searchers[kSlots];
    twoply::Game game;
    int index = 0;                // the game of the match being played, from 0
    std::size_t startLength = 0;  // the moves of this game's start, which u keeps
    int finished = 0;             // games of the match finished so far
    int draws = 0;
};

Session::Session(const Options& options, const std::vector<int>& opening, std::istream& in,
                 std::ostream& out, std::ostream& err, const Terminal& terminal)
    : options(options),
      opening(opening),
      out(out),
      err(err),
      program(terminal.program),
      // With a human playing, each move and the board stay in sight.
      quiet(options.quiet && (options.analyze || !anyHuman()) && !options.step),
      color(options.color == ColorMode::Always ||
            (options.color == ColorMode::Auto && terminal.outputIsTerminal && !terminal.noColor)),
      echo(!terminal.inputIsTerminal),
      activity(terminal.outputIsTerminal && !quiet),
      keyboard(terminal.keyboard),
      interruptions(terminal.interruptions),
      streamReader(in, out),
      reader(terminal.reader != nullptr ? *terminal.reader : streamReader),
      engine(kSlots),
      game(options.game) {
    for (int side = 0; side < kSlots; ++side) {
        Player* created = new Player(side);
        created->setName(options.name[side].c_str());
        created->setAI(options.computer[side]);
        created->setBrainsize(options.brain[side]);
        engine.setPlayer(side, created);
    }
}

// 1. The first player starts the odd games, the second the even ones.
// 2. A game ends finished, or the whole match stops on q, end of input, a
//    signal, a move the game refuses or output that cannot be written.
int Session::play() {
    const MatchResume& resume = options.resume;
    finished = firstIndex();
    draws = resume.draws;
    for (int side = 0; side < kSlots; ++side) {
        player(side).incrementScore(resume.wins[side]);
    }
    for (index = firstIndex(); index < options.games; ++index) {
        switch (playGame(index)) {
            case Ending::Going:
            case Ending::Finished:
                break;
            case Ending::Stopped:
                return kFinishedExit;
            case Ending::Quit:
                out << unfinished(kQuitWhy);
                return kFinishedExit;
            case Ending::EndOfInput:
                out << unfinished(kEndOfInputWhy);
                return kInputEndedExit;
            case Ending::Interrupted:
                return kInterruptedExit;
            case Ending::Failed:
                return kInternalExit;
            case Ending::OutputFailed:
                return kOutputFailedExit;
        }
        ++finished;
        if (options.games > 1) {
            say(scoreLine());
        }
        if (!out) {
            return kOutputFailedExit;
        }
    }
    return kFinishedExit;
}

int Session::analyze() {
    startGame(0, opening);
    if (!quiet) {
        showBoard();
    }
    if (game.outcome().isOver()) {
        showResult();
        return kFinishedExit;
    }
    const int mover = game.toMove();
    const std::string ending = std::string(kInterruptedWhy) + ": the analysis stops unfinished.\n";
    twoply::RootAnalysis analysis;
    bool begun = false;
    {
        SearchScope scope(keyboard, out, activity, "analysing", interruptions, ending);
        begun = scope.begun();
        if (begun) {
            analysis = analysisOf(mover);
        }
    }
    if (!begun) {
        out << ending;
        return kInterruptedExit;
    }
    // The expert's time is that of the whole analysis; a brain size caps it.
    std::string how = std::string(twoply::searchTitle(options.search)) + " search, ";
    if (expert()) {
        how += secondsArgument(options.seconds) + " s in all";
        if (options.brainCaps[mover]) {
            how += ", up to brain " + std::to_string(player(mover).getBrainsize());
        }
    } else {
        how += "brain " + std::to_string(player(mover).getBrainsize());
    }
    say(tag(mover) + " to move after " + counted(static_cast<long>(game.moves().size()), "move") +
        "; " + how + ":");
    out << analysisTable(rules(), analysis, sidesOf(mover, player(mover).getBrainsize()),
                         immediateWords(mover));
    return kFinishedExit;
}

Ending Session::playGame(int number) {
    const bool stepping = number == firstIndex() && options.step;
    startGame(number % kSlots, stepping ? std::vector<int>() : startOf(number));
    if (!quiet) {
        showHeading(number);
        showBoard();
    }
    if (stepping) {
        const Ending stepped = stepThrough();
        if (stepped != Ending::Going) {
            return stepped;
        }
    }
    startLength = game.moves().size();
    while (!game.outcome().isOver()) {
        const int mover = game.toMove();
        const Ending turn = player(mover).getAI() ? computerTurn(mover) : humanTurn(mover);
        if (turn != Ending::Going) {
            return turn;
        }
        if (!out) {
            return Ending::OutputFailed;
        }
    }
    showResult();
    return Ending::Finished;
}

// The --moves game shown from its first move, one move a line typed: Enter
// shows the next, b goes back one, q stops there: where the record goes on
// to its end, the game was never unfinished, so q says where it ended and
// how to see it again instead of how to play on.
Ending Session::stepThrough() {
    twoply::Game whole(options.game, game.firstMover());
    for (int number : opening) {
        whole.play(number);
    }
    while (game.moves().size() < opening.size()) {
        const std::size_t shown = game.moves().size();
        const std::string prompt = "Move " + std::to_string(shown + 1) + " of " +
                                   std::to_string(opening.size()) +
                                   " (Enter shows it, b back, q quit): ";
        const std::string ending = "\n" + unfinished(kInterruptedWhy);
        std::string line;
        const LineRead read = readLine(prompt, line, ending);
        if (read == LineRead::End || read == LineRead::Interrupted) {
            return endOn(read, ending);
        }
        echoLine(prompt, line);
        switch (parseStepLine(line)) {
            case StepCommand::Next: {
                const int mover = game.toMove();
                game.play(opening[shown]);
                showMove(mover, opening[shown], "");
                showBoard();
                break;
            }
            case StepCommand::Back:
                if (shown == 0) {
                    say("Nothing to go back to: this is the start of the game.");
                    break;
                }
                game.undo();
                say("Back to the position after " + counted(static_cast<long>(shown - 1), "move") +
                    ".");
                showBoard();
                break;
            case StepCommand::Quit:
                if (!whole.outcome().isOver()) {
                    return Ending::Quit;
                }
                say((shown == 0 ? std::string("Stopped at the start")
                                : "Stopped at move " + std::to_string(shown) + " of " +
                                      std::to_string(opening.size())) +
                    "; the game ended at move " + std::to_string(opening.size()) + ".");
                out << "replay: " << gameCommand(program, options, whole) << "\n";
                return Ending::Stopped;
            case StepCommand::Invalid:
                say("Press Enter for the next move, or type b to go back or q to quit.");
                break;
        }
    }
    return Ending::Going;
}

// Prompts until the human plays a move the game accepts; undo and hint keep
// the same human at the prompt.
Ending Session::humanTurn(int mover) {
    while (true) {
        const std::string prompt = tag(mover) + ", your " + rules().moveNoun() + " (1-" +
                                   std::to_string(rules().moveCount()) +
                                   ", u undo, h hint, q quit): ";
        const std::string ending = "\n" + unfinished(kInterruptedWhy);
        std::string line;
        const LineRead read = readLine(prompt, line, ending);
        if (read == LineRead::End || read == LineRead::Interrupted) {
            return endOn(read, ending);
        }
        echoLine(prompt, line);
        if (read == LineRead::TooLong) {
            say("That line is too long (over " + std::to_string(kLineLimit) +
                " characters): type a " + rules().moveNoun() + " 1 to " +
                std::to_string(rules().moveCount()) + ", u, h or q.");
            continue;
        }
        const Command command = parseInputLine(options.game, line);
        switch (command.kind) {
            case CommandKind::Invalid:
                say(command.problem);
                break;
            case CommandKind::Quit:
                return Ending::Quit;
            case CommandKind::Undo:
                // Between two humans the other side is to move again: its
                // prompt comes from the game's loop.
                if (undo(mover) && game.toMove() != mover) {
                    return Ending::Going;
                }
                break;
            case CommandKind::Hint:
                if (!hint(mover)) {
                    return Ending::Interrupted;
                }
                break;
            case CommandKind::Move:
                if (game.play(command.number)) {
                    if (!quiet) {
                        showBoard();
                    }
                    return Ending::Going;
                }
                showRefused(command.number);
                break;
        }
    }
}

// The output so far goes out first: a line editor writes its prompt by
// itself, past this stream's buffer.
LineRead Session::readLine(const std::string& prompt, std::string& line,
                           const std::string& ending) {
    out.flush();
    return reader.read(prompt, line, interruptions, ending);
}

// A read that brought no line: the input ended (the prompt's line is ended
// first) or a signal came before the wait (its ending is written here).
Ending Session::endOn(LineRead read, const std::string& ending) {
    if (read == LineRead::Interrupted) {
        out << ending;
        return Ending::Interrupted;
    }
    out << "\n";
    return Ending::EndOfInput;
}

// The expert's move, or with --time the time-bounded one, its depth shown
// beside it; else one search at the player's brain size.
Ending Session::computerTurn(int mover) {
    const std::string ending = unfinished(kInterruptedWhy);
    SearchResult result;
    int depth = 0;
    bool proven = false;
    bool begun = false;
    {
        SearchScope scope(keyboard, out, activity, letter(mover) + " is thinking", interruptions,
                          ending);
        begun = scope.begun();
        if (begun && expert()) {
            const twoply::ExpertMove chosen = twoply::expertMove(
                rules(), searcherOf(mover), game.state(), mover, expertLimits(mover));
            result.move = chosen.move;
            result.score = chosen.score;
            result.seconds = chosen.seconds;
            depth = chosen.depth;
            proven = chosen.proven;
        } else if (begun && options.seconds > 0) {
            const twoply::TimeBudget budget{options.seconds,
                                            options.brainCaps[mover] ? options.brain[mover] : 0};
            const twoply::TimedMove timed = twoply::timedMove(game.state(), mover, options.search,
                                                              budget, twoply::steadySeconds);
            result.move = timed.move;
            result.score = timed.score;
            result.seconds = timed.seconds;
            depth = timed.depth;
        } else if (begun) {
            result = searchMove(player(mover), game.state(), options.search);
        }
    }
    if (!begun) {
        out << ending;
        return Ending::Interrupted;
    }
    const int number = rules().isOnBoard(result.move) ? rules().numberOf(result.move) : 0;
    if (!game.play(number)) {
        err << "twoply: the search chose (w " << result.move.getW() << ", h " << result.move.getH()
            << "), which the game refuses after " << game.record() << "\n";
        return Ending::Failed;
    }
    if (!quiet) {
        // A move that ends the game says so; its score would only restate
        // the result, and a horizon no longer means anything.
        const twoply::Outcome& outcome = game.outcome();
        const std::string depthText = depth > 0 ? "depth " + std::to_string(depth) + ", " : "";
        const std::string timing = depthText + secondsText(result.seconds) + ")";
        if (outcome.kind == twoply::OutcomeKind::Win) {
            showMove(mover, number, " and wins (" + timing);
        } else if (outcome.isOver()) {
            showMove(mover, number, " and the game is drawn (" + timing);
        } else {
            showMove(mover, number,
                     " (" + scoreText(result.score, proven, mover, depth) + ", " + timing);
        }
        showBoard();
    }
    return Ending::Going;
}

// Game 0 and game 1 start the odd and even games (play()); so the games that
// share an opening are a pair with the colours swapped, counted after the
// --moves game if there is one. A resumed match's first game is the one in
// progress, and its schedule is the one it was stopped in.
std::vector<int> Session::startOf(int number) const {
    const bool fromMoves = !opening.empty() || options.step;
    if (number == firstIndex() && fromMoves) {
        return opening;
    }
    if (anyHuman() || options.games == 1) {
        return std::vector<int>();
    }
    const std::vector<std::string>& openings = twoply::builtinOpenings(options.game);
    const int shift = options.resume.game > 0 ? options.resume.afterMoves : fromMoves;
    const std::size_t pair = static_cast<std::size_t>(std::max(0, number - shift)) / 2;
    return twoply::readRecord(options.game, openings[pair % openings.size()]).moves;
}

void Session::startGame(int firstMoverId, const std::vector<int>& start) {
    game.restart(firstMoverId);
    for (int number : start) {
        game.play(number);
    }
}

void Session::say(const std::string& line) {
    out << fitted(line);
}

// A line read from a file or a pipe is shown after its prompt, cleaned, as
// a terminal would show it typed, and cut to what the prompt's line leaves.
void Session::echoLine(const std::string& prompt, const std::string& line) {
    if (!echo) {
        return;
    }
    const std::size_t ellipsis = 3;
    const std::size_t room = kLineWidth - std::min(kLineWidth, visibleWidth(prompt));
    const std::size_t limit = room > ellipsis ? std::min(kQuoteLimit, room - ellipsis) : 0;
    out << printable(line, limit) << "\n";
}

void Session::showBoard() {
    BoardStyle style;
    style.color = color;
    style.firstMover = game.firstMover();
    style.hasLast = game.hasLastMove();
    style.last = game.lastMove();
    style.winning = game.winningCells();
    out << drawBoard(rules(), game.state(), style);
}

// "O (Computer) plays column 4 (score 13, 0.09 s)"
void Session::showMove(int mover, int number, const std::string& details) {
    say(tag(mover) + " plays " + rules().moveNoun() + " " + std::to_string(number) + details);
}

// "Column 4 is full: choose another column.", "Cell 5 is taken: choose a
// free cell."
void Session::showRefused(int number) {
    const std::string move = capitalised(rules().moveNoun()) + " " + std::to_string(number);
    switch (rules().shape) {
        case twoply::MoveShape::Column:
            say(move + " is full: choose another column.");
            return;
        case twoply::MoveShape::Cell:
            say(move + " is taken: choose a free cell.");
            return;
    }
}

// On one line where it fits, else the title over one line per side.
void Session::showHeading(int number) {
    if (number > 0) {
        out << "\n";  // sets the games of a match apart
    }
    std::string title = capitalised(rules().title);
    if (options.games > 1) {
        title += ", game " + std::to_string(number + 1) + " of " + std::to_string(options.games);
    }
    const std::string x = describe(game.firstMover());
    const std::string o = describe(opponentOf(game.firstMover()));
    const std::string line = title + ": " + x + ", " + o;
    if (visibleWidth(line) <= kLineWidth) {
        out << line << "\n";
        return;
    }
    out << title << ":\n";
    say("  " + x);
    say("  " + o);
}

void Session::showResult() {
    const twoply::Outcome& outcome = game.outcome();
    std::string result = "Result: ";
    if (outcome.kind == twoply::OutcomeKind::Win) {
        player(outcome.winner).incrementScore(1);
        result += tag(outcome.winner) + " wins";
    } else {
        ++draws;
        result += "draw";
    }
    result += " after " + counted(static_cast<long>(game.moves().size()), "move") + ": ";
    if (outcome.kind == twoply::OutcomeKind::Win) {
        result += winningLineText(rules(), game.winningCells(), game.lastMove());
    } else {
        result += "the board is full";
    }
    say(result + ".");
    out << "replay: " << gameCommand(program, options, game) << "\n";
}

// The score of the games the match has finished.
std::string Session::scoreLine() {
    return "Score after " + std::to_string(finished) + " of " + counted(options.games, "game") +
           ": " + player(0).getName() + " " + std::to_string(player(0).getScore()) + ", " +
           player(1).getName() + " " + std::to_string(player(1).getScore()) + ", draws " +
           std::to_string(draws);
}

// Why and where the game stopped, the command that plays on from there (in
// a match the rest of it, with its schedule and score), and a match's score
// so far.
std::string Session::unfinished(const char* why) {
    std::ostringstream text;
    text << fitted(std::string(why) + ": the game stops unfinished after " +
                   counted(static_cast<long>(game.moves().size()), "move") + ".");
    if (options.games > 1) {
        MatchResume resume;
        resume.game = index + 1;
        resume.afterMoves =
            options.resume.game > 0 ? options.resume.afterMoves : !opening.empty() || options.step;
        resume.wins[0] = player(0).getScore();
        resume.wins[1] = player(1).getScore();
        resume.draws = draws;
        text << "continue: " << matchCommand(program, options, game, resume) << "\n"
             << fitted(scoreLine());
    } else {
        text << "continue: " << gameCommand(program, options, game) << "\n";
    }
    return text.str();
}

// Back to the human's previous turn: against the computer the answer and
// the human's own move, between two humans the last move. The moves of the
// game's start stay. False when there was nothing to take back.
bool Session::undo(int mover) {
    const bool againstComputer = player(opponentOf(mover)).getAI();
    const std::size_t count = againstComputer ? 2 : 1;
    if (game.moves().size() < startLength + count) {
        if (startLength > 0) {
            say("Nothing to undo: the game starts from the --moves position.");
        } else {
            say(againstComputer ? "Nothing to undo: you have not moved yet."
                                : "Nothing to undo: no move has been played yet.");
        }
        return false;
    }
    game.undo(count);
    say(count == 1 ? "Took back the last move." : "Took back the last 2 moves.");
    showBoard();
    return true;
}

// False when a signal came before the search: the ending is written.
bool Session::hint(int mover) {
    const std::string ending = unfinished(kInterruptedWhy);
    twoply::RootAnalysis analysis;
    bool begun = false;
    {
        SearchScope scope(keyboard, out, activity, "looking for a hint", interruptions, ending);
        begun = scope.begun();
        if (begun) {
            analysis = analysisOf(mover);
        }
    }
    if (!begun) {
        out << ending;
        return false;
    }
    out << analysisTable(rules(), analysis, sidesOf(mover, player(mover).getBrainsize()),
                         immediateWords(mover));
    say("Hint: " + std::string(rules().moveNoun()) + " " +
        std::to_string(rules().numberOf(analysis.choice)));
    return true;
}

twoply::expert::Searcher& Session::searcherOf(int id) {
    if (!searchers[id]) {
        searchers[id] = std::make_unique<twoply::expert::Searcher>();
    }
    return *searchers[id];
}

// The time a move, and the brain size as a depth cap where one was given.
twoply::expert::Limits Session::expertLimits(int id) const {
    twoply::expert::Limits limits;
    limits.seconds = options.seconds;
    limits.depth = options.brainCaps[id] ? options.brain[id] : 0;
    limits.threads = options.threads;
    return limits;
}

// The scores of every move of the side to move, and the move its search
// plays: the expert's within the time of one move, else the exact search's
// at the player's brain size.
twoply::RootAnalysis Session::analysisOf(int mover) {
    if (expert()) {
        return twoply::analyzeByExpert(options.game, searcherOf(mover), game.state(), mover,
                                       expertLimits(mover));
    }
    return twoply::analyzeRoot(options.game, player(mover), game.state(), options.search);
}

ScoreSides Session::sidesOf(int mover, int horizon) {
    return ScoreSides{letter(mover), letter(opponentOf(mover)), horizon, options.search};
}

// "X (You)", the letter coloured like the board's pieces.
std::string Session::tag(int id) {
    return letter(id) + " (" + player(id).getName() + ")";
}

std::string Session::letter(int id) {
    return sideTag(id, game.firstMover(), color);
}

std::string Session::describe(int id) {
    Player& described = player(id);
    std::string text = letter(id) + " = " + described.getName();
    if (!described.getAI()) {
        return text + " (human)";
    }
    if (options.level > 0) {
        return text + " (computer, level " + std::to_string(options.level) + " " +
               twoply::levelText(twoply::levels()[static_cast<std::size_t>(options.level - 1)]) +
               ")";
    }
    text += std::string(" (computer, ") + twoply::searchTitle(options.search);
    if (options.seconds == 0) {
        return text + ", brain " + std::to_string(described.getBrainsize()) + ")";
    }
    text += ", " + secondsArgument(options.seconds) + " s a move";
    if (options.brainCaps[id]) {
        text += " up to brain " + std::to_string(described.getBrainsize());
    }
    return text + ")";
}

// "score 13 for O", "score 2044 for O: O wins within 9 moves", "score
// 999993 for O: O wins in 7 moves": a score is always the mover's, and says
// so. An exact search's horizon is the depth a time-bounded move reached,
// else the mover's brain size.
std::string Session::scoreText(long score, bool proven, int mover, int depth) {
    const int horizon = depth > 0 ? depth : player(mover).getBrainsize();
    const std::string words = verdictWords(rules(), score, proven, sidesOf(mover, horizon));
    return "score " + std::to_string(score) + " for " + letter(mover) +
           (words.empty() ? "" : ": " + words);
}

// For each move number of the side to move, what playing it settles at
// once: the mover's win, a full board, or a reply that wins for the
// opponent; "" where nothing is settled within a move. The game is played
// forward and back, so its state is lent anew afterwards.
std::vector<std::string> Session::immediateWords(int mover) {
    std::vector<std::string> words(static_cast<std::size_t>(rules().moveCount() + 1));
    const std::string opponent = letter(opponentOf(mover));
    for (int number : game.legalMoves()) {
        std::string& said = words[static_cast<std::size_t>(number)];
        game.play(number);
        if (game.outcome().kind == twoply::OutcomeKind::Win) {
            said = letter(mover) + " wins with this move";
        } else if (game.outcome().isOver()) {
            said = "draw: the board is full";
        } else {
            for (int reply : game.legalMoves()) {
                game.play(reply);
                const bool lost = game.outcome().kind == twoply::OutcomeKind::Win;
                game.undo();
                if (lost) {
                    said = "loses: " + opponent + " wins with the next move";
                    break;
                }
            }
        }
        game.undo();
    }
    return words;
}

}  // namespace

int runTwoply(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
              std::ostream& err, const Terminal& terminal) {
    int exitCode = kFinishedExit;
    if (args.size() == 1 && args[0] == "uci") {
        exitCode = runUci(in, out);
    } else if (!args.empty() && args[0] == kMatchCommand) {
        exitCode = runMatchCommand(std::vector<std::string>(args.begin() + 1, args.end()), out, err,
                                   terminal);
    } else {
        Options options;
        const OptionsOutcome outcome = parseOptions(args, options, out, err);
        exitCode = outcome.exitCode;
        if (outcome.run) {
            const twoply::RecordReading opening = twoply::readRecord(options.game, options.moves);
            if (!opening.ok()) {
                err << usageLine("--moves: " + opening.message);
                return kUsageExit;
            }
            const std::string warning = longSearchWarning(options);
            if (!warning.empty()) {
                err << fitted(warning);
            }
            Session session(options, opening.moves, in, out, err, terminal);
            exitCode = options.analyze ? session.analyze() : session.play();
        }
    }
    out.flush();
    if (!out) {
        err << outputFailureLine(out) << "\n";
        return kOutputFailedExit;
    }
    return exitCode;
}
