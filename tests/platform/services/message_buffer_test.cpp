/*
 * Checks the wire form that MessageWriter and MessageReader share, and that both refuse to cross
 * their ends. Bytes carry no length of their own: the caller writes it first as an int32, and the
 * reader must make matching calls in the same order.
 */
#include "platform/services/message_buffer.hpp"

#include <gtest/gtest.h>

namespace platform::services {
namespace {

TEST(MessageBufferTest, TextPayloadTravelsAsLittleEndianLengthThenBytes) {
    MessageWriter w(1100);
    w.writeInt32(4);
    w.writeBytes("move");
    // The explicit 8 is needed because the literal contains zero bytes; without it the string
    // would end after the first byte.
    EXPECT_EQ(w.bytes(), std::string("\x04\x00\x00\x00move", 8));
    MessageReader r(w.bytes());
    EXPECT_EQ(r.readInt32(), 4);
    EXPECT_EQ(r.readBytes(4), "move");
    EXPECT_EQ(r.remaining(), 0u);

    MessageWriter negative(4);
    negative.writeInt32(-2);
    EXPECT_EQ(MessageReader(negative.bytes()).readInt32(), -2);
}

TEST(MessageBufferTest, NeitherSideGoesPastItsEnd) {
    MessageWriter w(6);
    w.writeInt32(1);
    try {
        w.writeBytes("abc");
        FAIL() << "wrote past the end";
    } catch (const std::overflow_error& e) {
        EXPECT_STREQ(e.what(), "Writing past the end of the buffer");
    }
    // Four of the six bytes were used, so three more would have needed seven.
    EXPECT_EQ(w.bytes().size(), 4u);  // nothing of the refused write
    EXPECT_THROW(MessageWriter(3).writeInt32(0), std::overflow_error);

    // Reads int32s integers, then asks for then bytes. The last case has four bytes left after its
    // integer and asks for five; the first two already fail at the integer.
    const struct {
        std::string bytes;
        int int32s;
        std::size_t then;
    } cases[] = {{"", 1, 0},
                 {"\x01\x02\x03", 1, 0},
                 {std::string("\x05\x00\x00\x00"
                              "abcd",
                              8),
                  1, 5}};
    for (const auto& c : cases) {
        MessageReader r(c.bytes);
        try {
            for (int i = 0; i < c.int32s; ++i) r.readInt32();
            r.readBytes(c.then);
            FAIL() << "read past the end of " << c.bytes.size() << " bytes";
        } catch (const std::overflow_error& e) {
            EXPECT_STREQ(e.what(), "Reading past the end of the buffer");
        }
    }
}

}  // namespace
}  // namespace platform::services
