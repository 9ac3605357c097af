#include "game/localization/Localization.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "game/localization/LanguageFile.h"
#include "platform/core/arabic_text.hpp"
#include "platform/core/scene.hpp"

namespace varnel::game {
namespace {

std::string lowerCase(std::string text) {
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

void Localization::onCreate() {
    platform::Log& log = scene().log();
    langCode = SupportedCodeFor(languageCode_);

    std::optional<std::string> text = files_.readText(filePath(langCode));
    if (!text && langCode != kFallbackCode) {
        log.write(filePath(langCode) + " is missing; using " + std::string(kFallbackCode));
        langCode = kFallbackCode;
        text = files_.readText(filePath(langCode));
    }
    if (!text) {
        log.write(filePath(langCode) + " is missing; interface texts stay empty");
        return;
    }

    LanguageFile file = ParseLanguageFile(*text);
    translations = std::move(file.entries);
    if (file.stop != LanguageFileStop::None) {
        const char* reason =
            file.stop == LanguageFileStop::NoSeparator ? "has no \"---\"" : "repeats a key";
        log.write(filePath(langCode) + ": line " + std::to_string(file.stopLine) + " " + reason +
                  "; the lines from there on are not loaded");
    }
}

std::string Localization::GetTextValue(const std::string& key) const {
    const auto found = translations.find(key);
    return found == translations.end() ? std::string() : JoinText(found->second);
}

std::string Localization::JoinText(std::string_view text) const {
    return IsArabic() ? platform::prepareArabicText(text) : std::string(text);
}

}  // namespace varnel::game
