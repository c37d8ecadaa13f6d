/*
 * Reads UCI lines in turn and carries out the command each one holds. handle() stands between the
 * reading thread and the search thread: uci and isready leave a running search alone, while
 * commands that change the options or the position call finishSearch() first. setOption() stores
 * values within the limits that identify() announces, and runUci() feeds lines to handle() until
 * quit or the end of input.
 */
#include "app/uci.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/text.h"
#include "app/uciengine.h"

#ifndef TWOPLY_VERSION
#define TWOPLY_VERSION "0"
#endif

using twoply::GameDescription;
using twoply::GameKind;
using twoply::SearchKind;

namespace {

// tolower is undefined for negative values other than EOF, so a byte above 127 has to pass through
// unsigned char.
std::string lowered(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

}  // namespace

void UciEngine::identify() {
    say(std::string("id name twoply ") + TWOPLY_VERSION);
    say("id author the twoply developers");
    std::string variants;
    for (GameKind each : twoply::kGameKinds) {
        variants += std::string(" var ") + twoply::descriptionOf(each).variant;
    }
    // The default is the first game kind, the same one the constructor starts with; the two must
    // stay in step.
    say(std::string("option name UCI_Variant type combo default ") +
        twoply::descriptionOf(twoply::kGameKinds[0]).variant + variants);
    // These limits are the constants setOption() checks against, so an announced range is also the
    // accepted one.
    say("option name Hash type spin default " +
        std::to_string(twoply::expert::Searcher::kDefaultTableMiB) + " min " +
        std::to_string(kUciLeastHashMiB) + " max " + std::to_string(kUciMostHashMiB));
    say("option name Threads type spin default " + std::to_string(kUciDefaultThreads) +
        " min 1 max " + std::to_string(kUciMostThreads));
    std::string searches;
    for (SearchKind each : twoply::kSearchKinds) {
        searches += std::string(" var ") + twoply::searchWord(each);
    }
    say(std::string("option name Search type combo default ") +
        twoply::searchWord(SearchKind::Expert) + searches);
    say("option name Brain type spin default " + std::to_string(kUciDefaultBrainSize) +
        " min 1 max " + std::to_string(kMaxBrainSize));
    // A UCI tool takes uciok as the end of the option list, so a new option must be announced
    // before it.
    say("uciok");
}

// setoption name NAME [value VALUE]: the name and the value may have blanks.
void UciEngine::setOption(const std::vector<std::string>& words) {
    std::string name;
    std::string value;
    // Points to the string now being collected, null until "name" is met; words before that are
    // dropped.
    std::string* into = nullptr;
    for (std::size_t i = 1; i < words.size(); ++i) {
        // "name" is a keyword only the first time and "value" only while the name is collected;
        // later ones are ordinary text. "setoption name Hash value 64" gives "Hash" and "64", and
        // words are rejoined with single blanks.
        if (words[i] == "name" && into == nullptr) {
            into = &name;
        } else if (words[i] == "value" && into == &name) {
            into = &value;
        } else if (into != nullptr) {
            *into += (into->empty() ? "" : " ") + words[i];
        }
    }
    const std::string option = lowered(name);
    // The fallback of -1 lies below the lower limit of each numeric option, so a missing value
    // fails the range test and ends in the message at the bottom of the chain.
    const long long number = protocolNumber(value, -1);
    if (option == "uci_variant") {
        for (GameKind each : twoply::kGameKinds) {
            // Only the typed value is lowered, so this match relies on the descriptions spelling
            // their variants in lower case.
            if (lowered(value) == twoply::descriptionOf(each).variant) {
                kind = each;
                // The position belongs to the game kind, so a new kind needs a fresh one.
                resetPosition();
                return;
            }
        }
        say("info string no variant '" + value + "'");
    } else if (option == "hash" && number >= kUciLeastHashMiB && number <= kUciMostHashMiB) {
        hashMiB = static_cast<int>(number);
    } else if (option == "threads" && number >= 1 && number <= kUciMostThreads) {
        threads = static_cast<int>(number);
    } else if (option == "brain" && number >= 1 && number <= kMaxBrainSize) {
        setting.depth = static_cast<int>(number);
    } else if (option == "search" && twoply::searchOfWord(lowered(value), setting.search)) {
    } else {
        say("info string cannot set '" + name + "' to '" + value + "'");
    }
}

bool UciEngine::handle(const std::string& line) {
    std::vector<std::string> words = protocolWords(line);
    // An unknown word before a command is skipped, as UCI asks.
    static const std::vector<std::string> kCommands = {
        "uci", "isready", "ucinewgame", "setoption", "position", "go", "stop", "quit"};
    // "foo isready" is read as "isready"; a line with no known command loses all its words and is
    // ignored below.
    while (!words.empty() &&
           std::find(kCommands.begin(), kCommands.end(), words[0]) == kCommands.end()) {
        words.erase(words.begin());
    }
    if (words.empty()) {
        return true;
    }
    const std::string& command = words[0];
    if (command == "quit") {
        // The search ends before false is returned, since the caller then stops reading and
        // leaves.
        finishSearch();
        return false;
    }
    if (command == "isready") {
        // While busy is set the search thread owns the searcher, so only readyok is sent.
        // Otherwise the old thread is joined before the table may be replaced, and the table is
        // prepared now so that its making does not cost time on the clock.
        if (!busy) {
            finishSearch();  // a search that has answered, joined
            if (setting.search == SearchKind::Expert) {
                prepareSearcher();
            }
        }
        say("readyok");
    } else if (command == "uci") {
        identify();
    } else if (command == "stop") {
        finishSearch();
    } else if (command == "go") {
        startSearch(words);
    } else {
        // Everything else changes what a search reads: one under way ends
        // first, with its answer.
        finishSearch();
        if (command == "ucinewgame") {
            // There is no searcher until one has first been prepared, so the pointer may still be
            // null here.
            if (searcher) {
                searcher->clear();
            }
            resetPosition();
        } else if (command == "setoption") {
            setOption(words);
        } else if (command == "position") {
            setPosition(words);
        }
    }
    return true;
}

int runUci(std::istream& in, std::ostream& out) {
    UciEngine engine(out);
    std::string line;
    while (std::getline(in, line)) {
        if (!engine.handle(line)) {
            return 0;
        }
    }
    // Input may end without a quit, as when a pipe closes; a search under way is ended here just
    // the same.
    engine.finishSearch();
    return 0;
}
