// What two devices must agree on to play each other: a move travels as its index in the
// sender's legal-move list, and the session's messages have their own format. A build whose
// move order or message format differs must not pair with this one: it would play other moves
// without an error. Hosted lobbies carry this number beside the version text, and a search or
// a join checks both.
#pragma once

namespace varnel::online {

// Raise it with any change of the legal-move order (pinned by the move-order fingerprint test)
// or of the messages between devices.
inline constexpr int kProtocolNumber = 1;

}  // namespace varnel::online
