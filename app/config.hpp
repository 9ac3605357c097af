// The program's configuration: the privacy-policy address, the advert unit and its test
// devices, and a forced interface language. Defaults come from config_defaults.hpp;
// an environment variable VARNEL_... overrides a default and a command-line flag overrides both.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace varnel::app {

struct Configuration {
    std::string privacyAddress;                    // web or file address of the privacy policy
    std::string advertUnitId;                      // publisher number / unit number
    std::array<std::string, 2> advertTestDevices;  // 32 hexadecimal digits each
    std::string language;                          // a language code, or empty for the device's
    std::string servicesAddress;                   // http(s)://HOST[:PORT] of varnel-services
    std::string servicesCaFile;                    // trusted for https: (empty: the system's)
};

// The settings, one per value of the configuration.
enum class Setting {
    PrivacyAddress,
    AdvertUnitId,
    AdvertTestDevice1,
    AdvertTestDevice2,
    Language,
    ServicesAddress,
    ServicesCaFile
};

// One setting: its flag, its environment variable and what it holds.
struct ConfigSetting {
    Setting setting;
    const char* flag;         // "--privacy-url"
    const char* environment;  // "VARNEL_PRIVACY_URL"
    const char* argument;     // "ADDRESS", as --help shows it
    const char* help;         // for --help
};

// Every setting, in --help order.
const std::vector<ConfigSetting>& configSettings();

// The defaults with the environment's overrides applied. On a bad value in the environment
// returns nothing and sets `error`.
std::optional<Configuration> configurationFromEnvironment(std::string& error);

// Sets one setting from a flag's value; false with `error` when the value is not acceptable.
bool applySetting(Configuration& config, const ConfigSetting& setting, const std::string& value,
                  std::string& error);

// The privacy-policy address: the configured one, else the page shipped in `dataFolder` as a
// file address.
std::string privacyAddressOf(const Configuration& config, const std::string& dataFolder);

// The --help lines of the settings.
std::string configUsage();

}  // namespace varnel::app
