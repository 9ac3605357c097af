/*
 * Runs one session at a time over a RelayLink and turns the link's events into signals, a client
 * list and named-message calls. start builds the link from the transport's relay data, and the
 * events pass through the work queue with a weak reference to generation_, so resetting that
 * pointer silences the old link. shutdown ends a session without emitting anything, while stopped
 * reports the disconnects; registered handlers outlast both.
 */
#include "platform/services/network_manager.hpp"

#include <algorithm>
#include <stdexcept>

#include "platform/core/log.hpp"
#include "wire/named_message.hpp"
#include "wire/relay_frames.hpp"

namespace platform::services {

void RelayTransport::shutdown() {
    // The running link has its own copy of the allocation, so it can still say goodbye; a new
    // start fails until relay data is set again.
    data_.reset();
    if (onShutdown_) onShutdown_();
}

NetworkManager::NetworkManager(WorkQueue& queue, RelayTransport& transport, RelayTiming timing,
                               Log* log)
    : queue_(queue), transport_(transport), timing_(timing), log_(log) {
    transport_.onShutdown_ = [this] { shutdown(); };
}

NetworkManager::~NetworkManager() {
    // The hook captures this manager, so it must be gone before the transport can call it again.
    transport_.onShutdown_ = nullptr;
    shutdown();
}

bool NetworkManager::startHost() {
    return start(true);
}

bool NetworkManager::startClient() {
    return start(false);
}

bool NetworkManager::start(bool asHost) {
    if (running_ || !transport_.relayData()) return false;
    running_ = true;
    isHost_ = asHost;
    ownId_.reset();
    clients_.clear();
    generation_ = std::make_shared<int>(0);
    // Each event goes to the main thread and is dropped there if this link is no longer ours.
    auto onMain = [this, alive = std::weak_ptr<int>(generation_)](auto work) {
        queue_.post([this, alive, work = std::move(work)]() mutable {
            // The null test comes first for two reasons: after a reset both sides would be null
            // and compare equal, and after destruction generation_ must not be touched.
            if (alive.lock() != nullptr && alive.lock() == generation_) work();
        });
    };
    RelayLink::Events events;
    events.started = [this, onMain](std::uint32_t id) {
        onMain([this, id] {
            ownId_ = id;
            if (isHost_) {
                onServerStarted.emit();
            } else {
                onClientConnected.emit(id);
            }
        });
    };
    events.peerConnected = [this, onMain](std::uint32_t id) {
        onMain([this, id] {
            clients_.push_back(id);
            onClientConnected.emit(id);
        });
    };
    events.peerDisconnected = [this, onMain](std::uint32_t id) {
        onMain([this, id] {
            if (!isHost_) return stopped();  // the host is gone: so is this session
            // Removed before the signal, so a listener that asks for connectedClientIds no longer
            // finds it.
            std::erase(clients_, id);
            onClientDisconnected.emit(id);
        });
    };
    events.peerAway = [this, onMain](std::uint32_t id, bool away) {
        onMain([this, id, away] { onPeerAway.emit(id, away); });
    };
    events.received = [this, onMain](std::uint32_t from, std::string payload) {
        onMain([this, from, p = std::move(payload)]() mutable { deliver(from, std::move(p)); });
    };
    events.ended = [this, onMain](const std::string& reason) {
        onMain([this, reason] {
            if (log_ != nullptr) log_->write("relay: " + reason);
            onConnectionLost.emit(reason);
            stopped();
        });
    };
    // The link's thread starts in this constructor, so generation_ and the callbacks must be ready
    // by now.
    link_ = std::make_unique<RelayLink>(*transport_.relayData(), timing_, std::move(events));
    return true;
}

void NetworkManager::stopped() {
    // The session ended without shutdown(): whoever was connected is reported gone, once.
    const bool wasHost = isHost_;
    // Copied because all session state is cleared before the first signal: a listener may then
    // start a new session, which needs running_ false.
    const auto clients = clients_;
    running_ = false;
    generation_.reset();
    clients_.clear();
    link_.reset();
    if (wasHost) {
        for (std::uint64_t id : clients) onClientDisconnected.emit(id);
    } else {
        onClientDisconnected.emit(wire::HostConnectionId);
    }
}

void NetworkManager::shutdown() {
    if (link_ == nullptr) return;
    running_ = false;
    // Dropped before the link closes, so events already queued or still arriving during the
    // goodbye have no effect.
    generation_.reset();
    clients_.clear();
    link_->close();
    link_.reset();  // waits for the goodbye to go out (bounded)
}

std::vector<std::uint64_t> NetworkManager::connectedClientIds() const {
    // Empty until the started event has run, even though isRunning is already true. A host with
    // clients 3 and 5 then gets {0, 3, 5}.
    if (!running_ || !ownId_) return {};
    if (!isHost_) return {*ownId_};
    std::vector<std::uint64_t> ids{wire::HostConnectionId};
    ids.insert(ids.end(), clients_.begin(), clients_.end());
    return ids;
}

void NetworkManager::registerNamedMessageHandler(const std::string& name, MessageHandler handler) {
    handlers_[name] = std::move(handler);
}

void NetworkManager::unregisterNamedMessageHandler(const std::string& name) {
    handlers_.erase(name);
}

void NetworkManager::sendNamedMessage(const std::string& name, std::uint64_t clientId,
                                      const MessageWriter& writer) {
    // Encoding comes before the link check, so a name that is too long throws even with no
    // session; a valid message without a link is dropped silently.
    const auto payload = wire::encodeNamed(name, writer.bytes());
    if (!payload) throw std::invalid_argument("message name longer than 255 bytes: " + name);
    if (link_ != nullptr) link_->send(static_cast<std::uint32_t>(clientId), *payload);
}

void NetworkManager::deliver(std::uint32_t from, std::string payload) {
    const auto message = wire::decodeNamed(payload);
    if (!message) return;
    const auto handler = handlers_.find(message->name);
    if (handler == handlers_.end()) return;
    MessageReader reader(message->body);
    // A handler that reads past a short payload throws; caught here, it costs that one message and
    // does not reach the work queue.
    try {
        handler->second(from, reader);
    } catch (const std::exception& e) {
        if (log_ != nullptr) log_->write("named message " + message->name + ": " + e.what());
    }
}

void NetworkManager::cutConnectionForTest(std::chrono::milliseconds away) {
    if (link_ != nullptr) link_->cutForTest(away);
}

}  // namespace platform::services
