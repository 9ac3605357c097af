/*
 * Puts text into a length-prefixed payload and takes it out again. EncodePayload cuts its text
 * with FitPayloadText first, so the length it writes passes the range check in DecodePayload.
 */
#include "online/payload.hpp"

#include <cstdint>

namespace varnel::online {

namespace {
constexpr std::size_t kLengthSize = 4;

// The top two bits of a UTF-8 continuation byte are 10: 0xA9 & 0xC0 gives 0x80, while the lead
// byte 0xC3 gives 0xC0.
bool IsContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}
}  // namespace

std::string FitPayloadText(std::string_view text) {
    if (text.size() <= kMaxPayloadText) return std::string(text);
    // Byte `end` is the first one dropped. With a two-byte character at 60 and 61, byte 61 is a
    // continuation, so `end` falls to 60 and the whole character goes.
    std::size_t end = kMaxPayloadText;
    // Back to the first byte of the character that would be split.
    while (end > 0 && IsContinuationByte(text[end])) --end;
    return std::string(text.substr(0, end));
}

std::string EncodePayload(std::string_view text) {
    const std::string fitted = FitPayloadText(text);
    const auto n = static_cast<std::uint32_t>(fitted.size());
    std::string out;
    out.reserve(kLengthSize + fitted.size());
    // Lowest byte first, whatever the machine's byte order: length 5 becomes 05 00 00 00.
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<char>((n >> shift) & 0xFF));
    out += fitted;
    return out;
}

std::optional<std::string> DecodePayload(std::string_view payload, std::string& error) {
    if (payload.size() < kLengthSize) {
        error = "Reading past the end of the buffer";
        return std::nullopt;
    }
    std::uint32_t raw = 0;
    // Without the unsigned char step, a byte of 0x80 or more could be sign-extended and set the
    // higher bits too.
    for (std::size_t i = 0; i < kLengthSize; ++i)
        raw |= static_cast<std::uint32_t>(static_cast<unsigned char>(payload[i])) << (8 * i);
    const auto n = static_cast<std::int32_t>(raw);
    // Ruling out negatives here keeps the later casts to size_t from turning -1 (FF FF FF FF) into
    // a huge length.
    if (n < 0 || n > kMaxPayloadText) {
        error = "text length " + std::to_string(n) + " out of range";
        return std::nullopt;
    }
    const std::string_view rest = payload.substr(kLengthSize);
    if (rest.size() < static_cast<std::size_t>(n)) {
        error = "Reading past the end of the buffer";
        return std::nullopt;
    }
    return std::string(rest.substr(0, static_cast<std::size_t>(n)));
}

}  // namespace varnel::online
