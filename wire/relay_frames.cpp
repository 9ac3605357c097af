/*
 * Converts relay frames to and from bytes: one type byte, a four-byte little-endian body length,
 * then a body laid out by type. encode appends a frame to a buffer; decode takes one from the
 * front of a buffer that may hold part of a frame or several, judging the length by type before it
 * waits for the body. The two switches mirror each other, so a change of layout has to be made in
 * both and in the size constants. relayProof stands apart and computes a keyed digest of a nonce.
 */
#include "wire/relay_frames.hpp"

#include <openssl/evp.h>
#include <openssl/hmac.h>

namespace wire {
namespace {

// Lowest byte first whatever the host's order: 0x01020304 goes out as 04 03 02 01.
void putU32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
void putU64(std::string& out, std::uint64_t v) {
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
// The caller must make sure that at + bytes lies within in, as the index is not checked. Without
// the unsigned char cast a byte such as 0x80 could be sign-extended and spoil the higher bits.
std::uint64_t getLe(std::string_view in, std::size_t at, int bytes) {
    std::uint64_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v |= std::uint64_t{static_cast<unsigned char>(in[at + i])} << (8 * i);
    return v;
}

// The body size a type must have; Data, Refused and Challenge are checked separately.
constexpr std::size_t HelloSize = ConnectionDataSize + ProofSize + 8;
constexpr std::size_t WelcomeSize = 4 + 8 + 1;
constexpr std::size_t PeerEventSize = 8 + 4;
// Sequence number and peer, the same 12 bytes that make up a whole peer event.
constexpr std::size_t DataHeader = 8 + 4;
constexpr std::size_t MaxReason = 256;

}  // namespace

// Hello, Welcome and Ack carry a seq field as well but do not count as sequenced.
bool isSequenced(FrameType type) {
    return type == FrameType::Data || isPeerEvent(type);
}

bool isPeerEvent(FrameType type) {
    return type == FrameType::PeerConnected || type == FrameType::PeerDisconnected ||
           type == FrameType::PeerDropped || type == FrameType::PeerResumed;
}

// Appends, so several frames can share one buffer. The body is built first because its length goes
// before it: Data with 3 payload bytes has a body of 15. For Challenge and Hello the caller must
// fill bytes to the fixed size decode expects.
void encode(const Frame& f, std::string& out) {
    std::string body;
    switch (f.type) {
        case FrameType::Challenge:
        case FrameType::Refused:
            body = f.bytes;
            break;
        case FrameType::Hello:
            body = f.bytes;
            putU64(body, f.seq);
            break;
        case FrameType::Welcome:
            // Peer comes before seq here, the reverse of Data and the peer events.
            putU32(body, f.peer);
            putU64(body, f.seq);
            body.push_back(f.resumed ? 1 : 0);
            break;
        case FrameType::Data:
        case FrameType::PeerConnected:
        case FrameType::PeerDisconnected:
        case FrameType::PeerDropped:
        case FrameType::PeerResumed:
            putU64(body, f.seq);
            putU32(body, f.peer);
            if (f.type == FrameType::Data) body += f.bytes;
            break;
        case FrameType::Ack:
            putU64(body, f.seq);
            break;
        case FrameType::Ping:
        case FrameType::Close:
            break;
    }
    out.push_back(static_cast<char>(f.type));
    putU32(out, static_cast<std::uint32_t>(body.size()));
    out += body;
}

std::string encode(const Frame& frame) {
    std::string out;
    encode(frame, out);
    return out;
}

DecodeStatus decode(std::string_view buffer, std::size_t maxPayload, Frame& f,
                    std::size_t& consumed) {
    // On NeedMore neither f nor consumed is touched, so the caller can add bytes and call again.
    if (buffer.size() < HeaderSize) return DecodeStatus::NeedMore;
    const auto type = static_cast<FrameType>(static_cast<unsigned char>(buffer[0]));
    const std::size_t length = getLe(buffer, 1, 4);
    std::size_t limit = 0;
    switch (type) {
        case FrameType::Challenge:
            limit = NonceSize;
            break;
        case FrameType::Hello:
            limit = HelloSize;
            break;
        case FrameType::Welcome:
            limit = WelcomeSize;
            break;
        case FrameType::Data:
            limit = DataHeader + maxPayload;
            break;
        case FrameType::PeerConnected:
        case FrameType::PeerDisconnected:
        case FrameType::PeerDropped:
        case FrameType::PeerResumed:
            limit = PeerEventSize;
            break;
        case FrameType::Ack:
            limit = 8;
            break;
        case FrameType::Ping:
        case FrameType::Close:
            limit = 0;
            break;
        case FrameType::Refused:
            limit = MaxReason;
            break;
        default:
            return DecodeStatus::Invalid;
    }
    // Decided from the header alone, so an oversized frame is refused without buffering its body.
    // With maxPayload 100 the limit for Data is 112, and a length of 113 gives TooLarge.
    if (length > limit)
        return type == FrameType::Data ? DecodeStatus::TooLarge : DecodeStatus::Invalid;
    // For the exact types limit is the required size; Data needs at least its 12 header bytes, and
    // a length of just 12 is an empty payload.
    const bool exact = type != FrameType::Data && type != FrameType::Refused;
    if ((exact && length != limit) || (type == FrameType::Data && length < DataHeader))
        return DecodeStatus::Invalid;
    if (buffer.size() < HeaderSize + length) return DecodeStatus::NeedMore;

    const std::string_view body = buffer.substr(HeaderSize, length);
    // Clears what an earlier frame left in f, since a type fills just the fields it carries.
    f = Frame{};
    f.type = type;
    switch (type) {
        case FrameType::Challenge:
        case FrameType::Refused:
            f.bytes = body;
            break;
        case FrameType::Hello:
            f.bytes = body.substr(0, ConnectionDataSize + ProofSize);
            f.seq = getLe(body, ConnectionDataSize + ProofSize, 8);
            break;
        case FrameType::Welcome:
            f.peer = static_cast<std::uint32_t>(getLe(body, 0, 4));
            f.seq = getLe(body, 4, 8);
            // Only 0 and 1, so that every accepted frame encodes back to its own bytes.
            if (body[12] != 0 && body[12] != 1) return DecodeStatus::Invalid;
            f.resumed = body[12] == 1;
            break;
        case FrameType::Data:
        case FrameType::PeerConnected:
        case FrameType::PeerDisconnected:
        case FrameType::PeerDropped:
        case FrameType::PeerResumed:
            f.seq = getLe(body, 0, 8);
            f.peer = static_cast<std::uint32_t>(getLe(body, 8, 4));
            // Empty for peer events, whose body ends exactly at this offset; substr allows a start
            // equal to the size.
            f.bytes = body.substr(DataHeader);
            break;
        case FrameType::Ack:
            f.seq = getLe(body, 0, 8);
            break;
        default:
            break;
    }
    // Tells the caller how much to drop from the front before decoding the next frame; set on Ok
    // alone.
    consumed = HeaderSize + length;
    return DecodeStatus::Ok;
}

// HMAC-SHA256 of the nonce under key, returned as 32 raw bytes and not as hex text. The same key
// and nonce give the same result, so a holder of the key can recompute and compare it.
std::string relayProof(std::string_view key, std::string_view nonce) {
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
         reinterpret_cast<const unsigned char*>(nonce.data()), nonce.size(), mac, &size);
    return std::string(reinterpret_cast<const char*>(mac), size);
}

}  // namespace wire
