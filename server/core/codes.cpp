#include "server/core/codes.hpp"

#include "common/codes.hpp"
#include "server/core/crypto.hpp"

namespace services {

std::string randomCode() {
    // The alphabet has 32 letters, so 5 bits of each random byte pick one without bias.
    static_assert(varnel::common::kCodeAlphabet.size() == 32);
    std::string code = randomBytes(varnel::common::kCodeLength);
    for (char& c : code) c = varnel::common::kCodeAlphabet[static_cast<unsigned char>(c) & 31];
    return code;
}

std::string randomId() {
    return toHex(randomBytes(16));
}

}  // namespace services
