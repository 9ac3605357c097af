// The machine-readable codes of varnel-services' JSON errors, {"error": TEXT, "code": CODE}.
// TEXT is for people and may change; clients decide by the HTTP status and CODE.
#pragma once

namespace wire::errors {

inline constexpr const char* BadRequest = "bad_request";         // 400: a field breaks a rule
inline constexpr const char* Unauthorized = "unauthorized";      // 401: token missing or refused
inline constexpr const char* Forbidden = "forbidden";            // 403: the caller's role
inline constexpr const char* NotFound = "not_found";             // 404: no such endpoint or advert
inline constexpr const char* LobbyNotFound = "lobby_not_found";  // 404
inline constexpr const char* LobbyCodeNotFound = "lobby_code_not_found";   // 404
inline constexpr const char* PlayerNotInLobby = "player_not_in_lobby";     // 404
inline constexpr const char* AllocationNotFound = "allocation_not_found";  // 404
inline constexpr const char* JoinCodeNotFound = "join_code_not_found";     // 404
inline constexpr const char* LobbyFull = "lobby_full";                     // 409
inline constexpr const char* LobbyLocked = "lobby_locked";                 // 409
inline constexpr const char* RelayGone = "relay_gone";  // 410: the allocation's relay has stopped
inline constexpr const char* TooLarge = "too_large";    // 413: the body
inline constexpr const char* RateLimited = "rate_limited";  // 429
inline constexpr const char* Unavailable = "unavailable";   // 503: the store did not answer
inline constexpr const char* Busy = "busy";                 // 503: too many changes at once

// The code of a status when nothing more precise is said.
constexpr const char* forStatus(int status) {
    switch (status) {
        case 400:
            return BadRequest;
        case 401:
            return Unauthorized;
        case 403:
            return Forbidden;
        case 404:
            return NotFound;
        case 413:
            return TooLarge;
        case 429:
            return RateLimited;
        case 503:
            return Unavailable;
        default:
            return status >= 500 ? Unavailable : BadRequest;
    }
}

}  // namespace wire::errors
