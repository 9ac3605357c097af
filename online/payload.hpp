// The text payload of every named message between the two devices: the text's byte length as a
// signed 32-bit little-endian number, then at most 61 bytes of UTF-8, nothing after.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace varnel::online {

// The most bytes of text one payload carries.
inline constexpr int kMaxPayloadText = 61;

// `text` cut to the whole characters that fit in kMaxPayloadText bytes.
std::string FitPayloadText(std::string_view text);

// The payload for `text` (cut as FitPayloadText does).
std::string EncodePayload(std::string_view text);

// The text of a received payload, or nothing with the reason in `error`: fewer than 4 bytes, a
// length below 0 or above kMaxPayloadText, or a length beyond the bytes there are. Nothing is
// read past the payload.
std::optional<std::string> DecodePayload(std::string_view payload, std::string& error);

}  // namespace varnel::online
