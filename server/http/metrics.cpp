/*
 * Counts answered requests and renders the service's figures as a metrics page in the Prometheus
 * text format. RequestCounts collects under a mutex as requests are answered; metricsPage works on
 * a ServiceFigures it is handed and appends to a Page, family by family. The header lines of a
 * family have to come before its samples, so family() is called ahead of sample().
 */
#include "server/http/metrics.hpp"

#include <initializer_list>
#include <utility>

namespace services {
namespace {

// A label value as the text format quotes it.
std::string quoted(const std::string& value) {
    // Backslash, quote and line feed are escaped because they would end the value or the line
    // early: a"b becomes "a\"b" with its quotes.
    std::string out = "\"";
    for (const char c : value) {
        if (c == '\\' || c == '"')
            out += {'\\', c};
        else if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out + "\"";
}

// Builds the page as one growing string. The order of calls is the order of the output.
class Page {
  public:
    // Starts a family of samples named `name`.
    void family(const std::string& name, const char* type, const char* help) {
        text_ += "# HELP " + name + " " + help + "\n# TYPE " + name + " " + type + "\n";
    }
    using Labels = std::initializer_list<std::pair<const char*, std::string>>;
    void sample(const std::string& name, std::uint64_t value, Labels labels = {}) {
        text_ += name;
        // The first label is preceded by the opening brace and later ones by a comma, giving
        // name{method="GET",status="200"} 5. With no labels the loop does not run and no braces
        // appear.
        const char* separator = "{";
        for (const auto& [label, labelValue] : labels) {
            text_ += separator + std::string(label) + "=" + quoted(labelValue);
            separator = ",";
        }
        if (labels.size() > 0) text_ += "}";
        text_ += " " + std::to_string(value) + "\n";
    }
    // A family of one sample without labels.
    void single(const std::string& name, const char* type, const char* help, std::uint64_t value) {
        family(name, type, help);
        sample(name, value);
    }
    // Moves the text out, so it can be called just on a Page that is being given up, as the
    // std::move in metricsPage shows.
    std::string text() && { return std::move(text_); }

  private:
    std::string text_;
};

}  // namespace

void RequestCounts::count(const std::string& method, const std::string& route, int status) {
    std::lock_guard lock(mutex_);
    // A combination seen for the first time is inserted with 0 and then raised to 1.
    ++counts_[{method, route, status}];
}

// Returns a copy made under the lock, so the caller can walk it while other threads go on
// counting.
std::map<RequestCounts::Key, std::uint64_t> RequestCounts::counts() const {
    std::lock_guard lock(mutex_);
    return counts_;
}

std::string metricsPage(const ServiceFigures& f) {
    Page page;
    const std::string requests = "varnel_services_http_requests_total";
    page.family(requests, "counter",
                "HTTP requests answered, by method, route pattern and status (route \"unknown\": "
                "no such route; \"refused\": refused before routing, as too large, not HTTP or "
                "one connection too many).");
    // A combination appears once it has been counted; before the first request the family has its
    // header lines and no samples.
    for (const auto& [key, n] : f.requests)
        page.sample(
            requests, n,
            {{"method", key.method}, {"route", key.route}, {"status", std::to_string(key.status)}});
    page.single("varnel_services_http_connections", "gauge", "Open HTTP connections.",
                f.httpConnections);
    const std::string limited = "varnel_services_rate_limit_refusals_total";
    page.family(limited, "counter", "Requests refused by a rate limit, by limit.");
    // The three limits are samples of one family, told apart by the label, and are written even at
    // 0.
    page.sample(limited, f.rateLimited.address, {{"limit", "address"}});
    page.sample(limited, f.rateLimited.player, {{"limit", "player"}});
    page.sample(limited, f.rateLimited.wrongCodes, {{"limit", "wrong_codes"}});
    page.single("varnel_services_store_failures_total", "counter",
                "Store (Redis) calls that failed: no connection, no answer in time, or an error.",
                f.storeFailures);
    // Left out when the figure is not there, so that an unknown number of lobbies does not read as
    // 0.
    if (f.lobbies)
        page.single("varnel_services_lobbies", "gauge",
                    "Lobbies held: the live ones, and expired ones until the sweep deletes them.",
                    *f.lobbies);
    const RelayFigures& r = f.relay;
    page.single("varnel_services_relay_connections", "gauge",
                "Open relay connections, in their handshake or past it.", r.connections);
    page.single("varnel_services_relay_peers", "gauge",
                "Relay connections that hold a place in a room.", r.peers);
    page.single("varnel_services_relay_rooms", "gauge", "Open relay rooms.", r.rooms);
    page.single("varnel_services_relay_frames_total", "counter", "Data frames relayed.",
                r.framesRelayed);
    page.single("varnel_services_relay_bytes_total", "counter",
                "Payload bytes of the Data frames relayed.", r.bytesRelayed);
    page.single("varnel_services_relay_resumes_total", "counter",
                "Relay connections that took up a dropped place again.", r.resumes);
    page.single("varnel_services_relay_refusals_total", "counter",
                "Relay connections ended with a Refused frame.", r.refused);
    return std::move(page).text();
}

}  // namespace services
