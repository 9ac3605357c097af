#pragma once
// A UCI session driven by tests: lines in, the replies collected, and a few readers of them.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "tools/uci/uci_session.hpp"

namespace varnel::uci::testing {

// A session whose replies are collected. send returns the replies that one line produced, after
// the job it started has finished by itself (or at once, when told not to wait); waitFor waits,
// bounded in time, for a reply line that starts with a prefix.
class Session {
  public:
    Session()
        : session_([this](std::string_view line) {
              std::lock_guard lock(mutex_);
              lines_.emplace_back(line);
              arrived_.notify_all();
          }) {}

    std::vector<std::string> send(const std::string& line, bool waitForJob = true) {
        const std::size_t before = count();
        alive_ = session_.handleLine(line);
        if (waitForJob) session_.waitForJob();
        std::lock_guard lock(mutex_);
        return {lines_.begin() + static_cast<std::ptrdiff_t>(before), lines_.end()};
    }

    // The first line from position `from` on that starts with prefix, or "" after the timeout.
    std::string waitFor(const std::string& prefix, std::size_t from = 0,
                        std::chrono::seconds timeout = std::chrono::seconds(30)) {
        std::unique_lock lock(mutex_);
        std::string found;
        arrived_.wait_for(lock, timeout, [&] {
            for (std::size_t i = from; i < lines_.size(); ++i) {
                if (lines_[i].rfind(prefix, 0) == 0) {
                    found = lines_[i];
                    return true;
                }
            }
            return false;
        });
        return found;
    }

    std::vector<std::string> lines() {
        std::lock_guard lock(mutex_);
        return lines_;
    }
    std::size_t count() {
        std::lock_guard lock(mutex_);
        return lines_.size();
    }
    void end() { session_.stopJob(); }  // what the program does when its input ends
    bool alive() const { return alive_; }

  private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<std::string> lines_;
    varnel::uci::UciSession session_;
    bool alive_ = true;
};

inline bool startsWith(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

// The move of a "bestmove" line, without the ponder move.
inline std::string bestMove(const std::string& line) {
    std::istringstream words(line);
    std::string keyword, move;
    words >> keyword >> move;
    return keyword == "bestmove" ? move : "";
}

// The number after `key` in an info line, or -1.
inline long long field(const std::string& line, const std::string& key) {
    const std::size_t at = line.find(" " + key + " ");
    return at == std::string::npos ? -1 : std::stoll(line.substr(at + key.size() + 2));
}

inline std::vector<std::string> infoLines(const std::vector<std::string>& lines) {
    std::vector<std::string> infos;
    for (const auto& l : lines) {
        if (startsWith(l, "info depth ") && l.find(" score ") != std::string::npos)
            infos.push_back(l);
    }
    return infos;
}

}  // namespace varnel::uci::testing
