/*
 * Settles the interface language from an optional request or, without one, the device's own
 * setting. Both go through Localization::SupportedCodeFor, but only an explicit request is logged,
 * worded by whether it was granted.
 */
#include "app/language_choice.hpp"

#include <algorithm>
#include <cctype>

#include "common/quote.hpp"
#include "game/localization/Localization.h"
#include "platform/core/log.hpp"
#include "platform/core/system.hpp"

namespace varnel::app {
namespace {

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    // Passing both ends makes texts of different length unequal, and unsigned char keeps
    // std::tolower defined for bytes above 127.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
        return std::tolower(x) == std::tolower(y);
    });
}

// "ar, be, ..., zh": the codes a player may ask for.
std::string supportedCodes() {
    std::string list;
    for (std::string_view code : game::Localization::kSupportedCodes)
        list += (list.empty() ? "" : ", ") + std::string(code);
    return list;
}

}  // namespace

std::string chooseLanguage(const std::string& asked, platform::SystemServices& system,
                           platform::Log& log) {
    using game::Localization;
    if (asked.empty()) return Localization::SupportedCodeFor(system.deviceLanguage());
    std::string code = Localization::SupportedCodeFor(asked);
    const std::string line = "language " + common::quotedInput(asked) + " asked for, " + code;
    // Case is ignored, so "AR" answered by "ar" counts as granted; any other difference logs the
    // full list of codes.
    if (sameIgnoringCase(asked, code))
        log.write(line + " used: it is one of the interface languages");
    else
        log.write(line + " used instead: the interface languages are only " + supportedCodes());
    return code;
}

}  // namespace varnel::app
