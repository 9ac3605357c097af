/*
 * Checks a JSON object once for unknown fields, then hands out its values through typed getters.
 * Each getter goes through field() for presence and bad() for a wrong type or range, so every
 * failure leaves as a 400 exception and a returned value needs no further check. Only a reference
 * to the body is kept, so the body must outlive the reader.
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
    // A field set to null counts as present and fails the type check instead.
    if (!body_.contains(name)) fail(400, "field '" + name + "' is missing in the " + where_);
    return body_.at(name);
}

std::string Fields::text(const std::string& name, std::size_t maxLength, bool mayBeEmpty) const {
    const auto& v = field(name);
    const std::string range = mayBeEmpty ? "0 to " : "1 to ";
    if (!v.is_string()) bad(name, "a text");
    const auto& s = v.get_ref<const std::string&>();
    // Counts bytes, not characters: "é" in UTF-8 uses two.
    if (s.size() > maxLength || (!mayBeEmpty && s.empty()))
        bad(name, "a text of " + range + std::to_string(maxLength) + " bytes");
    return s;
}

int Fields::integer(const std::string& name, int min, int max) const {
    const auto& v = field(name);
    // The type test comes first because get() throws on a text. Comparing as long long keeps
    // 5000000000 from wrapping into an int that might fit; 2.0 is refused as a non-integer.
    if (!v.is_number_integer() || v.get<long long>() < min || v.get<long long>() > max)
        bad(name, "an integer from " + std::to_string(min) + " to " + std::to_string(max));
    return v.get<int>();
}

bool Fields::boolean(const std::string& name) const {
    const auto& v = field(name);
    if (!v.is_boolean()) bad(name, "true or false");
    return v.get<bool>();
}

// The result points into the body and shares its lifetime.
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
