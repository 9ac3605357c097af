/*
 * Holds the table of settings and turns defaults, environment variables and single overrides into
 * a Configuration. Every override passes through applySetting, which checks the value before it
 * writes the field, so a refused value leaves the configuration as it was. Flags win only if the
 * caller applies them after configurationFromEnvironment. The same table drives the reading of the
 * environment and the help text.
 */
#include "app/config.hpp"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "app/config_defaults.hpp"
#include "common/quote.hpp"
#include "platform/services/services_address.hpp"

namespace varnel::app {
namespace {

// True for empty text, so callers that need at least one character check the length themselves.
// The unsigned char matters: the <cctype> functions are undefined for negative values other than
// EOF.
bool allOf(const std::string& text, int (*accepts)(int)) {
    for (unsigned char c : text)
        if (accepts(c) == 0) return false;
    return true;
}

int isLanguageCharacter(int c) {
    return std::isalpha(c) != 0 || c == '-' ? 1 : 0;
}

// The reference points into `config` and lives no longer than it. Language leaves the switch for
// the final return, so every path returns a field.
std::string& fieldOf(Configuration& config, Setting setting) {
    switch (setting) {
        case Setting::PrivacyAddress:
            return config.privacyAddress;
        case Setting::AdvertUnitId:
            return config.advertUnitId;
        case Setting::AdvertTestDevice1:
            return config.advertTestDevices[0];
        case Setting::AdvertTestDevice2:
            return config.advertTestDevices[1];
        case Setting::ServicesAddress:
            return config.servicesAddress;
        case Setting::ServicesCaFile:
            return config.servicesCaFile;
        case Setting::Language:
            break;
    }
    return config.language;
}

// What is wrong with a value of the setting; empty when it is fine.
std::string mistakeIn(Setting setting, const std::string& value) {
    switch (setting) {
        case Setting::PrivacyAddress:
            // rfind from position 0 can match only at the start, so this is a prefix test; what
            // follows the scheme is not examined.
            for (const char* scheme : {"https://", "http://", "file://"})
                if (value.rfind(scheme, 0) == 0) return "";
            return "needs an https://, http:// or file:// address";
        case Setting::AdvertUnitId: {
            // Splits at the first slash: "123/45" passes, while "/45" and "123/" have an empty
            // side, and "1/2/3" fails because "2/3" is not all digits.
            const auto slash = value.find('/');
            const bool fine = slash != std::string::npos && slash > 0 && slash + 1 < value.size() &&
                              allOf(value.substr(0, slash), isdigit) &&
                              allOf(value.substr(slash + 1), isdigit);
            return fine ? "" : "needs a publisher number, a slash and a unit number";
        }
        case Setting::AdvertTestDevice1:
        case Setting::AdvertTestDevice2:
            return value.size() == 32 && allOf(value, isxdigit) ? ""
                                                                : "needs 32 hexadecimal digits";
        case Setting::ServicesAddress:
            return platform::services::parseServicesAddress(value)
                       ? ""
                       : "needs an address such as http://127.0.0.1:8470 or https://HOST";
        case Setting::ServicesCaFile: {
            // With an error code, a path that cannot be examined gives false instead of an
            // exception. A folder is refused too.
            std::error_code ec;
            return std::filesystem::is_regular_file(value, ec)
                       ? ""
                       : "needs a file of certificate authorities (PEM)";
        }
        case Setting::Language:
            // Letters and hyphens only, so "pt-BR" passes and "pt_BR" does not.
            return !value.empty() && value.size() <= 16 && allOf(value, isLanguageCharacter)
                       ? ""
                       : "needs a language code such as de or pt";
    }
    return "";
}

}  // namespace

const std::vector<ConfigSetting>& configSettings() {
    // A new Setting needs an entry here and a case in both fieldOf and mistakeIn.
    static const std::vector<ConfigSetting> settings{
        {Setting::Language, "--lang", "VARNEL_LANG", "CODE",
         "show the game in this language (de, ar, ja, ...), not the device's"},
        {Setting::ServicesAddress, "--services", "VARNEL_SERVICES", "URL",
         "the online services, http://HOST:PORT or https://HOST[:PORT] (default: this machine's "
         "varnel-services)"},
        {Setting::ServicesCaFile, "--services-ca", "VARNEL_SERVICES_CA", "FILE",
         "certificate authorities (PEM) that an https:// service must prove itself to "
         "(default: the system's)"},
        {Setting::PrivacyAddress, "--privacy-url", "VARNEL_PRIVACY_URL", "ADDRESS",
         "the privacy policy (default: the page in the data folder)"},
        {Setting::AdvertUnitId, "--advert-unit", "VARNEL_ADVERT_UNIT", "PUBLISHER/UNIT",
         "the interstitial advert unit"},
        {Setting::AdvertTestDevice1, "--advert-test-device-1", "VARNEL_ADVERT_TEST_DEVICE_1",
         "HEX32", "first device served test adverts"},
        {Setting::AdvertTestDevice2, "--advert-test-device-2", "VARNEL_ADVERT_TEST_DEVICE_2",
         "HEX32", "second device served test adverts"},
    };
    return settings;
}

bool applySetting(Configuration& config, const ConfigSetting& setting, const std::string& value,
                  std::string& error) {
    if (const std::string mistake = mistakeIn(setting.setting, value); !mistake.empty()) {
        // The message must begin with the flag: configurationFromEnvironment cuts off exactly that
        // many characters to put the variable's name there.
        error = std::string(setting.flag) + " " + mistake + ", not " + common::quotedInput(value);
        return false;
    }
    fieldOf(config, setting.setting) = value;
    return true;
}

std::optional<Configuration> configurationFromEnvironment(std::string& error) {
    Configuration config;
    // The defaults are assigned directly, without the checks in mistakeIn. The privacy address and
    // the authorities file are left empty.
    config.advertUnitId = defaults::kAdvertUnitId;
    config.advertTestDevices = {std::string(defaults::kAdvertTestDevice1),
                                std::string(defaults::kAdvertTestDevice2)};
    config.language = defaults::kLanguage;
    config.servicesAddress = defaults::kServicesAddress;
    for (const ConfigSetting& setting : configSettings()) {
        const char* value = std::getenv(setting.environment);
        // Only an unset variable is skipped. One that is set but empty is checked as a value, so
        // an empty VARNEL_LANG is an error.
        if (value == nullptr) continue;
        if (!applySetting(config, setting, value, error)) {
            // For VARNEL_LANG, "--lang needs ..." loses its first 6 characters and becomes
            // "VARNEL_LANG needs ...".
            error =
                std::string(setting.environment) + error.substr(std::string(setting.flag).size());
            return std::nullopt;
        }
    }
    return config;
}

std::string privacyAddressOf(const Configuration& config, const std::string& dataFolder) {
    if (!config.privacyAddress.empty()) return config.privacyAddress;
    // A file address has no folder to be relative to, so the path is made absolute. Whether the
    // page exists is not checked.
    const auto page =
        std::filesystem::absolute(std::filesystem::path(dataFolder) / defaults::kPrivacyPage);
    // A file address: the path with every byte but unreserved characters and "/" escaped.
    std::string address = "file://";
    for (unsigned char c : page.lexically_normal().string()) {
        if (std::isalnum(c) != 0 ||
            std::string_view("/-._~").find(static_cast<char>(c)) != std::string_view::npos) {
            address.push_back(static_cast<char>(c));
        } else {
            static const char* digits = "0123456789ABCDEF";
            address += '%';
            // High half of the byte first, then the low: a space, 0x20, becomes "%20". As c is
            // unsigned, both indexes stay within 0 to 15.
            address.push_back(digits[c >> 4]);
            address.push_back(digits[c & 15]);
        }
    }
    return address;
}

std::string configUsage() {
    std::string text;
    for (const ConfigSetting& setting : configSettings()) {
        std::string left = std::string("  ") + setting.flag + " " + setting.argument;
        // Help texts start at column 23. "  --lang CODE" has 13 characters and gets 10 spaces; "
        // --advert-unit PUBLISHER/UNIT" has 30, so its help moves to the next line.
        left = left.size() < 23 ? left + std::string(23 - left.size(), ' ')
                                : left + "\n" + std::string(23, ' ');
        text += left + setting.help + "\n" + std::string(23, ' ') + "(also $" +
                setting.environment + ")\n";
    }
    return text;
}

}  // namespace varnel::app
