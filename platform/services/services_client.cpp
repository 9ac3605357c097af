/*
 * Turns service operations into HTTP requests for one worker, and the JSON answers into typed
 * results or a ServiceFailure. Most operations go through call(), which copies the session token
 * into the request, classifies the answer in the worker's callback and posts the outcome to the
 * work queue, where the token may be cleared and the parser runs. fetchBytes() and probe() go
 * round it: they send no token and settle from the callback itself. initialize() has to succeed
 * first, because it creates the worker; until then requests are rejected and probe() answers
 * false.
 */
#include "platform/services/services_client.hpp"

#include <httplib.h>

#include <nlohmann/json.hpp>

#include "platform/services/lobby_json.hpp"
#include "wire/lobby_fields.hpp"

namespace platform::services {
namespace {

using nlohmann::json;

// Two digits make one byte, so "0aff" becomes the bytes 0x0a and 0xff. The result is raw data that
// may contain zero bytes, so go by its size and not by a terminator.
std::string fromHex(const std::string& hex) {
    std::string out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

// A field read with at() is required: if it is missing, the JSON exception reaches call(), which
// rejects with a Protocol failure. hostConnectionData and relayTls may be absent. The trust comes
// from the client's own settings, not from the answer.
RelayAllocation readAllocation(const json& j, const TlsTrust& trust) {
    RelayAllocation a;
    a.allocationId = fromHex(j.at("allocationId"));
    a.key = fromHex(j.at("key"));
    a.connectionData = fromHex(j.at("connectionData"));
    if (j.contains("hostConnectionData"))
        a.hostConnectionData = fromHex(j.at("hostConnectionData"));
    a.relayHost = j.at("relayHost");
    a.relayPort = j.at("relayPort");
    a.relayTls = j.value("relayTls", false);
    a.trust = trust;
    return a;
}

std::string toHex(const std::string& bytes) {
    static constexpr char Digits[] = "0123456789abcdef";
    std::string out;
    // The bytes must be taken as unsigned: a negative char would shift to a negative index into
    // Digits. 0xaf gives "af".
    for (unsigned char c : bytes) {
        out.push_back(Digits[c >> 4]);
        out.push_back(Digits[c & 15]);
    }
    return out;
}

}  // namespace

// An absent key gives nothing, while a key stored with an empty value gives an empty string.
std::optional<std::string> Lobby::dataValue(const std::string& key) const {
    const auto it = data.find(key);
    if (it == data.end()) return std::nullopt;
    return it->second.value;
}

ServicesClient::ServicesClient(WorkQueue& queue, const std::string& address, HttpTimeouts timeouts,
                               TlsTrust trust)
    : queue_(queue), address_(address), timeouts_(timeouts), trust_(std::move(trust)) {}

Async<> ServicesClient::initialize() {
    Completion<> done(queue_);
    const std::optional<ServicesAddress> where = parseServicesAddress(address_);
    // A refused address leaves worker_ null and the state unchanged. Trying again gives the same
    // result, since address_ is set only in the constructor.
    if (!where) {
        done.reject(std::make_exception_ptr(
            ServiceFailure::protocol("invalid services address " + address_ +
                                     " (expected http://HOST:PORT or https://HOST[:PORT])")));
        return done.async();
    }
    // Created before the state changes, so that Initialized implies there is a worker.
    worker_ = std::make_unique<HttpWorker>(*where, trust_, timeouts_);
    state_ = State::Initialized;
    done.resolve();
    return done.async();
}

namespace {

// Uses the Unreachable kind and the "destination host" wording, so that callers handle it like a
// service that cannot be reached; isNoConnection() is true for it.
ServiceFailure notInitialised() {
    return {FailureKind::Unreachable, 0, "",
            "the services are not initialised (destination host unknown)"};
}

// The failure of an answer that is not a success, or nothing.
std::optional<ServiceFailure> failureOf(const HttpResponse& r, const json& body) {
    if (r.noAnswer) return r.noAnswer;
    // Only 200 counts as success. Another 2xx, such as 204, goes to refused() and comes out as a
    // Protocol failure.
    if (r.status == 200) return std::nullopt;
    // The body of an error may be no JSON at all, or have other types in these fields. Such a
    // field reads as empty, and refused() then makes a text from the status.
    const auto text = [&](const char* name) {
        return body.is_object() && body.contains(name) && body[name].is_string()
                   ? body[name].get<std::string>()
                   : std::string();
    };
    return ServiceFailure::refused(r.status, text("code"), text("error"));
}

}  // namespace

// Sends one request and settles with what `parse` makes of the answer. `parse` runs from the work
// queue and may change the session; a JSON exception from it becomes a Protocol failure.
// failurePrefix is kept as a bare pointer until the answer arrives, so pass a string literal.
template <class T, class Parse>
Async<T> ServicesClient::call(const std::string& method, const std::string& path, std::string body,
                              Parse parse, const char* failurePrefix) {
    Completion<T> done(queue_);
    if (worker_ == nullptr) {
        done.reject(std::make_exception_ptr(notInitialised().prefixed(failurePrefix)));
        return done.async();
    }
    // The callbacks share ownership of the session and do not capture `this`, so a posted outcome
    // does not need the client to be alive. The queue is held by plain pointer and must outlive
    // the requests.
    auto session = session_;
    WorkQueue* queue = &queue_;
    // The token is copied now: a sign-in that completes later does not change a request already
    // submitted, so await the sign-in before calls that need its token.
    worker_->submit({method, path, std::move(body), session->token},
                    [done, session, queue, parse, failurePrefix](HttpResponse r) {
                        // With exceptions turned off, an unreadable body gives a discarded value
                        // instead of throwing here. After a 200, a parser that reads fields from
                        // it throws in the posted step, inside the try block.
                        json answer = json::parse(r.body, nullptr, false);
                        std::optional<ServiceFailure> failure = failureOf(r, answer);
                        if (failure) failure = failure->prefixed(failurePrefix);
                        // State changes and the outcome on the main thread; parse() may touch the
                        // session.
                        queue->post([done, session, parse, answer = std::move(answer),
                                     failure = std::move(failure)]() mutable {
                            if (failure) {
                                // Cleared before the rejection, so that whoever handles the
                                // failure already sees isSignedIn() as false. playerId is kept.
                                if (failure->kind() == FailureKind::Unauthorized)
                                    session->token.clear();
                                return done.reject(std::make_exception_ptr(*failure));
                            }
                            try {
                                if constexpr (std::is_void_v<T>) {
                                    parse(answer, *session);
                                    done.resolve();
                                } else {
                                    done.resolve(parse(answer, *session));
                                }
                            } catch (const json::exception&) {
                                done.reject(std::make_exception_ptr(ServiceFailure::protocol(
                                    "the services sent an answer this version cannot read")));
                            }
                        });
                    });
    return done.async();
}

Async<> ServicesClient::signInAnonymously() {
    // The prefix goes in front of whatever refused() made: a 401 with the text "no" reads
    // "authentication failed: unauthorized: authentication refused: no".
    return call<void>(
        "POST", "/v1/auth/anonymous", "{}",
        [](const json& j, Session& s) {
            s.token = j.at("token");
            s.playerId = j.at("playerId");
        },
        "authentication failed: ");
}

Async<AdvertOffer> ServicesClient::getAdvert(const std::string& unitId, const std::string& deviceId,
                                             const std::vector<std::string>& testDevices,
                                             const std::string& language) {
    std::string tests;
    // Joins with commas and no leading one: "a" and "b" give "a,b", and an empty list leaves the
    // parameter empty.
    for (const std::string& d : testDevices) tests += (tests.empty() ? "" : ",") + d;
    const std::string query = "unit=" + httplib::detail::encode_query_param(unitId) +
                              "&device=" + deviceId + "&testDevices=" + tests +
                              "&lang=" + httplib::detail::encode_query_param(language);
    return call<AdvertOffer>("GET", "/v1/adverts?" + query, "", [](const json& j, Session&) {
        // Title, test flag and image are required, and without them the call fails as Protocol.
        // The other texts default to empty.
        return AdvertOffer{j.at("title"), j.value("line", ""), j.value("url", ""),
                           j.at("test"),  j.at("image"),       j.value("portraitImage", "")};
    });
}

// Does not use call(), because the body is raw bytes and would not parse as JSON. An error body is
// not read either: a 404 is reported as "the services answered HTTP 404".
Async<std::string> ServicesClient::fetchBytes(const std::string& path) {
    Completion<std::string> done(queue_);
    if (worker_ == nullptr) {
        done.reject(std::make_exception_ptr(notInitialised()));
        return done.async();
    }
    worker_->submit({"GET", path, "", ""}, [done](HttpResponse r) {
        if (r.status == 200) return done.resolve(std::move(r.body));
        done.reject(std::make_exception_ptr(
            r.noAnswer ? *r.noAnswer : ServiceFailure::refused(r.status, "", "")));
    });
    return done.async();
}

// Has no rejecting path: a missing worker or a missing answer resolves to false, and an error
// status such as 500 to true.
Async<bool> ServicesClient::probe() {
    Completion<bool> done(queue_);
    if (worker_ == nullptr) {
        done.resolve(false);
        return done.async();
    }
    worker_->submit({"GET", "/v1/health", "", ""},
                    [done](HttpResponse r) { done.resolve(r.status != 0); });
    return done.async();
}

Async<std::vector<Lobby>> ServicesClient::queryLobbies(int count,
                                                       const std::vector<LobbyFilter>& filters) {
    return call<std::vector<Lobby>>("POST", "/v1/lobbies/query",
                                    lobbyQueryJson(count, filters).dump(),
                                    [](const json& j, Session&) {
                                        // The result list itself is required, so an answer without
                                        // it is a failure and not an empty list.
                                        std::vector<Lobby> out;
                                        for (const json& l : j.at(wire::lobby::Results))
                                            out.push_back(readLobby(l));
                                        return out;
                                    });
}

Async<Lobby> ServicesClient::createLobby(const NewLobby& lobby) {
    return call<Lobby>("POST", "/v1/lobbies", newLobbyJson(lobby).dump(),
                       [](const json& j, Session&) { return readLobby(j); });
}

Async<Lobby> ServicesClient::joinLobbyByCode(const std::string& lobbyCode) {
    return call<Lobby>("POST", "/v1/lobbies/join", json{{"lobbyCode", lobbyCode}}.dump(),
                       [](const json& j, Session&) { return readLobby(j); });
}

Async<Lobby> ServicesClient::joinLobbyById(const std::string& lobbyId) {
    return call<Lobby>("POST", "/v1/lobbies/" + lobbyId + "/join", "{}",
                       [](const json& j, Session&) { return readLobby(j); });
}

Async<Lobby> ServicesClient::getLobby(const std::string& lobbyId) {
    return call<Lobby>("GET", "/v1/lobbies/" + lobbyId, "",
                       [](const json& j, Session&) { return readLobby(j); });
}

Async<> ServicesClient::sendHeartbeat(const std::string& lobbyId) {
    // The parser ignores the body, so a 200 is enough even when its body is empty or unreadable.
    // Deleting a lobby and removing a player work the same way.
    return call<void>("POST", "/v1/lobbies/" + lobbyId + "/keepalive", "{}",
                      [](const json&, Session&) {});
}

Async<Lobby> ServicesClient::updateLobby(const std::string& lobbyId, bool isLocked) {
    // Only the lock flag is sent. The result is read from the service's answer, not assembled from
    // what the caller already holds.
    return call<Lobby>("PATCH", "/v1/lobbies/" + lobbyId, json{{"isLocked", isLocked}}.dump(),
                       [](const json& j, Session&) { return readLobby(j); });
}

Async<> ServicesClient::deleteLobby(const std::string& lobbyId) {
    return call<void>("DELETE", "/v1/lobbies/" + lobbyId, "", [](const json&, Session&) {});
}

Async<> ServicesClient::removePlayer(const std::string& lobbyId, const std::string& player) {
    return call<void>("DELETE", "/v1/lobbies/" + lobbyId + "/players/" + player, "",
                      [](const json&, Session&) {});
}

Async<RelayAllocation> ServicesClient::createAllocation(int clients) {
    return call<RelayAllocation>(
        "POST", "/v1/allocations", json{{"maxConnections", clients}}.dump(),
        [trust = trust_](const json& j, Session&) { return readAllocation(j, trust); });
}

Async<std::string> ServicesClient::getJoinCode(const std::string& allocationId) {
    // The identifier is held as raw bytes since readAllocation() decoded it, so it has to become
    // hex again for the path: bytes 0x01 0xab give "01ab".
    return call<std::string>(
        "GET", "/v1/allocations/" + toHex(allocationId) + "/joincode", "",
        [](const json& j, Session&) { return j.at("joinCode").get<std::string>(); });
}

Async<RelayAllocation> ServicesClient::joinAllocation(const std::string& joinCode) {
    return call<RelayAllocation>(
        "POST", "/v1/allocations/join", json{{"joinCode", joinCode}}.dump(),
        [trust = trust_](const json& j, Session&) { return readAllocation(j, trust); });
}

}  // namespace platform::services
