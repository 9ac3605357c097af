#include "platform/services/http_worker.hpp"

#include <httplib.h>

namespace platform::services {

HttpWorker::HttpWorker(std::string host, int port, HttpTimeouts timeouts)
    : host_(std::move(host)), port_(port), timeouts_(timeouts), thread_([this] { run(); }) {}

HttpWorker::~HttpWorker() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        queue_.clear();
    }
    wake_.notify_all();
    thread_.join();
}

void HttpWorker::submit(HttpRequest request, Done done) {
    {
        std::lock_guard lock(mutex_);
        queue_.emplace_back(std::move(request), std::move(done));
    }
    wake_.notify_all();
}

void HttpWorker::run() {
    httplib::Client client(host_, port_);
    client.set_connection_timeout(timeouts_.connectSeconds);
    client.set_read_timeout(timeouts_.answerSeconds);
    client.set_write_timeout(timeouts_.answerSeconds);
    const std::string where = host_ + ":" + std::to_string(port_);
    for (;;) {
        std::pair<HttpRequest, Done> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (stopping_) return;
            job = std::move(queue_.front());
            queue_.pop_front();
        }
        const HttpRequest& r = job.first;
        httplib::Headers headers;
        if (!r.token.empty()) headers.emplace("Authorization", "Bearer " + r.token);
        const char* type = "application/json";
        httplib::Result result = r.method == "GET"    ? client.Get(r.path, headers)
                                 : r.method == "POST" ? client.Post(r.path, headers, r.body, type)
                                 : r.method == "PATCH"
                                     ? client.Patch(r.path, headers, r.body, type)
                                     : client.Delete(r.path, headers, r.body, type);
        HttpResponse response;
        if (result) {
            response.status = result->status;
            response.body = result->body;
        } else if (result.error() == httplib::Error::Read ||
                   result.error() == httplib::Error::Write) {
            response.noAnswer = ServiceFailure::timedOut(where);
        } else {
            response.noAnswer = ServiceFailure::unreachable(where);
        }
        job.second(std::move(response));
    }
}

}  // namespace platform::services
