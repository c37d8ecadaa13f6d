#include "play/openings.h"

namespace twoply {

const std::vector<std::string>& builtinOpenings(GameKind kind) {
    return descriptionOf(kind).openings();
}

const std::vector<std::string>& builtinTicTacToeOpenings() {
    static const std::vector<std::string> openings = {"1", "2", "5"};
    return openings;
}

}  // namespace twoply
