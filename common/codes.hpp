// Lobby codes and relay join codes: 6 characters from an alphabet without look-alikes (no I, O,
// 0 or 1), so a code read aloud or typed from another screen comes out right. The services hand
// them out and check them; the menu's keypad offers exactly these characters.
#pragma once

#include <cstddef>
#include <string_view>

namespace varnel::common {

inline constexpr std::string_view kCodeAlphabet = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
inline constexpr std::size_t kCodeLength = 6;

// Whether `code` has the length and the alphabet of a code.
constexpr bool isCodeShaped(std::string_view code) {
    if (code.size() != kCodeLength) return false;
    for (char c : code)
        if (kCodeAlphabet.find(c) == std::string_view::npos) return false;
    return true;
}

}  // namespace varnel::common
