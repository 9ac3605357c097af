/*
 * Keeps the latest lines in a bounded queue and can echo them to a stream. One mutex guards both,
 * so lines from several threads don't mix in the echo and keep the same order in memory.
 */
#include "platform/core/log.hpp"

#include <algorithm>

namespace platform {

Log::Log(std::FILE* echo, std::size_t capacity)
    : echo_(echo), capacity_(std::max<std::size_t>(capacity, 1)) {}

void Log::write(std::string_view line) {
    std::lock_guard lock(mutex_);
    if (echo_ != nullptr) {
        std::fwrite(line.data(), 1, line.size(), echo_);
        std::fputc('\n', echo_);
    }
    if (lines_.size() == capacity_) lines_.pop_front();
    lines_.emplace_back(line);
}

std::vector<std::string> Log::lines() const {
    std::lock_guard lock(mutex_);
    // The copy is made under the lock, so the caller can read it while other threads write.
    return {lines_.begin(), lines_.end()};
}

bool Log::contains(std::string_view text) const {
    std::lock_guard lock(mutex_);
    // An empty text matches any kept line, but an empty log contains nothing.
    return std::any_of(lines_.begin(), lines_.end(),
                       [text](const std::string& l) { return l.find(text) != std::string::npos; });
}

void Log::clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

}  // namespace platform
