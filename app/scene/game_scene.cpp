/*
 * Builds the table, then adds one sound source to each arm and the shared ones to a single object.
 */
#include "app/scene/game_scene.hpp"

#include "app/sounds/sound_synth.hpp"

namespace varnel::app {

TableScene buildGameScene(platform::Scene& scene) {
    // Comes first because the loop below needs the arm objects it creates.
    TableScene table = buildTable(scene);
    for (platform::SceneObject* arm : table.arms) {
        arm->addComponent<platform::SoundSource>().clip = sounds::pieceDown();
    }
    platform::SceneObject& game = scene.createObject("Game");
    for (const auto& clip : {sounds::checkChime(), sounds::applause(), sounds::emojiPop()}) {
        game.addComponent<platform::SoundSource>().clip = clip;
    }
    return table;
}

}  // namespace varnel::app
