// The relay: a TCP port where the host and the clients of a room connect with their connection
// data and a proof made from their key, and which forwards frames between them reliably and in
// order (never between rooms). A connection that drops may come back within the grace period and
// goes on where it stopped; only after the grace is its peer reported gone.
//
// It runs on event loops of its own, one thread each (RelayLoop): the first also accepts, and
// hands each new connection to the loops in turn.
#pragma once

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "server/core/allocations.hpp"
#include "server/net/accept_loop.hpp"
#include "server/relay/relay_loop.hpp"

namespace services {

class Relay : public RelayRooms {
  public:
    using RoomClosed = RelayCommon::RoomClosed;

    // Binds and starts `options.loops` event loops. With `tls`, peers speak TLS (the context
    // outlives the relay). `onRoomClosed` is called on a relay thread.
    Relay(const net::ip::tcp::endpoint& endpoint, std::string secret, RelayOptions options,
          RoomClosed onRoomClosed, net::ssl::context* tls = nullptr);
    ~Relay() override;

    // Any thread.
    void open(const std::string& roomId, int maxClients) override;
    // The port it listens on (useful with port 0).
    unsigned short port() const { return accepting_.port(); }
    // Stops accepting and ends every connection with a Refused frame giving `reason` (any
    // thread; returns at once).
    void shutDown(const std::string& reason);
    // Closes every connection and ends the event loops; returns when they have ended (any thread
    // but the relay's own; idempotent).
    void close();
    // The loops' figures added up (any thread).
    RelayFigures figures() const;

  private:
    void admit(net::ip::tcp::socket socket);

    RelayCommon common_;
    std::vector<std::unique_ptr<RelayLoop>> loops_;
    net::ip::tcp protocol_;
    AcceptLoop accepting_;  // on the first loop
    std::size_t nextLoop_ = 0;
    std::vector<net::executor_work_guard<net::io_context::executor_type>> running_;
    std::vector<std::thread> threads_;
    bool closed_ = false;
};

// How many event loops a relay runs when its options leave it open: one per core this process
// may run on.
int defaultRelayLoops();

}  // namespace services
