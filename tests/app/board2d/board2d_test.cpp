// The flat board driven headless as a player would: the menu, drags, the computer's turns,
// the end of a game, flip, take-back and the clipboard.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "app/board2d/board2d_scene.hpp"
#include "chess/ai/engine/ktEngine.h"
#include "chess/board2d/ktChessBoardScript.h"
#include "chess/board2d/ktChessPieceScript.h"
#include "chess/board2d/ktMenuScript.h"
#include "chess/board2d/ktSquareScript.h"
#include "chess/logic/ktGlobal.h"
#include "platform/core/camera.hpp"
#include "platform/core/headless_runner.hpp"
#include "platform/core/mesh_renderer.hpp"
#include "platform/core/ui.hpp"

namespace varnel::app::board2d {
namespace {

using Mode = ktChessBoardScript::BoardMode;
using platform::Vec2;
using platform::Vec3;

std::string Placement(const ktBoard& board) {
    const std::string fen = board.toFen();
    return fen.substr(0, fen.find(' '));
}

class FlatBoard : public ::testing::Test {
  protected:
    // In English, or in `language` read from the shipped language files.
    explicit FlatBoard(const std::string& language = {}) : scene(&log), runner(scene) {
        buildBoard2dScene(scene, language.empty() ? "" : VARNEL_TEST_ASSETS, language);
        runner.step();
    }

    ktMenuScript* menu() const { return scene.findObjectOfType<ktMenuScript>(); }
    ktChessBoardScript* board() const { return scene.findObjectOfType<ktChessBoardScript>(); }
    ktEngine* engine() const { return board()->object().getComponent<ktEngine>(); }

    // Sets the toggles as asked and presses Play; the computer then thinks one ply deep.
    void Play(bool humanWhite, bool humanBlack) {
        if (menu()->HumanAsWhite->isOn() != humanWhite) runner.click("HumanAsWhite");
        if (menu()->HumanAsBlack->isOn() != humanBlack) runner.click("HumanAsBlack");
        menu()->DifficultySlider->setValue(1);
        ASSERT_TRUE(runner.click("PlayButton"));
        ASSERT_NE(board(), nullptr);
        for (auto depth : {&ktEngine::SearchDepthWeak, &ktEngine::SearchDepthStrong,
                           &ktEngine::SearchDepthEndGame})
            engine()->*depth = 1;
        engine()->SearchThreads = 2;
    }
    Vec2 ScreenOf(Vec3 world) const {
        const Vec3 p = scene.mainCamera()->worldToScreenPoint(world, scene.screenSize());
        return {p.x, p.y};
    }
    Vec2 ScreenOf(const char* square) const {
        return ScreenOf(board()->_getSquare(square)->transform().position());
    }
    // Picks up the piece on `from` and lets go at `to` after dragging over a frame.
    void Drag(Vec2 from, Vec2 to) {
        runner.pressAt(from);
        runner.dragTo((from + to) * 0.5f);
        runner.releaseAt(to);
    }
    void Drag(const char* from, const char* to) { Drag(ScreenOf(from), ScreenOf(to)); }
    // Control held with the key, over three frames.
    void Chord(platform::Key key) {
        scene.input().key(platform::Key::LeftControl, true);
        runner.step();
        scene.input().key(key, true);
        runner.step();
        scene.input().key(key, false);
        scene.input().key(platform::Key::LeftControl, false);
        runner.step();
    }
    void Paste(const std::string& text) {
        scene.system().setClipboardText(text);
        Chord(platform::Key::V);
    }
    // Frames go on until the computer has answered (a minute at most).
    bool ComputerDone() {
        return runner.runUntil(
            [this] {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                return !engine()->searching();
            },
            60000);
    }
    std::string LastSound() {
        const auto& history = scene.audio().history();
        return history.empty() ? std::string() : history.back().clip->name;
    }
    std::string Message() const {
        const platform::SceneObject* toast = scene.find("Message");
        return toast != nullptr
                   ? toast->findDescendant("MessageText")->getComponent<platform::Text>()->text()
                   : std::string();
    }
    std::string TextOfReason() const {
        const platform::SceneObject* text = scene.find("ReasonText");
        return text != nullptr ? text->getComponent<platform::Text>()->text() : std::string();
    }
    std::string ResultText() const {
        const platform::SceneObject* text = scene.find("ResultText");
        return text != nullptr ? text->getComponent<platform::Text>()->text() : std::string();
    }

    platform::Log log;
    platform::Scene scene;
    platform::HeadlessRunner runner;
};

}  // namespace

TEST_F(FlatBoard, MenuTogglesModesAndDepths) {
    const platform::Text* mode = menu()->ModeDisplayText;
    const struct {
        bool white, black;
        Mode mode;
        const char* text;
        bool slider;
    } cases[] = {{true, true, Mode::PlayerVsPlayer, "Player vs Player", false},
                 {true, false, Mode::PlayerVsEngine, "Player vs Engine", true},
                 {false, true, Mode::EngineVsPlayer, "Engine vs Player", true},
                 {false, false, Mode::EngineVsEngine, "Engine vs Engine", true}};
    for (const auto& c : cases) {
        if (menu()->HumanAsWhite->isOn() != c.white) runner.click("HumanAsWhite");
        if (menu()->HumanAsBlack->isOn() != c.black) runner.click("HumanAsBlack");
        EXPECT_EQ(menu()->currentBoardMode, c.mode);
        EXPECT_EQ(mode->text(), c.text);
        EXPECT_EQ(menu()->DifficultySlider->interactable, c.slider);
    }
    runner.click("HumanAsWhite");  // Player vs Engine again
    const std::pair<int, std::pair<int, int>> depths[] = {{1, {3, 4}}, {2, {4, 4}}, {3, {4, 5}}};
    for (const auto& [value, expected] : depths) {
        menu()->DifficultySlider->setValue(static_cast<float>(value));
        EXPECT_EQ(scene.find("DifficultyText")->getComponent<platform::Text>()->text(),
                  "Difficulty: " + std::to_string(value));
        ktMenuScript* m = menu();
        m->Play();
        EXPECT_EQ(engine()->SearchDepthWeak, expected.first);
        EXPECT_EQ(engine()->SearchDepthStrong, expected.second);
        board()->MainMenu();
        runner.step();
        ASSERT_NE(menu(), nullptr);
        ASSERT_EQ(board(), nullptr);
        runner.step();
        runner.click("HumanAsBlack");  // a new menu: set it back to Player vs Engine
        runner.click("HumanAsBlack");
    }
}

TEST_F(FlatBoard, EachModeStartsWithTheRightSide) {
    // The computer opens as White; after its move the human plays Black, on a board turned so
    // that Black's pieces stand at the foot.
    Play(false, true);
    EXPECT_TRUE(engine()->searching());
    ASSERT_TRUE(ComputerDone());
    EXPECT_EQ(board()->board().moves().size(), 1u);
    EXPECT_FALSE(board()->whiteTurnToMove);
    EXPECT_TRUE(board()->playerCanMove());
    EXPECT_GT(board()->_getSquare("e1")->transform().position().y, 0.0f);
    EXPECT_EQ(board()->border->texture, board()->borderFlipped);
    // Another kind of game on the same board has White at the foot again.
    board()->StartGame(Mode::PlayerVsEngine);
    EXPECT_LT(board()->_getSquare("e1")->transform().position().y, 0.0f);
    board()->StartGame(Mode::EngineVsPlayer);
    EXPECT_GT(board()->_getSquare("e1")->transform().position().y, 0.0f);

    // The menu comes back set to the game left.
    ASSERT_TRUE(runner.click("BackButton"));
    runner.step();
    ASSERT_NE(menu(), nullptr);
    EXPECT_FALSE(menu()->HumanAsWhite->isOn());
    EXPECT_TRUE(menu()->HumanAsBlack->isOn());
    EXPECT_EQ(menu()->currentBoardMode, Mode::EngineVsPlayer);
    EXPECT_EQ(menu()->ModeDisplayText->text(), "Engine vs Player");
    Play(true, false);

    // Player vs Player and Player vs Engine wait for White's drop; in Player vs Engine it makes
    // the move with its sound and starts the computer for Black.
    for (Mode mode : {Mode::PlayerVsPlayer, Mode::PlayerVsEngine}) {
        board()->StartGame(mode);
        EXPECT_FALSE(engine()->searching());
        Drag("e2", "e4");
        ASSERT_FALSE(board()->board().moves().empty());
        EXPECT_EQ(ktGlobal::MoveToString(board()->board().moves().front()), "e2->e4");
        EXPECT_EQ(scene.audio().history().back().clip->name, "boardMove");
        const bool computer = mode == Mode::PlayerVsEngine;
        EXPECT_EQ(engine()->searching() || board()->board().moves().size() == 2, computer);
        ASSERT_TRUE(ComputerDone());
        ASSERT_EQ(board()->board().moves().size(), computer ? 2u : 1u);
        if (computer) {
            // The computer's reply is marked where it went.
            const auto* to = board()->_getSquare(
                std::string(ktGlobal::SquareNames[board()->board().moves().back()->to]));
            EXPECT_EQ(to->color(), to->recentMoveColor);
        }
    }

    // Engine against engine plays on by itself, move after move.
    board()->engineVsEnginePause = 0.05;
    board()->StartGame(Mode::EngineVsEngine);
    EXPECT_TRUE(runner.runUntil(
        [this] {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return board()->board().moves().size() >= 6;
        },
        60000));
    // Only the latest move stays marked, however fast the moves follow.
    int marked = 0;
    for (int i = 0; i < 64; ++i) {
        const ktSquareScript* square =
            board()->_getSquare(std::string(ktGlobal::SquareNames[static_cast<std::size_t>(i)]));
        if (square != nullptr && square->color() == square->recentMoveColor) ++marked;
    }
    EXPECT_EQ(marked, 1);
}

// The computer against itself stops at the limits that need no claim, saying why; a game with a
// human goes on from the same position.
TEST_F(FlatBoard, EngineAgainstEngineEndsDrawnAtFivefoldRepetitionOrSeventyFiveMoves) {
    const std::string fivefold =
        "1. Nf3 Nf6 2. Ng1 Ng8 3. Nf3 Nf6 4. Ng1 Ng8 5. Nf3 Nf6 "
        "6. Ng1 Ng8 7. Nf3 Nf6 8. Ng1 Ng8";
    Play(true, false);
    Paste(fivefold);
    ASSERT_TRUE(ComputerDone());
    EXPECT_EQ(ResultText(), "");

    board()->StartGame(Mode::EngineVsEngine);
    Paste(fivefold);
    EXPECT_EQ(ResultText(), "It's a draw!");
    EXPECT_EQ(TextOfReason(), "The same position for the fifth time");

    board()->ResetBoard();
    runner.step();
    EXPECT_EQ(ResultText(), "");
    board()->engineVsEnginePause = 0.05;
    Paste("[FEN \"4k3/8/8/8/8/8/8/R3K3 w - - 149 120\"]");
    ASSERT_TRUE(runner.runUntil(
        [this] {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return !board()->board().moves().empty();
        },
        60000));
    EXPECT_EQ(ResultText(), "It's a draw!");
    EXPECT_EQ(TextOfReason(), "Seventy-five moves without a capture or a pawn move");
}

TEST_F(FlatBoard, DropsLandOnTheNearestSquareOnlyWhenLegal) {
    Play(true, false);
    ktChessPieceScript* knight = board()->_getPieceOn("g1");
    ASSERT_NE(knight, nullptr);
    // An illegal target: the knight goes back and nothing changes.
    Drag("g1", "g3");
    EXPECT_EQ(knight->square->uniqueName, "g1");
    EXPECT_EQ(knight->transform().position(), board()->_getSquare("g1")->transform().position());
    EXPECT_TRUE(board()->board().moves().empty());
    // Far outside the board, level with the third rank: the nearest square is the edge's h3.
    Drag(ScreenOf("g1"), ScreenOf(Vec3{4.3f, -0.75f, 0.0f}));
    EXPECT_EQ(knight->square->uniqueName, "h3");
    ASSERT_TRUE(ComputerDone());
    // Between two squares, nearer to f3 than to e3; and while the computer is to move (a
    // deep search, so that it still runs), a drop does nothing.
    board()->StartGame(Mode::PlayerVsEngine);
    for (auto depth :
         {&ktEngine::SearchDepthWeak, &ktEngine::SearchDepthStrong, &ktEngine::SearchDepthEndGame})
        engine()->*depth = 7;
    knight = board()->_getPieceOn("g1");
    Drag(ScreenOf("g1"), ScreenOf(Vec3{0.55f, -0.75f, 0.0f}));
    EXPECT_EQ(knight->square->uniqueName, "f3");
    ASSERT_TRUE(engine()->searching());
    Drag("e7", "e5");
    EXPECT_EQ(board()->_getPieceOn("e7")->square->uniqueName, "e7");
    EXPECT_EQ(board()->board().moves().size(), 1u);
    board()->ResetBoard();  // stops the search
    EXPECT_FALSE(engine()->searching());
}

TEST_F(FlatBoard, CapturesCastlingEnPassantAndPromotionAreShown) {
    Play(true, true);
    Drag("e2", "e4");
    Drag("d7", "d5");
    Drag("e4", "d5");  // a black pawn out
    Drag("d8", "d5");  // a white pawn out
    runner.step();
    ASSERT_EQ(board()->deadPieces().size(), 2u);
    const auto* blackPawn = board()->deadPieces()[0];
    const auto* whitePawn = board()->deadPieces()[1];
    EXPECT_EQ(blackPawn->transform().localPosition(), (Vec3{3.0f, -2.0f, 0.0f}));
    EXPECT_EQ(whitePawn->transform().localPosition(), (Vec3{3.3f, -2.0f, 0.0f}));
    EXPECT_EQ(board()->livePieces().size(), 30u);

    Paste("1. e4 a6 2. Nf3 a5 3. Bc4 a4 4. e5 d5");
    Drag("e5", "d6");  // en passant
    runner.step();
    EXPECT_EQ(board()->_getPieceOn("d5"), nullptr);
    EXPECT_EQ(board()->deadPieces().size(), 1u);
    Drag("a4", "a3");
    Drag("e1", "g1");  // short castling brings the rook along
    ASSERT_NE(board()->_getPieceOn("f1"), nullptr);
    EXPECT_EQ(board()->_getPieceOn("f1")->type, ktChessPieceScript::Type::WhiteRook);

    Paste("1. b4 a5 2. bxa5 Nc6 3. a6 Rb8 4. axb7 Nf6");
    Drag("b7", "c8");
    ASSERT_NE(board()->_getPieceOn("c8"), nullptr);
    EXPECT_EQ(board()->_getPieceOn("c8")->type, ktChessPieceScript::Type::WhiteQueen);
}

TEST_F(FlatBoard, CheckmateAndStalemateEndTheGame) {
    Play(true, false);
    Paste("1. e4 f6 2. d4 g5");
    Drag("d1", "h5");
    EXPECT_EQ(ResultText(), "White Wins!");
    EXPECT_EQ(LastSound(), "win");
    ASSERT_TRUE(runner.click("ResetButton"));
    runner.step();
    EXPECT_EQ(scene.find("GameOverPanel"), nullptr);
    EXPECT_TRUE(board()->board().moves().empty());

    Paste(
        "1. e3 a5 2. Qh5 Ra6 3. Qxa5 h5 4. h4 Rah6 5. Qxc7 f6 6. Qxd7+ Kf7 7. Qxb7 Qd3 "
        "8. Qxb8 Qh7 9. Qxc8 Kg6");
    Drag("c8", "e6");
    EXPECT_EQ(ResultText(), "It's a draw!");
    EXPECT_EQ(LastSound(), "lose");
    ASSERT_TRUE(runner.click("MenuButton"));
    runner.step();
    EXPECT_EQ(board(), nullptr);
    EXPECT_NE(menu(), nullptr);
}

TEST_F(FlatBoard, FlipTwiceRestoresEverything) {
    Play(true, true);
    Drag("e2", "e4");
    Drag("d7", "d5");
    Drag("e4", "d5");
    runner.step();
    const auto* border = board()->border;
    const auto* face = border->texture.get();
    const auto* picture = board()->flipTarget;
    std::vector<std::pair<Vec3, Vec3>> poses;
    auto all = [&] {
        std::vector<const ktChessPieceScript*> pieces(board()->livePieces().begin(),
                                                      board()->livePieces().end());
        pieces.insert(pieces.end(), board()->deadPieces().begin(), board()->deadPieces().end());
        return pieces;
    };
    for (const auto* p : all())
        poses.emplace_back(p->transform().position(), p->transform().eulerAngles());
    ASSERT_TRUE(runner.click("FlipButton"));
    EXPECT_NE(border->texture.get(), face);
    // Turned round: a1's piece stands where h8's did, still upright.
    EXPECT_NEAR(board()->_getSquare("a1")->transform().position().x, 1.75f, 1e-4f);
    const auto* rook = board()->_getPieceOn("a1");
    EXPECT_NEAR(rook->transform().position().y, 1.75f, 1e-4f);
    EXPECT_NEAR(std::abs(std::remainder(rook->transform().eulerAngles().z, 360.0f)), 0.0f, 1e-3f);
    ASSERT_TRUE(runner.click("FlipButton"));
    EXPECT_EQ(border->texture.get(), face);
    EXPECT_NEAR(std::abs(std::remainder(picture->transform().eulerAngles().z, 360.0f)), 0.0f,
                1e-3f);
    std::size_t i = 0;
    for (const auto* p : all()) {
        EXPECT_NEAR(glm::distance(p->transform().position(), poses[i].first), 0.0f, 1e-4f);
        ++i;
    }
}

TEST_F(FlatBoard, CopyThenPasteGivesTheSamePositionAndBadPastesKeepTheGame) {
    Play(true, true);
    for (const auto& [from, to] : std::vector<std::pair<const char*, const char*>>{{"e2", "e4"},
                                                                                   {"e7", "e5"},
                                                                                   {"g1", "f3"},
                                                                                   {"b8", "c6"},
                                                                                   {"f1", "c4"},
                                                                                   {"g8", "f6"},
                                                                                   {"e1", "g1"}})
        Drag(from, to);
    const std::string position = Placement(board()->board());
    Chord(platform::Key::C);
    EXPECT_EQ(scene.system().clipboardText(), "1. e4 e5 2. Nf3 Nc6 3. Bc4 Nf6 4. O-O ");
    board()->ResetBoard();
    Chord(platform::Key::V);
    EXPECT_EQ(Placement(board()->board()), position);
    EXPECT_FALSE(board()->whiteTurnToMove);

    // Nothing readable: the game stays, and a message says so.
    Paste("Hello, world");
    EXPECT_EQ(Placement(board()->board()), position);
    EXPECT_EQ(Message(), "Stopped at \"Hello,\": not a move here");
    // An under-promotion stops the reading there; the moves before it are kept.
    Paste("1. b4 a5 2. bxa5 Nc6 3. a6 Rb8 4. axb7 Nf6 5. bxc8=N");
    EXPECT_EQ(board()->board().moves().size(), 8u);
    EXPECT_EQ(Message(),
              "Pasted 8 moves. Stopped at \"bxc8=N\": this board promotes to a queen only");
    // A promoted pawn is not laid out as captured (no white piece is), the two captured
    // pawns and the bishop are.
    Paste("1. b4 a5 2. bxa5 Nc6 3. a6 Rb8 4. axb7 Nf6 5. bxc8=Q");
    runner.step();
    std::vector<ktChessPieceScript::Type> dead;
    for (const auto* p : board()->deadPieces()) dead.push_back(p->type);
    std::sort(dead.begin(), dead.end());
    using T = ktChessPieceScript::Type;
    EXPECT_EQ(dead, (std::vector<T>{T::BlackBishop, T::BlackPawn, T::BlackPawn}));
    EXPECT_EQ(board()->livePieces().size(), 29u);
    EXPECT_EQ(board()->_getPieceOn("c8")->type, T::WhiteQueen);

    // A game from a set-up position starts there, and is copied with that position.
    Paste("[SetUp \"1\"]\n[FEN \"4k3/8/8/8/8/8/4P3/4K3 b - - 0 30\"]\n\n30... Kd7 31. e4 *");
    EXPECT_EQ(Placement(board()->board()), "8/3k4/8/8/4P3/8/8/4K3");
    EXPECT_EQ(Message(), "Pasted 2 moves");
    Chord(platform::Key::C);
    EXPECT_EQ(scene.system().clipboardText(),
              "[SetUp \"1\"]\n[FEN \"4k3/8/8/8/8/8/4P3/4K3 b - - 0 30\"]\n30... Kd7 31. e4 ");
}

TEST_F(FlatBoard, TakeBackStopsTheSearchAndReturnsToTheHumansTurn) {
    Play(true, false);
    Drag("e2", "e4");
    ASSERT_TRUE(ComputerDone());
    ASSERT_EQ(board()->board().moves().size(), 2u);
    // The computer's reply and the human's move go together.
    ASSERT_TRUE(runner.click("RevertButton"));
    EXPECT_TRUE(board()->board().moves().empty());
    EXPECT_TRUE(board()->playerCanMove());

    // A take-back while the computer thinks stops it: no answer arrives for the old position.
    for (auto depth :
         {&ktEngine::SearchDepthWeak, &ktEngine::SearchDepthStrong, &ktEngine::SearchDepthEndGame})
        engine()->*depth = 7;
    Drag("e2", "e4");
    ASSERT_TRUE(engine()->searching());
    ASSERT_TRUE(runner.click("RevertButton"));
    EXPECT_FALSE(engine()->searching());
    for (int i = 0; i < 30; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        runner.step();
    }
    EXPECT_TRUE(board()->board().moves().empty());
    EXPECT_EQ(board()->_getPieceOn("e2")->type, ktChessPieceScript::Type::WhitePawn);
    EXPECT_EQ(board()->livePieces().size(), 32u);
}

TEST_F(FlatBoard, MarksComeAndGoWithEitherFlag) {
    Play(true, true);
    board()->highlightLastMove = false;
    runner.pressAt(ScreenOf("g1"));
    const auto* f3 = board()->_getSquare("f3");
    EXPECT_EQ(f3->color(), f3->legalMoveToColor);
    runner.releaseAt(ScreenOf("g1"));
    EXPECT_EQ(f3->color(), f3->startColor);

    // A suggestion marks a move's two squares in dark green for five seconds.
    board()->highlightLastMove = true;
    ASSERT_TRUE(runner.click("SuggestButton"));
    ASSERT_TRUE(ComputerDone());
    runner.step();
    int green = 0;
    for (const char* name :
         {"a3", "a4", "b3", "b4", "c3", "c4", "d3", "d4", "e3", "e4", "f3", "f4", "g3",
          "g4", "h3", "h4", "a2", "b2", "c2", "d2", "e2", "f2", "g2", "h2", "b1", "g1"}) {
        green += board()->_getSquare(name)->color() == platform::Color{0, 0.5f, 0, 1};
    }
    EXPECT_EQ(green, 2);
    runner.runFor(5.1);
    for (const char* name : {"a3", "e4", "g1", "b1"})
        EXPECT_EQ(board()->_getSquare(name)->color(), board()->_getSquare(name)->startColor);
}

// A board whose stored mode has the computer play White starts thinking as soon as it exists.
std::string TextOf(const platform::Scene& scene, const char* name) {
    return scene.find(name)->getComponent<platform::Text>()->text();
}
std::string CaptionOf(const platform::Scene& scene, const char* button) {
    return scene.find(button)->findChild("Label")->getComponent<platform::Text>()->text();
}

class FlatBoardInGerman : public FlatBoard {
  protected:
    FlatBoardInGerman() : FlatBoard("de") {}
};

TEST_F(FlatBoardInGerman, MenuBoardMessagesAndResultSpeakTheLanguage) {
    EXPECT_EQ(CaptionOf(scene, "HumanAsWhite"), "Mensch spielt Weiß");
    EXPECT_EQ(TextOf(scene, "Text"), "Spieler gegen Computer");
    EXPECT_EQ(TextOf(scene, "DifficultyText"), "Schwierigkeit: 2");
    EXPECT_EQ(CaptionOf(scene, "QuitButton"), "Beenden");
    Play(true, false);
    EXPECT_EQ(CaptionOf(scene, "RevertButton"), "Zurücknehmen");
    EXPECT_EQ(CaptionOf(scene, "BackButton"), "Menü");
    Paste("1. e4 f6 2. d4 g5");
    EXPECT_EQ(Message(), "4 Züge eingefügt");
    Paste("1. e4 e5 2. Nf9");
    EXPECT_EQ(Message(), "2 Züge eingefügt. Angehalten bei \"Nf9\": hier kein Zug");
    Paste("1. e4 f6 2. d4 g5");
    Drag("d1", "h5");
    EXPECT_EQ(ResultText(), "Weiß gewinnt!");
    EXPECT_EQ(CaptionOf(scene, "ResetButton"), "Nochmal spielen");
}

class FlatBoardInArabic : public FlatBoard {
  protected:
    FlatBoardInArabic() : FlatBoard("ar") {}
};

// The count goes into the translated text after the lookup, which turns the table's own
// digits: the place holder has none.
TEST_F(FlatBoardInArabic, ThePastedCountFillsItsPlace) {
    Play(true, true);
    Paste("1. e4 e5 2. Nf3");
    EXPECT_EQ(Message().find("{n}"), std::string::npos) << Message();
    EXPECT_NE(Message().find('3'), std::string::npos) << Message();
}

TEST(FlatBoardCreation, EngineVsPlayerStartsTheComputerAtOnce) {
    platform::Log log;
    platform::Scene scene(&log);
    platform::HeadlessRunner runner(scene);
    platform::SceneObject& object = scene.createObject("ChessBoard");
    auto& engine = object.addComponent<ktEngine>();
    engine.SearchDepthWeak = engine.SearchDepthStrong = 1;
    engine.SearchThreads = 2;
    object.addComponent<ktChessBoardScript>(
        [](ktChessBoardScript& b) { b.Mode = Mode::EngineVsPlayer; });
    EXPECT_TRUE(engine.searching());
    const auto* board = object.getComponent<ktChessBoardScript>();
    EXPECT_TRUE(runner.runUntil(
        [&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return board->board().moves().size() == 1;
        },
        60000));
    EXPECT_FALSE(board->whiteTurnToMove);
}

}  // namespace varnel::app::board2d
