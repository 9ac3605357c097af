// Frame time of the 3D table: builds the game scene, draws it offscreen at 1280x720 (or
// --size WxH) for --frames N frames and prints the mean and worst frame time, the processor
// time and the triangle count; --scale S draws the 3D picture at that fraction of the
// resolution; --carry plays a two-player opening so that the arms carry pieces, and times only
// the frames in which an arm moves; --edge-filter smooths edges with the filter instead of 4x
// multisampling (what the game chooses on a slow GPU); --full-redraw draws all of the 3D picture
// every frame instead of only what changed. Run it pinned to fewer cores to see the software
// renderer on a small machine:
//   taskset -c 0,1 build/release/bin/varnel-table-bench --carry
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>

#include "app/match/match_scene.hpp"
#include "app/scene/game_scene.hpp"
#include "platform/core/headless_runner.hpp"
#include "platform/sdl/gl/gl_context.hpp"
#include "platform/sdl/gl/renderer.hpp"

namespace {

// An opening for both sides, square by square; the arms carry each piece across.
constexpr const char* kOpening[] = {"e2", "e4", "e7", "e5", "g1", "f3", "b8", "c6", "f1", "c4",
                                    "f8", "c5", "d2", "d3", "g8", "f6", "c2", "c3", "d7", "d6",
                                    "b1", "d2", "a7", "a6", "h2", "h3", "h7", "h6"};

// Whether either arm moved since the last call.
class ArmWatch {
  public:
    explicit ArmWatch(platform::Scene& scene) : arms_{scene.find("Arm1"), scene.find("Arm2")} {}
    bool moved() {
        bool moved = false;
        for (int i = 0; i < 2; ++i) {
            const platform::Vec3 at = arms_[i]->transform().position();
            moved = moved || at != last_[i];
            last_[i] = at;
        }
        return moved;
    }

  private:
    platform::SceneObject* arms_[2];
    platform::Vec3 last_[2]{};
};

}  // namespace

int main(int argc, char** argv) {
    int frames = 240, width = 1280, height = 720;
    float scale = 1;
    bool carry = false, fullRedraw = false;
    auto antiAliasing = platform::sdl::AntiAliasing::Multisample;
    for (int i = 1; i < argc; ++i) {
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (std::strcmp(argv[i], "--carry") == 0) {
            carry = true;
        } else if (std::strcmp(argv[i], "--full-redraw") == 0) {
            fullRedraw = true;
        } else if (std::strcmp(argv[i], "--edge-filter") == 0) {
            antiAliasing = platform::sdl::AntiAliasing::EdgeFilter;
        } else if (value != nullptr && std::strcmp(argv[i], "--frames") == 0) {
            frames = std::max(1, std::atoi(argv[++i]));
        } else if (value != nullptr && std::strcmp(argv[i], "--size") == 0) {
            std::sscanf(argv[++i], "%dx%d", &width, &height);
        } else if (value != nullptr && std::strcmp(argv[i], "--scale") == 0) {
            scale = static_cast<float>(std::atof(argv[++i]));
        }
    }
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    platform::sdl::GlWindow window(
        platform::sdl::WindowOptions{"bench", width, height, false, true, false});
    platform::sdl::FontSet fonts;
    platform::sdl::Renderer renderer(window, fonts);
    renderer.setRenderScale(scale);
    renderer.setAntiAliasing(antiAliasing);
    renderer.setKeepPicture(!fullRedraw);
    platform::Log log(nullptr);
    platform::Scene scene(&log);
    scene.setScreenSize({static_cast<float>(width), static_cast<float>(height)});
    const auto table = varnel::app::buildGameScene(scene);
    const auto folder = std::filesystem::temp_directory_path() / "varnel-table-bench";
    const auto match =
        varnel::app::wireMatch(scene, table, std::make_unique<platform::Settings>(folder, log));
    varnel::app::quickStart(scene, *match.game, varnel::game::Game::GameMode::TwoPlayer,
                            {"White", "Black"});
    platform::HeadlessRunner runner(scene, 1.0 / 60, scene.screenSize());
    ArmWatch arms(scene);
    std::size_t nextTouch = 0;

    double total = 0, worst = 0, redrawn = 0;
    int timed = 0;
    std::clock_t cpu = 0;
    for (int f = 0; timed < frames; ++f) {
        // Two touches every three seconds: the arm has set the last piece down by then.
        if (carry && f >= 10 && f % 180 == 10) {
            for (int touch = 0; touch < 2; ++touch)
                runner.click(kOpening[nextTouch++ % std::size(kOpening)]);
        }
        const auto start = std::chrono::steady_clock::now();
        const std::clock_t cpuStart = std::clock();
        scene.step(1.0 / 60);
        renderer.draw(scene, width, height, f / 60.0);
        window.swap();
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        // Warm-up first: uploads and first rasterisations.
        if (f < 10 || (carry && !arms.moved())) continue;
        cpu += std::clock() - cpuStart;
        total += ms;
        worst = std::max(worst, ms);
        redrawn += renderer.stats().redrawn;
        ++timed;
    }
    std::filesystem::remove_all(folder);
    // Processor time of all threads together: less disturbed by other programs than the wall
    // clock, and what bounds the frame rate on a machine with fewer cores.
    const double cpuMs = 1000.0 * static_cast<double>(cpu) / CLOCKS_PER_SEC / frames;
    const auto& stats = renderer.stats();
    std::printf(
        "%s\n%dx%d at 3D scale %.3f, %d frames%s: mean %.2f ms (%.1f per second), worst %.2f ms; "
        "%ld triangles in %d draw calls; %.1f ms processor time per frame; %.0f%% of the 3D "
        "picture redrawn\n",
        window.description().c_str(), width, height, stats.renderScale, frames,
        carry ? " with an arm moving" : "", total / frames, 1000.0 * frames / total, worst,
        stats.triangles, stats.drawCalls, cpuMs, 100.0 * redrawn / frames);
    return 0;
}
