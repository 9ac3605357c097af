// The relay: a TCP port where the host and the clients of a room connect with their connection
// data and a proof made from their key, and which forwards frames between them reliably and in
// order (never between rooms). A connection that drops may come back within the grace period and
// goes on where it stopped; only after the grace is its peer reported gone.
//
// Everything runs on the io_context's thread; only open() and stop() are called from others.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "server/core/allocations.hpp"
#include "server/net/accept_loop.hpp"
#include "server/net/tls.hpp"
#include "server/relay/relay_options.hpp"
#include "wire/relay_frames.hpp"

namespace services {

class Relay : public RelayRooms {
  public:
    using RoomClosed = std::function<void(const std::string& roomId)>;

    // With `tls`, peers speak TLS (the context outlives the relay).
    Relay(net::io_context& io, const net::ip::tcp::endpoint& endpoint, std::string secret,
          RelayOptions options, RoomClosed onRoomClosed, net::ssl::context* tls = nullptr);
    ~Relay() override;

    // Any thread.
    void open(const std::string& roomId, int maxClients) override;
    // The port it listens on (useful with port 0).
    unsigned short port() const { return accepting_.port(); }
    // Stops accepting and ends every connection with a Refused frame giving `reason` (event
    // loop).
    void shutDown(const std::string& reason);
    // Closes every connection and stops its timers (event loop).
    void close();

    struct Connection;
    struct Peer;
    struct Room;

  private:
    void admit(net::ip::tcp::socket socket);
    // Sends the Challenge and starts reading, once a TLS handshake is done.
    void challenge(const std::shared_ptr<Connection>& c);
    void tick();
    void takeOpenedRooms();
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
    void read(const std::shared_ptr<Connection>& c);
    void write(const std::shared_ptr<Connection>& c, std::shared_ptr<const std::string> bytes);
    void flush(const std::shared_ptr<Connection>& c);
    void detach(Connection& c);

    net::io_context& io_;
    net::ssl::context* tls_;
    AcceptLoop accepting_;
    net::steady_timer timer_;
    std::string secret_;
    RelayOptions options_;
    RoomClosed onRoomClosed_;
    bool stopped_ = false;  // no more connections are taken (event loop only)
    bool closed_ = false;   // nor kept

    std::mutex openedMutex_;
    std::vector<std::pair<std::string, int>> opened_;  // rooms opened by other threads

    std::unordered_map<std::string, std::unique_ptr<Room>> rooms_;
    std::unordered_set<std::shared_ptr<Connection>> connections_;
    AddressCounts addresses_;
};

}  // namespace services
