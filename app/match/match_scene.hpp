// The match on the table: the game's components on the scene's objects, the match screen's
// controls (name banners, promotion buttons, winner's plate, message, back button, progress
// bar), the trophy and handshake props, and the computer opponent.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "app/scene/table_scene.hpp"
#include "game/match/Game.h"
#include "platform/core/settings.hpp"

namespace varnel::app {

// What the match wiring made; keeps the settings store alive with the scene.
struct MatchScene {
    game::Game* game = nullptr;
    std::unique_ptr<platform::Settings> settings;
};

// Adds the match to a scene built by buildGameScene. `settings` may be null (defaults).
MatchScene wireMatch(platform::Scene& scene, const TableScene& table,
                     std::unique_ptr<platform::Settings> settings);

// Starts a match in `mode` with the two names once the scene has started (the next frame).
void quickStart(platform::Scene& scene, game::Game& game, game::Game::GameMode mode,
                const std::array<std::string, 2>& names);

// Starts the watch mode with `watched` once the scene has started (the next frame).
void watchStart(platform::Scene& scene, game::Game& game, game::WatchedGame watched);

}  // namespace varnel::app
