#include "players.h"

#include "play/game.h"

namespace twoply {

Mover alphaBetaMover(int depth) {
    MoverSetting setting;
    setting.depth = depth;
    return makeMover(descriptionOf(GameKind::Four), setting);
}

MoverFactory alphaBetaPlayer(int depth) {
    return [depth](const GameDescription&) { return alphaBetaMover(depth); };
}

std::unique_ptr<GameState> stateAfter(GameKind kind, const std::string& moves) {
    Game game(kind);
    for (char digit : moves) {
        game.play(digit - '0');
    }
    return std::unique_ptr<GameState>(game.state().duplicate());
}

}  // namespace twoply
