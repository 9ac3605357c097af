/*
 * Builds the hidden emoji controls and leaves the game holding pointers to them. Button 0 is the
 * toggle and each later button carries one sprite, so a press reaches the game as a plain index.
 * The sprite list is stored in the game first, because it then supplies both the pictures and the
 * number of buttons.
 */
#include "app/match/emoji_scene.hpp"

#include <string>

#include "app/match/emoji_sprites.hpp"
#include "app/scene/scene_parts.hpp"
#include "app/style/widgets.hpp"

namespace varnel::app {
namespace {

constexpr float kButtonSize = 72.0f;  // with the shadow's rim
constexpr float kButtonStep = 72.0f;
constexpr float kBubbleSize = 128.0f;

platform::SceneObject& emojiButton(platform::Scene& scene, platform::SceneObject& canvas,
                                   game::Game& game, int index,
                                   std::shared_ptr<const platform::Sprite> picture) {
    const std::string name = index == 0 ? "EmojiToggle" : "Emoji" + std::to_string(index - 1);
    platform::SceneObject& o = scene.createObject(name, &canvas);
    const platform::Vec2 size{kButtonSize, kButtonSize};
    // The row grows leftwards from the toggle: index 0 sits at x = -50 from the right edge, index
    // 1 at -122, index 2 at -194.
    anchoredRect(o, {1.0f, 0.0f}, {-50.0f - kButtonStep * index, 50.0f}, size);
    auto& button = o.addComponent<platform::Button>();
    // The game is captured by reference, so it must outlive the button.
    button.onClick.add([&game, index] { game.EmojiButtonPressed(index); });
    // A round glassy backing so that the row reads as buttons over the table.
    style::lookFor(o, button, size,
                   {{style::colour::kQuiet, style::colour::kFieldEdge, kButtonSize / 2}});
    platform::SceneObject& icon = scene.createObject("Icon", &o);
    const float inner = kButtonSize - 2.0f * style::kRim - 10.0f;
    anchoredRect(icon, {0.5f, 0.5f}, {0, 1}, {inner, inner});
    auto& image = icon.addComponent<platform::Image>();
    image.sprite = std::move(picture);
    image.raycastTarget = false;
    o.setActive(false);
    return o;
}

platform::UiRect& bubble(platform::Scene& scene, platform::SceneObject& canvas, bool own) {
    platform::SceneObject& o = scene.createObject(own ? "OwnEmoji" : "OpponentEmoji", &canvas);
    auto& rect = own ? anchoredRect(o, {0.0f, 0.0f}, {120, 200}, {kBubbleSize, kBubbleSize})
                     : anchoredRect(o, {1.0f, 1.0f}, {-120, -180}, {kBubbleSize, kBubbleSize});
    o.addComponent<platform::Image>().raycastTarget = false;
    // Activating a bubble is not enough to show it: its width and height also have to be scaled up
    // from zero.
    o.transform().setLocalScale({0.0f, 0.0f, 1.0f});
    o.setActive(false);
    return rect;
}

}  // namespace

void wireEmoji(platform::Scene& scene, platform::SceneObject& canvas, game::Game& game) {
    game.emojiSprites = emojiSprites();
    // The toggle borrows the first sprite, so the list must not be empty.
    game.emojiButtons.push_back(&emojiButton(scene, canvas, game, 0, game.emojiSprites[0]));
    for (std::size_t i = 0; i < game.emojiSprites.size(); ++i) {
        // Sprite i belongs to button i + 1; a pressed index k above 0 therefore means sprite k -
        // 1.
        game.emojiButtons.push_back(
            &emojiButton(scene, canvas, game, static_cast<int>(i) + 1, game.emojiSprites[i]));
    }
    game.emoji = {&bubble(scene, canvas, true), &bubble(scene, canvas, false)};
}

}  // namespace varnel::app
