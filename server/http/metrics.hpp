// What the service counts for its operators, and the page that shows it in the Prometheus text
// format (version 0.0.4), served on a metrics address of its own, never on the public port.
#pragma once

#include <compare>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "server/core/rate_limiter.hpp"
#include "server/relay/relay_figures.hpp"

namespace services {

// HTTP answers by method, route and status (any thread).
class RequestCounts {
  public:
    struct Key {
        std::string method;
        std::string route;  // the route's pattern, UnknownRoute or RefusedRoute
        int status = 0;
        auto operator<=>(const Key&) const = default;
    };
    void count(const std::string& method, const std::string& route, int status);
    std::map<Key, std::uint64_t> counts() const;

  private:
    mutable std::mutex mutex_;
    std::map<Key, std::uint64_t> counts_;
};

// The route of a path that no route has, and of what the server refuses before routing (too
// large, not HTTP, too many connections).
inline constexpr const char* UnknownRoute = "unknown";
inline constexpr const char* RefusedRoute = "refused";

// Everything one page shows.
struct ServiceFigures {
    std::map<RequestCounts::Key, std::uint64_t> requests;
    std::uint64_t httpConnections = 0;
    RateLimitRefusals rateLimited;
    std::uint64_t storeFailures = 0;
    std::optional<std::uint64_t> lobbies;  // none while the store cannot be asked
    RelayFigures relay;
};

std::string metricsPage(const ServiceFigures& figures);
inline constexpr const char* MetricsContentType = "text/plain; version=0.0.4; charset=utf-8";

}  // namespace services
