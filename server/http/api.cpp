/*
 * Maps HTTP endpoints to calls on the service parts and turns the results into JSON. installRoutes
 * registers the handlers, mostly through Routes::add, which wraps them in shared steps: rate
 * limits, token check, body parsing and the translation of exceptions into error answers. A
 * handler therefore signals a refusal by throwing and returns just the JSON of a 200 answer. The
 * advert images go straight to the router and repeat the address limit and the error handling
 * themselves.
 */
#include "server/http/api.hpp"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>

#include "common/codes.hpp"
#include "server/core/codes.hpp"
#include "server/core/crypto.hpp"
#include "server/core/error.hpp"
#include "server/http/fields.hpp"
#include "server/http/lobby_json.hpp"
#include "wire/lobby_fields.hpp"

namespace services {
namespace {

using nlohmann::json;

// What a route receives: the request, its parsed body (null when it has none) and the caller
// (player empty on routes without a token).
struct Call {
    // Both references are valid just while the route runs: the body is a local of Routes::run. A
    // route must not keep the Call.
    const Request& request;
    const json& body;
    Caller caller;
    // Counts captures from 1, while the vector starts at 0: match(1) is matches.at(0). An index
    // without a capture throws std::out_of_range, which the route wrapper does not catch.
    const std::string& match(int i) const { return request.matches.at(i - 1); }
};
using Route = std::function<json(const Call&)>;

const std::string Id = ":id";

// Gives an empty string when the header is absent or has another scheme, which leaves the refusal
// to Tokens::verify. The comparison is exact, so "bearer abc" in lower case yields no token.
std::string bearer(const Request& req) {
    constexpr std::string_view Prefix = "Bearer ";
    if (req.authorization.compare(0, Prefix.size(), Prefix) != 0) return {};
    return req.authorization.substr(Prefix.size());
}

class Routes {
  public:
    Routes(Router& router, const ServiceParts& parts) : router_(router), parts_(parts) {}

    void add(const std::string& method, const std::string& pattern, bool needsToken, Route route) {
        // Captures a pointer to the parts instead of `this`, because the Routes object is a local
        // of installRoutes and is gone by the time a request arrives.
        router_.add(method, pattern, [parts = &parts_, needsToken, route](Request& req) {
            try {
                return jsonResponse(200, run(*parts, req, needsToken, route));
            } catch (const ServiceError& e) {
                return errorResponse(e);
            } catch (const json::exception&) {
                // Parsing happens inside run, so malformed JSON ends up here. Exceptions of other
                // types pass on to the router.
                return errorResponse(ServiceError(400, "the body must be valid JSON"));
            }
        });
    }

  private:
    // The order matters. The address limit comes first, so that requests with a bad token or a
    // broken body count too. The player limit has to wait for verify, which yields the player id,
    // and the body is parsed after both limits.
    static json run(const ServiceParts& parts, const Request& req, bool needsToken,
                    const Route& route) {
        Caller caller{{}, req.remoteAddress};
        parts.limiter.hit("address:" + caller.address, parts.limits.perAddressPerMinute);
        // Tests whether a body was announced, not whether it has content: a POST with a length of
        // 0 passes and is treated like {}.
        if ((req.method == "POST" || req.method == "PATCH") && !req.hasBody)
            fail(400, "bad request (a POST needs a body: send {} for none)");
        if (needsToken) {
            caller.player = parts.tokens.verify(bearer(req));
            parts.limiter.hit("player:" + caller.player, parts.limits.perPlayerPerMinute);
        }
        // json::parse would throw on empty text, so an empty body becomes null instead.
        const json body = req.body.empty() ? json() : json::parse(req.body);
        return route(Call{req, body, caller});
    }

    Router& router_;
    const ServiceParts& parts_;
};

// Lets routes treat a missing body as {}; a body of literal null gets the same treatment. The
// empty object is static because callers, Fields among them, hold on to the returned reference.
const json& bodyObject(const Call& call) {
    static const json empty = json::object();
    return call.body.is_null() ? empty : call.body;
}

// The code must be the sole field of the body. The 16-byte cap merely bounds the text;
// isCodeShaped then decides on the exact form.
std::string codeField(const Call& call, const char* name) {
    const std::string code = Fields(bodyObject(call), {name}).text(name, 16);
    if (!varnel::common::isCodeShaped(code))
        fail(400, std::string("field '") + name + "' must be 6 characters of " +
                      std::string(varnel::common::kCodeAlphabet));
    return code;
}

// The id, key and connection data go out as hex, since JSON strings cannot carry arbitrary bytes.
// The joincode route turns the id back with fromHex.
json allocationJson(const Allocation& a) {
    json j = {{"allocationId", toHex(a.allocationId)},
              {"key", toHex(a.key)},
              {"connectionData", toHex(a.connectionData)},
              {"relayHost", a.relayHost},
              {"relayPort", a.relayPort},
              {"relayTls", a.relayTls}};
    if (!a.hostConnectionData.empty()) j["hostConnectionData"] = toHex(a.hostConnectionData);
    return j;
}

// Accepts lower-case hex alone, so the adverts route lowers its parameters before calling this.
bool isDeviceId(const std::string& id) {
    return id.size() == 32 && std::all_of(id.begin(), id.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

bool isAdvertUnit(const std::string& unit) {
    return !unit.empty() && unit.size() <= 64 && std::all_of(unit.begin(), unit.end(), [](char c) {
        // The cast is needed because std::isalnum is undefined for negative char values, which
        // bytes above 0x7f can be.
        return std::isalnum(static_cast<unsigned char>(c)) || c == '/' || c == '_' || c == '.' ||
               c == '-';
    });
}

}  // namespace

Response jsonResponse(int status, const json& body) {
    return {status, "application/json", body.dump()};
}

Response errorResponse(const ServiceError& e) {
    return jsonResponse(e.status(), {{"error", e.what()}, {"code", e.code()}});
}

Response noRoute(Request&) {
    return errorResponse(ServiceError(404, "no such endpoint"));
}

void installRoutes(Router& router, const ServiceParts& parts) {
    // The handlers capture these references by reference, which binds them to the objects inside
    // `parts` and not to the locals here. They therefore stay valid after this function returns,
    // as long as `parts` lives.
    const RequestLimits& limits = parts.limits.requests;
    Routes r(router, parts);
    auto& lobbies = parts.lobbies;
    auto& allocations = parts.allocations;

    r.add("GET", "/v1/health", false, [](const Call&) { return json{{"status", "ok"}}; });

    // Without a token there is no player yet, so sign-in counts against the address limit alone. A
    // fresh id is made on each call.
    r.add("POST", "/v1/auth/anonymous", false, [&parts](const Call& call) {
        const Fields none(bodyObject(call), {});  // refuses a body with any field
        const std::string player = randomId();
        const IssuedToken t = parts.tokens.issue(player);
        return json{{"playerId", player}, {"token", t.token}, {"expiresAt", t.expiresAt}};
    });

    r.add("POST", "/v1/lobbies", true, [&lobbies, &limits](const Call& call) {
        const Lobby l = lobbies.create(call.caller, readNewLobby(bodyObject(call), limits));
        return lobbyJson(l, call.caller.player);
    });
    r.add("POST", "/v1/lobbies/query", true, [&lobbies, &limits](const Call& call) {
        namespace field = wire::lobby;
        const Fields f(bodyObject(call), {field::Count, field::Filters});
        // An absent count means 10; a given one must lie in 1 to MaxQueryCount. Absent filters
        // become an empty list.
        const int count = f.has(field::Count) ? f.integer(field::Count, 1, MaxQueryCount) : 10;
        const auto filters = f.has(field::Filters)
                                 ? readFilters(f.array(field::Filters, MaxFilters), limits)
                                 : std::vector<Filter>{};
        json results = json::array();
        // Results go through lobbyJson for the caller, so a lobby the caller has not joined shows
        // no code and no players.
        for (const Lobby& l : lobbies.query(call.caller, count, filters))
            results.push_back(lobbyJson(l, call.caller.player));
        return json{{field::Results, results}};
    });
    r.add("POST", "/v1/lobbies/join", true, [&lobbies](const Call& call) {
        return lobbyJson(lobbies.joinByCode(call.caller, codeField(call, "lobbyCode")),
                         call.caller.player);
    });
    r.add("POST", "/v1/lobbies/" + Id + "/join", true, [&lobbies](const Call& call) {
        const Fields none(bodyObject(call), {});  // refuses a body with any field
        return lobbyJson(lobbies.joinById(call.caller, call.match(1)), call.caller.player);
    });
    r.add("GET", "/v1/lobbies/" + Id, true, [&lobbies](const Call& call) {
        return lobbyJson(lobbies.get(call.caller, call.match(1)), call.caller.player);
    });
    r.add("POST", "/v1/lobbies/" + Id + "/keepalive", true, [&lobbies](const Call& call) {
        const Fields none(bodyObject(call), {});  // refuses a body with any field
        lobbies.keepAlive(call.caller, call.match(1));
        return json::object();
    });
    r.add("PATCH", "/v1/lobbies/" + Id, true, [&lobbies](const Call& call) {
        // isLocked is required and no other field is accepted, so this PATCH changes nothing but
        // the lock.
        const bool locked = Fields(bodyObject(call), {"isLocked"}).boolean("isLocked");
        return lobbyJson(lobbies.setLocked(call.caller, call.match(1), locked), call.caller.player);
    });
    r.add("DELETE", "/v1/lobbies/" + Id, true, [&lobbies](const Call& call) {
        lobbies.remove(call.caller, call.match(1));
        return json::object();
    });
    r.add("DELETE", "/v1/lobbies/" + Id + "/players/" + Id, true, [&lobbies](const Call& call) {
        // The pattern captures twice: for /v1/lobbies/L/players/P, match(1) is L and match(2) is
        // P.
        lobbies.removePlayer(call.caller, call.match(1), call.match(2));
        return json::object();
    });

    r.add("GET", "/v1/adverts", false, [&parts](const Call& call) {
        const auto& req = call.request;
        const std::string unit = req.param("unit");
        // Device identifiers are hex in either case; compared in lower case.
        auto lower = [](std::string t) {
            for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            return t;
        };
        const std::string device = lower(req.param("device"));
        const std::string tests = lower(req.param("testDevices"));
        if (!isAdvertUnit(unit))
            fail(400, "parameter 'unit' must be 1 to 64 of A-Z a-z 0-9 / _ . -");
        if (!isDeviceId(device)) fail(400, "parameter 'device' must be 32 hex digits");
        std::vector<std::string> testDevices;
        // Splits at commas. For "a,b" the first pass takes "a" and moves to 2; the second finds no
        // comma, so min gives the size 3, takes "b" and moves to 4, which ends the loop. An empty
        // parameter gives no items and a trailing comma adds none, but a leading or doubled comma
        // gives an empty item, which isDeviceId refuses.
        for (std::size_t at = 0; at < tests.size();) {
            const std::size_t comma = std::min(tests.find(',', at), tests.size());
            testDevices.push_back(tests.substr(at, comma - at));
            at = comma + 1;
        }
        if (testDevices.size() > 8 ||
            !std::all_of(testDevices.begin(), testDevices.end(), isDeviceId))
            fail(400,
                 "parameter 'testDevices' must be at most 8 comma-separated identifiers of 32 hex "
                 "digits");
        const std::string language = lower(req.param("lang"));
        // An empty language passes, as all_of holds for no characters; the choice of text is then
        // left to Creative::text. "de-AT" arrives here as "de-at".
        if (language.size() > 8 || !std::all_of(language.begin(), language.end(), [](char c) {
                return (c >= 'a' && c <= 'z') || c == '-';
            }))
            fail(400, "parameter 'lang' must be a language code such as en or de");
        const Adverts::Served served = parts.adverts.serve(device, testDevices);
        if (served.creative == nullptr) fail(404, "no advert to show");
        const Creative& c = *served.creative;
        const CreativeText& text = c.text(language);
        // The path must match the image routes registered below, which look the creative up by
        // this id.
        const std::string image = "/v1/adverts/images/" + c.id;
        json j = {{"creativeId", c.id},
                  {"title", (served.test ? "Test advert: " : "") + text.title},
                  {"test", served.test},
                  {"image", image}};
        // Optional parts are left out of the answer instead of being sent empty, so a client tests
        // for their presence.
        if (!text.line.empty()) j["line"] = text.line;
        if (!c.portraitImage.empty()) j["portraitImage"] = image + "/portrait";
        if (!c.url.empty()) j["url"] = c.url;
        return j;
    });
    // The pictures themselves are binary, so they bypass the JSON routes (with the same limit).
    for (const bool portrait : {false, true}) {
        const std::string path =
            std::string("/v1/adverts/images/:name") + (portrait ? "/portrait" : "");
        // `portrait` is captured by value, since the loop variable is gone when a request comes.
        // The two passes register the plain path and the one ending in /portrait.
        router.add("GET", path, [&parts, portrait](Request& req) {
            try {
                parts.limiter.hit("address:" + req.remoteAddress, parts.limits.perAddressPerMinute);
                const Creative* c = parts.adverts.find(req.matches.at(0));
                // An unknown creative and a creative without a portrait picture give the same 404.
                if (c == nullptr || (portrait && c->portraitImage.empty()))
                    fail(404, "no such advert image");
                // Both pictures are sent with the one content type the creative has.
                return Response{200, c->imageType, portrait ? c->portraitImage : c->image};
            } catch (const ServiceError& e) {
                return errorResponse(e);
            }
        });
    }

    r.add("POST", "/v1/allocations", true, [&allocations](const Call& call) {
        // Valid values are 1 to 64; a missing field is refused, as there is no default.
        const int n = Fields(bodyObject(call), {"maxConnections"}).integer("maxConnections", 1, 64);
        return allocationJson(allocations.create(call.caller, n));
    });
    r.add("GET", "/v1/allocations/" + Id + "/joincode", true, [&allocations](const Call& call) {
        return json{{"joinCode", allocations.joinCode(call.caller, fromHex(call.match(1)))}};
    });
    r.add("POST", "/v1/allocations/join", true, [&allocations](const Call& call) {
        return allocationJson(allocations.join(call.caller, codeField(call, "joinCode")));
    });
}

}  // namespace services
