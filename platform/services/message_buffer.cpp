/*
 * Packs integers and raw bytes into a bounded string and reads them back in the same order. Each
 * operation calls need() before it touches anything, so one that throws leaves the buffer or read
 * position as it was.
 */
#include "platform/services/message_buffer.hpp"

namespace platform::services {

void MessageWriter::need(std::size_t count) const {
    // The size never exceeds the capacity, so the subtraction cannot wrap, whereas adding count to
    // the size could.
    if (count > capacity_ - bytes_.size()) throw std::overflow_error(WritePastEndText);
}

void MessageWriter::writeInt32(std::int32_t value) {
    need(4);
    const auto v = static_cast<std::uint32_t>(value);
    // Lowest byte first: 258 becomes 02 01 00 00.
    for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

void MessageWriter::writeBytes(std::string_view bytes) {
    need(bytes.size());
    bytes_ += bytes;
}

void MessageReader::need(std::size_t count) const {
    if (count > remaining()) throw std::overflow_error(ReadPastEndText);
}

std::int32_t MessageReader::readInt32() {
    need(4);
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= std::uint32_t{static_cast<unsigned char>(bytes_[position_ + i])} << (8 * i);
    position_ += 4;
    return static_cast<std::int32_t>(v);
}

std::string MessageReader::readBytes(std::size_t count) {
    need(count);
    std::string out = bytes_.substr(position_, count);
    position_ += count;
    return out;
}

}  // namespace platform::services
