/*
 * Implements an advert source that has nothing to show and a scripted one for tests. The first
 * answers through the work queue; the second stores callbacks until a test finishes or fails them,
 * oldest first.
 */
#include "platform/core/adverts.hpp"

#include "platform/core/work_queue.hpp"

namespace platform {

void NoAdverts::initialise(Ready ready) {
    queue_.post(std::move(ready));
}

void NoAdverts::loadInterstitial(const std::string&, Loaded done) {
    // The callback is moved into the queued task, which keeps it alive after this call returns.
    queue_.post([done = std::move(done)] { done(nullptr, "this build has no advert source"); });
}

void ScriptedInterstitial::destroy() {
    // Dropping the subscribers means a later open, close or failShow reaches none of them.
    destroyed_ = true;
    opened.clear();
    closed.clear();
    showFailed.clear();
}

void ScriptedInterstitial::open() {
    opened.emit();
}

void ScriptedInterstitial::close() {
    closed.emit();
}

void ScriptedInterstitial::failShow(const std::string& reason) {
    showFailed.emit(reason);
}

void ScriptedAdverts::loadInterstitial(const std::string& unitId, Loaded done) {
    // Stays as a record after the load finishes, unlike the pending entry.
    unitIds.push_back(unitId);
    pendingLoads_.push_back(std::move(done));
}

bool ScriptedAdverts::finishInitialise() {
    if (pendingReady_.empty()) return false;
    Ready ready = std::move(pendingReady_.front());
    pendingReady_.pop_front();
    ready();
    return true;
}

std::shared_ptr<ScriptedInterstitial> ScriptedAdverts::finishLoad(bool showable) {
    if (pendingLoads_.empty()) return nullptr;
    // Taken off the queue before it runs, so a callback that asks for another load just adds a new
    // entry at the back.
    Loaded done = std::move(pendingLoads_.front());
    pendingLoads_.pop_front();
    auto advert = std::make_shared<ScriptedInterstitial>(showable);
    done(advert, std::string());
    return advert;
}

bool ScriptedAdverts::failLoad(const std::string& error) {
    if (pendingLoads_.empty()) return false;
    Loaded done = std::move(pendingLoads_.front());
    pendingLoads_.pop_front();
    done(nullptr, error);
    return true;
}

}  // namespace platform
