#include "server/relay/relay_loop.hpp"

#include <unistd.h>

#include <deque>
#include <map>

#include "server/core/allocations.hpp"
#include "server/core/crypto.hpp"
#include "server/net/tls_filter.hpp"

namespace services {

using Steady = std::chrono::steady_clock;
using boost::system::error_code;
using net::ip::tcp;
using wire::Frame;
using wire::FrameType;

struct RelayLoop::Connection {
    std::optional<tcp::socket> socket;  // on the loop that serves the connection
    tcp protocol = tcp::v4();
    std::unique_ptr<TlsFilter> tls;
    std::string address;
    std::string nonce;   // empty until the Challenge is sent
    std::string input;   // plaintext read so far and not yet decoded
    std::string cipher;  // TLS: what the read under way fills
    std::deque<std::shared_ptr<const std::string>> output;
    std::size_t outputBytes = 0;
    std::size_t writing = 0;      // buffers of `output` in the write under way
    bool proven = false;          // the Hello's proof holds
    RelayLoop* moveTo = nullptr;  // the loop of the Hello's room, once the writes are done
    bool closeWhenWritten = false;
    bool closed = false;
    Steady::time_point openedAt = Steady::now();
    Steady::time_point lastRead = Steady::now();
    Steady::time_point lastSent = Steady::now();
    Peer* peer = nullptr;
};

struct RelayLoop::Peer {
    Room* room = nullptr;
    std::string ownId;
    std::uint32_t id = 0;
    std::shared_ptr<Connection> connection;
    std::deque<std::pair<std::uint64_t, std::shared_ptr<const std::string>>> outbox;  // unacked
    std::size_t outboxBytes = 0;
    std::uint64_t nextSeq = 1;
    std::uint64_t lastReceived = 0;
    bool everAttached = false;
    std::optional<Steady::time_point> droppedAt;
};

struct RelayLoop::Room {
    std::string id;
    int maxClients = 0;
    Steady::time_point openedAt = Steady::now();
    std::map<std::string, std::unique_ptr<Peer>> peers;  // by own id
    std::map<std::uint32_t, Peer*> byConnectionId;
    std::uint32_t nextClientId = 1;
    Peer* host() { return byConnectionId.at(wire::HostConnectionId); }
    int clients() const { return static_cast<int>(peers.size()) - 1; }
};

namespace {
constexpr std::size_t MaxBuffersPerWrite = 64;
constexpr auto TickAtMost = std::chrono::milliseconds(500);  // finer only for short timings
constexpr auto HangUpWait = std::chrono::seconds(1);         // for a refused peer to close its end
// Reads ask for at least this much: a game's frames are small, so an idle connection holds no
// more than this, and a larger frame is read in one go once its header says how large it is.
constexpr std::size_t ReadAtLeast = 1024;
constexpr std::size_t KeepCapacity = 4 * 1024;  // input capacity kept after a large frame
constexpr std::size_t TlsReadSize = 4 * 1024;

// How many bytes the next read should ask for: the rest of the frame under way if its header
// is in, else a small amount.
std::size_t readSize(const std::string& input, std::size_t maxPayload) {
    if (input.size() < wire::HeaderSize) return ReadAtLeast;
    std::size_t length = 0;
    for (int i = 0; i < 4; ++i)
        length |= std::size_t{static_cast<unsigned char>(input[1 + i])} << (8 * i);
    const std::size_t frame = wire::HeaderSize + std::min(length, maxPayload + 64);
    return std::max(ReadAtLeast, frame > input.size() ? frame - input.size() : 0);
}

// Adds to a counter that only the calling thread writes.
void add(std::atomic<std::uint64_t>& counter, std::uint64_t n = 1) {
    counter.store(counter.load(std::memory_order_relaxed) + n, std::memory_order_relaxed);
}
void set(std::atomic<std::uint64_t>& gauge, std::size_t n) {
    gauge.store(n, std::memory_order_relaxed);
}
}  // namespace

RelayFigures& RelayFigures::operator+=(const RelayFigures& o) {
    connections += o.connections;
    peers += o.peers;
    rooms += o.rooms;
    framesRelayed += o.framesRelayed;
    bytesRelayed += o.bytesRelayed;
    resumes += o.resumes;
    refused += o.refused;
    return *this;
}

RelayLoop& RelayCommon::loopOf(std::string_view roomId) const {
    return *loops[std::hash<std::string_view>{}(roomId) % loops.size()];
}

bool RelayCommon::enter(const std::string& address) {
    std::lock_guard lock(addressMutex_);
    return addresses_.enter(address, options.maxPerAddress);
}

void RelayCommon::leave(const std::string& address) {
    std::lock_guard lock(addressMutex_);
    addresses_.leave(address);
}

RelayLoop::RelayLoop(RelayCommon& common) : common_(common), options_(common.options), timer_(io_) {
    tick();
}

RelayLoop::~RelayLoop() = default;

RelayFigures RelayLoop::figures() const {
    const auto get = [](const std::atomic<std::uint64_t>& a) {
        return a.load(std::memory_order_relaxed);
    };
    const Counters& c = counters_;
    return {get(c.connections),  get(c.peers),   get(c.rooms),  get(c.framesRelayed),
            get(c.bytesRelayed), get(c.resumes), get(c.refused)};
}

void RelayLoop::open(const std::string& roomId, int maxClients) {
    std::lock_guard lock(openedMutex_);
    opened_.emplace_back(roomId, maxClients);
}

void RelayLoop::takeOpenedRooms() {
    std::vector<std::pair<std::string, int>> opened;
    {
        std::lock_guard lock(openedMutex_);
        opened.swap(opened_);
    }
    for (auto& [id, clients] : opened) {
        auto room = std::make_unique<Room>();
        room->id = id;
        room->maxClients = clients;
        auto host = std::make_unique<Peer>();
        host->room = room.get();
        host->ownId = id;
        room->byConnectionId[wire::HostConnectionId] = host.get();
        room->peers[id] = std::move(host);
        rooms_[id] = std::move(room);
    }
    set(counters_.rooms, rooms_.size());
}

void RelayLoop::shutDown(const std::string& reason) {
    stopped_ = true;
    for (const auto& c : std::vector(connections_.begin(), connections_.end())) {
        if (c->closeWhenWritten) continue;
        // Before the Challenge (in its TLS handshake) there is no way to say anything.
        if (c->nonce.empty())
            lose(c);
        else
            refuse(c, reason);
    }
}

void RelayLoop::close() {
    stopped_ = closed_ = true;
    timer_.cancel();
    for (const auto& c : std::vector(connections_.begin(), connections_.end())) lose(c);
}

void RelayLoop::accept(int descriptor, tcp protocol, std::string address) {
    auto c = std::make_shared<Connection>();
    c->address = std::move(address);
    adopt(c, descriptor, protocol);
}

void RelayLoop::adopt(const std::shared_ptr<Connection>& c, int descriptor, tcp protocol) {
    error_code ec;
    c->protocol = protocol;
    c->socket.emplace(io_);
    c->socket->assign(protocol, descriptor, ec);
    if (ec) {
        ::close(descriptor);
        common_.leave(c->address);
        return;
    }
    connections_.insert(c);
    set(counters_.connections, connections_.size());
    if (stopped_) return lose(c);
    if (!c->nonce.empty()) {  // moved here from another loop: its Hello waits in the input
        if (!c->output.empty()) flush(c);
        return consume(c);
    }
    if (common_.tls == nullptr) return challenge(c);
    // The TLS handshake runs in the reads, bounded by the handshake deadline like the rest.
    c->tls = std::make_unique<TlsFilter>(*common_.tls);
    read(c);
}

void RelayLoop::handOff(const std::shared_ptr<Connection>& c) {
    RelayLoop& to = *c->moveTo;
    c->moveTo = nullptr;
    if (common_.closing) return lose(c);
    error_code ec;
    const int descriptor = c->socket->release(ec);
    if (ec) return lose(c);
    c->socket.reset();
    connections_.erase(c);
    set(counters_.connections, connections_.size());
    net::post(to.io_, [&to, c, descriptor] { to.adopt(c, descriptor, c->protocol); });
}

void RelayLoop::challenge(const std::shared_ptr<Connection>& c) {
    c->nonce = randomBytes(wire::NonceSize);
    write(c, std::make_shared<std::string>(
                 wire::encode({FrameType::Challenge, 0, 0, false, c->nonce})));
    read(c);
}

void RelayLoop::read(const std::shared_ptr<Connection>& c) {
    // The common start of both kinds of read: whether to go on with what was read.
    auto received = [this, c](error_code ec) {
        if (c->closed) return false;
        if (ec) {
            lose(c);
            return false;
        }
        c->lastRead = Steady::now();
        if (c->closeWhenWritten) {  // refused: only waiting for the hang-up
            c->input.clear();
            read(c);
            return false;
        }
        return true;
    };
    if (c->tls) {
        c->cipher.resize(TlsReadSize);
        c->socket->async_read_some(net::buffer(c->cipher), [this, c, received](error_code ec,
                                                                               std::size_t n) {
            if (!received(ec)) return;
            const bool fine = c->tls->receive(std::string_view(c->cipher).substr(0, n), c->input);
            if (std::string out = c->tls->takeOutput(); !out.empty())
                writeRaw(c, std::make_shared<const std::string>(std::move(out)));
            if (!fine) return lose(c);
            if (c->nonce.empty()) {
                if (c->tls->established())
                    challenge(c);
                else
                    read(c);
                return;
            }
            consume(c);
        });
        return;
    }
    const std::size_t before = c->input.size();
    c->input.resize(before + readSize(c->input, options_.maxPayload));
    c->socket->async_read_some(net::buffer(c->input.data() + before, c->input.size() - before),
                               [this, c, before, received](error_code ec, std::size_t n) {
                                   c->input.resize(before + n);
                                   if (received(ec)) consume(c);
                               });
}

void RelayLoop::consume(const std::shared_ptr<Connection>& c) {
    const std::uint64_t receivedBefore = c->peer != nullptr ? c->peer->lastReceived : 0;
    std::size_t offset = 0;
    while (!c->closed && !c->closeWhenWritten) {
        Frame f;
        std::size_t used = 0;
        const auto status =
            wire::decode(std::string_view(c->input).substr(offset), options_.maxPayload, f, used);
        if (status == wire::DecodeStatus::NeedMore) break;
        if (status != wire::DecodeStatus::Ok) {
            // A peer that breaks the protocol or the size limit is dropped for good.
            if (c->peer != nullptr)
                endPeer(*c->peer, "frame too large or malformed");
            else
                refuse(c, "frame too large or malformed");
            return;
        }
        onFrame(c, f);
        if (c->moveTo != nullptr) break;  // the Hello stays in the input for the room's loop
        offset += used;
    }
    if (c->closed) return;
    c->input.erase(0, offset);
    if (c->input.capacity() > KeepCapacity && c->input.size() < KeepCapacity)
        c->input.shrink_to_fit();
    if (c->moveTo != nullptr) {
        if (c->writing == 0) handOff(c);  // else once the write under way is done
        return;
    }
    // One acknowledgement per read rather than per frame.
    if (!c->closeWhenWritten && c->peer != nullptr && c->peer->lastReceived != receivedBefore)
        write(c, std::make_shared<std::string>(
                     wire::encode({FrameType::Ack, c->peer->lastReceived, 0, false, {}})));
    read(c);
}

void RelayLoop::onFrame(const std::shared_ptr<Connection>& c, Frame& f) {
    if (c->peer == nullptr) {
        if (f.type == FrameType::Hello) return onHello(c, f);
        return refuse(c, "expected hello");
    }
    Peer& peer = *c->peer;
    switch (f.type) {
        case FrameType::Data:
            return onData(peer, f);
        case FrameType::Ack:
            while (!peer.outbox.empty() && peer.outbox.front().first <= f.seq) {
                peer.outboxBytes -= peer.outbox.front().second->size();
                peer.outbox.pop_front();
            }
            return;
        case FrameType::Ping:
            return;
        case FrameType::Close:
            return endPeer(peer, "closed");
        default:
            return endPeer(peer, "unexpected frame");
    }
}

void RelayLoop::onHello(const std::shared_ptr<Connection>& c, const Frame& f) {
    const std::string connectionData = f.bytes.substr(0, wire::ConnectionDataSize);
    const std::string roomId = connectionData.substr(0, wire::IdSize);
    if (!c->proven) {
        const std::string key = relayKey(common_.secret, connectionData);
        if (!constantTimeEqual(wire::relayProof(key, c->nonce),
                               std::string_view(f.bytes).substr(wire::ConnectionDataSize)))
            return refuse(c, "invalid proof");
        c->proven = true;
    }
    if (RelayLoop& home = common_.loopOf(roomId); &home != this) {
        c->moveTo = &home;
        return;
    }
    takeOpenedRooms();
    const std::string ownId = connectionData.substr(wire::IdSize);
    auto room = rooms_.find(roomId);
    if (room == rooms_.end()) return refuse(c, "no such allocation");
    Room& r = *room->second;
    auto found = r.peers.find(ownId);
    if (found == r.peers.end()) {
        if (f.seq != 0) return refuse(c, "session expired");
        if (r.clients() >= r.maxClients) return refuse(c, "allocation full");
        auto peer = std::make_unique<Peer>();
        peer->room = &r;
        peer->ownId = ownId;
        peer->id = r.nextClientId++;
        r.byConnectionId[peer->id] = peer.get();
        found = r.peers.emplace(ownId, std::move(peer)).first;
        enqueue(*r.host(), {FrameType::PeerConnected, 0, found->second->id, false, {}});
        if (rooms_.count(roomId) == 0) return refuse(c, "allocation closed");  // host overflowed
    }
    Peer& peer = *found->second;
    const bool resumed = peer.droppedAt.has_value();
    if (peer.connection != nullptr) {  // the old connection is stale: the new one takes over
        auto old = peer.connection;
        detach(*old);
        lose(old);
    }
    peer.connection = c;
    peer.droppedAt.reset();
    c->peer = &peer;
    add(counters_.peers);
    if (peer.everAttached) add(counters_.resumes);
    write(c, std::make_shared<std::string>(wire::encode(
                 {FrameType::Welcome, peer.lastReceived, peer.id, peer.everAttached, {}})));
    peer.everAttached = true;
    // Whatever the peer has not received goes again, in order; the rest it has seen.
    while (!peer.outbox.empty() && peer.outbox.front().first <= f.seq) {
        peer.outboxBytes -= peer.outbox.front().second->size();
        peer.outbox.pop_front();
    }
    for (const auto& [seq, bytes] : peer.outbox) write(c, bytes);
    if (resumed) tellOthers(peer, FrameType::PeerResumed);
}

void RelayLoop::onData(Peer& from, Frame& f) {
    if (f.seq <= from.lastReceived) return;  // sent again after a resume: already forwarded
    if (f.seq != from.lastReceived + 1) return endPeer(from, "sequence gap");
    from.lastReceived = f.seq;
    Room& r = *from.room;
    const std::uint32_t target =
        from.id == wire::HostConnectionId ? f.peer : wire::HostConnectionId;
    auto to = r.byConnectionId.find(target);
    if (to == r.byConnectionId.end() || to->second == &from) return;  // that peer has left
    add(counters_.framesRelayed);
    add(counters_.bytesRelayed, f.bytes.size());
    enqueue(*to->second, {FrameType::Data, 0, from.id, false, std::move(f.bytes)});
}

std::shared_ptr<const std::string> RelayLoop::sequence(Peer& to, Frame f) {
    f.seq = to.nextSeq++;
    auto bytes = std::make_shared<const std::string>(wire::encode(f));
    to.outboxBytes += bytes->size();
    to.outbox.emplace_back(f.seq, bytes);
    return bytes;
}

void RelayLoop::enqueue(Peer& to, Frame f) {
    auto bytes = sequence(to, std::move(f));
    if (to.outboxBytes > options_.maxQueuedBytes)
        return endPeer(to, "too many unacknowledged bytes");
    if (to.connection != nullptr) write(to.connection, std::move(bytes));
}

void RelayLoop::endPeer(Peer& peer, const std::string& reason) {
    Room& r = *peer.room;
    if (peer.id == wire::HostConnectionId) return closeRoom(r, reason);
    if (auto c = peer.connection) {
        detach(*c);
        refuse(c, reason);
    }
    const std::uint32_t id = peer.id;
    r.byConnectionId.erase(id);
    r.peers.erase(peer.ownId);  // `peer` is gone from here on
    enqueue(*r.host(), {FrameType::PeerDisconnected, 0, id, false, {}});
}

void RelayLoop::tellOthers(const Peer& peer, FrameType type) {
    const std::string roomId = peer.room->id;
    const std::uint32_t id = peer.id;
    std::vector<std::uint32_t> others;
    if (id == wire::HostConnectionId) {
        for (const auto& [other, p] : peer.room->byConnectionId)
            if (other != id) others.push_back(other);
    } else {
        others.push_back(wire::HostConnectionId);
    }
    // Looked up again each time: a queue over its limit ends that peer, or the whole room.
    for (const std::uint32_t other : others) {
        const auto room = rooms_.find(roomId);
        if (room == rooms_.end()) return;
        const auto to = room->second->byConnectionId.find(other);
        if (to != room->second->byConnectionId.end())
            enqueue(*to->second, {type, 0, id, false, {}});
    }
}

void RelayLoop::closeRoom(Room& room, const std::string& reason) {
    for (auto& [own, peer] : room.peers) {
        const auto c = peer->connection;
        if (c == nullptr) continue;
        // Past the queue limit if need be: the room ends anyway, and the client should hear it.
        if (peer->id != wire::HostConnectionId)
            write(c, sequence(*peer,
                              {FrameType::PeerDisconnected, 0, wire::HostConnectionId, false, {}}));
        detach(*c);
        refuse(c, reason);
    }
    const std::string id = room.id;
    rooms_.erase(id);
    set(counters_.rooms, rooms_.size());
    if (common_.onRoomClosed) common_.onRoomClosed(id);
}

void RelayLoop::detach(Connection& c) {
    if (c.peer == nullptr) return;
    if (c.peer->connection.get() == &c) c.peer->connection.reset();
    c.peer = nullptr;
    set(counters_.peers, counters_.peers.load(std::memory_order_relaxed) - 1);
}

void RelayLoop::refuse(const std::shared_ptr<Connection>& c, const std::string& reason) {
    write(c,
          std::make_shared<std::string>(wire::encode({FrameType::Refused, 0, 0, false, reason})));
    c->closeWhenWritten = true;
    c->moveTo = nullptr;
    add(counters_.refused);
}

void RelayLoop::lose(const std::shared_ptr<Connection>& c) {
    if (c->closed) return;
    c->closed = true;
    if (Peer* peer = c->peer) {
        detach(*c);
        peer->droppedAt = Steady::now();  // the grace starts: it may come back
        if (!stopped_) tellOthers(*peer, FrameType::PeerDropped);
    }
    error_code ignored;
    c->socket->shutdown(tcp::socket::shutdown_both, ignored);
    c->socket->close(ignored);
    connections_.erase(c);
    set(counters_.connections, connections_.size());
    common_.leave(c->address);
}

void RelayLoop::write(const std::shared_ptr<Connection>& c,
                      std::shared_ptr<const std::string> bytes) {
    if (c->tls) {
        c->tls->send(*bytes);
        bytes = std::make_shared<const std::string>(c->tls->takeOutput());
    }
    writeRaw(c, std::move(bytes));
}

void RelayLoop::writeRaw(const std::shared_ptr<Connection>& c,
                         std::shared_ptr<const std::string> bytes) {
    if (c->closed) return;
    c->outputBytes += bytes->size();
    c->output.push_back(std::move(bytes));
    c->lastSent = Steady::now();
    // The outbox limit covers frames for the peer; this covers a socket that never drains.
    if (c->outputBytes > options_.maxQueuedBytes + options_.maxPayload) return lose(c);
    if (c->writing == 0 && c->moveTo == nullptr) flush(c);
}

void RelayLoop::flush(const std::shared_ptr<Connection>& c) {
    if (c->output.empty()) {
        // Half-close after the last frame and let the peer hang up: closing outright with its
        // frames unread would reset the connection and could lose the reason on the way. (TLS
        // has no half-close: the peer hangs up on the reason, or the tick drops it.)
        error_code ignored;
        if (c->closeWhenWritten && !c->tls)
            c->socket->shutdown(tcp::socket::shutdown_send, ignored);
        return;
    }
    std::vector<net::const_buffer> buffers;
    for (std::size_t i = 0; i < c->output.size() && i < MaxBuffersPerWrite; ++i)
        buffers.push_back(net::buffer(*c->output[i]));
    c->writing = buffers.size();
    auto onWritten = [this, c](error_code ec, std::size_t) {
        if (c->closed) return;
        if (ec) return lose(c);
        for (std::size_t i = 0; i < c->writing; ++i) {
            c->outputBytes -= c->output.front()->size();
            c->output.pop_front();
        }
        c->writing = 0;
        if (c->moveTo != nullptr) return handOff(c);  // the rest goes out from the room's loop
        flush(c);
    };
    net::async_write(*c->socket, buffers, std::move(onWritten));
}

void RelayLoop::tick() {
    if (closed_) return;
    const auto now = Steady::now();
    takeOpenedRooms();
    // Sorted first, acted on after: losing a connection changes the set.
    std::vector<std::shared_ptr<Connection>> silent, quiet;
    for (const auto& c : connections_) {
        const bool hungUp = c->closeWhenWritten && now - c->lastSent >= HangUpWait;
        const bool handshakeOver = c->peer == nullptr && !c->closeWhenWritten &&
                                   now - c->openedAt >= options_.handshakeLimit;
        if (hungUp || handshakeOver || now - c->lastRead >= options_.silenceLimit)
            silent.push_back(c);
        else if (!c->nonce.empty() && !c->closeWhenWritten && c->moveTo == nullptr &&
                 now - c->lastSent >= options_.pingInterval)
            quiet.push_back(c);
    }
    for (const auto& c : silent) lose(c);
    if (!quiet.empty()) {
        const auto ping =
            std::make_shared<const std::string>(wire::encode({FrameType::Ping, 0, 0, false, {}}));
        for (const auto& c : quiet) write(c, ping);
    }
    // Collected by name first: closing a room or ending a peer changes the maps.
    std::vector<std::string> abandoned;
    std::vector<std::pair<std::string, std::string>> expired;
    for (auto& [id, room] : rooms_) {
        if (!room->host()->everAttached && now - room->openedAt >= options_.hostWait)
            abandoned.push_back(id);
        for (auto& [own, peer] : room->peers)
            if (peer->droppedAt && now - *peer->droppedAt >= options_.resumeGrace)
                expired.emplace_back(id, own);
    }
    for (const std::string& id : abandoned)
        if (auto room = rooms_.find(id); room != rooms_.end())
            closeRoom(*room->second, "the host never connected");
    for (const auto& [id, own] : expired) {
        auto room = rooms_.find(id);
        if (room == rooms_.end()) continue;
        auto peer = room->second->peers.find(own);
        if (peer != room->second->peers.end())
            endPeer(*peer->second, "no reconnection within the grace period");
    }
    timer_.expires_after(
        std::min<Steady::duration>({TickAtMost, options_.pingInterval / 4, options_.resumeGrace / 4,
                                    options_.handshakeLimit / 4}));
    timer_.async_wait([this](error_code ec) {
        if (!ec) tick();
    });
}

}  // namespace services
