/*
 * Finds the handler for a request by comparing its path, cut at the slashes, with the added
 * patterns in turn, and decodes query parameters on demand. Patterns and paths are cut by the same
 * function, so they line up segment by segment. The route list is read without a lock, so adding
 * must be over before requests come in.
 */
#include "server/http/router.hpp"

#include <algorithm>
#include <cctype>

#include "common/hex.hpp"

namespace services {
namespace {

using varnel::common::hexDigit;

// %XX and '+' decoded; a broken escape is kept as it stands.
std::string unescape(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out.push_back(' ');
        } else if (text[i] == '%' && i + 2 < text.size() && hexDigit(text[i + 1]) >= 0 &&
                   hexDigit(text[i + 2]) >= 0) {
            out.push_back(static_cast<char>(hexDigit(text[i + 1]) * 16 + hexDigit(text[i + 2])));
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

// Keeps empty segments: "/a/b" gives "", "a", "b", and "/a/" gives "", "a", "", so a trailing
// slash makes a different path. The loop also runs when `at` equals the size, which yields that
// last empty segment.
std::vector<std::string> split(std::string_view path) {
    std::vector<std::string> segments;
    std::size_t at = 0;
    while (at <= path.size()) {
        const std::size_t slash = std::min(path.find('/', at), path.size());
        segments.emplace_back(path.substr(at, slash - at));
        at = slash + 1;
    }
    return segments;
}

// Placeholders other than `:id` share the second rule. Segments arrive undecoded, so one holding a
// '%' fits neither.
bool fits(const std::string& placeholder, const std::string& segment) {
    const auto all = [&segment](auto allowed) {
        return std::all_of(segment.begin(), segment.end(), allowed);
    };
    if (placeholder == ":id")
        return segment.size() == 32 &&
               all([](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
    return !segment.empty() && segment.size() <= 64 && all([](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
    });
}

}  // namespace

std::string Request::param(const std::string& name) const {
    std::string_view rest = query;
    while (!rest.empty()) {
        const std::size_t amp = std::min(rest.find('&'), rest.size());
        const std::string_view pair = rest.substr(0, amp);
        const std::size_t eq = std::min(pair.find('='), pair.size());
        // The name is decoded before comparing, and the first match wins. A name without '=' gives
        // an empty string, the same as an absent one.
        if (unescape(pair.substr(0, eq)) == name)
            return eq < pair.size() ? unescape(pair.substr(eq + 1)) : std::string();
        rest.remove_prefix(std::min(amp + 1, rest.size()));
    }
    return {};
}

void Router::add(const std::string& method, const std::string& pattern, Handler handler) {
    routes_.push_back({method, pattern, split(pattern), std::move(handler)});
}

Response Router::handle(Request& request) const {
    const std::vector<std::string> segments = split(request.path);
    // The first fitting route wins, so the order of add() decides between a literal and a
    // placeholder.
    for (const Route& route : routes_) {
        if (route.method != request.method || route.segments.size() != segments.size()) continue;
        std::vector<std::string> matches;
        bool matched = true;
        for (std::size_t i = 0; i < segments.size() && matched; ++i) {
            const std::string& want = route.segments[i];
            if (want.starts_with(':'))
                matched = fits(want, segments[i]) && (matches.push_back(segments[i]), true);
            else
                matched = want == segments[i];
        }
        if (!matched) continue;
        request.matches = std::move(matches);
        // Counted under the pattern, not the path, so that ids do not each make a key of their
        // own.
        return counted(request.method, route.pattern, route.handler(request));
    }
    return counted(request.method, UnknownRoute, notFound_(request));
}

Response Router::counted(const std::string& method, const std::string& route,
                         Response response) const {
    if (counts_ != nullptr) counts_->count(method, route, response.status);
    return response;
}

}  // namespace services
