/*
 * Issues and checks tokens that carry their own expiry and signature. Both directions pass the
 * same "id.expiry" text to sign(), so changing that text invalidates tokens already handed out.
 */
#include "server/core/tokens.hpp"

#include <charconv>

#include "server/core/crypto.hpp"
#include "server/core/error.hpp"

namespace services {

// The fixed first line keeps token signatures apart from other uses of the same secret.
std::string Tokens::sign(const std::string& payload) const {
    return toHex(hmacSha256(secret_, "varnel token\n" + payload));
}

IssuedToken Tokens::issue(const std::string& playerId) const {
    const std::int64_t expires = clock_.nowMs() / 1000 + lifetime_.count();
    const std::string payload = playerId + "." + std::to_string(expires);
    return {payload + "." + sign(payload), expires};
}

std::string Tokens::verify(const std::string& token) const {
    // In "ab.4600.9f" the first dot ends the id and the last one starts the signature, so an id
    // must hold no dot.
    const auto lastDot = token.rfind('.');
    const auto firstDot = token.find('.');
    if (firstDot == std::string::npos || lastDot == firstDot) fail(401, UnauthorizedText);
    const std::string payload = token.substr(0, lastDot);
    if (!constantTimeEqual(sign(payload), token.substr(lastDot + 1))) fail(401, UnauthorizedText);
    std::int64_t expires = 0;
    const char* begin = token.data() + firstDot + 1;
    const char* end = token.data() + lastDot;
    if (std::from_chars(begin, end, expires).ptr != end) fail(401, UnauthorizedText);
    // The expiry second itself is already too late: 4600 is refused from 4600 on.
    if (clock_.nowMs() / 1000 >= expires) fail(401, UnauthorizedText);
    return token.substr(0, firstDot);
}

}  // namespace services
