/*
 * Loads the interface texts once in onCreate and answers lookups from memory afterwards. Two
 * tables are kept: the chosen language's, which GetTextValue asks first, and the English one,
 * which fills its gaps. A file that cannot be read or breaks off early costs only its own texts,
 * while an empty English table sets the failure text. langCode names the language whose table is
 * in use and decides whether texts are prepared for Arabic script.
 */
#include "game/localization/Localization.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "common/quote.hpp"
#include "game/localization/LanguageFile.h"
#include "platform/core/arabic_text.hpp"
#include "platform/core/scene.hpp"

namespace varnel::game {
namespace {

std::string lowerCase(std::string text) {
    // std::tolower is undefined for a negative char, so each byte goes in as an unsigned char.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool isSupported(std::string_view code) {
    const auto& codes = Localization::kSupportedCodes;
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

std::string filePath(std::string_view code) {
    return "languages/" + std::string(code);
}

}  // namespace

std::string Localization::SupportedCodeFor(std::string_view code) {
    std::string lower = lowerCase(std::string(code));
    return isSupported(lower) ? lower : std::string(kFallbackCode);
}

Localization::Localization(platform::DataFiles files, std::string languageCode)
    : files_(std::move(files)), languageCode_(std::move(languageCode)) {}

std::optional<std::unordered_map<std::string, std::string>> Localization::Load(
    std::string_view code) {
    platform::Log& log = scene().log();
    std::string error;
    const std::optional<std::string> text = files_.readText(filePath(code), &error);
    if (!text) {
        log.write(filePath(code) + " cannot be read (" + error + ")");
        return std::nullopt;
    }
    LanguageFile file = ParseLanguageFile(*text);
    if (file.stop != LanguageFileStop::None) {
        const char* reason =
            file.stop == LanguageFileStop::NoSeparator ? "has no \"---\"" : "repeats a key";
        log.write(filePath(code) + ": line " + std::to_string(file.stopLine) + " " + reason +
                  "; the lines from there on are not loaded");
    }
    // A file cut short still yields the entries before the stop; nullopt is kept for a file that
    // could not be read.
    return std::move(file.entries);
}

void Localization::onCreate() {
    langCode = SupportedCodeFor(languageCode_);
    // English stands in for every text the chosen language lacks, so it is always loaded.
    std::optional<std::unordered_map<std::string, std::string>> english = Load(kFallbackCode);
    // An unreadable file and an empty one end alike: english_ stays empty, which the check at the
    // end turns into failure_.
    if (english && !english->empty()) english_ = std::move(*english);
    if (langCode == kFallbackCode) {
        translations = english_;
    } else if (auto chosen = Load(langCode)) {
        translations = std::move(*chosen);
    } else {
        scene().log().write("using " + std::string(kFallbackCode) + " instead of " + langCode);
        // langCode has to follow the table: left at "ar", it would send the English texts through
        // the Arabic preparation.
        langCode = kFallbackCode;
        translations = english_;
    }
    if (english_.empty()) {
        failure_ = "the interface has no texts: " + filePath(kFallbackCode) +
                   " in the data folder " + files_.folder().string() +
                   " holds none (reinstall the game, or set VARNEL_DATA_DIR to its data folder)";
    }
}

std::string Localization::GetTextValue(const std::string& key) const {
    if (const auto found = translations.find(key); found != translations.end())
        return JoinText(found->second);
    const auto english = english_.find(key);
    // With English chosen both tables are equal, so a key missing from them ends here as empty
    // text without a log line.
    if (english == english_.end()) return std::string();
    // A text missing from a cut or older file: English beats a blank control, said once a key.
    if (reportedMissing_.insert(key).second) {
        scene().log().write(filePath(langCode) + " has no text for " +
                            varnel::common::quotedInput(key) + "; it is shown in English");
    }
    // English goes back as written, without JoinText, even when the chosen language is Arabic.
    return english->second;
}

std::string Localization::JoinText(std::string_view text) const {
    return IsArabic() ? platform::prepareArabicText(text) : std::string(text);
}

}  // namespace varnel::game
