/*
 * Checks a JSON object in two stages: the constructor refuses non-objects and unknown keys, then
 * the getters look a value up through field(), which refuses a missing one, and test its type and
 * range. Failures leave as exceptions from fail(), so a returned value has passed its checks. The
 * body is held by reference and must outlive the Fields object and the references that object()
 * and array() return.
 */
#include "server/http/fields.hpp"

#include <algorithm>

#include "server/core/error.hpp"

namespace services {

Fields::Fields(const nlohmann::json& body, std::initializer_list<std::string_view> known,
               std::string_view where)
    : body_(body), where_(where) {
    if (!body.is_object()) fail(400, "the " + where_ + " must be a JSON object");
    for (const auto& item : body.items())
        if (std::find(known.begin(), known.end(), item.key()) == known.end())
            fail(400, "unknown field '" + item.key() + "' in the " + where_);
}

void Fields::bad(const std::string& name, const std::string& must) const {
    fail(400, "field '" + name + "' in the " + where_ + " must be " + must);
}

const nlohmann::json& Fields::field(const std::string& name) const {
    if (!body_.contains(name)) fail(400, "field '" + name + "' is missing in the " + where_);
    return body_.at(name);
}

std::string Fields::text(const std::string& name, std::size_t maxLength, bool mayBeEmpty) const {
    const auto& v = field(name);
    const std::string range = mayBeEmpty ? "0 to " : "1 to ";
    if (!v.is_string()) bad(name, "a text");
    const auto& s = v.get_ref<const std::string&>();
    // Lengths are bytes of UTF-8, not characters: "é" counts as 2.
    if (s.size() > maxLength || (!mayBeEmpty && s.empty()))
        bad(name, "a text of " + range + std::to_string(maxLength) + " bytes");
    return s;
}

std::string Fields::shownText(const std::string& name, std::size_t maxLength,
                              bool mayBeEmpty) const {
    // The length limit applies before the removal. A text of one control character passes text()
    // but ends up empty, so it is tested again below.
    std::string shown = withoutControls(text(name, maxLength, mayBeEmpty));
    if (shown.empty() && !mayBeEmpty) bad(name, "a text with a printable character");
    return shown;
}

std::string withoutControls(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // Tabs and line breaks are below 0x20, so they are dropped too.
        if (c < 0x20 || c == 0x7f) continue;
        // U+0080..U+009F: 0xC2 followed by 0x80..0x9F.
        if (c == 0xc2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) <= 0x9f &&
            static_cast<unsigned char>(text[i + 1]) >= 0x80) {
            // Skips the second byte as well, so that no stray continuation byte is left. C2 85
            // vanishes whole, while C2 A0 is kept.
            ++i;
            continue;
        }
        out.push_back(text[i]);
    }
    return out;
}

int Fields::integer(const std::string& name, int min, int max) const {
    const auto& v = field(name);
    // The range is tested on the wide type before the value is narrowed: 4294967297 is refused
    // instead of becoming 1. A number written as 2.0 is a float in the parser and is refused.
    if (!v.is_number_integer() || v.get<long long>() < min || v.get<long long>() > max)
        bad(name, "an integer from " + std::to_string(min) + " to " + std::to_string(max));
    return v.get<int>();
}

bool Fields::boolean(const std::string& name) const {
    const auto& v = field(name);
    if (!v.is_boolean()) bad(name, "true or false");
    return v.get<bool>();
}

const nlohmann::json& Fields::object(const std::string& name) const {
    const auto& v = field(name);
    if (!v.is_object()) bad(name, "an object");
    return v;
}

const nlohmann::json& Fields::array(const std::string& name, std::size_t maxItems) const {
    const auto& v = field(name);
    if (!v.is_array() || v.size() > maxItems)
        bad(name, "a list of at most " + std::to_string(maxItems) + " items");
    return v;
}

}  // namespace services
