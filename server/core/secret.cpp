/*
 * Creates the signing secret on a first start and reads it back on later ones. The exclusive open
 * decides which path runs: success means this process fills the new file, EEXIST means the bytes
 * already there are used.
 */
#include "server/core/secret.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "server/core/crypto.hpp"

namespace services {

std::string loadOrCreateSecret(const std::string& path) {
    // O_EXCL: two instances started at once agree on one secret instead of overwriting.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd >= 0) {
        const std::string secret = randomBytes(SecretSize);
        const bool ok =
            ::write(fd, secret.data(), secret.size()) == static_cast<ssize_t>(secret.size());
        ::close(fd);
        if (!ok) throw std::runtime_error("cannot write the secret file " + path);
        return secret;
    }
    if (errno != EEXIST)
        throw std::runtime_error("cannot create the secret file " + path + ": " +
                                 std::strerror(errno));
    std::ifstream in(path, std::ios::binary);
    std::string secret((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A failed open sets failbit, so a missing permission is reported here and not as a secret
    // that is too short.
    if (!in.good() && !in.eof()) throw std::runtime_error("cannot read the secret file " + path);
    if (secret.size() < SecretSize)
        throw std::runtime_error("the secret file " + path + " holds fewer than 32 bytes");
    // A longer file is used whole, so a trailing newline would become part of the key.
    return secret;
}

}  // namespace services
