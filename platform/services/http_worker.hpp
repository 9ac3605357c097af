// Runs HTTP requests to the services one after another on a thread of its own, so that no
// frame ever waits for the network. For an https address every connection is TLS with the
// certificate verified for the host; one that does not verify fails the request unsent.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/services/service_failure.hpp"
#include "platform/services/services_address.hpp"

namespace platform::services {

struct HttpRequest {
    std::string method;  // GET, POST, PATCH or DELETE
    std::string path;
    std::string body;
    std::string token;  // empty: none
};

struct HttpResponse {
    int status = 0;  // 0 when no answer came
    std::string body;
    std::optional<ServiceFailure> noAnswer;  // why no answer came (status 0)
};

struct HttpTimeouts {
    int connectSeconds = 3;
    int answerSeconds = 5;
};

class HttpWorker {
  public:
    using Done = std::function<void(HttpResponse)>;

    HttpWorker(ServicesAddress address, TlsTrust trust, HttpTimeouts timeouts);
    // Waits for the request under way; those not started are dropped.
    ~HttpWorker();

    // Queues a request; `done` runs on the worker thread.
    void submit(HttpRequest request, Done done);

  private:
    void run();
    ServicesAddress address_;
    TlsTrust trust_;
    HttpTimeouts timeouts_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::pair<HttpRequest, Done>> queue_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace platform::services
