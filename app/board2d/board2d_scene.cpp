#include "app/board2d/board2d_scene.hpp"

#include <string>

#include "app/board2d/board2d_geometry.hpp"
#include "app/board2d/board2d_sprites.hpp"
#include "app/board2d/board_view.hpp"
#include "app/scene/scene_parts.hpp"
#include "app/sounds/sound_synth.hpp"
#include "chess/ai/engine/ktEngine.h"
#include "chess/board2d/ktChessBoardScript.h"
#include "chess/board2d/ktChessPieceScript.h"
#include "chess/board2d/ktGameOverScript.h"
#include "chess/board2d/ktMenuScript.h"
#include "chess/board2d/ktSquareScript.h"
#include "chess/logic/ktGlobal.h"
#include "platform/core/camera.hpp"
#include "platform/core/collider.hpp"
#include "platform/core/mesh.hpp"

namespace varnel::app::board2d {
namespace {

using platform::Color;
using platform::SceneObject;
using platform::Vec2;

constexpr Color kLight{0.93f, 0.86f, 0.72f, 1.0f};
constexpr Color kDark{0.62f, 0.45f, 0.31f, 1.0f};
constexpr Color kPanel{0.07f, 0.08f, 0.1f, 0.9f};
constexpr Color kButton{0.95f, 0.6f, 0.2f, 1.0f};
constexpr Color kButtonText{0.1f, 0.06f, 0.02f, 1.0f};
constexpr Color kText{0.95f, 0.93f, 0.88f, 1.0f};

platform::Material Unlit(Color colour) {
    platform::Material m;
    m.color = colour;
    m.unlit = true;
    return m;
}

// An object showing `sprite` on `mesh` (a flat rectangle).
SceneObject& SpriteObject(platform::Scene& scene, std::string name, SceneObject& parent,
                          std::shared_ptr<const platform::Mesh> mesh,
                          std::shared_ptr<const platform::Sprite> sprite) {
    SceneObject& object =
        meshObject(scene, std::move(name), &parent, std::move(mesh), Unlit({1, 1, 1, 1}), false);
    object.getComponent<platform::MeshRenderer>()->texture = std::move(sprite);
    return object;
}

platform::Text& Label(platform::Scene& scene, SceneObject& parent, const char* name,
                      const std::string& text, float size, Color colour) {
    platform::Text& t = fillingText(scene, name, parent, size, 12);
    t.setText(text);
    t.color = colour;
    return t;
}

platform::Canvas& CanvasOn(platform::Scene& scene, const char* name, SceneObject* parent,
                           int order) {
    SceneObject& object = scene.createObject(name, parent);
    auto& canvas = object.addComponent<platform::Canvas>();
    canvas.sortOrder = order;
    return canvas;
}

platform::Button& ButtonAt(platform::Scene& scene, SceneObject& parent, const char* name,
                           const char* text, Vec2 anchor, Vec2 position, Vec2 size = {140, 48}) {
    SceneObject& object = scene.createObject(name, &parent);
    anchoredRect(object, anchor, position, size);
    object.addComponent<platform::Image>().color = kButton;
    Label(scene, object, "Label", text, 22, kButtonText);
    return object.addComponent<platform::Button>();
}

platform::Toggle& ToggleAt(platform::Scene& scene, SceneObject& parent, const char* name,
                           const char* text, float y) {
    SceneObject& object = scene.createObject(name, &parent);
    anchoredRect(object, {0.5f, 1.0f}, {0, y}, {360, 44});
    object.addComponent<platform::Image>().color = {1, 1, 1, 0.08f};
    SceneObject& box = scene.createObject("Box", &object);
    anchoredRect(box, {0, 0.5f}, {28, 0}, {30, 30});
    box.addComponent<platform::Image>().color = {1, 1, 1, 0.85f};
    SceneObject& check = scene.createObject("Check", &box);
    anchoredRect(check, {0.5f, 0.5f}, {0, 0}, {18, 18});
    auto& mark = check.addComponent<platform::Image>();
    mark.color = {0.9f, 0.5f, 0.1f, 1};
    platform::Text& label = Label(scene, object, "Label", text, 22, kText);
    label.align = platform::TextAlign::Left;
    label.object().getComponent<platform::UiRect>()->anchoredPosition = {56, 0};
    auto& toggle = object.addComponent<platform::Toggle>();
    toggle.graphic = &mark;
    toggle.setIsOn(true, false);
    return toggle;
}

platform::Slider& DifficultySliderAt(platform::Scene& scene, SceneObject& parent, float y) {
    SceneObject& object = scene.createObject("DifficultySlider", &parent);
    anchoredRect(object, {0.5f, 1.0f}, {0, y}, {300, 16});
    object.addComponent<platform::Image>().color = {1, 1, 1, 0.18f};
    SceneObject& fill = scene.createObject("Fill", &object);
    auto& fillRect = anchoredRect(fill, {0, 0}, {0, 0}, {0, 0});
    fillRect.anchorMax = {0, 1};
    fillRect.pivot = {0, 0.5f};
    fill.addComponent<platform::Image>().color = kButton;
    SceneObject& handle = scene.createObject("Handle", &object);
    auto& handleRect = anchoredRect(handle, {0, 0.5f}, {0, 0}, {26, 34});
    handle.addComponent<platform::Image>().color = kText;
    SceneObject& caption = scene.createObject("Caption", &object);
    anchoredRect(caption, {0.5f, 1.0f}, {0, 26}, {300, 30});
    Label(scene, caption, "DifficultyText", "", 20, kText);
    auto& slider = object.addComponent<platform::Slider>();
    slider.minValue = 1;
    slider.maxValue = 3;
    slider.wholeNumbers = true;
    slider.fill = &fillRect;
    slider.handle = &handleRect;
    slider.setValue(2, false);
    return slider;
}

void AddSquares(platform::Scene& scene, SceneObject& picture) {
    const auto mesh =
        std::make_shared<platform::Mesh>(platform::meshes::sprite({kSquare, kSquare}));
    for (int i = 0; i < 64; ++i) {
        const int row = i / 8, column = i % 8;
        const std::string name(ktGlobal::SquareNames[static_cast<std::size_t>(i)]);
        SceneObject& square = meshObject(scene, name, &picture, mesh,
                                         Unlit((row + column) % 2 == 0 ? kLight : kDark), false);
        square.transform().setLocalPosition({-1.75f + kSquare * static_cast<float>(column),
                                             1.75f - kSquare * static_cast<float>(row), 0});
        // Behind the pieces, so a press on a piece goes to the piece.
        auto& collider = square.addComponent<platform::Collider>();
        collider.size = {kSquare, kSquare, 0.01f};
        collider.center = {0, 0, 0.05f};
        square.addComponent<ktSquareScript>().uniqueName = name;
    }
}

void AddPieces(platform::Scene& scene, SceneObject& picture) {
    const auto mesh =
        std::make_shared<platform::Mesh>(platform::meshes::sprite({kSquare, kSquare}));
    for (int i = 0; i < 32; ++i) {
        SceneObject& piece =
            SpriteObject(scene, "Piece" + std::to_string(i), picture, mesh, pieceSprites().front());
        piece.addComponent<platform::Collider>().size = {kSquare * 0.9f, kSquare * 0.9f, 0.01f};
        piece.addComponent<ktChessPieceScript>().sprites = pieceSprites();
    }
}

// The buttons beside the board, the computer's progress bar and the message line.
void AddControls(platform::Scene& scene, SceneObject& board, ktEngine& engine,
                 platform::Text*& message, BoardView& view) {
    platform::Canvas& canvas = CanvasOn(scene, "BoardCanvas", &board, 0);
    SceneObject& panel = scene.createObject("BoardButtons", &canvas.object());
    view.panel = &anchoredRect(panel, {0, 0.5f}, {120, 0}, {0, 0});
    struct Entry {
        const char* name;
        const char* text;
    };
    for (const Entry& e : {Entry{"RevertButton", "Take back"}, Entry{"FlipButton", "Flip"},
                           Entry{"SuggestButton", "Hint"}, Entry{"BackButton", "Menu"}}) {
        platform::Button& b = ButtonAt(scene, panel, e.name, e.text, {0.5f, 0.5f}, {0, 0});
        view.controls.push_back(b.object().getComponent<platform::UiRect>());
    }
    SceneObject& frame = scene.createObject("ThinkingFrame", &panel);
    view.bar = &anchoredRect(frame, {0.5f, 0.5f}, {0, 0}, {140, 14});
    frame.addComponent<platform::Image>().color = {1, 1, 1, 0.2f};
    SceneObject& bar = scene.createObject("ThinkingBar", &frame);
    auto& barRect = anchoredRect(bar, {0, 0}, {0, 0}, {0, 0});
    barRect.anchorMax = {1, 1};
    auto& fill = bar.addComponent<platform::Image>();
    fill.color = kButton;
    fill.fillMethod = platform::FillMethod::Horizontal;
    engine.thinkingBar = &fill;
    engine.thinkingFrame = &frame;
    frame.setActive(false);

    SceneObject& toast = scene.createObject("Message", &canvas.object());
    anchoredRect(toast, {0.5f, 1.0f}, {0, -34}, {700, 44});
    toast.addComponent<platform::Image>().color = kPanel;
    message = &Label(scene, toast, "MessageText", "", 20, kText);
    toast.setActive(false);
}

}  // namespace

void buildBoard2dScene(platform::Scene& scene) {
    scene.environment().background = {0.15f, 0.16f, 0.18f, 1};
    SceneObject& cameraObject = scene.createObject("Board2dCamera");
    auto& camera = cameraObject.addComponent<platform::Camera>();
    camera.orthographic = true;
    camera.orthographicSize = 2.55f;
    camera.nearClip = 0.1f;
    camera.farClip = 20.0f;
    cameraObject.transform().setPosition({0, 0, -10});
    buildMenu(scene);
}

platform::SceneObject& buildMenu(platform::Scene& scene) {
    platform::Canvas& canvas = CanvasOn(scene, "Board2dMenu", nullptr, 5);
    SceneObject& root = canvas.object();
    SceneObject& panel = scene.createObject("MenuPanel", &root);
    anchoredRect(panel, {0.5f, 0.5f}, {0, 0}, {440, 480});
    panel.addComponent<platform::Image>().color = kPanel;
    SceneObject& title = scene.createObject("Title", &panel);
    anchoredRect(title, {0.5f, 1.0f}, {0, -44}, {400, 50});
    Label(scene, title, "TitleText", "Varnel", 38, {1, 0.82f, 0.5f, 1});

    auto& menu = root.addComponent<ktMenuScript>();
    menu.HumanAsWhite = &ToggleAt(scene, panel, "HumanAsWhite", "Human plays White", -110);
    menu.HumanAsBlack = &ToggleAt(scene, panel, "HumanAsBlack", "Human plays Black", -162);
    menu.HumanAsBlack->setIsOn(false, false);
    SceneObject& mode = scene.createObject("ModeText", &panel);
    anchoredRect(mode, {0.5f, 1.0f}, {0, -212}, {400, 36});
    menu.ModeDisplayText = &Label(scene, mode, "Text", "", 24, {1, 0.82f, 0.5f, 1});
    menu.DifficultySlider = &DifficultySliderAt(scene, panel, -300);
    menu.ChessBoard = buildBoard;
    ButtonAt(scene, panel, "PlayButton", "Play", {0.5f, 0}, {-80, 56}, {140, 52})
        .onClick.add([&menu] { menu.Play(); });
    ButtonAt(scene, panel, "QuitButton", "Quit", {0.5f, 0}, {80, 56}, {140, 52})
        .onClick.add([&menu] { menu.Quit(); });
    return root;
}

platform::SceneObject& buildBoard(platform::Scene& scene) {
    SceneObject& board = scene.createObject("ChessBoard");
    SceneObject& picture = scene.createObject("BoardPicture", &board);
    SceneObject& frame = SpriteObject(
        scene, "Border", picture,
        std::make_shared<platform::Mesh>(platform::meshes::sprite({kBorderSide, kBorderSide})),
        borderSprite(false));
    frame.transform().setLocalPosition({0, 0, 0.1f});
    AddSquares(scene, picture);
    AddPieces(scene, picture);
    auto& engine = board.addComponent<ktEngine>();
    auto& view = board.addComponent<BoardView>();
    view.camera = scene.findObjectOfType<platform::Camera>();
    platform::Text* message = nullptr;
    AddControls(scene, board, engine, message, view);

    auto& script = board.addComponent<ktChessBoardScript>([&](ktChessBoardScript& b) {
        b.moveSound = sounds::boardMove();
        b.checkSound = sounds::checkChime();
        b.winSound = sounds::win();
        b.loseSound = sounds::lose();
        b.borderUnflipped = frame.getComponent<platform::MeshRenderer>()->texture;
        b.borderFlipped = borderSprite(true);
        b.flipTarget = &picture;
        b.border = frame.getComponent<platform::MeshRenderer>();
        b.messageText = message;
        b.messageBox = message->object().parent();
        b.gameOverScreen = buildGameOverPanel;
        b.mainMenu = buildMenu;
        b.Mode = ktChessBoardScript::BoardMode::PlayerVsEngine;
    });
    auto bind = [&](const char* name, void (ktChessBoardScript::*action)()) {
        board.findDescendant(name)->getComponent<platform::Button>()->onClick.add(
            [&script, action] { (script.*action)(); });
    };
    bind("RevertButton", &ktChessBoardScript::RevertLastMove);
    bind("FlipButton", &ktChessBoardScript::FlipBoard);
    bind("SuggestButton", &ktChessBoardScript::SuggestMove);
    bind("BackButton", &ktChessBoardScript::MainMenu);
    view.fit();  // so that the squares are where they will be drawn from the first frame on
    return board;
}

platform::SceneObject& buildGameOverPanel(platform::Scene& scene) {
    platform::Canvas& canvas = CanvasOn(scene, "GameOverPanel", nullptr, 10);
    SceneObject& panel = scene.createObject("Panel", &canvas.object());
    anchoredRect(panel, {0.5f, 0.5f}, {0, 0}, {440, 210});
    panel.addComponent<platform::Image>().color = kPanel;
    SceneObject& result = scene.createObject("Result", &panel);
    anchoredRect(result, {0.5f, 1.0f}, {0, -56}, {400, 60});
    auto& script = canvas.object().addComponent<ktGameOverScript>();
    script.displayText = &Label(scene, result, "ResultText", "", 40, {1, 0.82f, 0.5f, 1});
    script.resetButton =
        &ButtonAt(scene, panel, "ResetButton", "Play again", {0.5f, 0}, {-90, 52}, {160, 52});
    script.menuButton =
        &ButtonAt(scene, panel, "MenuButton", "Menu", {0.5f, 0}, {90, 52}, {160, 52});
    return canvas.object();
}

}  // namespace varnel::app::board2d
