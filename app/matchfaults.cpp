/*
 * Turns a MatchFault, the record of what was wrong with a match's files or settings, into one line
 * of English without a newline. matchFaultText decides whether a file name, and for an opening its
 * line, goes in front; problemText supplies the sentence for the fault's kind, with small helpers
 * for the phrases that vary. Which fields of the fault are read depends on its kind, so a new kind
 * needs a case in problemText and a look at namesFileFirst.
 */
#include "app/matchfaults.h"

#include <cstring>

#include "match/results.h"

using twoply::ExpectedValue;
using twoply::MatchFault;
using twoply::MatchFaultKind;

namespace {

// How much of a JSON parser's account of a fault is printed, its place
// included: it quotes the text it last read, which in a hostile file may
// be long.
const std::size_t kMostParserBytes = 200;

// The parser's account on one printable line: cut to kMostParserBytes, and
// every byte that does not print as '?'.
std::string parserLine(const MatchFault& fault) {
    std::string line = fault.line > 0 ? "line " + std::to_string(fault.line) + ", column " +
                                            std::to_string(fault.column) + ": " + fault.detail
                                      : fault.detail;
    if (line.size() > kMostParserBytes) {
        line.resize(kMostParserBytes);
        line += "...";
    }
    for (char& c : line) {
        c = c >= ' ' && c <= '~' ? c : '?';
    }
    return line;
}

// Starts with its own space, so that callers append it directly to their sentence; an errorNumber
// of 0 adds nothing.
std::string systemReason(int errorNumber) {
    return errorNumber == 0 ? std::string() : std::string(" (") + std::strerror(errorNumber) + ")";
}

const char* roleNoun(twoply::MatchFileRole role) {
    switch (role) {
        case twoply::MatchFileRole::Openings:
            return "an openings file";
        case twoply::MatchFileRole::Results:
            return "a results file";
        case twoply::MatchFileRole::Any:
            break;
    }
    return "a file";
}

// Each phrase has to read on from "is not" in problemText: the member "games" with low 1 and high
// 500 gives "games" is not a whole number from 1 to 500.
std::string expectedText(const MatchFault& fault) {
    switch (fault.expected) {
        case ExpectedValue::String:
            return "a string";
        case ExpectedValue::WholeNumber:
            return "a whole number from " + std::to_string(fault.low) + " to " +
                   std::to_string(fault.high);
        case ExpectedValue::PlayerNames:
            return "a list of two names of printable ASCII";
        case ExpectedValue::GameWord:
            return "the word of a game twoply plays";
        case ExpectedValue::Object:
            return "an object";
        case ExpectedValue::List:
            return "a list";
        case ExpectedValue::Seed:
            return "null or a whole number from 0 to 2^64 - 1";
        case ExpectedValue::Winner:
            return "\"A\", \"B\" or \"draw\"";
        case ExpectedValue::Ascending:
            return "above the game before it";
    }
    return "";
}

// What is wrong, after the file (and line) it is in.
std::string problemText(const MatchFault& fault) {
    switch (fault.kind) {
        case MatchFaultKind::None:
            return "";
        case MatchFaultKind::CannotRead:
            return "cannot be read" + systemReason(fault.errorNumber);
        case MatchFaultKind::CannotWrite:
            return "cannot be written" + systemReason(fault.errorNumber);
        case MatchFaultKind::TooLarge:
            // The limit is in bytes here, and the shift turns it into whole MiB, rounding down:
            // 16777216 >> 20 is 16. Other kinds use the same field for nesting levels, a format
            // version or an Elo bound.
            return "more than " + std::to_string(fault.limit >> 20) + " MiB, too large for " +
                   roleNoun(fault.role);
        case MatchFaultKind::JsonSyntax:
            return parserLine(fault);
        case MatchFaultKind::JsonTooDeep:
            return "nested deeper than " + std::to_string(fault.limit) + " levels";
        case MatchFaultKind::JsonKeyTwice:
            return fault.key.empty() ? "a member appears twice"
                                     : "the member \"" + fault.key + "\" appears twice";
        case MatchFaultKind::JsonBinary:
            return "binary data in JSON text";
        case MatchFaultKind::NotResults:
            return std::string("not a twoply match results file (its \"format\" is not \"") +
                   twoply::kResultsFormat + "\")";
        case MatchFaultKind::OtherVersion:
            return "a results file of another version than " + std::to_string(fault.limit);
        case MatchFaultKind::MissingMember:
            return "missing \"" + fault.member + "\"";
        case MatchFaultKind::WrongMember:
            return "\"" + fault.member + "\" is not " + expectedText(fault);
        case MatchFaultKind::OtherMatch:
            return "cannot merge: " + fault.file + " is from another match than " +
                   fault.otherFile + " (its " + identityFieldWord(fault.field) + " differ)";
        case MatchFaultKind::GameInTwoParts:
            return "cannot merge: game " + std::to_string(fault.game) + " is in both " +
                   fault.otherFile + " and " + fault.file;
        case MatchFaultKind::BadOpening:
            return fault.detail;
        case MatchFaultKind::OpeningEnds:
            return "the game is over at position " + std::to_string(fault.position) +
                   ", which leaves nothing to play";
        case MatchFaultKind::NoOpening:
            return "holds no opening (one move string a line)";
        case MatchFaultKind::ShardNotRead:
            return "'" + fault.text + "' is not I/N with whole numbers from 1, such as 2/4";
        case MatchFaultKind::ShardPastCount:
            // For the text 5/4, with index 5 and count 4: "5/4 names part 5 of only 4".
            return fault.text + " names part " + std::to_string(fault.index) + " of only " +
                   std::to_string(fault.count);
        case MatchFaultKind::SprtUnknownItem:
            return "'" + fault.text + "' is not elo0=, elo1=, alpha= or beta= with a number";
        case MatchFaultKind::SprtKeyTwice:
            return fault.key + " is given twice";
        case MatchFaultKind::SprtNotNumber:
            return fault.key + " needs a number, not '" + fault.text + "'";
        case MatchFaultKind::SprtEloRange:
            return "elo0 and elo1 must be from -" + std::to_string(fault.limit) + " to " +
                   std::to_string(fault.limit);
        case MatchFaultKind::SprtEloOrder:
            return "elo0 must be below elo1";
        case MatchFaultKind::SprtErrorRates:
            return "alpha and beta must be above 0, and their sum below 1";
    }
    return "";
}

// Whether the fault's words name its file first: a merge's name both parts
// in the sentence.
bool namesFileFirst(const MatchFault& fault) {
    // Without a file the sentence stands alone, ready for a caller to put an option's name before
    // it, as readShard does with "--shard: ".
    return !fault.file.empty() && fault.kind != MatchFaultKind::OtherMatch &&
           fault.kind != MatchFaultKind::GameInTwoParts;
}

}  // namespace

std::string matchFaultText(const MatchFault& fault) {
    if (!namesFileFirst(fault)) {
        return problemText(fault);
    }
    // These two kinds get their line number in the prefix. A JSON syntax fault already has its
    // line in parserLine's text and would show it twice if it were added here.
    const bool onLine =
        fault.kind == MatchFaultKind::BadOpening || fault.kind == MatchFaultKind::OpeningEnds;
    return fault.file + (onLine ? ":" + std::to_string(fault.line) : std::string()) + ": " +
           problemText(fault);
}

// Fills the gap in problemText's "(its ... differ)".
std::string identityFieldWord(twoply::IdentityField field) {
    switch (field) {
        case twoply::IdentityField::Game:
            return "game";
        case twoply::IdentityField::Players:
            return "players";
        case twoply::IdentityField::Openings:
            return "openings";
        case twoply::IdentityField::Seed:
            return "seed";
        case twoply::IdentityField::Games:
            return "number of games";
        case twoply::IdentityField::None:
            break;
    }
    return "";
}
