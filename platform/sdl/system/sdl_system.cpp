/*
 * Puts the folder's free functions behind the SystemServices interface, mostly by forwarding. The
 * reachability check blocks, so it runs on its own thread and hands its answer to the caller's
 * work queue.
 */
#include "platform/sdl/system/sdl_system.hpp"

#include <chrono>
#include <utility>

#include "platform/sdl/system/browser.hpp"
#include "platform/sdl/system/clipboard.hpp"
#include "platform/sdl/system/locale.hpp"
#include "platform/sdl/system/reachability.hpp"

namespace platform::sdl {

SdlSystem::SdlSystem(std::function<void(const std::string&)> log, SystemSettings settings)
    : log_(std::move(log)), settings_(std::move(settings)) {}

SdlSystem::~SdlSystem() = default;  // each future waits for its check

std::string SdlSystem::deviceLanguage() {
    // The qualified name is needed: a bare deviceLanguage() would find this method and call itself
    // without end.
    return platform::sdl::deviceLanguage();
}

std::string SdlSystem::clipboardText() {
    return platform::sdl::clipboardText();
}

bool SdlSystem::setClipboardText(const std::string& text) {
    return platform::sdl::setClipboardText(text);
}

bool SdlSystem::openWebAddress(const std::string& address) {
    return platform::sdl::openWebAddress(address, log_, settings_.pageFolder);
}

void SdlSystem::checkInternetReachable(WorkQueue& queue, std::function<void(bool)> answer) {
    if (settings_.services.host.empty()) {
        // No services are configured, so there is nothing to test against; setting up online
        // play then reports its own failure.
        queue.post([answer = std::move(answer)] { answer(true); });
        return;
    }
    // Drops finished checks only; destroying the future of a running std::async task would block
    // here until it ended.
    std::erase_if(checks_, [](const std::future<void>& f) {
        return f.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    });
    // The queue is captured by reference and must outlive the check. The future is kept because
    // discarding it would wait for the task at once.
    checks_.push_back(std::async(std::launch::async, [&queue, host = settings_.services,
                                                      answer = std::move(answer)]() mutable {
        const bool reachable = canReach(host.host, host.port, 2000);
        queue.post([answer = std::move(answer), reachable] { answer(reachable); });
    }));
}

}  // namespace platform::sdl
