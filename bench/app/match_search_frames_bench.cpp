// Frames while the computer thinks: a one-player match on the game's scene, white plays 1.e4,
// and black's depth-4 search runs on its worker thread while frames go on. Prints the search's
// wall time and the mean and longest frame during it: scene step only, or with --draw also the
// offscreen drawing of each frame. Pin to fewer cores with taskset to see a small machine.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

#include "app/match/match_scene.hpp"
#include "app/scene/game_scene.hpp"
#include "chess/ai/engine/ktEngine.h"
#include "platform/core/headless_runner.hpp"
#include "platform/core/settings_keys.hpp"
#include "platform/sdl/gl/gl_context.hpp"
#include "platform/sdl/gl/renderer.hpp"

int main(int argc, char** argv) {
    bool draw = false;
    for (int i = 1; i < argc; ++i) draw = draw || std::strcmp(argv[i], "--draw") == 0;
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::unique_ptr<platform::sdl::GlWindow> window;
    std::unique_ptr<platform::sdl::FontSet> fonts;
    std::unique_ptr<platform::sdl::Renderer> renderer;
    if (draw) {
        window = std::make_unique<platform::sdl::GlWindow>(
            platform::sdl::WindowOptions{"bench", 1280, 720, false, true, false});
        fonts = std::make_unique<platform::sdl::FontSet>();
        renderer = std::make_unique<platform::sdl::Renderer>(*window, *fonts);
    }

    platform::Log log(nullptr);
    platform::Scene scene(&log);
    const auto folder = std::filesystem::temp_directory_path() / "varnel-match-bench";
    auto settings = std::make_unique<platform::Settings>(folder, log);
    settings->setInt(platform::settings_keys::kDifficulty, 3);  // depth 4
    const auto table = varnel::app::buildGameScene(scene);
    auto match = varnel::app::wireMatch(scene, table, std::move(settings));
    varnel::app::quickStart(scene, *match.game, varnel::game::Game::GameMode::OnePlayer,
                            {"Bench", "Computer"});
    platform::HeadlessRunner runner(scene, 1.0 / 60.0);
    runner.step(3);
    runner.click("e2");
    runner.click("e4");
    auto* engine = scene.find("ChessEngine")->getComponent<ktEngine>();
    // Until the arm has played 1.e4 and the search has begun.
    while (engine->Finished || engine->Moves.empty()) runner.step(1);

    using Clock = std::chrono::steady_clock;
    const auto searchStart = Clock::now();
    double longest = 0, total = 0;
    int frames = 0;
    while (!engine->Finished) {
        const auto start = Clock::now();
        scene.step(1.0 / 60.0);
        if (draw) {
            renderer->draw(scene, 1280, 720, scene.clock().time());
            window->swap();
        }
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        longest = std::max(longest, ms);
        total += ms;
        ++frames;
    }
    const double searchMs =
        std::chrono::duration<double, std::milli>(Clock::now() - searchStart).count();
    std::printf(
        "depth-4 search: %.0f ms wall, %d frames%s, mean frame %.3f ms, longest frame %.3f ms\n",
        searchMs, frames, draw ? " drawn at 1280x720" : " (scene step only)",
        total / std::max(1, frames), longest);
    std::filesystem::remove_all(folder);
    return 0;
}
