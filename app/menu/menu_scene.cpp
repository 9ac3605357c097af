#include "app/menu/menu_scene.hpp"

#include <functional>
#include <string>
#include <vector>

#include "app/config_defaults.hpp"
#include "app/match/move_list.hpp"
#include "app/menu/menu_sprites.hpp"
#include "app/menu/policy_panel.hpp"
#include "app/scene/scene_parts.hpp"
#include "app/style/fitted_panel.hpp"
#include "app/style/line_breaks.hpp"
#include "app/style/widgets.hpp"
#include "common/codes.hpp"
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

namespace colour = style::colour;
namespace type = style::type;
using style::Kind;
using style::Look;

// Sizes include the shadow's rim round each surface. The menu panel's height is that of its
// tallest screen, until it fits the screen shown.
constexpr Vec2 kPanelSize{554, 634};
constexpr Vec2 kModeButton{394, 84};
constexpr Vec2 kFieldSize{380, 60};
constexpr Vec2 kPlaySize{294, 86};
constexpr float kStepRadius = 8.0f;

// The one UI element kinds of the menu, built the same way wherever they appear.
struct Builder {
    platform::Scene& scene;
    game::Localization& localization;
    // 1, or -1 in a language read right to left: the layout is mirrored, x by x.
    float side = localization.IsArabic() ? -1.0f : 1.0f;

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

    platform::Image& image(SceneObject& o, const style::SpriteRef& sprite) {
        auto& i = o.addComponent<platform::Image>();
        i.sprite = sprite;
        return i;
    }

    // A panel of `size` at `position` in its parent's middle.
    SceneObject& panel(const char* name, SceneObject& parent, Vec2 position, Vec2 size,
                       const Look& look) {
        SceneObject& o = scene.createObject(name, &parent);
        anchoredRect(o, {0.5f, 0.5f}, position, size);
        style::surfaceImage(o, size, look);
        return o;
    }

    // A button with a caption looked up by `key`.
    SceneObject& button(const std::string& name, SceneObject& parent, Vec2 anchor, Vec2 position,
                        Vec2 size, const char* key, std::function<void()> onClick,
                        Kind kind = Kind::Secondary, float fontSize = type::kBody) {
        platform::Button& button =
            style::button(scene, name, parent, anchor, position, size, kind, fontSize);
        if (onClick) button.onClick.add(std::move(onClick));
        if (key != nullptr) style::captionOf(button).setText(localization.GetTextValue(key));
        return button.object();
    }

    // A one-line text field with a placeholder.
    platform::InputField& field(const char* name, SceneObject& parent, Vec2 position,
                                float fontSize) {
        SceneObject& o = scene.createObject(name, &parent);
        anchoredRect(o, {0.5f, 0.5f}, position, kFieldSize);
        auto& input = o.addComponent<platform::InputField>();
        input.placeholder = &fillingText(scene, "Placeholder", o, fontSize, 32);
        input.placeholder->color = colour::kTextDim;
        input.textView = &fillingText(scene, "Text", o, fontSize, 32);
        input.textView->color = colour::kText;
        // Text starts at the field's reading start, where the caret waits in an empty field.
        const auto start =
            localization.IsArabic() ? platform::TextAlign::Right : platform::TextAlign::Left;
        input.placeholder->align = input.textView->align = start;
        style::lookFor(o, input, kFieldSize, {{colour::kField, colour::kFieldEdge}});
        return input;
    }
};

// The difficulty bar: a caption and four steps of growing height; the lit part of step i is
// its child "Fill", which the menu switches.
SceneObject& difficultyBar(Builder& b, SceneObject& panel, game::Menu& menu) {
    SceneObject& bar = b.scene.createObject("Difficulty", &panel);
    anchoredRect(bar, {0.5f, 0.5f}, {0, -70}, {380, 130});
    b.text("Label", bar, {0, 44}, {380, 36}, type::kLabel, colour::kTextDim);
    for (int i = 0; i < 4; ++i) {
        const Vec2 size{64, 30.0f + 14.0f * static_cast<float>(i)};
        SceneObject& step = b.scene.createObject("DifficultyButton" + std::to_string(i), &bar);
        // The bar grows in the reading direction.
        auto& r = anchoredRect(step, {0.5f, 0.5f}, {b.side * (-111.0f + 74.0f * i), -44}, size);
        r.pivot = {0.5f, 0.0f};
        auto& press = step.addComponent<platform::Button>();
        press.onClick.add([&menu, i] { menu.DifficultyButtonPressed(i); });
        style::lookFor(step, press, size, {{colour::kField, colour::kNone, kStepRadius}});
        SceneObject& fill = b.scene.createObject("Fill", &step);
        auto& fr = fill.addComponent<platform::UiRect>();
        fr.anchorMin = {0, 0};
        fr.anchorMax = {1, 1};
        fr.sizeDelta = {0, 0};
        b.image(fill, style::surface(size, {colour::kAccent, colour::kNone, kStepRadius}))
            .raycastTarget = false;
        menu.difficultyButtons.push_back(&fill);
    }
    return bar;
}

// The one-player colour choice: white, black or random, the chosen one edged in the accent.
SceneObject& colourChoice(Builder& b, SceneObject& panel, game::Menu& menu) {
    constexpr Vec2 kColourSize{124, 56};
    SceneObject& row = b.scene.createObject("ColourChoice", &panel);
    anchoredRect(row, {0.5f, 0.5f}, {0, -166}, {380, 56});
    const Look chosen{colour::kButton, colour::kAccent};
    const char* keys[3] = {"white", "black", "random"};
    for (int i = 0; i < 3; ++i) {
        SceneObject& o = b.button(
            "ColourButton" + std::to_string(i), row, {0.5f, 0.5f},
            {b.side * (-128.0f + 128.0f * i), 0}, kColourSize, keys[i],
            [&menu, i] { menu.ColourButtonPressed(i); }, Kind::Secondary, type::kLabel);
        auto& look = *o.getComponent<style::ControlLook>();
        look.looks.push_back(style::surfaceStates(kColourSize, chosen));
        menu.colourButtonSprites = {look.looks[0][0], look.looks[1][0]};
        menu.colourButtons.push_back(&o);
    }
    return row;
}

// The code keypad: the 32 code characters, delete and done. Hidden at scale 0.
platform::UiRect& keypad(Builder& b, SceneObject& panel, game::Menu& menu) {
    SceneObject& pad =
        b.panel("JoinCodePanel", panel, {0, -150}, {534, 330}, {colour::kInset, colour::kEdge});
    auto& rect = *pad.getComponent<platform::UiRect>();
    const std::string_view alphabet = common::kCodeAlphabet;
    for (std::size_t k = 0; k < alphabet.size(); ++k) {
        const int column = static_cast<int>(k % 8), row = static_cast<int>(k / 8);
        const std::string key(1, alphabet[k]);
        SceneObject& o = b.button(
            "CodeKey" + key, pad, {0.5f, 0.5f}, {-217.0f + 62.0f * column, 117.0f - 60.0f * row},
            {62, 60}, nullptr, [&menu, key] { menu.CodeButtonPressed(key); }, Kind::Secondary,
            type::kBody);
        o.findChild("Label")->getComponent<platform::Text>()->setText(key);
    }
    // The code's characters are Latin and keep their order; the two actions follow the language.
    b.button("CodeKeyDelete", pad, {0.5f, 0.5f}, {b.side * -124, -124}, {248, 60}, "delete",
             [&menu] { menu.joinCodeInput->backspace(); });
    b.button(
        "CodeKeyDone", pad, {0.5f, 0.5f}, {b.side * 124, -124}, {248, 60}, "done",
        [&menu] { menu.ShowCodePanel(false); }, Kind::Primary);
    pad.transform().setLocalScale({0, 0, 0});
    return rect;
}

// The waiting panel of the online set-up: the animated icon and the message line.
SceneObject& waitingPanel(Builder& b, SceneObject& panel, game::Menu& menu) {
    SceneObject& waiting =
        b.panel("WaitingPanel", panel, {0, -40}, {514, 344}, {colour::kInset, colour::kEdge});
    SceneObject& icon = b.scene.createObject("WaitingIcon", &waiting);
    anchoredRect(icon, {0.5f, 0.5f}, {0, 80}, {96, 96});
    menu.waitingIcon = &b.image(icon, menu.waitingSprites[0]);
    menu.waitingIcon->raycastTarget = false;
    menu.waitingLabel =
        &b.text("WaitingLabel", waiting, {0, -10}, {460, 44}, type::kBody, colour::kText);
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
        SceneObject& o = b.button(
            "OptionButton" + std::to_string(m.option), panel, {0.5f, 0.5f}, {0, m.y}, kModeButton,
            m.key, [&menu, option = m.option] { menu.OptionButtonPressed(option); },
            Kind::Secondary, type::kLarge);
        o.setActive(entry < 3);
        menu.optionButtons.push_back(&o);
    }
    menu.continueButton = &b.button(
        "ContinueButton", panel, {0.5f, 0.5f}, {0, 185}, kModeButton, "continue",
        [&menu] { menu.ContinueButtonPressed(); }, Kind::Primary, type::kLarge);
    menu.continueButton->setActive(false);
    menu.watchButton = &b.button(
        "WatchButton", panel, {0.5f, 0.5f}, {0, -175}, kModeButton, "watch a game",
        [&menu] { menu.WatchButtonPressed(); }, Kind::Secondary, type::kLarge);
}

// The consent dialog grows with its text: each paragraph is broken into lines that fit at the
// text's size, one text object a line, and the paragraphs stand apart by more than their lines
// do, in every language and font.
void consentDialog(Builder& b, game::Consent& consent) {
    constexpr float kWidth = 620.0f, kLine = 28.0f, kParagraphGap = 16.0f;
    SceneObject& dialog = consent.object();
    auto& r = dialog.addComponent<platform::UiRect>();
    r.anchorMin = {0, 0};
    r.anchorMax = {1, 1};
    r.sizeDelta = {0, 0};
    b.image(dialog, nullptr).color = colour::kScrim;  // dims the table and catches touches
    std::vector<std::vector<std::string>> paragraphs;
    float textHeight = 0.0f;
    for (int n = 1; n <= 3; ++n) {
        paragraphs.push_back(style::breakLinesEvenly(
            b.localization.GetTextValue("consent line " + std::to_string(n)),
            kWidth / type::kSmall));
        textHeight += kLine * static_cast<float>(paragraphs.back().size());
    }
    textHeight += kParagraphGap * static_cast<float>(paragraphs.size() - 1);
    // Rim and margin, the title, the text, the buttons, margin and rim.
    const Vec2 size{674, 2 * style::kRim + 32 + 50 + 18 + textHeight + 26 + 78 + 26};
    SceneObject& box = b.panel("ConsentBox", dialog, {0, 0}, size, {colour::kPanel, colour::kEdge});
    float y = size.y / 2 - style::kRim - 32 - 25;
    b.text("Title", box, {0, y}, {600, 50}, type::kHeading, colour::kTitle,
           b.localization.GetTextValue("consent title"));
    y -= 25 + 18 + kLine / 2;
    int count = 0;
    for (const auto& lines : paragraphs) {
        for (const std::string& line : lines) {
            b.text(("Line" + std::to_string(++count)).c_str(), box, {0, y}, {kWidth, kLine},
                   type::kSmall, colour::kText, line);
            y -= kLine;
        }
        y -= kParagraphGap;
    }
    auto press = [&consent](const char* name) {
        return [&consent, name] { consent.ButtonPressed(*consent.object().findDescendant(name)); };
    };
    const float buttons = -size.y / 2 + style::kRim + 26 + 39;
    b.button("DialogButton1", box, {0.5f, 0.5f}, {b.side * -150, buttons}, {294, 78},
             "privacy policy", press("DialogButton1"));
    b.button("DialogButton2", box, {0.5f, 0.5f}, {b.side * 150, buttons}, {294, 78}, "accept",
             press("DialogButton2"), Kind::Primary);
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
    game.localization = &localization;

    SceneObject& menuCanvas = canvas(scene, "MenuCanvas", 2);
    SceneObject& menuObject = scene.createObject("Menu", &menuCanvas);
    auto& full = menuObject.addComponent<platform::UiRect>();
    full.anchorMin = {0, 0};
    full.anchorMax = {1, 1};
    full.sizeDelta = {0, 0};
    b.image(menuObject, nullptr).color = {0.02f, 0.02f, 0.03f, 0.35f};  // darkens the table
    auto& menu = menuObject.addComponent<game::Menu>(&game);
    menu.settings = settings;
    menu.localization = &localization;
    menu.networkManager = &network;
    menu.waitingSprites = sprites::waiting();
    menu.errorSprite = sprites::error();
    const auto audioLooks = sprites::audio();
    menu.audioSprites = {audioLooks[0][0], audioLooks[1][0]};
    network.menuScript = &menu;
    game.menuScript = &menu;
    wired.menu = &menu;

    // Clear of the privacy button below it; each screen's panel fits what it shows.
    const Look panelLook{colour::kPanel, colour::kEdge};
    SceneObject& panel = b.panel("MenuPanel", menuObject, {0, 24}, kPanelSize, panelLook);
    panel.addComponent<style::FittedPanel>().look = panelLook;
    b.text("Title", panel, {0, 258}, {400, 64}, type::kTitle, colour::kTitle, "Varnel");

    modeButtons(b, panel, menu);
    menu.nameInput1 = &b.field("NameInput1", panel, {0, 20}, 26);
    menu.nameInput2 = &b.field("NameInput2", panel, {0, 40}, 26);
    for (std::size_t i = 0; i < 2; ++i) {
        platform::InputField* name = i == 0 ? menu.nameInput1 : menu.nameInput2;
        auto& clear = name->object().addComponent<game::ClearInputField>();
        clear.input = name;
        clear.localization = &localization;
        // Beside the field's end, inside the panel; it shows and hides with the field.
        menu.nameCounters[i] =
            &b.text("NameCounter", name->object(), {b.side * (kFieldSize.x / 2 + 38), 0}, {68, 30},
                    type::kSmall, colour::kTextDim);
        name->object().setActive(false);
    }
    menu.difficulty = &difficultyBar(b, panel, menu);
    menu.difficulty->setActive(false);
    menu.colourChoice = &colourChoice(b, panel, menu);
    menu.colourChoice->setActive(false);
    menu.joinCodeInput = &b.field("JoinCodeInput", panel, {0, 40}, 30);
    menu.joinCodeInput->object().addComponent<platform::Button>().onClick.add(
        [&menu] { menu.ShowCodePanel(true); });
    // The hint sits in the field's object, so that it shows and hides with the field.
    menu.joinHint = &b.text("JoinHint", menu.joinCodeInput->object(), {0, -46}, {380, 30},
                            type::kSmall, colour::kTextDim);
    menu.joinCodeInput->object().setActive(false);

    SceneObject& play = b.button(
        "PlayButton", panel, {0.5f, 0.5f}, {0, -240}, kPlaySize, "play",
        [&menu] { menu.PlayButtonPressed(); }, Kind::Primary, type::kLarge);
    // The play button's two looks (orange, green once a join code is complete) each press in.
    const auto playLooks = sprites::playButton(kPlaySize, b.side < 0);
    auto& playLook = *play.getComponent<style::ControlLook>();
    playLook.looks = {playLooks[0], playLooks[1]};
    menu.playButtonSprites = {playLooks[0][0], playLooks[1][0]};
    play.getComponent<platform::Image>()->sprite = menu.playButtonSprites[0];
    play.setActive(false);
    menu.playButton = &play;

    menu.waitingBack = &waitingPanel(b, panel, menu);
    menu.showJoinCodeLabel =
        &b.text("ShowJoinCodeLabel", panel, {0, -110}, {460, 36}, type::kLabel, colour::kTextDim);
    menu.showJoinCode = &b.text("ShowJoinCode", panel, {0, -158}, {460, 60}, 48, colour::kTitle);
    menu.showJoinCodeLabel->object().setActive(false);
    menu.showJoinCode->object().setActive(false);
    menu.backButton = &b.button("BackButton", panel, {0.5f, 0.5f}, {b.side * -190, 258}, {144, 66},
                                "back", [&menu] { menu.BackControlPressed(); });
    menu.backButton->setActive(false);
#if !defined(__ANDROID__)
    // A desktop program is left from its first screen; a phone's app is left by the system.
    menu.quitButton = &b.button("QuitButton", panel, {0.5f, 0.5f}, {b.side * 190, 258}, {144, 66},
                                "quit", [&menu] { menu.QuitButtonPressed(); });
#endif
    menu.joinCodePanel = &keypad(b, panel, menu);

    SceneObject& audio = scene.createObject("AudioButton", &menuObject);
    anchoredRect(audio, {b.side < 0 ? 0.0f : 1.0f, 1}, {b.side * -60, -56}, {96, 96});
    auto& audioButton = audio.addComponent<platform::Button>();
    audioButton.onClick.add([&menu] { menu.AudioButtonPressed(true); });
    menu.audioButton = style::lookFor(audio, audioButton, {audioLooks[1], audioLooks[0]}).image;

    // Above the menu and the table: the privacy button, the consent dialog, the address box.
    SceneObject& topCanvas = canvas(scene, "ConsentCanvas", 3);
    auto& policy = topCanvas.addComponent<game::PrivacyPolicy>();
    policy.address = menuSettings.privacyAddress;
    policy.localization = &localization;
    SceneObject& privacy = b.button("PrivacyButton", topCanvas, {0.5f, 0.0f}, {0, 44}, {314, 62},
                                    "privacy policy", {}, Kind::Quiet, type::kSmall);
    auto& privacyButton = privacy.addComponent<game::PrivacyButton>();
    privacyButton.policy = &policy;
    privacy.getComponent<platform::Button>()->onClick.add(
        [&privacyButton] { privacyButton.ButtonPressed(); });
    menu.privacyButton = &privacy;

    SceneObject& dialog = scene.createObject("ConsentDialog", &topCanvas);
    auto& consent = dialog.addComponent<game::Consent>(settings);
    consent.policy = &policy;
    consentDialog(b, consent);
    wired.consent = &consent;
    // Above the dialog: the policy's own panel, for when no browser opens.
    std::string problem;
    const auto page =
        platform::DataFiles(menuSettings.dataFolder).readText(defaults::kPrivacyPage, &problem);
    if (!page) scene.log().write("The privacy policy's page cannot be read: " + problem);
    policy.panel = &policyPanel(scene, topCanvas, readPolicyPage(page.value_or(std::string())),
                                [&policy] { policy.Close(); });
    policy.addressLine = policy.panel->findDescendant("Address")->getComponent<platform::Text>();
    menu.policy = &policy;

    if (SceneObject* matchCanvas = scene.find("MatchCanvas")) {
        auto& follow = matchCanvas->addComponent<MatchBackFollowsMenu>();
        follow.matchBack = matchCanvas->findChild("MatchBackButton");
        follow.menu = &menu;
        // The match is wired before the language is known; its controls speak it from here.
        const std::pair<const char*, const char*> captions[] = {
            {"MatchBackButton", "back"},
            {"TakeBackButton", "take back"},
            {"ResignButton", "resign"},
            {"ClaimDrawButton", "claim draw"},
            {"PlayPauseButton", "pause"},
            {"StepBackButton", "step back"},
            {"StepForwardButton", "step forward"},
            {"MoveListButton", "moves"}};
        if (auto* moveList = scene.findObjectOfType<MoveList>()) {
            const std::string code = localization.GetLangCode();
            moveList->SetRightToLeft(code == "ar" || code == "fa");
        }
        game.playPauseTexts = {localization.GetTextValue("pause"),
                               localization.GetTextValue("play")};
        for (const auto& [name, key] : captions) {
            if (SceneObject* control = matchCanvas->findDescendant(name))
                control->findChild("Label")->getComponent<platform::Text>()->setText(
                    localization.GetTextValue(key));
        }
    }
    return wired;
}

void hideMenu(const MenuScene& menu) {
    // The menu applies the stored sound setting as it starts; hidden, it never starts.
    menu.menu->AudioButtonPressed(false);
    menu.menu->object().setActive(false);
    menu.menu->privacyButton->setActive(false);
    menu.consent->object().setActive(false);
}

}  // namespace varnel::app
