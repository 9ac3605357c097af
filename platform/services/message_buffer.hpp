// The byte buffers of named messages: a writer of fixed capacity and a reader over received
// bytes. Both fail with std::overflow_error rather than write or read past their end.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace platform::services {

class MessageWriter {
  public:
    explicit MessageWriter(std::size_t capacity) : capacity_(capacity) { bytes_.reserve(capacity); }

    // Signed 32-bit, little-endian.
    void writeInt32(std::int32_t value);
    void writeBytes(std::string_view bytes);

    const std::string& bytes() const { return bytes_; }
    std::size_t capacity() const { return capacity_; }

  private:
    void need(std::size_t count) const;
    std::size_t capacity_;
    std::string bytes_;
};

class MessageReader {
  public:
    explicit MessageReader(std::string bytes) : bytes_(std::move(bytes)) {}

    std::int32_t readInt32();
    std::string readBytes(std::size_t count);
    std::size_t remaining() const { return bytes_.size() - position_; }

  private:
    void need(std::size_t count) const;
    std::string bytes_;
    std::size_t position_ = 0;
};

inline constexpr const char* WritePastEndText = "Writing past the end of the buffer";
inline constexpr const char* ReadPastEndText = "Reading past the end of the buffer";

}  // namespace platform::services
