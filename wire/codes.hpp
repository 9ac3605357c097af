// Lobby codes and relay join codes: 6 characters from an alphabet without look-alikes (no I, O,
// 0 or 1), so a code read aloud or typed from another screen comes out right.
#pragma once

#include <cstddef>
#include <string_view>

namespace wire {

inline constexpr std::string_view CodeAlphabet = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
inline constexpr std::size_t CodeLength = 6;

// Whether `code` has the length and the alphabet of a code.
constexpr bool isCodeShaped(std::string_view code) {
    if (code.size() != CodeLength) return false;
    for (char c : code)
        if (CodeAlphabet.find(c) == std::string_view::npos) return false;
    return true;
}

}  // namespace wire
