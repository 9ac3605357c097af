#include "app/menu/menu_scene.hpp"

#include <functional>

#include "app/menu/menu_sprites.hpp"
#include "app/scene/scene_parts.hpp"
#include "game/menu/ClearInputField.h"
#include "game/menu/PrivacyButton.h"
#include "game/menu/PrivacyPolicy.h"
#include "platform/core/data_files.hpp"
#include "platform/core/ui.hpp"

namespace varnel::app {
namespace {

using platform::Color;
using platform::SceneObject;
using platform::Vec2;

constexpr Color kPanel{0.06f, 0.07f, 0.09f, 0.9f};
constexpr Color kEdge{0.95f, 0.62f, 0.25f, 0.35f};
constexpr Color kButton{0.16f, 0.18f, 0.22f, 0.96f};
constexpr Color kButtonEdge{0.95f, 0.62f, 0.25f, 0.6f};
constexpr Color kField{1.0f, 1.0f, 1.0f, 0.1f};
constexpr Color kFieldEdge{1.0f, 1.0f, 1.0f, 0.28f};
constexpr Color kText{0.96f, 0.94f, 0.9f, 1.0f};
constexpr Color kDim{0.96f, 0.94f, 0.9f, 0.45f};
constexpr Color kGold{1.0f, 0.78f, 0.4f, 1.0f};
constexpr Color kDark{0.1f, 0.06f, 0.02f, 1.0f};

constexpr Vec2 kPanelSize{540, 620};
constexpr Vec2 kModeButton{380, 70};
constexpr Vec2 kFieldSize{380, 60};
constexpr Vec2 kPlaySize{280, 72};

// The one UI element kinds of the menu, built the same way wherever they appear.
struct Builder {
    platform::Scene& scene;
    game::Localization& localization;

    platform::Text& text(const char* name, SceneObject& parent, Vec2 position, Vec2 size,
                         float fontSize, Color color, const std::string& value = {}) {
        SceneObject& o = scene.createObject(name, &parent);
        anchoredRect(o, {0.5f, 0.5f}, position, size);
        auto& t = o.addComponent<platform::Text>();
        t.setFontSize(fontSize);
        t.color = color;
        t.setText(value);
        return t;
    }

    platform::Image& image(SceneObject& o, const sprites::SpriteRef& sprite) {
        auto& i = o.addComponent<platform::Image>();
        i.sprite = sprite;
        return i;
    }

    // A rounded button with a caption looked up by `key`.
    SceneObject& button(const std::string& name, SceneObject& parent, Vec2 anchor, Vec2 position,
                        Vec2 size, const char* key, std::function<void()> onClick,
                        Color fill = kButton, Color edge = kButtonEdge, Color caption = kText) {
        SceneObject& o = scene.createObject(name, &parent);
        anchoredRect(o, anchor, position, size);
        image(o, sprites::roundedRect(size, 14, fill, edge, 2));
        auto& button = o.addComponent<platform::Button>();
        if (onClick) button.onClick.add(std::move(onClick));
        auto& label = fillingText(scene, "Label", o, 26, 24);
        label.color = caption;
        if (key != nullptr) label.setText(localization.GetTextValue(key));
        return o;
    }

    // A one-line text field with a placeholder.
    platform::InputField& field(const char* name, SceneObject& parent, Vec2 position,
                                float fontSize) {
        SceneObject& o = scene.createObject(name, &parent);
        anchoredRect(o, {0.5f, 0.5f}, position, kFieldSize);
        image(o, sprites::roundedRect(kFieldSize, 12, kField, kFieldEdge, 2));
        auto& input = o.addComponent<platform::InputField>();
        input.placeholder = &fillingText(scene, "Placeholder", o, fontSize, 32);
        input.placeholder->color = kDim;
        input.textView = &fillingText(scene, "Text", o, fontSize, 32);
        input.textView->color = kText;
        return input;
    }
};

// The difficulty bar: a caption and four steps of growing height; the lit part of step i is
// its child "Fill", which the menu switches.
SceneObject& difficultyBar(Builder& b, SceneObject& panel, game::Menu& menu) {
    SceneObject& bar = b.scene.createObject("Difficulty", &panel);
    anchoredRect(bar, {0.5f, 0.5f}, {0, -70}, {380, 130});
    b.text("Label", bar, {0, 44}, {380, 36}, 24, kDim);
    for (int i = 0; i < 4; ++i) {
        const Vec2 size{64, 30.0f + 14.0f * static_cast<float>(i)};
        SceneObject& step = b.scene.createObject("DifficultyButton" + std::to_string(i), &bar);
        auto& r = anchoredRect(step, {0.5f, 0.5f}, {-111.0f + 74.0f * i, -44}, size);
        r.pivot = {0.5f, 0.0f};
        b.image(step, sprites::roundedRect(size, 8, {1, 1, 1, 0.12f}));
        step.addComponent<platform::Button>().onClick.add(
            [&menu, i] { menu.DifficultyButtonPressed(i); });
        SceneObject& fill = b.scene.createObject("Fill", &step);
        auto& fr = fill.addComponent<platform::UiRect>();
        fr.anchorMin = {0, 0};
        fr.anchorMax = {1, 1};
        fr.sizeDelta = {0, 0};
        b.image(fill, sprites::roundedRect(size, 8, {0.95f, 0.55f, 0.12f, 1})).raycastTarget =
            false;
        menu.difficultyButtons.push_back(&fill);
    }
    return bar;
}

// The code keypad: the 32 code characters, delete and done. Hidden at scale 0.
platform::UiRect& keypad(Builder& b, SceneObject& panel, game::Menu& menu) {
    SceneObject& pad = b.scene.createObject("JoinCodePanel", &panel);
    auto& rect = anchoredRect(pad, {0.5f, 0.5f}, {0, -150}, {520, 316});
    b.image(pad, sprites::roundedRect({520, 316}, 16, {0.1f, 0.11f, 0.14f, 0.98f}, kEdge, 2));
    const std::string_view alphabet = game::Menu::kCodeAlphabet;
    for (std::size_t k = 0; k < alphabet.size(); ++k) {
        const int column = static_cast<int>(k % 8), row = static_cast<int>(k / 8);
        const std::string key(1, alphabet[k]);
        SceneObject& o = b.button("CodeKey" + key, pad, {0.5f, 0.5f},
                                  {-217.0f + 62.0f * column, 117.0f - 60.0f * row}, {56, 52},
                                  nullptr, [&menu, key] { menu.CodeButtonPressed(key); });
        o.findChild("Label")->getComponent<platform::Text>()->setText(key);
    }
    b.button("CodeKeyDelete", pad, {0.5f, 0.5f}, {-126, -124}, {236, 52}, "delete",
             [&menu] { menu.joinCodeInput->backspace(); });
    b.button(
        "CodeKeyDone", pad, {0.5f, 0.5f}, {126, -124}, {236, 52}, "done",
        [&menu] { menu.ShowCodePanel(false); }, {0.95f, 0.55f, 0.12f, 1}, {0, 0, 0, 0}, kDark);
    pad.transform().setLocalScale({0, 0, 0});
    return rect;
}

// The waiting panel of the online set-up: the animated icon and the message line.
SceneObject& waitingPanel(Builder& b, SceneObject& panel, game::Menu& menu) {
    SceneObject& waiting = b.scene.createObject("WaitingPanel", &panel);
    anchoredRect(waiting, {0.5f, 0.5f}, {0, -40}, {500, 330});
    b.image(waiting, sprites::roundedRect({500, 330}, 16, {0.1f, 0.11f, 0.14f, 0.98f}));
    SceneObject& icon = b.scene.createObject("WaitingIcon", &waiting);
    anchoredRect(icon, {0.5f, 0.5f}, {0, 80}, {96, 96});
    menu.waitingIcon = &b.image(icon, menu.waitingSprites[0]);
    menu.waitingIcon->raycastTarget = false;
    menu.waitingLabel = &b.text("WaitingLabel", waiting, {0, -10}, {460, 44}, 24, kText);
    waiting.setActive(false);
    return waiting;
}

// The modes: entries 0-2 of the menu's buttons make the mode choice, 3-4 the online
// sub-choice; each button passes its option number (its name's digit).
void modeButtons(Builder& b, SceneObject& panel, game::Menu& menu) {
    struct Mode {
        int option;
        const char* key;
        float y;
    };
    const Mode modes[5] = {{0, "one player", 95},
                           {3, "two players", 5},
                           {1, "online", -85},
                           {2, "open match", 50},
                           {4, "private match", -40}};
    for (int entry = 0; entry < 5; ++entry) {
        const Mode& m = modes[entry];
        SceneObject& o = b.button("OptionButton" + std::to_string(m.option), panel, {0.5f, 0.5f},
                                  {0, m.y}, kModeButton, m.key,
                                  [&menu, option = m.option] { menu.OptionButtonPressed(option); });
        o.findChild("Label")->getComponent<platform::Text>()->setFontSize(30);
        o.setActive(entry < 3);
        menu.optionButtons.push_back(&o);
    }
}

void consentDialog(Builder& b, game::Consent& consent) {
    SceneObject& dialog = consent.object();
    auto& r = dialog.addComponent<platform::UiRect>();
    r.anchorMin = {0, 0};
    r.anchorMax = {1, 1};
    r.sizeDelta = {0, 0};
    b.image(dialog, nullptr).color = {0, 0, 0, 0.55f};  // dims the table and catches touches
    SceneObject& box = b.scene.createObject("ConsentBox", &dialog);
    anchoredRect(box, {0.5f, 0.5f}, {0, 0}, {660, 420});
    b.image(box, sprites::roundedRect({660, 420}, 20, {0.08f, 0.09f, 0.11f, 0.97f}, kEdge, 2));
    b.text("Title", box, {0, 158}, {600, 50}, 34, kGold,
           b.localization.GetTextValue("consent title"));
    for (int line = 1; line <= 3; ++line) {
        b.text(("Line" + std::to_string(line)).c_str(), box, {0, 96.0f - 44.0f * line}, {620, 36},
               21, kText, b.localization.GetTextValue("consent line " + std::to_string(line)));
    }
    auto press = [&consent](const char* name) {
        return [&consent, name] { consent.ButtonPressed(*consent.object().findDescendant(name)); };
    };
    b.button("DialogButton1", box, {0.5f, 0.5f}, {-150, -150}, {280, 64}, "privacy policy",
             press("DialogButton1"));
    b.button("DialogButton2", box, {0.5f, 0.5f}, {150, -150}, {280, 64}, "accept",
             press("DialogButton2"), {0.95f, 0.55f, 0.12f, 1}, {0, 0, 0, 0}, kDark);
}

// Where the privacy policy's address is shown when no browser opens; a touch closes it.
SceneObject& privacyMessage(Builder& b, SceneObject& canvas) {
    SceneObject& box = b.scene.createObject("PrivacyMessage", &canvas);
    anchoredRect(box, {0.5f, 0.5f}, {0, 0}, {700, 150});
    b.image(box, sprites::roundedRect({700, 150}, 18, {0.12f, 0.13f, 0.16f, 0.98f}, kEdge, 2));
    auto& label = fillingText(b.scene, "Label", box, 20, 30);
    label.color = kText;
    box.addComponent<platform::Button>().onClick.add([&box] { box.setActive(false); });
    box.setActive(false);
    return box;
}

// Shows the match screen's back control only while the menu is hidden: over the menu, the
// menu's own back button is the way back.
class MatchBackFollowsMenu : public platform::ComponentOf<MatchBackFollowsMenu> {
  public:
    SceneObject* matchBack = nullptr;
    const game::Menu* menu = nullptr;

  protected:
    void onUpdate() override {
        if (matchBack != nullptr) matchBack->setActive(!menu->IsShowing());
    }
};

SceneObject& canvas(platform::Scene& scene, const char* name, int sortOrder) {
    SceneObject& o = scene.createObject(name);
    auto& c = o.addComponent<platform::Canvas>();
    c.sortOrder = sortOrder;
    return o;
}

}  // namespace

MenuScene wireMenu(platform::Scene& scene, game::Game& game, platform::Settings* settings,
                   const MenuSettings& menuSettings) {
    MenuScene wired;
    wired.localization =
        &scene.createObject("Localization")
             .addComponent<game::Localization>(platform::DataFiles(menuSettings.dataFolder),
                                               menuSettings.language);
    game::Localization& localization = *wired.localization;
    Builder b{scene, localization};

    auto& network = scene.createObject("NetworkManager").addComponent<online::MyNetworkManager>();
    network.gameScript = &game;
    network.localization = &localization;
    network.settings = settings;
    network.services = menuSettings.services;
    network.network = menuSettings.network;
    network.prepareServices = menuSettings.prepareServices;
    network.advertUnitId = menuSettings.advertUnitId;
    network.advertTestDevices = {menuSettings.advertTestDevices.begin(),
                                 menuSettings.advertTestDevices.end()};
    wired.networkManager = &network;
    game.networkManager = &network;

    SceneObject& menuCanvas = canvas(scene, "MenuCanvas", 2);
    SceneObject& menuObject = scene.createObject("Menu", &menuCanvas);
    auto& full = menuObject.addComponent<platform::UiRect>();
    full.anchorMin = {0, 0};
    full.anchorMax = {1, 1};
    full.sizeDelta = {0, 0};
    b.image(menuObject, nullptr).color = {0.02f, 0.02f, 0.03f, 0.35f};  // over the table
    auto& menu = menuObject.addComponent<game::Menu>(&game);
    menu.settings = settings;
    menu.localization = &localization;
    menu.networkManager = &network;
    menu.waitingSprites = sprites::waiting();
    menu.errorSprite = sprites::error();
    menu.audioSprites = sprites::audio();
    menu.playButtonSprites = sprites::playButton(kPlaySize);
    network.menuScript = &menu;
    game.menuScript = &menu;
    wired.menu = &menu;

    SceneObject& panel = scene.createObject("MenuPanel", &menuObject);
    anchoredRect(panel, {0.5f, 0.5f}, {0, 24}, kPanelSize);  // clear of the privacy button
    b.image(panel, sprites::roundedRect(kPanelSize, 24, kPanel, kEdge, 2));
    b.text("Title", panel, {0, 258}, {400, 64}, 50, kGold, "Varnel");

    modeButtons(b, panel, menu);
    menu.nameInput1 = &b.field("NameInput1", panel, {0, 20}, 26);
    menu.nameInput2 = &b.field("NameInput2", panel, {0, 40}, 26);
    for (platform::InputField* name : {menu.nameInput1, menu.nameInput2}) {
        name->characterLimit = 20;
        auto& clear = name->object().addComponent<game::ClearInputField>();
        clear.input = name;
        clear.localization = &localization;
        name->object().setActive(false);
    }
    menu.difficulty = &difficultyBar(b, panel, menu);
    menu.difficulty->setActive(false);
    menu.joinCodeInput = &b.field("JoinCodeInput", panel, {0, 40}, 30);
    menu.joinCodeInput->object().addComponent<platform::Button>().onClick.add(
        [&menu] { menu.ShowCodePanel(true); });
    // The hint sits in the field's object, so that it shows and hides with the field.
    menu.joinHint =
        &b.text("JoinHint", menu.joinCodeInput->object(), {0, -46}, {380, 30}, 20, kDim);
    menu.joinCodeInput->object().setActive(false);

    SceneObject& play = b.button(
        "PlayButton", panel, {0.5f, 0.5f}, {0, -240}, kPlaySize, "play",
        [&menu] { menu.PlayButtonPressed(); }, {1, 1, 1, 1}, {0, 0, 0, 0}, kDark);
    play.getComponent<platform::Image>()->sprite = menu.playButtonSprites[0];
    play.findChild("Label")->getComponent<platform::Text>()->setFontSize(30);
    play.setActive(false);
    menu.playButton = &play;

    menu.waitingBack = &waitingPanel(b, panel, menu);
    menu.showJoinCodeLabel = &b.text("ShowJoinCodeLabel", panel, {0, -110}, {460, 36}, 22, kDim);
    menu.showJoinCode = &b.text("ShowJoinCode", panel, {0, -158}, {460, 60}, 48, kGold);
    menu.showJoinCodeLabel->object().setActive(false);
    menu.showJoinCode->object().setActive(false);
    menu.backButton = &b.button("BackButton", panel, {0.5f, 0.5f}, {-190, 258}, {130, 52}, "back",
                                [&menu] { menu.BackControlPressed(); });
    menu.backButton->setActive(false);
    menu.joinCodePanel = &keypad(b, panel, menu);

    SceneObject& audio = scene.createObject("AudioButton", &menuObject);
    anchoredRect(audio, {1, 1}, {-60, -56}, {80, 80});
    menu.audioButton = &b.image(audio, menu.audioSprites[1]);
    audio.addComponent<platform::Button>().onClick.add([&menu] { menu.AudioButtonPressed(true); });

    // Above the menu and the table: the privacy button, the consent dialog, the address box.
    SceneObject& topCanvas = canvas(scene, "ConsentCanvas", 3);
    auto& policy = topCanvas.addComponent<game::PrivacyPolicy>();
    policy.address = menuSettings.privacyAddress;
    policy.localization = &localization;
    SceneObject& privacy =
        b.button("PrivacyButton", topCanvas, {0.5f, 0.0f}, {0, 44}, {300, 48}, "privacy policy", {},
                 {0.06f, 0.07f, 0.09f, 0.75f}, kFieldEdge, kDim);
    auto& privacyButton = privacy.addComponent<game::PrivacyButton>();
    privacyButton.policy = &policy;
    privacy.getComponent<platform::Button>()->onClick.add(
        [&privacyButton] { privacyButton.ButtonPressed(); });
    privacy.findChild("Label")->getComponent<platform::Text>()->setFontSize(20);
    menu.privacyButton = &privacy;

    SceneObject& dialog = scene.createObject("ConsentDialog", &topCanvas);
    auto& consent = dialog.addComponent<game::Consent>(settings);
    consent.policy = &policy;
    consentDialog(b, consent);
    wired.consent = &consent;
    policy.messageBox = &privacyMessage(b, topCanvas);

    if (SceneObject* matchCanvas = scene.find("MatchCanvas")) {
        auto& follow = matchCanvas->addComponent<MatchBackFollowsMenu>();
        follow.matchBack = matchCanvas->findChild("MatchBackButton");
        follow.menu = &menu;
        // The match is wired before the language is known; its back button speaks it from here.
        if (follow.matchBack != nullptr)
            follow.matchBack->findChild("Label")->getComponent<platform::Text>()->setText(
                localization.GetTextValue("back"));
    }
    return wired;
}

void hideMenu(const MenuScene& menu) {
    menu.menu->object().setActive(false);
    menu.menu->privacyButton->setActive(false);
    menu.consent->object().setActive(false);
}

}  // namespace varnel::app
