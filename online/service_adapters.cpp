/*
 * Passes the session's calls on to the platform's network manager and relay transport, and turns
 * the manager's signals into the callbacks the session assigned. A RelayNetwork subscribes to five
 * signals when built and unsubscribes when destroyed, so the manager must outlive it. Payload
 * strings travel out through a writer and come back through a reader.
 */
#include "online/service_adapters.hpp"

namespace varnel::online {

bool ClientServices::IsInitialized() const {
    return client_.state() == platform::services::ServicesClient::State::Initialized;
}

RelayNetwork::RelayNetwork(platform::services::NetworkManager& manager,
                           platform::services::RelayTransport& transport)
    : manager_(manager), transport_(transport) {
    // Each lambda tests its callback when the signal fires, so callbacks may be assigned or
    // replaced after construction, and an empty std::function is skipped instead of throwing.
    connectionIds_ = {manager_.onClientConnected.add([this](std::uint64_t id) {
                          if (onClientConnected) onClientConnected(id);
                      }),
                      manager_.onClientDisconnected.add([this](std::uint64_t id) {
                          if (onClientDisconnected) onClientDisconnected(id);
                      })};
    startedId_ = manager_.onServerStarted.add([this] {
        if (onServerStarted) onServerStarted();
    });
    lostId_ = manager_.onConnectionLost.add([this](const std::string&) {
        if (onConnectionLost) onConnectionLost();
    });
    awayId_ = manager_.onPeerAway.add([this](std::uint64_t id, bool away) {
        if (onPeerAway) onPeerAway(id, away);
    });
}

RelayNetwork::~RelayNetwork() {
    // The lambdas hold this object's address; one left subscribed would run on a destroyed object
    // at the manager's next event.
    manager_.onClientConnected.remove(connectionIds_[0]);
    manager_.onClientDisconnected.remove(connectionIds_[1]);
    manager_.onServerStarted.remove(startedId_);
    manager_.onConnectionLost.remove(lostId_);
    manager_.onPeerAway.remove(awayId_);
}

void RelayNetwork::SetRelayData(const RelayAllocation& place, bool asHost) {
    if (asHost)
        transport_.setHostRelayData(place);
    else
        transport_.setClientRelayData(place);
}

void RelayNetwork::Shutdown() {
    manager_.shutdown();
}

void RelayNetwork::RegisterNamedMessageHandler(const std::string& name, MessageHandler handler) {
    manager_.registerNamedMessageHandler(
        name, [handler = std::move(handler)](std::uint64_t sender,
                                             platform::services::MessageReader& reader) {
            handler(sender, reader.readBytes(reader.remaining()));
        });
}

bool RelayNetwork::SendNamedMessage(const std::string& name, ClientId to,
                                    const std::string& payload) {
    // True says only that the message was handed to the manager, not that it arrived.
    if (!manager_.isRunning()) return false;
    platform::services::MessageWriter writer(kWriterCapacity);
    writer.writeBytes(payload);
    manager_.sendNamedMessage(name, to, writer);
    return true;
}

}  // namespace varnel::online
