/*
 * Builds a playable match table out of bare scene objects, drives it by simulated touches and
 * compares the models with the rules board. The constructor creates the objects, hands them to the
 * controller and then runs one frame, after which a test can set the mode and start. Touches go
 * through the runner by object name, and the waiting helpers read the squares' colliders to learn
 * when a turn is open. The scripted computer answers through the scene's work queue. The mismatch
 * text joins both sides: it is empty when the models on squares, captured or waiting beside the
 * board agree with the rules.
 */
#include "tests/game/support/test_table.hpp"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "chess/logic/ktGlobal.h"
#include "game/arm/ArmReach.h"
#include "game/arm/TableGeometry.h"
#include "game/localization/Localization.h"
#include "game/match/MatchWiring.h"
#include "game/match/Props.h"
#include "platform/core/camera.hpp"
#include "platform/core/collider.hpp"
#include "platform/core/ui.hpp"

namespace varnel::game::testing {

namespace {

// Indexed by the absolute value of a board code, so -2, a black rook, gives "Castle". The models
// get these names and modelMismatch compares against them, so the order must follow the codes.
const std::array<const char*, 7> kKindNames{"",       "Pawn",  "Castle", "Knight",
                                            "Bishop", "Queen", "King"};

// The samples are all zero; what counts is the name, by which soundFrames finds a played clip.
std::shared_ptr<const platform::SoundClip> Clip(const std::string& name) {
    auto clip = std::make_shared<platform::SoundClip>();
    clip->name = name;
    clip->samples.assign(4410, 0.0f);
    return clip;
}

// Index into a side's piece array for the piece that starts on `square` (file, home rank).
// Pawns 0..7, rooks 8 and 9, bishops 10 and 11, king 12, knights 13 and 14, queen 15.
int PieceSlot(int file, bool pawn) {
    if (pawn) return file;
    // Indexed by file from a to h: file 3, the d-file, gives 15 for the queen, and file 6 gives 14
    // for the second knight.
    constexpr std::array<int, 8> backRank{8, 13, 10, 15, 12, 11, 14, 9};
    return backRank[file];
}

// Returns the rect rather than the object, since callers place it first; they reach the object
// through rect.object() to add further components.
platform::UiRect& UiObject(platform::Scene& scene, const std::string& name,
                           platform::SceneObject* parent) {
    auto& o = scene.createObject(name, parent);
    return o.addComponent<platform::UiRect>();
}

}  // namespace

// Picks an answer at once but delivers it through the work queue instead of calling back from
// inside this call. With no legal move, or when the policy returns null, the search is counted and
// no callback follows.
void ScriptedComputer::MakeMove(ktBoard& board, bool moveAsWhite, Callback callback) {
    ++searches;
    moves_ = board.findStrictLegalMoves(moveAsWhite);
    if (moves_.empty()) return;
    // Without a policy the first legal move is played, which keeps games repeatable; the empty
    // list was ruled out above, so front() is valid.
    const auto chosen = policy ? policy(board, moves_) : moves_.front();
    if (chosen == nullptr) return;
    // Brings the chosen move to the front and keeps the order of the rest: a, b, c with c chosen
    // becomes c, a, b.
    std::stable_partition(moves_.begin(), moves_.end(), [&](const auto& m) { return m == chosen; });
    // The copy is compared with the member when the queued work runs; if the generation has
    // changed by then, the answer is dropped.
    const unsigned generation = generation_;
    scene_.workQueue().post([this, generation, callback, chosen] {
        if (generation == generation_) callback(chosen);
    });
}

TestTable::TestTable() {
    auto& gameObject = scene.createObject("Game");
    for (const char* clip : {"check", "applause", "emoji"}) {
        gameObject.addComponent<platform::SoundSource>().clip = Clip(clip);
    }
    game = &gameObject.addComponent<Game>();
    // The engine and the session belong to the table; the controller gets their addresses, so
    // tests can inspect the same objects that the match uses.
    game->chessEngine = &computer;
    game->localization =
        &scene.createObject("Localization")
             .addComponent<Localization>(platform::DataFiles(VARNEL_SHIPPED_ASSETS), "en");
    game->networkManager = &session;
    game->playerNameStrings = {"Ada", "Computer"};

    // Camera rig: looking down at the board from white's side.
    auto& camParent = scene.createObject("CamParent");
    auto& cam = scene.createObject("Camera", &camParent);
    cam.addComponent<platform::Camera>();
    cam.transform().setLocalPosition({0.0f, 0.55f, -0.45f});
    // The pitch matches the position: atan(0.55 / 0.45) is about 50.7 degrees, so the view axis
    // passes through the rig's origin. Moving the camera means changing both.
    cam.transform().setLocalRotation(platform::fromEuler({50.7f, 0.0f, 0.0f}));

    // Squares a8..h1, each with its touch area and hidden ring, and the pieces on them.
    auto& board = scene.createObject("Board");
    std::array<platform::SceneObject*, 64> squares{};
    for (int index = 0; index < 64; ++index) {
        auto& o = scene.createObject(std::string(ktGlobal::SquareNames[index]), &board);
        // Index 0 is a8, so the rank counts down as the index grows: 52 gives file 4 and rank 7 -
        // 6 = 1, which is e2. The object's name is what touch() clicks on.
        o.transform().setPosition(SquareCentre(index % 8, 7 - index / 8));
        o.addComponent<platform::Collider>().size = {kSquare, 0.004f, kSquare};
        auto& circle = scene.createObject("Circle", &o);
        circle.addComponent<platform::MeshRenderer>();
        circle.setActive(false);
        squares[index] = &o;
    }
    std::array<platform::SceneObject*, 16> whitePieces{};
    std::array<platform::SceneObject*, 16> blackPieces{};
    for (int index = 0; index < 64; ++index) {
        const int code = ktBoard::defaultStartPosition[index];
        if (code == 0) continue;
        // The sign of the code picks the side's array and PieceSlot the place in it, an order that
        // WireTable receives as it stands. The model starts exactly at its square's position.
        auto& piece = scene.createObject(kKindNames[std::abs(code)]);
        piece.transform().setPosition(squares[index]->transform().position());
        (code > 0 ? whitePieces : blackPieces)[PieceSlot(index % 8, std::abs(code) == 1)] = &piece;
    }

    // The arms: root, forearm, hand; the states the component plays.
    std::array<platform::SceneObject*, 2> armRoots{};
    for (int player = 0; player < 2; ++player) {
        // The two roots mirror each other through the board's centre, with x and z negated.
        auto& root = scene.createObject(player == 0 ? "WhiteArm" : "BlackArm");
        root.transform().setPosition(player == 0 ? platform::Vec3{0.42f, 0.12f, -0.30f}
                                                 : platform::Vec3{-0.42f, 0.12f, 0.30f});
        auto& foreArm = scene.createObject("ForeArm", &root);
        auto& hand = scene.createObject("Hand", &foreArm);
        hand.transform().setLocalPosition({0.0f, -kArmLift, kReach});
        auto& anim = root.addComponent<platform::Animator>();
        for (std::string state : {"Idle", "Tap", "Wrist", "Win"})
            anim.addState({state, 1.0f, true, {}});
        // The state name is "Hold" plus a model name from kKindNames, such as "HoldCastle", so
        // both lists must use the same words.
        for (const char* piece : {"Pawn", "Castle", "Knight", "Bishop", "Queen", "King"}) {
            anim.addState({std::string("Hold") + piece, 1.0f, false, {}});
        }
        root.addComponent<platform::SoundSource>().clip = Clip("drop");
        armRoots[player] = &root;
    }

    // The match goes onto these objects by the game's own wiring; only the arms' host is the
    // test's spy, which passes every call on to the controller.
    // The table top under the board, which a touch off the squares reaches.
    auto& surface = scene.createObject("Table");
    auto& top = surface.addComponent<platform::Collider>();
    // In the object's own space the box reaches from y = -0.065 to -0.015, so its upper face lies
    // a little below zero.
    top.center = {0.0f, -0.04f, 0.0f};
    top.size = {1.9f, 0.05f, 1.9f};
    std::array<platform::SceneObject*, 2> lastMove{&scene.createObject("LastMoveFrom", &board),
                                                   &scene.createObject("LastMoveTo", &board)};
    // Needs the squares, pieces, arms and camera to exist already, and the order of the list
    // matters because the values are matched by position.
    WireTable(*game,
              {squares, whitePieces, blackPieces, armRoots, &cam, &camParent, &surface, lastMove});
    // The arms are read back from the controller, so this has to follow the wiring.
    for (int player = 0; player < 2; ++player) {
        arms[player] = game->arm[player];
        arms[player]->gameScript = &armHost;
    }

    // The user interface: banners, promotion buttons, winner's plate, message box.
    auto& canvas = scene.createObject("Canvas");
    canvas.addComponent<platform::Canvas>();
    // The banners start at their off position, 420, and slide to 300 when shown. Neither they nor
    // their icons further down are ray targets, so they take no clicks.
    for (int i = 0; i < 2; ++i) {
        auto& rect = UiObject(scene, "Banner" + std::to_string(i), &canvas);
        rect.anchoredPosition = {0.0f, 420.0f};
        rect.object().addComponent<platform::Image>().raycastTarget = false;
        auto& label = UiObject(scene, "Name", &rect.object());
        auto& banner = rect.object().addComponent<PlayerName>();
        banner.rect = &rect;
        banner.text = &label.object().addComponent<platform::Text>();
        banner.on = 300.0f;
        banner.off = 420.0f;
        game->playerNames[i] = &banner;
    }
    // Index 0 is the knight and 1 the queen, and OptionChosen receives the same index. The buttons
    // stay hidden until a promotion needs them.
    for (int i = 0; i < 2; ++i) {
        auto& button = UiObject(scene, i == 0 ? "KnightButton" : "QueenButton", &canvas);
        button.anchoredPosition = {i == 0 ? -80.0f : 80.0f, 0.0f};
        button.object().addComponent<platform::Image>();
        auto& button_ = button.object().addComponent<platform::Button>();
        button_.onClick.add([this, i] { game->OptionChosen(i); });
        auto& icon = UiObject(scene, "Icon", &button.object());
        icon.object().addComponent<platform::Image>().raycastTarget = false;
        button.object().setActive(false);
        game->optionButtons[i] = &button;
    }
    auto& plate = UiObject(scene, "WinnerName", &canvas);
    plate.object().addComponent<platform::Image>();
    // The text has to be the plate's first child, because tests read the winner's name through
    // child(0).
    UiObject(scene, "Text", &plate.object()).object().addComponent<platform::Text>();
    plate.object().setActive(false);
    game->winnerName = &plate;
    auto& messageBox = UiObject(scene, "MessageBox", &canvas);
    UiObject(scene, "Label", &messageBox.object()).object().addComponent<platform::Text>();
    messageBox.object().setActive(false);
    game->messageBox = &messageBox.object();
    auto& notice = UiObject(scene, "Notice", &canvas);
    UiObject(scene, "Label", &notice.object()).object().addComponent<platform::Text>();
    notice.object().setActive(false);
    game->notice = &notice.object();
    // Button 0 is the toggle and buttons 1 to 4 stand for sprites 0 to 3, so the sprite index is
    // one less than the button index. The handler receives the button index.
    for (int i = 0; i < 5; ++i) {
        auto& button =
            UiObject(scene, i == 0 ? "EmojiToggle" : "Emoji" + std::to_string(i - 1), &canvas);
        // Along the bottom right corner, clear of the board.
        button.anchorMin = button.anchorMax = {1.0f, 0.0f};
        // The centres lie 70 apart, from -40 to -320, and the buttons are 60 wide, which leaves
        // gaps of 10.
        button.anchoredPosition = {-40.0f - 70.0f * i, 40.0f};
        button.sizeDelta = {60.0f, 60.0f};
        button.object().addComponent<platform::Image>();
        button.object().addComponent<platform::Button>().onClick.add(
            [this, i] { game->EmojiButtonPressed(i); });
        button.object().setActive(false);
        game->emojiButtons.push_back(&button.object());
        if (i > 0) {
            auto sprite = std::make_shared<platform::Sprite>();
            sprite->name = "emoji" + std::to_string(i - 1);
            game->emojiSprites.push_back(sprite);
        }
    }
    for (int i = 0; i < 2; ++i) {
        auto& bubble = UiObject(scene, i == 0 ? "OwnEmoji" : "OpponentEmoji", &canvas);
        bubble.anchorMin = bubble.anchorMax = {i == 0 ? 0.0f : 1.0f, 0.5f};
        bubble.anchoredPosition = {i == 0 ? 80.0f : -80.0f, 0.0f};
        bubble.object().addComponent<platform::Image>().raycastTarget = false;
        // Zero width and height make the bubble invisible even once it is active, until something
        // scales it up.
        bubble.transform().setLocalScale({0.0f, 0.0f, 1.0f});
        bubble.object().setActive(false);
        game->emoji[i] = &bubble;
    }

    // Props and the progress bar.
    auto& trophy = scene.createObject("Trophy");
    auto& cup = scene.createObject("Cup", &trophy);
    // The component refers to the child cup, while the controller holds the parent and switches
    // that on and off.
    trophy.addComponent<Trophy>().trophy = &cup;
    trophy.setActive(false);
    game->trophy = &trophy;
    auto& handShake = scene.createObject("HandShake");
    handShake.addComponent<HandShake>();
    handShake.setActive(false);
    game->handShake = &handShake;
    game->thinkingBar = &scene.createObject("ThinkingBar");
    game->thinkingFrame = &scene.createObject("ThinkingFrame");

    // All pointers must be set before this step; square() depends on the lookup it builds.
    runner.step(1);  // start-up: the controller builds its lookup and sets the pieces
}

bool TestTable::startTwoPlayer() {
    game->gameMode = Game::GameMode::TwoPlayer;
    game->playerNameStrings = {"Ada", "Bo"};
    game->StartGame();
    return runUntilIdle();
}

// Valid after the constructor's first step; at() fails on an unknown name instead of adding an
// entry.
Square& TestTable::square(std::string_view name) {
    return *game->squareLookup.at(std::string(name));
}

bool TestTable::touch(std::string_view name) {
    return runner.click(name);
}

// Open turns are recognised by the colliders: one enabled square is enough. A finished match gives
// false even if a collider is still on.
bool TestTable::waitingForTouch() const {
    if (game->gameFinished) return false;
    for (const Square* s : game->allSquares) {
        if (s->col->enabled()) return true;
    }
    return false;
}

// True when a touch is awaited or the match is over, false when the time runs out. Seconds become
// frames at 60 a second, so 0.5 allows 30.
bool TestTable::runUntilIdle(double maxSeconds) {
    const int frames = static_cast<int>(maxSeconds * 60.0);
    const bool idle =
        runner.runUntil([this] { return waitingForTouch() || game->gameFinished; }, frames);
    if (game->gameFinished) runner.runFor(1.5);  // let the celebration play out
    return idle;
}

void TestTable::playByTouch(std::string_view from, std::string_view to) {
    touch(from);
    touch(to);
    runUntilIdle();
}

// Takes moves such as "e2e4", or "b7a8n" with a fifth letter for the promotion; n picks the knight
// and other letters the queen. Results of the touches are not checked, so a refused move shows up
// in later expectations.
void TestTable::playByTouch(std::initializer_list<std::string_view> moves) {
    for (std::string_view m : moves) {
        touch(m.substr(0, 2));
        touch(m.substr(2, 2));
        if (m.size() > 4) {
            // A hidden button can't be clicked, and the buttons appear some time after the second
            // touch, so the click has to wait for them.
            runner.runUntil([this] { return game->optionButtons[0]->object().activeSelf(); }, 600);
            runner.click(m[4] == 'n' ? "KnightButton" : "QueenButton");
        }
        runUntilIdle();
    }
}

int TestTable::soundCount(std::string_view clip) const {
    return static_cast<int>(soundFrames(clip).size());
}

std::vector<std::uint64_t> TestTable::soundFrames(std::string_view clip) const {
    std::vector<std::uint64_t> frames;
    // The cast is there to reach audio() from a const method; the history is only read.
    for (const auto& played : const_cast<platform::Scene&>(scene).audio().history()) {
        if (played.clip != nullptr && played.clip->name == clip) frames.push_back(played.frame);
    }
    return frames;
}

std::string TestTable::boardMismatch() const {
    return modelMismatch(*game);
}

// Works on a bare controller, without a TestTable. It collects every fault instead of stopping at
// the first, and an empty string means that none was found.
std::string modelMismatch(const Game& game_) {
    const Game* game = &game_;
    std::ostringstream out;
    const ktBoard& board = *game->abstractBoard;
    // Holds the models already accounted for, captured ones included, so that the last pass looks
    // at the rest.
    std::vector<platform::SceneObject*> onSquares;
    for (int index = 0; index < 64; ++index) {
        // Both arrays run from a8 to h1, so one index serves the model and the rules side.
        const Square& s = *game->allSquares[index];
        const int code = board.squares[index];
        const std::string name(ktGlobal::SquareNames[index]);
        if (code == 0) {
            if (s.currentPiece != nullptr) out << name << " should be empty; ";
            continue;
        }
        if (s.currentPiece == nullptr) {
            out << name << " has no model; ";
            continue;
        }
        onSquares.push_back(s.currentPiece);
        const auto& side = code > 0 ? game->currentWhitePieces : game->currentBlackPieces;
        if (std::find(side.begin(), side.end(), s.currentPiece) == side.end())
            out << name << " wrong colour; ";
        // Catches a promotion whose model was not exchanged: code 3 with a "Pawn" on the square is
        // reported.
        if (s.currentPiece->name() != kKindNames[std::abs(code)])
            out << name << " holds " << s.currentPiece->name() << "; ";
        const platform::Vec3 p = s.currentPiece->transform().position();
        if (glm::distance(p, s.Position()) > 1e-4f) out << name << " model is off its square; ";
        // A model can stand at the right spot and still hang below a hand, so the whole chain of
        // parents is searched.
        for (const platform::SceneObject* o = s.currentPiece->parent(); o != nullptr;
             o = o->parent()) {
            if (o == game->arm[0]->hand || o == game->arm[1]->hand)
                out << name << " model is still held; ";
        }
    }
    for (int colour = 0; colour < 2; ++colour) {
        const auto taken = game->tablePieces.Captured(colour == 0);
        for (std::size_t k = 0; k < taken.size(); ++k) {
            onSquares.push_back(taken[k]);
            // The place follows from the index in the captured list, so a gap or a changed order
            // there is reported as well.
            const platform::Vec3 place = CapturedPiecePlace(colour == 0, static_cast<int>(k));
            if (glm::distance(taken[k]->transform().position(), place) > 1e-4f)
                out << "captured " << taken[k]->name() << " is not at its place; ";
        }
    }
    for (const auto* side : {&game->currentWhitePieces, &game->currentBlackPieces}) {
        for (platform::SceneObject* piece : *side) {
            if (std::find(onSquares.begin(), onSquares.end(), piece) != onSquares.end()) continue;
            const platform::Vec3 p = piece->transform().position();
            // Models in play that are on no square and not captured must wait at z = 0 on the
            // table top; the absolute x accepts the point on either side of the board.
            if (std::fabs(std::fabs(p.x) - kDropX) > 1e-4f || std::fabs(p.y - kTableTop) > 1e-4f ||
                std::fabs(p.z) > 1e-4f) {
                out << piece->name() << " off the board is not at a drop-off point; ";
            }
        }
    }
    return out.str();
}

}  // namespace varnel::game::testing
