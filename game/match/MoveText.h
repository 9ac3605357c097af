#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace varnel::game {

// The move text of online play: "<sender tag>,<value>". The tag is 0 when the host sent
// it and 1 when the client did. A value of 0 or more is the index of the played move in
// the sender's legal-move list of the turn; a negative value is a promotion choice,
// option = -value - 1 (-1 a knight, -2 a queen).
struct MoveText {
    int tag = 0;    // 0 from the host, 1 from the client
    int value = 0;  // move index, or -option - 1

    // True when the text carries a promotion choice rather than a move index.
    bool IsPromotionChoice() const { return value < 0; }
    // The promotion option (0 knight, 1 queen); meaningful only for a promotion choice.
    int Option() const { return -value - 1; }
};

// The text for a move index or an encoded promotion choice sent by the host or the client.
std::string BuildMoveText(bool fromHost, int value);
// The text for a promotion choice (0 knight, 1 queen).
std::string BuildPromotionText(bool fromHost, int option);

// Reads a received text. It must be exactly two signed 32-bit decimal integers joined by
// one comma, the tag 0 or 1; anything else gives no value. The caller still checks the
// value against the position of the turn.
std::optional<MoveText> ParseMoveText(std::string_view text);

}  // namespace varnel::game
