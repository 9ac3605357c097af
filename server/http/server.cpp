/*
 * Takes connections from the accept loop, refuses those over the caps, and runs each admitted one
 * as a cycle: read the header, read the body, answer, then read again or linger and close. Reading
 * and writing happen on the event loop; the router runs on the worker pool, and its response is
 * posted back. The pending asynchronous step holds the shared pointer that keeps a connection
 * alive, while the server's set holds plain pointers. That set and the address counts have no
 * lock, so they must be touched on the event loop alone.
 */
#include "server/http/server.hpp"

#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <optional>
#include <sstream>

namespace services {

namespace beast = boost::beast;
namespace http = beast::http;
using net::ip::tcp;

namespace {
// How long a refused or finished connection is read from, after its last answer, so that the
// peer reads that answer before the connection closes under it.
constexpr auto LingerFor = std::chrono::seconds(1);

// Tells by category, so every Beast HTTP error passes; fail() must pick out the ends of stream and
// the size limits first.
bool isProtocolError(const beast::error_code& ec) {
    return ec.category() == http::make_error_code(http::error::bad_target).category();
}
}  // namespace

std::string sizeText(std::size_t bytes) {
    return bytes % 1024 == 0 ? std::to_string(bytes / 1024) + " KiB"
                             : std::to_string(bytes) + " bytes";
}

// One connection, as the server keeps track of it.
class HttpServer::Session {
  public:
    virtual ~Session() = default;
    // Closes the connection if it waits for a request (the server is draining).
    virtual void closeIfWaiting() = 0;
    virtual void close() = 0;
};

// A connection over `Stream`: a TCP stream, or a TLS stream over one.
template <class Stream>
class HttpServer::Connection : public HttpServer::Session,
                               public std::enable_shared_from_this<Connection<Stream>> {
  public:
    // The pack is empty for a plain stream and holds the one TLS context for a TLS stream.
    template <class... TlsContext>
    Connection(HttpServer& server, tcp::socket socket, std::string address, TlsContext&... tls)
        : server_(server), stream_(std::move(socket), tls...), address_(std::move(address)) {
        server_.sessions_.insert(this);
    }
    // Runs when the last handler lets go of the connection, and gives back the place admit() took
    // with enter().
    ~Connection() override {
        server_.sessions_.erase(this);
        server_.addresses_.leave(address_);
        server_.open_ = server_.addresses_.total();
    }

    void start() {
        if constexpr (std::is_same_v<Stream, beast::tcp_stream>) {
            readHeader();
        } else {
            tcpStream().expires_after(options().headerTimeout);
            stream_.async_handshake(net::ssl::stream_base::server,
                                    [self = this->shared_from_this()](beast::error_code ec) {
                                        if (ec) return self->close();
                                        self->readHeader();
                                    });
        }
    }
    // `waiting_` stays set until the whole header is in, so a request whose header has only partly
    // arrived is dropped too.
    void closeIfWaiting() override {
        if (waiting_) close();
    }
    // Ends the I/O but not the object: pending operations complete with an error, and their
    // handlers then release it. `closed_` makes a second call do nothing.
    void close() override {
        if (closed_) return;
        closed_ = true;
        beast::error_code ignored;
        tcpStream().socket().shutdown(tcp::socket::shutdown_both, ignored);
        tcpStream().close();
    }

  private:
    beast::tcp_stream& tcpStream() { return beast::get_lowest_layer(stream_); }
    const HttpServerOptions& options() const { return server_.options_; }

    void readHeader() {
        waiting_ = true;
        // A parser takes one message, so each request gets a new one; `buffer_` stays, as it may
        // already hold the start of the next request.
        parser_.emplace();
        parser_->header_limit(static_cast<std::uint32_t>(options().maxHeaderBytes));
        parser_->body_limit(options().maxBodyBytes);
        tcpStream().expires_after(options().headerTimeout);
        http::async_read_header(stream_, buffer_, *parser_,
                                [self = this->shared_from_this()](
                                    beast::error_code ec, std::size_t) { self->onHeader(ec); });
    }

    void onHeader(beast::error_code ec) {
        waiting_ = false;
        if (ec) return fail(ec);
        tcpStream().expires_after(options().bodyTimeout);
        http::async_read(stream_, buffer_, *parser_,
                         [self = this->shared_from_this()](beast::error_code e, std::size_t) {
                             self->onRequest(e);
                         });
    }

    void fail(beast::error_code ec) {
        if (closed_ || ec == http::error::end_of_stream || ec == http::error::partial_message)
            return close();
        // A Content-Length over the limit is reported while the header is read, so this can come
        // from onHeader() before the body is read. With the default 16 * 1024 the text ends in "16
        // KiB".
        if (ec == http::error::body_limit)
            return refuse({413, "request body larger than " + sizeText(options().maxBodyBytes)});
        if (ec == http::error::header_limit)
            return refuse({431, "request header larger than " + sizeText(options().maxHeaderBytes),
                           wire::errors::TooLarge});
        if (isProtocolError(ec)) return refuse({400, "bad request: not valid HTTP/1.1"});
        close();  // a deadline passed, or the connection broke
    }

    void onRequest(beast::error_code ec) {
        if (ec) return fail(ec);
        auto& message = parser_->get();
        Request request;
        request.method = std::string(message.method_string());
        const std::string_view target(message.target().data(), message.target().size());
        // "/a?b=1" gives the path "/a" and the query "b=1"; without a '?' the whole target is the
        // path. Both stay undecoded.
        const std::size_t question = std::min(target.find('?'), target.size());
        request.path = std::string(target.substr(0, question));
        if (question < target.size()) request.query = std::string(target.substr(question + 1));
        request.authorization = std::string(message[http::field::authorization]);
        request.remoteAddress = address_;
        request.hasBody = message.has_content_length() || message.chunked();
        request.body = std::move(message.body());
        keepAlive_ = message.keep_alive();
        version_ = message.version();
        // Raised before the post and lowered through answer(), on its closed path too, so busy()
        // covers the time in the pool's queue and the write.
        ++server_.busy_;
        // No read is pending meanwhile, so a connection has one request under way at a time and
        // its answers keep their order.
        net::post(server_.workers_, [self = this->shared_from_this(),
                                     request = std::move(request)]() mutable {
            Response response;
            try {
                response = self->server_.router_.handle(request);
            } catch (const std::exception&) {
                // `refusal_` is called here on a worker and elsewhere on the event loop, so it
                // must bear calls from several threads at once.
                response = self->server_.refusal_(ServiceError(500, "internal error: try again"));
            }
            // The session goes back whole to the event loop, so that it ends there.
            net::io_context& io = self->server_.io_;
            net::post(io, [self = std::move(self), response = std::move(response)]() mutable {
                self->answer(std::move(response), true);
            });
        });
    }

    // Writes `r`; `counted` when it answers a request of busy().
    void answer(Response r, bool counted) {
        auto done = [this, counted] {
            if (counted) --server_.busy_;
        };
        if (closed_) return done();
        // Shared because async_write() keeps only a reference; the handler's copy holds the
        // message until the write ends.
        auto res = std::make_shared<http::response<http::string_body>>();
        res->version(version_);
        res->result(static_cast<unsigned>(r.status));
        res->set(http::field::content_type, r.contentType);
        res->keep_alive(keepAlive_ && !server_.draining_);
        res->body() = std::move(r.body);
        res->prepare_payload();
        tcpStream().expires_after(options().writeTimeout);
        http::async_write(
            stream_, *res,
            [self = this->shared_from_this(), res, done](beast::error_code ec, std::size_t) {
                done();
                if (ec) return self->close();
                if (!res->keep_alive()) return self->linger();
                self->readHeader();
            });
    }

    // The parser stopped inside a message, so what follows cannot be read as a new request.
    // Keep-alive is turned off, which sends the connection on to linger() after the answer.
    void refuse(const ServiceError& refused) {
        keepAlive_ = false;
        answer(server_.refusal_(refused), false);
    }

    // Half-closes and reads what still comes until the peer closes or a second passed: a
    // connection closed with unread input resets, which can lose the last answer on the way.
    void linger() {
        beast::error_code ignored;
        tcpStream().socket().shutdown(tcp::socket::shutdown_send, ignored);
        // One deadline for all the reads of drainInput(), which does not renew it, so a peer that
        // keeps sending cannot hold the connection open.
        tcpStream().expires_after(LingerFor);
        drainInput();
    }
    void drainInput() {
        // Reads below TLS, since the bytes are thrown away and need no decrypting.
        tcpStream().async_read_some(net::buffer(scratch_), [self = this->shared_from_this()](
                                                               beast::error_code ec, std::size_t) {
            if (ec) return self->close();
            self->drainInput();
        });
    }

    HttpServer& server_;
    Stream stream_;
    std::string address_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    char scratch_[512];
    unsigned version_ = 11;
    bool keepAlive_ = true;
    bool waiting_ = false;
    bool closed_ = false;
};

HttpServer::HttpServer(net::io_context& io, const tcp::endpoint& endpoint,
                       HttpServerOptions options, const Router& router, net::thread_pool& workers,
                       Refusal refusal, net::ssl::context* tls)
    : io_(io),
      tls_(tls),
      options_(options),
      router_(router),
      workers_(workers),
      refusal_(std::move(refusal)),
      accepting_(io, endpoint, [this](tcp::socket socket) { admit(std::move(socket)); }) {
    // Started in the body, when `addresses_` and `sessions_`, declared after `accepting_` and used
    // by admit(), exist.
    accepting_.start();
}

HttpServer::~HttpServer() = default;

void HttpServer::admit(tcp::socket socket) {
    if (draining_) return;
    const std::string address = remoteAddress(socket);
    if (address.empty()) return;
    // The total is checked before enter(), which counts at once: a connection refused for the
    // total must not stay counted for its address. With the default caps, a 65th open connection
    // from one address gets 429 and a 4097th overall gets 503.
    if (addresses_.total() >= options_.maxConnections)
        return refuseAtOnce(socket, {503, "the service is busy: try again", wire::errors::Busy});
    if (!addresses_.enter(address, options_.maxPerAddress))
        return refuseAtOnce(socket, {429, "too many connections from this address"});
    open_ = addresses_.total();
    boost::system::error_code ignored;
    socket.set_option(tcp::no_delay(true), ignored);
    if (tls_ != nullptr)
        std::make_shared<Connection<beast::ssl_stream<beast::tcp_stream>>>(*this, std::move(socket),
                                                                           address, *tls_)
            ->start();
    else
        std::make_shared<Connection<beast::tcp_stream>>(*this, std::move(socket), address)->start();
}

// The answer goes out in one write into the socket's empty buffer, without waiting: a refused
// connection costs nothing beyond it.
void HttpServer::refuseAtOnce(tcp::socket& socket, const ServiceError& refused) {
    const Response r = refusal_(refused);
    http::response<http::string_body> res;
    res.result(static_cast<unsigned>(r.status));
    res.set(http::field::content_type, r.contentType);
    res.keep_alive(false);
    res.body() = r.body;
    res.prepare_payload();
    std::ostringstream bytes;
    bytes << res;
    boost::system::error_code ignored;
    // Without this a full send buffer would block the event loop; now the write gives up instead.
    // The socket closes when admit() returns.
    socket.non_blocking(true, ignored);
    socket.write_some(net::buffer(bytes.str()), ignored);
    socket.shutdown(tcp::socket::shutdown_send, ignored);
}

void HttpServer::drain() {
    // Set first, so that answers prepared from now on end their connections.
    draining_ = true;
    accepting_.stop();
    for (Session* s : std::vector(sessions_.begin(), sessions_.end())) s->closeIfWaiting();
}

void HttpServer::close() {
    accepting_.stop();
    // Sessions with a request at a worker are closed too; answer() then drops the response and
    // only lowers `busy_`. The loop walks a copy, since ~Connection() erases from the set.
    for (Session* s : std::vector(sessions_.begin(), sessions_.end())) s->close();
}

}  // namespace services
