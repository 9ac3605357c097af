#include "app/app_loop.hpp"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <thread>
#include <vector>

#include "app/board2d/board2d_scene.hpp"
#include "app/language_choice.hpp"
#include "app/match/match_scene.hpp"
#include "app/menu/menu_scene.hpp"
#include "app/online/online_stack.hpp"
#include "app/rules_log.hpp"
#include "app/scene/game_scene.hpp"
#include "app/script.hpp"
#include "chess/board2d/ktChessBoardScript.h"
#include "common/quote.hpp"
#include "platform/core/change_watch.hpp"
#include "platform/core/data_files.hpp"
#include "platform/core/headless_runner.hpp"
#include "platform/sdl/audio/audio_output.hpp"
#include "platform/sdl/gl/frame_pacer.hpp"
#include "platform/sdl/gl/gl_context.hpp"
#include "platform/sdl/gl/picture.hpp"
#include "platform/sdl/gl/renderer.hpp"
#include "platform/sdl/gl/resolution_governor.hpp"
#include "platform/sdl/input/event_pump.hpp"
#include "platform/sdl/system/sdl_system.hpp"
#include "platform/sdl/text/font_set.hpp"
#include "platform/services/house_adverts.hpp"

namespace varnel::app {
namespace {

constexpr int kExitFailure = 1;
constexpr int kExitScript = 2;
constexpr int kExitCheck = 3;
constexpr int kExitGraphicsLost = 4;

// The exit code for a script that stopped, after printing why; 0 while it runs or has ended.
int scriptFailure(const Options& options, ScriptPlayer::Status status, const ScriptPlayer& player) {
    if (status != ScriptPlayer::Status::Failed && status != ScriptPlayer::Status::CheckFailed)
        return 0;
    std::fprintf(stderr, "varnel: script %s, %s\n", common::quotedInput(options.script).c_str(),
                 player.error().c_str());
    return status == ScriptPlayer::Status::Failed ? kExitScript : kExitCheck;
}

std::string placementOf(const ktBoard& board) {
    const std::string fen = board.toFen();
    return fen.substr(0, fen.find(' '));
}

// The piece placement of the match's rules board, FEN's first field.
std::function<std::string()> boardPlacementOf(const game::Game& game) {
    return
        [&game] { return game.abstractBoard ? placementOf(*game.abstractBoard) : std::string(); };
}

// The same for the flat board, while one is shown.
std::function<std::string()> flatBoardPlacementOf(const platform::Scene& scene) {
    return [&scene] {
        const auto* board = scene.findObjectOfType<ktChessBoardScript>();
        return board != nullptr ? placementOf(board->board()) : std::string("(no board shown)");
    };
}

int runHeadless(const Options& options, platform::Scene& scene,
                std::function<std::string()> boardPlacement, std::vector<ScriptCommand> commands) {
    const double step = options.fixedStep > 0 ? options.fixedStep : 1.0 / 60.0;
    platform::HeadlessRunner runner(
        scene, step, {static_cast<float>(options.width), static_cast<float>(options.height)});
    ScriptHooks hooks;
    hooks.screenshot = [&scene](const std::string&) {
        scene.log().write("screenshots need a window; run without --headless");
        return false;
    };
    hooks.boardPlacement = std::move(boardPlacement);
    ScriptPlayer player(std::move(commands), scene, std::move(hooks));
    std::vector<std::uint64_t> droppedStops;
    std::vector<platform::PlayedSound> droppedPlays;
    while (!scene.quitRequested()) {
        const auto status = player.advance(step);
        if (const int code = scriptFailure(options, status, player)) return code;
        if (status == ScriptPlayer::Status::Finished && !options.script.empty()) break;
        // Frames run as fast as they can; while the script waits for real time they are spaced
        // out a little, so that a sleep or a long check does not spin a core.
        if (player.waitingForRealTime()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        runner.step();
        // There is no sound output headless: drop what the scene queued for one, so that a
        // long run does not pile the queues up.
        scene.audio().takeStopped(droppedStops);
        scene.audio().takePending(droppedPlays);
    }
    return 0;
}

// Whether a real-time frame is worth drawing: something on screen changed, the window needs its
// picture again, or only ambient motion ran and its own, lower frame rate allows a frame.
bool shouldDraw(platform::SceneChange change, bool exposed, double sinceDrawn,
                double ambientPeriod) {
    return exposed || change == platform::SceneChange::Visible ||
           (change == platform::SceneChange::Ambient && sinceDrawn >= ambientPeriod);
}

// Seconds between frames of ambient motion: as often as the display allows while a frame is
// cheap (a GPU), else so that ambient motion alone keeps to a tenth of one core.
double ambientPeriod(double framePeriod, double drawProcessorSeconds) {
    constexpr double kAmbientShareOfACore = 0.1;
    return std::max(framePeriod, drawProcessorSeconds / kAmbientShareOfACore);
}

int runWindowed(const Options& options, platform::Scene& scene,
                std::function<std::string()> boardPlacement, const std::string& language,
                std::vector<ScriptCommand> commands) {
    platform::sdl::WindowOptions windowOptions;
    windowOptions.width = options.width;
    windowOptions.height = options.height;
    windowOptions.preferEs = options.preferEs;
    windowOptions.hidden = !options.screenshot.empty();
    std::unique_ptr<platform::sdl::GlWindow> window;
    try {
        window = std::make_unique<platform::sdl::GlWindow>(windowOptions);
    } catch (const std::exception& e) {
        std::fprintf(stderr,
                     "varnel: cannot open the game's window (%s); run it on a desktop with "
                     "OpenGL 3.3 or OpenGL ES 3.0, or use --headless\n",
                     e.what());
        return kExitFailure;
    }
    scene.log().write("OpenGL " + window->description());
    window->setIcon(platform::sdl::readPng(
        (platform::DataFiles::defaultFolder() / "icons" / "varnel-64.png").string()));
    platform::sdl::FontSet fonts(platform::sdl::FontSet::defaultFolders(),
                                 platform::sdl::cjkFaceIndexFor(language));
    platform::sdl::Renderer renderer(*window, fonts);
    platform::sdl::AudioOutput audio;
    platform::sdl::EventPump events;

    std::vector<std::string> pendingShots;
    if (!options.screenshot.empty()) {
        // Two frames: the first lets every component start, the second is the picture.
        ScriptCommand frame, shot, quit;
        frame.verb = "frames";
        frame.number = 1;
        shot.verb = "screenshot";
        shot.argument = options.screenshot;
        quit.verb = "quit";
        commands = {frame, shot, quit};
    }
    const bool scripted = !commands.empty();
    ScriptHooks hooks;
    hooks.screenshot = [&pendingShots](const std::string& path) {
        pendingShots.push_back(path);
        return true;
    };
    hooks.boardPlacement = std::move(boardPlacement);
    ScriptPlayer player(std::move(commands), scene, std::move(hooks));

    // Real-time play adapts the 3D resolution to the GPU's speed, draws only frames that show
    // something new and keeps to the display's frame rate. Fixed steps (tests, screenshots)
    // draw every frame at full resolution, as fast as they can, so their pictures stay the same.
    platform::sdl::ResolutionGovernor governor;
    const bool realTime = options.fixedStep <= 0;
    platform::ChangeWatch watch;
    platform::sdl::FramePacer pacer(window->refreshRate());
    auto last = std::chrono::steady_clock::now();
    auto lastDrawn = last;
    long frames = 0, drawn = 0;
    double drawSeconds = 0, lastDrawSeconds = 0, lastDrawProcessorSeconds = 0;
    bool finished = false;
    while (!finished) {
        const auto now = std::chrono::steady_clock::now();
        const double frameSeconds = std::chrono::duration<double>(now - last).count();
        last = now;
        // Game time: fixed steps when asked, else real time (held back after a long stall).
        const double step = options.fixedStep > 0 ? options.fixedStep : std::min(0.1, frameSeconds);
        audio.followDevices();
        if (!events.pump(*window, scene)) break;
        const auto status = player.advance(step);
        if (const int code = scriptFailure(options, status, player)) return code;
        finished = (status == ScriptPlayer::Status::Finished && scripted) || scene.quitRequested();
        scene.step(step);
        audio.takeFrom(scene.audio());
        ++frames;
        const bool exposed = events.takeExposed();
        if (realTime && pendingShots.empty() &&
            !shouldDraw(watch.look(scene, scene.clock().time()), exposed,
                        std::chrono::duration<double>(now - lastDrawn).count(),
                        ambientPeriod(pacer.period(), lastDrawProcessorSeconds))) {
            pacer.wait();
            continue;
        }
        if (realTime) {
            renderer.setRenderScale(governor.frame(lastDrawSeconds, lastDrawProcessorSeconds,
                                                   renderer.stats().redrawn >= 1.0f));
            renderer.setAntiAliasing(governor.multisample()
                                         ? platform::sdl::AntiAliasing::Multisample
                                         : platform::sdl::AntiAliasing::EdgeFilter);
        }
        // Processor time of every thread while drawing: a software GPU's cost.
        const std::clock_t drawStart = std::clock();
        int width = 0, height = 0;
        window->drawableSize(width, height);
        renderer.draw(scene, width, height, scene.clock().time());
        for (const std::string& path : pendingShots) {
            std::string error;
            if (!platform::sdl::writePng(platform::sdl::readFramebuffer(width, height), path,
                                         error)) {
                std::fprintf(stderr, "varnel: cannot write %s: %s\n",
                             common::quotedInput(path).c_str(), error.c_str());
                return kExitFailure;
            }
            scene.log().write("saved " + common::quotedInput(path));
        }
        pendingShots.clear();
        window->swap();
        if (window->contextLost()) {
            std::fprintf(stderr,
                         "varnel: the graphics driver reset and lost the game's picture; "
                         "start the game again\n");
            return kExitGraphicsLost;
        }
        watch.markDrawn();
        lastDrawn = now;
        lastDrawSeconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - now).count();
        lastDrawProcessorSeconds =
            static_cast<double>(std::clock() - drawStart) / static_cast<double>(CLOCKS_PER_SEC);
        drawSeconds += lastDrawSeconds;
        ++drawn;
        if (realTime) pacer.wait();
    }
    if (realTime && drawn > 1) {
        char line[200];
        std::snprintf(line, sizeof line,
                      "%ld frames, %ld drawn, %.1f ms each drawing on average; 3D drawn at "
                      "%.0f%% resolution with %s",
                      frames, drawn, 1000.0 * drawSeconds / static_cast<double>(drawn),
                      100.0 * renderer.stats().renderScale,
                      renderer.stats().antiAliasing == platform::sdl::AntiAliasing::Multisample
                          ? "multisampling"
                          : "the edge filter");
        scene.log().write(line);
    }
    scene.quitApplication();
    return 0;
}

}  // namespace

int runGame(const Options& options) {
    std::vector<ScriptCommand> commands;
    if (!options.script.empty()) {
        std::string error;
        auto loaded = loadScript(options.script, error);
        if (!loaded) {
            std::fprintf(stderr, "varnel: %s\n", error.c_str());
            return kExitScript;
        }
        commands = std::move(*loaded);
    }
    platform::Scene scene;
    const RulesLogRoute rulesLog(scene.log());
    // A scripted run repeats exactly: the arms' fidgets and sounds draw from a fixed seed.
    if (!options.script.empty()) scene.random().seed(1);
    scene.setScreenSize({static_cast<float>(options.width), static_cast<float>(options.height)});
    // The device's services, for the game's components through the scene.
    const std::string dataFolder = platform::DataFiles::defaultFolder().string();
    platform::sdl::SystemSettings systemSettings;
    systemSettings.launchAddress = options.launchAddress;
    systemSettings.pageFolder = dataFolder;
    if (const auto services = servicesHostOf(options.config.servicesAddress))
        systemSettings.services = {services->first, services->second};
    platform::sdl::SdlSystem system([&scene](const std::string& line) { scene.log().write(line); },
                                    systemSettings);
    scene.setSystem(&system);
    // The online services; house adverts from them (a load that cannot reach them just fails).
    OnlineStack online(scene.workQueue(), scene.log(), options.config.servicesAddress,
                       platform::services::LocalService::besideThisProgram());
    platform::services::HouseAdverts adverts(scene, online.client());
    scene.setAdverts(&adverts);
    const std::string language = chooseLanguage(options.config.language, system, scene.log());
    std::function<std::string()> boardPlacement;
    std::optional<MatchScene> match;
    std::optional<MenuScene> menu;
    if (options.board2d) {
        board2d::buildBoard2dScene(scene, dataFolder, language);
        boardPlacement = flatBoardPlacementOf(scene);
    } else {
        const TableScene table = buildGameScene(scene);
        match = wireMatch(
            scene, table,
            std::make_unique<platform::Settings>(platform::Settings::defaultFolder(), scene.log()));
        boardPlacement = boardPlacementOf(*match->game);
        MenuSettings menuSettings;
        menuSettings.dataFolder = dataFolder;
        menuSettings.language = language;
        menuSettings.privacyAddress = privacyAddressOf(options.config, dataFolder);
        menuSettings.advertUnitId = options.config.advertUnitId;
        menuSettings.advertTestDevices = options.config.advertTestDevices;
        menuSettings.services = &online.services();
        menuSettings.network = &online.network();
        menuSettings.prepareServices = [&online] { return online.EnsureService(); };
        menu = wireMenu(scene, *match->game, match->settings.get(), menuSettings);
    }
    scene.log().write("language " + language +
                      (system.launchAddress().empty()
                           ? ""
                           : ", opened with " + common::quotedInput(system.launchAddress())));
    scene.log().write("data in " + dataFolder);
    if (!options.quickStart.empty() && match) {
        hideMenu(*menu);
        const bool one = options.quickStart == "one-player";
        const game::Localization& texts = *menu->localization;
        std::array<std::string, 2> names{texts.GetTextValue("player 1"),
                                         texts.GetTextValue(one ? "computer" : "player 2")};
        if (options.names.size() == 2) names = {options.names[0], options.names[1]};
        quickStart(scene, *match->game,
                   one ? game::Game::GameMode::OnePlayer : game::Game::GameMode::TwoPlayer, names);
    }
    const int code =
        options.headless
            ? runHeadless(options, scene, std::move(boardPlacement), std::move(commands))
            : runWindowed(options, scene, std::move(boardPlacement), language, std::move(commands));
    scene.setAdverts(nullptr);
    scene.setSystem(nullptr);  // the services go before the scene
    if (menu) menu->networkManager->ReleaseServices();
    return code;
}

}  // namespace varnel::app
