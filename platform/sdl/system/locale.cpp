/*
 * Cuts locale names down to a language code and takes the user's language from the first source
 * that yields one. An empty result from languageFromLocale tells deviceLanguage to try the next
 * source, so LC_ALL=C falls through to LC_MESSAGES and then SDL.
 */
#include "platform/sdl/system/locale.hpp"

#include <SDL2/SDL.h>

#include <cctype>
#include <cstdlib>

namespace platform::sdl {

std::string languageFromLocale(std::string_view locale) {
    std::string code;
    for (char c : locale) {
        // The colon ends the first entry of a list, so "de:en" gives "de".
        if (c == '_' || c == '-' || c == '.' || c == '@' || c == ':') break;
        code.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    if (code == "c" || code == "posix") return std::string();
    if (code == "nb" || code == "nn") return "no";
    if (code == "in") return "id";
    if (code == "iw") return "he";
    return code;
}

std::string deviceLanguage() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES"}) {
        if (const char* value = std::getenv(variable); value != nullptr) {
            if (std::string code = languageFromLocale(value); !code.empty()) return code;
        }
    }
    if (SDL_Locale* locales = SDL_GetPreferredLocales(); locales != nullptr) {
        std::string code;
        for (const SDL_Locale* l = locales; l->language != nullptr && code.empty(); ++l) {
            code = languageFromLocale(l->language);
        }
        // SDL returns the list as one allocation, so a single free releases it.
        SDL_free(locales);
        if (!code.empty()) return code;
    }
    return "en";
}

}  // namespace platform::sdl
