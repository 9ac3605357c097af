// Reads a JSON request body field by field, each checked for type, length and range, and
// rejects fields it does not know, with a 400 error that names the field.
#pragma once

#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace services {

class Fields {
  public:
    // `body` must be an object holding no fields but `known`.
    Fields(const nlohmann::json& body, std::initializer_list<std::string_view> known,
           std::string_view where = "body");

    bool has(const std::string& name) const { return body_.contains(name); }
    // A text of 1..maxLength bytes (0..maxLength when `mayBeEmpty`).
    std::string text(const std::string& name, std::size_t maxLength, bool mayBeEmpty = false) const;
    // The same, for a text other players are shown: control characters (C0, DEL, C1) are
    // removed, so that no terminal escape or NUL reaches them; what is left must not be empty
    // unless `mayBeEmpty`.
    std::string shownText(const std::string& name, std::size_t maxLength,
                          bool mayBeEmpty = false) const;
    int integer(const std::string& name, int min, int max) const;
    bool boolean(const std::string& name) const;
    const nlohmann::json& object(const std::string& name) const;
    const nlohmann::json& array(const std::string& name, std::size_t maxItems) const;

  private:
    const nlohmann::json& field(const std::string& name) const;
    [[noreturn]] void bad(const std::string& name, const std::string& must) const;
    const nlohmann::json& body_;
    std::string where_;
};

// `text` without its control characters: C0 (including NUL and ESC), DEL and, in UTF-8, C1.
std::string withoutControls(std::string_view text);

}  // namespace services
