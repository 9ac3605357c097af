/*
 * Keeps clipboard text in memory and answers reachability questions with false, posted to the
 * queue, not within the call.
 */
#include "platform/core/system.hpp"

#include "platform/core/work_queue.hpp"

namespace platform {

bool HeadlessSystem::setClipboardText(const std::string& text) {
    clipboard_ = text;
    return true;
}

void HeadlessSystem::checkInternetReachable(WorkQueue& queue, std::function<void(bool)> answer) {
    queue.post([answer = std::move(answer)] { answer(false); });
}

}  // namespace platform
