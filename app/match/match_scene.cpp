#include "app/match/match_scene.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <thread>

#include "app/board2d/board2d_sprites.hpp"
#include "app/match/emoji_scene.hpp"
#include "app/match/move_list.hpp"
#include "app/models/arm_model.hpp"
#include "app/scene/scene_parts.hpp"
#include "app/style/widgets.hpp"
#include "chess/ai/engine/ktEngine.h"
#include "chess/logic/ktGlobal.h"
#include "game/arm/TableGeometry.h"
#include "game/match/EngineOpponent.h"
#include "game/match/MatchWiring.h"
#include "game/match/PlayerName.h"
#include "game/match/Props.h"
#include "platform/core/mesh.hpp"
#include "platform/core/ui.hpp"

namespace varnel::app {

namespace {

using platform::Color;
using platform::SceneObject;
using platform::Vec2;
using platform::Vec3;

constexpr Color kGold{0.95f, 0.72f, 0.22f, 1.0f};

namespace colour = style::colour;
namespace type = style::type;

// Sizes include the shadow's rim round each surface.
constexpr Vec2 kBannerSize{374, 70};
constexpr Vec2 kPromotionSize{134, 134};
constexpr Vec2 kPlateSize{594, 84};  // a caption with a long name
constexpr Vec2 kMessageSize{534, 134};
constexpr Vec2 kNoticeSize{374, 70};
constexpr Vec2 kBackSize{108, 62};
constexpr Vec2 kSideControlSize{180, 62};  // the controls in the column below the back control
constexpr Vec2 kTrackSize{314, 32};
constexpr float kBarHeight = 8.0f;

// A text filling its surface's body, clear of the rounded ends.
platform::Text& text(platform::Scene& scene, const char* name, SceneObject& parent, float size) {
    return fillingText(scene, name, parent, size, 2.0f * style::kRim + 20.0f);
}

// A thin accent line along the bottom of a surface that the game colours white or black: it
// carries the style onto both.
void accentLine(platform::Scene& scene, SceneObject& surface, Vec2 size) {
    SceneObject& o = scene.createObject("Accent", &surface);
    // The size includes a rim on both sides, so the visible line is 4 high. It is 35% of the
    // surface's width, about 131 for a name banner.
    const Vec2 line{size.x * 0.35f, 4.0f + 2.0f * style::kRim};
    // The offset places the line's centre, so the visible part begins 2 above the lower edge of
    // the surface's body.
    anchoredRect(o, {0.5f, 0.0f}, {0, style::kRim + 4.0f}, line);
    auto& image = style::surfaceImage(o, line, {colour::kAccent, colour::kNone, 2.0f});
    image.raycastTarget = false;
}

// A name banner at the top of the screen, sliding down to `on`. Off, it sits wholly above the
// screen, its shadow too.
game::PlayerName& banner(platform::Scene& scene, SceneObject& canvas, int index) {
    SceneObject& o = scene.createObject("PlayerName" + std::to_string(index + 1), &canvas);
    auto& r = anchoredRect(o, {0.5f, 1.0f}, {0, 60}, kBannerSize);
    style::surfaceImage(o, kBannerSize, {colour::kTinted}).raycastTarget = false;
    auto& b = o.addComponent<game::PlayerName>();
    b.rect = &r;
    b.text = &text(scene, "Text", o, type::kLarge);
    accentLine(scene, o, kBannerSize);
    b.on = -48;
    // The position is that of the banner's centre: 70 / 2 + 1 = 36 puts its lower edge 1 above the
    // top of the screen. A taller banner moves its hidden position up with it.
    b.off = kBannerSize.y * 0.5f + 1.0f;
    return b;
}

platform::UiRect& promotionButton(platform::Scene& scene, SceneObject& canvas, game::Game& game,
                                  int option) {
    SceneObject& o = scene.createObject(option == 0 ? "KnightButton" : "QueenButton", &canvas);
    // The buttons are 134 wide and centred at -70 and 70, which leaves a gap of 6 between them,
    // rims included.
    auto& r = anchoredRect(o, {0.5f, 0.5f}, {option == 0 ? -70.0f : 70.0f, 0}, kPromotionSize);
    auto& button = o.addComponent<platform::Button>();
    button.onClick.add([&game, option] { game.OptionChosen(option); });
    style::lookFor(o, button, kPromotionSize, {{colour::kTinted}});
    // The piece in the other colour: the game tints the button and this picture.
    SceneObject& icon = scene.createObject("Icon", &o);
    anchoredRect(icon, {0.5f, 0.5f}, {0, 2}, {84, 84});
    auto& picture = icon.addComponent<platform::Image>();
    // The silhouette numbers, 3 for the knight button and 5 for the queen button, are separate
    // from the option numbers 0 and 1 that the game receives.
    picture.sprite = board2d::pieceSilhouette(option == 0 ? 3 : 5);
    picture.raycastTarget = false;
    accentLine(scene, o, kPromotionSize);
    o.setActive(false);
    return r;
}

// A control in the column below the back control, in `row` from the top, hidden until the
// match offers it. The menu puts the caption in the interface language.
SceneObject& sideControl(platform::Scene& scene, SceneObject& canvas, const char* name,
                         const char* caption, int row, std::function<void()> onClick) {
    platform::Button& button =
        style::button(scene, name, canvas, {0.0f, 1.0f}, {96, -110.0f - 70.0f * row},
                      kSideControlSize, style::Kind::Quiet, type::kLabel);
    style::captionOf(button).setText(caption);
    button.onClick.add(std::move(onClick));
    button.object().setActive(false);
    return button.object();
}

void wireScreen(platform::Scene& scene, game::Game& game) {
    SceneObject& canvas = scene.createObject("MatchCanvas");
    canvas.addComponent<platform::Canvas>().sortOrder = 1;
    game.playerNames = {&banner(scene, canvas, 0), &banner(scene, canvas, 1)};
    game.optionButtons = {&promotionButton(scene, canvas, game, 0),
                          &promotionButton(scene, canvas, game, 1)};

    SceneObject& plate = scene.createObject("WinnerName", &canvas);
    game.winnerName = &anchoredRect(plate, {0.5f, 0.0f}, {0, 110}, kPlateSize);
    style::surfaceImage(plate, kPlateSize, {colour::kTinted}).raycastTarget = false;
    text(scene, "Text", plate, type::kHeading);
    accentLine(scene, plate, kPlateSize);
    plate.setActive(false);

    SceneObject& box = scene.createObject("MessageBox", &canvas);
    anchoredRect(box, {0.5f, 0.5f}, {0, 0}, kMessageSize);
    style::surfaceImage(box, kMessageSize, {colour::kPanel, colour::kEdge}).raycastTarget = false;
    text(scene, "Label", box, type::kBody).color = colour::kText;
    box.setActive(false);
    game.messageBox = &box;
    // A passing notice (the match copied) just above the plate's place.
    SceneObject& notice = scene.createObject("Notice", &canvas);
    anchoredRect(notice, {0.5f, 0.0f}, {0, 200}, kNoticeSize);
    style::surfaceImage(notice, kNoticeSize, {colour::kPanel, colour::kEdge}).raycastTarget = false;
    text(scene, "Label", notice, type::kBody).color = colour::kText;
    notice.setActive(false);
    game.notice = &notice;
    wireEmoji(scene, canvas, game);

    platform::Button& back = style::button(scene, "MatchBackButton", canvas, {0.0f, 1.0f},
                                           {60, -40}, kBackSize, style::Kind::Quiet, type::kLabel);
    style::captionOf(back).setText("Back");
    back.onClick.add([&game] { game.BackButtonPressed(); });
    game.takeBackButton = &sideControl(scene, canvas, "TakeBackButton", "Take back", 1,
                                       [&game] { game.TakeBackPressed(); });
    game.resignButton =
        &sideControl(scene, canvas, "ResignButton", "Resign", 0, [&game] { game.ResignPressed(); });
    game.claimDrawButton = &sideControl(scene, canvas, "ClaimDrawButton", "Claim draw", 2,
                                        [&game] { game.ClaimDrawPressed(); });

    SceneObject& frame = scene.createObject("ThinkingFrame", &canvas);
    anchoredRect(frame, {0.5f, 0.0f}, {0, 40}, kTrackSize);
    style::surfaceImage(frame, kTrackSize, {colour::kPanel, colour::kNone, 9.0f}).raycastTarget =
        false;
    frame.setActive(false);
    SceneObject& bar = scene.createObject("ThinkingBar", &canvas);
    // A pill inside the track's body, as long as the track less a margin.
    const Vec2 barSize{kTrackSize.x - 10.0f, kBarHeight + 2.0f * style::kRim};
    anchoredRect(bar, {0.5f, 0.0f}, {0, 40}, barSize);
    auto& fill = bar.addComponent<platform::Image>();
    fill.sprite = style::surface(barSize, {colour::kAccent, colour::kNone, kBarHeight * 0.5f});
    fill.fillMethod = platform::FillMethod::Horizontal;
    fill.fillAmount = 0;
    fill.raycastTarget = false;
    bar.setActive(false);
    game.thinkingFrame = &frame;
    game.thinkingBar = &bar;

    SceneObject& engineObject = scene.createObject("ChessEngine");
    auto& engine = engineObject.addComponent<ktEngine>();
    // One core stays with the main thread, so that frames keep coming while the computer thinks.
    engine.SearchThreads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()) - 1);
    if (engine.SearchThreads == 0) engine.SearchThreads = 1;
    engine.thinkingBar = &fill;
    engine.thinkingFrame = &frame;
    auto& opponent = engineObject.addComponent<game::EngineOpponent>();
    opponent.engine = &engine;
    game.chessEngine = &opponent;
}

SceneObject& glossyObject(platform::Scene& scene, const char* name, SceneObject* parent,
                          platform::Mesh mesh, Color c) {
    return meshObject(scene, name, parent, std::make_shared<const platform::Mesh>(std::move(mesh)),
                      {c, 0.8f, false});
}

// The trophy (a lathed cup that spins) standing on the table, and the handshake (the two arms'
// hands clasped) that bobs above it; the match stands each beyond the board when it shows it.
void wireProps(platform::Scene& scene, game::Game& game) {
    SceneObject& trophy = scene.createObject("Trophy");
    trophy.transform().setPosition({0.0f, game::kTableTop, 0.0f});
    std::vector<Vec2> profile{{0.0f, 0.0f},     {0.024f, 0.0f},   {0.024f, 0.006f},
                              {0.006f, 0.011f}, {0.005f, 0.032f}, {0.024f, 0.048f},
                              {0.031f, 0.08f},  {0.028f, 0.08f},  {0.0f, 0.054f}};
    // Seen across the board, it stands a head taller than the kings.
    for (Vec2& p : profile) p *= 1.6f;
    SceneObject& cup =
        glossyObject(scene, "Cup", &trophy, platform::meshes::lathe(profile, 40), kGold);
    trophy.addComponent<game::Trophy>().trophy = &cup;
    trophy.setActive(false);
    game.trophy = &trophy;

    SceneObject& hands = buildHandShake(scene, "HandShake", kWhiteArmLook, kBlackArmLook);
    hands.transform().setPosition({0.0f, 0.07f, 0.0f});
    hands.transform().setLocalScale({1.4f, 1.4f, 1.4f});
    hands.addComponent<game::HandShake>();
    hands.setActive(false);
    game.handShake = &hands;
}

// The wait comes first, so the match begins a frame after the routine is started. The game must
// still exist then, as the routine keeps only a pointer.
platform::Routine startNextFrame(game::Game* game) {
    co_await platform::waitFrame();
    game->StartGame();
}

platform::Routine watchNextFrame(game::Game* game) {
    co_await platform::waitFrame();
    game->StartWatching();
}

// The watch mode's controls in the side column: pause and play, a move back, a move on, the
// pace. Hidden until a game is watched.
void wireWatchControls(platform::Scene& scene, SceneObject& canvas, game::Game& game) {
    SceneObject& group = scene.createObject("WatchControls", &canvas);
    auto& all = group.addComponent<platform::UiRect>();
    all.anchorMin = {0, 0};
    all.anchorMax = {1, 1};
    all.sizeDelta = {0, 0};
    SceneObject& playPause = sideControl(scene, group, "PlayPauseButton", "Pause", 0,
                                         [&game] { game.WatchPlayPause(); });
    sideControl(scene, group, "StepBackButton", "Step back", 1, [&game] { game.WatchStepBack(); });
    sideControl(scene, group, "StepForwardButton", "Step forward", 2,
                [&game] { game.WatchStepForward(); });
    SceneObject& speed =
        sideControl(scene, group, "SpeedButton", "1x", 3, [&game] { game.WatchSpeed(); });
    for (SceneObject* control : group.children()) control->setActive(true);
    game.playPauseCaption = playPause.findChild("Label")->getComponent<platform::Text>();
    game.speedCaption = speed.findChild("Label")->getComponent<platform::Text>();
    group.setActive(false);
    game.watchControls = &group;
}

}  // namespace

MatchScene wireMatch(platform::Scene& scene, const TableScene& table,
                     std::unique_ptr<platform::Settings> settings) {
    MatchScene match;
    SceneObject* gameObject = scene.find("Game");
    match.game = &gameObject->addComponent<game::Game>();
    game::Game& game = *match.game;
    game::WireTable(game, {table.squares, table.whitePieces, table.blackPieces, table.arms,
                           table.camera, table.camParent, table.surface, table.lastMove});
    for (SceneObject* arm : table.arms) followWithCarriage(*arm);
    wireScreen(scene, game);
    wireWatchControls(scene, *scene.find("MatchCanvas"), game);
    wireMoveList(scene, *scene.find("MatchCanvas"), game);
    wireProps(scene, game);
    match.settings = std::move(settings);
    game.settings = match.settings.get();
    return match;
}

void quickStart(platform::Scene& scene, game::Game& game, game::Game::GameMode mode,
                const std::array<std::string, 2>& names) {
    // The mode and names are set at once, so they are in place when StartGame runs in the next
    // frame.
    game.gameMode = mode;
    game.playerNameStrings = names;
    scene.routines().start(startNextFrame(&game), nullptr);
}

void watchStart(platform::Scene& scene, game::Game& game, game::WatchedGame watched) {
    game.watched = std::move(watched);
    scene.routines().start(watchNextFrame(&game), nullptr);
}

}  // namespace varnel::app
