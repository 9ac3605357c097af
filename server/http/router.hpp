// Routes requests by method and path pattern. A pattern is a path whose segments may be
// placeholders, captured as the request's matches: `:id` (32 lower-case hex digits) or `:name`
// (1 to 64 of A-Z a-z 0-9 _ -).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "server/http/message.hpp"
#include "server/http/metrics.hpp"

namespace services {

class Router {
  public:
    using Handler = std::function<Response(Request&)>;
    // The answer when no route matches: `notFound(request)`.
    explicit Router(Handler notFound) : notFound_(std::move(notFound)) {}

    void add(const std::string& method, const std::string& pattern, Handler handler);
    // Counts every answer into `counts` by method, pattern and status (before any request).
    void countInto(RequestCounts& counts) { counts_ = &counts; }
    // Any thread, once every route is added.
    Response handle(Request& request) const;

  private:
    Response counted(const std::string& method, const std::string& route, Response response) const;

    struct Route {
        std::string method;
        std::string pattern;
        std::vector<std::string> segments;
        Handler handler;
    };
    std::vector<Route> routes_;
    Handler notFound_;
    RequestCounts* counts_ = nullptr;
};

}  // namespace services
