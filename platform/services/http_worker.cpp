/*
 * Sends requests one at a time, in the order submitted, from a single thread that owns the HTTP
 * client. submit() fills a queue and wakes the thread; run() takes a job, sends it and passes the
 * answer or the failure to the job's callback on that same thread. The mutex guards the queue and
 * the stop flag, while the address, trust and timeouts are set before the thread starts and only
 * read afterwards.
 */
#include "platform/services/http_worker.hpp"

#include <httplib.h>

namespace platform::services {

namespace {

// Why a request got no answer, as a failure.
ServiceFailure noAnswer(httplib::Error error, const httplib::Client& client,
                        const ServicesAddress& address, const TlsTrust& trust) {
    const std::string where = address.hostPort();
    switch (error) {
        // Sending and receiving both run under answerSeconds, so a failure in either counts as a
        // timeout. A failed connection goes to the default below.
        case httplib::Error::Read:
        case httplib::Error::Write:
            return ServiceFailure::timedOut(where);
        case httplib::Error::SSLLoadingCerts:
            return ServiceFailure::insecure(
                where, trust.caFile.empty()
                           ? "the system's certificate authorities cannot be read"
                           : "the certificate authorities in " + trust.caFile + " cannot be read");
        case httplib::Error::SSLConnection:
            return ServiceFailure::insecure(where, "the TLS handshake failed");
        case httplib::Error::SSLServerVerification:
            return ServiceFailure::insecure(
                where, certificateProblem(client.get_openssl_verify_result(), address.host));
        default:
            return ServiceFailure::unreachable(where);
    }
}

}  // namespace

// The thread must stay the last member: members are built in declaration order, and run() uses the
// mutex, queue and flag at once.
HttpWorker::HttpWorker(ServicesAddress address, TlsTrust trust, HttpTimeouts timeouts)
    : address_(std::move(address)),
      trust_(std::move(trust)),
      timeouts_(timeouts),
      thread_([this] { run(); }) {}

HttpWorker::~HttpWorker() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        queue_.clear();
    }
    wake_.notify_all();
    // Also waits for the callback under way, so a callback must not destroy the worker, or the
    // thread would join itself.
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
    const std::string where = address_.hostPort();
    httplib::Client client((address_.secure ? "https://" : "http://") + where);
    if (address_.secure) {
        client.enable_server_certificate_verification(true);
        if (!trust_.caFile.empty()) client.set_ca_cert_path(trust_.caFile);
    }
    client.set_connection_timeout(timeouts_.connectSeconds);
    client.set_read_timeout(timeouts_.answerSeconds);
    client.set_write_timeout(timeouts_.answerSeconds);
    for (;;) {
        std::pair<HttpRequest, Done> job;
        {
            std::unique_lock lock(mutex_);
            // The condition also catches a job queued before the wait began and ignores spurious
            // wake-ups.
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (stopping_) return;
            // Moved out so the lock is free during the request and submit() does not wait for the
            // network.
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
        // Any status counts as an answer, 404 and 500 included.
        if (result) {
            response.status = result->status;
            response.body = result->body;
        } else {
            // The certificate result is read from the client, so this must come before the next
            // request.
            response.noAnswer = noAnswer(result.error(), client, address_, trust_);
        }
        // Called without the lock, so it may submit again. It must not throw, since nothing here
        // catches it, and the next request waits until it returns.
        job.second(std::move(response));
    }
}

}  // namespace platform::services
