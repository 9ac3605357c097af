// One event loop of the relay, on a thread of its own. Each room lives on one loop, chosen by its
// identifier, and every connection to the room is served there, so that forwarding a frame
// touches one thread's data and takes no lock. A new connection starts on any loop; once its
// Hello names a room, it moves to the room's loop with what it has read, and the handshake goes
// on there.
//
// Everything runs on the loop's thread but open() and figures(), which any thread may call.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "server/net/accept_loop.hpp"
#include "server/net/tls.hpp"
#include "server/relay/relay_figures.hpp"
#include "server/relay/relay_options.hpp"
#include "wire/relay_frames.hpp"

namespace services {

class RelayLoop;

// What the loops of one relay share. Set before they start and only read after, but for the
// address counts, which have their lock.
struct RelayCommon {
    using RoomClosed = std::function<void(const std::string& roomId)>;

    RelayCommon(std::string key, RelayOptions limits, RoomClosed closed, net::ssl::context* context)
        : secret(std::move(key)), options(limits), onRoomClosed(std::move(closed)), tls(context) {}

    std::string secret;
    RelayOptions options;
    RoomClosed onRoomClosed;  // called on the room's loop
    net::ssl::context* tls;   // null: plain TCP
    std::vector<RelayLoop*> loops;
    std::atomic<bool> closing{false};  // connections no longer move between loops

    // The loop where the room `roomId` lives.
    RelayLoop& loopOf(std::string_view roomId) const;
    // Counts a connection from `address` unless it already has its share (any thread).
    bool enter(const std::string& address);
    void leave(const std::string& address);

  private:
    std::mutex addressMutex_;
    AddressCounts addresses_;
};

class RelayLoop {
  public:
    explicit RelayLoop(RelayCommon& common);
    ~RelayLoop();

    net::io_context& io() { return io_; }
    // Opens a room here for a host and up to `maxClients` clients (any thread).
    void open(const std::string& roomId, int maxClients);
    // Serves a connection accepted elsewhere: `descriptor` is its socket, released from the
    // accepting loop, and counted under `address`.
    void accept(int descriptor, net::ip::tcp protocol, std::string address);
    // Takes no more connections and ends every one with a Refused frame giving `reason`.
    void shutDown(const std::string& reason);
    // Closes every connection and stops the timers.
    void close();
    // This loop's figures (any thread).
    RelayFigures figures() const;

    struct Connection;
    struct Peer;
    struct Room;

  private:
    // Its own counters, each written by this loop only.
    struct Counters {
        std::atomic<std::uint64_t> connections{0}, peers{0}, rooms{0}, framesRelayed{0},
            bytesRelayed{0}, resumes{0}, refused{0};
    };

    void adopt(const std::shared_ptr<Connection>& c, int descriptor, net::ip::tcp protocol);
    void handOff(const std::shared_ptr<Connection>& c);
    // Sends the Challenge, once a TLS handshake is done.
    void challenge(const std::shared_ptr<Connection>& c);
    void tick();
    void takeOpenedRooms();
    void read(const std::shared_ptr<Connection>& c);
    // Acts on the frames read so far, then reads on.
    void consume(const std::shared_ptr<Connection>& c);
    void onFrame(const std::shared_ptr<Connection>& c, wire::Frame& f);
    void onHello(const std::shared_ptr<Connection>& c, const wire::Frame& f);
    void onData(Peer& from, wire::Frame& f);
    // Numbers `f` for `to` and keeps it until acknowledged.
    std::shared_ptr<const std::string> sequence(Peer& to, wire::Frame f);
    void enqueue(Peer& to, wire::Frame f);
    void endPeer(Peer& peer, const std::string& reason);
    // Tells the others of `peer`'s room (the host's clients, or a client's host) of its event.
    void tellOthers(const Peer& peer, wire::FrameType type);
    void closeRoom(Room& room, const std::string& reason);
    void lose(const std::shared_ptr<Connection>& c);
    void refuse(const std::shared_ptr<Connection>& c, const std::string& reason);
    // Sends frames; TLS encrypts them first.
    void write(const std::shared_ptr<Connection>& c, std::shared_ptr<const std::string> bytes);
    // Sends bytes as they are.
    void writeRaw(const std::shared_ptr<Connection>& c, std::shared_ptr<const std::string> bytes);
    void flush(const std::shared_ptr<Connection>& c);
    void detach(Connection& c);

    RelayCommon& common_;
    const RelayOptions& options_;
    net::io_context io_{1};
    net::steady_timer timer_;
    Counters counters_;
    bool stopped_ = false;  // no more connections are taken
    bool closed_ = false;   // nor kept

    std::mutex openedMutex_;
    std::vector<std::pair<std::string, int>> opened_;  // rooms opened by other threads

    std::unordered_map<std::string, std::unique_ptr<Room>> rooms_;
    std::unordered_set<std::shared_ptr<Connection>> connections_;
};

}  // namespace services
