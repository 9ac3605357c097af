/*
 * Converts between the move texts sent online and their two numbers. The builders share one
 * format, and the parser accepts nothing outside it, so bad input ends as an empty optional rather
 * than an exception.
 */
#include "game/match/MoveText.h"

#include <charconv>

namespace varnel::game {

namespace {

// A whole decimal integer: an optional "-", then ASCII digits only, nothing else.
std::optional<int> ParseInt(std::string_view s) {
    if (s.empty() || s.front() == '+') return std::nullopt;
    int v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The end test rejects trailing characters such as "12a"; a number too large for int sets ec.
    if (ec != std::errc{} || end != s.data() + s.size()) return std::nullopt;
    return v;
}

}  // namespace

std::string BuildMoveText(bool fromHost, int value) {
    return std::string(fromHost ? "0" : "1") + "," + std::to_string(value);
}

std::string BuildPromotionText(bool fromHost, int option) {
    return BuildMoveText(fromHost, -option - 1);
}

std::optional<MoveText> ParseMoveText(std::string_view text) {
    const auto comma = text.find(',');
    if (comma == std::string_view::npos) return std::nullopt;
    const auto tag = ParseInt(text.substr(0, comma));
    // The split is at the first comma, so "0,1,2" leaves "1,2" here, which ParseInt rejects.
    const auto value = ParseInt(text.substr(comma + 1));
    if (!tag || !value || (*tag != 0 && *tag != 1)) return std::nullopt;
    return MoveText{*tag, *value};
}

}  // namespace varnel::game
