// The interface language, chosen once for the whole program.
#pragma once

#include <string>

namespace platform {
class Log;
class SystemServices;
}  // namespace platform

namespace varnel::app {

// The code of the language the interface is shown in, as game::Localization takes codes: the
// language `asked` for (--lang or VARNEL_LANG) when given, else the device's. Logs what was asked,
// what is used and why; a device language the game lacks quietly means English.
std::string chooseLanguage(const std::string& asked, platform::SystemServices& system,
                           platform::Log& log);

}  // namespace varnel::app
