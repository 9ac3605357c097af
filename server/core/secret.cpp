/*
 * Obtains the secret in one of two ways, depending on whether an exclusive create of the file
 * succeeds. The creator fills it with random bytes and returns them. A caller that finds the file
 * already there reads it, then checks its permissions and its length before returning the content.
 */
#include "server/core/secret.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "server/core/crypto.hpp"
#include "server/core/files.hpp"

namespace services {
namespace {
constexpr std::size_t MaxSecretFile = 4096;
}

std::string loadOrCreateSecret(const std::string& path) {
    // O_EXCL: two instances started at once agree on one secret instead of overwriting.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        const std::string secret = randomBytes(SecretSize);
        const bool ok =
            ::write(fd, secret.data(), secret.size()) == static_cast<ssize_t>(secret.size());
        ::close(fd);
        if (!ok) throw std::runtime_error("cannot write the secret file " + path);
        return secret;
    }
    // EEXIST is the one failure that leads on to reading; others, such as a missing directory,
    // stop here.
    if (errno != EEXIST)
        throw std::runtime_error("cannot create the secret file " + path + ": " +
                                 std::strerror(errno));
    struct stat status {};
    const std::string secret = readRegularFile(path, MaxSecretFile, "the secret file", status);
    // As a private key: whoever can read it can forge every token and relay key.
    if ((status.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        // Four octal digits and the NUL fit: mode 0644 prints as "0644" and is refused for its
        // group and other bits.
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(status.st_mode & 07777));
        throw std::runtime_error("the secret file " + path +
                                 " can be read or changed by other "
                                 "users (mode " +
                                 mode + "): make it private with chmod 600 " + path);
    }
    // This is a minimum, so a longer secret is returned as read.
    if (secret.size() < SecretSize)
        throw std::runtime_error("the secret file " + path + " holds fewer than 32 bytes");
    return secret;
}

}  // namespace services
