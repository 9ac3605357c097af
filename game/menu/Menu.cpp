/*
 * Drives the menu as one object whose parts ShowFirstOptions switches on and off, reading the
 * match controller's gameMode and isLan. Play, Continue and Watch hand over what the match needs
 * and then deactivate the menu's object. An online match takes a longer path: StartOnlineSetUp
 * keeps the menu up with its waiting panel, the session's answers come back through callbacks, and
 * StartMultiplayerGame hides the menu at the end. The waiting flag ties these together, since it
 * runs the animation and lets late answers be recognised.
 */
#include "game/menu/Menu.h"

#include <algorithm>

#include "common/codes.hpp"
#include "game/localization/Localization.h"
#include "game/match/Game.h"
#include "game/match/WatchedGame.h"
#include "platform/core/characters.hpp"
#include "platform/core/mesh_renderer.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/settings_keys.hpp"

namespace varnel::game {

namespace {

namespace keys = platform::settings_keys;
constexpr int kRandomColour = 2;  // the third colour choice

constexpr float kWaitingFrameSeconds = 0.15f;
// Heights of the first name field by mode: one player, two players, open and private online.
constexpr float kNameHeightOnePlayer = 20.0f;
constexpr float kNameHeightTwoPlayer = 120.0f;
constexpr float kNameHeightOpen = 60.0f;
constexpr float kNameHeightPrivate = 120.0f;
constexpr platform::Color kBlackPieceColor{0.075f, 0.075f, 0.075f, 1.0f};

// Recolours the object and then its descendants by recursion; an object without a renderer is
// passed over, but its children are still visited.
void SetColorInTree(platform::SceneObject& object, platform::Color color) {
    if (auto* renderer = object.getComponent<platform::MeshRenderer>())
        renderer->material.color = color;
    for (platform::SceneObject* child : object.children()) SetColorInTree(*child, color);
}

// Accepts null, because a control can be left out of a build, such as quitButton on a phone.
void SetActive(platform::SceneObject* object, bool active) {
    if (object != nullptr) object->setActive(active);
}

// Strips spaces and tabs at both ends: for "  AB " begin is 2 and the last kept position 3, so
// substr takes 3 - 2 + 1 = 2 characters. Text of blanks alone must return early, as begin is then
// npos and substr would throw.
std::string Trimmed(const std::string& text) {
    const auto begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos) return std::string();
    return text.substr(begin, text.find_last_not_of(" \t") - begin + 1);
}

}  // namespace

// ---- creation and start-up -----------------------------------------------------------------

void Menu::onCreate() {
    if (gameScript == nullptr) return;
    for (platform::SceneObject* piece : gameScript->blackPieces)
        SetColorInTree(*piece, kBlackPieceColor);
}

void Menu::onStart() {
    const std::array<platform::InputField*, 2> names{nameInput1, nameInput2};
    for (std::size_t i = 0; i < names.size(); ++i) {
        platform::InputField* field = names[i];
        if (field == nullptr) continue;
        if (field->placeholder != nullptr)
            field->placeholder->setText(Text("player " + std::to_string(i + 1)) + "...");
        field->characterLimit = kNameLength;
        field->onValueChanged.add([this, i](const std::string&) { UpdateNameCounter(i); });
        UpdateNameCounter(i);
    }
    showJoinCodeLabel->setText(Text("join code"));
    if (joinCodeInput->placeholder != nullptr) {
        const bool english = localization != nullptr && localization->GetLangCode() == "en";
        joinCodeInput->placeholder->setText(Text("join code") + (english ? "..." : ""));
    }
    if (platform::SceneObject* label = difficulty->findChild("Label")) {
        if (auto* text = label->getComponent<platform::Text>()) text->setText(Text("difficulty"));
    }
    AudioButtonPressed(false);
    // A match left by quitting or pausing can be continued.
    SetActive(continueButton, StoredMatch().has_value());

    // The length is kept by the filter, after dropping what is not a code character.
    joinCodeInput->characterLimit = 0;
    joinCodeInput->onValueChanged.add([this](const std::string& text) { FilterJoinCode(text); });
}

std::string Menu::CutName(std::string_view name) {
    return std::string(name.substr(0, platform::prefixOfCharacters(name, kNameLength)));
}

void Menu::UpdateNameCounter(std::size_t index) {
    platform::Text* counter = nameCounters[index];
    const platform::InputField* field = index == 0 ? nameInput1 : nameInput2;
    if (counter == nullptr || field == nullptr) return;
    // Counts characters, not bytes, to match the limit on names. With the header's constants, 14
    // characters keep the counter hidden and 15 show "15/20".
    const std::size_t count = platform::countCharacters(field->text());
    counter->setEnabled(count >= kCounterFrom);
    const std::string figures = std::to_string(count) + "/" + std::to_string(kNameLength);
    counter->setText(localization != nullptr ? localization->JoinText(figures) : figures);
}

std::string Menu::Text(const std::string& key) const {
    return localization != nullptr ? localization->GetTextValue(key) : std::string();
}

// ---- controls ------------------------------------------------------------------------------

// Option numbers: 0 one player, 1 the online sub-choice, 2 an open online match, 3 two
// players on this device, 4 a private online match with a join code.
void Menu::OptionButtonPressed(int option) {
    // Cleared on each press so that a private choice made earlier cannot carry over to an open
    // match; only option 4 sets it again.
    isLan = false;
    switch (option) {
        case 0:
            gameScript->gameMode = Game::GameMode::OnePlayer;
            break;
        case 1:
            SetActive(backButton, true);
            SetActive(watchButton, false);
            SetActive(quitButton, false);
            SetActive(continueButton, false);
            // The sub-choice swaps buttons 0 to 2 for 3 and 4 and returns; gameMode stays as it
            // was until one of those is pressed.
            for (std::size_t i = 0; i < optionButtons.size(); ++i)
                SetActive(optionButtons[i], i >= 3);
            return;
        case 2:
            gameScript->gameMode = Game::GameMode::MultiPlayer;
            break;
        case 3:
            gameScript->gameMode = Game::GameMode::TwoPlayer;
            break;
        case 4:
            gameScript->gameMode = Game::GameMode::MultiPlayer;
            isLan = true;
            break;
        default:
            break;
    }
    ShowFirstOptions(false);
}

void Menu::DifficultyButtonPressed(int index) {
    if (settings != nullptr) settings->setInt(keys::kDifficulty, index);
    for (int i = 0; i < static_cast<int>(difficultyButtons.size()); ++i) {
        if (auto* image = difficultyButtons[i]->getComponent<platform::Image>())
            image->setEnabled(i <= index);
    }
}

void Menu::ColourButtonPressed(int choice) {
    // ShowFirstOptions passes the stored value on unchecked, so it can be out of range; 7 or -1
    // becomes 0 before it is saved and a button is marked.
    if (choice < 0 || choice > kRandomColour) choice = 0;
    if (settings != nullptr) settings->setInt(keys::kPlayerColour, choice);
    for (int i = 0; i < static_cast<int>(colourButtons.size()); ++i) {
        if (auto* image = colourButtons[i]->getComponent<platform::Image>())
            image->sprite = colourButtonSprites[i == choice ? 1 : 0];
    }
}

void Menu::AudioButtonPressed(bool toggle) {
    const auto stored = [this] {
        return settings != nullptr ? settings->getInt(keys::kAudioOn, 1) : 1;
    };
    // The setting is switched first and read again below, so without a settings store a toggle
    // changes nothing and the sound stays on.
    if (toggle && settings != nullptr) settings->setInt(keys::kAudioOn, stored() == 0 ? 1 : 0);
    // A stored value other than 0 counts as on; the result, 0 or 1, serves both as volume and as
    // index into audioSprites.
    const int value = stored() == 0 ? 0 : 1;
    scene().audio().setMasterVolume(static_cast<float>(value));
    audioButton->sprite = audioSprites[value];
}

void Menu::CodeButtonPressed(const std::string& s) {
    joinCodeInput->setText(joinCodeInput->text() + s);
}

// The keypad is hidden by scaling it to zero, not by deactivating it, and KeypadOpen reads that
// scale, so the two must change together. Closing keeps a complete code and gives the play button
// sprite 1; a shorter code is cleared and gives sprite 0.
void Menu::ShowCodePanel(bool show) {
    if (show) {
        joinCodeInput->setText(std::string());
        joinCodePanel->transform().setLocalScale({1.0f, 1.0f, 1.0f});
        return;
    }
    if (joinCodeInput->text().size() < common::kCodeLength) {
        joinCodeInput->setText(std::string());
        SetPlayButtonSprite(0);
    } else {
        SetPlayButtonSprite(1);
    }
    joinCodePanel->transform().setLocalScale({0.0f, 0.0f, 0.0f});
}

// Lower-case ASCII letters are raised first, then characters outside the alphabet are dropped, and
// only kept ones count towards kCodeLength. A pasted code broken up by characters outside the
// alphabet therefore keeps its full length.
void Menu::FilterJoinCode(const std::string& text) {
    std::string code;
    for (char c : text) {
        const char upper = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        if (common::kCodeAlphabet.find(upper) != std::string_view::npos &&
            code.size() < common::kCodeLength)
            code.push_back(upper);
    }
    if (code != text) joinCodeInput->setText(code);
    UpdateJoinHint();
}

void Menu::UpdateJoinHint() {
    if (joinHint == nullptr) return;
    const bool joining = joinCodeInput->text().size() == common::kCodeLength;
    joinHint->setText(Text(joining ? "join a match" : "host a match"));
}

void Menu::BackControlPressed() {
    // The session is told first, because BackButtonPressed only resets the menu and would leave
    // the online attempt running.
    if (networkManager != nullptr) networkManager->EndOnlineAttempt();
    BackButtonPressed();
}

void Menu::QuitButtonPressed() {
    scene().quitApplication();
}

void Menu::BackButtonPressed() {
    // Clearing waiting stops the animation and makes answers still on their way to
    // StartOnlineSetUp fail their current() test.
    waiting = false;
    ShowFirstOptions(true);
}

// ---- screens -------------------------------------------------------------------------------

void Menu::ShowFirstOptions(bool show) {
    // True gives the mode choice, false the set-up screen of the current mode. In the second case
    // gameMode and isLan decide which fields appear, so callers set them first. The code fields
    // are cleared in both cases, so a code does not outlive the screen it was typed on.
    const Game::GameMode mode = gameScript->gameMode;
    SetActive(privacyButton, true);
    SetActive(backButton, !show);
    for (std::size_t i = 0; i < optionButtons.size(); ++i)
        SetActive(optionButtons[i], show && i < 3);
    SetActive(watchButton, show);
    SetActive(quitButton, show);
    SetActive(continueButton, show && StoredMatch().has_value());
    SetActive(playButton, !show);
    SetActive(&nameInput1->object(), !show);
    if (auto* rect = nameInput1->object().getComponent<platform::UiRect>()) {
        // Later tests override this value: two players give 120, a private online match 120 and an
        // open one 60; one player keeps 20.
        float height = kNameHeightOnePlayer;
        if (mode == Game::GameMode::TwoPlayer) height = kNameHeightTwoPlayer;
        if (mode == Game::GameMode::MultiPlayer)
            height = isLan ? kNameHeightPrivate : kNameHeightOpen;
        rect->anchoredPosition = {0.0f, height};
    }
    SetActive(&nameInput2->object(), !show && mode == Game::GameMode::TwoPlayer);
    SetActive(difficulty, !show && mode == Game::GameMode::OnePlayer);
    SetActive(colourChoice, !show && mode == Game::GameMode::OnePlayer);
    SetPlayButtonSprite(0);
    showJoinCode->setText(std::string());
    joinCodeInput->setText(std::string());
    // The keypad goes with the screen it was opened on; left open, it covers the mode choice.
    joinCodePanel->transform().setLocalScale({0.0f, 0.0f, 0.0f});
    UpdateJoinHint();
    SetActive(&joinCodeInput->object(), !show && isLan);
    SetActive(&showJoinCodeLabel->object(), false);
    if (show) {
        SetActive(&showJoinCode->object(), false);
        SetActive(waitingBack, false);
        return;
    }
    // A private match activates the still empty code line here, while its caption waits for
    // ShowJoinCode.
    SetActive(&showJoinCode->object(), isLan);
    nameInput1->setText(settings != nullptr ? settings->getText(keys::kPlayer1Name)
                                            : std::string());
    nameInput2->setText(settings != nullptr ? settings->getText(keys::kPlayer2Name)
                                            : std::string());
    // The stored choices are shown by calling the button handlers, which also write the value
    // back; a default is thus stored the first time this screen opens.
    if (mode == Game::GameMode::OnePlayer) {
        DifficultyButtonPressed(settings != nullptr
                                    ? settings->getInt(keys::kDifficulty, Game::kDefaultDifficulty)
                                    : Game::kDefaultDifficulty);
        ColourButtonPressed(settings != nullptr ? settings->getInt(keys::kPlayerColour, 0) : 0);
    }
}

void Menu::SetPlayButtonSprite(int index) {
    if (auto* image = playButton->getComponent<platform::Image>())
        image->sprite = playButtonSprites[index];
}

// ---- starting a match ----------------------------------------------------------------------

void Menu::PlayButtonPressed() {
    // A name is stored as typed (logical order); the text layer shapes it for display.
    const auto storeName = [this](std::string_view key, const platform::InputField& field) {
        if (settings == nullptr) return;
        // An empty field removes the key, so that storedName finds nothing and uses the translated
        // fallback for "player 1" or "player 2".
        if (field.text().empty())
            settings->remove(key);
        else
            settings->setText(key, field.text());
    };
    const auto storedName = [this](std::string_view key, const char* fallbackKey) {
        const std::string name = settings != nullptr ? settings->getText(key) : std::string();
        return name.empty() ? Text(fallbackKey) : name;
    };
    storeName(keys::kPlayer1Name, *nameInput1);
    switch (gameScript->gameMode) {
        case Game::GameMode::MultiPlayer:
            StartOnlineSetUp();
            return;
        case Game::GameMode::Watch:  // started from its menu choice, without Play
            return;
        case Game::GameMode::TwoPlayer:
            storeName(keys::kPlayer2Name, *nameInput2);
            gameScript->playerNameStrings = {storedName(keys::kPlayer1Name, "player 1"),
                                             storedName(keys::kPlayer2Name, "player 2")};
            break;
        case Game::GameMode::OnePlayer:
            gameScript->playerNameStrings = {storedName(keys::kPlayer1Name, "player 1"),
                                             Text("computer")};
            gameScript->playerSide =
                settings != nullptr ? settings->getInt(keys::kPlayerColour, 0) : 0;
            if (gameScript->playerSide < 0 || gameScript->playerSide > kRandomColour)
                gameScript->playerSide = 0;
            // The draw replaces playerSide only; the setting keeps 2, so the next match draws
            // afresh.
            if (gameScript->playerSide == kRandomColour)
                gameScript->playerSide = scene().random().range(0, 2);
            break;
    }
    // Names and side must be in place by now, since this call goes on to start the match.
    networkManager->ShowInterstitial(false);
    SetActive(privacyButton, false);
    object().setActive(false);
}

void Menu::WatchButtonPressed() {
    // Reading problems travel inside watched, so StartWatching is called even when the clipboard
    // holds no usable moves, and no advert step comes in between.
    gameScript->watched = ReadWatchedGame(scene().system().clipboardText(), 1);
    // Nothing to watch says so in the interface language, as the flat board's paste does.
    if (gameScript->watched.moves.empty() && gameScript->watched.problem.empty())
        gameScript->watched.problem = {"nothing pasted", "No moves in the pasted text", ""};
    SetActive(privacyButton, false);
    object().setActive(false);
    gameScript->StartWatching();
}

std::optional<KeptMatch> Menu::StoredMatch() {
    if (settings == nullptr || !settings->has(keys::kKeptMatch)) return std::nullopt;
    std::string problem;
    auto kept = ReadKeptMatch(settings->getText(keys::kKeptMatch), problem);
    if (!kept) {
        scene().log().write("Dropped the kept match: " + problem);
        settings->remove(keys::kKeptMatch);
    }
    return kept;
}

void Menu::ContinueButtonPressed() {
    // The match is read again instead of being remembered from when the button was shown. A
    // returned value also proves that settings is not null, which the lines below rely on.
    const auto kept = StoredMatch();
    if (!kept) return;
    // A match that reads well may still be refused by the game; its entry is removed before
    // ShowFirstOptions runs, so that the Continue button is hidden.
    if (!gameScript->SetUpKeptMatch(*kept)) {
        settings->remove(keys::kKeptMatch);
        ShowFirstOptions(true);
        return;
    }
    settings->setInt(keys::kDifficulty, kept->difficulty);
    networkManager->ShowInterstitial(false);
    SetActive(privacyButton, false);
    object().setActive(false);
}

void Menu::StartOnlineSetUp() {
    waitingLabel->setText(std::string());
    waiting = true;
    waitingIcon->sprite = waitingSprites[0];
    waitingCounter = 0;
    waitingTimer = 0;
    SetActive(waitingBack, true);
    SetActive(&nameInput1->object(), false);
    SetActive(playButton, false);
    SetActive(&joinCodeInput->object(), false);
    // Code and privacy are copied now, since the field and isLan can change before the answers
    // arrive, as when the player goes back and picks another mode.
    const std::string code = isLan ? Trimmed(joinCodeInput->text()) : std::string();
    const bool isPrivate = isLan;
    // Answers (the services being prepared, the reachability test) that come after the player
    // has gone back or pressed Play again are dropped; the panel animates meanwhile.
    const std::uint64_t attempt = ++onlineAttempt_;
    // Both tests are needed. Say attempt 1 is left with Back and Play starts attempt 2: waiting is
    // true again, but 1 differs from 2, so the first answer is dropped. After Back alone the
    // numbers agree and waiting is false.
    const auto current = [this, attempt] { return attempt == onlineAttempt_ && waiting; };
    networkManager->PrepareOnline([this, current, code, isPrivate] {
        if (!current()) return;
        if (!isPrivate) {
            // An open match needs no test first: a missing connection shows up as a failed
            // set-up.
            networkManager->StartProcess(false, std::string(), false);
            return;
        }
        scene().system().checkInternetReachable(
            scene().workQueue(), [this, current, code, isPrivate](bool reachable) {
                if (!current()) return;
                if (!reachable) {
                    ShowNoConnection();
                    return;
                }
                networkManager->StartProcess(isPrivate, code, false);
            });
    });
}

void Menu::StartMultiplayerGame() {
    waiting = false;
    gameScript->playerNameStrings = {networkManager->Player1NameString(),
                                     networkManager->Player2NameString()};
    gameScript->StartGame();
    SetActive(privacyButton, false);
    object().setActive(false);
}

// ---- the waiting panel ---------------------------------------------------------------------

void Menu::SetMessage(const std::string& message) {
    waitingLabel->setText(message);
}

void Menu::ShowMultiPlayerError(const std::string& s) {
    // With waiting still set, onUpdate would replace the error picture at its next frame change.
    // The panel itself stays open until the player goes back.
    waiting = false;
    waitingLabel->setText(s);
    waitingIcon->sprite = errorSprite;
}

void Menu::ShowNoConnection() {
    ShowMultiPlayerError(Text("no internet connection"));
}

void Menu::ShowJoinCode(const std::string& joinCode) {
    SetActive(&showJoinCodeLabel->object(), true);
    SetActive(&showJoinCode->object(), true);
    showJoinCode->setText(joinCode);
}

bool Menu::IsShowing() const {
    return object().activeInHierarchy();
}

bool Menu::KeypadOpen() const {
    return joinCodePanel->transform().localScale().x > 0.0f;
}

void Menu::EnterPressed() {
    // While the policy panel is shown, Enter does nothing. During an online set-up the play button
    // is hidden, so Enter cannot start a second attempt.
    if (policy != nullptr && policy->IsOpen()) return;
    if (KeypadOpen())
        ShowCodePanel(false);
    else if (playButton->activeInHierarchy())
        PlayButtonPressed();
}

void Menu::EscapePressed() {
    // Closes one layer for each press, in this order: policy panel, keypad, then the screen
    // together with its online attempt.
    if (policy != nullptr && policy->IsOpen())
        policy->Close();
    else if (KeypadOpen())
        ShowCodePanel(false);
    else if (backButton->activeInHierarchy())
        BackControlPressed();  // the mode choice has no back control: nothing to go back to
}

void Menu::onUpdate() {
    const platform::Input& input = scene().input();
    if (input.keyPressed(platform::Key::Enter)) EnterPressed();
    if (input.keyPressed(platform::Key::Escape)) EscapePressed();
    if (!waiting) return;
    // Time adds up until it passes 0.15 s, so a full round of eight frames lasts a little over 1.2
    // s. The counter wraps from 7 to 0.
    waitingTimer += scene().clock().deltaTime();
    if (waitingTimer > kWaitingFrameSeconds) {
        waitingIcon->sprite = waitingSprites[waitingCounter];
        waitingCounter = (waitingCounter + 1) % 8;
        waitingTimer = 0;
    }
}

}  // namespace varnel::game
