#include "server/core/codes.hpp"

#include "server/core/crypto.hpp"
#include "wire/codes.hpp"

namespace services {

std::string randomCode() {
    // The alphabet has 32 letters, so 5 bits of each random byte pick one without bias.
    static_assert(wire::CodeAlphabet.size() == 32);
    std::string code = randomBytes(wire::CodeLength);
    for (char& c : code) c = wire::CodeAlphabet[static_cast<unsigned char>(c) & 31];
    return code;
}

std::string randomId() {
    return toHex(randomBytes(16));
}

}  // namespace services
