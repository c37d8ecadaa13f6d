#include "app/command.h"

#include "app/text.h"

namespace {

std::string option(const std::string& name, const std::string& value) {
    return " " + name + " " + value;
}

// The roles of X and O, as few words as give them: naming one side only
// leaves the other human.
std::string rolesOf(bool xComputer, bool oComputer) {
    if (xComputer && oComputer) {
        return option("--first", "computer") + option("--second", "computer");
    }
    if (xComputer) {
        return option("--first", "computer");
    }
    return oComputer ? std::string() : option("--second", "human");
}

std::string brainsOf(int x, int o, int standard) {
    if (x == o) {
        return x == standard ? std::string() : option("--brain", std::to_string(x));
    }
    return (x == standard ? std::string() : option("--brain1", std::to_string(x))) +
           (o == standard ? std::string() : option("--brain2", std::to_string(o)));
}

// The computers' strength as it was given: a level alone (it sets the search
// and both brain sizes), or the search, a time a move and the brain sizes
// that differ from the default; under --time only the brain sizes that cap
// the depth. The expert's threads, when more than one, come last.
std::string strengthOf(const Options& options, int x, int o) {
    const std::string threads =
        options.threads != 1 ? option("--threads", std::to_string(options.threads)) : "";
    if (options.level > 0) {
        return option("--level", std::to_string(options.level)) + threads;
    }
    std::string text;
    if (options.search != twoply::SearchKind::AlphaBeta) {
        text += option("--search", twoply::searchWord(options.search));
    }
    const int standard = twoply::defaultBrainSize(options.game, options.search);
    if (options.seconds <= 0) {
        return text + brainsOf(options.brainSize[x], options.brainSize[o], standard) + threads;
    }
    const bool capped[2] = {options.depthCapped[x], options.depthCapped[o]};
    if (capped[0] && capped[1] && options.brainSize[x] == options.brainSize[o]) {
        text += option("--brain", std::to_string(options.brainSize[x]));
    } else {
        text +=
            capped[0] ? option("--brain1", std::to_string(options.brainSize[x])) : std::string();
        text +=
            capped[1] ? option("--brain2", std::to_string(options.brainSize[o])) : std::string();
    }
    return text + option("--time", secondsArgument(options.seconds)) + threads;
}

}  // namespace

namespace {

// The game, its moves, and the two players in the order `x`, `o`.
std::string sidesCommand(const std::string& program, const Options& options,
                         const twoply::Game& game, int x, int o) {
    std::string text = shellWord(program) + " " + game.description().word;
    if (!game.moves().empty()) {
        text += option("--moves", game.record());
    }
    const bool computer[2] = {options.computer[x], options.computer[o]};
    text += rolesOf(computer[0], computer[1]);
    text += strengthOf(options, x, o);
    const int sides[2] = {x, o};
    for (int slot = 0; slot < 2; ++slot) {
        const std::string& name = options.name[sides[slot]];
        if (name != defaultName(computer, slot)) {
            text += option("--name" + std::to_string(slot + 1), shellWord(name));
        }
    }
    return text;
}

}  // namespace

std::string gameCommand(const std::string& program, const Options& options,
                        const twoply::Game& game, int games) {
    const int x = game.firstMover();
    std::string text = sidesCommand(program, options, game, x, twoply::opponentOf(x));
    if (games > 1) {
        text += option("--games", std::to_string(games));
    }
    return text;
}

std::string matchCommand(const std::string& program, const Options& options,
                         const twoply::Game& game, const MatchResume& resume) {
    return sidesCommand(program, options, game, 0, 1) +
           option("--games", std::to_string(options.games)) +
           option("--resume", resumeArgument(resume));
}
