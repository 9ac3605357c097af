// What a relay has done, for its operators: no networking here, so that anything may include it.
#pragma once

#include <cstdint>

namespace services {

// Counts and gauges of a relay (see Relay::figures).
struct RelayFigures {
    std::uint64_t connections = 0;  // open now, handshake or not
    std::uint64_t peers = 0;        // connections that belong to a place in a room now
    std::uint64_t rooms = 0;        // open now
    std::uint64_t framesRelayed = 0;
    std::uint64_t bytesRelayed = 0;  // the payloads of those frames
    std::uint64_t resumes = 0;       // connections that took up a dropped place again
    std::uint64_t refused = 0;       // connections ended with a Refused frame
    RelayFigures& operator+=(const RelayFigures& other);
};

}  // namespace services
