// Fuzz target: a received message payload as each of the four game messages reads it. Nothing
// may read past the payload, and what is accepted keeps its limits.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/match/MoveText.h"
#include "online/message_texts.hpp"
#include "online/payload.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string payload(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto text = varnel::online::DecodePayload(payload, error);
    if (!text) return 0;
    if (text->size() > static_cast<std::size_t>(varnel::online::kMaxPayloadText)) std::abort();
    // "1" and "2": a player name; "3": a move text; "4": an emoji number.
    const std::string name = varnel::online::CleanName(*text);
    if (name.size() > text->size()) std::abort();
    if (varnel::online::CleanName(name) != name) std::abort();
    (void)varnel::game::ParseMoveText(*text);
    (void)varnel::online::ParseEmojiNumber(*text);
    if (varnel::online::DecodePayload(varnel::online::EncodePayload(*text), error) !=
        varnel::online::FitPayloadText(*text))
        std::abort();
    return 0;
}
