#include "app/app_loop.hpp"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "app/board2d/board2d_scene.hpp"
#include "app/language_choice.hpp"
#include "app/match/match_scene.hpp"
#include "app/menu/menu_scene.hpp"
#include "app/online/online_stack.hpp"
#include "app/rules_log.hpp"
#include "app/scene/game_scene.hpp"
#include "app/scene/sprite_cache.hpp"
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
#include "platform/services/services_address.hpp"

namespace varnel::app {
namespace {

// The game of the --watch file; a file that cannot be read is watched as an empty game that
// says so.
game::WatchedGame watchedGameOf(const Options& options, platform::Log& log) {
    std::ifstream file(options.watch, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    if (!file) {
        log.write("The game to watch could not be read from " + common::quotedInput(options.watch));
        game::WatchedGame none;
        none.problem = {"watch file unreadable", "The file of the game could not be read", ""};
        return none;
    }
    return game::ReadWatchedGame(text.str(), options.watchGame);
}

constexpr int kExitFailure = 1;
constexpr int kExitScript = 2;
constexpr int kExitCheck = 3;
constexpr int kExitGraphicsLost = 4;

// When the program started, near enough: before main, once the loader has done its work.
const auto kProgramStart = std::chrono::steady_clock::now();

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
    scene.quitApplication();  // as a window's program does when it ends
    return 0;
}

// The game's window, or nothing after saying why none could be opened.
std::unique_ptr<platform::sdl::GlWindow> openWindow(const Options& options, platform::Log& log) {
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
        return nullptr;
    }
    log.write("OpenGL " + window->description());
    const std::string icon =
        (platform::DataFiles::defaultFolder() / "icons" / "varnel-64.png").string();
    std::string error;
    const platform::sdl::Picture picture = platform::sdl::readPng(icon, &error);
    if (picture.pixels.empty())
        log.write("the window's icon " + common::quotedInput(icon) + " cannot be read (" + error +
                  ")");
    window->setIcon(picture);
    return window;
}

// The script of --screenshot: one frame lets every component start, the next is the picture.
std::vector<ScriptCommand> screenshotScript(const std::string& path) {
    ScriptCommand frame, shot, quit;
    frame.verb = "frames";
    frame.number = 1;
    shot.verb = "screenshot";
    shot.argument = path;
    quit.verb = "quit";
    return {frame, shot, quit};
}

// Writes the frame just drawn to each path; false after saying why one could not be written.
bool saveScreenshots(const std::vector<std::string>& paths, int width, int height,
                     platform::Log& log) {
    for (const std::string& path : paths) {
        std::string error;
        if (!platform::sdl::writePng(platform::sdl::readFramebuffer(width, height), path, error)) {
            std::fprintf(stderr, "varnel: cannot write %s: %s\n", common::quotedInput(path).c_str(),
                         error.c_str());
            return false;
        }
        log.write("saved " + common::quotedInput(path));
    }
    return true;
}

// When frames are drawn and how. Real-time play adapts the 3D resolution to the GPU's speed,
// draws only frames that show something new and keeps to the display's frame rate. Fixed steps
// (tests, screenshots) draw every frame at full resolution, as fast as they can, so their
// pictures stay the same; in a window nobody sees, only the frames a screenshot takes.
class FrameSchedule {
  public:
    FrameSchedule(const Options& options, const platform::sdl::GlWindow& window)
        : fixedStep_(options.fixedStep),
          unseen_(window.unseen()),
          software_(window.softwareRenderer()),
          governor_(1.0 / 30.0, software_),
          pacer_(window.refreshRate()),
          last_(std::chrono::steady_clock::now()),
          lastDrawn_(last_) {}

    bool realTime() const { return fixedStep_ <= 0; }

    // Game time for the next frame: the fixed step when asked, else real time (held back after
    // a long stall).
    double nextStep() {
        now_ = std::chrono::steady_clock::now();
        const double seconds = std::chrono::duration<double>(now_ - last_).count();
        last_ = now_;
        return realTime() ? std::min(0.1, seconds) : fixedStep_;
    }

    // Whether this frame is worth drawing: a screenshot waits for it, the window needs its
    // picture again, something on screen changed, or only ambient motion ran and its own, lower
    // frame rate allows a frame.
    bool worthDrawing(platform::Scene& scene, bool exposed, bool screenshot) {
        ++frames_;
        if (screenshot) return true;
        if (!realTime()) return !unseen_;
        const platform::SceneChange change = watch_.look(scene, scene.clock().time());
        const double sinceDrawn = std::chrono::duration<double>(now_ - lastDrawn_).count();
        return exposed || change == platform::SceneChange::Visible ||
               (change == platform::SceneChange::Ambient && sinceDrawn >= ambientPeriod());
    }

    // Sets the renderer's resolution and edge smoothing for the frame about to be drawn.
    void chooseQuality(platform::sdl::Renderer& renderer) {
        if (!realTime()) return;
        // A software GPU draws a turning view smaller, so that it turns smoothly.
        constexpr long kMotionPixels = 160000;
        renderer.setMotionPixels(software_ ? kMotionPixels : 0);
        // Frames drawn in part or at the resolution for motion say little of what the step
        // costs.
        const auto& last = renderer.stats();
        renderer.setRenderScale(governor_.frame(lastDrawSeconds_, lastDrawProcessorSeconds_,
                                                last.redrawn >= 1.0f && !last.cameraMoving));
        renderer.setAntiAliasing(governor_.multisample() ? platform::sdl::AntiAliasing::Multisample
                                                         : platform::sdl::AntiAliasing::EdgeFilter);
    }

    // Call around the drawing of a frame; the first one shown goes into the log with the time
    // the program took to show it.
    void drawStarts() { drawStart_ = std::clock(); }
    void drawn(platform::Log& log) {
        if (drawnFrames_ == 0) {
            const auto since = std::chrono::steady_clock::now() - kProgramStart;
            log.write("first frame shown " +
                      std::to_string(
                          std::chrono::duration_cast<std::chrono::milliseconds>(since).count()) +
                      " ms after the start");
        }
        if (realTime()) watch_.markDrawn();
        lastDrawn_ = now_;
        lastDrawSeconds_ =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - now_).count();
        // Processor time of every thread while drawing: a software GPU's cost.
        lastDrawProcessorSeconds_ =
            static_cast<double>(std::clock() - drawStart_) / static_cast<double>(CLOCKS_PER_SEC);
        drawSeconds_ += lastDrawSeconds_;
        ++drawnFrames_;
    }

    // Holds a real-time loop to the display's frame rate.
    void wait() {
        if (realTime()) pacer_.wait();
    }

    // A line for the log on how real-time frames went; nothing for fixed steps.
    void report(const platform::sdl::Renderer& renderer, platform::Log& log) const {
        if (!realTime() || drawnFrames_ <= 1) return;
        char line[200];
        std::snprintf(line, sizeof line,
                      "%ld frames, %ld drawn, %.1f ms each drawing on average; 3D drawn at "
                      "%.0f%% resolution with %s",
                      frames_, drawnFrames_,
                      1000.0 * drawSeconds_ / static_cast<double>(drawnFrames_),
                      100.0 * renderer.stats().renderScale,
                      renderer.stats().antiAliasing == platform::sdl::AntiAliasing::Multisample
                          ? "multisampling"
                          : "the edge filter");
        log.write(line);
    }

  private:
    // Seconds between frames of ambient motion: as often as the display allows while a frame is
    // cheap (a GPU), else so that ambient motion alone keeps to a tenth of one core.
    double ambientPeriod() const {
        constexpr double kAmbientShareOfACore = 0.1;
        return std::max(pacer_.period(), lastDrawProcessorSeconds_ / kAmbientShareOfACore);
    }

    double fixedStep_;
    bool unseen_, software_;
    platform::sdl::ResolutionGovernor governor_;
    platform::ChangeWatch watch_;
    platform::sdl::FramePacer pacer_;
    std::chrono::steady_clock::time_point now_, last_, lastDrawn_;
    std::clock_t drawStart_ = 0;
    long frames_ = 0, drawnFrames_ = 0;
    double drawSeconds_ = 0, lastDrawSeconds_ = 0, lastDrawProcessorSeconds_ = 0;
};

int runWindowed(const Options& options, platform::Scene& scene,
                std::function<std::string()> boardPlacement, const std::string& language,
                std::vector<ScriptCommand> commands) {
    const auto window = openWindow(options, scene.log());
    if (!window) return kExitFailure;
    platform::sdl::FontSet fonts(platform::sdl::FontSet::defaultFolders(),
                                 platform::sdl::cjkFaceIndexFor(language));
    if (!fonts.usable())
        scene.log().write(
            "no font could be opened in VARNEL_FONT_DIR or the system's font "
            "folders, so no text is drawn; install fonts-noto-core or "
            "fonts-dejavu-core");
    platform::sdl::Renderer renderer(*window, fonts);
    platform::sdl::AudioOutput audio;
    platform::sdl::EventPump events;

    if (!options.screenshot.empty()) commands = screenshotScript(options.screenshot);
    const bool scripted = !commands.empty();
    std::vector<std::string> pendingShots;
    ScriptHooks hooks;
    hooks.screenshot = [&pendingShots](const std::string& path) {
        pendingShots.push_back(path);
        return true;
    };
    hooks.boardPlacement = std::move(boardPlacement);
    ScriptPlayer player(std::move(commands), scene, std::move(hooks));

    FrameSchedule schedule(options, *window);
    bool finished = false;
    while (!finished) {
        const double step = schedule.nextStep();
        audio.followDevices();
        if (!events.pump(*window, scene)) break;
        const auto status = player.advance(step);
        if (const int code = scriptFailure(options, status, player)) return code;
        finished = (status == ScriptPlayer::Status::Finished && scripted) || scene.quitRequested();
        scene.step(step);
        audio.takeFrom(scene.audio());
        if (!schedule.worthDrawing(scene, events.takeExposed(), !pendingShots.empty())) {
            schedule.wait();
            continue;
        }
        schedule.chooseQuality(renderer);
        schedule.drawStarts();
        int width = 0, height = 0;
        window->drawableSize(width, height);
        renderer.draw(scene, width, height, scene.clock().time());
        if (!saveScreenshots(pendingShots, width, height, scene.log())) return kExitFailure;
        pendingShots.clear();
        window->swap();
        if (window->contextLost()) {
            std::fprintf(stderr,
                         "varnel: the graphics driver reset and lost the game's picture; "
                         "start the game again\n");
            return kExitGraphicsLost;
        }
        schedule.drawn(scene.log());
        schedule.wait();
    }
    schedule.report(renderer, scene.log());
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
    // The pictures painted in code come from the cache of an earlier run where it has them;
    // those painted afresh are written there when the game ends.
    paint::SpriteCache pictures(paint::SpriteCache::defaultFolder(),
                                paint::SpriteCache::thisBuild());
    paint::useCache(&pictures);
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
    if (const auto services =
            platform::services::parseServicesAddress(options.config.servicesAddress))
        systemSettings.services = {services->host, services->port};
    platform::sdl::SdlSystem system([&scene](const std::string& line) { scene.log().write(line); },
                                    systemSettings);
    scene.setSystem(&system);
    // The online services; house adverts from them (a load that cannot reach them just fails).
    OnlineStack online(scene.workQueue(), scene.log(), options.config.servicesAddress,
                       platform::services::LocalService::besideThisProgram(), {},
                       {options.config.servicesCaFile});
    const std::string language = chooseLanguage(options.config.language, system, scene.log());
    platform::services::HouseAdverts adverts(scene, online.client(), language);
    scene.setAdverts(&adverts);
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
    // Blank controls would leave the player with nothing to read: better to stop and say why.
    const auto* localization = scene.findObjectOfType<game::Localization>();
    const bool textless = localization != nullptr && !localization->Failure().empty();
    if (textless) std::fprintf(stderr, "varnel: %s\n", localization->Failure().c_str());
    if (!textless && !options.quickStart.empty() && match) {
        hideMenu(*menu);
        const bool one = options.quickStart == "one-player";
        const game::Localization& texts = *menu->localization;
        std::array<std::string, 2> names{texts.GetTextValue("player 1"),
                                         texts.GetTextValue(one ? "computer" : "player 2")};
        // Names from the command line keep the menu's limit, so that a long one cannot flood the
        // banners.
        if (options.names.size() == 2)
            names = {game::Menu::CutName(options.names[0]), game::Menu::CutName(options.names[1])};
        quickStart(scene, *match->game,
                   one ? game::Game::GameMode::OnePlayer : game::Game::GameMode::TwoPlayer, names);
    }
    if (!textless && !options.watch.empty() && match) {
        hideMenu(*menu);
        watchStart(scene, *match->game, watchedGameOf(options, scene.log()));
    }
    int code = kExitFailure;
    if (!textless) {
        code = options.headless
                   ? runHeadless(options, scene, std::move(boardPlacement), std::move(commands))
                   : runWindowed(options, scene, std::move(boardPlacement), language,
                                 std::move(commands));
    }
    scene.setAdverts(nullptr);
    scene.setSystem(nullptr);  // the services go before the scene
    if (menu) menu->networkManager->ReleaseServices();
    return code;
}

}  // namespace varnel::app
