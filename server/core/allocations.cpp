/*
 * Keeps each room as two expiring store records: the join code leads to the room's id, and the id
 * to the record with owner, relay address and creating instance. Creating writes both and opens
 * the room on the local relay; joining follows them from the code and derives a new place. A room
 * counts as live only while its instance's registration is in the store, so heartbeat must run
 * before codes are asked for or used.
 */
#include "server/core/allocations.hpp"

#include <nlohmann/json.hpp>

#include "server/core/codes.hpp"
#include "server/core/crypto.hpp"
#include "server/core/error.hpp"
#include "wire/relay_frames.hpp"

namespace services {
namespace {

using nlohmann::json;

std::string roomKey(const std::string& roomHex) {
    return "allocation:" + roomHex;
}
std::string joinCodeKey(const std::string& code) {
    return "joincode:" + code;
}
std::string instanceKey(const std::string& id) {
    return "instance:" + id;
}

Allocation place(const std::string& secret, const std::string& room, const std::string& own,
                 const std::string& host, int port, bool tls) {
    Allocation a;
    a.allocationId = own;
    // The host passes its room id as its own id, so its data is the room id twice; a client's
    // second half is random.
    a.connectionData = room + own;
    a.key = relayKey(secret, a.connectionData);
    a.relayHost = host;
    a.relayPort = port;
    a.relayTls = tls;
    return a;
}

}  // namespace

std::string relayKey(const std::string& secret, const std::string& connectionData) {
    // The relay must use this exact prefix as well: changing it changes every key.
    return hmacSha256(secret, "varnel relay key\n" + connectionData);
}

Allocation AllocationService::create(const Caller& caller, int clients) {
    if (clients < 1 || clients > options_.maxClients)
        fail(400, "maxConnections must be between 1 and " + std::to_string(options_.maxClients));
    const std::string room = randomBytes(wire::IdSize);
    const std::string roomHex = toHex(room);
    std::string code;
    do {
        // Version 0 writes only if the key is absent, so a code already in use fails the put and
        // another is drawn.
        code = randomCode();
    } while (!store_.put(joinCodeKey(code), roomHex, 0, options_.recordLife));
    const json record = {{"owner", caller.player},     {"code", code},
                         {"host", options_.relayHost}, {"port", options_.relayPort},
                         {"tls", options_.relayTls},   {"instance", options_.instanceId},
                         {"clients", clients}};
    store_.put(roomKey(roomHex), record.dump(), 0, options_.recordLife);
    relay_.open(room, clients);
    return place(secret_, room, room, options_.relayHost, options_.relayPort, options_.relayTls);
}

std::string AllocationService::joinCode(const Caller& caller, const std::string& allocationId) {
    const auto entry = store_.get(roomKey(toHex(allocationId)));
    if (!entry) fail(404, wire::errors::AllocationNotFound, AllocationNotFoundText);
    const json record = liveRecord(entry->value);
    // Another player's allocation gets the same 404 as an unknown one, so the answer doesn't
    // reveal that it exists.
    if (record.at("owner") != caller.player)
        fail(404, wire::errors::AllocationNotFound, AllocationNotFoundText);
    return record.at("code");
}

Allocation AllocationService::join(const Caller& caller, const std::string& joinCode) {
    limiter_.checkWrongCodes(caller, options_.wrongCodesPerMinute);
    const auto roomHex = store_.get(joinCodeKey(joinCode));
    const auto entry = roomHex ? store_.get(roomKey(roomHex->value)) : std::nullopt;
    if (!entry) {
        // A code whose room record is gone counts as a wrong guess too; a 410 from liveRecord
        // doesn't.
        limiter_.countWrongCode(caller);
        fail(404, wire::errors::JoinCodeNotFound, JoinCodeNotFoundText);
    }
    const json record = liveRecord(entry->value);
    const std::string room = fromHex(roomHex->value);
    // Address and port come from the record, not from options_, since another instance may have
    // created the room. The key uses this instance's secret, so both must share it.
    Allocation a = place(secret_, room, randomBytes(wire::IdSize), record.at("host"),
                         record.at("port"), record.value("tls", false));
    a.hostConnectionData = room + room;
    return a;
}

json AllocationService::liveRecord(const std::string& value) {
    json record = json::parse(value);
    const std::string instance = record.value("instance", "");
    // Only the key's presence counts, not its value. A record without an instance skips the check.
    if (!instance.empty() && !store_.get(instanceKey(instance)))
        fail(410, wire::errors::RelayGone, RelayGoneText);
    return record;
}

void AllocationService::heartbeat() {
    store_.put(instanceKey(options_.instanceId), "1", Store::AnyVersion, options_.instanceLife);
}

void AllocationService::deregister() {
    // Rooms of this instance are refused from now on, without waiting for instanceLife to run out.
    store_.remove(instanceKey(options_.instanceId));
}

void AllocationService::release(const std::string& roomId) {
    const std::string roomHex = toHex(roomId);
    if (const auto entry = store_.get(roomKey(roomHex))) {
        // The code is known only from the record, so it is read before the record goes. A repeated
        // release finds no record and does nothing.
        store_.remove(joinCodeKey(json::parse(entry->value).at("code")));
        store_.remove(roomKey(roomHex), entry->version);
    }
}

}  // namespace services
