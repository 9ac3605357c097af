// One HTTP request as the routes see it, and the answer they give.
#pragma once

#include <string>
#include <vector>

namespace services {

struct Request {
    std::string method;  // GET, POST, PATCH, DELETE
    std::string path;    // without the query
    std::string query;   // after '?', still escaped
    std::string authorization;
    std::string remoteAddress;
    bool hasBody = false;  // a length or a chunked body was announced
    std::string body;
    std::vector<std::string> matches;  // what the route's pattern captured

    // The query parameter `name`, unescaped; empty when absent.
    std::string param(const std::string& name) const;
};

struct Response {
    int status = 200;
    std::string contentType = "application/json";
    std::string body;
};

}  // namespace services
