// The main menu drawn over the table: the mode choice, the online sub-choice, the settings
// screen with names, difficulty and join code, the code keypad, the waiting panel, the sound
// and privacy buttons and the consent dialog, with the menu's components wired to them and to
// the match. Controls carry the names scripts click ("OptionButton0", "PlayButton", ...).
#pragma once

#include <array>
#include <functional>
#include <string>

#include "game/localization/Localization.h"
#include "game/match/Game.h"
#include "game/menu/Consent.h"
#include "game/menu/Menu.h"
#include "online/my_network_manager.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/settings.hpp"

namespace varnel::app {

// What the menu is set up with (from the program's configuration).
struct MenuSettings {
    std::string dataFolder;                        // holds languages/<code>
    std::string language;                          // the interface language's code
    std::string privacyAddress;                    // the privacy policy
    std::string advertUnitId;                      // the interstitial unit
    std::array<std::string, 2> advertTestDevices;  // devices served test adverts
    // The online services and the networking layer (none: online play shows an error), and
    // what makes sure the services answer before an attempt (may be empty).
    online::OnlineServices* services = nullptr;
    online::NetworkLayer* network = nullptr;
    std::function<platform::Routine()> prepareServices;
};

// The menu's components as wired.
struct MenuScene {
    game::Localization* localization = nullptr;
    game::Menu* menu = nullptr;
    game::Consent* consent = nullptr;
    online::MyNetworkManager* networkManager = nullptr;
};

// Adds the menu to a scene whose match is wired to `game`; `settings` is the device store.
MenuScene wireMenu(platform::Scene& scene, game::Game& game, platform::Settings* settings,
                   const MenuSettings& menuSettings);

// Hides the menu, its privacy button and the consent dialog (a quick start skips them); the
// stored sound setting applies as if the menu had started.
void hideMenu(const MenuScene& menu);

}  // namespace varnel::app
