// The HTTP front's limits on connections and on the time and bytes a request may take.
#pragma once

#include <chrono>
#include <cstddef>

namespace services {

struct HttpServerOptions {
    // Absolute, from the connection's start or the last answer until a request's header is in
    // (the keep-alive wait included), and from there until its body is in; however the bytes
    // trickle in.
    std::chrono::milliseconds headerTimeout{10'000};
    std::chrono::milliseconds bodyTimeout{10'000};
    std::chrono::milliseconds writeTimeout{10'000};  // for the answer to be taken
    std::size_t maxHeaderBytes = 8 * 1024;
    std::size_t maxBodyBytes = 16 * 1024;  // counted after chunked decoding too
    int maxConnections = 4096;             // open at once, in total
    int maxPerAddress = 64;                // open at once from one address
};

}  // namespace services
