// The defaults of the program's configuration, all in one place. Each can be overridden by a
// command-line flag and an environment variable (see app/config.hpp and `varnel --help`); none
// of them is stored on the device.
#pragma once

#include <string_view>

namespace varnel::app::defaults {

// The privacy policy: a page shipped in the program's data folder, opened as a file address.
inline constexpr std::string_view kPrivacyPage = "privacy/privacy.html";

// The interstitial advert unit of the game's advertising account: publisher number, a slash,
// unit number.
inline constexpr std::string_view kAdvertUnitId = "4571203398641052/7730914862";

// The two devices that are served test adverts (32 hexadecimal digits each).
inline constexpr std::string_view kAdvertTestDevice1 = "3F2B8C0D5E7A41969C0B27D8E4A1F635";
inline constexpr std::string_view kAdvertTestDevice2 = "A94E17C3B60D4F2881E5C9207D3B6AF4";

// The interface language: empty means the device's language decides.
inline constexpr std::string_view kLanguage = "";

// The online services: where varnel-services listens when started without options; the game
// starts one there itself when nothing answers.
inline constexpr std::string_view kServicesAddress = "http://127.0.0.1:8470";

}  // namespace varnel::app::defaults
