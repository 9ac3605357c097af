// The device language as a lower-case language code.
#pragma once

#include <string>
#include <string_view>

namespace platform::sdl {

// The language part of a locale name such as "de_DE.UTF-8", "pt-BR" or "zh_Hans_CN", lower
// case ("de", "pt", "zh"); Norwegian "nb"/"nn" become "no", the old codes "in" and "iw" become
// "id" and "he". Empty for "", "C" and "POSIX".
std::string languageFromLocale(std::string_view locale);

// The user's language: LC_ALL, then LC_MESSAGES (the usual precedence of those variables),
// then SDL's preferred locales (which read LANGUAGE and LANG here and the system setting on
// a phone), then "en".
std::string deviceLanguage();

}  // namespace platform::sdl
