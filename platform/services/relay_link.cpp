#include "platform/services/relay_link.hpp"

#include <asio.hpp>
#include <asio/ssl.hpp>
#include <deque>
#include <optional>
#include <thread>

#include "wire/relay_frames.hpp"

namespace platform::services {

using Steady = std::chrono::steady_clock;
using asio::ip::tcp;
using wire::Frame;
using wire::FrameType;

namespace {
constexpr auto CloseAtMost = std::chrono::seconds(1);  // a relay that never reads the goodbye
constexpr std::size_t MaxFrame = wire::DefaultMaxPayload + 64;
}  // namespace

// One connection to the relay: plain TCP, or TLS over it. The operations under way hold it, as
// a TLS stream must outlive them.
struct Connection {
    std::optional<tcp::socket> plain;
    std::optional<asio::ssl::stream<tcp::socket>> secure;
    tcp::socket& socket() { return secure ? secure->next_layer() : *plain; }
    // Calls `f` with the stream that the relay protocol runs on.
    template <class F>
    void withStream(F&& f) {
        if (secure)
            f(*secure);
        else
            f(*plain);
    }
};

struct RelayLink::State {
    RelayAllocation place;
    RelayTiming timing;
    Events events;
    asio::io_context io;
    asio::executor_work_guard<asio::io_context::executor_type> work = asio::make_work_guard(io);
    std::optional<asio::ssl::context> tls;  // made at the first connection to a TLS relay
    tcp::resolver resolver{io};
    std::shared_ptr<Connection> connection;
    asio::steady_timer ticker{io}, retry{io}, closeTimer{io};
    std::thread thread;

    std::string input;
    std::array<char, 16 * 1024> chunk{};
    std::deque<std::shared_ptr<const std::string>> output;
    std::size_t writing = 0;
    std::deque<std::pair<std::uint64_t, std::shared_ptr<const std::string>>> outbox;
    std::uint64_t nextSeq = 1, lastReceived = 0;
    bool welcomed = false, everWelcomed = false, closing = false, finished = false;
    bool linking = false;  // a connection is being made or is open (not waiting to retry)
    // A hello has gone out on this connection (helloSent) or on any (known): from then on the
    // relay may count us in, and only a goodbye makes it tell the other side at once.
    bool helloSent = false, known = false;
    std::optional<std::string> untrusted;  // why this connection's certificate was refused
    Steady::time_point lastRead, lastSent;
    std::optional<Steady::time_point> dropDeadline;
    int attempt = 0;  // bumps on every connection, so stale callbacks can tell

    // The first connection is made on the link's thread like every later one, so that reading
    // the trusted authorities never holds a frame.
    void start() {
        asio::post(io, [this] { connect(); });
        tick();
        thread = std::thread([this] { io.run(); });
    }

    std::string where() const { return place.relayHost + ":" + std::to_string(place.relayPort); }

    // The TLS context of every connection to this relay: peers verified against the trust.
    bool makeTls() {
        tls.emplace(asio::ssl::context::tls_client);
        std::error_code ec;
        if (place.trust.caFile.empty())
            tls->set_default_verify_paths(ec);
        else
            tls->load_verify_file(place.trust.caFile, ec);
        if (ec) {
            end("no secure connection to the relay " + where() +
                ": the certificate authorities cannot be read (" + ec.message() + ")");
            return false;
        }
        tls->set_verify_mode(asio::ssl::verify_peer);
        return true;
    }

    void openConnection() {
        connection = std::make_shared<Connection>();
        if (!place.relayTls) {
            connection->plain.emplace(io);
            return;
        }
        auto& stream = connection->secure.emplace(io, *tls);
        // The certificate must hold for the relay's name or address; a name also goes out as
        // the server name, so that a relay behind one address can pick its certificate.
        std::error_code ec;
        asio::ip::make_address(place.relayHost, ec);
        if (ec) SSL_set_tlsext_host_name(stream.native_handle(), place.relayHost.c_str());
        stream.set_verify_callback(
            [this, check = asio::ssl::host_name_verification(place.relayHost)](
                bool preverified, asio::ssl::verify_context& context) mutable {
                if (check(preverified, context)) return true;
                if (!untrusted)
                    untrusted = certificateProblem(
                        preverified ? X509_V_OK : X509_STORE_CTX_get_error(context.native_handle()),
                        place.relayHost);
                return false;
            });
    }

    void connect() {
        const int mine = ++attempt;
        if (place.relayTls && !tls && !makeTls()) return;
        openConnection();
        welcomed = helloSent = false;
        untrusted.reset();
        linking = true;
        lastRead = Steady::now();  // the silence limit covers the connect and the handshake too
        input.clear();
        output.clear();
        writing = 0;
        resolver.async_resolve(
            place.relayHost, std::to_string(place.relayPort), tcp::resolver::numeric_service,
            [this, mine, c = connection](std::error_code unresolved,
                                         const tcp::resolver::results_type& at) {
                if (mine != attempt || finished) return;
                if (unresolved == asio::error::host_not_found)
                    return end("the relay's name " + place.relayHost + " is unknown");
                if (unresolved) return drop();
                asio::async_connect(c->socket(), at, [this, mine, c](std::error_code e, auto&&) {
                    if (mine != attempt || finished) return;
                    // Nothing listens: that relay is gone, and with it the room, so waiting
                    // out the grace would only make the player wait.
                    if (e == asio::error::connection_refused)
                        return end("the relay refused the connection: nothing listens at " +
                                   where());
                    if (e) return drop();
                    c->socket().set_option(tcp::no_delay(true));
                    lastRead = lastSent = Steady::now();
                    if (c->secure) return handshake(mine);
                    read(mine);
                });
            });
    }

    // A certificate that does not verify ends the link: it will not verify on the next try
    // either, and the relay is never spoken to without TLS.
    void handshake(int mine) {
        connection->secure->async_handshake(
            asio::ssl::stream_base::client, [this, mine, c = connection](std::error_code e) {
                if (mine != attempt || finished) return;
                if (untrusted)
                    return end("no secure connection to the relay " + where() + ": " + *untrusted);
                if (e.category() == asio::error::get_ssl_category())
                    return end("no secure connection to the relay " + where() + ": " + e.message());
                if (e) return drop();
                read(mine);
            });
    }

    void read(int mine) {
        connection->withStream([&](auto& stream) {
            stream.async_read_some(asio::buffer(chunk), [this, mine, c = connection](
                                                            std::error_code ec, std::size_t n) {
                if (mine != attempt || finished) return;
                if (ec) return drop();
                lastRead = Steady::now();
                input.append(chunk.data(), n);
                const std::uint64_t before = lastReceived;
                std::size_t offset = 0;
                for (;;) {
                    Frame f;
                    std::size_t used = 0;
                    const auto status =
                        wire::decode(std::string_view(input).substr(offset), MaxFrame, f, used);
                    if (status == wire::DecodeStatus::NeedMore) break;
                    if (status != wire::DecodeStatus::Ok) return drop();
                    offset += used;
                    onFrame(f);
                    if (mine != attempt || finished) return;
                }
                input.erase(0, offset);
                if (lastReceived != before)
                    write(wire::encode({FrameType::Ack, lastReceived, 0, false, {}}));
                read(mine);
            });
        });
    }

    void onFrame(Frame& f) {
        switch (f.type) {
            case FrameType::Challenge:
                write(wire::encode({FrameType::Hello, lastReceived, 0, false,
                                    place.connectionData + wire::relayProof(place.key, f.bytes)}));
                helloSent = known = true;
                if (closing) sayGoodbye();
                return;
            case FrameType::Welcome: {
                welcomed = true;
                dropDeadline.reset();
                trim(f.seq);
                if (closing) return;  // the goodbye went out behind the hello
                for (const auto& [seq, bytes] : outbox) write(bytes);
                if (!everWelcomed && events.started) events.started(f.peer);
                everWelcomed = true;
                return;
            }
            case FrameType::Refused:
                if (closing) return finish();
                return end("the relay refused the connection: " + f.bytes);
            case FrameType::Ack:
                return trim(f.seq);
            case FrameType::Data:
            case FrameType::PeerConnected:
            case FrameType::PeerDisconnected:
            case FrameType::PeerDropped:
            case FrameType::PeerResumed:
                if (f.seq <= lastReceived) return;  // sent again after a resume: had it already
                lastReceived = f.seq;
                if (f.type == FrameType::Data && events.received)
                    events.received(f.peer, std::move(f.bytes));
                if (f.type == FrameType::PeerConnected && events.peerConnected)
                    events.peerConnected(f.peer);
                if (f.type == FrameType::PeerDisconnected && events.peerDisconnected)
                    events.peerDisconnected(f.peer);
                if (f.type == FrameType::PeerDropped && events.peerAway)
                    events.peerAway(f.peer, true);
                if (f.type == FrameType::PeerResumed && events.peerAway)
                    events.peerAway(f.peer, false);
                return;
            default:
                return;
        }
    }

    void trim(std::uint64_t acknowledged) {
        while (!outbox.empty() && outbox.front().first <= acknowledged) outbox.pop_front();
    }

    void write(std::string bytes) { write(std::make_shared<const std::string>(std::move(bytes))); }
    void write(std::shared_ptr<const std::string> bytes) {
        if (!connection || finished) return;
        output.push_back(std::move(bytes));
        lastSent = Steady::now();
        if (writing == 0) flush();
    }

    void flush() {
        if (output.empty()) {
            // The goodbye is out: half-close and wait for the relay to hang up, so that closing
            // with its pings unread cannot reset the connection before it read our last frames.
            // Under TLS too the relay has read the goodbye by the time it sees the end.
            std::error_code ignored;
            if (closing && helloSent)
                connection->socket().shutdown(tcp::socket::shutdown_send, ignored);
            return;
        }
        std::vector<asio::const_buffer> buffers;
        for (std::size_t i = 0; i < output.size() && i < 64; ++i)
            buffers.push_back(asio::buffer(*output[i]));
        writing = buffers.size();
        const int mine = attempt;
        connection->withStream([&](auto& stream) {
            asio::async_write(stream, buffers,
                              [this, mine, c = connection](std::error_code ec, std::size_t) {
                                  if (mine != attempt || finished) return;
                                  if (ec) return drop();
                                  for (std::size_t i = 0; i < writing; ++i) output.pop_front();
                                  writing = 0;
                                  flush();
                              });
        });
    }

    // Reconnects after the retry interval, or after `away` when that is longer.
    void drop(Steady::duration away = {}) {
        ++attempt;  // whatever the old socket still reports is ignored
        linking = false;
        resolver.cancel();
        if (connection) {
            std::error_code ignored;
            connection->socket().close(ignored);
        }
        welcomed = false;
        if (closing) return finish();
        const auto now = Steady::now();
        if (!dropDeadline) dropDeadline = now + timing.resumeGrace;
        if (now >= *dropDeadline) return end("the connection to the relay was lost");
        retry.expires_after(std::max<Steady::duration>(timing.retryInterval, away));
        retry.async_wait([this](std::error_code ec) {
            if (!ec && !finished) connect();
        });
    }

    void tick() {
        if (finished) return;
        const auto now = Steady::now();
        // A relay that accepts but never welcomes is as silent as one that stops talking.
        if (linking && now - lastRead >= timing.silenceLimit)
            drop();
        else if (welcomed && !closing && now - lastSent >= timing.pingInterval)
            write(wire::encode({FrameType::Ping, 0, 0, false, {}}));
        ticker.expires_after(
            std::min<Steady::duration>(std::chrono::milliseconds(100), timing.pingInterval / 4));
        ticker.async_wait([this](std::error_code ec) {
            if (!ec) tick();
        });
    }

    void send(std::uint32_t to, std::string payload) {
        if (closing || finished) return;
        const std::uint64_t seq = nextSeq++;
        auto bytes = std::make_shared<const std::string>(
            wire::encode({FrameType::Data, seq, to, false, std::move(payload)}));
        outbox.emplace_back(seq, bytes);
        if (welcomed) write(std::move(bytes));
    }

    // Without a hello the relay has never heard of us; otherwise the goodbye follows our hello
    // on this connection, or on the one being made, at most CloseAtMost from now.
    void close() {
        if (closing || finished) return;
        closing = true;
        if (!known) return finish();
        if (helloSent) sayGoodbye();
        closeTimer.expires_after(CloseAtMost);
        closeTimer.async_wait([this](std::error_code ec) {
            if (!ec) finish();
        });
    }

    // Before the welcome the queued frames have not gone out on this connection: they go ahead
    // of the goodbye (the relay skips those it already has, by their numbers).
    void sayGoodbye() {
        if (!welcomed)
            for (const auto& [seq, bytes] : outbox) write(bytes);
        write(wire::encode({FrameType::Close, 0, 0, false, {}}));
    }

    void end(const std::string& reason) {
        if (finished) return;
        finish();
        if (events.ended) events.ended(reason);
    }

    void finish() {
        if (finished) return;
        finished = true;
        ++attempt;
        if (connection) {
            std::error_code ignored;
            connection->socket().close(ignored);
        }
        resolver.cancel();
        ticker.cancel();
        retry.cancel();
        closeTimer.cancel();
        work.reset();
    }
};

RelayLink::RelayLink(const RelayAllocation& place, RelayTiming timing, Events events)
    : state_(std::make_unique<State>()) {
    state_->place = place;
    state_->timing = timing;
    state_->events = std::move(events);
    state_->start();
}

RelayLink::~RelayLink() {
    close();
    state_->thread.join();
}

// The state outlives its thread (the destructor joins it); work posted after the thread ended is
// dropped with the state.
void RelayLink::send(std::uint32_t to, std::string payload) {
    asio::post(state_->io, [s = state_.get(), to, p = std::move(payload)]() mutable {
        s->send(to, std::move(p));
    });
}

void RelayLink::close() {
    asio::post(state_->io, [s = state_.get()] { s->close(); });
}

void RelayLink::cutForTest(std::chrono::milliseconds away) {
    asio::post(state_->io, [s = state_.get(), away] {
        if (!s->finished && s->welcomed) s->drop(away);
    });
}

}  // namespace platform::services
