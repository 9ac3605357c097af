// The relay's frames, shared by the relay in varnel-services and the game's relay client. A frame
// is a 5-byte header (type, then the body's length as an unsigned 32-bit little-endian number)
// followed by the body; docs/services-api.md lays each body out byte by byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace wire {

enum class FrameType : std::uint8_t {
    Challenge = 1,         // relay -> peer: a random nonce to prove the key against
    Hello = 2,             // peer -> relay: connection data, proof, last sequence received
    Welcome = 3,           // relay -> peer: connection id, last sequence the relay received
    Data = 4,              // both ways: sequenced payload for (upload) or from (download) a peer
    PeerConnected = 5,     // relay -> host, sequenced: a client has connected
    PeerDisconnected = 6,  // relay -> peer, sequenced: a client (to the host) or the host is gone
    Ack = 7,               // both ways: every sequenced frame up to this number has arrived
    Ping = 8,              // both ways: liveness while nothing else is sent
    Close = 9,             // peer -> relay: leaving deliberately, report it at once
    Refused = 10,          // relay -> peer: the connection is refused or ended; a reason follows
    PeerDropped = 11,      // relay -> peer, sequenced: the peer's connection dropped; it may resume
    PeerResumed = 12,      // relay -> peer, sequenced: the dropped peer has resumed
};

inline constexpr std::size_t HeaderSize = 5;
inline constexpr std::size_t NonceSize = 16;
inline constexpr std::size_t IdSize = 16;              // an allocation identifier
inline constexpr std::size_t ConnectionDataSize = 32;  // room identifier, then own identifier
inline constexpr std::size_t ProofSize = 32;           // HMAC-SHA256 of the nonce under the key
inline constexpr std::size_t KeySize = 32;
inline constexpr std::uint32_t HostConnectionId = 0;
// The relay's default limit on one frame's payload; the relay's flag can lower or raise it.
inline constexpr std::size_t DefaultMaxPayload = 64 * 1024;

// One decoded frame. Which fields count depends on the type (see FrameType).
struct Frame {
    FrameType type = FrameType::Ping;
    // Data and the Peer... events: the frame's sequence number (from 1);
    // Ack, Hello, Welcome: the last sequence number received.
    std::uint64_t seq = 0;
    // Data: target (peer to relay) or source (relay to peer); the Peer... events: the peer;
    // Welcome: the receiver's own connection id.
    std::uint32_t peer = 0;
    bool resumed = false;  // Welcome: an earlier session goes on
    // Challenge: the nonce; Hello: connection data then proof; Data: payload; Refused: reason.
    std::string bytes;
};

// Whether frames of this type carry a sequence number and are resent after a resume.
bool isSequenced(FrameType type);
// Whether frames of this type tell of a peer (PeerConnected, PeerDisconnected, PeerDropped,
// PeerResumed): a sequence number, then the peer's connection id.
bool isPeerEvent(FrameType type);

// Appends the encoded frame to `out`.
void encode(const Frame& frame, std::string& out);
std::string encode(const Frame& frame);

enum class DecodeStatus {
    NeedMore,  // the buffer holds no whole frame yet
    Ok,        // `frame` is set and `consumed` bytes were used
    TooLarge,  // the announced body exceeds the limit: the sender is to be dropped
    Invalid,   // unknown type or a body of the wrong size: the sender is to be dropped
};

// Decodes the first frame of `buffer`, allowing Data payloads of up to `maxPayload` bytes.
DecodeStatus decode(std::string_view buffer, std::size_t maxPayload, Frame& frame,
                    std::size_t& consumed);

// The proof a peer sends in Hello: HMAC-SHA256 of the relay's nonce under the allocation key.
std::string relayProof(std::string_view key, std::string_view nonce);

}  // namespace wire
