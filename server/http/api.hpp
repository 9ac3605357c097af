// The HTTP/JSON front: validates and translates each request, then calls the core. Every route
// but sign-in, health and adverts needs a valid access token; every route is rate-limited per
// address, and per player once the token is known.
#pragma once

#include "server/core/adverts.hpp"
#include "server/core/allocations.hpp"
#include "server/core/error.hpp"
#include "server/core/lobbies.hpp"
#include "server/core/tokens.hpp"
#include "server/http/lobby_json.hpp"
#include "server/http/router.hpp"

namespace services {

struct HttpLimits {
    int perAddressPerMinute = 300;
    int perPlayerPerMinute = 120;
    RequestLimits requests;
};

struct ServiceParts {
    RateLimiter& limiter;
    Tokens& tokens;
    LobbyService& lobbies;
    AllocationService& allocations;
    const Adverts& adverts;
    HttpLimits limits;
};

// Registers every route on `router`; `parts` must outlive it.
void installRoutes(Router& router, const ServiceParts& parts);
// The answer to a path no route has.
Response noRoute(Request& request);
// A JSON answer, and the JSON answer of a refusal: {"error": TEXT, "code": CODE}.
Response jsonResponse(int status, const nlohmann::json& body);
Response errorResponse(const ServiceError& e);

}  // namespace services
