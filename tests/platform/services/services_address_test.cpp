// Reading a services address: the scheme decides TLS and the port a missing one defaults to.
#include "platform/services/services_address.hpp"

#include <gtest/gtest.h>

namespace platform::services {
namespace {

TEST(ServicesAddress, TheSchemeDecidesTlsAndTheDefaultPort) {
    // A port in the text wins over the scheme's default: https with 8443 keeps 8443, while https
    // without a port gives 443 and http gives 80. One trailing slash is accepted and is not part
    // of the host.
    const struct {
        const char* text;
        bool secure;
        const char* host;
        int port;
    } good[] = {
        {"http://127.0.0.1:8470", false, "127.0.0.1", 8470},
        {"http://192.168.1.20:8470/", false, "192.168.1.20", 8470},
        {"https://games.example.org", true, "games.example.org", 443},
        {"https://games.example.org:8443/", true, "games.example.org", 8443},
        {"http://services.lan", false, "services.lan", 80},
    };
    for (const auto& g : good) {
        const auto a = parseServicesAddress(g.text);
        // Stops the test here, as the lines below dereference the result.
        ASSERT_TRUE(a) << g.text;
        EXPECT_EQ(a->secure, g.secure) << g.text;
        EXPECT_EQ(a->host, g.host) << g.text;
        EXPECT_EQ(a->port, g.port) << g.text;
    }
    // Ports run from 1 to 65535, so 0 and 65536 are both refused, and so are a path, a user name
    // and a scheme in capitals.
    for (const char* bad :
         {"ftp://x:1", "127.0.0.1:8470", "https://", "https://:443", "http://h:0", "http://h:65536",
          "http://h:", "http://h:8470/v1", "https://user@h", "http://h:84x0", "HTTPS://h"})
        EXPECT_FALSE(parseServicesAddress(bad)) << bad;
}

}  // namespace
}  // namespace platform::services
