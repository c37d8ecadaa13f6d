#include "app/session.h"

#include <iomanip>
#include <sstream>

#include "app/board.h"
#include "app/gamekind.h"
#include "app/moves.h"
#include "app/options.h"
#include "app/thinking.h"
#include "engine/engine.h"

namespace {

const int kSlots = 2;
const int kNoWinner = -1;
const int kDrawCode = 2;
// How many moves an undo takes back: the opponent's reply and the human's own
// last move, so that the same human is to move again.
const int kUndoPlies = 2;

enum class GameEnd { Finished, Quit, EndOfInput, Failed };
enum class TurnEnd { Moved, Quit, EndOfInput };

const char* searchName(SearchKind search) {
    return search == SearchKind::AlphaBeta ? "alpha-beta" : "minimax";
}

std::string secondsText(double seconds) {
    std::ostringstream text;
    text << std::fixed << std::setprecision(2) << seconds << " s";
    return text.str();
}

// What goes with every search: the keyboard held and the activity indicator
// shown for its length, undone in the reverse order when it ends.
class SearchScope {
public:
    SearchScope(Keyboard* keyboard, std::ostream& out, bool activity, std::string label)
        : held(keyboard), indicator(out, activity, std::move(label)) {}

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
};

// One match: the engine with its two players and the current game, and the
// moves of that game, from which the state is rebuilt after an undo (the
// library keeps no history and no turn; both are kept here).
class Match {
public:
    Match(const Options& options, const std::vector<int>& opening, std::istream& in,
          std::ostream& out, std::ostream& err, const Terminal& terminal);

    int play();
    int analyze();

private:
    GameEnd playGame(int index);
    TurnEnd humanTurn(int mover);
    bool computerTurn(int mover);
    void afterMove(int mover, int number, const Position& landed);

    void startGame(int firstMoverId);
    void rebuild();
    int toMove() const;
    GameState& state() { return *engine.getGameState(); }
    Player& player(int id) { return *engine.getPlayer(id); }

    void showBoard();
    void showHeading(int index);
    void showResult();
    void showScore(int played);
    void showUnfinished(const char* why);
    void undo();
    void hint(int mover);

    std::string tag(int id);
    std::string describe(int id);
    std::string record(bool withSides) const;

    const Options& options;
    const std::vector<int> opening;
    std::istream& in;
    std::ostream& out;
    std::ostream& err;
    const bool color;
    const bool echo;
    const bool activity;
    Keyboard* const keyboard;

    Engine engine;
    std::vector<int> moves;
    int firstMover = 0;
    bool ended = false;
    bool hasLast = false;
    Position last;
    int draws = 0;
};

Match::Match(const Options& options, const std::vector<int>& opening, std::istream& in,
             std::ostream& out, std::ostream& err, const Terminal& terminal)
    : options(options),
      opening(opening),
      in(in),
      out(out),
      err(err),
      color(options.color == ColorMode::Always ||
            (options.color == ColorMode::Auto && terminal.outputIsTerminal && !terminal.noColor)),
      echo(!terminal.inputIsTerminal),
      activity(terminal.outputIsTerminal && !options.quiet),
      keyboard(terminal.keyboard),
      engine(kSlots) {
    for (int side = 0; side < kSlots; ++side) {
        Player* created = new Player(side);
        created->setName(options.name[side].c_str());
        created->setAI(options.computer[side]);
        created->setBrainsize(options.brain[side]);
        engine.setPlayer(side, created);
    }
}

// 1. Every game starts from the --moves position; the first player starts the
//    odd games, the second the even ones.
// 2. A game ends finished, or the whole match stops on q, end of input or a
//    move the game refuses.
int Match::play() {
    for (int index = 0; index < options.games; ++index) {
        switch (playGame(index)) {
            case GameEnd::Finished:
                break;
            case GameEnd::Quit:
                showUnfinished("Quit");
                return kFinishedExit;
            case GameEnd::EndOfInput:
                showUnfinished("End of input");
                return kInputEndedExit;
            case GameEnd::Failed:
                return kInternalExit;
        }
        if (options.games > 1) {
            showScore(index + 1);
        }
    }
    return kFinishedExit;
}

int Match::analyze() {
    startGame(0);
    if (!options.quiet) {
        showBoard();
    }
    if (ended) {
        showResult();
        return kFinishedExit;
    }
    const int mover = toMove();
    Analysis analysis;
    {
        SearchScope scope(keyboard, out, activity, "analysing");
        analysis = analyzeMoves(options.game, player(mover), state(), options.search);
    }
    out << tag(mover) << " to move after " << moves.size() << " moves; "
        << searchName(options.search) << " search, brain " << player(mover).getBrainsize() << ":\n"
        << analysisTable(options.game, analysis, std::string(1, sideLetter(mover, firstMover)));
    return kFinishedExit;
}

GameEnd Match::playGame(int index) {
    startGame(index % kSlots);
    if (!options.quiet) {
        showHeading(index);
        showBoard();
    }
    while (!ended) {
        const int mover = toMove();
        if (player(mover).getAI()) {
            if (!computerTurn(mover)) {
                return GameEnd::Failed;
            }
            continue;
        }
        switch (humanTurn(mover)) {
            case TurnEnd::Moved:
                break;
            case TurnEnd::Quit:
                return GameEnd::Quit;
            case TurnEnd::EndOfInput:
                return GameEnd::EndOfInput;
        }
    }
    showResult();
    return GameEnd::Finished;
}

// Prompts until the human plays a move the game accepts; undo and hint keep
// the same human at the prompt.
TurnEnd Match::humanTurn(int mover) {
    const GameKind kind = options.game;
    while (true) {
        out << tag(mover) << ", your " << moveNoun(kind) << " (1-" << moveLimit(kind)
            << ", u undo, h hint, q quit): " << std::flush;
        std::string line;
        if (!std::getline(in, line)) {
            out << "\n";
            return TurnEnd::EndOfInput;
        }
        if (echo) {
            out << printable(line) << "\n";
        }
        const Command command = parseInputLine(kind, line);
        switch (command.kind) {
            case CommandKind::Invalid:
                out << command.problem << "\n";
                break;
            case CommandKind::Quit:
                return TurnEnd::Quit;
            case CommandKind::Undo:
                undo();
                break;
            case CommandKind::Hint:
                hint(mover);
                break;
            case CommandKind::Move: {
                Position landed;
                if (playMove(kind, state(), mover, command.number, &landed)) {
                    afterMove(mover, command.number, landed);
                    return TurnEnd::Moved;
                }
                if (kind == GameKind::Four) {
                    out << "Column " << command.number << " is full: choose another column.\n";
                } else {
                    out << "Cell " << command.number << " is taken: choose a free cell.\n";
                }
                break;
            }
        }
    }
}

bool Match::computerTurn(int mover) {
    const GameKind kind = options.game;
    SearchResult result;
    {
        SearchScope scope(keyboard, out, activity,
                          std::string(1, sideLetter(mover, firstMover)) + " is thinking");
        result = searchMove(player(mover), state(), options.search);
    }
    const int number = isOnBoard(kind, result.move) ? moveOfPosition(kind, result.move) : 0;
    Position landed;
    if (number == 0 || !playMove(kind, state(), mover, number, &landed)) {
        err << "twoply: the search chose (w " << result.move.getW() << ", h " << result.move.getH()
            << "), which the game refuses after " << record(false) << "\n";
        return false;
    }
    if (!options.quiet) {
        out << tag(mover) << " plays " << moveNoun(kind) << " " << number << " (score "
            << result.score << ", " << secondsText(result.seconds) << ")\n";
    }
    afterMove(mover, number, landed);
    return true;
}

void Match::afterMove(int mover, int number, const Position& landed) {
    moves.push_back(number);
    hasLast = true;
    last = landed;
    ended = isGameEnded(state(), mover);
    if (!options.quiet) {
        showBoard();
    }
}

void Match::startGame(int firstMoverId) {
    firstMover = firstMoverId;
    moves = opening;
    rebuild();
}

// Replays the game's moves on a fresh state handed to the engine, which
// deletes the one it held.
void Match::rebuild() {
    GameState* fresh = newGameState(options.game);
    hasLast = false;
    int mover = firstMover;
    for (int number : moves) {
        playMove(options.game, *fresh, mover, number, &last);
        hasLast = true;
        mover = opponentOf(mover);
    }
    engine.setGameState(fresh);
    ended = !moves.empty() && isGameEnded(state(), opponentOf(mover));
}

int Match::toMove() const {
    return moves.size() % 2 == 0 ? firstMover : opponentOf(firstMover);
}

void Match::showBoard() {
    BoardStyle style;
    style.color = color;
    style.firstMover = firstMover;
    style.hasLast = hasLast;
    style.last = last;
    out << drawBoard(options.game, state(), style);
}

void Match::showHeading(int index) {
    if (index > 0) {
        out << "\n";  // sets the games of a match apart
    }
    std::string title = gameTitle(options.game);
    title[0] = static_cast<char>(title[0] - 'a' + 'A');
    out << title;
    if (options.games > 1) {
        out << ", game " << index + 1 << " of " << options.games;
    }
    out << ": " << describe(firstMover) << ", " << describe(opponentOf(firstMover)) << "\n";
}

void Match::showResult() {
    const int winner = state().getWinner();
    out << "Result: ";
    if (winner == kDrawCode || winner == kNoWinner) {
        ++draws;
        out << "draw";
    } else {
        player(winner).incrementScore(1);
        out << tag(winner) << " wins";
    }
    out << " after " << moves.size() << " moves.\n"
        << "replay: " << record(false) << "\n";
}

void Match::showScore(int played) {
    out << "Score after " << played << " of " << options.games << " games: " << player(0).getName()
        << " " << player(0).getScore() << ", " << player(1).getName() << " " << player(1).getScore()
        << ", draws " << draws << "\n";
}

void Match::showUnfinished(const char* why) {
    out << why << ": the game stops unfinished after " << moves.size() << " moves.\n"
        << "continue: " << record(true) << "\n";
    // The score of the games a match finished before this one, if any.
    const int finished = draws + static_cast<int>(player(0).getScore() + player(1).getScore());
    if (options.games > 1 && finished > 0) {
        showScore(finished);
    }
}

void Match::undo() {
    if (moves.size() < static_cast<std::size_t>(kUndoPlies)) {
        out << "Nothing to undo: you have not moved yet.\n";
        return;
    }
    moves.resize(moves.size() - kUndoPlies);
    rebuild();
    out << "Took back the last " << kUndoPlies << " moves.\n";
    showBoard();
}

void Match::hint(int mover) {
    Analysis analysis;
    {
        SearchScope scope(keyboard, out, activity, "looking for a hint");
        analysis = analyzeMoves(options.game, player(mover), state(), options.search);
    }
    out << analysisTable(options.game, analysis, std::string(1, sideLetter(mover, firstMover)))
        << "Hint: " << moveNoun(options.game) << " " << analysis.chosen << "\n";
}

// "X (You)", the letter coloured like the board's pieces.
std::string Match::tag(int id) {
    return sideTag(id, firstMover, color) + " (" + player(id).getName() + ")";
}

std::string Match::describe(int id) {
    Player& described = player(id);
    std::string text = sideTag(id, firstMover, color) + " = " + described.getName();
    if (!described.getAI()) {
        return text + " (human)";
    }
    return text + " (computer, " + searchName(options.search) + ", brain " +
           std::to_string(described.getBrainsize()) + ")";
}

// The command that shows this game again. With the sides, it also puts the
// same players back at X and O, to play on from here: the same kinds, the
// same search and the same brain sizes (the names are left out), each
// option only where it differs from its default.
std::string Match::record(bool withSides) const {
    std::string text = std::string("twoply ") + gameWord(options.game);
    if (!moves.empty()) {
        text += " --moves " + movesText(moves);
    }
    if (!withSides) {
        return text;
    }
    const int x = firstMover;
    const int o = opponentOf(firstMover);
    if (options.computer[x]) {
        text += " --first computer";
    }
    if (!options.computer[o]) {
        text += " --second human";
    }
    if (options.search != SearchKind::AlphaBeta) {
        text += " --search minimax";
    }
    const int standard = defaultBrain(options.game, options.search);
    if (options.brain[x] == options.brain[o]) {
        if (options.brain[x] != standard) {
            text += " --brain " + std::to_string(options.brain[x]);
        }
        return text;
    }
    if (options.brain[x] != standard) {
        text += " --brain1 " + std::to_string(options.brain[x]);
    }
    if (options.brain[o] != standard) {
        text += " --brain2 " + std::to_string(options.brain[o]);
    }
    return text;
}

}  // namespace

int runTwoply(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
              std::ostream& err, const Terminal& terminal) {
    Options options;
    const OptionsOutcome outcome = parseOptions(args, options, out, err);
    if (!outcome.run) {
        return outcome.exitCode;
    }
    const MovesParse opening = parseMoves(options.game, options.moves);
    if (!opening.ok()) {
        err << "twoply: " << opening.message << "\n";
        return kUsageExit;
    }
    Match match(options, opening.moves, in, out, err, terminal);
    return options.analyze ? match.analyze() : match.play();
}
