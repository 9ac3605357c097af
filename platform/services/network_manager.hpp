// The client/host networking layer over the relay: start as host or as client with the relay
// data the transport holds, the connected client identifiers (the host is 0 and counts itself),
// connection callbacks, and named messages sent reliably and in order to one client identifier.
// Main thread only: the relay link's events arrive through the scene's work queue.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/signal.hpp"
#include "platform/core/work_queue.hpp"
#include "platform/services/message_buffer.hpp"
#include "platform/services/relay_link.hpp"

namespace platform {
class Log;
}

namespace platform::services {

// The relay data of the next start: the host's allocation or a client's joined allocation.
class RelayTransport {
  public:
    void setHostRelayData(const RelayAllocation& allocation) { data_ = allocation; }
    void setClientRelayData(const RelayAllocation& allocation) { data_ = allocation; }
    const std::optional<RelayAllocation>& relayData() const { return data_; }
    // Forgets the relay data and shuts down the networking layer that runs on it.
    void shutdown();

  private:
    friend class NetworkManager;
    std::optional<RelayAllocation> data_;
    std::function<void()> onShutdown_;
};

class NetworkManager {
  public:
    using MessageHandler = std::function<void(std::uint64_t sender, MessageReader& reader)>;

    // Handler failures (such as a short payload) are written to `log` when given.
    NetworkManager(WorkQueue& queue, RelayTransport& transport, RelayTiming timing = {},
                   Log* log = nullptr);
    ~NetworkManager();
    NetworkManager(const NetworkManager&) = delete;
    NetworkManager& operator=(const NetworkManager&) = delete;

    // False when no relay data is set or the layer already runs.
    bool startHost();
    bool startClient();
    // Leaves the relay after the queued messages have gone out.
    void shutdown();

    bool isServer() const { return running_ && isHost_; }
    bool isClient() const { return running_ && !isHost_; }
    bool isRunning() const { return running_; }
    // Host: itself (0) and every connected client; client: its own identifier once connected.
    std::vector<std::uint64_t> connectedClientIds() const;

    Signal<std::uint64_t> onClientConnected;
    Signal<std::uint64_t> onClientDisconnected;  // on a client: 0, the host is gone
    // A peer's connection to the relay dropped (true) or resumed (false); on a client the peer
    // is the host, 0. A drop not resumed within the relay's grace ends in onClientDisconnected.
    Signal<std::uint64_t, bool> onPeerAway;
    Signal<> onServerStarted;
    // This device's own link to the relay has ended for good (the relay refused it or is gone,
    // or it was not back within the grace); the disconnects of whoever was connected follow.
    Signal<const std::string&> onConnectionLost;

    void registerNamedMessageHandler(const std::string& name, MessageHandler handler);
    void unregisterNamedMessageHandler(const std::string& name);
    // Sends the writer's bytes as the message `name` to `clientId` (0: the host). Throws
    // std::invalid_argument for a name longer than 255 bytes.
    void sendNamedMessage(const std::string& name, std::uint64_t clientId,
                          const MessageWriter& writer);

    // Cuts the relay socket as a lost network would, to test resuming (after `away` when that is
    // longer than the retry interval).
    void cutConnectionForTest(std::chrono::milliseconds away = {});

  private:
    bool start(bool asHost);
    void stopped();
    void deliver(std::uint32_t from, std::string payload);

    WorkQueue& queue_;
    RelayTransport& transport_;
    RelayTiming timing_;
    Log* log_;
    std::unique_ptr<RelayLink> link_;
    std::shared_ptr<int> generation_;  // events of an earlier link find it replaced and are dropped
    bool running_ = false;
    bool isHost_ = false;
    std::optional<std::uint32_t> ownId_;
    std::vector<std::uint64_t> clients_;
    std::map<std::string, MessageHandler> handlers_;
};

}  // namespace platform::services
