// The interface language and the lookup of interface text by key.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "platform/core/component.hpp"
#include "platform/core/data_files.hpp"

namespace varnel::game {

// Takes the interface language's code once, when it is created, loads that language's file from
// the data folder ("languages/" + code) and answers every request for interface text.
//
// What the texts are: for "ar" and "fa" every text passes through platform::prepareArabicText
// (diacritics dropped, Arabic-Indic digits) but stays in logical order; the letters are joined
// and laid out right to left by the text layer when it draws, exactly once. So the results of
// GetTextValue and JoinText go to a Text as they are, and may also be stored, compared or
// combined with other text without being spoilt (preparing a text twice changes nothing).
class Localization : public platform::ComponentOf<Localization> {
  public:
    // The supported languages, in order; any other code falls back to kFallbackCode.
    static constexpr std::array<std::string_view, 38> kSupportedCodes = {
        "ar", "be", "bg", "cs", "da", "de", "el", "en", "es", "et", "fa", "fi", "fr",
        "hi", "hr", "hu", "id", "it", "ja", "ko", "lt", "lv", "ms", "nl", "no", "pl",
        "pt", "ro", "ru", "sk", "sl", "sv", "sw", "th", "tr", "uk", "vi", "zh"};
    static constexpr std::string_view kFallbackCode = "en";

    // The supported code `code` stands for: `code` in lower case when that is one of
    // kSupportedCodes exactly, else kFallbackCode.
    static std::string SupportedCodeFor(std::string_view code);

    // Reads the language files from `files` for the language `languageCode` (the device's or
    // the one asked for), taken by SupportedCodeFor.
    explicit Localization(platform::DataFiles files = platform::DataFiles(),
                          std::string languageCode = std::string(kFallbackCode));

    std::string langCode;                                       // one of kSupportedCodes
    std::unordered_map<std::string, std::string> translations;  // filled once, at creation

    // The text for `key`, prepared for Arabic script in "ar" and "fa". A key the language's
    // table lacks gives its English text (logged once a key); one English lacks too, the empty
    // text. Looked up (and prepared) anew on every call.
    std::string GetTextValue(const std::string& key) const;
    // A text that is not in the table, prepared like GetTextValue's results.
    std::string JoinText(std::string_view text) const;
    const std::string& GetLangCode() const { return langCode; }
    // Whether the language is written in Arabic script ("ar" or "fa").
    bool IsArabic() const { return langCode == "ar" || langCode == "fa"; }
    // Why the interface cannot be shown (English, every text's fallback, could not be loaded);
    // empty when it can. The program stops with this line rather than show blank controls.
    const std::string& Failure() const { return failure_; }

  protected:
    void onCreate() override;

  private:
    // The entries of languages/<code>, as far as it could be read; nothing (logged) when the
    // file cannot be read at all.
    std::optional<std::unordered_map<std::string, std::string>> Load(std::string_view code);

    platform::DataFiles files_;
    std::string languageCode_;
    std::unordered_map<std::string, std::string> english_;  // every text's fallback
    std::string failure_;
    mutable std::unordered_set<std::string> reportedMissing_;  // keys logged as shown in English
};

}  // namespace varnel::game
