// Reads arbitrary bytes as a received move text. Whatever it accepts must be a well-formed
// message: a tag of 0 or 1, and a value that builds back into a text parsing to the same message.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "game/match/MoveText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using varnel::game::ParseMoveText;
    const auto text = ParseMoveText(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!text) return 0;
    if (text->tag != 0 && text->tag != 1) __builtin_trap();
    const auto again = ParseMoveText(varnel::game::BuildMoveText(text->tag == 0, text->value));
    if (!again || again->tag != text->tag || again->value != text->value) __builtin_trap();
    return 0;
}
