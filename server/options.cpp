/*
 * Builds the service's settings from environment variables and the command line. One table in
 * parseOptions maps each flag that takes a value to a setter, which parses the text, checks it and
 * writes straight into the result. The environment is applied through that table first and the
 * arguments after it, so a later write simply replaces an earlier one. The small parsers throw
 * std::invalid_argument with the name they were given, so the message points at the flag or the
 * variable the user wrote.
 */
#include "server/options.hpp"

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <functional>
#include <map>
#include <stdexcept>

namespace services {
namespace {

// std::from_chars skips no leading blanks and takes no plus sign, and the comparison of `end`
// demands that the whole text was used: "30" gives 30, while "30s", " 30" and an empty text throw.
// A number too large for long long sets `ec` and so ends in the same message as one outside the
// range. Both bounds are inclusive.
long long number(const std::string& flag, const std::string& text, long long min, long long max) {
    long long v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || v < min || v > max)
        throw std::invalid_argument(flag + " needs a whole number from " + std::to_string(min) +
                                    " to " + std::to_string(max));
    return v;
}

// Splits at the last colon, because an IPv6 host has colons of its own: "[::1]:8470" becomes host
// "::1" and port 8470. An empty host is refused, but the host is not otherwise checked or looked
// up here.
HostPort hostPort(const std::string& flag, const std::string& text) {
    const auto colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0)
        throw std::invalid_argument(flag + " needs HOST:PORT, such as 127.0.0.1:8470");
    std::string host = text.substr(0, colon);
    // An IPv6 address is written in brackets, [::1]:8470.
    if (host.size() > 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    // An empty or non-numeric port fails in number() under the same flag. Port 0 passes, which for
    // a listening address leaves the choice of port to the system.
    return {host, static_cast<int>(number(flag, text.substr(colon + 1), 0, 65535))};
}

}  // namespace

// The defaults are written out as text and not read from the option structs, so a changed default
// or a new entry in the table of parseOptions has to be repeated here by hand.
std::string helpText() {
    return R"(varnel-services: sign-in, lobbies, relay and house adverts for Varnel's online play.

Usage: varnel-services [options]

  --listen HOST:PORT                HTTP API (default 127.0.0.1:8470; loopback only)
  --relay-listen HOST:PORT          relay TCP port (default 127.0.0.1:8471)
  --public-relay-address HOST:PORT  relay address handed to players (default: --relay-listen)
  --metrics-listen HOST:PORT        serve /metrics (Prometheus text format) there, plain HTTP
                                    for the operator's scraper (default: off)
  --redis HOST:PORT                 keep players, lobbies and codes in Redis, shared by
                                    every instance on it (default: in this process)
  --secret-file FILE                signing secret; created with 32 random bytes (mode 0600)
                                    if absent; instances sharing one Redis need the same one
                                    (default: a random secret kept in memory only)
  --tls-cert FILE, --tls-key FILE   HTTPS on --listen and TLS on the relay, with this PEM
                                    certificate chain and its key (default: plain, for the
                                    loopback; give both for anything reachable from outside)
  --advert-folder DIR               house adverts: NAME.json ({"title", "url"}) with NAME.ppm
                                    (default: the built-in set showing Varnel's features)
  --token-lifetime SECONDS          access token lifetime (default 86400)
  --lobby-timeout SECONDS           a lobby without keep-alive is gone (default 30)
  --wrong-codes-per-minute N        wrong codes per player and per address (default 10)
  --requests-per-minute-address N   requests per address (default 300)
  --requests-per-minute-player N    requests per player (default 120)
  --max-clients N                   clients per relay allocation besides the host (default 8)
  --idle-timeout SECONDS            time for an HTTP request's header to arrive, counted from
                                    the connection's start or its last answer (default 10)
  --body-timeout SECONDS            time for a request's body to arrive after its header
                                    (default 10)
  --http-threads N                  threads answering HTTP requests (default 8)
  --max-connections N               open HTTP connections in total (default 4096)
  --max-connections-per-address N   open HTTP connections from one address (default 64)
  --relay-max-frame BYTES           largest relayed payload (default 65536)
  --relay-max-queue BYTES           unacknowledged bytes per relay peer (default 1048576)
  --relay-ping-ms MS                relay liveness ping (default 2000)
  --relay-silence-ms MS             silence that drops a relay connection (default 6000)
  --relay-grace-ms MS               how long a dropped peer may resume (default 20000)
  --relay-host-wait-ms MS           an allocation whose host never connects is freed (default 60000)
  --relay-handshake-ms MS           time from connecting to a finished handshake (default 5000)
  --relay-max-per-address N         open relay connections from one address (default 32)
  --relay-threads N                 event loops of the relay, a thread each (default: one
                                    per core the service may run on)
  --max-body-bytes BYTES            largest request body (default 16384)
  --max-lobby-name BYTES            longest lobby name (default 64)
  --max-data-entries N              data entries of a lobby (default 8)
  --max-data-key BYTES              longest data key (default 32)
  --max-data-value BYTES            longest data value or filter value (default 256)
  --help, --version

Every option with a value can be set in the environment too, named after the option:
--max-lobby-name 32 is VARNEL_SERVICES_MAX_LOBBY_NAME=32. An option given on the command
line wins over the environment.
)";
}

// The flag must begin with its two dashes, since the first two characters are dropped unread; a
// text shorter than that makes substr throw. "--tls-cert" becomes VARNEL_SERVICES_TLS_CERT.
std::string environmentName(const std::string& flag) {
    std::string name = "VARNEL_SERVICES_";
    // The cast to unsigned char is needed because std::toupper is undefined for negative values
    // other than EOF, which a plain char may hold.
    for (const char ch : flag.substr(2))
        name.push_back(ch == '-' ? '_'
                                 : static_cast<char>(std::toupper(static_cast<unsigned char>(ch))));
    return name;
}

// A variable that is set but empty comes back as an empty string, not as nullopt, so it still
// reaches the setter: a numeric option then throws, a file option becomes empty. The text is
// copied because a later change to the environment may invalidate the pointer from getenv.
std::optional<std::string> processEnvironment(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

// The setters refer to the local `o`, so the table must not outlive this call. Tests or other
// callers can pass their own `environment` instead of the process's.
Options parseOptions(int argc, const char* const* argv, const Environment& environment) {
    Options o;
    ServiceConfig& c = o.config;
    using Set = std::function<void(const std::string& flag, const std::string& value)>;
    // The setter outlives this lambda's call, yet capturing `target` by reference holds: it refers
    // to the field inside `o`, not to the parameter. The range is 1 ms to one hour.
    auto ms = [](std::chrono::milliseconds& target) {
        return Set([&target](const std::string& f, const std::string& v) {
            target = std::chrono::milliseconds(number(f, v, 1, 3'600'000));
        });
    };
    // Both limits must fit an int, since the checked value is narrowed without another test; the
    // largest used below is 100,000,000.
    auto integer = [](int& target, long long min, long long max) {
        return Set([&target, min, max](const std::string& f, const std::string& v) {
            target = static_cast<int>(number(f, v, min, max));
        });
    };
    // `min` must not be negative, or the conversion to the unsigned std::size_t would wrap to a
    // huge limit.
    auto size = [](std::size_t& target, long long min, long long max) {
        return Set([&target, min, max](const std::string& f, const std::string& v) {
            target = static_cast<std::size_t>(number(f, v, min, max));
        });
    };
    RequestLimits& requests = c.http.requests;
    // Keyed by the flag with its dashes, as both passes below need it. --help and --version are
    // left out because they take no value, so they have no environment variable either.
    const std::map<std::string, Set> flags = {
        {"--listen", [&](auto& f, auto& v) { c.listen = hostPort(f, v); }},
        {"--relay-listen", [&](auto& f, auto& v) { c.relayListen = hostPort(f, v); }},
        {"--public-relay-address", [&](auto& f, auto& v) { c.publicRelay = hostPort(f, v); }},
        {"--metrics-listen", [&](auto& f, auto& v) { c.metrics = hostPort(f, v); }},
        {"--redis", [&](auto& f, auto& v) { o.redis = hostPort(f, v); }},
        {"--secret-file", [&](auto&, auto& v) { o.secretFile = v; }},
        {"--advert-folder", [&](auto&, auto& v) { c.advertFolder = v; }},
        {"--tls-cert", [&](auto&, auto& v) { c.tlsCertificate = v; }},
        {"--tls-key", [&](auto&, auto& v) { c.tlsKey = v; }},
        {"--token-lifetime",
         [&](auto& f, auto& v) {
             // The upper bound is 2,592,000 seconds, thirty days.
             c.tokenLifetime = std::chrono::seconds(number(f, v, 1, 30 * 86400));
         }},
        {"--lobby-timeout",
         [&](auto& f, auto& v) {
             c.lobbies.timeout = std::chrono::seconds(number(f, v, 1, 3600));
         }},
        {"--wrong-codes-per-minute",
         [&](auto& f, auto& v) {
             // One option sets two limits, the lobbies' and the allocations'; without it each
             // keeps the default of its own struct.
             c.lobbies.wrongCodesPerMinute = c.allocations.wrongCodesPerMinute =
                 static_cast<int>(number(f, v, 1, 1'000'000));
         }},
        {"--requests-per-minute-address", integer(c.http.perAddressPerMinute, 1, 100'000'000)},
        {"--requests-per-minute-player", integer(c.http.perPlayerPerMinute, 1, 100'000'000)},
        {"--max-clients", integer(c.allocations.maxClients, 1, 64)},
        {"--idle-timeout",
         [&](auto& f, auto& v) { c.idleTimeout = std::chrono::seconds(number(f, v, 1, 3600)); }},
        {"--body-timeout",
         [&](auto& f, auto& v) {
             c.httpServer.bodyTimeout = std::chrono::seconds(number(f, v, 1, 3600));
         }},
        {"--http-threads", integer(c.httpThreads, 1, 256)},
        {"--max-connections", integer(c.httpServer.maxConnections, 1, 10'000'000)},
        {"--max-connections-per-address", integer(c.httpServer.maxPerAddress, 1, 10'000'000)},
        {"--relay-max-frame",
         [&](auto& f, auto& v) { c.relay.maxPayload = number(f, v, 16, 16 << 20); }},
        {"--relay-max-queue",
         [&](auto& f, auto& v) { c.relay.maxQueuedBytes = number(f, v, 1024, 1 << 30); }},
        {"--relay-ping-ms", ms(c.relay.pingInterval)},
        {"--relay-silence-ms", ms(c.relay.silenceLimit)},
        {"--relay-grace-ms", ms(c.relay.resumeGrace)},
        {"--relay-host-wait-ms", ms(c.relay.hostWait)},
        {"--relay-handshake-ms", ms(c.relay.handshakeLimit)},
        {"--relay-max-per-address", integer(c.relay.maxPerAddress, 1, 1'000'000)},
        {"--relay-threads", integer(c.relay.loops, 1, 256)},
        // The lower bounds leave room for the game's own lobby ("Match", entries "j" and "v").
        {"--max-body-bytes", size(requests.body, 1024, 16 << 20)},
        {"--max-lobby-name", size(requests.lobbyName, 5, 1024)},
        {"--max-data-entries", size(requests.dataEntries, 2, 64)},
        {"--max-data-key", size(requests.dataKey, 1, 256)},
        {"--max-data-value", size(requests.dataValue, 16, 64 * 1024)},
    };
    // Goes through the table and not through the environment, so a misspelt variable is ignored,
    // while a misspelt flag on the command line throws.
    for (const auto& [flag, set] : flags) {
        const std::string name = environmentName(flag);
        // The setter gets the variable's name in place of the flag, so an error reads
        // "VARNEL_SERVICES_HTTP_THREADS needs a whole number from 1 to 256".
        if (const std::optional<std::string> value = environment(name)) set(name, *value);
    }
    // Starts after the program's name. An option given twice keeps its last value.
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        // Only noted here, and the scan goes on: a wrong option after --help still throws, as does
        // a wrong value in the environment before it.
        if (flag == "--help")
            o.help = true;
        else if (flag == "--version")
            o.version = true;
        else if (auto it = flags.find(flag); it != flags.end()) {
            // Checked before `++i` steps onto the value. Whatever follows is taken as the value,
            // even if it starts with dashes.
            if (i + 1 >= argc) throw std::invalid_argument(flag + " needs a value");
            it->second(flag, argv[++i]);
        } else {
            throw std::invalid_argument("unknown option " + flag + " (see --help)");
        }
    }
    // Tested only after both passes, so the certificate may come from the environment and the key
    // from the command line. An empty value counts as not given.
    if (c.tlsCertificate.empty() != c.tlsKey.empty())
        throw std::invalid_argument("--tls-cert and --tls-key go together: give both or neither");
    return o;
}

}  // namespace services
