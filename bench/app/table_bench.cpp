// Frame time of the 3D table: builds the game scene, draws it offscreen at 1280x720 (or
// --size WxH) for --frames N frames and prints the mean and worst frame time, the processor
// time and the triangle count; --scale S draws the 3D picture at that fraction of the
// resolution. Run it pinned to fewer cores to see the software renderer on a small machine:
//   taskset -c 0,1 build/release/bin/varnel-table-bench
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "app/scene/game_scene.hpp"
#include "platform/sdl/gl/gl_context.hpp"
#include "platform/sdl/gl/renderer.hpp"

int main(int argc, char** argv) {
    int frames = 240, width = 1280, height = 720;
    float scale = 1;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--frames") == 0) frames = std::max(1, std::atoi(argv[i + 1]));
        if (std::strcmp(argv[i], "--size") == 0) std::sscanf(argv[i + 1], "%dx%d", &width, &height);
        if (std::strcmp(argv[i], "--scale") == 0)
            scale = static_cast<float>(std::atof(argv[i + 1]));
    }
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    platform::sdl::GlWindow window(
        platform::sdl::WindowOptions{"bench", width, height, false, true, false});
    platform::sdl::FontSet fonts;
    platform::sdl::Renderer renderer(window, fonts);
    renderer.setRenderScale(scale);
    platform::Scene scene;
    scene.setScreenSize({static_cast<float>(width), static_cast<float>(height)});
    varnel::app::buildGameScene(scene);

    double total = 0, worst = 0;
    std::clock_t cpuStart = 0;
    for (int f = 0; f < frames + 10; ++f) {
        const auto start = std::chrono::steady_clock::now();
        scene.step(1.0 / 60);
        renderer.draw(scene, width, height, f / 60.0);
        window.swap();
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        if (f == 9) cpuStart = std::clock();
        if (f < 10) continue;  // warm-up: uploads and first rasterisations
        total += ms;
        worst = std::max(worst, ms);
    }
    // Processor time of all threads together: less disturbed by other programs than the wall
    // clock, and what bounds the frame rate on a machine with fewer cores.
    const double cpu =
        1000.0 * static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC / frames;
    const auto& stats = renderer.stats();
    std::printf(
        "%s\n%dx%d at 3D scale %.3f, %d frames: mean %.2f ms (%.1f per second), worst %.2f ms; "
        "%ld triangles in %d draw calls; %.1f ms processor time per frame\n",
        window.description().c_str(), width, height, stats.renderScale, frames, total / frames,
        1000.0 * frames / total, worst, stats.triangles, stats.drawCalls, cpu);
    return 0;
}
