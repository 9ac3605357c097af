#pragma once

#include <array>
#include <cstdint>

// The random numbers behind ktBoard::positionKey: one per piece code and square, one for black
// to move, one per set of castling rights and one per en-passant file. A position's key is the
// exclusive or of the numbers of what it holds, so a move changes it with a few operations.
// Fixed at compile time, so keys are the same in every run and on every platform.
struct ktPositionKeys {
    std::array<std::array<std::uint64_t, 64>, 13> pieces{};  ///< by code + 6; code 0 is all zero
    std::uint64_t blackToMove = 0;
    std::array<std::uint64_t, 16>
        castling{};  ///< by rights: 1 white short, 2 white long, 4, 8 black
    std::array<std::uint64_t, 8> enPassantFile{};

    /// The number of code on square.
    constexpr std::uint64_t piece(int code, int square) const {
        return pieces[static_cast<std::size_t>(code + 6)][static_cast<std::size_t>(square)];
    }
};

namespace ktPositionKeysDetail {

// A well-mixing generator (splitmix64), good enough that distinct positions share a key with a
// chance of about one in 2^64.
constexpr std::uint64_t nextRandom(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

constexpr ktPositionKeys makeKeys() {
    ktPositionKeys keys;
    std::uint64_t state = 0x5641524E454C4B59ULL;
    for (std::size_t code = 0; code < keys.pieces.size(); ++code) {
        if (code == 6) continue;  // an empty square adds nothing
        for (auto& number : keys.pieces[code]) number = nextRandom(state);
    }
    keys.blackToMove = nextRandom(state);
    for (std::size_t rights = 1; rights < keys.castling.size(); ++rights) {
        keys.castling[rights] = nextRandom(state);
    }
    for (auto& number : keys.enPassantFile) number = nextRandom(state);
    return keys;
}

}  // namespace ktPositionKeysDetail

inline constexpr ktPositionKeys kPositionKeys = ktPositionKeysDetail::makeKeys();
