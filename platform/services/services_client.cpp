/*
 * Turns each service operation into one HTTP request for the worker and one result for the caller.
 * initialize() has to succeed first, because it creates the worker; until then requests fail at
 * once and probe() answers false. JSON operations share call(), which sends the session's token,
 * turns errors into text and posts a task to the work queue. In that task a small parse function
 * builds the record or, for sign-in, stores the token that later requests carry.
 */
#include "platform/services/services_client.hpp"

#include <httplib.h>

#include <algorithm>
#include <nlohmann/json.hpp>

namespace platform::services {
namespace {

using nlohmann::json;

// Takes two digits per byte, so "0aff" becomes the bytes 0x0a and 0xff. A single digit left at the
// end is ignored, and an empty text gives an empty result.
std::string fromHex(const std::string& hex) {
    std::string out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

// at() and the conversions throw a json::exception when a field is missing or has the wrong type.
// call() catches it and fails the request, so a half-filled lobby never reaches the caller.
Lobby readLobby(const json& j) {
    Lobby l;
    l.id = j.at("id");
    l.lobbyCode = j.at("lobbyCode");
    l.name = j.at("name");
    l.hostId = j.at("hostId");
    l.maxPlayers = j.at("maxPlayers");
    l.availableSlots = j.at("availableSlots");
    l.isPrivate = j.at("isPrivate");
    l.isLocked = j.at("isLocked");
    l.players = j.at("players").get<std::vector<std::string>>();
    // Any visibility other than "public" is read as not public. Only the presence of "index"
    // counts, not its number; createLobby() writes entries in the same shape.
    for (const auto& [key, e] : j.at("data").items())
        l.data[key] = {e.at("value"), e.at("visibility") == "public", e.contains("index")};
    return l;
}

// Identifiers and keys are raw bytes in the record but hex in the JSON, whose strings can only
// hold text.
RelayAllocation readAllocation(const json& j) {
    RelayAllocation a;
    a.allocationId = fromHex(j.at("allocationId"));
    a.key = fromHex(j.at("key"));
    a.connectionData = fromHex(j.at("connectionData"));
    // Optional in the answer; without it the field keeps its default instead of failing the whole
    // read.
    if (j.contains("hostConnectionData"))
        a.hostConnectionData = fromHex(j.at("hostConnectionData"));
    a.relayHost = j.at("relayHost");
    a.relayPort = j.at("relayPort");
    return a;
}

// The inverse of fromHex(): the byte 0xa3 becomes "a3". The loop variable must be unsigned,
// because a negative char would index before the start of Digits.
std::string toHex(const std::string& bytes) {
    static constexpr char Digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out.push_back(Digits[c >> 4]);
        out.push_back(Digits[c & 15]);
    }
    return out;
}

// These names are part of the request format. The switch has no default label, so compilers that
// check enums can report a field added without a name.
const char* filterField(LobbyFilter::Field f) {
    switch (f) {
        case LobbyFilter::Field::AvailableSlots:
            return "availableSlots";
        case LobbyFilter::Field::IsLocked:
            return "isLocked";
        case LobbyFilter::Field::Index1:
            return "index1";
    }
    return "";
}

}  // namespace

// Returns a copy, and keeps a missing key (nullopt) apart from a key whose value is empty.
std::optional<std::string> Lobby::dataValue(const std::string& key) const {
    const auto it = data.find(key);
    if (it == data.end()) return std::nullopt;
    return it->second.value;
}

// The queue is held by reference and must outlive the client. The address is not checked until
// initialize().
ServicesClient::ServicesClient(WorkQueue& queue, const std::string& address, HttpTimeouts timeouts)
    : queue_(queue), address_(address), timeouts_(timeouts) {}

// Submits no request, so success only means that the address has the right form; probe() tells
// whether anything answers there. For a rest of "box:8080/" the host becomes "box" and the port
// 8080.
Async<> ServicesClient::initialize() {
    Completion<> done(queue_);
    // http://HOST:PORT, optionally with a final slash.
    constexpr std::string_view Scheme = "http://";
    // rfind() from position 0 is a prefix test. Without the scheme the rest stays empty, so host
    // and port stay empty too and the check below refuses the address.
    std::string rest = address_.rfind(Scheme, 0) == 0 ? address_.substr(Scheme.size()) : "";
    // Removes one slash only; with two, the second stays in the port and fails the digit check.
    if (!rest.empty() && rest.back() == '/') rest.pop_back();
    const auto colon = rest.rfind(':');
    const std::string host = colon == std::string::npos ? "" : rest.substr(0, colon);
    const std::string port = colon == std::string::npos ? "" : rest.substr(colon + 1);
    // Digits only, and five at most, keep std::stoi below from throwing. The host check catches
    // addresses with a path, query or user part: "box/a:80" splits at the last colon into host
    // "box/a", which is refused for its slash.
    const bool valid =
        !host.empty() && !port.empty() && port.size() <= 5 &&
        std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
        host.find_first_of("/?#@ ") == std::string::npos;
    if (!valid) {
        done.fail("invalid services address " + address_ + " (expected http://HOST:PORT)");
        return done.async();
    }
    worker_ = std::make_unique<HttpWorker>(host, std::stoi(port), timeouts_);
    state_ = State::Initialized;
    done.resolve();
    return done.async();
}

// What a finished request hands to the main thread.
struct ServicesClient::Reply {
    // 0 when no HTTP answer came at all.
    int status = 0;
    json body;
    std::string failure;  // empty on success
};

// parse receives the JSON body and the session, and returns a T, or nothing when T is void.
// failurePrefix is kept as a bare pointer until the answer arrives, so it must be a string literal
// or live as long.
template <class T, class Parse>
Async<T> ServicesClient::call(const std::string& method, const std::string& path, std::string body,
                              Parse parse, const char* failurePrefix) {
    Completion<T> done(queue_);
    if (worker_ == nullptr) {
        done.fail(std::string(failurePrefix) +
                  "the services are not initialised (destination host unknown)");
        return done.async();
    }
    // The callbacks hold the session and the queue instead of `this`, so an answer that arrives
    // after the client is gone still finds a live session. The queue itself must still exist then.
    auto session = session_;
    WorkQueue* queue = &queue_;
    worker_->submit(
        {method, path, std::move(body), session->token},
        [done, session, queue, parse, failurePrefix](HttpResponse r) {
            // With exceptions off, a body that is not JSON becomes a discarded value. It is no
            // object, so it yields no error text, and reading a field from it later throws the
            // json::exception caught below. Operations that ignore the body still succeed.
            Reply reply{r.status, json::parse(r.body, nullptr, false), r.error};
            // A transport error keeps its own text. Otherwise every status but 200 is a failure,
            // even another 2xx.
            if (reply.failure.empty() && r.status != 200) {
                const bool hasText = reply.body.is_object() && reply.body.contains("error") &&
                                     reply.body["error"].is_string();
                reply.failure = hasText ? reply.body["error"].get<std::string>()
                                        : "the services answered HTTP " + std::to_string(r.status);
                // Gives the session control the words it looks for: a 401 saying "token expired"
                // becomes "unauthorized: authentication refused".
                if (r.status == 401 && reply.failure.find("authentication") == std::string::npos)
                    reply.failure = "unauthorized: authentication refused";
            }
            if (!reply.failure.empty()) reply.failure = failurePrefix + reply.failure;
            // State changes and the outcome on the main thread; parse() may touch the session.
            queue->post([done, session, parse, reply = std::move(reply)]() mutable {
                // Cleared before fail(), so that whoever learns of the failure already sees
                // isSignedIn() as false. The player id stays.
                if (reply.status == 401) session->token.clear();
                if (!reply.failure.empty()) return done.fail(reply.failure);
                try {
                    // A void result has no value to pass to resolve(), so the two cases must be
                    // separate at compile time.
                    if constexpr (std::is_void_v<T>) {
                        parse(reply.body, *session);
                        done.resolve();
                    } else {
                        done.resolve(parse(reply.body, *session));
                    }
                } catch (const json::exception&) {
                    done.fail("the services sent an answer this version cannot read");
                }
            });
        });
    return done.async();
}

// The prefix puts "authentication" into every failure of this call, even when the cause is an
// unreachable service. The lambda runs on the main thread, where it may write to the session.
Async<> ServicesClient::signInAnonymously() {
    return call<void>(
        "POST", "/v1/auth/anonymous", "{}",
        [](const json& j, Session& s) {
            s.token = j.at("token");
            s.playerId = j.at("playerId");
        },
        "authentication failed: ");
}

Async<AdvertOffer> ServicesClient::getAdvert(const std::string& unitId, const std::string& deviceId,
                                             const std::vector<std::string>& testDevices) {
    std::string tests;
    // Joins with commas and none in front: "a" and "b" give "a,b", and an empty list gives an
    // empty parameter.
    for (const std::string& d : testDevices) tests += (tests.empty() ? "" : ",") + d;
    const std::string query = "unit=" + httplib::detail::encode_query_param(unitId) +
                              "&device=" + deviceId + "&testDevices=" + tests;
    return call<AdvertOffer>("GET", "/v1/adverts?" + query, "", [](const json& j, Session&) {
        // Only the url may be missing, and is then empty; a missing title, test or image fails the
        // call.
        return AdvertOffer{j.at("title"), j.value("url", ""), j.at("test"), j.at("image")};
    });
}

// Does not use call(), because the body is raw bytes and not JSON. It sends an empty token and
// leaves the session alone, even on a 401.
Async<std::string> ServicesClient::fetchBytes(const std::string& path) {
    Completion<std::string> done(queue_);
    if (worker_ == nullptr) {
        done.fail("the services are not initialised (destination host unknown)");
        return done.async();
    }
    worker_->submit({"GET", path, "", ""}, [done](HttpResponse r) {
        if (r.status == 200) return done.resolve(std::move(r.body));
        done.fail(r.status == 0 ? r.error
                                : "the services answered HTTP " + std::to_string(r.status));
    });
    return done.async();
}

// Never fails: a missing worker or a missing answer resolves to false, while a 404 or 500 still
// counts as an answer.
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
    // Starts as an array so that a query without filters sends [] and not null.
    json f = json::array();
    for (const LobbyFilter& filter : filters)
        f.push_back({{"field", filterField(filter.field)}, {"op", "eq"}, {"value", filter.value}});
    return call<std::vector<Lobby>>("POST", "/v1/lobbies/query",
                                    json{{"count", count}, {"filters", f}}.dump(),
                                    [](const json& j, Session&) {
                                        std::vector<Lobby> out;
                                        for (const json& l : j.at("results"))
                                            out.push_back(readLobby(l));
                                        return out;
                                    });
}

Async<Lobby> ServicesClient::createLobby(const NewLobby& lobby) {
    // An explicit object, so that a lobby without data sends {} and not null.
    json data = json::object();
    for (const auto& [key, e] : lobby.data) {
        data[key] = {{"value", e.value}, {"visibility", e.isPublic ? "public" : "member"}};
        // Left out entirely for entries that are not indexed, since readLobby() takes the key's
        // presence as the flag.
        if (e.indexed) data[key]["index"] = 1;
    }
    const json body = {{"name", lobby.name},
                       {"maxPlayers", lobby.maxPlayers},
                       {"isPrivate", lobby.isPrivate},
                       {"data", data}};
    return call<Lobby>("POST", "/v1/lobbies", body.dump(),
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

// The answer's body is ignored; only the status decides the outcome. deleteLobby() and
// removePlayer() work the same way.
Async<> ServicesClient::sendHeartbeat(const std::string& lobbyId) {
    return call<void>("POST", "/v1/lobbies/" + lobbyId + "/keepalive", "{}",
                      [](const json&, Session&) {});
}

// Sends the lock alone and returns the lobby as the service answers it.
Async<Lobby> ServicesClient::updateLobby(const std::string& lobbyId, bool isLocked) {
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
    return call<RelayAllocation>("POST", "/v1/allocations",
                                 json{{"maxConnections", clients}}.dump(),
                                 [](const json& j, Session&) { return readAllocation(j); });
}

// Takes the raw bytes that readAllocation() decoded, and turns them back into hex for the path.
Async<std::string> ServicesClient::getJoinCode(const std::string& allocationId) {
    return call<std::string>(
        "GET", "/v1/allocations/" + toHex(allocationId) + "/joincode", "",
        [](const json& j, Session&) { return j.at("joinCode").get<std::string>(); });
}

Async<RelayAllocation> ServicesClient::joinAllocation(const std::string& joinCode) {
    return call<RelayAllocation>("POST", "/v1/allocations/join",
                                 json{{"joinCode", joinCode}}.dump(),
                                 [](const json& j, Session&) { return readAllocation(j); });
}

}  // namespace platform::services
