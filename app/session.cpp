#include "app/session.h"

#include <algorithm>
#include <iomanip>
#include <memory>
#include <sstream>

#include "app/board.h"
#include "app/command.h"
#include "app/gamesession.h"
#include "app/matchcommand.h"
#include "app/moves.h"
#include "app/options.h"
#include "app/output.h"
#include "app/solve.h"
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

namespace gamesession {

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
        created->setBrainsize(options.brainSize[side]);
        engine.setPlayer(side, created);
    }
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
        if (options.depthCapped[mover]) {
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

}  // namespace gamesession

int runTwoply(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
              std::ostream& err, const Terminal& terminal) {
    int exitCode = kFinishedExit;
    if (args.size() == 1 && args[0] == "uci") {
        exitCode = runUci(in, out);
    } else if (!args.empty() && args[0] == kSolveCommand) {
        exitCode =
            runSolveCommand(std::vector<std::string>(args.begin() + 1, args.end()), in, out, err);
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
            gamesession::Session session(options, opening.moves, in, out, err, terminal);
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
