// Frame times of the 3D table: builds the game's scene, draws it offscreen and prints the mean,
// median, 95th and 99th percentile and worst frame time, the share of frames over 16.7 ms, the
// processor time and the triangle count. One kind of frame is timed:
//   (default)       a still table in a two-player match, only the arms' fidgets moving
//   --carry         the arms carrying pieces through an opening (only frames in which one moves)
//   --camera-turn   the camera turning round the table, as between the players' turns
//   --menu          the main menu over the table
//   --celebration   the winner's celebration after a checkmate
// Run it pinned to fewer cores to see the software renderer on a small machine; it uses the
// cores it is given:
//   taskset -c 0,1 build/release/bin/varnel-table-bench --size 1920x1080 --camera-turn
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/match/match_scene.hpp"
#include "app/menu/menu_scene.hpp"
#include "app/scene/game_scene.hpp"
#include "platform/core/data_files.hpp"
#include "platform/core/headless_runner.hpp"
#include "platform/core/settings_keys.hpp"
#include "platform/sdl/gl/gl_context.hpp"
#include "platform/sdl/gl/renderer.hpp"

namespace {

constexpr const char* kUsage =
    "usage: varnel-table-bench [--size WxH] [--frames N] [--scale S] [--edge-filter]\n"
    "                          [--full-redraw] [--motion-pixels N]\n"
    "                          [--carry | --camera-turn | --menu | --celebration]\n"
    "  --size WxH      the window's size in pixels (1280x720)\n"
    "  --frames N      how many frames to time (240)\n"
    "  --scale S       draw the 3D picture at this fraction of the resolution (1)\n"
    "  --edge-filter   smooth edges with the filter instead of 4x multisampling\n"
    "  --full-redraw   draw all of the 3D picture every frame, not only what changed\n"
    "  --motion-pixels N  while the camera moves, draw the 3D picture with at most N pixels\n"
    "  --carry         time the frames in which an arm carries a piece\n"
    "  --camera-turn   time the camera turning round the table\n"
    "  --menu          time the main menu over the table\n"
    "  --celebration   time the celebration after a checkmate\n"
    "  --help          this text\n";

enum class Kind { Still, Carry, CameraTurn, Menu, Celebration };

struct Options {
    int frames = 240, width = 1280, height = 720;
    long motionPixels = 0;
    float scale = 1;
    bool fullRedraw = false;
    platform::sdl::AntiAliasing antiAliasing = platform::sdl::AntiAliasing::Multisample;
    Kind kind = Kind::Still;
};

// Reads the command line; prints why and returns nothing when it cannot (or after --help,
// setting `help`).
std::optional<Options> parseOptions(int argc, char** argv, bool& help) {
    Options options;
    bool kindGiven = false;
    auto fail = [](const std::string& why) {
        std::fprintf(stderr, "varnel-table-bench: %s\n%s", why.c_str(), kUsage);
        return std::nullopt;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string_view flag = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        const std::pair<std::string_view, Kind> kinds[] = {{"--carry", Kind::Carry},
                                                           {"--camera-turn", Kind::CameraTurn},
                                                           {"--menu", Kind::Menu},
                                                           {"--celebration", Kind::Celebration}};
        const auto kind = std::find_if(std::begin(kinds), std::end(kinds),
                                       [&](const auto& k) { return k.first == flag; });
        if (flag == "--help") {
            help = true;
            std::fputs(kUsage, stdout);
            return std::nullopt;
        } else if (kind != std::end(kinds)) {
            if (kindGiven) return fail("choose one kind of frame");
            kindGiven = true;
            options.kind = kind->second;
        } else if (flag == "--full-redraw") {
            options.fullRedraw = true;
        } else if (flag == "--edge-filter") {
            options.antiAliasing = platform::sdl::AntiAliasing::EdgeFilter;
        } else if (flag == "--frames" || flag == "--size" || flag == "--scale" ||
                   flag == "--motion-pixels") {
            if (value == nullptr) return fail(std::string(flag) + " needs a value");
            ++i;
            char rest = 0;
            bool read = false;
            if (flag == "--frames")
                read =
                    std::sscanf(value, "%d%c", &options.frames, &rest) == 1 && options.frames > 0;
            else if (flag == "--size")
                read = std::sscanf(value, "%dx%d%c", &options.width, &options.height, &rest) == 2 &&
                       options.width > 0 && options.height > 0;
            else if (flag == "--motion-pixels")
                read = std::sscanf(value, "%ld%c", &options.motionPixels, &rest) == 1 &&
                       options.motionPixels >= 0;
            else
                read = std::sscanf(value, "%f%c", &options.scale, &rest) == 1 &&
                       options.scale >= 0.5f && options.scale <= 1.0f;
            if (!read) return fail("bad value for " + std::string(flag) + ": " + value);
        } else {
            return fail("unknown option " + std::string(flag));
        }
    }
    return options;
}

// An opening for both sides, square by square; the arms carry each piece across.
constexpr const char* kOpening[] = {"e2", "e4", "e7", "e5", "g1", "f3", "b8", "c6", "f1", "c4",
                                    "f8", "c5", "d2", "d3", "g8", "f6", "c2", "c3", "d7", "d6",
                                    "b1", "d2", "a7", "a6", "h2", "h3", "h7", "h6"};
// The shortest mate, for the celebration.
constexpr const char* kFoolsMate[] = {"f2", "f3", "e7", "e5", "g2", "g4", "d8", "h4"};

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

// The value below which `share` of the sorted samples lie.
double percentile(const std::vector<double>& sorted, double share) {
    const auto rank =
        static_cast<std::size_t>(std::ceil(share * static_cast<double>(sorted.size())));
    return sorted[std::clamp<std::size_t>(rank, 1, sorted.size()) - 1];
}

}  // namespace

int main(int argc, char** argv) {
    bool help = false;
    const std::optional<Options> parsed = parseOptions(argc, argv, help);
    if (!parsed) return help ? 0 : 2;
    const Options& o = *parsed;
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    platform::sdl::GlWindow window(
        platform::sdl::WindowOptions{"bench", o.width, o.height, false, true, false});
    platform::sdl::FontSet fonts;
    platform::sdl::Renderer renderer(window, fonts);
    renderer.setRenderScale(o.scale);
    renderer.setAntiAliasing(o.antiAliasing);
    renderer.setKeepPicture(!o.fullRedraw);
    renderer.setMotionPixels(o.motionPixels);
    platform::Log log(nullptr);
    platform::Scene scene(&log);
    scene.setScreenSize({static_cast<float>(o.width), static_cast<float>(o.height)});
    const auto table = varnel::app::buildGameScene(scene);
    const auto folder = std::filesystem::temp_directory_path() / "varnel-table-bench";
    auto settings = std::make_unique<platform::Settings>(folder, log);
    settings->setInt(std::string(platform::settings_keys::kHasConsent),
                     1);  // the menu, not the first start's consent dialog
    const auto match = varnel::app::wireMatch(scene, table, std::move(settings));
    varnel::game::Game& game = *match.game;
    std::optional<varnel::app::MenuScene> menu;
    if (o.kind == Kind::Menu) {
        varnel::app::MenuSettings menuSettings;
        menuSettings.dataFolder = platform::DataFiles::defaultFolder().string();
        menuSettings.language = "en";
        menu = varnel::app::wireMenu(scene, game, match.settings.get(), menuSettings);
    } else {
        varnel::app::quickStart(scene, game, varnel::game::Game::GameMode::TwoPlayer,
                                {"White", "Black"});
    }
    platform::HeadlessRunner runner(scene, 1.0 / 60, scene.screenSize());
    ArmWatch arms(scene);
    std::size_t nextTouch = 0;

    std::vector<double> times;
    double redrawn = 0;
    std::clock_t cpu = 0;
    for (int f = 0; static_cast<int>(times.size()) < o.frames; ++f) {
        // Two touches every three seconds: the arm has set the last piece down by then.
        const bool touches = (o.kind == Kind::Carry && f >= 10 && f % 180 == 10) ||
                             (o.kind == Kind::Celebration && f >= 10 && f % 180 == 10 &&
                              nextTouch < std::size(kFoolsMate));
        if (touches) {
            const auto* moves = o.kind == Kind::Carry ? kOpening : kFoolsMate;
            const std::size_t count =
                o.kind == Kind::Carry ? std::size(kOpening) : std::size(kFoolsMate);
            for (int touch = 0; touch < 2; ++touch) runner.click(moves[nextTouch++ % count]);
        }
        // The camera turns half round and back, again and again.
        if (o.kind == Kind::CameraTurn && f >= 10 && game.camTimer >= 1.0f) {
            game.camRotFrom = game.camRotTo;
            game.camRotTo = game.camRotTo == 0.0f ? 180.0f : 0.0f;
            game.camTimer = 0.0f;
        }
        const auto start = std::chrono::steady_clock::now();
        const std::clock_t cpuStart = std::clock();
        scene.step(1.0 / 60);
        renderer.draw(scene, o.width, o.height, f / 60.0);
        window.swap();
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        // Warm-up first: uploads and first rasterisations.
        const bool timed = f >= 10 && (o.kind != Kind::Carry || arms.moved()) &&
                           (o.kind != Kind::Celebration || game.gameFinished);
        if (!timed) continue;
        cpu += std::clock() - cpuStart;
        times.push_back(ms);
        redrawn += renderer.stats().redrawn;
    }
    std::filesystem::remove_all(folder);
    double total = 0;
    for (double ms : times) total += ms;
    const auto over =
        std::count_if(times.begin(), times.end(), [](double ms) { return ms > 16.7; });
    std::sort(times.begin(), times.end());
    const double frames = static_cast<double>(times.size());
    // Processor time of all threads together: less disturbed by other programs than the wall
    // clock, and what bounds the frame rate on a machine with fewer cores.
    const double cpuMs = 1000.0 * static_cast<double>(cpu) / CLOCKS_PER_SEC / frames;
    const auto& stats = renderer.stats();
    const char* kinds[] = {"a still table", "an arm moving", "the camera turning",
                           "the menu over the table", "the celebration"};
    std::printf(
        "%s\n%dx%d at 3D scale %.3f with %s, %d frames of %s: mean %.2f ms, p50 %.2f, p95 %.2f, "
        "p99 %.2f, worst %.2f; %.1f%% over 16.7 ms; %ld triangles in %d draw calls; %.1f ms "
        "processor time per frame; %.0f%% of the 3D picture redrawn\n",
        window.description().c_str(), o.width, o.height, stats.renderScale,
        stats.antiAliasing == platform::sdl::AntiAliasing::Multisample ? "multisampling"
                                                                       : "the edge filter",
        o.frames, kinds[static_cast<int>(o.kind)], total / frames, percentile(times, 0.5),
        percentile(times, 0.95), percentile(times, 0.99), times.back(),
        100.0 * static_cast<double>(over) / frames, stats.triangles, stats.drawCalls, cpuMs,
        100.0 * redrawn / frames);
    return 0;
}
