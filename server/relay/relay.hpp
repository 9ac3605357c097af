// The relay: a TCP port where the host and the clients of a room connect with their connection
// data and a proof made from their key, and which forwards frames between them reliably and in
// order (never between rooms). A connection that drops may come back within the grace period and
// goes on where it stopped; only after the grace is its peer reported gone.
//
// Everything runs on one io_context thread; only open() is called from other threads.
#pragma once

#include <asio.hpp>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "server/core/allocations.hpp"
#include "wire/relay_frames.hpp"

namespace services {

struct RelayOptions {
    std::size_t maxPayload = wire::DefaultMaxPayload;  // bytes of one frame's payload
    std::size_t maxQueuedBytes = 1024 * 1024;          // not yet acknowledged, per peer
    std::chrono::milliseconds pingInterval{2000};
    std::chrono::milliseconds silenceLimit{6000};   // nothing read for this long is a drop
    std::chrono::milliseconds resumeGrace{20'000};  // a dropped peer may come back this long
    std::chrono::milliseconds hostWait{60'000};     // a room whose host never came is freed
};

class Relay : public RelayRooms {
  public:
    using RoomClosed = std::function<void(const std::string& roomId)>;

    Relay(asio::io_context& io, const asio::ip::tcp::endpoint& endpoint, std::string secret,
          RelayOptions options, RoomClosed onRoomClosed);
    ~Relay() override;

    // Any thread.
    void open(const std::string& roomId, int maxClients) override;
    // The port it listens on (useful with port 0).
    unsigned short port() const { return port_; }
    // Stops accepting, closes every connection and stops the io_context (any thread).
    void stop();

    struct Connection;
    struct Peer;
    struct Room;

  private:
    void accept();
    void tick();
    void takeOpenedRooms();
    void onFrame(const std::shared_ptr<Connection>& c, wire::Frame& f);
    void onHello(const std::shared_ptr<Connection>& c, const wire::Frame& f);
    void onData(Peer& from, wire::Frame& f);
    // Numbers `f` for `to` and keeps it until acknowledged.
    std::shared_ptr<const std::string> sequence(Peer& to, wire::Frame f);
    void enqueue(Peer& to, wire::Frame f);
    void endPeer(Peer& peer, const std::string& reason);
    void closeRoom(Room& room, const std::string& reason);
    void lose(const std::shared_ptr<Connection>& c);
    void refuse(const std::shared_ptr<Connection>& c, const std::string& reason);
    void read(const std::shared_ptr<Connection>& c);
    void write(const std::shared_ptr<Connection>& c, std::shared_ptr<const std::string> bytes);
    void flush(const std::shared_ptr<Connection>& c);
    void detach(Connection& c);

    asio::io_context& io_;
    asio::ip::tcp::acceptor acceptor_;
    asio::steady_timer timer_;
    std::string secret_;
    RelayOptions options_;
    RoomClosed onRoomClosed_;
    unsigned short port_ = 0;
    bool stopped_ = false;  // io thread only

    std::mutex openedMutex_;
    std::vector<std::pair<std::string, int>> opened_;  // rooms opened by other threads

    std::unordered_map<std::string, std::unique_ptr<Room>> rooms_;
    std::unordered_set<std::shared_ptr<Connection>> connections_;
};

}  // namespace services
