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
    const httplib::Request& request;
    const json& body;
    Caller caller;
    std::string match(int i) const { return request.matches[i].str(); }
};
using Route = std::function<json(const Call&)>;

const std::string Id = "([0-9a-f]{32})";

void sendJson(httplib::Response& res, int status, const json& body) {
    res.status = status;
    res.set_content(body.dump(), "application/json");
}

void sendError(httplib::Response& res, const ServiceError& e) {
    sendJson(res, e.status(), {{"error", e.what()}, {"code", e.code()}});
}

std::string bearer(const httplib::Request& req) {
    const std::string header = req.get_header_value("Authorization");
    constexpr std::string_view Prefix = "Bearer ";
    if (header.compare(0, Prefix.size(), Prefix) != 0) return {};
    return header.substr(Prefix.size());
}

class Router {
  public:
    Router(httplib::Server& server, const ServiceParts& parts) : server_(server), parts_(parts) {}

    void add(const std::string& method, const std::string& pattern, bool needsToken, Route route) {
        auto handler = [parts = &parts_, needsToken, route](const httplib::Request& req,
                                                            httplib::Response& res) {
            try {
                sendJson(res, 200, run(*parts, req, needsToken, route));
            } catch (const ServiceError& e) {
                sendError(res, e);
            } catch (const json::exception&) {
                sendError(res, ServiceError(400, "the body must be valid JSON"));
            }
        };
        if (method == "GET")
            server_.Get(pattern, handler);
        else if (method == "POST")
            server_.Post(pattern, handler);
        else if (method == "PATCH")
            server_.Patch(pattern, handler);
        else
            server_.Delete(pattern, handler);
    }

  private:
    static json run(const ServiceParts& parts, const httplib::Request& req, bool needsToken,
                    const Route& route) {
        Caller caller{{}, req.remote_addr};
        parts.limiter.hit("address:" + caller.address, parts.limits.perAddressPerMinute);
        if (needsToken) {
            caller.player = parts.tokens.verify(bearer(req));
            parts.limiter.hit("player:" + caller.player, parts.limits.perPlayerPerMinute);
        }
        const json body = req.body.empty() ? json() : json::parse(req.body);
        return route(Call{req, body, caller});
    }

    httplib::Server& server_;
    const ServiceParts& parts_;
};

const json& bodyObject(const Call& call) {
    static const json empty = json::object();
    return call.body.is_null() ? empty : call.body;
}

std::string codeField(const Call& call, const char* name) {
    const std::string code = Fields(bodyObject(call), {name}).text(name, 16);
    if (!varnel::common::isCodeShaped(code))
        fail(400, std::string("field '") + name + "' must be 6 characters of " +
                      std::string(varnel::common::kCodeAlphabet));
    return code;
}

json allocationJson(const Allocation& a) {
    json j = {{"allocationId", toHex(a.allocationId)},
              {"key", toHex(a.key)},
              {"connectionData", toHex(a.connectionData)},
              {"relayHost", a.relayHost},
              {"relayPort", a.relayPort}};
    if (!a.hostConnectionData.empty()) j["hostConnectionData"] = toHex(a.hostConnectionData);
    return j;
}

bool isDeviceId(const std::string& id) {
    return id.size() == 32 && std::all_of(id.begin(), id.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

bool isAdvertUnit(const std::string& unit) {
    return !unit.empty() && unit.size() <= 64 && std::all_of(unit.begin(), unit.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '/' || c == '_' || c == '.' ||
               c == '-';
    });
}

// "16 KiB" for whole kibibytes, else "1000 bytes".
std::string sizeText(std::size_t bytes) {
    return bytes % 1024 == 0 ? std::to_string(bytes / 1024) + " KiB"
                             : std::to_string(bytes) + " bytes";
}

}  // namespace

void installRoutes(httplib::Server& server, const ServiceParts& parts) {
    const RequestLimits& limits = parts.limits.requests;
    server.set_payload_max_length(limits.body);
    // Failures that httplib answers itself get a JSON error like every other.
    server.set_error_handler(httplib::Server::HandlerWithResponse(
        [tooLarge = "request body larger than " + sizeText(limits.body)](const httplib::Request&,
                                                                         httplib::Response& res) {
            if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
            const std::string text = res.status == 413 ? tooLarge
                                     : res.status == 404
                                         ? "no such endpoint"
                                         : "bad request (a POST needs a body: send {} for none)";
            sendError(res, ServiceError(res.status, text));
            return httplib::Server::HandlerResponse::Handled;
        }));

    Router r(server, parts);
    auto& lobbies = parts.lobbies;
    auto& allocations = parts.allocations;

    r.add("GET", "/v1/health", false, [](const Call&) { return json{{"status", "ok"}}; });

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
        const int count = f.has(field::Count) ? f.integer(field::Count, 1, MaxQueryCount) : 10;
        const auto filters = f.has(field::Filters)
                                 ? readFilters(f.array(field::Filters, MaxFilters), limits)
                                 : std::vector<Filter>{};
        json results = json::array();
        for (const Lobby& l : lobbies.query(call.caller, count, filters))
            results.push_back(lobbyJson(l, call.caller.player));
        return json{{field::Results, results}};
    });
    r.add("POST", "/v1/lobbies/join", true, [&lobbies](const Call& call) {
        return lobbyJson(lobbies.joinByCode(call.caller, codeField(call, "lobbyCode")),
                         call.caller.player);
    });
    r.add("POST", "/v1/lobbies/" + Id + "/join", true, [&lobbies](const Call& call) {
        return lobbyJson(lobbies.joinById(call.caller, call.match(1)), call.caller.player);
    });
    r.add("GET", "/v1/lobbies/" + Id, true, [&lobbies](const Call& call) {
        return lobbyJson(lobbies.get(call.caller, call.match(1)), call.caller.player);
    });
    r.add("POST", "/v1/lobbies/" + Id + "/keepalive", true, [&lobbies](const Call& call) {
        lobbies.keepAlive(call.caller, call.match(1));
        return json::object();
    });
    r.add("PATCH", "/v1/lobbies/" + Id, true, [&lobbies](const Call& call) {
        const bool locked = Fields(bodyObject(call), {"isLocked"}).boolean("isLocked");
        return lobbyJson(lobbies.setLocked(call.caller, call.match(1), locked), call.caller.player);
    });
    r.add("DELETE", "/v1/lobbies/" + Id, true, [&lobbies](const Call& call) {
        lobbies.remove(call.caller, call.match(1));
        return json::object();
    });
    r.add("DELETE", "/v1/lobbies/" + Id + "/players/" + Id, true, [&lobbies](const Call& call) {
        lobbies.removePlayer(call.caller, call.match(1), call.match(2));
        return json::object();
    });

    r.add("GET", "/v1/adverts", false, [&parts](const Call& call) {
        const auto& req = call.request;
        const std::string unit = req.get_param_value("unit");
        // Device identifiers are hex in either case; compared in lower case.
        auto lower = [](std::string t) {
            for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            return t;
        };
        const std::string device = lower(req.get_param_value("device"));
        const std::string tests = lower(req.get_param_value("testDevices"));
        if (!isAdvertUnit(unit))
            fail(400, "parameter 'unit' must be 1 to 64 of A-Z a-z 0-9 / _ . -");
        if (!isDeviceId(device)) fail(400, "parameter 'device' must be 32 hex digits");
        std::vector<std::string> testDevices;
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
        const Adverts::Served served = parts.adverts.serve(device, testDevices);
        if (served.creative == nullptr) fail(404, "no advert to show");
        json j = {{"creativeId", served.creative->id},
                  {"title", (served.test ? "Test advert: " : "") + served.creative->title},
                  {"test", served.test},
                  {"image", "/v1/adverts/images/" + served.creative->id}};
        if (!served.creative->url.empty()) j["url"] = served.creative->url;
        return j;
    });
    // The picture itself is binary, so it bypasses the JSON router (with the same limit).
    server.Get("/v1/adverts/images/([A-Za-z0-9_-]{1,64})", [&parts](const httplib::Request& req,
                                                                    httplib::Response& res) {
        try {
            parts.limiter.hit("address:" + req.remote_addr, parts.limits.perAddressPerMinute);
            const Creative* c = parts.adverts.find(req.matches[1].str());
            if (c == nullptr) fail(404, "no such advert image");
            res.set_content(c->image, "image/x-portable-pixmap");
        } catch (const ServiceError& e) {
            sendError(res, e);
        }
    });

    r.add("POST", "/v1/allocations", true, [&allocations](const Call& call) {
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
