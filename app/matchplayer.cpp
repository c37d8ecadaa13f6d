#include "app/matchplayer.h"

#include <algorithm>
#include <vector>

#include "app/engineplayer.h"
#include "app/numbers.h"
#include "app/options.h"
#include "expert/expert.h"
#include "match/matchstats.h"
#include "play/mover.h"
#include "play/search.h"

using twoply::SearchKind;

namespace {

// The largest table an expert player may ask for, in MiB.
const std::size_t kMostTableMiB = 65536;

// Reads the whole of `text` as a brain size in 1..kMaxBrainSize.
bool readBrainSize(const std::string& text, int& brainSize) {
    const std::size_t kMostDigits = 2;
    if (text.empty() || text.size() > kMostDigits) {
        return false;
    }
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
        value = value * 10 + (c - '0');
    }
    brainSize = value;
    return value >= 1 && value <= kMaxBrainSize;
}

// A player of our own searches: each game gets a mover of its own, so an
// expert's table is the game's.
twoply::MoverFactory searchingMover(const twoply::MoverSetting& setting) {
    return
        [setting](const twoply::GameDescription& game) { return twoply::makeMover(game, setting); };
}

// How one kind of player of the game is made from the text after its colon;
// false, and one line in `error`, when the text does not fit.
using PlayerMaker = bool (*)(const std::string& argument, const twoply::GameDescription& game,
                             MatchPlayer& player, std::string& error);

template <SearchKind search>
bool fixedBrainSize(const std::string& argument, const twoply::GameDescription&,
                    MatchPlayer& player, std::string& error) {
    int brainSize = 0;
    if (!readBrainSize(argument, brainSize)) {
        error = "the brain size must be a whole number from 1 to " + std::to_string(kMaxBrainSize);
        return false;
    }
    player.name = std::string(twoply::searchWord(search)) + ":" + std::to_string(brainSize);
    player.deterministic = true;
    twoply::MoverSetting setting;
    setting.search = search;
    setting.depth = brainSize;
    player.setting = setting;
    player.makeMover = searchingMover(setting);
    return true;
}

bool timeBounded(const std::string& argument, const twoply::GameDescription&, MatchPlayer& player,
                 std::string& error) {
    double seconds = 0;
    if (!readMoveSeconds(argument, seconds)) {
        error = "the time must be a number of seconds above 0, at most " +
                secondsArgument(kMostMoveSeconds);
        return false;
    }
    player.name = "time:" + twoply::shortestNumber(seconds);
    twoply::MoverSetting setting;
    setting.seconds = seconds;
    player.setting = setting;
    player.makeMover = searchingMover(setting);
    return true;
}

// Reads the whole of `text` as a table size in MiB, 0 to kMostTableMiB.
bool readTableMiB(const std::string& text, std::size_t& mebibytes) {
    const std::size_t kMostDigits = 5;
    if (text.empty() || text.size() > kMostDigits ||
        text.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    return twoply::readWhole(text, mebibytes) && mebibytes <= kMostTableMiB;
}

// Reads the whole of `text` as a thread count, 1 to the expert's most.
bool readThreads(const std::string& text, int& threads) {
    const std::size_t kMostDigits = 3;
    if (text.empty() || text.size() > kMostDigits ||
        text.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    return twoply::readWhole(text, threads) && threads >= 1 &&
           threads <= twoply::expert::kMaxThreads;
}

// Every game gets a searcher of its own, with a table of the size the
// terminal's expert has unless hash= sets another: at --concurrency N that
// is 2N tables at once (at 6 games, 768 MiB in all). threads= sets the
// threads of its search (default 1), each of its moves on that many.
bool expertTimed(const std::string& argument, const twoply::GameDescription&, MatchPlayer& player,
                 std::string& error) {
    const std::string kHash = "hash=";
    const std::string kThreads = "threads=";
    std::size_t comma = argument.find(',');
    twoply::MoverSetting setting;
    setting.search = SearchKind::Expert;
    std::size_t& mebibytes = setting.tableMiB;
    if (!readMoveSeconds(argument.substr(0, comma), setting.seconds)) {
        error = "the time must be a number of seconds above 0, at most " +
                secondsArgument(kMostMoveSeconds);
        return false;
    }
    bool hashGiven = false;
    bool threadsGiven = false;
    while (comma != std::string::npos) {
        const std::size_t next = argument.find(',', comma + 1);
        const std::string part = argument.substr(comma + 1, next - comma - 1);
        bool read = false;
        if (!hashGiven && part.compare(0, kHash.size(), kHash) == 0) {
            read = hashGiven = readTableMiB(part.substr(kHash.size()), mebibytes);
        } else if (!threadsGiven && part.compare(0, kThreads.size(), kThreads) == 0) {
            read = threadsGiven = readThreads(part.substr(kThreads.size()), setting.threads);
        }
        if (!read) {
            error = "after the time come only ,hash=MIB, the table's size in MiB from 0 to " +
                    std::to_string(kMostTableMiB) + ", and ,threads=N, from 1 to " +
                    std::to_string(twoply::expert::kMaxThreads) + ", each once";
            return false;
        }
        comma = next;
    }
    player.name = "expert:" + twoply::shortestNumber(setting.seconds);
    if (setting.threads != 1) {
        player.name += "," + kThreads + std::to_string(setting.threads);
    }
    if (mebibytes != twoply::expert::Searcher::kDefaultTableMiB) {
        player.name += "," + kHash + std::to_string(mebibytes);
    }
    player.tableMiB = mebibytes;
    player.threads = setting.threads;
    player.setting = setting;
    player.makeMover = searchingMover(setting);
    return true;
}

// An outside UCI engine; every game starts it afresh (app/engineplayer.h).
bool outsideEngine(const std::string& argument, const twoply::GameDescription&, MatchPlayer& player,
                   std::string& error) {
    EngineSettings settings;
    if (!parseEngineSettings(argument, settings, error)) {
        return false;
    }
    player.name = "engine:" + argument;
    player.makeMover = [settings](const twoply::GameDescription&) { return engineMover(settings); };
    return true;
}

struct PlayerKind {
    const char* word;      // before the colon
    const char* argument;  // after it, as the help names it
    std::string help;
    PlayerMaker make;
};

// Every kind of player, in the order the help lists them.
const std::vector<PlayerKind>& playerKinds() {
    static const std::string brains = ", 1 to " + std::to_string(kMaxBrainSize);
    static const std::vector<PlayerKind> kinds = {
        {"alphabeta", "BRAIN", "alpha-beta at a fixed brain size" + brains,
         fixedBrainSize<SearchKind::AlphaBeta>},
        {"minimax", "BRAIN", "minimax at a fixed brain size" + brains,
         fixedBrainSize<SearchKind::Minimax>},
        {"time", "SECONDS", "alpha-beta, one brain size deeper while SECONDS a move allow",
         timeBounded},
        {"expert", "SECONDS",
         "the expert search, as deep as SECONDS a move allow; with\n" + std::string(20, ' ') +
             ",hash=MIB its table's size (default " +
             std::to_string(twoply::expert::Searcher::kDefaultTableMiB) + "), with\n" +
             std::string(20, ' ') + ",threads=N its threads (default 1)",
         expertTimed},
        {"engine", "COMMAND", "an outside UCI engine, started without a shell (docs/uci.md)",
         outsideEngine},
    };
    return kinds;
}

}  // namespace

bool parseMatchPlayer(const std::string& text, twoply::GameKind game, MatchPlayer& player,
                      std::string& error) {
    const std::size_t colon = text.find(':');
    const std::string word = text.substr(0, colon);
    for (const PlayerKind& kind : playerKinds()) {
        if (word != kind.word) {
            continue;
        }
        MatchPlayer made;
        std::string fault = std::string("write it ") + kind.word + ":" + kind.argument;
        if (colon == std::string::npos ||
            !kind.make(text.substr(colon + 1), twoply::descriptionOf(game), made, fault)) {
            error = "player '" + text + "': " + fault;
            return false;
        }
        player = made;
        return true;
    }
    error = "unknown player '" + text + "' (a player is " + matchPlayerKinds() + ")";
    return false;
}

std::string matchPlayerKinds() {
    std::string text;
    const std::vector<PlayerKind>& kinds = playerKinds();
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        if (i > 0) {
            text += i + 1 == kinds.size() ? " or " : ", ";
        }
        text += std::string(kinds[i].word) + ":" + kinds[i].argument;
    }
    return text;
}

std::string matchPlayerHelp() {
    const std::size_t kColumn = 18;
    std::string text;
    for (const PlayerKind& kind : playerKinds()) {
        std::string name = std::string(kind.word) + ":" + kind.argument;
        name.resize(std::max(kColumn, name.size() + 1), ' ');
        text += "  " + name + kind.help + "\n";
    }
    return text;
}
