#pragma once

#include <functional>
#include <string>

/// Looks up one of the board's texts by key in the interface language; the empty text when
/// the language has none. The scene that knows the language supplies it.
using ktTranslate = std::function<std::string(const std::string& key)>;

/// The text of `key` through `translate`, or `english` without a lookup or a translation.
inline std::string ktText(const ktTranslate& translate, const std::string& key,
                          const std::string& english) {
    std::string text = translate ? translate(key) : std::string();
    return text.empty() ? english : text;
}
