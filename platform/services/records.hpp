// What the services hand back: lobby records and relay allocations.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/services_address.hpp"

namespace platform::services {

struct LobbyData {
    std::string value;
    bool isPublic = false;  // false: members only
    bool indexed = false;   // index slot 1, matched by queries
};

struct Lobby {
    std::string id;
    std::string lobbyCode;  // empty unless this player is a member
    std::string name;
    std::string hostId;
    int maxPlayers = 0;
    int availableSlots = 0;
    bool isPrivate = false;
    bool isLocked = false;
    std::vector<std::string> players;
    std::map<std::string, LobbyData> data;

    // The value of a data entry, when this player may see it.
    std::optional<std::string> dataValue(const std::string& key) const;
};

struct NewLobby {
    std::string name;
    int maxPlayers = 2;
    bool isPrivate = false;
    std::map<std::string, LobbyData> data;
};

struct LobbyFilter {
    enum class Field { AvailableSlots, IsLocked, Index1 };
    Field field;
    std::string value;  // compared for equality
};

// A place on a relay: the bytes a relay connection needs.
struct RelayAllocation {
    std::string allocationId;        // 16 bytes
    std::string key;                 // 32 bytes
    std::string connectionData;      // 32 bytes
    std::string hostConnectionData;  // joined allocations only
    std::string relayHost;           // an IPv4 address or a name
    int relayPort = 0;
    bool relayTls = false;  // the relay speaks TLS, with a certificate for relayHost
    TlsTrust trust{};       // whom that certificate must verify against: the services client's
};

// A house advert as the service offers it; its picture is fetched from `imagePath`.
struct AdvertOffer {
    std::string title;
    std::string line;  // one line under the title; empty: none
    std::string url;   // empty: none
    bool test = false;
    std::string imagePath;
    std::string portraitPath;  // the picture for a portrait screen; empty: none
};

}  // namespace platform::services
