#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/match/KeptMatch.h"
#include "game/match/MatchLinks.h"
#include "game/menu/MenuLinks.h"
#include "game/menu/PrivacyPolicy.h"
#include "platform/core/component.hpp"
#include "platform/core/settings.hpp"
#include "platform/core/ui.hpp"

namespace varnel::game {

class Game;
class Localization;

// The main menu before and between matches: the mode, the difficulty, the player names, the
// join code of a private online match, the sound switch and the waiting panel of the online
// set-up. It writes the mode and the names into the match controller and starts the match,
// through the advert step for local matches. Scene references are set when the scene is built.
class Menu : public platform::ComponentOf<Menu>, public MatchMenu {
  public:
    using SpriteRef = std::shared_ptr<const platform::Sprite>;

    // `game` is the match controller, needed at creation.
    explicit Menu(Game* game = nullptr) : gameScript(game) {}

    Game* gameScript = nullptr;                             // the match controller
    std::vector<platform::SceneObject*> optionButtons;      // [0..2] mode choice, [3..4] online
    std::vector<platform::SceneObject*> difficultyButtons;  // four steps, each with an Image
    std::vector<platform::SceneObject*> colourButtons;      // one player: white, black, random
    platform::SceneObject* colourChoice = nullptr;          // the row of the colour buttons
    platform::SceneObject* continueButton = nullptr;        // "Continue", while a match is kept
    platform::SceneObject* watchButton = nullptr;           // "Watch a game", below the modes
    platform::SceneObject* quitButton = nullptr;   // on the mode choice; none in a phone build
    std::array<SpriteRef, 2> colourButtonSprites;  // [0] a colour button, [1] the chosen one
    platform::SceneObject* backButton = nullptr;
    platform::SceneObject* playButton = nullptr;   // its Image shows playButtonSprites
    platform::SceneObject* difficulty = nullptr;   // the difficulty bar; child "Label" its caption
    platform::SceneObject* waitingBack = nullptr;  // the waiting panel of the online set-up
    platform::SceneObject* privacyButton = nullptr;  // the privacy-policy button
    PrivacyPolicy* policy = nullptr;                 // its panel takes the keys while shown
    platform::UiRect* joinCodePanel = nullptr;       // the code keypad, shown at scale 1
    platform::Image* waitingIcon = nullptr;
    platform::Image* audioButton = nullptr;
    platform::Text* waitingLabel = nullptr;
    platform::Text* showJoinCodeLabel = nullptr;    // caption above the code a host shows
    platform::Text* showJoinCode = nullptr;         // the code a host shows
    platform::InputField* nameInput1 = nullptr;     // player 1 (the local player)
    platform::InputField* nameInput2 = nullptr;     // player 2 of a match on one device
    platform::InputField* joinCodeInput = nullptr;  // the code typed to join a private match
    // Beside each name field: how many characters it holds, shown as the limit nears.
    std::array<platform::Text*, 2> nameCounters{};
    Localization* localization = nullptr;
    std::array<SpriteRef, 8> waitingSprites;     // frames of the waiting animation
    SpriteRef errorSprite;                       // the waiting icon after a failure
    MenuSession* networkManager = nullptr;       // online session and adverts
    std::array<SpriteRef, 2> audioSprites;       // [0] sound off, [1] sound on
    std::array<SpriteRef, 2> playButtonSprites;  // [0] normal, [1] a complete code is entered
    platform::Settings* settings = nullptr;      // the device's settings store
    platform::Text* joinHint = nullptr;          // under the join-code field: hosting or joining
    bool isLan = false;                          // the online match is private (join code)
    int waitingCounter = 0;                      // next frame of the waiting animation, 0..7
    float waitingTimer = 0;                      // seconds since the last frame change
    bool waiting = false;                        // the waiting animation runs

    static constexpr std::size_t kNameLength = 20;   // characters of a player name, at most
    static constexpr std::size_t kCounterFrom = 15;  // the counter shows from this many on

    // `name` cut to its first kNameLength characters, never inside one (characters.hpp): the
    // name fields keep this limit, and names from elsewhere are cut with it.
    static std::string CutName(std::string_view name);

    // A mode button: see the option numbers in Menu.cpp.
    void OptionButtonPressed(int option);
    // Stores the difficulty and fills the bar up to it.
    void DifficultyButtonPressed(int index);
    // Stores the colour the player plays against the computer (0 white, 1 black, 2 random) and
    // marks its button.
    void ColourButtonPressed(int choice);
    void PlayButtonPressed();
    // Watches the game on the clipboard (PGN or moves): the arms play it on the table.
    void WatchButtonPressed();
    // Sets the kept match up on the table as it was left and goes on with it.
    void ContinueButtonPressed();
    // Back to the mode choice (also after a match, and when the application is paused).
    void BackButtonPressed() override;
    // The menu's back control: an online set-up under way ends, then back to the mode choice.
    void BackControlPressed();
    // Ends the program (the desktop's Quit control).
    void QuitButtonPressed();
    // Applies the stored sound setting, after switching it when `toggle` is set.
    void AudioButtonPressed(bool toggle);
    // One key of the code keypad: appends `s` to the join code.
    void CodeButtonPressed(const std::string& s);
    // Opens the keypad (clearing the code) or closes it (dropping an incomplete code).
    void ShowCodePanel(bool show);

    // The online match starts: both names are known.
    void StartMultiplayerGame();
    // The waiting panel's message line.
    void SetMessage(const std::string& message);
    // The online set-up failed with `s`.
    void ShowMultiPlayerError(const std::string& s);
    // The online set-up found no connection.
    void ShowNoConnection();
    // A host shows the code its friend has to type.
    void ShowJoinCode(const std::string& joinCode);

    // Whether the menu is shown (its object is active).
    bool IsShowing() const override;

  protected:
    void onCreate() override;
    void onStart() override;
    void onUpdate() override;

  private:
    // The match kept in the settings; one that no longer reads is dropped with a log line.
    std::optional<KeptMatch> StoredMatch();
    void ShowFirstOptions(bool show);
    // The keyboard: Enter presses Play (or closes the keypad), Escape goes back one screen.
    void EnterPressed();
    void EscapePressed();
    bool KeypadOpen() const;
    void SetPlayButtonSprite(int index);
    // The translation of `key`.
    std::string Text(const std::string& key) const;
    // Shows the waiting panel and starts the online set-up.
    void StartOnlineSetUp();
    // The join-code field after a change: upper case, code characters only, six at most.
    void FilterJoinCode(const std::string& text);
    // The counter of name field `index` after a change of its text.
    void UpdateNameCounter(std::size_t index);
    // Says whether Play will host a private match (no code) or join one (a complete code).
    void UpdateJoinHint();
    std::uint64_t onlineAttempt_ = 0;  // the reachability answer of an older Play is dropped
};

}  // namespace varnel::game
