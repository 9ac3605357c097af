/*
 * Builds the flat board's scene objects in code and wires them to the chess scripts. Setting up
 * the scene makes the localization, the camera and the menu, in that order, because the menu looks
 * the localization up while it is built. The board and the game-over panel come later: the scripts
 * are handed the building functions themselves, the menu gets the one for the board, and the board
 * gets those for the game-over panel and a new menu. The scripts hold plain pointers to the
 * widgets made here, so a widget must live as long as the script that was given it.
 */
#include "app/board2d/board2d_scene.hpp"

#include <string>

#include "app/board2d/board2d_geometry.hpp"
#include "app/board2d/board2d_sprites.hpp"
#include "app/board2d/board_view.hpp"
#include "app/scene/scene_parts.hpp"
#include "app/sounds/sound_synth.hpp"
#include "app/style/widgets.hpp"
#include "chess/ai/engine/ktEngine.h"
#include "chess/board2d/ktChessBoardScript.h"
#include "chess/board2d/ktChessPieceScript.h"
#include "chess/board2d/ktGameOverScript.h"
#include "chess/board2d/ktMenuScript.h"
#include "chess/board2d/ktSquareScript.h"
#include "chess/logic/ktGlobal.h"
#include "game/localization/Localization.h"
#include "platform/core/camera.hpp"
#include "platform/core/collider.hpp"
#include "platform/core/mesh.hpp"

namespace varnel::app::board2d {
namespace {

using platform::Color;
using platform::SceneObject;
using platform::Vec2;

// The squares' colours; the controls take theirs from the interface's style.
constexpr Color kLight{0.93f, 0.86f, 0.72f, 1.0f};
constexpr Color kDark{0.62f, 0.45f, 0.31f, 1.0f};
namespace colour = style::colour;
namespace type = style::type;
using style::Kind;

// Sizes include the shadow's rim round each surface.
constexpr Vec2 kButtonSize{154, 62};
// Heights in the menu count down from the panel's top edge, except the two buttons, which count up
// from the bottom. With 494 in all, the slider at -314 is 180 above the bottom and the buttons are
// at 60. A taller row or a new one needs this size changed too.
constexpr Vec2 kMenuSize{454, 494};
constexpr Vec2 kGameOverSize{454, 224};

// The board's texts in the scene's language, when it has a localization.
ktTranslate Translator(platform::Scene& scene) {
    // The function returned keeps a plain pointer to the localization, so it must not be called
    // after that component is gone. Without a localization it is empty, which is why the texts
    // here go through ktText with an English wording beside the key.
    auto* localization = scene.findObjectOfType<game::Localization>();
    if (localization == nullptr) return {};
    return [localization](const std::string& key) { return localization->GetTextValue(key); };
}

// Nothing built for the flat board is a light, so its materials are marked unlit and do not depend
// on one.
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
    // The renderer is used unchecked: meshObject has to have put one on the object. The sprite is
    // shared, so many objects can show one picture.
    object.getComponent<platform::MeshRenderer>()->texture = std::move(sprite);
    return object;
}

// The text takes its room from the parent. A caller that wants it in a certain place first makes
// an object with that rectangle and passes it as the parent, as the titles and captions below do.
platform::Text& Label(platform::Scene& scene, SceneObject& parent, const char* name,
                      const std::string& text, float size, Color colour) {
    platform::Text& t = fillingText(scene, name, parent, size, 12);
    t.setText(text);
    t.color = colour;
    return t;
}

// The orders in use are 0 for the board's controls, 5 for the menu and 10 for the game-over panel,
// so how they stack does not hang on which was created first.
platform::Canvas& CanvasOn(platform::Scene& scene, const char* name, SceneObject* parent,
                           int order) {
    SceneObject& object = scene.createObject(name, parent);
    auto& canvas = object.addComponent<platform::Canvas>();
    canvas.sortOrder = order;
    return canvas;
}

// The name matters as well as the caption: buildBoard finds the board's buttons again by it. The
// caption is translated and cannot serve for that.
platform::Button& ButtonAt(platform::Scene& scene, SceneObject& parent, const char* name,
                           const std::string& text, Vec2 anchor, Vec2 position,
                           Kind kind = Kind::Secondary, Vec2 size = kButtonSize) {
    platform::Button& button =
        style::button(scene, name, parent, anchor, position, size, kind, type::kLabel);
    style::captionOf(button).setText(text);
    return button;
}

SceneObject& Panel(platform::Scene& scene, const char* name, SceneObject& parent, Vec2 size) {
    SceneObject& panel = scene.createObject(name, &parent);
    // The rectangle and its surface picture get the same size, rim included, so the picture is not
    // stretched.
    anchoredRect(panel, {0.5f, 0.5f}, {0, 0}, size);
    style::surfaceImage(panel, size, {colour::kPanel, colour::kEdge});
    return panel;
}

platform::Toggle& ToggleAt(platform::Scene& scene, SceneObject& parent, const char* name,
                           const std::string& text, float y) {
    // The whole row is the toggle, not just the box, so a press on the label counts too. The box
    // and its mark are no raycast targets and leave the press to the row.
    const Vec2 size{374, 58}, boxSize{44, 44};
    SceneObject& object = scene.createObject(name, &parent);
    anchoredRect(object, {0.5f, 1.0f}, {0, y}, size);
    auto& toggle = object.addComponent<platform::Toggle>();
    SceneObject& box = scene.createObject("Box", &object);
    anchoredRect(box, {0, 0.5f}, {28, 0}, boxSize);
    style::surfaceImage(box, boxSize, {colour::kField, colour::kFieldEdge, 6.0f}).raycastTarget =
        false;
    SceneObject& check = scene.createObject("Check", &box);
    // A surface's size includes the shadow's rim on both sides, so the rim is added twice to leave
    // a visible mark 18 wide.
    const Vec2 markSize{18.0f + 2.0f * style::kRim, 18.0f + 2.0f * style::kRim};
    anchoredRect(check, {0.5f, 0.5f}, {0, 0}, markSize);
    auto& mark = check.addComponent<platform::Image>();
    mark.sprite = style::surface(markSize, {colour::kAccent, colour::kNone, 4.0f});
    mark.raycastTarget = false;
    platform::Text& label = Label(scene, object, "Label", text, type::kLabel, colour::kText);
    label.align = platform::TextAlign::Left;
    // From beside the box to the body's right end: a long translation shrinks within it.
    auto& room = *label.object().getComponent<platform::UiRect>();
    // With the pivot on the left edge the label starts 56 from the row's left whatever its width.
    // The size is relative to the row: 374 - 56 - 10 leaves 308, less the rim, so the text ends 10
    // short of the visible body.
    room.pivot = {0.0f, 0.5f};
    room.anchoredPosition = {56, 0};
    room.sizeDelta = {-56.0f - style::kRim - 10.0f, 0};
    style::lookFor(object, toggle, size, {{colour::kField, colour::kNone}}, &label);
    toggle.graphic = &mark;
    // Each toggle starts on; buildMenu then switches the one for Black off, so a new menu has the
    // human playing White.
    toggle.setIsOn(true, false);
    return toggle;
}

platform::Slider& DifficultySliderAt(platform::Scene& scene, SceneObject& parent, float y) {
    const Vec2 size{300, 30}, handleSize{40, 48};
    SceneObject& object = scene.createObject("DifficultySlider", &parent);
    anchoredRect(object, {0.5f, 1.0f}, {0, y}, size);
    auto& slider = object.addComponent<platform::Slider>();
    // The track, a pill inside the slider's rectangle.
    const style::Look track{colour::kTrack, colour::kNone, 8.0f};
    style::lookFor(object, slider, size, {track});
    // The lit part is the whole pill cut at the value, under the handle, so its ends keep
    // their shape at every value.
    SceneObject& fill = scene.createObject("Fill", &object);
    // Anchors from corner to corner with no size of its own make the fill cover the slider's
    // rectangle exactly. The value then shows by how much of the image is cut off, not by resizing
    // it.
    anchoredRect(fill, {0, 0}, {0, 0}, {0, 0}).anchorMax = {1, 1};
    auto& fillImage = fill.addComponent<platform::Image>();
    fillImage.fillMethod = platform::FillMethod::Horizontal;
    style::lookFor(fill, slider, size, {{colour::kAccent, colour::kNone, track.radius}});
    fillImage.raycastTarget = false;
    SceneObject& handle = scene.createObject("Handle", &object);
    auto& handleRect = anchoredRect(handle, {0, 0.5f}, {0, 0}, handleSize);
    // This look must be set up before the caption is made: the caption is hooked to the
    // ControlLook on the handle, which is fetched without a check.
    style::lookFor(handle, slider, handleSize, {{colour::kText, colour::kNone, 10.0f}});
    SceneObject& caption = scene.createObject("Caption", &object);
    anchoredRect(caption, {0.5f, 1.0f}, {0, 26}, {300, 30});
    // The caption dims with the handle while the slider is off.
    handle.getComponent<style::ControlLook>()->caption =
        &Label(scene, caption, "DifficultyText", "", type::kSmall, colour::kText);
    // Whole steps from 1 to 3 give three levels, and the slider starts on the middle one.
    slider.minValue = 1;
    slider.maxValue = 3;
    slider.wholeNumbers = true;
    slider.fillImage = &fillImage;
    slider.handle = &handleRect;
    slider.setValue(2, false);
    return slider;
}

void AddSquares(platform::Scene& scene, SceneObject& picture) {
    // One mesh serves all 64 squares; they differ in material, place and name.
    const auto mesh =
        std::make_shared<platform::Mesh>(platform::meshes::sprite({kSquare, kSquare}));
    for (int i = 0; i < 64; ++i) {
        // Index 0 is the top left square and the index runs along each row, so SquareNames must be
        // in that order. Index 10 gives row 1, column 2: the sum 3 is odd, so the square is dark,
        // and it lies at x -0.75, y 1.25.
        const int row = i / 8, column = i % 8;
        const std::string name(ktGlobal::SquareNames[static_cast<std::size_t>(i)]);
        SceneObject& square = meshObject(scene, name, &picture, mesh,
                                         Unlit((row + column) % 2 == 0 ? kLight : kDark), false);
        // The 1.75 is three and a half squares of 0.5, which centres the eight rows and columns on
        // the picture's origin. It does not follow kSquare, so a new square size needs it changed
        // as well.
        square.transform().setLocalPosition({-1.75f + kSquare * static_cast<float>(column),
                                             1.75f - kSquare * static_cast<float>(row), 0});
        // Behind the pieces, so a press on a piece goes to the piece.
        auto& collider = square.addComponent<platform::Collider>();
        // The camera stands at z -10 and looks towards larger z, so a centre at 0.05 puts this
        // thin box farther away than one at 0.
        collider.size = {kSquare, kSquare, 0.01f};
        collider.center = {0, 0, 0.05f};
        square.addComponent<ktSquareScript>().uniqueName = name;
    }
}

void AddPieces(platform::Scene& scene, SceneObject& picture) {
    const auto mesh =
        std::make_shared<platform::Mesh>(platform::meshes::sprite({kSquare, kSquare}));
    // A chess game never has more than 32 pieces, since a promotion replaces a pawn. The objects
    // are all made alike, with the first picture and no place of their own; each carries the whole
    // list of pictures for its script.
    for (int i = 0; i < 32; ++i) {
        SceneObject& piece =
            SpriteObject(scene, "Piece" + std::to_string(i), picture, mesh, pieceSprites().front());
        // The box is 0.45 wide on a square of 0.5, so a press within 0.025 of the square's edge
        // misses the piece and can reach the square behind it.
        piece.addComponent<platform::Collider>().size = {kSquare * 0.9f, kSquare * 0.9f, 0.01f};
        piece.addComponent<ktChessPieceScript>().sprites = pieceSprites();
    }
}

// The buttons beside the board, the computer's progress bar and the message line.
void AddControls(platform::Scene& scene, SceneObject& board, ktEngine& engine,
                 platform::Text*& message, BoardView& view) {
    platform::Canvas& canvas = CanvasOn(scene, "BoardCanvas", &board, 0);
    SceneObject& panel = scene.createObject("BoardButtons", &canvas.object());
    // The panel has no size and its buttons are all made at its centre. Their rectangles go to the
    // BoardView, whose fit() buildBoard calls once everything is in place.
    view.panel = &anchoredRect(panel, {0, 0.5f}, {120, 0}, {0, 0});
    struct Entry {
        const char* name;
        const char* key;
        const char* english;
    };
    const ktTranslate translate = Translator(scene);
    // The names must match those buildBoard binds to actions, and the order here is the order in
    // which the view receives the controls.
    for (const Entry& e :
         {Entry{"RevertButton", "take back", "Take back"}, Entry{"FlipButton", "flip", "Flip"},
          Entry{"SuggestButton", "hint", "Hint"}, Entry{"BackButton", "menu", "Menu"}}) {
        platform::Button& b = ButtonAt(scene, panel, e.name, ktText(translate, e.key, e.english),
                                       {0.5f, 0.5f}, {0, 0});
        view.controls.push_back(b.object().getComponent<platform::UiRect>());
    }
    // As wide as a button, with a body 14 high inside the rim; the corner radius of 7 below is
    // half of that, which rounds the ends fully.
    const Vec2 trackSize{kButtonSize.x, 14.0f + 2.0f * style::kRim};
    SceneObject& frame = scene.createObject("ThinkingFrame", &panel);
    view.bar = &anchoredRect(frame, {0.5f, 0.5f}, {0, 0}, trackSize);
    style::surfaceImage(frame, trackSize, {colour::kTrack, colour::kNone, 7.0f});
    SceneObject& bar = scene.createObject("ThinkingBar", &frame);
    auto& barRect = anchoredRect(bar, {0, 0}, {0, 0}, {0, 0});
    barRect.anchorMax = {1, 1};
    auto& fill = bar.addComponent<platform::Image>();
    fill.sprite = style::surface(trackSize, {colour::kAccent, colour::kNone, 7.0f});
    fill.fillMethod = platform::FillMethod::Horizontal;
    // The engine gets the fill and its frame separately. The bar is a child of the frame, so
    // switching the frame off hides both, as it is until the engine has use for it.
    engine.thinkingBar = &fill;
    engine.thinkingFrame = &frame;
    frame.setActive(false);

    SceneObject& toast = scene.createObject("Message", &canvas.object());
    const Vec2 toastSize{714, 58};
    anchoredRect(toast, {0.5f, 1.0f}, {0, -38}, toastSize);
    style::surfaceImage(toast, toastSize, {colour::kPanel, colour::kEdge});
    message = &Label(scene, toast, "MessageText", "", type::kSmall, colour::kText);
    // Switched off once its text exists; buildBoard hands this box to the board script along with
    // the text inside it.
    toast.setActive(false);
}

}  // namespace

void buildBoard2dScene(platform::Scene& scene, const std::string& dataFolder,
                       const std::string& language) {
    // With no data folder there is no localization, and Translator returns an empty function.
    if (!dataFolder.empty()) {
        scene.createObject("Localization")
            .addComponent<game::Localization>(platform::DataFiles(dataFolder), language);
    }
    scene.environment().background = {0.15f, 0.16f, 0.18f, 1};
    SceneObject& cameraObject = scene.createObject("Board2dCamera");
    auto& camera = cameraObject.addComponent<platform::Camera>();
    camera.orthographic = true;
    // The border picture reaches 2.4 from the centre, half of 4.8, so 2.55 as half the visible
    // height leaves a margin of 0.15 above and below.
    camera.orthographicSize = 2.55f;
    camera.nearClip = 0.1f;
    camera.farClip = 20.0f;
    // From here the clip distances cover z from -9.9 to 10, with the board near 0 well inside.
    cameraObject.transform().setPosition({0, 0, -10});
    buildMenu(scene);
}

platform::SceneObject& buildMenu(platform::Scene& scene) {
    platform::Canvas& canvas = CanvasOn(scene, "Board2dMenu", nullptr, 5);
    SceneObject& root = canvas.object();
    SceneObject& panel = Panel(scene, "MenuPanel", root, kMenuSize);
    SceneObject& title = scene.createObject("Title", &panel);
    anchoredRect(title, {0.5f, 1.0f}, {0, -52}, {400, 56});
    Label(scene, title, "TitleText", "Varnel", type::kTitle, colour::kTitle);

    // The script sits on the root and the buttons below it, so the menu that their handlers refer
    // to goes together with them.
    auto& menu = root.addComponent<ktMenuScript>();
    // Must be set before the first call of the text helper below, which reads it each time.
    menu.Translate = Translator(scene);
    const auto text = [&menu](const char* key, const char* english) {
        return ktText(menu.Translate, key, english);
    };
    menu.HumanAsWhite = &ToggleAt(scene, panel, "HumanAsWhite",
                                  text("human plays white", "Human plays White"), -118);
    menu.HumanAsBlack = &ToggleAt(scene, panel, "HumanAsBlack",
                                  text("human plays black", "Human plays Black"), -176);
    menu.HumanAsBlack->setIsOn(false, false);
    SceneObject& mode = scene.createObject("ModeText", &panel);
    anchoredRect(mode, {0.5f, 1.0f}, {0, -226}, {400, 36});
    menu.ModeDisplayText = &Label(scene, mode, "Text", "", type::kLabel, colour::kTitle);
    menu.DifficultySlider = &DifficultySliderAt(scene, panel, -314);
    // The function is handed over, not called: no board exists until the script asks for one.
    menu.ChessBoard = buildBoard;
    ButtonAt(scene, panel, "PlayButton", text("play", "Play"), {0.5f, 0}, {-80, 60}, Kind::Primary)
        .onClick.add([&menu] { menu.Play(); });
    ButtonAt(scene, panel, "QuitButton", text("quit", "Quit"), {0.5f, 0}, {80, 60})
        .onClick.add([&menu] { menu.Quit(); });
    return root;
}

platform::SceneObject& buildBoard(platform::Scene& scene) {
    SceneObject& board = scene.createObject("ChessBoard");
    // The squares, pieces and border hang from this inner object, while the buttons' canvas hangs
    // from the board itself. Flipping targets the picture, so the controls are not turned with it.
    SceneObject& picture = scene.createObject("BoardPicture", &board);
    SceneObject& frame = SpriteObject(
        scene, "Border", picture,
        std::make_shared<platform::Mesh>(platform::meshes::sprite({kBorderSide, kBorderSide})),
        borderSprite(false));
    // Farther from the camera than the squares at 0, so the border does not cover them.
    frame.transform().setLocalPosition({0, 0, 0.1f});
    AddSquares(scene, picture);
    AddPieces(scene, picture);
    SceneObject& backing =
        meshObject(scene, "BlackCapturedBacking", &picture,
                   std::make_shared<platform::Mesh>(platform::meshes::sprite({1.0f, 1.0f})),
                   Unlit(kLight), false);
    backing.setActive(false);
    // The engine and the view come before AddControls, which stores pointers to the bar and the
    // buttons in them.
    auto& engine = board.addComponent<ktEngine>();
    auto& view = board.addComponent<BoardView>();
    // Relies on buildBoard2dScene having made the camera before any board is built.
    view.camera = scene.findObjectOfType<platform::Camera>();
    platform::Text* message = nullptr;
    AddControls(scene, board, engine, message, view);

    // The setup refers to local variables, so it has to run before this function returns.
    // AddControls has to come first, because the setup follows the message pointer to find its
    // box.
    auto& script = board.addComponent<ktChessBoardScript>([&](ktChessBoardScript& b) {
        b.moveSound = sounds::boardMove();
        b.checkSound = sounds::checkChime();
        b.winSound = sounds::win();
        b.loseSound = sounds::lose();
        b.borderUnflipped = frame.getComponent<platform::MeshRenderer>()->texture;
        b.borderFlipped = borderSprite(true);
        b.flipTarget = &picture;
        b.blackCapturedBacking = &backing;
        b.border = frame.getComponent<platform::MeshRenderer>();
        b.messageText = message;
        b.messageBox = message->object().parent();
        b.gameOverScreen = buildGameOverPanel;
        b.mainMenu = buildMenu;
        b.Mode = ktChessBoardScript::BoardMode::PlayerVsEngine;
        b.translate = Translator(scene);
    });
    // The name is looked up without a check, so a button renamed in AddControls must be renamed
    // here too. The handler refers to the script component itself, not to a local variable, and so
    // stays valid after this function returns; the action is copied.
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
    SceneObject& panel = Panel(scene, "Panel", canvas.object(), kGameOverSize);
    canvas.object().addComponent<OverBoard>().panel = panel.getComponent<platform::UiRect>();
    SceneObject& result = scene.createObject("Result", &panel);
    anchoredRect(result, {0.5f, 1.0f}, {0, -62}, {400, 60});
    // The result and reason texts start empty; the script gets pointers to both so that they can
    // be filled in once the outcome is known.
    auto& script = canvas.object().addComponent<ktGameOverScript>();
    script.displayText = &Label(scene, result, "ResultText", "", type::kHeading, colour::kTitle);
    SceneObject& reason = scene.createObject("Reason", &panel);
    anchoredRect(reason, {0.5f, 1.0f}, {0, -112}, {400, 32});
    script.reasonText = &Label(scene, reason, "ReasonText", "", type::kSmall, colour::kText);
    // Placed at -106 and 106, the buttons are 212 apart, so a width of 204 leaves 8 between them.
    const Vec2 wide{204, 66};
    const ktTranslate translate = Translator(scene);
    // Unlike the menu's buttons these get no handler here; the script receives them and the
    // actions are left to be attached.
    script.resetButton =
        &ButtonAt(scene, panel, "ResetButton", ktText(translate, "play again", "Play again"),
                  {0.5f, 0}, {-106, 58}, Kind::Primary, wide);
    script.menuButton = &ButtonAt(scene, panel, "MenuButton", ktText(translate, "menu", "Menu"),
                                  {0.5f, 0}, {106, 58}, Kind::Secondary, wide);
    // The canvas object is the root of the whole panel, so whoever receives it can remove
    // everything at once.
    return canvas.object();
}

}  // namespace varnel::app::board2d
